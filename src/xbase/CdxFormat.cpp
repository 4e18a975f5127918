#include "CdxFormat.h"

#include <algorithm>

#include "XbaseError.h"

namespace xbase::cdx {

namespace {

[[noreturn]] void Corrupt(const std::string& fileName, uint32_t offset, const std::string& what) {
    throw XbaseError(fileName,
                     "beschädigter Indexknoten bei Offset " + std::to_string(offset) + ": " + what);
}

uint64_t ShiftRight(uint64_t v, int n) {
    return n >= 64 ? 0 : v >> n;
}

int CommonPrefix(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    while (i < n && a[i] == b[i]) ++i;
    return static_cast<int>(i);
}

// Leading bytes an entry shares with the previous one. Never reaches into the trailing filler of
// either key, so that readers that fill removed trailing bytes with zeros decode it too.
int DupCount(std::string_view prev, int prevTrail, std::string_view key, int trail, int keyLength) {
    int dup = CommonPrefix(prev, key);
    dup = std::min(dup, keyLength - prevTrail);
    dup = std::min(dup, keyLength - trail);
    return std::max(dup, 0);
}

}  // namespace

int BitsFor(uint32_t value) {
    int bits = 0;
    while (value != 0) {
        ++bits;
        value >>= 1;
    }
    return bits;
}

LeafLayout LayoutFor(int keyLength, uint32_t maxRecno) {
    LeafLayout l;
    l.dupBits = l.trailBits = BitsFor(static_cast<uint32_t>(keyLength));
    int need = BitsFor(maxRecno) + l.dupBits + l.trailBits;
    l.bytes = std::max(3, (need + 7) / 8);
    l.recBits = std::min(32, l.bytes * 8 - l.dupBits - l.trailBits);
    l.recMask = l.recBits >= 32 ? 0xFFFFFFFFu : ((1u << l.recBits) - 1);
    l.dupMask = static_cast<uint8_t>((1u << l.dupBits) - 1);
    l.trailMask = static_cast<uint8_t>((1u << l.trailBits) - 1);
    return l;
}

int TrailCount(std::string_view key, uint8_t filler) {
    int n = 0;
    for (size_t i = key.size(); i > 0 && static_cast<uint8_t>(key[i - 1]) == filler; --i) ++n;
    return n;
}

LeafSizer::LeafSizer(const KeyFormat& fmt, const std::vector<Item>& all)
    : format(fmt), items(all), trail(all.size()), stored(all.size()) {
    const int kl = format.keyLength;
    for (size_t i = 0; i < items.size(); ++i) {
        trail[i] = TrailCount(items[i].key, format.filler);
        int dup = i == 0 ? 0 : DupCount(items[i - 1].key, trail[i - 1], items[i].key, trail[i], kl);
        stored[i] = kl - dup - trail[i];
    }
}

int LeafSizer::Bytes(size_t begin, size_t end) const {
    if (begin >= end) return 0;
    uint32_t maxRec = 0;
    int keyBytes = format.keyLength - trail[begin];
    for (size_t i = begin; i < end; ++i) {
        maxRec = std::max(maxRec, items[i].recno);
        if (i > begin) keyBytes += stored[i];
    }
    return static_cast<int>(end - begin) * LayoutFor(format.keyLength, maxRec).bytes + keyBytes;
}

namespace {

void DecodeInteriorItems(const uint8_t* page, int count, const KeyFormat& format, Node& node,
                         const std::string& fileName) {
    const int kl = format.keyLength;
    if (count > InteriorCapacity(kl)) {
        Corrupt(fileName, node.offset,
                "Schlüsselanzahl " + std::to_string(count) + " passt nicht in den Knoten");
    }
    for (int i = 0; i < count; ++i) {
        const uint8_t* e = page + kInteriorHeaderSize + i * (kl + 8);
        Item& it = node.items[static_cast<size_t>(i)];
        it.key.assign(reinterpret_cast<const char*>(e), static_cast<size_t>(kl));
        // Some writers pad interior keys with zeros instead of the filler.
        if (format.filler != 0) {
            for (size_t k = it.key.size(); k > 0 && it.key[k - 1] == '\0'; --k) {
                it.key[k - 1] = static_cast<char>(format.filler);
            }
        }
        it.recno = GetBe32(e + kl);
        it.child = GetBe32(e + kl + 4);
    }
}

// The bit layout of a leaf's entries, from its header.
LeafLayout ReadLeafLayout(const uint8_t* page, int count, uint32_t offset,
                          const std::string& fileName) {
    LeafLayout l;
    l.recMask = GetLe32(page + 14);
    l.dupMask = page[18];
    l.trailMask = page[19];
    l.recBits = page[20];
    l.dupBits = page[21];
    l.trailBits = page[22];
    l.bytes = page[23];
    if (l.bytes < 1 || l.bytes > 8 || l.recBits > 32 || l.dupBits > 8 || l.trailBits > 8 ||
        l.recBits + l.dupBits + l.trailBits > 8 * l.bytes) {
        Corrupt(fileName, offset,
                "unsinnige Bitbreiten (Satznummer " + std::to_string(l.recBits) +
                    ", Wiederholung " + std::to_string(l.dupBits) + ", Füllung " +
                    std::to_string(l.trailBits) + " in " + std::to_string(l.bytes) + " Bytes)");
    }
    if (count * l.bytes > kLeafArea) {
        Corrupt(fileName, offset,
                "Schlüsselanzahl " + std::to_string(count) + " passt nicht in den Knoten");
    }
    return l;
}

void DecodeLeafItems(const uint8_t* page, int count, const KeyFormat& format, Node& node,
                     const std::string& fileName) {
    const int kl = format.keyLength;
    const uint32_t offset = node.offset;
    const LeafLayout l = ReadLeafLayout(page, count, offset, fileName);
    const int entriesEnd = kLeafHeaderSize + count * l.bytes;
    int keyEnd = static_cast<int>(kPageSize);
    std::string prev;
    for (int i = 0; i < count; ++i) {
        const uint8_t* e = page + kLeafHeaderSize + i * l.bytes;
        uint64_t raw = 0;
        for (int b = l.bytes - 1; b >= 0; --b) raw = (raw << 8) | e[b];
        Item& it = node.items[static_cast<size_t>(i)];
        it.recno = static_cast<uint32_t>(raw & l.recMask);
        const int dup = static_cast<int>(ShiftRight(raw, l.recBits) & l.dupMask);
        const int trail = static_cast<int>(ShiftRight(raw, l.recBits + l.dupBits) & l.trailMask);
        if (dup + trail > kl) {
            Corrupt(fileName, offset,
                    "Eintrag " + std::to_string(i) +
                        ": wiederholte und aufgefüllte Bytes übersteigen die Schlüssellänge");
        }
        if (i == 0 && dup > 0) {
            Corrupt(fileName, offset, "der erste Eintrag verweist auf einen vorigen Schlüssel");
        }
        const int storedLen = kl - dup - trail;
        if (keyEnd - storedLen < entriesEnd) {
            Corrupt(fileName, offset, "Schlüsselbytes überlappen die Einträge");
        }
        keyEnd -= storedLen;
        it.key.reserve(static_cast<size_t>(kl));
        it.key.assign(prev, 0, static_cast<size_t>(dup));
        it.key.append(reinterpret_cast<const char*>(page + keyEnd), static_cast<size_t>(storedLen));
        it.key.append(static_cast<size_t>(trail), static_cast<char>(format.filler));
        prev = it.key;
    }
}

void PutNodeHeader(uint8_t* page, const Node& node) {
    std::memset(page, 0, kPageSize);
    PutLe16(page, node.attr);
    PutLe16(page + 2, static_cast<uint16_t>(node.items.size()));
    PutLe32(page + 4, node.left);
    PutLe32(page + 8, node.right);
}

bool EncodeInterior(uint8_t* page, const Node& node, int kl) {
    if (static_cast<int>(node.items.size()) > InteriorCapacity(kl)) return false;
    PutNodeHeader(page, node);
    for (size_t i = 0; i < node.items.size(); ++i) {
        uint8_t* e = page + kInteriorHeaderSize + i * static_cast<size_t>(kl + 8);
        const Item& it = node.items[i];
        std::memcpy(e, it.key.data(), static_cast<size_t>(kl));
        PutBe32(e + kl, it.recno);
        PutBe32(e + kl + 4, it.child);
    }
    return true;
}

// Writes the entries and keys of a leaf whose duplicate and trailing counts are known.
void PutLeafEntries(uint8_t* page, const Node& node, int kl, const LeafLayout& l,
                    const std::vector<uint8_t>& dups, const std::vector<uint8_t>& trails) {
    int pos = kLeafHeaderSize;
    int keyEnd = static_cast<int>(kPageSize);
    for (size_t i = 0; i < node.items.size(); ++i) {
        const Item& it = node.items[i];
        const int dup = dups[i];
        const int trail = trails[i];
        const int storedLen = kl - dup - trail;
        keyEnd -= storedLen;
        std::memcpy(page + keyEnd, it.key.data() + dup, static_cast<size_t>(storedLen));
        uint64_t raw = (it.recno & l.recMask) | (static_cast<uint64_t>(dup) << l.recBits) |
                       (static_cast<uint64_t>(trail) << (l.recBits + l.dupBits));
        for (int b = 0; b < l.bytes; ++b) page[pos + b] = static_cast<uint8_t>(raw >> (8 * b));
        pos += l.bytes;
    }
    PutLe16(page + 12, static_cast<uint16_t>(keyEnd - pos));
    PutLe32(page + 14, l.recMask);
    page[18] = l.dupMask;
    page[19] = l.trailMask;
    page[20] = static_cast<uint8_t>(l.recBits);
    page[21] = static_cast<uint8_t>(l.dupBits);
    page[22] = static_cast<uint8_t>(l.trailBits);
    page[23] = static_cast<uint8_t>(l.bytes);
}

}  // namespace

Node DecodeNode(const uint8_t* page, uint32_t offset, const KeyFormat& format,
                const std::string& fileName) {
    Node node;
    node.offset = offset;
    node.attr = GetLe16(page);
    const int count = GetLe16(page + 2);
    node.left = GetLe32(page + 4);
    node.right = GetLe32(page + 8);
    if (node.attr > (kAttrRoot | kAttrLeaf)) {
        Corrupt(fileName, offset, "ungültige Knotenattribute " + std::to_string(node.attr));
    }
    node.items.resize(static_cast<size_t>(count));
    if (!node.IsLeaf()) {
        DecodeInteriorItems(page, count, format, node, fileName);
    } else if (count > 0) {
        DecodeLeafItems(page, count, format, node, fileName);
    }
    return node;
}

bool EncodeNode(uint8_t* page, const Node& node, const KeyFormat& format) {
    const int kl = format.keyLength;
    for (const Item& it : node.items) {
        if (it.key.size() != static_cast<size_t>(kl)) return false;
    }
    if (!node.IsLeaf()) return EncodeInterior(page, node, kl);

    // Sizing pass: duplicate and trailing counts of every entry.
    const size_t n = node.items.size();
    std::vector<uint8_t> dups(n);
    std::vector<uint8_t> trails(n);
    uint32_t maxRec = 0;
    int keyBytes = 0;
    for (size_t i = 0; i < n; ++i) {
        const Item& it = node.items[i];
        const int trail = TrailCount(it.key, format.filler);
        const int dup =
            i == 0 ? 0 : DupCount(node.items[i - 1].key, trails[i - 1], it.key, trail, kl);
        dups[i] = static_cast<uint8_t>(dup);
        trails[i] = static_cast<uint8_t>(trail);
        keyBytes += kl - dup - trail;
        maxRec = std::max(maxRec, it.recno);
    }
    const LeafLayout l = LayoutFor(kl, maxRec);
    if (static_cast<int>(n) * l.bytes + keyBytes > kLeafArea) return false;

    PutNodeHeader(page, node);
    PutLeafEntries(page, node, kl, l, dups, trails);
    return true;
}

}  // namespace xbase::cdx
