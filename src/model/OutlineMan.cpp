/*
 * Runs an outline's lifecycle, including its backing store and undo history, and converts between
 * the recordset and the node tree. Open creates a store and history, and BuildTree turns the
 * records into nodes by indent. Save and SaveToBytes first run StoreTree, so the recordset follows
 * preorder and carries the texts, and then release those texts. A node is visible unless it is
 * checked while checked items are hidden. It is displayed when it and all its ancestors are
 * visible and every ancestor is expanded. widest_ keeps, per level, the largest ordinal seen and
 * tells the observer when it grows.
 */
#include "model/OutlineMan.h"

#include <new>

#include "storage/OutlineUID.h"

namespace {

// A function-local static gives one shared default instance, built on first use, for prefs_ to
// point at whenever no preferences are set.
const DefaultOutlinePreferences& BuiltInPreferences() {
    static const DefaultOutlinePreferences prefs;
    return prefs;
}

}  // namespace

COutlineMan::COutlineMan() : prefs_(&BuiltInPreferences()) {}

COutlineMan::~COutlineMan() { Clear(); }

void COutlineMan::OnModified(bool) {}

void COutlineMan::SetPreferences(const OutlinePreferences* prefs) {
    // Null falls back to the built-in defaults, so prefs_ is never null and Preferences() can
    // dereference it.
    prefs_ = prefs ? prefs : &BuiltInPreferences();
}

void COutlineMan::MakeUndo() { undo_ = std::make_unique<CUndoOutlineMan>(); }

// --- lifecycle ----------------------------------------------------------------------------

void COutlineMan::Clear() {
    // The history first: it frees the detached nodes, which nothing in the tree reaches.
    undo_.reset();
    RemoveAll();
    db_.reset();
    // Zeroing widest_ also drops owner pointers that would dangle once the nodes are freed.
    widest_ = {};
}

void COutlineMan::InitNew(bool withFirstItem) {
    Clear();
    isNew_ = true;
    db_ = std::make_unique<ModelDatabase>();
    db_->SetFont(prefs_->OutlineFont(), prefs_->WindowTextColor());
    const uint8_t zeros[10] = {};
    db_->SetLevels(zeros);
    db_->SetScheme(0);
    db_->SetDivider(0);
    MakeUndo();
    // The first item is appended after MakeUndo, so AppendEmptyItem runs with the new history in
    // place.
    if (withFirstItem) AppendEmptyItem();
}

int COutlineMan::Open(const QString& path) {
    Clear();
    isNew_ = false;
    db_ = std::make_unique<ModelDatabase>();
    MakeUndo();
    // The records hold everything; the document's copies of the items would only double
    // the memory until the next write rebuilds them, so they are never kept.
    if (!db_->OpenReleased(path)) {
        // Dropping both history and store leaves a failed open with an empty outline and no store.
        undo_.reset();
        db_.reset();
        return 0;
    }
    try {
        BuildTree();
    } catch (const std::bad_alloc&) {
        // A file whose items do not fit in memory is refused like any unreadable one.
        Clear();
        return 0;
    }
    OnModified(false);
    return 1;
}

int COutlineMan::Save(const QString& path) {
    if (!db_) return 0;
    StoreTree();
    if (isNew_) {
        db_->SetModified(1);
        const QString category = prefs_->CurrentCategory();
        if (!category.isEmpty()) db_->SetCategory(category);
        // A new outline gets a freshly generated identifier, written as hex, and the current
        // category only when that category is non-empty.
        db_->SetDocUID(UIDToHex(GenerateUID()));
    } else {
        db_->SetModified(1);
    }
    const bool written = db_->Save(path, 1);
    // The items hold their texts; the records need them only while being written.
    for (Node* n = GetFirstChild(nullptr); n; n = GetNextInPreorder(n)) n->item.ReleaseRecordText();
    // The texts are released before the result is checked, so a failed write also leaves the
    // records without text; the items still hold it.
    if (!written) return 0;
    OnModified(false);
    return 1;
}

bool COutlineMan::SaveToBytes(std::string& out) {
    if (!db_) return false;
    StoreTree();
    const bool written = db_->SaveToBytes(out, 1);
    // Same release step as Save, done whether or not writing succeeded.
    for (Node* n = GetFirstChild(nullptr); n; n = GetNextInPreorder(n)) n->item.ReleaseRecordText();
    return written;
}

