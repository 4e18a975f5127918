#pragma once

// Byte layout of compact index pages (FoxPro 2.x style compound index): constants, little- and
// big-endian helpers, and the codec that turns a 512-byte node into entries and back.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace xbase::cdx {

constexpr uint32_t kPageSize = 512;
constexpr uint32_t kHeaderSize = 1024;  // file header and tag headers: two pages
constexpr uint32_t kNone = 0xFFFFFFFFu;
constexpr int kMaxKeyLength = 240;
constexpr int kTagNameLength = 10;
constexpr int kLeafHeaderSize = 24;
constexpr int kLeafArea = kPageSize - kLeafHeaderSize;  // 488 bytes for entries and keys
constexpr int kInteriorHeaderSize = 12;
constexpr int kInteriorArea = kPageSize - kInteriorHeaderSize;  // 500 bytes
constexpr int kMaxDepth = 64;

// Node attributes.
constexpr uint16_t kAttrRoot = 1;
constexpr uint16_t kAttrLeaf = 2;
// A page on the free list: attributes 0xFFFF, no keys, the left pointer links the next one.
constexpr uint16_t kAttrFree = 0xFFFF;

// Index option bits of a header.
constexpr uint8_t kOptUnique = 0x01;
constexpr uint8_t kOptFor = 0x08;
constexpr uint8_t kOptCompact = 0x20;
constexpr uint8_t kOptCompound = 0x40;
constexpr uint8_t kOptStructure = 0x80;

// Header field offsets.
constexpr int kHdrRoot = 0;
constexpr int kHdrFreeList = 4;
constexpr int kHdrVersion = 8;
constexpr int kHdrKeyLength = 12;
constexpr int kHdrOptions = 14;
constexpr int kHdrSignature = 15;
constexpr int kHdrDescending = 502;
constexpr int kHdrForPos = 504;
constexpr int kHdrForLen = 506;
constexpr int kHdrKeyPos = 508;
constexpr int kHdrKeyLen = 510;

inline uint16_t GetLe16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t GetLe32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline uint32_t GetBe32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}
inline void PutLe16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void PutLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void PutBe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * (3 - i)));
}

// One entry of a node. In a leaf `child` is unused; in an interior node key and recno are those
// of the last entry below `child`.
struct Item {
    std::string key;
    uint32_t recno = 0;
    uint32_t child = 0;
};

// Order of entries: key bytes (unsigned), then record number.
inline int CompareItem(std::string_view aKey, uint32_t aRec, std::string_view bKey, uint32_t bRec) {
    int c = aKey.compare(bKey);
    if (c != 0) return c < 0 ? -1 : 1;
    if (aRec != bRec) return aRec < bRec ? -1 : 1;
    return 0;
}
inline bool ItemLess(const Item& a, const Item& b) {
    return CompareItem(a.key, a.recno, b.key, b.recno) < 0;
}
inline bool SameEntry(const Item& a, const Item& b) {
    return a.recno == b.recno && a.key == b.key;
}

struct Node {
    uint32_t offset = 0;
    uint16_t attr = 0;
    uint32_t left = kNone;
    uint32_t right = kNone;
    std::vector<Item> items;

    bool IsLeaf() const { return (attr & kAttrLeaf) != 0; }
    bool IsRoot() const { return (attr & kAttrRoot) != 0; }
};

struct KeyFormat {
    int keyLength = 0;
    uint8_t filler = ' ';  // removed from the end of keys in leaves
};

// How the entries of a leaf are packed: record number in the low bits, then the duplicate count,
// then the trailing count, in `bytes` little-endian bytes per entry.
struct LeafLayout {
    int recBits = 0;
    int dupBits = 0;
    int trailBits = 0;
    int bytes = 0;
    uint32_t recMask = 0;
    uint8_t dupMask = 0;
    uint8_t trailMask = 0;
};

int BitsFor(uint32_t value);
// Layout for a leaf whose largest record number is `maxRecno`: the counts get as many bits as
// the key length needs, the record number gets the rest of at least three bytes.
LeafLayout LayoutFor(int keyLength, uint32_t maxRecno);

// Number of filler bytes at the end of `key`.
int TrailCount(std::string_view key, uint8_t filler);

// Sizes of leaf entries as they would be stored one after the other: stored[i] is the number of
// key bytes entry i needs after entry i-1 (stored[0] as the first entry of a node); trail[i] the
// trailing filler count. Use LeafBytes to size a run of entries as one node.
struct LeafSizer {
    LeafSizer(const KeyFormat& format, const std::vector<Item>& items);
    // Bytes that items[begin, end) take in a leaf's 488-byte area.
    int Bytes(size_t begin, size_t end) const;
    bool Fits(size_t begin, size_t end) const { return Bytes(begin, end) <= kLeafArea; }

    const KeyFormat& format;
    const std::vector<Item>& items;
    std::vector<int> trail;
    std::vector<int> stored;  // relative to the previous entry
};

// Maximum entries of an interior node.
inline int InteriorCapacity(int keyLength) {
    return kInteriorArea / (keyLength + 8);
}

// Decodes a node page. Throws XbaseError(fileName, ...) on anything that does not make sense.
Node DecodeNode(const uint8_t* page, uint32_t offset, const KeyFormat& format,
                const std::string& fileName);
// Encodes a node into a 512-byte page. Returns false, leaving the page alone, when the node does
// not fit (leaf: LeafSizer::Fits, interior: InteriorCapacity) or a key has the wrong length.
bool EncodeNode(uint8_t* page, const Node& node, const KeyFormat& format);

}  // namespace xbase::cdx
