#include "DbfTable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <system_error>

#include "CdxIndex.h"
#include "FileIo.h"
#include "FileNames.h"
#include "Numeric.h"
#include "SystemError.h"
#include "Trim.h"
#include "XbaseError.h"

namespace xbase {

namespace fs = std::filesystem;

namespace {

constexpr uint8_t kTerminator = 0x0D;
constexpr char kEndMark = 0x1A;
constexpr uint8_t kFlagStructuralIndex = 0x01;
constexpr int kDescriptorSize = 32;

uint32_t ReadLe32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t ReadLe16(const unsigned char* p) {
    return uint16_t(p[0] | p[1] << 8);
}
void WriteLe32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void WriteLe16(unsigned char* p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

void PutDate(unsigned char* p, const Date& d) {
    p[0] = static_cast<unsigned char>(std::clamp(d.year - 1900, 0, 255));
    p[1] = static_cast<unsigned char>(d.month);
    p[2] = static_cast<unsigned char>(d.day);
}

// Bytes 1 to 7 of the header after a change: today's date and the record count.
constexpr uint64_t kStampOffset = 1;
std::array<char, 7> ChangeStamp(uint32_t count) {
    std::array<unsigned char, 7> b{};
    PutDate(b.data(), Date::Today());
    WriteLe32(b.data() + 3, count);
    std::array<char, 7> out;
    std::memcpy(out.data(), b.data(), b.size());
    return out;
}

bool ValidFieldName(const std::string& name) {
    if (name.empty() || name.size() > 10) return false;
    if (!(name[0] >= 'A' && name[0] <= 'Z')) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// Layout checks shared by Create and Open; fills the offsets. Returns the record length.
int LayoutFields(std::vector<FieldDef>& fields, const std::string& path) {
    int offset = 1;
    for (auto& f : fields) {
        f.offset = offset;
        offset += f.length;
        if (f.length <= 0) throw XbaseError(path, "Feld " + f.name + " hat die Länge 0");
    }
    if (offset > 65535) throw XbaseError(path, "Satzlänge übersteigt 65535 Bytes");
    return offset;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Record

Value Record::Get(int field) const {
    return m_table->DecodeField(m_bytes.data(), field);
}

Value Record::Get(std::string_view name) const {
    const int i = m_table->FieldIndex(name);
    if (i < 0) throw XbaseError(m_table->Path().string(), "unbekanntes Feld " + std::string(name));
    return Get(i);
}

void Record::Set(int field, const Value& value) {
    m_table->EncodeField(m_bytes.data(), field, value);
}

void Record::Set(std::string_view name, const Value& value) {
    const int i = m_table->FieldIndex(name);
    if (i < 0) throw XbaseError(m_table->Path().string(), "unbekanntes Feld " + std::string(name));
    Set(i, value);
}

// ---------------------------------------------------------------------------------------------
// Creating and opening

void DbfTable::Create(const fs::path& path, std::vector<FieldDef> fields,
                      const CodePage* codePage) {
    const std::string p = path.string();
    if (fields.empty()) throw XbaseError(p, "eine Tabelle braucht mindestens ein Feld");
    if (fields.size() > 255) throw XbaseError(p, "zu viele Felder");
    for (auto& f : fields) {
        f.name = UpperAscii(f.name);
        if (!ValidFieldName(f.name)) throw XbaseError(p, "ungültiger Feldname '" + f.name + "'");
        switch (f.type) {
            case 'C':
                if (f.length < 1 || f.length > 254)
                    throw XbaseError(p, "Textfeld " + f.name + ": Länge 1 bis 254 erwartet");
                f.decimals = 0;
                break;
            case 'N':
            case 'F':
                if (f.length < 1 || f.length > 20 || f.decimals < 0 ||
                    (f.decimals > 0 && f.decimals > f.length - 2))
                    throw XbaseError(
                        p, "Zahlenfeld " + f.name + ": ungültige Länge oder Dezimalstellen");
                break;
            case 'D':
                f.length = 8;
                f.decimals = 0;
                break;
            case 'L':
                f.length = 1;
                f.decimals = 0;
                break;
            default:
                throw XbaseError(p, "Feld " + f.name + ": Typ '" + std::string(1, f.type) +
                                        "' wird nicht unterstützt");
        }
        for (const auto& g : fields) {
            if (&g != &f && EqualsNoCase(g.name, f.name))
                throw XbaseError(p, "Feld " + f.name + " doppelt");
        }
    }
    const int recordLength = LayoutFields(fields, p);
    const CodePage& cp = codePage ? *codePage : CodePage::InstallationDefault();
    const int headerLength = 32 + kDescriptorSize * static_cast<int>(fields.size()) + 1;

    std::string bytes(static_cast<size_t>(headerLength) + 1, '\0');
    auto* h = reinterpret_cast<unsigned char*>(bytes.data());
    h[0] = 0x03;
    PutDate(h + 1, Date::Today());
    WriteLe32(h + 4, 0);
    WriteLe16(h + 8, static_cast<uint16_t>(headerLength));
    WriteLe16(h + 10, static_cast<uint16_t>(recordLength));
    h[28] = 0;
    h[29] = cp.HeaderMark();
    for (size_t i = 0; i < fields.size(); ++i) {
        unsigned char* d = h + 32 + kDescriptorSize * i;
        std::memcpy(d, fields[i].name.data(), fields[i].name.size());
        d[11] = static_cast<unsigned char>(fields[i].type);
        WriteLe32(d + 12, static_cast<uint32_t>(fields[i].offset));
        d[16] = static_cast<unsigned char>(fields[i].length);
        d[17] = static_cast<unsigned char>(fields[i].decimals);
    }
    h[headerLength - 1] = kTerminator;
    h[headerLength] = static_cast<unsigned char>(kEndMark);

    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) throw XbaseError(p, "Tabelle kann nicht angelegt werden: " + ErrnoText());
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    const bool ok = n == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
    const std::string err = ErrnoText();
    ::close(fd);
    if (!ok) {
        std::error_code ec;
        fs::remove(path, ec);
        throw XbaseError(p, "Tabellenkopf kann nicht geschrieben werden: " + err);
    }
}

std::unique_ptr<DbfTable> DbfTable::Open(const fs::path& path, OpenOptions options) {
    std::unique_ptr<DbfTable> t(new DbfTable);
    t->m_path = ResolveNoCase(path);
    t->m_mode = options.mode;
    const std::string p = t->m_path.string();
    const int flags = (options.mode == OpenMode::ReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC;
    t->m_fd = ::open(p.c_str(), flags);
    if (t->m_fd < 0) throw XbaseError(p, "Tabelle kann nicht geöffnet werden: " + ErrnoText());
    t->m_lock = std::make_unique<FileLock>(t->m_fd, p,
                                           options.mode == OpenMode::Exclusive
                                               ? FileLock::OpenKind::Exclusive
                                               : FileLock::OpenKind::Shared);
    t->ReadHeader();
    t->m_codePage =
        options.codePage ? options.codePage : &CodePage::ByHeaderMark(t->m_codePageMark);
    if (options.openIndex && t->HasStructuralIndex()) t->OpenIndex();
    return t;
}

DbfTable::~DbfTable() {
    if (m_index) {
        try {
            m_index->Flush();
        } catch (...) {
            // Every change was flushed when it was made; nothing is lost here.
        }
    }
    m_index.reset();
    m_lock.reset();
    if (m_fd >= 0) ::close(m_fd);
}

void DbfTable::Fail(const std::string& what) const {
    throw XbaseError(m_path.string(), what);
}

void DbfTable::ReadAt(uint64_t offset, char* dst, size_t n) const {
    const int64_t got = PreadFully(m_fd, offset, dst, n);
    if (got < 0) Fail("Lesen fehlgeschlagen: " + ErrnoText());
    if (static_cast<size_t>(got) < n)
        Fail("Datei endet unerwartet bei Byte " + std::to_string(offset + got));
}

void DbfTable::WriteAt(uint64_t offset, const char* src, size_t n) const {
    if (!PwriteFully(m_fd, offset, src, n)) Fail("Schreiben fehlgeschlagen: " + ErrnoText());
}

void DbfTable::ReadHeader() {
    const uint64_t fileSize = FileSize();
    if (fileSize < 32)
        Fail("keine DBF-Tabelle: die Datei ist kürzer als ein Dateikopf (" +
             std::to_string(fileSize) + " Bytes)");
    unsigned char h[32];
    ReadAt(0, reinterpret_cast<char*>(h), 32);
    m_version = h[0];
    if ((m_version & 0x07) != 0x03 && m_version != 0x30 && m_version != 0x31 && m_version != 0x32)
        Fail("keine DBF-Tabelle: unbekanntes Versionsbyte " + std::to_string(m_version));
    m_lastUpdate = Date{1900 + h[1], h[2], h[3]};
    m_count = ReadLe32(h + 4);
    m_headerLength = ReadLe16(h + 8);
    m_recordLength = ReadLe16(h + 10);
    m_tableFlags = h[28];
    m_codePageMark = h[29];
    if (m_headerLength < 32 + kDescriptorSize + 1)
        Fail("beschädigter Dateikopf: Kopflänge " + std::to_string(m_headerLength) +
             " ist zu klein");
    if (static_cast<uint64_t>(m_headerLength) > fileSize)
        Fail("beschädigter Dateikopf: Kopflänge " + std::to_string(m_headerLength) +
             " übersteigt die Dateigröße " + std::to_string(fileSize));
    if (m_recordLength < 2)
        Fail("beschädigter Dateikopf: Satzlänge " + std::to_string(m_recordLength));

    std::string desc(static_cast<size_t>(m_headerLength) - 32, '\0');
    ReadAt(32, desc.data(), desc.size());
    m_fields.clear();
    size_t pos = 0;
    bool terminated = false;
    while (pos < desc.size()) {
        if (static_cast<uint8_t>(desc[pos]) == kTerminator) {
            terminated = true;
            break;
        }
        if (pos + kDescriptorSize > desc.size()) break;
        const auto* d = reinterpret_cast<const unsigned char*>(desc.data() + pos);
        FieldDef f;
        size_t nameLen = 0;
        while (nameLen < 11 && d[nameLen] != 0) ++nameLen;
        f.name = UpperAscii(
            TrimRightBlanks(std::string_view(reinterpret_cast<const char*>(d), nameLen)));
        f.type = static_cast<char>(d[11]);
        f.length = d[16];
        f.decimals = d[17];
        if (f.type == 'C' && f.decimals > 0) {
            f.length += 256 * f.decimals;  // wide character fields of FoxPro
            f.decimals = 0;
        }
        if (f.name.empty())
            Fail("beschädigter Dateikopf: Feld " + std::to_string(m_fields.size() + 1) +
                 " hat keinen Namen");
        if (f.length == 0) Fail("beschädigter Dateikopf: Feld " + f.name + " hat die Länge 0");
        m_fields.push_back(f);
        pos += kDescriptorSize;
    }
    if (!terminated) Fail("beschädigter Dateikopf: den Feldbeschreibungen fehlt die Endmarke");
    if (m_fields.empty()) Fail("beschädigter Dateikopf: keine Felder");
    std::vector<FieldDef> laid = m_fields;
    const int expected = LayoutFields(laid, m_path.string());
    if (expected != m_recordLength)
        Fail("beschädigter Dateikopf: Satzlänge " + std::to_string(m_recordLength) +
             " passt nicht zu den Feldern (" + std::to_string(expected) + ")");
    m_fields = std::move(laid);
    for (const auto& f : m_fields) {
        if ((f.type == 'N' || f.type == 'F') && (f.length > 32 || f.decimals >= f.length))
            Fail("beschädigter Dateikopf: Zahlenfeld " + f.name + " hat Breite " +
                 std::to_string(f.length) + " und " + std::to_string(f.decimals) +
                 " Dezimalstellen");
    }
}

void DbfTable::OpenIndex() {
    const fs::path cdx = SiblingWithExtension(m_path, ".CDX");
    std::error_code ec;
    if (!fs::exists(cdx, ec)) return;  // a lost index is rebuilt by reindexing
    m_index = CdxFile::Open(cdx, m_mode != OpenMode::ReadOnly);
}

// ---------------------------------------------------------------------------------------------
// Counting

uint64_t DbfTable::FileSize() const {
    struct stat st;
    if (::fstat(m_fd, &st) != 0) Fail("Dateigröße kann nicht gelesen werden: " + ErrnoText());
    return static_cast<uint64_t>(st.st_size);
}

uint32_t DbfTable::HeaderCount() const {
    unsigned char c[4];
    ReadAt(4, reinterpret_cast<char*>(c), 4);
    return ReadLe32(c);
}

uint64_t DbfTable::RecordsOnDisk(uint64_t fileSize) const {
    const auto header = static_cast<uint64_t>(m_headerLength);
    return fileSize > header ? (fileSize - header) / m_recordLength : 0;
}

uint64_t DbfTable::RecordOffset(uint64_t recno) const {
    return m_headerLength + (recno - 1) * m_recordLength;
}

uint32_t DbfTable::RecordCount() {
    const uint32_t header = HeaderCount();
    m_count = static_cast<uint32_t>(std::min<uint64_t>(header, RecordsOnDisk(FileSize())));
    return m_count;
}

DbfHealth DbfTable::Health() {
    DbfHealth h;
    h.headerCount = HeaderCount();
    const uint64_t size = FileSize();
    h.recordsOnDisk = static_cast<uint32_t>(RecordsOnDisk(size));
    const uint64_t endPos = RecordOffset(h.headerCount + uint64_t(1));
    if (endPos < size) {
        char b = 0;
        ReadAt(endPos, &b, 1);
        h.hasEndMark = b == kEndMark;
    }
    return h;
}

// ---------------------------------------------------------------------------------------------
// Fields

bool DbfTable::HasStructuralIndex() const {
    return (m_tableFlags & kFlagStructuralIndex) != 0;
}

int DbfTable::FieldIndex(std::string_view name) const {
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (EqualsNoCase(m_fields[i].name, name)) return static_cast<int>(i);
    }
    return -1;
}

bool DbfTable::DecodeNumber(const char* rec, int field, double& out) const {
    const FieldDef& f = m_fields[field];
    bool blank = false;
    return ParseNumericField(std::string_view(rec + f.offset, f.length), out, blank);
}

Value DbfTable::DecodeField(const char* rec, int field) const {
    const FieldDef& f = m_fields.at(field);
    const std::string_view raw(rec + f.offset, f.length);
    switch (f.type) {
        case 'N':
        case 'F': {
            double v = 0;
            bool blank = false;
            if (!ParseNumericField(raw, v, blank))
                Fail("Feld " + f.name + " enthält '" + m_codePage->ToUtf8(TrimRightBlanks(raw)) +
                     "', das ist keine Zahl");
            return blank ? Value() : Value(v);
        }
        case 'D': {
            Date d;
            if (!Date::FromDbf(raw, d))
                Fail("Feld " + f.name + " enthält '" + m_codePage->ToUtf8(raw) +
                     "', das ist kein Datum");
            return d.IsNull() ? Value() : Value(d);
        }
        case 'L':
            switch (raw[0]) {
                case 'T':
                case 't':
                case 'Y':
                case 'y':
                    return Value(true);
                case 'F':
                case 'f':
                case 'N':
                case 'n':
                    return Value(false);
                default:
                    return Value();
            }
        default:
            return Value(m_codePage->ToUtf8(TrimRightBlanks(raw)));
    }
}

void DbfTable::EncodeField(char* rec, int field, const Value& value) const {
    const FieldDef& f = m_fields.at(field);
    char* dst = rec + f.offset;
    auto fail = [&](const std::string& why) {
        throw ValueError(m_path.string(), "Feld " + f.name + ": " + why);
    };
    switch (f.type) {
        case 'C': {
            if (value.IsNull()) {
                std::memset(dst, ' ', f.length);
                return;
            }
            if (!value.IsText()) fail("erwartet Text, gefunden: '" + value.ToString() + "'");
            std::string bytes;
            std::string bad;
            if (!m_codePage->FromUtf8(value.Text(), bytes, &bad))
                fail("das Zeichen '" + bad + "' in '" + value.Text() +
                     "' gibt es nicht in Codepage " + std::to_string(m_codePage->Number()));
            while (!bytes.empty() && bytes.back() == ' ') bytes.pop_back();
            if (static_cast<int>(bytes.size()) > f.length)
                fail("'" + value.Text() + "' ist länger als " + std::to_string(f.length) +
                     " Zeichen");
            std::memcpy(dst, bytes.data(), bytes.size());
            std::memset(dst + bytes.size(), ' ', f.length - bytes.size());
            return;
        }
        case 'N':
        case 'F': {
            if (value.IsNull()) {
                std::memset(dst, ' ', f.length);
                return;
            }
            if (!value.IsNumber()) fail("erwartet eine Zahl, gefunden: '" + value.ToString() + "'");
            const std::string text = DecimalText(value.Number(), f.decimals);
            if (text.empty()) fail("'" + value.ToString() + "' ist keine endliche Zahl");
            if (static_cast<int>(text.size()) > f.length)
                fail("der Wert " + text + " passt nicht in Breite " + std::to_string(f.length) +
                     " mit " + std::to_string(f.decimals) + " Dezimalstellen");
            std::memset(dst, ' ', f.length - text.size());
            std::memcpy(dst + f.length - text.size(), text.data(), text.size());
            return;
        }
        case 'D': {
            if (value.IsNull()) {
                std::memset(dst, ' ', 8);
                return;
            }
            if (!value.IsDate()) fail("erwartet ein Datum, gefunden: '" + value.ToString() + "'");
            if (!value.AsDate().IsNull() && !value.AsDate().IsValid())
                fail("ungültiges Datum " + value.AsDate().ToDbf());
            const std::string text = value.AsDate().ToDbf();
            std::memcpy(dst, text.data(), 8);
            return;
        }
        case 'L':
            if (value.IsNull()) {
                dst[0] = ' ';
                return;
            }
            if (!value.IsBool())
                fail("erwartet einen Wahrheitswert, gefunden: '" + value.ToString() + "'");
            dst[0] = value.Bool() ? 'T' : 'F';
            return;
        default:
            fail("Felder vom Typ '" + std::string(1, f.type) + "' können nicht geschrieben werden");
    }
}

// ---------------------------------------------------------------------------------------------
// Records

Record DbfTable::NewRecord() const {
    Record r;
    r.m_table = this;
    r.m_bytes.assign(static_cast<size_t>(m_recordLength), ' ');
    return r;
}

Record DbfTable::Read(uint32_t recno) {
    Record r;
    r.m_table = this;
    r.m_bytes.resize(static_cast<size_t>(m_recordLength));
    ReadRaw(recno, 1, r.m_bytes.data());
    return r;
}

void DbfTable::ReadRaw(uint32_t recno, uint32_t count, char* buffer) {
    if (count == 0) return;
    if (recno == 0 || recno - 1 + uint64_t(count) > m_count) {
        if (recno == 0 || recno - 1 + uint64_t(count) > RecordCount())
            Fail("Datensatz " + std::to_string(recno - 1 + uint64_t(count)) + " existiert nicht (" +
                 std::to_string(m_count) + " Datensätze)");
    }
    ReadAt(RecordOffset(recno), buffer, size_t(count) * m_recordLength);
}

void DbfTable::RequireWritable(const char* what) const {
    if (m_mode == OpenMode::ReadOnly)
        Fail(std::string(what) + ": Tabelle ist nur zum Lesen geöffnet");
}

void DbfTable::RequireExclusive(const char* what) const {
    if (m_mode != OpenMode::Exclusive)
        Fail(std::string(what) + ": Tabelle muss exklusiv geöffnet sein");
}

void DbfTable::WriteHeaderCount(uint32_t count) {
    const auto stamp = ChangeStamp(count);
    WriteAt(kStampOffset, stamp.data(), stamp.size());
    m_count = count;
}

FileLock* DbfTable::WriteLock() const {
    return m_mode == OpenMode::Exclusive ? nullptr : m_lock.get();
}

void DbfTable::RequireRecord(uint32_t recno) {
    if (recno == 0 || recno > RecordCount())
        Fail("Datensatz " + std::to_string(recno) + " existiert nicht");
}

int DbfTable::TagField(const CdxTag& tag) const {
    const int i = FieldIndex(tag.Expression());
    if (i < 0 || m_fields[i].type != 'C')
        Fail("Indextag " + tag.Name() + ": der Schlüsselausdruck '" + tag.Expression() +
             "' kann nicht gepflegt werden");
    return i;
}

std::string DbfTable::KeyOf(const CdxTag& tag, const Record& record) const {
    const FieldDef& f = m_fields[TagField(tag)];
    return record.Bytes().substr(f.offset, f.length);
}

void DbfTable::UpdateIndexForWrite(uint32_t recno, const std::string& oldBytes,
                                   const std::string& newBytes) {
    if (!m_index) return;
    for (const auto& name : m_index->TagNames()) {
        CdxTag* tag = m_index->FindTag(name);
        const FieldDef& f = m_fields[TagField(*tag)];
        const std::string_view newKey(newBytes.data() + f.offset, f.length);
        if (oldBytes.empty()) {
            tag->Insert(newKey, recno);
            continue;
        }
        const std::string_view oldKey(oldBytes.data() + f.offset, f.length);
        if (oldKey == newKey) continue;
        tag->Remove(oldKey, recno);
        tag->Insert(newKey, recno);
    }
    m_index->Flush();
}

uint32_t DbfTable::Append(const Record& record) {
    if (record.m_bytes.size() != static_cast<size_t>(m_recordLength))
        Fail("Anfügen: der Datensatz gehört nicht zu dieser Tabelle");
    return AppendRaw(record.m_bytes.data(), 1);
}

uint32_t DbfTable::AppendRaw(const char* records, uint32_t count) {
    RequireWritable("Anfügen");
    if (count == 0) return 0;
    FileLock::WriteGuard guard(WriteLock());
    if (m_index && WriteLock()) m_index->Reload();
    const uint32_t before = RecordCount();
    if (uint64_t(before) + count > 0xFFFFFFFFull) Fail("Anfügen: zu viele Datensätze");
    const size_t bytesLength = size_t(count) * m_recordLength;
    std::string bytes;
    bytes.reserve(bytesLength + 1);
    bytes.assign(records, bytesLength);
    for (uint32_t i = 0; i < count; ++i) {
        char& flag = bytes[size_t(i) * m_recordLength];
        flag = flag == '*' ? '*' : ' ';
    }
    bytes.push_back(kEndMark);
    // The records are on disk before the header counts them.
    WriteAt(RecordOffset(before + uint64_t(1)), bytes.data(), bytes.size());
    WriteHeaderCount(before + count);
    if (m_index) {
        for (const auto& name : m_index->TagNames()) {
            CdxTag* tag = m_index->FindTag(name);
            const FieldDef& f = m_fields[TagField(*tag)];
            for (uint32_t i = 0; i < count; ++i) {
                tag->Insert(std::string_view(bytes.data() + size_t(i) * m_recordLength + f.offset,
                                             f.length),
                            before + 1 + i);
            }
        }
        m_index->Flush();
    }
    return before + 1;
}

std::unique_ptr<FileLock::WriteGuard> DbfTable::BeginWrite() {
    RequireWritable("Schreiben");
    auto guard = std::make_unique<FileLock::WriteGuard>(WriteLock());
    if (m_index && WriteLock()) m_index->Reload();
    return guard;
}

void DbfTable::Write(uint32_t recno, const Record& record) {
    RequireWritable("Schreiben");
    if (record.m_bytes.size() != static_cast<size_t>(m_recordLength))
        Fail("Schreiben: der Datensatz gehört nicht zu dieser Tabelle");
    FileLock::WriteGuard guard(WriteLock());
    if (m_index && WriteLock()) m_index->Reload();
    std::string old(static_cast<size_t>(m_recordLength), '\0');
    ReadRaw(recno, 1, old.data());
    WriteAt(RecordOffset(recno), record.m_bytes.data(), record.m_bytes.size());
    UpdateIndexForWrite(recno, old, record.m_bytes);
}

bool DbfTable::IsDeleted(uint32_t recno) {
    RequireRecord(recno);
    char flag = 0;
    ReadAt(RecordOffset(recno), &flag, 1);
    return flag == '*';
}

void DbfTable::WriteDeletionFlag(uint32_t recno, char flag, const char* what) {
    RequireWritable(what);
    FileLock::WriteGuard guard(WriteLock());
    RequireRecord(recno);
    WriteAt(RecordOffset(recno), &flag, 1);
}

void DbfTable::Delete(uint32_t recno) {
    WriteDeletionFlag(recno, '*', "Löschen");
}

void DbfTable::Recall(uint32_t recno) {
    WriteDeletionFlag(recno, ' ', "Zurückholen");
}

// ---------------------------------------------------------------------------------------------
// Index

std::vector<std::string> DbfTable::TagNames() {
    return m_index ? m_index->TagNames() : std::vector<std::string>{};
}

void DbfTable::CreateTag(std::string_view tagName, std::string_view fieldName) {
    RequireExclusive("Index anlegen");
    const int field = FieldIndex(fieldName);
    if (field < 0) Fail("Index: unbekanntes Feld " + std::string(fieldName));
    if (m_fields[field].type != 'C')
        Fail("Index: nur Textfelder können Schlüssel sein (" + m_fields[field].name + ")");
    const FieldDef& f = m_fields[field];
    std::vector<CdxEntry> entries;
    entries.reserve(RecordCount());
    ScanRaw([&](uint32_t recno, const char* rec) {
        entries.push_back({std::string(rec + f.offset, static_cast<size_t>(f.length)), recno});
    });
    if (!m_index) m_index = CdxFile::Create(SiblingWithExtension(m_path, ".CDX"));
    m_index->CreateTag(UpperAscii(tagName), f.name, f.length, std::move(entries));
    m_index->Flush();
    if (!(m_tableFlags & kFlagStructuralIndex)) {
        m_tableFlags |= kFlagStructuralIndex;
        const char flag = static_cast<char>(m_tableFlags);
        WriteAt(28, &flag, 1);
    }
}

void DbfTable::DropIndexes() {
    RequireExclusive("Index löschen");
    m_index.reset();
    for (const char* ext : {".CDX", ".MDX"}) {
        const fs::path p = SiblingWithExtension(m_path, ext);
        std::error_code ec;
        if (fs::exists(p, ec) && !fs::remove(p, ec))
            Fail("Indexdatei " + p.string() +
                 " kann nicht gelöscht werden: " + SystemErrorText(ec.value()));
    }
    m_tableFlags &= static_cast<uint8_t>(~kFlagStructuralIndex);
    const char flag = static_cast<char>(m_tableFlags);
    WriteAt(28, &flag, 1);
}

// ---------------------------------------------------------------------------------------------
// Pack

void DbfTable::Pack() {
    RequireExclusive("Packen");
    const fs::path tmpPath = m_path.parent_path() / (m_path.filename().string() + ".$pack");
    const std::string tp = tmpPath.string();
    std::error_code ec;
    fs::remove(tmpPath, ec);
    const int tfd = ::open(tp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (tfd < 0) Fail("Packen: " + tp + " kann nicht angelegt werden: " + ErrnoText());
    bool renamed = false;
    try {
        auto writeAll = [&](uint64_t offset, const char* src, size_t n) {
            if (!PwriteFully(tfd, offset, src, n))
                Fail("Packen: " + tp + " kann nicht geschrieben werden: " + ErrnoText());
        };
        std::string header(static_cast<size_t>(m_headerLength), '\0');
        ReadAt(0, header.data(), header.size());
        writeAll(0, header.data(), header.size());
        // Copy the records that are not deleted, in blocks.
        uint32_t kept = 0;
        std::string out;
        auto writeOut = [&] {
            writeAll(RecordOffset(kept + uint64_t(1)) - out.size(), out.data(), out.size());
            out.clear();
        };
        ScanRaw([&](uint32_t, const char* rec) {
            if (rec[0] == '*') return;
            out.append(rec, static_cast<size_t>(m_recordLength));
            ++kept;
            if (out.size() >= kScanBlockBytes) writeOut();
        });
        writeOut();
        const char end = kEndMark;
        writeAll(RecordOffset(kept + uint64_t(1)), &end, 1);
        const auto stamp = ChangeStamp(kept);
        writeAll(kStampOffset, stamp.data(), stamp.size());
        if (::fsync(tfd) != 0)
            Fail("Packen: " + tp +
                 " kann nicht auf den Datenträger geschrieben werden: " + ErrnoText());

        // The new file takes over the open lock before it takes the name.
        m_lock->Rebind(tfd);
        if (::rename(tp.c_str(), m_path.string().c_str()) != 0)
            Fail("Packen: die Tabelle kann nicht ersetzt werden: " + ErrnoText());
        renamed = true;
    } catch (...) {
        if (!renamed) {
            try {
                m_lock->Rebind(m_fd);
            } catch (...) {
            }
            ::close(tfd);
            fs::remove(tmpPath, ec);
        }
        throw;
    }
    ::close(m_fd);
    m_fd = tfd;
    RecordCount();
    // Record numbers changed: rebuild every tag.
    if (m_index) {
        std::vector<std::pair<std::string, std::string>> tags;
        for (const auto& name : m_index->TagNames()) {
            tags.emplace_back(name, m_index->FindTag(name)->Expression());
        }
        m_index.reset();
        const fs::path cdx = SiblingWithExtension(m_path, ".CDX");
        fs::remove(cdx, ec);
        for (const auto& [name, expr] : tags) CreateTag(name, expr);
    }
}

}  // namespace xbase
