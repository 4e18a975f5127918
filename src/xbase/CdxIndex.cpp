#include "CdxIndex.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_set>

#include "CdxFormat.h"
#include "CdxPageFile.h"
#include "CdxTree.h"
#include "FileNames.h"
#include "Trim.h"
#include "XbaseError.h"

namespace xbase {

using namespace cdx;

namespace {

constexpr size_t kMaxExpressionLength = 510;  // key and FOR expression share 512 bytes

std::string DirectoryKey(std::string_view upperName) {
    std::string key(upperName);
    key.resize(kTagNameLength, ' ');
    return key;
}

std::string CString(const uint8_t* p, size_t max) {
    size_t n = 0;
    while (n < max && p[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(p), n);
}

// The entries as items in index order (key bytes, then record number), each entry once. The
// keys are padded to their fixed width and sorted as byte strings: short keys by a radix sort
// (stable, one pass per byte from the last, a pass whose byte is the same everywhere skipped),
// longer ones by a merge sort; both after ordering by record number, which the entries of a
// table scan already have. Neither depends on how the keys lie, unlike a quicksort, which
// degrades on an almost sorted index whose smallest key comes last.
std::vector<Item> SortedItems(std::vector<CdxEntry> entries, const KeyFormat& format) {
    const size_t n = entries.size();
    const auto width = static_cast<size_t>(format.keyLength);
    std::string keys(n * width, static_cast<char>(format.filler));
    std::vector<uint32_t> recnos(n);
    for (size_t i = 0; i < n; ++i) {
        std::memcpy(keys.data() + i * width, entries[i].key.data(), entries[i].key.size());
        recnos[i] = entries[i].recno;
    }
    entries.clear();
    entries.shrink_to_fit();
    const auto keyAt = [&](uint32_t i) { return std::string_view(keys.data() + i * width, width); };

    std::vector<uint32_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(i);
    const auto less = [&](uint32_t a, uint32_t b) {
        return CompareItem(keyAt(a), recnos[a], keyAt(b), recnos[b]) < 0;
    };
    if (!std::is_sorted(order.begin(), order.end(), less)) {
        if (!std::is_sorted(recnos.begin(), recnos.end())) {
            std::stable_sort(order.begin(), order.end(),
                             [&](uint32_t a, uint32_t b) { return recnos[a] < recnos[b]; });
        }
        constexpr size_t kRadixWidth = 32;
        if (width <= kRadixWidth) {
            std::vector<uint32_t> next(n);
            const auto* bytes = reinterpret_cast<const unsigned char*>(keys.data());
            for (size_t pos = width; pos-- > 0;) {
                std::array<size_t, 257> start{};
                for (const uint32_t i : order) ++start[bytes[i * width + pos] + 1u];
                if (std::find(start.begin(), start.end(), n) != start.end()) continue;
                for (size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
                for (const uint32_t i : order) next[start[bytes[i * width + pos]]++] = i;
                order.swap(next);
            }
        } else {
            std::stable_sort(order.begin(), order.end(),
                             [&](uint32_t a, uint32_t b) { return keyAt(a) < keyAt(b); });
        }
    }

    std::vector<Item> items;
    items.reserve(n);
    for (const uint32_t i : order) {
        Item item{std::string(keyAt(i)), recnos[i], 0};
        if (!items.empty() && SameEntry(items.back(), item)) continue;
        items.push_back(std::move(item));
    }
    return items;
}

struct TagInfo {
    uint32_t header = 0;
    int keyLength = 0;
    uint8_t options = 0;
    bool descending = false;
    std::string expression;
    std::string forExpression;
};

TagInfo ReadTagHeader(PageFile& file, uint32_t header, const std::string& name) {
    const std::string label = "Tag " + name;
    if (header % kPageSize != 0 || header < kHeaderSize ||
        static_cast<uint64_t>(header) + kHeaderSize > file.Size()) {
        file.Fail(label + ": Kopf-Offset " + std::to_string(header) +
                  " liegt außerhalb der Datei oder ist kein Vielfaches von 512");
    }
    const uint8_t* h = file.Read(header);
    TagInfo info;
    info.header = header;
    info.keyLength = GetLe16(h + kHdrKeyLength);
    info.options = h[kHdrOptions];
    info.descending = GetLe16(h + kHdrDescending) != 0;
    if (info.keyLength < 1 || info.keyLength > kMaxKeyLength) {
        file.Fail(label + ": Schlüssellänge " + std::to_string(info.keyLength) +
                  " liegt nicht zwischen 1 und 240");
    }
    if ((info.options & kOptCompact) == 0) file.Fail(label + ": kein kompakter Indextag");
    const uint8_t* pool = file.Read(header + kPageSize);
    info.expression = CString(pool, kPageSize);
    if (info.expression.size() + 1 < kPageSize) {
        const size_t at = info.expression.size() + 1;
        info.forExpression = CString(pool + at, kPageSize - at);
    }
    return info;
}

void WriteHeaderFields(uint8_t* h, uint8_t* pool, int keyLength, uint8_t options,
                       std::string_view expression) {
    PutLe32(h + kHdrRoot, kNone);
    PutLe32(h + kHdrFreeList, kNone);
    PutLe32(h + kHdrVersion, 0);
    PutLe16(h + kHdrKeyLength, static_cast<uint16_t>(keyLength));
    h[kHdrOptions] = options;
    h[kHdrSignature] = 1;
    PutLe16(h + kHdrDescending, 0);
    const auto exprLen = static_cast<uint16_t>(expression.size() + 1);
    PutLe16(h + kHdrForPos, exprLen);
    PutLe16(h + kHdrForLen, 1);
    PutLe16(h + kHdrKeyPos, 0);
    PutLe16(h + kHdrKeyLen, exprLen);
    std::memset(pool, 0, kPageSize);
    std::memcpy(pool, expression.data(), expression.size());
}

class CdxFileImpl;

// A read of the tags: inside the gate of the file.
class ReadScope {
public:
    explicit ReadScope(CdxFileImpl& file);
    ~ReadScope();
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

private:
    CdxFile::ReadGate* m_gate;
};

class CursorImpl final : public CdxTag::Cursor {
public:
    CursorImpl(CdxFileImpl& owner, Tree& tree);
    TreeCursor& Inner() { return m_cursor; }

    bool Valid() const override { return m_cursor.Valid(); }
    const std::string& Key() const override {
        static const std::string kEmpty;
        return m_cursor.Valid() ? m_cursor.Current().key : kEmpty;
    }
    uint32_t RecNo() const override { return m_cursor.Valid() ? m_cursor.Current().recno : 0; }
    void Next() override { Move(true); }
    void Prev() override { Move(false); }

private:
    void Move(bool forward);

    CdxFileImpl& m_owner;
    TreeCursor m_cursor;
    uint64_t m_generation;
};

class CdxTagImpl final : public CdxTag {
public:
    CdxTagImpl(CdxFileImpl& owner, PageFile& file, std::string name, const TagInfo& info)
        : m_owner(owner),
          m_name(std::move(name)),
          m_tree(file, info.header, KeyFormat{info.keyLength, ' '}, "Tag " + m_name) {
        Update(info);
    }

    void Update(const TagInfo& info) {
        m_info = info;
        m_tree = Tree(m_tree.File(), info.header, KeyFormat{info.keyLength, m_tree.Format().filler},
                      "Tag " + m_name);
        m_live = true;
    }
    void MarkGone() { m_live = false; }
    bool Live() const { return m_live; }
    Tree& GetTree() { return m_tree; }
    const TagInfo& Info() const { return m_info; }

    const std::string& Name() const override { return m_name; }
    const std::string& Expression() const override { return m_info.expression; }
    int KeyLength() const override { return m_info.keyLength; }
    bool IsDescending() const override { return m_info.descending; }
    bool IsUnique() const override { return (m_info.options & kOptUnique) != 0; }
    bool HasForExpression() const override {
        return (m_info.options & kOptFor) != 0 || !m_info.forExpression.empty();
    }
    uint8_t KeyFiller() const override { return m_tree.Format().filler; }
    void SetKeyFiller(uint8_t filler) override { m_tree.SetFiller(filler); }

    void Insert(std::string_view key, uint32_t recno) override;
    bool Remove(std::string_view key, uint32_t recno) override;
    std::unique_ptr<Cursor> First() override;
    std::unique_ptr<Cursor> Last() override;
    std::unique_ptr<Cursor> Seek(std::string_view key) override;
    std::vector<CdxEntry> Entries() override;
    void Check() override;

private:
    void RequireLive() const;
    void RequireMaintainable() const;
    std::string PadKey(std::string_view key) const;

    CdxFileImpl& m_owner;
    std::string m_name;
    Tree m_tree;
    TagInfo m_info;
    bool m_live = true;
};

class CdxFileImpl final : public CdxFile {
public:
    CdxFileImpl(const std::filesystem::path& path, bool writable, bool create)
        : m_file(path, writable, create),
          m_directory(m_file, 0, KeyFormat{kTagNameLength, ' '}, "Tag-Verzeichnis") {
        if (create) WriteEmptyFile();
        LoadDirectory();
    }

    const std::filesystem::path& Path() const override { return m_file.Path(); }
    std::vector<std::string> TagNames() override;
    CdxTag* FindTag(std::string_view name) override;
    CdxTag& CreateTag(std::string_view name, std::string_view expression, int keyLength,
                      std::vector<CdxEntry> entries) override;
    void DropTag(std::string_view name) override;
    void Check() override;
    void Flush() override;
    void Reload() override;
    bool RefreshIfChanged() override;
    void SetReadGate(ReadGate* gate) override { m_gate = gate; }
    bool HasChanges() const override { return m_file.Dirty(); }
    uint64_t DiskLength() const override { return m_file.DiskLength(); }
    void ForEachOverwrittenPage(
        const std::function<void(uint32_t offset, std::string bytes)>& f) override {
        StampVersions();
        m_file.ForEachOverwrittenPage(f);
    }
    void Sync() override { m_file.Sync(); }

    ReadGate* Gate() const { return m_gate; }
    PageFile& File() { return m_file; }
    void RequireWritable() {
        if (!m_file.Writable()) m_file.Fail("der Index ist nur zum Lesen geöffnet");
    }
    void Trim() { m_file.Trim(); }

private:
    void WriteEmptyFile();
    void LoadDirectory();
    CdxTagImpl* FindLive(std::string_view name);
    // Counts up the version numbers of the headers for the changes waiting for Flush.
    void StampVersions();
    // The tag object of this name, brought up to `info`; a new one for a name not seen before
    // (objects handed out once stay valid for the life of the file).
    CdxTagImpl* Adopt(const std::string& name, const TagInfo& info);
    // Node pages and header pages of a tag, or nothing when its tree is damaged (then the pages
    // stay unused rather than being handed out while something may still point to them).
    std::vector<uint32_t> PagesOf(CdxTagImpl& tag);
    std::string CheckTagDefinition(std::string_view name, std::string_view expression,
                                   int keyLength);
    void PointDirectoryTo(const std::string& upper, uint32_t header, CdxTagImpl* old);
    void AddToOrder(CdxTagImpl* tag);

    PageFile m_file;
    Tree m_directory;
    std::vector<std::unique_ptr<CdxTagImpl>> m_tags;  // every tag object ever handed out
    std::vector<CdxTagImpl*> m_order;                 // live tags in directory order
    ReadGate* m_gate = nullptr;
    bool m_stamped = false;  // the waiting changes carry their version numbers
};

ReadScope::ReadScope(CdxFileImpl& file) : m_gate(file.Gate()) {
    if (m_gate) m_gate->EnterRead();
}

ReadScope::~ReadScope() {
    if (m_gate) m_gate->LeaveRead();
}

CursorImpl::CursorImpl(CdxFileImpl& owner, Tree& tree)
    : m_owner(owner), m_cursor(tree), m_generation(owner.File().Generation()) {}

void CursorImpl::Move(bool forward) {
    if (!m_cursor.Valid()) return;
    ReadScope reading(m_owner);
    if (m_owner.File().Generation() == m_generation) {
        forward ? m_cursor.Next() : m_cursor.Prev();
        return;
    }
    // The index changed since the cursor came here: find the place of the current entry in
    // the index as it is now and move from there.
    m_generation = m_owner.File().Generation();
    const Item was = m_cursor.Current();
    m_cursor.SeekEntry(was.key, was.recno);
    const bool still = m_cursor.Valid() && SameEntry(m_cursor.Current(), was);
    if (forward) {
        if (still) m_cursor.Next();
        return;  // else the cursor is on the first entry after the one that went
    }
    if (m_cursor.Valid()) {
        m_cursor.Prev();
    } else {
        m_cursor.Last();
    }
}

// ---- CdxTagImpl ----

void CdxTagImpl::RequireLive() const {
    if (!m_live) {
        m_owner.File().Fail("Tag " + m_name + " ist nicht mehr im Index");
    }
}

void CdxTagImpl::RequireMaintainable() const {
    RequireLive();
    m_owner.RequireWritable();
    // These need more than the key of one record (the order of the walk, the other records of
    // the key, the filter): changing them entry by entry would give them the wrong content.
    if (m_info.descending) {
        m_owner.File().Fail("Tag " + m_name + " ist absteigend; solche Tags werden nicht gepflegt");
    }
    if (IsUnique()) {
        m_owner.File().Fail("Tag " + m_name + " ist eindeutig; solche Tags werden nicht gepflegt");
    }
    if (HasForExpression()) {
        m_owner.File().Fail("Tag " + m_name +
                            " hat eine FOR-Bedingung; solche Tags werden nicht gepflegt");
    }
}

std::string CdxTagImpl::PadKey(std::string_view key) const {
    const auto kl = static_cast<size_t>(m_info.keyLength);
    if (key.size() > kl) {
        m_owner.File().Fail("Schlüssel mit " + std::to_string(key.size()) +
                            " Bytes ist länger als die Schlüssellänge " + std::to_string(kl) +
                            " von Tag " + m_name);
    }
    std::string padded(key);
    padded.resize(kl, static_cast<char>(m_tree.Format().filler));
    return padded;
}

void CdxTagImpl::Insert(std::string_view key, uint32_t recno) {
    RequireMaintainable();
    m_owner.Trim();
    m_tree.Insert(PadKey(key), recno);
}

bool CdxTagImpl::Remove(std::string_view key, uint32_t recno) {
    RequireMaintainable();
    m_owner.Trim();
    return m_tree.Remove(PadKey(key), recno);
}

std::unique_ptr<CdxTag::Cursor> CdxTagImpl::First() {
    ReadScope reading(m_owner);
    RequireLive();
    m_owner.Trim();
    auto c = std::make_unique<CursorImpl>(m_owner, m_tree);
    c->Inner().First();
    return c;
}

std::unique_ptr<CdxTag::Cursor> CdxTagImpl::Last() {
    ReadScope reading(m_owner);
    RequireLive();
    m_owner.Trim();
    auto c = std::make_unique<CursorImpl>(m_owner, m_tree);
    c->Inner().Last();
    return c;
}

std::unique_ptr<CdxTag::Cursor> CdxTagImpl::Seek(std::string_view key) {
    ReadScope reading(m_owner);
    RequireLive();
    if (key.size() > static_cast<size_t>(m_info.keyLength)) {
        m_owner.File().Fail("Suchschlüssel mit " + std::to_string(key.size()) +
                            " Bytes ist länger als die Schlüssellänge von Tag " + m_name);
    }
    m_owner.Trim();
    auto c = std::make_unique<CursorImpl>(m_owner, m_tree);
    c->Inner().Seek(key);
    return c;
}

std::vector<CdxEntry> CdxTagImpl::Entries() {
    ReadScope reading(m_owner);
    RequireLive();
    m_owner.Trim();
    std::vector<CdxEntry> out;
    TreeCursor c(m_tree);
    for (c.First(); c.Valid(); c.Next())
        out.push_back(CdxEntry{c.Current().key, c.Current().recno});
    return out;
}

void CdxTagImpl::Check() {
    ReadScope reading(m_owner);
    RequireLive();
    m_owner.Trim();
    std::unordered_set<uint32_t> seen;
    m_tree.Check(seen);
}

// ---- CdxFileImpl ----

void CdxFileImpl::WriteEmptyFile() {
    const uint32_t header = m_file.Append(2);
    WriteHeaderFields(m_file.Write(header, WriteOrder::FileHeader),
                      m_file.Write(header + kPageSize, WriteOrder::FileHeader), kTagNameLength,
                      kOptCompact | kOptCompound | kOptStructure, "");
    const uint32_t root = m_file.Append(1);
    Node node;
    node.offset = root;
    node.attr = kAttrRoot | kAttrLeaf;
    if (!EncodeNode(m_file.Write(root, WriteOrder::Leaf), node, m_directory.Format())) {
        m_file.Fail("das leere Tag-Verzeichnis kann nicht geschrieben werden");
    }
    PutLe32(m_file.Write(header, WriteOrder::FileHeader) + kHdrRoot, root);
    m_file.Flush();
}

void CdxFileImpl::LoadDirectory() {
    if (m_file.Size() < kHeaderSize) {
        m_file.Fail("die Datei ist kürzer als ihr Dateikopf (" + std::to_string(m_file.Size()) +
                    " Bytes)");
    }
    const uint8_t* h = m_file.Read(0);
    const int keyLength = GetLe16(h + kHdrKeyLength);
    if (keyLength != kTagNameLength) {
        m_file.Fail("kein zusammengesetzter Index: das Tag-Verzeichnis hat die Schlüssellänge " +
                    std::to_string(keyLength));
    }
    if ((h[kHdrOptions] & kOptCompact) == 0) m_file.Fail("kein kompakter zusammengesetzter Index");

    std::vector<std::pair<std::string, TagInfo>> found;
    TreeCursor c(m_directory);
    for (c.First(); c.Valid(); c.Next()) {
        std::string name(TrimRightBlanks(c.Current().key));
        if (name.empty()) m_file.Fail("Tag-Verzeichnis: ein Tag ohne Namen");
        for (const auto& [other, info] : found) {
            if (EqualsNoCase(other, name))
                m_file.Fail("Tag-Verzeichnis: Tag " + name + " steht doppelt darin");
            if (info.header == c.Current().recno) {
                m_file.Fail("Tag-Verzeichnis: die Tags " + other + " und " + name +
                            " teilen sich einen Kopf");
            }
        }
        TagInfo info = ReadTagHeader(m_file, c.Current().recno, name);
        found.emplace_back(std::move(name), std::move(info));
    }

    for (auto& tag : m_tags) tag->MarkGone();
    m_order.clear();
    for (auto& [name, info] : found) m_order.push_back(Adopt(name, info));
}

CdxTagImpl* CdxFileImpl::Adopt(const std::string& name, const TagInfo& info) {
    for (auto& t : m_tags) {
        if (EqualsNoCase(t->Name(), name)) {
            t->Update(info);
            return t.get();
        }
    }
    m_tags.push_back(std::make_unique<CdxTagImpl>(*this, m_file, name, info));
    return m_tags.back().get();
}

CdxTagImpl* CdxFileImpl::FindLive(std::string_view name) {
    for (CdxTagImpl* t : m_order) {
        if (EqualsNoCase(t->Name(), name)) return t;
    }
    return nullptr;
}

std::vector<std::string> CdxFileImpl::TagNames() {
    std::vector<std::string> names;
    for (CdxTagImpl* t : m_order) names.push_back(t->Name());
    return names;
}

CdxTag* CdxFileImpl::FindTag(std::string_view name) {
    return FindLive(name);
}

std::vector<uint32_t> CdxFileImpl::PagesOf(CdxTagImpl& tag) {
    std::vector<uint32_t> pages;
    try {
        pages = tag.GetTree().NodePages();
    } catch (const XbaseError&) {
        return {};
    }
    pages.push_back(tag.Info().header);
    pages.push_back(tag.Info().header + kPageSize);
    return pages;
}

// Checks the name, expression and key length of a new tag; returns the name in upper case.
std::string CdxFileImpl::CheckTagDefinition(std::string_view name, std::string_view expression,
                                            int keyLength) {
    if (name.empty() || name.size() > static_cast<size_t>(kTagNameLength)) {
        m_file.Fail("Tagname '" + std::string(name) + "' muss 1 bis 10 Zeichen haben");
    }
    for (size_t i = 0; i < name.size(); ++i) {
        const char ch = name[i];
        const bool digit = ch >= '0' && ch <= '9';
        const bool ok = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || digit || ch == '_';
        if (!ok || (i == 0 && digit)) {
            m_file.Fail("ungültiger Tagname '" + std::string(name) + "'");
        }
    }
    std::string upper = UpperAscii(name);
    if (expression.empty() || expression.size() > kMaxExpressionLength ||
        expression.find('\0') != std::string_view::npos) {
        m_file.Fail("Tag " + upper + ": der Schlüsselausdruck muss 1 bis 510 Zeichen haben");
    }
    if (keyLength < 1 || keyLength > kMaxKeyLength) {
        m_file.Fail("Tag " + upper + ": Schlüssellänge " + std::to_string(keyLength) +
                    " liegt nicht zwischen 1 und 240");
    }
    return upper;
}

CdxTag& CdxFileImpl::CreateTag(std::string_view name, std::string_view expression, int keyLength,
                               std::vector<CdxEntry> entries) {
    RequireWritable();
    const std::string upper = CheckTagDefinition(name, expression, keyLength);
    m_file.Trim();

    const KeyFormat format{keyLength, ' '};
    for (const CdxEntry& e : entries) {
        if (e.key.size() > static_cast<size_t>(keyLength)) {
            m_file.Fail("Tag " + upper + ": Schlüssel mit " + std::to_string(e.key.size()) +
                        " Bytes ist länger als die Schlüssellänge " + std::to_string(keyLength));
        }
    }
    const std::vector<Item> items = SortedItems(std::move(entries), format);

    // The new tag is complete on disk before the directory points to it.
    const uint32_t header = m_file.Append(2);
    WriteHeaderFields(m_file.Write(header, WriteOrder::Fresh),
                      m_file.Write(header + kPageSize, WriteOrder::Fresh), keyLength,
                      kOptCompact | kOptCompound, expression);
    Tree tree(m_file, header, format, "Tag " + upper);
    tree.Build(items);

    CdxTagImpl* old = FindLive(upper);
    PointDirectoryTo(upper, header, old);
    TagInfo info;
    info.header = header;
    info.keyLength = keyLength;
    info.options = kOptCompact | kOptCompound;
    info.expression = std::string(expression);
    CdxTagImpl* tag = Adopt(upper, info);
    tag->SetKeyFiller(format.filler);
    if (!old) AddToOrder(tag);
    return *tag;
}

// The directory entry of `upper` points to the tag at `header`; the pages of the tag it
// replaces, if any, are free afterwards.
void CdxFileImpl::PointDirectoryTo(const std::string& upper, uint32_t header, CdxTagImpl* old) {
    std::vector<uint32_t> oldPages;
    if (old) {
        oldPages = PagesOf(*old);
        m_directory.Remove(DirectoryKey(upper), old->Info().header);
    }
    m_directory.Insert(DirectoryKey(upper), header);
    for (uint32_t page : oldPages) m_file.Release(page);
}

void CdxFileImpl::AddToOrder(CdxTagImpl* tag) {
    m_order.push_back(tag);
    std::sort(m_order.begin(), m_order.end(), [](CdxTagImpl* a, CdxTagImpl* b) {
        return DirectoryKey(a->Name()) < DirectoryKey(b->Name());
    });
}

void CdxFileImpl::DropTag(std::string_view name) {
    RequireWritable();
    CdxTagImpl* tag = FindLive(name);
    if (!tag) return;
    m_file.Trim();
    std::vector<uint32_t> pages = PagesOf(*tag);
    m_directory.Remove(DirectoryKey(tag->Name()), tag->Info().header);
    for (uint32_t page : pages) m_file.Release(page);
    tag->MarkGone();
    m_order.erase(std::find(m_order.begin(), m_order.end(), tag));
}

void CdxFileImpl::Check() {
    ReadScope reading(*this);
    m_file.Trim();
    std::unordered_set<uint32_t> seen;
    m_directory.Check(seen);
    for (CdxTagImpl* tag : m_order) {
        for (uint32_t page : {tag->Info().header, tag->Info().header + kPageSize}) {
            if (!seen.insert(page).second) {
                m_file.Fail("Tag " + tag->Name() + ": Kopfseite " + std::to_string(page) +
                            " wird doppelt verwendet");
            }
        }
        tag->GetTree().Check(seen);
    }
    uint32_t free = GetLe32(m_file.Read(0) + kHdrFreeList);
    uint32_t steps = 0;
    while (free != kNone && free != 0) {
        m_file.CheckNodeOffset(free, "Zeiger der Freiliste");
        const uint8_t* page = m_file.Read(free);
        if (GetLe16(page) != kAttrFree) break;  // a list of another writer: not ours to judge
        if (!seen.insert(free).second) {
            m_file.Fail("freie Seite " + std::to_string(free) +
                        " ist belegt oder doppelt eingetragen");
        }
        if (++steps > m_file.PageCount()) m_file.Fail("Schleife in der Freiliste");
        free = GetLe32(page + 4);
    }
}

void CdxFileImpl::StampVersions() {
    if (m_stamped || !m_file.Writable() || !m_file.Dirty()) return;
    auto bump = [&](uint32_t header) {
        uint8_t* h =
            m_file.Write(header, header == 0 ? WriteOrder::FileHeader : WriteOrder::TagHeader);
        PutLe32(h + kHdrVersion, GetLe32(h + kHdrVersion) + 1);
    };
    // The file header counts every change, so that other processes see that their cached
    // pages are out of date; a tag header counts the changes of its tag.
    bump(0);
    for (CdxTagImpl* tag : m_order) {
        if (tag->GetTree().Changed()) bump(tag->GetTree().HeaderOffset());
    }
    m_stamped = true;
}

void CdxFileImpl::Flush() {
    StampVersions();
    m_stamped = false;
    m_file.Flush();
    m_directory.ClearChanged();
    for (auto& tag : m_tags) tag->GetTree().ClearChanged();
}

void CdxFileImpl::Reload() {
    m_stamped = false;
    m_file.Reload();
    m_directory.ClearChanged();
    for (auto& tag : m_tags) tag->GetTree().ClearChanged();
    LoadDirectory();
}

bool CdxFileImpl::RefreshIfChanged() {
    if (m_file.Dirty() || !m_file.ChangedOnDisk()) return false;
    Reload();
    return true;
}

}  // namespace

std::unique_ptr<CdxFile> CdxFile::Create(const std::filesystem::path& path) {
    return std::make_unique<CdxFileImpl>(path, true, true);
}

std::unique_ptr<CdxFile> CdxFile::Open(const std::filesystem::path& path, bool writable) {
    return std::make_unique<CdxFileImpl>(path, writable, false);
}

}  // namespace xbase
