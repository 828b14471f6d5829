/*
 * Keeps one outline's undo history as a deque of groups plus a position between 0 and the group
 * count. Groups before the position can be undone, and the group at the position and those after
 * it can be redone. BeginAction discards the redo groups and, while the record total has reached
 * the limit, the oldest groups; it then opens a new group or reuses the last one. The Add methods
 * build records and append them only while a group is open. EndAction removes the group again if
 * it stayed empty, and CUndoOutlineMan maps action kinds to menu names.
 */
#include "model/UndoMan.h"

#include <utility>

namespace {

// A node held by the history has no children (deletions detach leaves only), but a
// subtree handed over by other means must not leak either.
void DeleteDetachedSubtree(COutlineNode* node) {
    COutlineNode* c = node->firstChild;
    // The next sibling is read before recursing, because deleting c frees the links it is read
    // from.
    while (c) {
        COutlineNode* next = c->next;
        DeleteDetachedSubtree(c);
        c = next;
    }
    delete node;
}

}  // namespace

CUndoDelete::~CUndoDelete() {
    // Only a NodeDetached record owns its node; a NodeAttached node belongs to the tree.
    if (kind == UndoRecordKind::NodeDetached && node) DeleteDetachedSubtree(node);
}

CUndoMan::~CUndoMan() { DiscardAll(); }

bool CUndoMan::GetActionName(UndoAction, QString& name) const {
    name.clear();
    return false;
}

// The record count is subtracted first. The group, its records and any detached nodes they own are
// freed when the parameter goes out of scope at return.
void CUndoMan::DestroyGroup(std::unique_ptr<CUndoGroup> group) {
    total_ -= static_cast<int32_t>(group->size());
    if (group.get() == current_) current_ = nullptr;
}

void CUndoMan::DiscardAll() {
    // Newest first: a later group may refer to nodes an earlier one still holds.
    while (!groups_.empty()) {
        std::unique_ptr<CUndoGroup> g = std::move(groups_.back());
        groups_.pop_back();
        DestroyGroup(std::move(g));
    }
    current_ = nullptr;
    position_ = 0;
}

void CUndoMan::BeginAction(UndoAction kind, bool merge) {
    // A new action makes the groups after the position unreachable, so they are destroyed.
    if (position_ < GroupCount()) {
        while (GroupCount() > position_) {
            std::unique_ptr<CUndoGroup> g = std::move(groups_.back());
            groups_.pop_back();
            DestroyGroup(std::move(g));
        }
    }
    // Trimming stops once the total falls below the limit. With the default 1024, a history
    // holding 1024 records loses its oldest groups until fewer remain. The new action's records
    // are not counted yet.
    while (total_ >= limit_ && !groups_.empty()) {
        std::unique_ptr<CUndoGroup> g = std::move(groups_.front());
        groups_.pop_front();
        DestroyGroup(std::move(g));
    }
    if (position_ > GroupCount()) position_ = GroupCount();
    recording_ = true;
    // With merge set, the action continues the last group when that group has the same kind.
    // Successive typing can thus form one Typing step.
    const bool newGroup = !(merge && position_ > 0 && groups_.back()->kind == kind);
    if (newGroup) {
        groups_.push_back(std::make_unique<CUndoGroup>(kind));
    }
    current_ = groups_.back().get();
    startedGroup_ = newGroup;
    // The position moves past the open group, so it is undoable as soon as recording ends.
    position_ = GroupCount();
}

void CUndoMan::EndAction() {
    recording_ = false;
    // An action that recorded nothing leaves no empty step, but only if its group is still the
    // last one.
    if (current_ && current_->empty() && !groups_.empty() && groups_.back().get() == current_) {
        std::unique_ptr<CUndoGroup> g = std::move(groups_.back());
        groups_.pop_back();
        DestroyGroup(std::move(g));
    }
    current_ = nullptr;
    position_ = GroupCount();
}

void CUndoMan::Append(std::unique_ptr<CUndoRecord> record) {
    // Without a group the record goes at once, a detached node with it.
    if (!current_) return;
    current_->push_back(std::move(record));
    // startedGroup_ stays true only while a newly opened group has no records yet.
    startedGroup_ = false;
    ++total_;
}

void CUndoMan::AddRecord(std::unique_ptr<CUndoRecord> record) { Append(std::move(record)); }

