/*
 * Case mapping, LIKE matching and trimming on UTF-8 bytes without converting the text first. Both
 * case functions share one loop that appends to the caller's string, while LikeMatch walks text
 * and pattern side by side and steps by whole characters.
 */
#include "xbase/sql/TextFunctions.h"

#include <unicode/uchar.h>

#include <cstdint>

#include "xbase/Utf8.h"

namespace xbase::sql {

std::string_view TrimLeftBlanks(std::string_view s) {
    size_t b = 0;
    while (b < s.size() && s[b] == ' ') ++b;
    return s.substr(b);
}

namespace {

// Changes the case of every code point of `in` (ASCII directly, the rest through ICU); bytes
// that are no valid UTF-8 are copied as they are.
void MapCaseUtf8(std::string_view in, std::string& out, bool upper) {
    // Existing content of the output stays; the result is appended behind it.
    out.reserve(out.size() + in.size());
    const char from = upper ? 'a' : 'A';
    const char to = upper ? 'A' : 'a';
    size_t i = 0;
    while (i < in.size()) {
        const char c = in[i];
        if (static_cast<unsigned char>(c) < 0x80) {
            out.push_back(c >= from && c <= from + 25 ? static_cast<char>(c - from + to) : c);
            ++i;
            continue;
        }
        uint32_t cp = 0;
        const size_t start = i;
        // A failed decode copies one byte and resumes right behind it, so the loop advances even
        // if the decoder moved the index.
        if (!NextCodePoint(in, i, cp)) {
            out.push_back(in[start]);
            i = start + 1;
            continue;
        }
        const auto u = static_cast<UChar32>(cp);
        AppendCodePoint(static_cast<uint32_t>(upper ? u_toupper(u) : u_tolower(u)), out);
    }
}

}  // namespace

void UpperUtf8(std::string_view in, std::string& out) {
    MapCaseUtf8(in, out, true);
}

void LowerUtf8(std::string_view in, std::string& out) {
    MapCaseUtf8(in, out, false);
}

// Only the latest % is remembered and retried. For "aab" LIKE "%ab", the first a matches but b
// fails against the second a; the % then takes one character more and "ab" matches the rest.
bool LikeMatch(std::string_view s, std::string_view p, int escape) {
    size_t si = 0;
    size_t pi = 0;
    size_t starP = std::string_view::npos;
    size_t starS = 0;
    while (si < s.size()) {
        bool matched = false;
        if (pi < p.size()) {
            const char c = p[pi];
            // An escape makes the next character literal. As the last character of the pattern it
            // has nothing to escape and is handled by the branches below.
            if (escape >= 0 && static_cast<unsigned char>(c) == escape && pi + 1 < p.size()) {
                const size_t len = Utf8SequenceLength(p[pi + 1]);
                if (s.substr(si, len) == p.substr(pi + 1, len)) {
                    si += len;
                    pi += 1 + len;
                    matched = true;
                }
            } else if (c == '%') {
                // The % first stands for nothing; the saved positions let it grow later.
                starP = ++pi;
                starS = si;
                continue;
            } else if (c == '_') {
                si += Utf8SequenceLength(s[si]);
                ++pi;
                matched = true;
            } else {
                const size_t len = Utf8SequenceLength(c);
                if (s.substr(si, len) == p.substr(pi, len)) {
                    si += len;
                    pi += len;
                    matched = true;
                }
            }
        }
        if (matched) continue;
        if (starP == std::string_view::npos) return false;
        // Grows by a whole character, so a retry does not start inside a multi-byte sequence.
        starS += Utf8SequenceLength(s[starS]);
        si = starS;
        pi = starP;
    }
    while (pi < p.size() && p[pi] == '%') ++pi;
    // The text is used up here, so the pattern matches only if nothing but % was left.
    return pi == p.size();
}

}  // namespace xbase::sql
