#include "xbase/sql/Collation.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace xbase::sql {

namespace {

constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kLastPrintable = 0x7E;

std::unique_ptr<icu::Collator> NewGermanCollator() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> c(
        icu::Collator::createInstance(icu::Locale::getGerman(), status));
    if (U_FAILURE(status)) c.reset();
    return c;
}

// Collators are not safe to share between threads; each thread gets its own.
icu::Collator* GermanCollator() {
    thread_local std::unique_ptr<icu::Collator> collator = NewGermanCollator();
    return collator.get();
}

// The weights of the printable ASCII characters under the German collation, as ranks read
// from the collator itself, so that texts of these characters are compared without it: first
// the primary ranks of both texts (the letter), then their lengths, then the secondary ranks,
// then the tertiary ones (the case).
struct AsciiWeights {
    bool usable = false;
    std::array<uint8_t, 128> primary{};
    std::array<uint8_t, 128> secondary{};
    std::array<uint8_t, 128> tertiary{};
};

AsciiWeights ReadAsciiWeights() {
    AsciiWeights w;
    std::unique_ptr<icu::Collator> c = NewGermanCollator();
    if (!c) return w;
    auto text = [](char ch) { return icu::UnicodeString(static_cast<char16_t>(ch)); };
    UErrorCode status = U_ZERO_ERROR;
    std::vector<char> chars;
    for (unsigned ch = kFirstPrintable; ch <= kLastPrintable; ++ch)
        chars.push_back(static_cast<char>(ch));
    std::stable_sort(chars.begin(), chars.end(), [&](char a, char b) {
        return c->compare(text(a), text(b), status) == UCOL_LESS;
    });
    auto compareAt = [&](icu::Collator::ECollationStrength strength, char a, char b) {
        c->setStrength(strength);
        return c->compare(text(a), text(b), status);
    };
    uint8_t p = 1;
    uint8_t s = 1;
    uint8_t t = 1;
    for (size_t i = 0; i < chars.size(); ++i) {
        const char ch = chars[i];
        // Every printable character must carry a letter weight of its own; if one were
        // ignorable, the rule above would not hold and the collator decides alone.
        c->setStrength(icu::Collator::PRIMARY);
        if (c->compare(text(ch), icu::UnicodeString(), status) == UCOL_EQUAL) return w;
        if (i > 0) {
            const char prev = chars[i - 1];
            if (compareAt(icu::Collator::PRIMARY, prev, ch) != UCOL_EQUAL) ++p;
            if (compareAt(icu::Collator::SECONDARY, prev, ch) != UCOL_EQUAL) ++s;
            if (compareAt(icu::Collator::TERTIARY, prev, ch) != UCOL_EQUAL) ++t;
        }
        const auto index = static_cast<size_t>(ch);
        w.primary[index] = p;
        w.secondary[index] = s;
        w.tertiary[index] = t;
    }
    w.usable = U_SUCCESS(status);
    return w;
}

const AsciiWeights& Ascii() {
    static const AsciiWeights weights = ReadAsciiWeights();
    return weights;
}

bool IsPrintableAscii(std::string_view s) {
    for (const char c : s) {
        const auto b = static_cast<unsigned char>(c);
        if (b < kFirstPrintable || b > kLastPrintable) return false;
    }
    return true;
}

int Sign(int r) {
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

// Both texts printable ASCII and different from position `first` on.
int CompareAscii(const AsciiWeights& w, std::string_view a, std::string_view b, size_t first) {
    const size_t common = std::min(a.size(), b.size());
    for (const std::array<uint8_t, 128>* level : {&w.primary, &w.secondary, &w.tertiary}) {
        for (size_t i = first; i < common; ++i) {
            const uint8_t x = (*level)[static_cast<unsigned char>(a[i])];
            const uint8_t y = (*level)[static_cast<unsigned char>(b[i])];
            if (x != y) return x < y ? -1 : 1;
        }
        if (level == &w.primary && a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    }
    return static_cast<unsigned char>(a[first]) < static_cast<unsigned char>(b[first]) ? -1 : 1;
}

}  // namespace

int CompareGerman(std::string_view a, std::string_view b) {
    const size_t common = std::min(a.size(), b.size());
    size_t first = 0;
    while (first < common && a[first] == b[first]) ++first;
    if (first == common && a.size() == b.size()) return 0;
    const AsciiWeights& w = Ascii();
    if (w.usable && IsPrintableAscii(a.substr(first)) && IsPrintableAscii(b.substr(first)) &&
        IsPrintableAscii(a.substr(0, first)))
        return CompareAscii(w, a, b, first);
    icu::Collator* collator = GermanCollator();
    if (collator) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult r = collator->compareUTF8(
            icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
            icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
        if (U_SUCCESS(status) && r != UCOL_EQUAL) return r == UCOL_LESS ? -1 : 1;
    }
    return Sign(a.compare(b));
}

void AppendGermanSortKey(std::string_view utf8, std::string& out) {
    icu::Collator* collator = GermanCollator();
    if (collator) {
        const icu::UnicodeString text = icu::UnicodeString::fromUTF8(
            icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
        const size_t start = out.size();
        int32_t capacity = static_cast<int32_t>(utf8.size()) * 4 + 16;
        while (true) {
            out.resize(start + static_cast<size_t>(capacity));
            const int32_t needed = collator->getSortKey(
                text, reinterpret_cast<uint8_t*>(out.data() + start), capacity);
            if (needed <= capacity) {
                // The key ends with its only zero byte, which is kept: the bytes of the text
                // follow it and order the texts that the collation holds equal.
                out.resize(start + static_cast<size_t>(needed > 0 ? needed : 0));
                if (needed <= 0) out.push_back('\0');
                break;
            }
            capacity = needed;
        }
    }
    out.append(utf8);
}

}  // namespace xbase::sql
