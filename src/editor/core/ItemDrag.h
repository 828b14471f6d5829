#pragma once
// Item drags. A press on a mark, or on text inside a multi-item selection, arms a drag;
// a move of more than 5 pixels starts it: BeginItemDrag gives the block of the dragged
// items (empty: no drag), EndItemDrag deletes them when they were moved elsewhere. The
// drop place under the mouse, its checks, the feedback mark and the drop as one step.

#include "editor/core/EditorState.h"

class OutlineEditor;

class ItemDrag {
public:
    using Node = COutlineNode;
    using DropPlace = ::DropPlace;
    ItemDrag(OutlineEditor& editor, EditorState& state) : ed_(editor), s_(state) {}

    bool IsDragArmed() const { return s_.dragArmed; }
    bool DragShouldStart(QPoint client) const;
    QString BeginItemDrag();
    // The plain text of the items a drag carries.
    QString DraggedText() const;
    void EndItemDrag(bool moved);
    // The place the mouse at client asks for, checked; position 3 when refused. fromHere:
    // the drag started in this view.
    DropPlace DropPlaceAt(QPoint client, bool fromHere);
    bool CheckDropPlace(DropPlace& place, bool fromHere);
    // Puts the dragged items at place (moved, or copied with copy) as one step; false when
    // nothing changed. block: the drag's items, for a drag from elsewhere or of a range.
    bool DropItems(const DropPlace& place, const QString& block, bool copy, bool fromHere);
    const DropPlace& DropFeedback() const { return s_.feedback; }
    void SetDropFeedback(const DropPlace& place) { s_.feedback = place; }
    // The feedback's glyph-sized rectangle in client coordinates (empty for position 3).
    QRect DropFeedbackRect();
    // Plain text dropped from another program goes in at client as Paste would put it.
    void DropText(QPoint client, const QString& text);

    // For the other parts of the editor.
    void ArmDrag(QPoint client, Node* node, bool pendingClick);
    void DisarmDrag();
    // The dragged items leave: the range's, or the drag node with its subtree.
    void DeleteDraggedItems();

private:
    OutlineEditor& ed_;
    EditorState& s_;
};
