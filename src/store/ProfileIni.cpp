#include "store/ProfileIni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QStringDecoder>
#include <cmath>

#include "store/UserError.h"
#include "xbase/CodePage.h"

namespace tavo {

namespace {

const xbase::CodePage& Windows1252() {
    return xbase::CodePage::ByNumber(1252);
}

QString Shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

bool HasLineBreak(const QString& text) {
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

QString Unquoted(const QString& value) {
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

QString CheckedSection(const QString& section) {
    const QString name = section.trimmed();
    if (name.isEmpty() || name.contains(QLatin1Char(']')) || HasLineBreak(name))
        throw UserError(
            QStringLiteral("Ungültiger Abschnittsname \"%1\" für eine Einstellungsdatei")
                .arg(section));
    return name;
}

QString CheckedKey(const QString& key) {
    const QString name = key.trimmed();
    if (name.isEmpty() || name.contains(QLatin1Char('=')) || name.startsWith(QLatin1Char('[')) ||
        name.startsWith(QLatin1Char(';')) || HasLineBreak(name))
        throw UserError(
            QStringLiteral("Ungültiger Schlüsselname \"%1\" für eine Einstellungsdatei").arg(key));
    return name;
}

}  // namespace

QString ProfileIni::DecodeWindows1252(const QByteArray& bytes) {
    return QString::fromStdString(
        Windows1252().ToUtf8(std::string_view(bytes.constData(), bytes.size())));
}

QByteArray ProfileIni::EncodeWindows1252(const QString& text, const QString& path) {
    std::string bytes;
    std::string bad;
    if (Windows1252().FromUtf8(text.toStdString(), bytes, &bad))
        return QByteArray::fromStdString(bytes);
    const QString character = QString::fromStdString(bad);
    const QList<uint> codePoints = character.toUcs4();
    const uint codePoint = codePoints.isEmpty() ? 0xFFFD : codePoints.front();
    QString message =
        QStringLiteral(
            "Das Zeichen \"%1\" (U+%2) kann in einer Einstellungsdatei nicht gespeichert werden.")
            .arg(character,
                 QString::number(codePoint, 16).toUpper().rightJustified(4, QLatin1Char('0')));
    if (!path.isEmpty()) message += QStringLiteral("\r\nDatei: %1").arg(Shown(path));
    throw UserError(message);
}

ProfileIni::ProfileIni(const QString& path) : m_path(path) {
    Load();
}

ProfileIni::Line ProfileIni::ParseLine(const QString& text) {
    Line line;
    line.text = text;
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(QLatin1Char('['))) {
        const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
        line.kind = LineKind::Section;
        line.name = trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
        return line;
    }
    if (trimmed.startsWith(QLatin1Char(';'))) return line;
    const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
    if (eq > 0) {
        const QString key = trimmed.left(eq).trimmed();
        if (!key.isEmpty()) {
            line.kind = LineKind::Key;
            line.name = key;
        }
    }
    return line;
}

void ProfileIni::Load() {
    m_lines.clear();
    if (m_path.isEmpty()) return;
    QFile file(m_path);
    if (!file.exists()) return;
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError)
        throw UserError(QStringLiteral("Die Einstellungsdatei \"%1\" kann nicht gelesen werden:"
                                       "\r\n%2")
                            .arg(Shown(m_path), file.errorString()));

    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) text = DecodeWindows1252(bytes);

    QStringList rows = text.split(QLatin1Char('\n'));
    if (!rows.isEmpty() && rows.back().isEmpty()) rows.removeLast();
    m_lines.reserve(static_cast<size_t>(rows.size()));
    for (QString& row : rows) {
        if (row.endsWith(QLatin1Char('\r'))) row.chop(1);
        m_lines.push_back(ParseLine(row));
    }
}

void ProfileIni::Save() const {
    if (m_path.isEmpty()) throw UserError(QStringLiteral("Keine Einstellungsdatei angegeben"));
    QByteArray bytes;
    for (const Line& line : m_lines) {
        bytes += EncodeWindows1252(line.text, m_path);
        bytes += "\r\n";
    }
    const QString dir = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(dir))
        throw UserError(
            QStringLiteral("Das Verzeichnis \"%1\" kann nicht angelegt werden").arg(Shown(dir)));
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw UserError(QStringLiteral("Die Einstellungsdatei \"%1\" kann nicht geschrieben "
                                       "werden:\r\n%2")
                            .arg(Shown(m_path), file.errorString()));
}