void COutlineMan::Reset() {
    // The history goes first because it owns detached nodes. Records and nodes are then removed,
    // while the store and its header attributes stay.
    undo_.reset();
    if (db_) db_->GetRecords()->RemoveAll();
    RemoveAll();
    widest_ = {};
    MakeUndo();
    Node* n = AppendEmptyItem();
    // The observer hears of the fresh row only when a record, and so a node, could be made.
    if (OutlineObserver* o = Observer(); o && n) o->ItemInserted(n);
}

COutlineRecord* COutlineMan::CreateRecord() {
    // Without a store no record can exist, so AppendEmptyItem then makes no node.
    if (!db_) return nullptr;
    return db_->Records()->AddNew();
}

void COutlineMan::RemoveItemRecord(Node* node) {
    if (node->item.record && db_) db_->Records()->RemoveRecord(node->item.record);
    // The pointer is cleared even without a store, so the node no longer refers to a record.
    node->item.record = nullptr;
}

void COutlineMan::BuildTree() {
    if (!db_) return;
    ModelRecordset* records = db_->Records();
    Node* previous = nullptr;
    // Each node starts from a default item and then takes its fields from its record.
    const COutlineItem fresh;
    const int n = records->GetCount();
    for (int i = 0; i < n; ++i) {
        auto* record = records->GetAt(i);
        // Each record is stamped with its position in the recordset.
        record->index = i;
        // Deeper than the deepest level: read as the deepest level, so the item becomes
        // a sibling of a level-9 item instead of a child at a level the outline lacks.
        int indent = record->indent;
        if (indent > COutlineItem::kMaxLevel) indent = COutlineItem::kMaxLevel;
        // Example: with the previous item at level 2 and a record indent of 5, the parent is that
        // item and the indent becomes 3. An indent of 1 climbs to the level-0 ancestor and stays
        // 1. An indent of 0 finds no parent and stays 0, as does any first record.
        Node* parent = FindParentForLevel(indent, previous);
        if (!parent) indent = 0;
        else indent = parent->item.level + 1;
        // The repaired indent is written back, so the record agrees with the tree level.
        record->indent = static_cast<uint8_t>(indent);
        Node* node = InsertLast(fresh, parent);
        node->item.record = record;
        node->item.LoadFromRecord();
        previous = node;
    }
    // An empty file still yields one empty item.
    if (GetCount() == 0) AppendEmptyItem();
}

void COutlineMan::StoreTree() {
    if (!db_) return;
    ModelRecordset* records = db_->Records();
    // The recordset order is rebuilt by appending every node's record in preorder, so the stored
    // order is the one BuildTree reads back. Nodes without a record are skipped.
    records->BeginReorder(GetCount());
    for (Node* n = GetFirstChild(nullptr); n; n = GetNextInPreorder(n)) {
        n->item.StoreToRecord();
        if (n->item.record) records->AppendInOrder(n->item.record);
    }
    records->EndReorder();
}

// --- visibility and display order --------------------------------------------------------

bool COutlineMan::IsDisplayed(const Node* node) const {
    if (!IsVisible(node)) return false;
    // A collapsed or hidden ancestor hides the whole subtree below it.
    for (const Node* p = GetParent(node); p; p = GetParent(p))
        if (!p->item.expanded || !IsVisible(p)) return false;
    return true;
}

bool COutlineMan::HasVisibleChildren(const Node* node) const {
    // While checked items are shown every child is visible, so the count suffices.
    if (showChecked_) return GetChildCount(node) > 0;
    return GetFirstVisibleChild(node) != nullptr;
}

void COutlineMan::ExpandAncestors(Node* node) {
    for (Node* p = GetParent(node); p; p = GetParent(p)) p->item.expanded = true;
}

void COutlineMan::ExpandAncestorsRecorded(Node* node) {
    for (Node* p = GetParent(node); p; p = GetParent(p)) {
        // Already-expanded ancestors are skipped, so the undo group holds only flags that really
        // changed, each with its prior value false.
        if (p->item.expanded) continue;
        if (undo_) undo_->AddExpand(p, false);
        p->item.expanded = true;
    }
}

