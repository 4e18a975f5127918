#include "CdxTree.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "XbaseError.h"

namespace xbase::cdx {

namespace {

std::string Off(uint32_t offset) {
    return std::to_string(offset);
}

// Index of the first item that is >= (key, recno); items.size() when there is none.
size_t LowerBound(const std::vector<Item>& items, std::string_view key, uint32_t recno) {
    auto it = std::lower_bound(items.begin(), items.end(), 0, [&](const Item& item, int) {
        return CompareItem(item.key, item.recno, key, recno) < 0;
    });
    return static_cast<size_t>(it - items.begin());
}

}  // namespace

Tree::Tree(PageFile& file, uint32_t header, KeyFormat format, std::string label)
    : m_file(&file), m_header(header), m_format(format), m_label(std::move(label)) {}

void Tree::Fail(const std::string& what) const {
    m_file->Fail(m_label + ": " + what);
}

uint32_t Tree::Root() {
    const uint32_t root = GetLe32(m_file->Read(m_header) + kHdrRoot);
    m_file->CheckNodeOffset(root, (m_label + ": Wurzelzeiger").c_str());
    return root;
}

Node Tree::ReadNode(uint32_t offset) {
    m_file->CheckNodeOffset(offset, (m_label + ": Knotenzeiger").c_str());
    return DecodeNode(m_file->Read(offset), offset, m_format, m_file->Name());
}

bool Tree::TryWriteNode(const Node& node) {
    std::array<uint8_t, kPageSize> page;
    if (!EncodeNode(page.data(), node, m_format)) return false;
    std::memcpy(m_file->Write(node.offset, node.IsLeaf() ? WriteOrder::Leaf : WriteOrder::Interior),
                page.data(), kPageSize);
    m_changed = true;
    return true;
}

void Tree::WriteNode(const Node& node) {
    if (!TryWriteNode(node)) Fail("Knoten " + Off(node.offset) + " passt nicht in seine Seite");
}

void Tree::SetRoot(uint32_t offset) {
    const WriteOrder order = m_header == 0 ? WriteOrder::FileHeader : WriteOrder::TagHeader;
    PutLe32(m_file->Write(m_header, order) + kHdrRoot, offset);
    m_changed = true;
}

void Tree::SetSibling(uint32_t offset, bool left, uint32_t value) {
    m_file->CheckNodeOffset(offset, (m_label + ": Nachbarzeiger").c_str());
    const bool leaf = (GetLe16(m_file->Read(offset)) & kAttrLeaf) != 0;
    uint8_t* page = m_file->Write(offset, leaf ? WriteOrder::Leaf : WriteOrder::Interior);
    PutLe32(page + (left ? 4 : 8), value);
    m_changed = true;
}

std::vector<Tree::Step> Tree::Descend(std::string_view key, uint32_t recno) {
    std::vector<Step> path;
    uint32_t offset = Root();
    for (;;) {
        if (static_cast<int>(path.size()) >= kMaxDepth || path.size() > m_file->PageCount()) {
            Fail("der Baum ist tiefer, als die Datei Seiten hat (Schleife in den Kindzeigern)");
        }
        Node node = ReadNode(offset);
        if (node.IsLeaf()) {
            path.push_back({std::move(node), 0});
            return path;
        }
        if (node.items.empty()) Fail("innerer Knoten " + Off(offset) + " hat keine Schlüssel");
        size_t idx = LowerBound(node.items, key, recno);
        if (idx == node.items.size()) --idx;
        offset = node.items[idx].child;
        path.push_back({std::move(node), idx});
    }
}

bool Tree::Insert(const std::string& key, uint32_t recno) {
    std::vector<Step> path = Descend(key, recno);
    Node& leaf = path.back().node;
    const size_t pos = LowerBound(leaf.items, key, recno);
    if (pos < leaf.items.size() && leaf.items[pos].recno == recno && leaf.items[pos].key == key) {
        return false;
    }
    leaf.items.insert(leaf.items.begin() + static_cast<std::ptrdiff_t>(pos), Item{key, recno, 0});
    Store(path, path.size() - 1, pos + 1 == leaf.items.size());
    return true;
}

bool Tree::Remove(const std::string& key, uint32_t recno) {
    std::vector<Step> path = Descend(key, recno);
    Node& leaf = path.back().node;
    const size_t pos = LowerBound(leaf.items, key, recno);
    if (pos >= leaf.items.size() || leaf.items[pos].recno != recno || leaf.items[pos].key != key) {
        return false;
    }
    leaf.items.erase(leaf.items.begin() + static_cast<std::ptrdiff_t>(pos));
    Store(path, path.size() - 1, false);
    // path[0] holds the root as it is now; only a root left with one child is collapsed.
    if (!path[0].node.IsLeaf() && path[0].node.items.size() == 1) CollapseRoot();
    return true;
}

// The node at path[level] has new items: write it, split it when it overflows, drop it when it
// became empty, and carry a changed last key up to the parents.
void Tree::Store(std::vector<Step>& path, size_t level, bool appendedAtEnd) {
    Node& node = path[level].node;
    if (node.items.empty()) {
        if (level > 0) {
            Unlink(path, level);
            return;
        }
        node.attr = kAttrRoot | kAttrLeaf;  // an empty tree is an empty root leaf
        WriteNode(node);
        return;
    }
    if (!TryWriteNode(node)) {
        Split(path, level, appendedAtEnd);
        return;
    }
    if (level > 0) UpdateParentKey(path, level);
}

void Tree::UpdateParentKey(std::vector<Step>& path, size_t level) {
    while (level > 0) {
        const Item& last = path[level].node.items.back();
        Step& parent = path[level - 1];
        Item& entry = parent.node.items[parent.index];
        if (SameEntry(entry, last)) return;
        entry.key = last.key;
        entry.recno = last.recno;
        WriteNode(parent.node);
        if (parent.index + 1 != parent.node.items.size()) return;
        --level;
    }
}

size_t Tree::SplitPoint(const Node& node, bool rightmostAppend) const {
    const size_t n = node.items.size();
    if (!node.IsLeaf()) {
        const size_t cap = static_cast<size_t>(InteriorCapacity(m_format.keyLength));
        return rightmostAppend ? std::min(cap, n - 1) : n / 2;
    }
    LeafSizer sizer(m_format, node.items);
    if (rightmostAppend) {
        // Sequential appends: keep the left node as full as it gets.
        for (size_t k = n - 1; k >= 1; --k) {
            if (sizer.Fits(0, k) && sizer.Fits(k, n)) return k;
        }
    }
    size_t best = 0;
    int bestGap = 0;
    for (size_t k = 1; k < n; ++k) {
        const int a = sizer.Bytes(0, k);
        const int b = sizer.Bytes(k, n);
        if (a > kLeafArea || b > kLeafArea) continue;
        const int gap = std::abs(a - b);
        if (best == 0 || gap < bestGap) {
            best = k;
            bestGap = gap;
        }
    }
    if (best == 0) Fail("Blatt " + Off(node.offset) + " kann nicht geteilt werden");
    return best;
}

void Tree::Split(std::vector<Step>& path, size_t level, bool appendedAtEnd) {
    Node& node = path[level].node;
    const size_t k = SplitPoint(node, appendedAtEnd && node.right == kNone);

    Node right;
    right.offset = m_file->Allocate();
    right.attr = static_cast<uint16_t>(node.attr & ~kAttrRoot);
    right.items.assign(std::make_move_iterator(node.items.begin() + static_cast<std::ptrdiff_t>(k)),
                       std::make_move_iterator(node.items.end()));
    node.items.resize(k);
    node.attr = static_cast<uint16_t>(node.attr & ~kAttrRoot);
    right.left = node.offset;
    right.right = node.right;
    node.right = right.offset;
    if (right.right != kNone) SetSibling(right.right, true, right.offset);
    WriteNode(right);
    WriteNode(node);

    const Item& leftLast = node.items.back();
    const Item& rightLast = right.items.back();
    if (level == 0) {
        Node root;
        root.offset = m_file->Allocate();
        root.attr = kAttrRoot;
        root.items.push_back(Item{leftLast.key, leftLast.recno, node.offset});
        root.items.push_back(Item{rightLast.key, rightLast.recno, right.offset});
        WriteNode(root);
        SetRoot(root.offset);
        return;
    }
    Step& parent = path[level - 1];
    Item& entry = parent.node.items[parent.index];
    entry.key = leftLast.key;
    entry.recno = leftLast.recno;
    const size_t at = parent.index + 1;
    parent.node.items.insert(parent.node.items.begin() + static_cast<std::ptrdiff_t>(at),
                             Item{rightLast.key, rightLast.recno, right.offset});
    Store(path, level - 1, at + 1 == parent.node.items.size());
}

void Tree::Unlink(std::vector<Step>& path, size_t level) {
    Node& node = path[level].node;
    if (node.left != kNone) SetSibling(node.left, false, node.right);
    if (node.right != kNone) SetSibling(node.right, true, node.left);
    m_file->Release(node.offset);
    m_changed = true;
    Step& parent = path[level - 1];
    parent.node.items.erase(parent.node.items.begin() + static_cast<std::ptrdiff_t>(parent.index));
    Store(path, level - 1, false);
}

void Tree::CollapseRoot() {
    for (int guard = 0; guard < kMaxDepth; ++guard) {
        const uint32_t rootOffset = Root();
        Node root = ReadNode(rootOffset);
        if (root.IsLeaf() || root.items.size() != 1) return;
        // The child is patched in place: its keys stay as they are encoded.
        const Node child = ReadNode(root.items[0].child);
        uint8_t* page =
            m_file->Write(child.offset, child.IsLeaf() ? WriteOrder::Leaf : WriteOrder::Interior);
        PutLe16(page, static_cast<uint16_t>(child.attr | kAttrRoot));
        PutLe32(page + 4, kNone);
        PutLe32(page + 8, kNone);
        SetRoot(child.offset);
        m_file->Release(rootOffset);
    }
}

void Tree::Build(const std::vector<Item>& items) {
    const int kl = m_format.keyLength;
    std::vector<Node> level;
    LeafSizer sizer(m_format, items);
    size_t start = 0;
    do {
        Node leaf;
        leaf.attr = kAttrLeaf;
        size_t end = start;
        if (start < items.size()) {
            uint32_t maxRec = items[start].recno;
            int keyBytes = kl - sizer.trail[start];
            end = start + 1;
            while (end < items.size()) {
                const uint32_t rec = std::max(maxRec, items[end].recno);
                const int kb = keyBytes + sizer.stored[end];
                const int size = static_cast<int>(end - start + 1) * LayoutFor(kl, rec).bytes + kb;
                if (size > kLeafArea) break;
                maxRec = rec;
                keyBytes = kb;
                ++end;
            }
        }
        leaf.items.assign(items.begin() + static_cast<std::ptrdiff_t>(start),
                          items.begin() + static_cast<std::ptrdiff_t>(end));
        level.push_back(std::move(leaf));
        start = end;
    } while (start < items.size());

    const size_t cap = static_cast<size_t>(InteriorCapacity(kl));
    for (;;) {
        for (Node& node : level) node.offset = m_file->Allocate();
        for (size_t i = 0; i < level.size(); ++i) {
            level[i].left = i == 0 ? kNone : level[i - 1].offset;
            level[i].right = i + 1 == level.size() ? kNone : level[i + 1].offset;
        }
        if (level.size() == 1) {
            level[0].attr = static_cast<uint16_t>(level[0].attr | kAttrRoot);
            WriteNode(level[0]);
            SetRoot(level[0].offset);
            return;
        }
        std::vector<Node> parents((level.size() + cap - 1) / cap);
        const size_t per = level.size() / parents.size();
        size_t extra = level.size() % parents.size();
        size_t child = 0;
        for (Node& parent : parents) {
            const size_t take = per + (extra > 0 ? 1 : 0);
            if (extra > 0) --extra;
            for (size_t j = 0; j < take; ++j, ++child) {
                const Item& last = level[child].items.back();
                parent.items.push_back(Item{last.key, last.recno, level[child].offset});
            }
        }
        for (const Node& node : level) WriteNode(node);
        level = std::move(parents);
    }
}

std::vector<uint32_t> Tree::NodePages() {
    std::vector<uint32_t> pages;
    std::unordered_set<uint32_t> seen;
    std::vector<uint32_t> level{Root()};
    for (int depth = 0; !level.empty(); ++depth) {
        if (depth >= kMaxDepth) Fail("der Baum hat mehr als 64 Ebenen");
        std::vector<uint32_t> next;
        for (uint32_t offset : level) {
            if (!seen.insert(offset).second)
                Fail("Knoten " + Off(offset) + " wird zweimal erreicht");
            pages.push_back(offset);
            Node node = ReadNode(offset);
            if (!node.IsLeaf()) {
                for (const Item& item : node.items) next.push_back(item.child);
            }
        }
        level = std::move(next);
    }
    return pages;
}

void Tree::Check(std::unordered_set<uint32_t>& seen) {
    std::vector<uint32_t> level{Root()};
    std::vector<Item> expected;  // per node below the root: the parent's entry
    for (int depth = 0; !level.empty(); ++depth) {
        if (depth >= kMaxDepth) Fail("der Baum hat mehr als 64 Ebenen");
        std::vector<uint32_t> next;
        std::vector<Item> nextExpected;
        bool levelIsLeaf = false;
        bool hasPrev = false;
        Item prev;
        for (uint32_t offset : level) {
            if (!seen.insert(offset).second)
                Fail("Seite " + Off(offset) + " wird doppelt verwendet");
        }
        for (size_t i = 0; i < level.size(); ++i) {
            const uint32_t offset = level[i];
            Node node = ReadNode(offset);
            if (i == 0) {
                levelIsLeaf = node.IsLeaf();
            } else if (node.IsLeaf() != levelIsLeaf) {
                Fail("Blätter in verschiedener Tiefe (Knoten " + Off(offset) + ")");
            }
            const bool isRoot = depth == 0;
            if (node.IsRoot() != isRoot) {
                Fail(isRoot ? "der Wurzelknoten " + Off(offset) + " ist nicht als Wurzel markiert"
                            : "Knoten " + Off(offset) + " ist als Wurzel markiert");
            }
            const uint32_t wantLeft = i == 0 ? kNone : level[i - 1];
            const uint32_t wantRight = i + 1 == level.size() ? kNone : level[i + 1];
            if (node.left != wantLeft || node.right != wantRight) {
                Fail("die Nachbarverweise von Knoten " + Off(offset) + " sind falsch");
            }
            if (node.items.empty() && !(isRoot && node.IsLeaf())) {
                Fail("Knoten " + Off(offset) + " hat keine Schlüssel");
            }
            for (const Item& item : node.items) {
                if (static_cast<int>(item.key.size()) != m_format.keyLength) {
                    Fail("Schlüssel falscher Länge in Knoten " + Off(offset));
                }
                if (hasPrev && !ItemLess(prev, item)) {
                    Fail("Schlüssel in falscher Reihenfolge in Knoten " + Off(offset));
                }
                prev = item;
                hasPrev = true;
                if (!node.IsLeaf()) {
                    next.push_back(item.child);
                    nextExpected.push_back(item);
                }
            }
            if (depth > 0 && !SameEntry(node.items.back(), expected[i])) {
                Fail("der Elterneintrag von Knoten " + Off(offset) +
                     " passt nicht zu dessen letztem Schlüssel");
            }
        }
        level = std::move(next);
        expected = std::move(nextExpected);
    }
}

// ---- TreeCursor ----

void TreeCursor::Load(uint32_t offset) {
    m_tree->File().CheckNodeOffset(offset, (m_tree->Label() + ": Nachbarzeiger").c_str());
    Node node = m_tree->ReadNode(offset);
    if (!node.IsLeaf()) {
        m_tree->Fail("Nachbarverweis auf Knoten " + Off(offset) + ", der kein Blatt ist");
    }
    m_leaf = std::move(node);
}

bool TreeCursor::DescendToLeaf(const std::function<size_t(const Node&, int)>& pick) {
    uint32_t offset = m_tree->Root();
    for (int depth = 0;; ++depth) {
        if (depth >= kMaxDepth) m_tree->Fail("der Baum hat mehr als 64 Ebenen");
        Node node = m_tree->ReadNode(offset);
        if (node.IsLeaf()) {
            m_leaf = std::move(node);
            return true;
        }
        if (node.items.empty())
            m_tree->Fail("innerer Knoten " + Off(offset) + " hat keine Schlüssel");
        const size_t index = pick(node, depth);
        if (index >= node.items.size()) return false;
        offset = node.items[index].child;
    }
}

void TreeCursor::WalkToEntries(bool forward) {
    for (;;) {
        const uint32_t next = forward ? m_leaf.right : m_leaf.left;
        if (next == kNone) {
            m_valid = false;
            return;
        }
        if (++m_moves > m_tree->File().PageCount())
            m_tree->Fail("Schleife in den Nachbarverweisen");
        Load(next);
        if (!m_leaf.items.empty()) {
            m_pos = forward ? 0 : m_leaf.items.size() - 1;
            m_valid = true;
            return;
        }
    }
}

void TreeCursor::SettleForward() {
    // On an empty leaf or behind its last entry: move to the next entry on the right.
    m_direction = 1;
    m_moves = 0;
    m_valid = true;
    if (m_pos >= m_leaf.items.size()) WalkToEntries(true);
}

void TreeCursor::First() {
    DescendToLeaf([](const Node&, int) { return size_t{0}; });
    m_pos = 0;
    SettleForward();
}

void TreeCursor::Last() {
    DescendToLeaf([](const Node& node, int) { return node.items.size() - 1; });
    m_direction = -1;
    m_moves = 0;
    m_valid = true;
    if (m_leaf.items.empty()) {
        WalkToEntries(false);
    } else {
        m_pos = m_leaf.items.size() - 1;
    }
}

void TreeCursor::Seek(std::string_view prefix) {
    auto atOrAfter = [&](const Item& item) {
        return std::string_view(item.key).substr(0, prefix.size()).compare(prefix) >= 0;
    };
    // Below the root a child whose keys all lie before the prefix may still lead to it through
    // the sibling links; at the root there is nothing at or after the prefix.
    const bool found = DescendToLeaf([&](const Node& node, int depth) {
        const auto it = std::find_if(node.items.begin(), node.items.end(), atOrAfter);
        if (it == node.items.end()) return depth == 0 ? node.items.size() : node.items.size() - 1;
        return static_cast<size_t>(it - node.items.begin());
    });
    if (!found) {
        m_valid = false;
        return;
    }
    m_pos = static_cast<size_t>(std::find_if(m_leaf.items.begin(), m_leaf.items.end(), atOrAfter) -
                                m_leaf.items.begin());
    SettleForward();
    while (m_valid && !atOrAfter(Current())) Next();
}

void TreeCursor::SeekEntry(std::string_view key, uint32_t recno) {
    std::vector<Tree::Step> path = m_tree->Descend(key, recno);
    m_leaf = std::move(path.back().node);
    m_pos = LowerBound(m_leaf.items, key, recno);
    SettleForward();
    while (m_valid && CompareItem(Current().key, Current().recno, key, recno) < 0) Next();
}

void TreeCursor::Step(bool forward) {
    if (!m_valid) return;
    if (forward && m_pos + 1 < m_leaf.items.size()) {
        ++m_pos;
        return;
    }
    if (!forward && m_pos > 0) {
        --m_pos;
        return;
    }
    const int direction = forward ? 1 : -1;
    if (m_direction != direction) {
        m_direction = direction;
        m_moves = 0;
    }
    WalkToEntries(forward);
}

void TreeCursor::Next() {
    Step(true);
}
void TreeCursor::Prev() {
    Step(false);
}

}  // namespace xbase::cdx
