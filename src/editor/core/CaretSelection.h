#pragma once
// The caret, the anchor and the selection: setting them, the navigation keys, word
// moves, the text side of the mouse (click, drag, double click, the scrolling timer)
// and whether the caret shows.

#include "editor/core/EditorState.h"

class OutlineEditor;

class CaretSelection {
public:
    using Node = COutlineNode;
    CaretSelection(OutlineEditor& editor, EditorState& state) : ed_(editor), s_(state) {}

    // --- caret and selection ------------------------------------------------------------
    const ItemPos& Caret() const { return s_.caret; }
    const ItemPos& Anchor() const { return s_.anchor; }
    const ItemPos& SelectionStart() const { return s_.selStart; }
    const ItemPos& SelectionEnd() const { return s_.selEnd; }
    bool HasSelection() const { return !(s_.selStart == s_.selEnd); }
    bool IsMultiSelection() const { return HasSelection() && s_.selStart.node != s_.selEnd.node; }
    void SetCaret(const ItemPos& p);
    void SetAnchor(const ItemPos& p);
    void SetSelection(ItemPos a, ItemPos b);
    void CollapseSelection();
    // Selected columns [s, e) of a row; false when the row shows no selection.
    bool SelectedColumns(const Node* node, int32_t row, int32_t* s, int32_t* e);
    bool IsCaretHidden() const { return s_.caretHidden; }
    void ShowCaret();
    void HideCaret();
    bool HasFocus() const { return s_.hasFocus; }
    void SetFocus(bool focus);
    // Navigation keys (Qt key codes); false when the key is not one of them.
    bool NavigationKey(int key, Qt::KeyboardModifiers mods);
    void SelectAll();
    // Mouse: the caret, the anchor and the selection as a click, a drag and a release
    // move them (glyph clicks are the editing part's).
    void MouseDown(QPoint client, Qt::KeyboardModifiers mods, bool doubleClick);
    void MouseMove(QPoint client);
    void MouseUp(QPoint client);
    bool IsMouseSelecting() const { return s_.mouseSelecting; }
    // Timer 1001 while selecting with the mouse at `client`.
    void MouseSelectTimer(QPoint client);

    // For the other parts of the editor.
    // The caret's visible place changed: ensure it is seen and tell the widget.
    void UpdateCaret();
    // The end of a navigation key: collapse (or extend), ensure visible, caret.
    void FinishMove(bool shift, bool forward);
    void Refresh();
    // Whether node lies between the two ends of a multi-item selection in display order.
    bool InMultiSelection(const Node* node);
    void WordAt(const ItemPos& p, ItemPos* start, ItemPos* end);
    ItemPos WordLeft(const ItemPos& p, bool* moved);
    ItemPos WordRight(const ItemPos& p, bool* moved);

private:
    OutlineEditor& ed_;
    EditorState& s_;
};
