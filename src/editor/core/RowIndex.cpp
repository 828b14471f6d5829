/*
 * Keeps a tree ordered by position only: Split cuts it at an entry count, Merge joins two trees in
 * order, and Pull recomputes an entry's size and row sum from its children after every change.
 * Insert and erase work by splitting out a position range and merging the sides. SetRows changes
 * one entry's rows and fixes the sums by walking up, without reshaping the tree. Parent links let
 * IndexOf, RowOf, Next and Prev start from an entry; Split and Merge null the parent of each root
 * they return.
 */
#include "editor/core/RowIndex.h"

RowIndex::RowIndex() = default;

RowIndex::~RowIndex() { Clear(); }

// Children are pushed before their parent is deleted, so no freed entry is read.
void RowIndex::FreeTree(Entry* e) {
    // Iterative, so that a degenerate tree cannot overflow the stack.
    std::vector<Entry*> stack;
    if (e) stack.push_back(e);
    while (!stack.empty()) {
        Entry* x = stack.back();
        stack.pop_back();
        if (x->left) stack.push_back(x->left);
        if (x->right) stack.push_back(x->right);
        delete x;
    }
}

void RowIndex::Clear() {
    FreeTree(root_);
    root_ = nullptr;
    map_.clear();
}

// A xorshift step with shifts 13, 7 and 17; a nonzero state never becomes zero.
uint64_t RowIndex::Random() {
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 7;
    seed_ ^= seed_ << 17;
    return seed_;
}

// Also re-points the children's parent links, so every entry whose children were reassigned must
// be pulled. Example: rows 3 with child sums 5 and 2 gives sum 10.
void RowIndex::Pull(Entry* e) {
    e->size = 1;
    e->sum = e->rows;
    if (e->left) {
        e->size += e->left->size;
        e->sum += e->left->sum;
        e->left->parent = e;
    }
    if (e->right) {
        e->size += e->right->size;
        e->sum += e->right->sum;
        e->right->parent = e;
    }
}

// The first pos entries of t go to *l, the rest to *r.
void RowIndex::Split(Entry* t, int32_t pos, Entry** l, Entry** r) {
    if (!t) {
        *l = *r = nullptr;
        return;
    }
    const int32_t leftSize = t->left ? t->left->size : 0;
    // The cut falls in the left subtree or just before t, so t goes right; pos 0 puts the whole
    // tree in *r.
    if (pos <= leftSize) {
        Entry* a;
        Split(t->left, pos, &a, &t->left);
        Pull(t);
        t->parent = nullptr;
        if (a) a->parent = nullptr;
        *l = a;
        *r = t;
    } else {
        Entry* b;
        // Subtracting leftSize + 1 skips the left subtree and t itself.
        Split(t->right, pos - leftSize - 1, &t->right, &b);
        Pull(t);
        t->parent = nullptr;
        if (b) b->parent = nullptr;
        *l = t;
        *r = b;
    }
}

// Joins two trees, all of a before all of b. The root is drawn with probability in
// proportion to the sizes, which keeps the tree balanced in expectation without storing
// priorities.
RowIndex::Entry* RowIndex::Merge(Entry* a, Entry* b) {
    if (!a) return b;
    if (!b) return a;
    // Example: sizes 3 and 1 make a the root with probability 3/4.
    if (Random() % static_cast<uint64_t>(a->size + b->size) < static_cast<uint64_t>(a->size)) {
        a->right = Merge(a->right, b);
        Pull(a);
        a->parent = nullptr;
        return a;
    }
    b->left = Merge(a, b->left);
    Pull(b);
    b->parent = nullptr;
    return b;
}

// Starts with the entries left of e, then, at each step up from a right child, adds the parent and
// its left subtree.
int32_t RowIndex::IndexOf(const Entry* e) const {
    int32_t i = e->left ? e->left->size : 0;
    for (const Entry* x = e; x->parent; x = x->parent)
        if (x == x->parent->right) i += 1 + (x->parent->left ? x->parent->left->size : 0);
    return i;
}

