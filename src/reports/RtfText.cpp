#include "reports/RtfText.h"

#include <cctype>
#include <vector>

#include "store/ProfileIni.h"

namespace tavo {

namespace {

bool IsSkippedDestination(const QByteArray& word) {
    static const char* const kWords[] = {
        "fonttbl",  "colortbl",    "stylesheet",        "info",    "pict",      "header",
        "footer",   "listtable",   "listoverridetable", "rsidtbl", "generator", "themedata",
        "xmlnstbl", "latentstyles"};
    for (const char* w : kWords)
        if (word == w) return true;
    return false;
}

}  // namespace

QStringList RtfTextLines(const QByteArray& rtf) {
    QStringList lines;
    QString current;
    struct Group {
        bool skip = false;
        int ucSkip = 1;
    };
    std::vector<Group> groups{Group{}};
    int pendingSkip = 0;  // characters to drop after a \uN
    const qsizetype n = rtf.size();
    const auto put = [&](const QString& text) {
        if (groups.back().skip) return;
        if (pendingSkip > 0) {
            pendingSkip -= static_cast<int>(text.size());
            return;
        }
        current += text;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char c = rtf[i];
        if (c == '{') {
            groups.push_back(groups.back());
            continue;
        }
        if (c == '}') {
            if (groups.size() > 1) groups.pop_back();
            continue;
        }
        if (c == '\r' || c == '\n') continue;
        if (c != '\\') {
            put(QString(QChar::fromLatin1(c)));
            continue;
        }
        if (i + 1 >= n) break;
        const char next = rtf[i + 1];
        if (next == '\\' || next == '{' || next == '}') {
            put(QString(QChar::fromLatin1(next)));
            ++i;
            continue;
        }
        if (next == '*') {
            groups.back().skip = true;
            ++i;
            continue;
        }
        if (next == '\'') {
            if (i + 3 < n) {
                const QByteArray hex = rtf.mid(i + 2, 2);
                bool ok = false;
                const int code = hex.toInt(&ok, 16);
                if (ok) put(ProfileIni::DecodeWindows1252(QByteArray(1, static_cast<char>(code))));
            }
            i += 3;
            continue;
        }
        if (next == '~') {
            put(QStringLiteral(" "));
            ++i;
            continue;
        }
        if (!std::isalpha(static_cast<unsigned char>(next))) {
            ++i;  // other control symbols (\- \_ \:) carry no text here
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && std::isalpha(static_cast<unsigned char>(rtf[j]))) ++j;
        const QByteArray word = rtf.mid(i + 1, j - i - 1);
        qsizetype k = j;
        if (k < n && (rtf[k] == '-' || std::isdigit(static_cast<unsigned char>(rtf[k])))) {
            ++k;
            while (k < n && std::isdigit(static_cast<unsigned char>(rtf[k]))) ++k;
        }
        const QByteArray number = rtf.mid(j, k - j);
        if (k < n && rtf[k] == ' ') ++k;  // the delimiting blank belongs to the word
        i = k - 1;
        if (IsSkippedDestination(word)) {
            groups.back().skip = true;
        } else if (word == "par" || word == "line") {
            if (!groups.back().skip) {
                lines << current;
                current.clear();
            }
        } else if (word == "tab") {
            put(QStringLiteral(" "));
        } else if (word == "uc") {
            groups.back().ucSkip = number.toInt();
        } else if (word == "u") {
            int code = number.toInt();
            if (code < 0) code += 65536;
            put(QString(QChar(static_cast<char16_t>(code))));
            pendingSkip = groups.back().ucSkip;
        }
    }
    if (!current.isEmpty()) lines << current;
    for (QString& line : lines) line = line.trimmed();
    while (!lines.isEmpty() && lines.front().isEmpty()) lines.removeFirst();
    while (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines;
}

}  // namespace tavo