bool COutlineMan::AllChildrenChecked(const Node* node) const {
    // A node without children counts as all checked.
    for (const Node* c = GetFirstChild(node); c; c = c->next)
        if (!c->item.checked) return false;
    return true;
}

int COutlineMan::GetMaxLevelBelow(const Node* node) const {
    int best = node->item.level;
    for (const Node* c = node->firstChild; c; c = c->next) {
        // Recursion over the whole subtree; its depth follows the item levels.
        const int m = GetMaxLevelBelow(c);
        if (m > best) best = m;
    }
    return best;
}

COutlineNode* COutlineMan::GetNextVisibleSibling(const Node* node) const {
    for (Node* n = node->next; n; n = n->next)
        if (IsVisible(n)) return n;
    return nullptr;
}

COutlineNode* COutlineMan::GetPrevVisibleSibling(const Node* node) const {
    for (Node* n = node->previous; n; n = n->previous)
        if (IsVisible(n)) return n;
    return nullptr;
}

COutlineNode* COutlineMan::GetFirstVisibleChild(const Node* node) const {
    Node* c = GetFirstChild(node);
    // The first child is returned directly when visible; otherwise the search continues along its
    // siblings.
    if (!c || IsVisible(c)) return c;
    return GetNextVisibleSibling(c);
}

COutlineNode* COutlineMan::GetLastVisibleChild(const Node* node) const {
    Node* c = GetLastChild(node);
    if (!c || IsVisible(c)) return c;
    return GetPrevVisibleSibling(c);
}

COutlineNode* COutlineMan::GetNextDisplayed(const Node* node) const {
    if (!node) return nullptr;
    // An expanded node steps into its first visible child. Otherwise, or when there is none, the
    // walk climbs to the nearest of node and its ancestors that has a next visible sibling. For
    // example, the last child of a last child yields its grandparent's next visible sibling.
    if (node->item.expanded)
        if (Node* c = GetFirstVisibleChild(node)) return c;
    for (const Node* n = node; n; n = GetParent(n))
        if (Node* s = GetNextVisibleSibling(n)) return s;
    return nullptr;
}

COutlineNode* COutlineMan::GetPrevDisplayed(const Node* node) const {
    if (!node) return nullptr;
    Node* p = GetPrevVisibleSibling(node);
    // Without an earlier visible sibling, the parent is the previous displayed row.
    if (!p) return GetParent(node);
    // Otherwise the previous row is that sibling's deepest last visible descendant, descending
    // only through expanded nodes.
    while (p->item.expanded) {
        Node* c = GetLastVisibleChild(p);
        if (!c) break;
        p = c;
    }
    return p;
}

COutlineNode* COutlineMan::GetLastDisplayed() const {
    // Where GetNextDisplayed from the first visible item would end, found from the end.
    Node* p = GetLastVisibleChild(nullptr);
    while (p && p->item.expanded) {
        Node* c = GetLastVisibleChild(p);
        if (!c) break;
        p = c;
    }
    return p;
}

COutlineNode* COutlineMan::GetNextInPreorder(const Node* node) const {
    if (node->firstChild) return node->firstChild;
    // Preorder ignores visibility and expansion, and the climb stops at root_, so the tree's last
    // node yields null.
    for (const Node* n = node; n && n != &root_; n = n->parent)
        if (n->next) return n->next;
    return nullptr;
}

COutlineNode* COutlineMan::GetPrevInPreorder(const Node* node) const {
    // The previous node is the deepest last descendant of the previous sibling, or the parent when
    // there is no previous sibling.
    if (Node* p = node->previous) {
        while (p->lastChild) p = p->lastChild;
        return p;
    }
    return GetParent(node);
}

COutlineNode* COutlineMan::GetNextVisibleInPreorder(const Node* node) const {
    // Like GetNextInPreorder but skipping hidden nodes; expansion is ignored.
    if (Node* c = GetFirstVisibleChild(node)) return c;
    for (const Node* n = node; n && n != &root_; n = n->parent)
        if (Node* s = GetNextVisibleSibling(n)) return s;
    return nullptr;
}

