#pragma once

// One B-tree of compact pages below a header (a tag, or the tag directory of the file): lookup,
// incremental insert and remove, bulk build, structural check, and a cursor over the leaves.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "CdxFormat.h"
#include "CdxPageFile.h"

namespace xbase::cdx {

class Tree {
public:
    // `header` is the offset of the 1024-byte header whose first field is the root pointer;
    // `label` names the tree in error messages.
    Tree(PageFile& file, uint32_t header, KeyFormat format, std::string label);

    PageFile& File() { return *m_file; }
    const KeyFormat& Format() const { return m_format; }
    void SetFiller(uint8_t filler) { m_format.filler = filler; }
    uint32_t HeaderOffset() const { return m_header; }
    void SetHeaderOffset(uint32_t header) { m_header = header; }
    const std::string& Label() const { return m_label; }
    void SetLabel(std::string label) { m_label = std::move(label); }

    // Set whenever a page of the tree changed; cleared by the owner after Flush.
    bool Changed() const { return m_changed; }
    void ClearChanged() { m_changed = false; }

    uint32_t Root();
    Node ReadNode(uint32_t offset);

    // Key must have exactly KeyLength bytes. Insert returns false when the entry is there
    // already; Remove returns false when it is absent.
    bool Insert(const std::string& key, uint32_t recno);
    bool Remove(const std::string& key, uint32_t recno);
    // Writes `items` (sorted, without repeats, keys of full length) into new pages and points
    // the header at the new root. The pages of an old tree are not touched.
    void Build(const std::vector<Item>& items);
    // Every node page of the tree, each once. Throws on loops and shared pages.
    std::vector<uint32_t> NodePages();
    // Structural check; pages found are added to `seen` (a page seen before is an error).
    void Check(std::unordered_set<uint32_t>& seen);

    [[noreturn]] void Fail(const std::string& what) const;

private:
    friend class TreeCursor;
    struct Step {
        Node node;
        size_t index = 0;  // interior: the entry whose child is the next step
    };

    std::vector<Step> Descend(std::string_view key, uint32_t recno);
    void WriteNode(const Node& node);
    // Writes the node when it fits into its page; false (nothing written) when it does not.
    bool TryWriteNode(const Node& node);
    void SetRoot(uint32_t offset);
    void SetSibling(uint32_t offset, bool left, uint32_t value);
    void Store(std::vector<Step>& path, size_t level, bool appendedAtEnd);
    void UpdateParentKey(std::vector<Step>& path, size_t level);
    void Split(std::vector<Step>& path, size_t level, bool appendedAtEnd);
    void Unlink(std::vector<Step>& path, size_t level);
    void CollapseRoot();
    size_t SplitPoint(const Node& node, bool rightmostAppend) const;

    PageFile* m_file;
    uint32_t m_header;
    KeyFormat m_format;
    std::string m_label;
    bool m_changed = false;
};

// Walks the leaf level of a tree. Holds a copy of the current leaf, so changes to the tree after
// a move are seen only when the cursor reaches another leaf.
class TreeCursor {
public:
    explicit TreeCursor(Tree& tree) : m_tree(&tree) {}

    void First();
    void Last();
    // First entry whose key, compared on the prefix's length, is >= prefix.
    void Seek(std::string_view prefix);
    // First entry >= (key, recno).
    void SeekEntry(std::string_view key, uint32_t recno);

    bool Valid() const { return m_valid; }
    const Item& Current() const { return m_leaf.items[m_pos]; }
    void Next();
    void Prev();

private:
    void Load(uint32_t offset);
    // Walks from the root down to a leaf, kept as the current leaf. At every interior node it
    // follows the child of the entry `pick` returns (given the node and its depth); an index
    // past the entries stops the walk and returns false.
    bool DescendToLeaf(const std::function<size_t(const Node&, int)>& pick);
    // Moves along the sibling links to the nearest leaf with entries and onto its first (forward)
    // or last entry; invalid at the end of the chain.
    void WalkToEntries(bool forward);
    void Step(bool forward);
    void SettleForward();

    Tree* m_tree;
    Node m_leaf;
    size_t m_pos = 0;
    bool m_valid = false;
    int m_direction = 0;
    uint32_t m_moves = 0;  // leaf moves in one direction; more than the file has pages is a loop
};

}  // namespace xbase::cdx
