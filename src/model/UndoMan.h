#pragma once
// The undo history of one outline: groups of records, one group per user action.
//
// Ownership: the history owns its groups and a group owns its records. A record of kind
// NodeDetached owns its node, which is detached from the tree and reachable from
// nothing else, and deletes it when it is destroyed. Every other record owns nothing but
// its own data. So discarding history frees exactly the nodes that deletions (or undone
// insertions) took out of the tree.

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include <QString>

#include "text/TextPos.h"
#include "model/OutlineNode.h"
#include "storage/COutlineDatabase.h"

// Action kinds, as the view opens groups with them; a kind's number indexes the names of
// the Undo and Redo menu texts.
enum class UndoAction : int32_t {
    Unknown = 0,
    Paste = 1,
    DeleteSelection = 2,
    Cut = 3,
    Typing = 4,
    Backspace = 5,
    InsertDate = 6,
    DragAndDrop = 7,
    Replace = 8,
    Delete = 9,
    InsertTime = 10,
    CreateNode = 11,
    DeleteNode = 12,
    OutdentNode = 13,
    IndentNode = 14,
    MoveUp = 15,
    MoveDown = 16,
    CheckNode = 17,
    ExpandCollapse = 18,
    CreateNote = 19,
    DeleteNote = 20,
    CreatePicture = 21,
    DeletePicture = 22,
    DropNodes = 24,
    Duplicate = 25,  // duplicating an item: a step of its own kind, without a name
    DropCopy = 26,
    DropMove = 27,
    CopyToCabinet = 28,
    CutToCabinet = 29,
    DeleteChecked = 30,
    UncheckAll = 31,
    CutNodes = 32,
    PasteNodes = 33,
};

class CUndoRecord {
public:
    virtual ~CUndoRecord() = default;
    int32_t reserved = 0;
};

enum class UndoRecordKind : int32_t {
    Plain = 1,
    Text = 2,
    Check = 3,
    Position = 4,
    NodeAttached = 5,  // undoing it detaches the node
    NodeDetached = 6,  // undoing it re-attaches the node; owns the node meanwhile
    Expand = 7,        // an expanded flag an operation changed on the way
};

class CUndoOutline : public CUndoRecord {
public:
    explicit CUndoOutline(COutlineNode* n, UndoRecordKind k = UndoRecordKind::Plain) : node(n), kind(k) {}
    COutlineNode* node = nullptr;
    UndoRecordKind kind = UndoRecordKind::Plain;
};

class CUndoOutlText : public CUndoOutline {
public:
    CUndoOutlText() : CUndoOutline(nullptr, UndoRecordKind::Text) {}
    QString text;
    TextPos start{-1, -1};
    TextPos end{-1, -1};
    bool inserted = false;  // true: the record describes inserted text
};

class CUndoOutlCheck : public CUndoOutline {
public:
    CUndoOutlCheck() : CUndoOutline(nullptr, UndoRecordKind::Check) {}
    bool value = false;  // the check mark to put back
};

// Operations that open collapsed items to show what they changed record the old flag,
// so that Undo gives back the document exactly as it was.
class CUndoOutlExpand : public CUndoOutline {
public:
    CUndoOutlExpand() : CUndoOutline(nullptr, UndoRecordKind::Expand) {}
    bool value = false;  // the expanded flag to put back
};

// A place in the tree: a parent (none for the top level) and the previous sibling
// (none: first child).
struct UndoPlacement {
    COutlineNode* parent = nullptr;
    COutlineNode* previous = nullptr;
};

class CUndoOutlPos : public CUndoOutline {
public:
    CUndoOutlPos() : CUndoOutline(nullptr, UndoRecordKind::Position) {}
    UndoPlacement first;   // the placement to return to
    UndoPlacement second;  // the current placement
protected:
    explicit CUndoOutlPos(UndoRecordKind k) : CUndoOutline(nullptr, k) {}
};