bool COutlineMan::IsDisplayedBefore(const Node* a, const Node* b) const {
    if (!a || !b || a == b) return false;
    Node* ta = GetTopAncestor(const_cast<Node*>(a));
    Node* tb = GetTopAncestor(const_cast<Node*>(b));
    // Under different top-level ancestors, the order is that of those ancestors among the
    // top-level siblings.
    if (ta != tb) {
        for (Node* n = ta->next; n; n = n->next)
            if (n == tb) return true;
        return false;
    }
    // Under the same top-level ancestor, displayed rows are walked from a, so b is found only if
    // it is itself displayed after a.
    for (Node* n = GetNextDisplayed(a); n; n = GetNextDisplayed(n))
        if (n == b) return true;
    return false;
}

COutlineNode* COutlineMan::FindParentForLevel(int level, Node* previous) const {
    // The nearest of previous and its ancestors with a lower level. Null makes the new item top
    // level.
    for (Node* p = previous; p; p = GetParent(p))
        if (p->item.level < level) return p;
    return nullptr;
}

COutlineNode* COutlineMan::FindAncestorAtLevel(int level, Node* previous) const {
    for (Node* p = previous; p; p = GetParent(p))
        if (p->item.level == level) return p;
    return nullptr;
}

COutlineNode* COutlineMan::AppendEmptyItem() {
    COutlineRecord* record = CreateRecord();
    if (!record) return nullptr;
    const COutlineItem fresh;
    Node* node = InsertLast(fresh, nullptr);
    node->item.record = record;
    node->item.LoadFromRecord();
    // Inside an action (the last row was deleted) Undo must take the new row away again;
    // outside one the record goes at once.
    if (undo_) undo_->AddInserted(node, nullptr, node->previous);
    return node;
}

COutlineNode* COutlineMan::EnsureNextItem(Node* node) {
    // A row comes back only for the first visible item, as its next visible sibling or a new empty
    // item, or when there is no visible item at all. Any other node yields null.
    Node* first = GetFirstVisibleItem();
    if (node) {
        if (node != first) return nullptr;
        if (Node* next = GetNextVisibleSibling(node)) return next;
        return AppendEmptyItem();
    }
    return first ? nullptr : AppendEmptyItem();
}

// --- document attributes -----------------------------------------------------------------

void COutlineMan::GetTitle(QString& s) const { if (db_) db_->GetTitle(s); else s.clear(); }
void COutlineMan::SetTitle(const QString& s) { if (db_) db_->SetTitle(s); }
void COutlineMan::GetCategory(QString& s) const { if (db_) db_->GetCategory(s); else s.clear(); }
void COutlineMan::SetCategory(const QString& s) { if (db_) db_->SetCategory(s); }
void COutlineMan::GetFont(platform::LogFont& font, uint32_t& color) const {
    if (db_) db_->GetFont(font, color);
}
void COutlineMan::SetFont(const platform::LogFont& font, uint32_t color) {
    if (db_) db_->SetFont(font, color);
}

void COutlineMan::GetNumbering(numbering::LevelCodes& levels, numbering::Scheme& scheme) const {
    // Outputs start cleared, so without a store callers get zero codes and scheme None.
    levels = {};
    scheme = numbering::Scheme::None;
    if (!db_) return;
    db_->GetLevels(levels.data());
    scheme = static_cast<numbering::Scheme>(db_->GetScheme());
}

void COutlineMan::SetNumbering(const numbering::LevelCodes& levels, numbering::Scheme scheme) {
    if (!db_) return;
    db_->SetLevels(levels.data());
    db_->SetScheme(static_cast<int32_t>(scheme));
}

numbering::Numbering COutlineMan::GetValidNumbering() {
    numbering::Numbering n;
    numbering::Scheme scheme = numbering::Scheme::None;
    GetNumbering(n.levels, scheme);
    // When validation finds invalid codes, the corrected codes are written back to the header.
    if (!numbering::ValidateLevels(n.levels)) SetNumbering(n.levels, scheme);
    n.divider = GetDivider();
    return n;
}

