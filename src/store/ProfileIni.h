#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tavo {

// A settings file in the Windows profile format: "[Section]" headers and "Key=Value" lines.
// Used for ORVO.INI, the client settings files, Tavo.INI and the client export record.
//
// Sections and keys are matched without regard to case; the first section and the first key
// of a name count. Keys and values are read without surrounding blanks, and a value enclosed
// in a pair of double or single quotes is read without them. Every other line (comments,
// blank lines, lines before the first section, lines without "=") is kept, and so is the
// order of all lines: writing a key replaces its line in place or adds it after the last key
// of its section, and a missing section is appended at the end of the file.
//
// A file is read as UTF-8 when it is valid UTF-8 (a byte-order mark is dropped) and as
// Windows-1252 otherwise; it is written as Windows-1252 with CR LF line ends, atomically.
// Problems that the user must solve (a file that cannot be read or written, a character that
// Windows-1252 cannot hold, a line break in a value) raise UserError with a German message.
class ProfileIni {
public:
    ProfileIni() = default;
    // Reads the file; a missing file gives an empty profile that Save() creates.
    explicit ProfileIni(const QString& path);

    const QString& Path() const { return m_path; }
    // Reads the file anew (missing file = empty); throws UserError when it cannot be read.
    void Load();
    // Writes all lines to Path(), creating its directory when missing.
    void Save() const;

    bool HasSection(const QString& section) const;
    bool Contains(const QString& section, const QString& key) const;
    // The value of a key, or nothing when the section or the key is absent.
    std::optional<QString> Value(const QString& section, const QString& key) const;
    // Names of the sections and of the keys of a section, as spelled in the file, in file order.
    QStringList Sections() const;
    QStringList Keys(const QString& section) const;

    // Typed reads: the default when the key is absent or its text is not of the type.
    QString ReadString(const QString& section, const QString& key,
                       const QString& defaultValue = QString()) const;
    int ReadInt(const QString& section, const QString& key, int defaultValue) const;
    // Booleans are stored as "1"/"0"; any whole number other than 0 reads as true.
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;
    // Accepts a decimal comma or a decimal point.
    double ReadDouble(const QString& section, const QString& key, double defaultValue) const;

    // Writes replace the key's line in place, or add it. Throw UserError for a value that
    // cannot be stored (line break, character outside Windows-1252) and for a section or key
    // name that the format cannot hold.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInt(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);
    // Written with a decimal comma, as the German installations write numbers.
    void WriteDouble(const QString& section, const QString& key, double value);

    // Return whether something was removed.
    bool DeleteKey(const QString& section, const QString& key);
    bool DeleteSection(const QString& section);

    // The file content as it would be saved, lines joined with CR LF (for tests and checks).
    QString Text() const;

    // Windows-1252 conversion of the settings files. Decoding maps every byte; encoding throws
    // UserError naming the character (and `path` when given) that has no byte.
    static QString DecodeWindows1252(const QByteArray& bytes);
    static QByteArray EncodeWindows1252(const QString& text, const QString& path = QString());

private:
    enum class LineKind { Other, Section, Key };
    struct Line {
        QString text;
        LineKind kind = LineKind::Other;
        QString name;  // section name or key, trimmed
    };

    static Line ParseLine(const QString& text);
    // Index of the section header line, or -1.
    int FindSection(const QString& section) const;
    // End of a section: index of the next section header or the number of lines.
    int SectionEnd(int header) const;
    int FindKey(int header, const QString& key) const;

    QString m_path;
    std::vector<Line> m_lines;
};

}  // namespace tavo
