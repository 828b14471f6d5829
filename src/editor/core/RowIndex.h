#pragma once
// The displayed items of an outline in display order, each with its row count, kept so
// that the questions a view asks while scrolling and typing cost O(log n) whatever the
// size of the outline: the rows above an item, the item at a row, the total rows. It is
// a randomized balanced tree over positions (no keys): every entry knows the size and
// the row total of its subtree, and its parent, so an entry's position is found by
// walking up.
//
// Entries are found from their nodes through a hash map. The index never reads the
// outline: whoever keeps it in step (the view) says which nodes come and go where.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "model/OutlineNode.h"

class RowIndex {
public:
    using Node = COutlineNode;

    struct Entry {
        Entry* left = nullptr;
        Entry* right = nullptr;
        Entry* parent = nullptr;
        Node* node = nullptr;
        int64_t sum = 0;      // rows of this subtree
        int32_t size = 1;     // entries of this subtree
        int32_t rows = 1;     // rows of this entry's item (estimated until wrapped)
        uint32_t wrapGen = 0; // the layout generation the rows were wrapped for; 0: estimate
        uint8_t level = 0;    // the item's level when it was entered (runs of descendants)
    };

    RowIndex();
    ~RowIndex();
    RowIndex(const RowIndex&) = delete;
    RowIndex& operator=(const RowIndex&) = delete;

    void Clear();
    // Replaces the contents with nodes in order; rows(node) gives each one's rows.
    template <typename RowsOf>
    void Build(const std::vector<Node*>& nodes, RowsOf rowsOf) {
        Clear();
        root_ = BuildRange(nodes, 0, static_cast<int32_t>(nodes.size()), rowsOf);
        if (root_) root_->parent = nullptr;
    }
    // Enters nodes (in order) right after `after` (null: at the front). Nodes already in
    // the index are skipped. Returns the last entry entered, or `after`.
    template <typename RowsOf>
    Entry* InsertRun(Entry* after, const std::vector<Node*>& nodes, RowsOf rowsOf) {
        std::vector<Node*> fresh;
        fresh.reserve(nodes.size());
        for (Node* n : nodes)
            if (!map_.count(n)) fresh.push_back(n);
        if (fresh.empty()) return after;
        Entry* run = BuildRange(fresh, 0, static_cast<int32_t>(fresh.size()), rowsOf);
        run->parent = nullptr;
        const int32_t pos = after ? IndexOf(after) + 1 : 0;
        Entry *l, *r;
        Split(root_, pos, &l, &r);
        root_ = Merge(Merge(l, run), r);
        root_->parent = nullptr;
        return Find(fresh.back());
    }

    Entry* Find(const Node* node) const {
        auto it = map_.find(node);
        return it == map_.end() ? nullptr : it->second;
    }
    void Erase(Entry* e);
    // Erases e and the entries after it whose level is deeper: e's displayed subtree.
    void EraseRun(Entry* e);
    // Erases the entries after e whose level is deeper, keeping e.
    void EraseDescendants(Entry* e);
    void SetRows(Entry* e, int32_t rows);

    int32_t Count() const { return root_ ? root_->size : 0; }
    int64_t TotalRows() const { return root_ ? root_->sum : 0; }
    int32_t IndexOf(const Entry* e) const;
    // Rows of every entry before e.
    int64_t RowOf(const Entry* e) const;
    // The entry that holds row `row` (0-based over all entries) and the row inside it;
    // null when row is negative or not below TotalRows().
    Entry* AtRow(int64_t row, int32_t* rowInEntry) const;
    Entry* AtIndex(int32_t index) const;
    Entry* First() const;
    Entry* Last() const;
    static Entry* Next(const Entry* e);
    static Entry* Prev(const Entry* e);

private:
    template <typename RowsOf>
    Entry* BuildRange(const std::vector<Node*>& nodes, int32_t from, int32_t to, RowsOf& rowsOf) {
        if (from >= to) return nullptr;
        const int32_t mid = from + (to - from) / 2;
        Entry* e = new Entry;
        e->node = nodes[static_cast<size_t>(mid)];
        e->level = e->node->item.level;
        e->rows = rowsOf(e->node, e);
        map_.emplace(e->node, e);
        e->left = BuildRange(nodes, from, mid, rowsOf);
        e->right = BuildRange(nodes, mid + 1, to, rowsOf);
        Pull(e);
        return e;
    }
    static void Pull(Entry* e);
    void Split(Entry* t, int32_t pos, Entry** l, Entry** r);
    Entry* Merge(Entry* a, Entry* b);
    void FreeTree(Entry* e);
    uint64_t Random();

    Entry* root_ = nullptr;
    std::unordered_map<const Node*, Entry*> map_;
    uint64_t seed_ = 0x9e3779b97f4a7c15ull;
};