char16_t COutlineMan::GetDivider() const { return db_ ? db_->GetDivider() : 0; }
void COutlineMan::SetDivider(char16_t c) { if (db_) db_->SetDivider(c); }
CheckMode COutlineMan::GetValidCheckMode() {
    if (!db_) return CheckMode::ShowCheckboxes;
    const int32_t stored = db_->GetCheckState();
    // Only the too-large case rewrites the store; a negative value is mapped on read and stays
    // stored.
    if (stored > static_cast<int32_t>(CheckMode::HideCheckedItems)) {
        SetCheckMode(CheckMode::HideCheckedItems);
        return CheckMode::HideCheckedItems;
    }
    return stored < 0 ? CheckMode::HideCheckboxes : static_cast<CheckMode>(stored);
}

void COutlineMan::SetCheckMode(CheckMode mode) {
    if (db_) db_->SetCheckState(static_cast<int32_t>(mode));
}
// Without a store, both this and GetSelectedIndex return 1.
int COutlineMan::GetHeadingLevel() const { return db_ ? db_->GetHeadingLevel() : 1; }
void COutlineMan::SetHeadingLevel(int n) { if (db_) db_->SetHeadingLevel(n); }
int COutlineMan::GetSelectedIndex() const { return db_ ? db_->GetSelectedIndex() : 1; }
void COutlineMan::SetSelectedIndex(int n) { if (db_) db_->SetSelectedIndex(n); }

// --- numbering ---------------------------------------------------------------------------

void COutlineMan::RenumberChildren(Node* node, bool deep) {
    // Visible children get ordinals 0, 1, 2 and so on. Hidden children keep their old ordinal and
    // use no number. Each new ordinal passes through NoteOrdinal.
    int32_t counter = 0;
    for (Node* c = GetFirstVisibleChild(node); c; c = GetNextVisibleSibling(c)) {
        c->item.ordinal = counter;
        NoteOrdinal(c->item.level, c, counter);
        ++counter;
        if (deep) RenumberChildren(c, true);
    }
}

void COutlineMan::RenumberFrom(Node* node, int32_t first) {
    // Node itself is numbered even if hidden, then its visible later siblings. For example, first
    // = 3 gives 3, 4, 5.
    for (Node* c = node; c; c = GetNextVisibleSibling(c)) {
        c->item.ordinal = first;
        NoteOrdinal(c->item.level, c, first);
        ++first;
    }
}

void COutlineMan::GetOrdinalPath(const Node* node, int32_t* values, int* count, int max) const {
    int n = 0;
    // A level-2 node fills values[0..2] with its own, its parent's and its grandparent's ordinal,
    // giving count 3; max caps the walk.
    for (const Node* p = node; p && n < max; p = GetParent(p)) values[n++] = p->item.ordinal;
    *count = n;
}

int32_t COutlineMan::GetWidestOrdinal(int level) const {
    // Levels outside the ten slots of widest_ read as 0 rather than indexing past the array.
    if (level < 0 || level >= 10) return 0;
    return widest_[static_cast<size_t>(level)].ordinal;
}

void COutlineMan::NoteOrdinal(int level, Node* node, int32_t ordinal) {
    if (level < 0 || level >= 10) return;
    WidestOrdinal& e = widest_[static_cast<size_t>(level)];
    // Only a strictly larger ordinal is noted. The owner is the node's parent, and ResetWidest
    // clears the entry only when given that same owner.
    if (e.ordinal >= ordinal) return;
    e.ordinal = ordinal;
    e.owner = GetParent(node);
    // The observer is told only when a level's widest ordinal grows.
    if (OutlineObserver* o = Observer()) o->NumberWidthChanged(level);
}

void COutlineMan::ResetWidest(int level, Node* owner) {
    if (level < 0 || level >= 10) return;
    WidestOrdinal& e = widest_[static_cast<size_t>(level)];
    // Any other owner leaves the entry untouched.
    if (e.owner == owner) e = WidestOrdinal{};
}

QString COutlineMan::FormatItemNumber(const Node* node, const numbering::Numbering& n) const {
    const int level = node->item.level;
    int32_t values[10];
    int count = 1;
    // Legal codes pass the ordinal path, own ordinal first and then the ancestors'. Other codes
    // pass only the node's own ordinal, with count 1.
    if (n.levels[static_cast<size_t>(level)] == numbering::kLegal) GetOrdinalPath(node, values, &count);
    else values[0] = node->item.ordinal;
    return numbering::FormatNumber(n, level, values, count);
}