// NodeAttached names a node in the tree; NodeDetached holds the node (with any subtree,
// which deletions never leave) while it is out of the tree, and deletes it with the
// record.
class CUndoDelete : public CUndoOutlPos {
public:
    explicit CUndoDelete(UndoRecordKind k) : CUndoOutlPos(k) {}
    ~CUndoDelete() override;
    CUndoDelete(const CUndoDelete&) = delete;
    CUndoDelete& operator=(const CUndoDelete&) = delete;
    COutlineRecord record;  // the node's data while it is detached
};

// The records of one user action, in the order they were made.
class CUndoGroup {
public:
    explicit CUndoGroup(UndoAction k) : kind(k) {}
    size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }
    CUndoRecord* operator[](size_t i) const { return records_[i].get(); }
    auto begin() const { return records_.begin(); }
    auto end() const { return records_.end(); }
    void push_back(std::unique_ptr<CUndoRecord> record) { records_.push_back(std::move(record)); }

    UndoAction kind = UndoAction::Unknown;

private:
    std::vector<std::unique_ptr<CUndoRecord>> records_;
};

class CUndoMan {
public:
    static constexpr int32_t kDefaultLimit = 1024;

    CUndoMan() = default;
    virtual ~CUndoMan();
    CUndoMan(const CUndoMan&) = delete;
    CUndoMan& operator=(const CUndoMan&) = delete;

    // The name of an action kind as menus show it; false (and no name) in the base.
    virtual bool GetActionName(UndoAction kind, QString& name) const;

    void BeginAction(UndoAction kind, bool merge);
    void EndAction();

    // Records are appended to the group being recorded. Outside BeginAction/EndAction
    // there is none: the record is discarded at once (so a detached node is deleted),
    // and the change cannot be undone.
    void AddText(COutlineNode* node, bool inserted, TextPos start, TextPos end, const QString& text);
    void AddCheck(COutlineNode* node, bool value);
    void AddExpand(COutlineNode* node, bool value);
    void AddPosition(COutlineNode* node, COutlineNode* p, COutlineNode* q, COutlineNode* r,
                     COutlineNode* s);
    void AddInserted(COutlineNode* node, COutlineNode* parent, COutlineNode* previous);
    void AddDeleted(COutlineNode* node, const COutlineRecord& record, COutlineNode* parent,
                    COutlineNode* previous);
    // Appends an already built record (the outline's own helpers use it).
    void AddRecord(std::unique_ptr<CUndoRecord> record);

    bool CanUndo() const { return position_ > 0; }
    bool CanRedo() const { return position_ < GroupCount(); }
    void GetUndoName(QString& name) const;
    void GetRedoName(QString& name) const;
    // The menu texts of the Undo and Redo commands.
    QString UndoMenuText() const;
    QString RedoMenuText() const;

    // Never leave 0..GroupCount().
    void StepBack();
    void StepForward();

    // Destroys every group (the records' owned nodes with them).
    void DiscardAll();

    int32_t GetLimit() const { return limit_; }
    void SetLimit(int32_t limit) { limit_ = limit; }
    int32_t GetPosition() const { return position_; }
    int32_t GroupCount() const { return static_cast<int32_t>(groups_.size()); }
    int32_t TotalRecords() const { return total_; }
    bool IsRecording() const { return recording_; }
    // The group at index i (oldest first), or null.
    CUndoGroup* GetGroup(int32_t i) const {
        return i >= 0 && i < GroupCount() ? groups_[static_cast<size_t>(i)].get() : nullptr;
    }
    CUndoGroup* CurrentGroup() const { return current_; }

private:
    void Append(std::unique_ptr<CUndoRecord> record);
    void DestroyGroup(std::unique_ptr<CUndoGroup> group);

    int32_t limit_ = kDefaultLimit;
    CUndoGroup* current_ = nullptr;  // one of groups_, or none
    // A deque: once the history is full, every action drops the oldest group, which must
    // not move all the others.
    std::deque<std::unique_ptr<CUndoGroup>> groups_;
    int32_t position_ = 0;
    bool recording_ = false;
    bool startedGroup_ = false;
    int32_t total_ = 0;
};

class CUndoOutlineMan : public CUndoMan {
public:
    ~CUndoOutlineMan() override = default;
    bool GetActionName(UndoAction kind, QString& name) const override;
};