// The same walk as IndexOf, adding rows instead of entry counts.
int64_t RowIndex::RowOf(const Entry* e) const {
    int64_t r = e->left ? e->left->sum : 0;
    for (const Entry* x = e; x->parent; x = x->parent)
        if (x == x->parent->right) r += x->parent->rows + (x->parent->left ? x->parent->left->sum : 0);
    return r;
}

// Example: left sum 5 and e->rows 3 with row 6 returns e with rowInEntry 1.
RowIndex::Entry* RowIndex::AtRow(int64_t row, int32_t* rowInEntry) const {
    if (row < 0 || row >= TotalRows()) return nullptr;
    Entry* e = root_;
    while (e) {
        const int64_t leftSum = e->left ? e->left->sum : 0;
        if (row < leftSum) {
            e = e->left;
        } else if (row < leftSum + e->rows) {
            if (rowInEntry) *rowInEntry = static_cast<int32_t>(row - leftSum);
            return e;
        } else {
            row -= leftSum + e->rows;
            e = e->right;
        }
    }
    return nullptr;
}

RowIndex::Entry* RowIndex::AtIndex(int32_t index) const {
    Entry* e = root_;
    while (e) {
        const int32_t leftSize = e->left ? e->left->size : 0;
        if (index < leftSize) e = e->left;
        else if (index == leftSize) return e;
        else {
            index -= leftSize + 1;
            e = e->right;
        }
    }
    return nullptr;
}

RowIndex::Entry* RowIndex::First() const {
    Entry* e = root_;
    while (e && e->left) e = e->left;
    return e;
}

RowIndex::Entry* RowIndex::Last() const {
    Entry* e = root_;
    while (e && e->right) e = e->right;
    return e;
}

// The leftmost entry of the right subtree, else the first ancestor reached from a left child; null
// after the last entry.
RowIndex::Entry* RowIndex::Next(const Entry* e) {
    if (e->right) {
        Entry* x = e->right;
        while (x->left) x = x->left;
        return x;
    }
    const Entry* x = e;
    while (x->parent && x == x->parent->right) x = x->parent;
    return x->parent;
}

RowIndex::Entry* RowIndex::Prev(const Entry* e) {
    if (e->left) {
        Entry* x = e->left;
        while (x->right) x = x->right;
        return x;
    }
    const Entry* x = e;
    while (x->parent && x == x->parent->left) x = x->parent;
    return x->parent;
}

// Sizes stay as they are; only sums on the path to the root change.
void RowIndex::SetRows(Entry* e, int32_t rows) {
    const int64_t delta = rows - e->rows;
    if (delta == 0) return;
    e->rows = rows;
    for (Entry* x = e; x; x = x->parent) x->sum += delta;
}

// The entry is cut out as the range [pos, pos + 1); its map entry goes before the delete.
void RowIndex::Erase(Entry* e) {
    const int32_t pos = IndexOf(e);
    Entry *l, *m, *r;
    Split(root_, pos, &l, &m);
    Split(m, 1, &m, &r);
    map_.erase(m->node);
    delete m;
    root_ = Merge(l, r);
    if (root_) root_->parent = nullptr;
}

// Counts following entries with a deeper stored level, the level when each was entered, up to the
// first that is not deeper. Example: e at level 2 followed by 3, 4, 3, 2 gives count 3.
void RowIndex::EraseDescendants(Entry* e) {
    int32_t count = 0;
    for (Entry* x = Next(e); x && x->level > e->level; x = Next(x)) ++count;
    if (count == 0) return;
    const int32_t pos = IndexOf(e) + 1;
    Entry *l, *m, *r;
    Split(root_, pos, &l, &m);
    Split(m, count, &m, &r);
    root_ = Merge(l, r);
    if (root_) root_->parent = nullptr;
    // The cut-out run is freed like FreeTree, also dropping each node's map entry.
    std::vector<Entry*> stack{m};
    while (!stack.empty()) {
        Entry* x = stack.back();
        stack.pop_back();
        if (x->left) stack.push_back(x->left);
        if (x->right) stack.push_back(x->right);
        map_.erase(x->node);
        delete x;
    }
}

// Descendants go first, because EraseDescendants finds the run from e's position.
void RowIndex::EraseRun(Entry* e) {
    EraseDescendants(e);
    Erase(e);
}