int ProfileIni::FindSection(const QString& section) const {
    const QString name = section.trimmed();
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind == LineKind::Section &&
            m_lines[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

int ProfileIni::SectionEnd(int header) const {
    size_t i = static_cast<size_t>(header) + 1;
    while (i < m_lines.size() && m_lines[i].kind != LineKind::Section) ++i;
    return static_cast<int>(i);
}

int ProfileIni::FindKey(int header, const QString& key) const {
    if (header < 0) return -1;
    const QString name = key.trimmed();
    const int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const Line& line = m_lines[static_cast<size_t>(i)];
        if (line.kind == LineKind::Key && line.name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool ProfileIni::HasSection(const QString& section) const {
    return FindSection(section) >= 0;
}

bool ProfileIni::Contains(const QString& section, const QString& key) const {
    return FindKey(FindSection(section), key) >= 0;
}

std::optional<QString> ProfileIni::Value(const QString& section, const QString& key) const {
    const int index = FindKey(FindSection(section), key);
    if (index < 0) return std::nullopt;
    const QString& text = m_lines[static_cast<size_t>(index)].text;
    return Unquoted(text.mid(text.indexOf(QLatin1Char('=')) + 1).trimmed());
}

QStringList ProfileIni::Sections() const {
    QStringList names;
    for (const Line& line : m_lines)
        if (line.kind == LineKind::Section) names << line.name;
    return names;
}

QStringList ProfileIni::Keys(const QString& section) const {
    QStringList names;
    const int header = FindSection(section);
    if (header < 0) return names;
    const int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const Line& line = m_lines[static_cast<size_t>(i)];
        if (line.kind == LineKind::Key) names << line.name;
    }
    return names;
}

QString ProfileIni::ReadString(const QString& section, const QString& key,
                               const QString& defaultValue) const {
    return Value(section, key).value_or(defaultValue);
}

int ProfileIni::ReadInt(const QString& section, const QString& key, int defaultValue) const {
    const auto text = Value(section, key);
    if (!text) return defaultValue;
    bool ok = false;
    const int value = text->toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool ProfileIni::ReadBool(const QString& section, const QString& key, bool defaultValue) const {
    const auto text = Value(section, key);
    if (!text) return defaultValue;
    bool ok = false;
    const qlonglong value = text->toLongLong(&ok, 10);
    return ok ? value != 0 : defaultValue;
}

double ProfileIni::ReadDouble(const QString& section, const QString& key,
                              double defaultValue) const {
    const auto text = Value(section, key);
    if (!text) return defaultValue;
    QString number = *text;
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    return ok && std::isfinite(value) ? value : defaultValue;
}

void ProfileIni::WriteString(const QString& section, const QString& key, const QString& value) {
    const QString sectionName = CheckedSection(section);
    const QString keyName = CheckedKey(key);
    if (HasLineBreak(value))
        throw UserError(
            QStringLiteral("Der Wert für \"%1\" darf keinen Zeilenumbruch enthalten").arg(keyName));
    EncodeWindows1252(value, m_path);  // refuse what could not be saved, before changing

    const int header = FindSection(sectionName);
    if (header < 0) {
        m_lines.push_back(ParseLine(QLatin1Char('[') + sectionName + QLatin1Char(']')));
        m_lines.push_back(ParseLine(keyName + QLatin1Char('=') + value));
        return;
    }
    const int index = FindKey(header, keyName);
    if (index >= 0) {
        Line& line = m_lines[static_cast<size_t>(index)];
        line.text = line.name + QLatin1Char('=') + value;
        return;
    }
    int insertAt = header + 1;
    const int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (m_lines[static_cast<size_t>(i)].kind == LineKind::Key) insertAt = i + 1;
    m_lines.insert(m_lines.begin() + insertAt, ParseLine(keyName + QLatin1Char('=') + value));
}

void ProfileIni::WriteInt(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void ProfileIni::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void ProfileIni::WriteDouble(const QString& section, const QString& key, double value) {
    QString text = QString::number(value, 'g', 15);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    WriteString(section, key, text);
}

bool ProfileIni::DeleteKey(const QString& section, const QString& key) {
    const int index = FindKey(FindSection(section), key);
    if (index < 0) return false;
    m_lines.erase(m_lines.begin() + index);
    return true;
}

bool ProfileIni::DeleteSection(const QString& section) {
    const int header = FindSection(section);
    if (header < 0) return false;
    m_lines.erase(m_lines.begin() + header, m_lines.begin() + SectionEnd(header));
    return true;
}

QString ProfileIni::Text() const {
    QString text;
    for (const Line& line : m_lines) {
        text += line.text;
        text += QLatin1String("\r\n");
    }
    return text;
}

}  // namespace tavo