void CUndoMan::AddText(COutlineNode* node, bool inserted, TextPos start, TextPos end,
                       const QString& text) {
    auto r = std::make_unique<CUndoOutlText>();
    r->node = node;
    r->inserted = inserted;
    r->start = start;
    r->end = end;
    r->text = text;
    Append(std::move(r));
}

void CUndoMan::AddCheck(COutlineNode* node, bool value) {
    auto r = std::make_unique<CUndoOutlCheck>();
    r->node = node;
    r->value = value;
    Append(std::move(r));
}

void CUndoMan::AddExpand(COutlineNode* node, bool value) {
    auto r = std::make_unique<CUndoOutlExpand>();
    r->node = node;
    r->value = value;
    Append(std::move(r));
}

void CUndoMan::AddPosition(COutlineNode* node, COutlineNode* p, COutlineNode* q,
                           COutlineNode* r, COutlineNode* s) {
    auto rec = std::make_unique<CUndoOutlPos>();
    rec->node = node;
    rec->first = {p, q};
    rec->second = {r, s};
    Append(std::move(rec));
}

void CUndoMan::AddInserted(COutlineNode* node, COutlineNode* parent, COutlineNode* previous) {
    auto r = std::make_unique<CUndoDelete>(UndoRecordKind::NodeAttached);
    r->node = node;
    r->first = {parent, previous};
    Append(std::move(r));
}

void CUndoMan::AddDeleted(COutlineNode* node, const COutlineRecord& record,
                          COutlineNode* parent, COutlineNode* previous) {
    auto r = std::make_unique<CUndoDelete>(UndoRecordKind::NodeDetached);
    r->node = node;
    r->first = {parent, previous};
    // The deleted item's fields are copied into the record, which keeps them while the node is out
    // of the tree.
    r->record.id = record.id;
    r->record.indent = record.indent;
    r->record.checked = record.checked;
    r->record.expanded = record.expanded;
    r->record.drawing = record.drawing;
    r->record.text = record.text;
    r->record.note = record.note;
    r->record.deleted = record.deleted;
    Append(std::move(r));
}

void CUndoMan::GetUndoName(QString& name) const {
    name.clear();
    // GetGroup returns null outside the history, so at position 0 the name stays empty.
    if (const CUndoGroup* g = GetGroup(position_ - 1)) GetActionName(g->kind, name);
}

void CUndoMan::GetRedoName(QString& name) const {
    name.clear();
    if (const CUndoGroup* g = GetGroup(position_)) GetActionName(g->kind, name);
}

QString CUndoMan::UndoMenuText() const {
    QString name;
    GetUndoName(name);
    // Without an undo step the command shows no action name; otherwise, for example, Typing gives
    // "&Undo Typing\tCtrl+Z".
    if (!CanUndo()) return QStringLiteral("&Undo\tCtrl+Z");
    return QStringLiteral("&Undo %1\tCtrl+Z").arg(name);
}

QString CUndoMan::RedoMenuText() const {
    QString name;
    GetRedoName(name);
    if (!CanRedo()) return QStringLiteral("&Redo\tCtrl+Y");
    return QStringLiteral("&Redo %1\tCtrl+Y").arg(name);
}

void CUndoMan::StepBack() {
    if (position_ > 0) --position_;
}

void CUndoMan::StepForward() {
    if (position_ < GroupCount()) ++position_;
}

bool CUndoOutlineMan::GetActionName(UndoAction kind, QString& name) const {
    static const char* const names[] = {
        "Unknown", "Paste", "Delete Selection", "Cut", "Typing", "Backspace", "Insert date",
        "Drag And Drop", "Replace", "Delete", "Insert time", "Create node", "Delete node",
        "Outdent node", "Indent node", "Move up", "Move down", "Check/Uncheck node",
        "Expand/Collapse node", "Create note", "Delete note", "Create picture",
        "Delete picture", nullptr, "Drag and Drop", nullptr, "Drag and Drop",
        "Drag and Drop", "Copy to Filing Cabinet", "Cut to Filing Cabinet",
        "Delete all checked items", "Uncheck all checked items", "cut nodes", "paste nodes",
    };
    name.clear();
    const auto i = static_cast<int32_t>(kind);
    // A kind's number indexes the table: MoveUp, 15, gives "Move up". Null entries (23 and 25) and
    // kinds outside the table give no name and return false.
    if (i < 0 || i >= static_cast<int32_t>(std::size(names)) || !names[i]) return false;
    name = QString::fromLatin1(names[i]);
    return true;
}
