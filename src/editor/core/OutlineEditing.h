#pragma once
// Editing: the keyboard map, typing, line breaks, splitting and joining items, deleting,
// overwrite, the item commands, undo and redo, glyph clicks and the context menu's
// choice, the title, date and time insertion. Every change runs through the outline's
// operations between Begin and End, so each user action is one undo step.

#include "editor/core/EditorState.h"

class OutlineEditor;

class OutlineEditing {
public:
    using Node = COutlineNode;
    // The right button: which context menu opens at a point (the caret moves onto text
    // first; a marker sets the context item).
    enum class ContextMenuKind { None, Item, Note, Drawing };
    // The items an undo group touches: texts to wrap again, items moved, opened, closed,
    // checked, attached or detached.
    struct Replayed {
        std::vector<Node*> texts;
        std::vector<Node*> touched;
        std::vector<Node*> tops;  // top-level items of the touched ones, before and after
    };
    OutlineEditing(OutlineEditor& editor, EditorState& state) : ed_(editor), s_(state) {}

    bool CanEdit() const { return !s_.readOnly; }
    void SetReadOnly(bool flag) { s_.readOnly = flag; }
    bool IsOverwrite() const { return s_.overwrite; }
    // Whether typing goes anywhere now: a ready, editable outline with the focus and a
    // caret or a one-item selection.
    bool EditEnabled() const;
    // A key of the keyboard map (Qt key codes, text as the keyboard delivers it); false
    // when the key means nothing here.
    bool KeyDown(int key, Qt::KeyboardModifiers mods, const QString& text);
    void TypeChar(char16_t c);
    void Enter(bool shift);
    void InsertTab();
    void DeleteForward();
    void Backspace();
    void WordBackspace();
    void ToggleOverwrite() { s_.overwrite = !s_.overwrite; }
    // Item commands; each does nothing when its guard fails.
    void NewItem();
    void DeleteItem();
    void Indent();
    void Outdent();
    void MoveUp();
    void MoveDown();
    void CollapseItem();
    void ExpandItem();
    void Undo();
    void Redo();
    void DuplicateItem();
    void DeleteChecked();
    void UncheckChecked();
    void Sort(bool ascending);
    // The check mode with the caret rule for an item it hides.
    void ChangeCheckMode(::CheckMode mode);
    // Vertical pixels per inch of the window, for point sizes.
    void SetPixelsPerInch(int dpi) { s_.dpiY = dpi > 0 ? dpi : 96; }
    // The node a right click on a marker chose, for the note and drawing commands.
    Node* ContextItem() const { return s_.contextItem; }
    void SetContextItem(Node* node) { s_.contextItem = node; }
    bool IsFilingCabinet() const { return s_.filingCabinet; }
    void SetFilingCabinet(bool flag) { s_.filingCabinet = flag; }
    bool CanIndentNow() const;
    bool CanOutdentNow() const;
    bool CanMoveUpNow() const;
    bool CanMoveDownNow() const;
    // Glyph clicks come before the text behaviour of the mouse.
    void MouseDown(QPoint client, Qt::KeyboardModifiers mods, bool doubleClick);
    void MouseUp(QPoint client);
    ContextMenuKind RightClick(QPoint client);
    // Title editing: whether a click on the band may start it, and the text to apply
    // when it ends (empty or unchanged text changes nothing). True when the title changed.
    bool CanEditTitle() const;
    bool ApplyTitle(const QString& text);
    // Insert Date and Insert Time with the chosen text (kind UndoAction::InsertDate or
    // UndoAction::InsertTime): the selection gives way to it in one undo step.
    bool CanInsertDateTime() const;
    void InsertDateTime(UndoAction kind, const QString& text);

    // For the other parts of the editor.
    // node with its subtree goes as one step of kind; the caret to the end of the item
    // shown before it.
    void DeleteItemAs(Node* node, UndoAction kind);
    bool ConfirmDeleteItems();
    // Delete and Backspace over a selection: the selected items (after the question) or
    // text go as one step of kind. false when nothing was selected.
    bool DeleteSelectionAs(UndoAction kind);
    // Alt+Up and Alt+Down: the caret's item changes places with its shown sibling.
    void MoveAmongSiblings(bool up);
    void DeleteSelectedItems();
    void DeleteSelectedText();
    // After a change that may leave no item shown or the caret's item gone.
    void EnsureVisibleItem();
    void MarkModified();
    // The common ending of an edit: caret at `at`, collapse, scroll bars, caret shown.
    void FinishEdit(const LogicalPos& at);
    void Begin(UndoAction kind, bool merge);
    void End();
    void EraseRunOf(Node* node);
    // False when the group holds records of another kind.
    static bool CollectReplayed(const CUndoGroup* group, Replayed* out);
    // Around an undo or redo of a group: the index follows what the group touched.
    void BeginReplay(bool known, Replayed& replayed);
    void EndReplay(bool known, Replayed& replayed);
    Node* TopOf(Node* node) const;
    // After hiding items: when the caret's item left the view, the end of the previous
    // displayed item, else the start of the next; false when no item is displayed.
    bool MoveCaretOffHidden(Node* old);
    // A first item in an undo step of its own (kind), wrapped, with the caret at its end.
    void CreateFirstItemStep(UndoAction kind);

private:
    OutlineEditor& ed_;
    EditorState& s_;
};
