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

// Walks the RTF once, collecting the visible text line by line.
class RtfTextReader {
public:
    explicit RtfTextReader(const QByteArray& rtf) : m_rtf(rtf), m_n(rtf.size()) {}

    QStringList Read() {
        for (qsizetype i = 0; i < m_n; ++i) {
            const char c = m_rtf[i];
            if (c == '{') {
                m_groups.push_back(m_groups.back());
            } else if (c == '}') {
                // The base entry stays, so a surplus closing brace cannot empty the stack that
                // back() relies on.
                if (m_groups.size() > 1) m_groups.pop_back();
            } else if (c == '\r' || c == '\n') {
                // Raw line breaks only wrap the RTF source; text lines end at \par or \line.
                continue;
            } else if (c != '\\') {
                Put(QString(QChar::fromLatin1(c)));
            } else if (i + 1 >= m_n) {
                break;
            } else {
                // Control returns the last byte it used, and the loop's ++i steps past it.
                i = Control(i);
            }
        }
        return Finish();
    }

private:
    struct Group {
        bool skip = false;
        int ucSkip = 1;
    };

    void Put(const QString& text) {
        // Tested first, so hidden text does not use up the pending fallback characters.
        if (m_groups.back().skip) return;
        if (m_pendingSkip > 0) {
            m_pendingSkip -= static_cast<int>(text.size());
            return;
        }
        m_current += text;
    }

    // The control symbol or word at the backslash at i; returns the index of its last byte.
    qsizetype Control(qsizetype i) {
        const char next = m_rtf[i + 1];
        if (next == '\\' || next == '{' || next == '}') {
            Put(QString(QChar::fromLatin1(next)));
            return i + 1;
        }
        if (next == '*') {
            m_groups.back().skip = true;
            return i + 1;
        }
        if (next == '\'') {
            // Both hex digits must be present: \'e4 gives "ä". Unreadable digits add no text, but
            // the escape is still passed over.
            if (i + 3 < m_n) {
                const QByteArray hex = m_rtf.mid(i + 2, 2);
                bool ok = false;
                const int code = hex.toInt(&ok, 16);
                if (ok) Put(ProfileIni::DecodeWindows1252(QByteArray(1, static_cast<char>(code))));
            }
            return i + 3;
        }
        if (next == '~') {
            Put(QStringLiteral(" "));
            return i + 1;
        }
        if (!std::isalpha(static_cast<unsigned char>(next)))
            return i + 1;  // other control symbols (\- \_ \:) carry no text here
        return ControlWord(i);
    }

    qsizetype ControlWord(qsizetype i) {
        qsizetype j = i + 1;
        while (j < m_n && std::isalpha(static_cast<unsigned char>(m_rtf[j]))) ++j;
        const QByteArray word = m_rtf.mid(i + 1, j - i - 1);
        qsizetype k = j;
        if (k < m_n && (m_rtf[k] == '-' || std::isdigit(static_cast<unsigned char>(m_rtf[k])))) {
            ++k;
            while (k < m_n && std::isdigit(static_cast<unsigned char>(m_rtf[k]))) ++k;
        }
        const QByteArray number = m_rtf.mid(j, k - j);
        if (k < m_n && m_rtf[k] == ' ') ++k;  // the delimiting blank belongs to the word
        ApplyWord(word, number);
        // For "\par Text" at index 0 the word ends at 4, the blank moves k to 5, and 4 is
        // returned.
        return k - 1;
    }

    void ApplyWord(const QByteArray& word, const QByteArray& number) {
        if (IsSkippedDestination(word)) {
            m_groups.back().skip = true;
        } else if (word == "par" || word == "line") {
            if (!m_groups.back().skip) {
                m_lines << m_current;
                m_current.clear();
            }
        } else if (word == "tab") {
            Put(QStringLiteral(" "));
        } else if (word == "uc") {
            m_groups.back().ucSkip = number.toInt();
        } else if (word == "u") {
            int code = number.toInt();
            if (code < 0) code += 65536;
            Put(QString(QChar(static_cast<char16_t>(code))));
            m_pendingSkip = m_groups.back().ucSkip;
        }
    }

    QStringList Finish() {
        // Text after the last \par has no break of its own and would be lost without this.
        if (!m_current.isEmpty()) m_lines << m_current;
        for (QString& line : m_lines) line = line.trimmed();
        while (!m_lines.isEmpty() && m_lines.front().isEmpty()) m_lines.removeFirst();
        while (!m_lines.isEmpty() && m_lines.back().isEmpty()) m_lines.removeLast();
        return m_lines;
    }

    // Only a reference, so the bytes must outlive the reader.
    const QByteArray& m_rtf;
    const qsizetype m_n;
    QStringList m_lines;
    QString m_current;
    std::vector<Group> m_groups{Group{}};
    int m_pendingSkip = 0;  // characters to drop after a \uN
};

}  // namespace

QStringList RtfTextLines(const QByteArray& rtf) {
    return RtfTextReader(rtf).Read();
}

}  // namespace tavo
