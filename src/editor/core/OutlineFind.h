#pragma once
// Find and replace on positions: the last search (what Find Next and Find Previous
// repeat), searching from a place with wrapping, replacing a selection inside the
// Replace dialog's one undo step, and the selection kept painted while a dialog has the
// focus. The dialogs that choose what to search belong to the widget.

#include "editor/core/EditorState.h"

class OutlineEditor;

class OutlineFind {
public:
    using Node = COutlineNode;
    OutlineFind(OutlineEditor& editor, EditorState& state) : ed_(editor), s_(state) {}

    // Find and replace. The last search of the Find dialog (has search, its text and
    // flags) is what Find Next and Find Previous repeat.
    bool HasSearch() const { return s_.hasSearch; }
    const QString& SearchText() const { return s_.searchText; }
    uint32_t SearchFlags() const { return s_.searchFlags; }
    void SetSearch(const QString& text, uint32_t flags);
    // Keeps the selection painted while a find dialog holds the focus.
    void SetFindHighlight(bool on);
    bool FindHighlight() const { return s_.findHighlight; }
    // Searches from start (none: the first item downward, nothing upward) and selects the
    // hit, expanding its ancestors; the caret goes to the match's end (its start upward).
    bool SearchAndSelect(const QString& text, LogicalPos start, uint32_t flags, bool wrap, LogicalPos* hit);
    // Replaces a one-item text selection by text inside the undo step that is open;
    // false (nothing changed) without such a selection. The caret ends after the text.
    bool ReplaceSelection(const QString& text);
    void FindNext();
    void FindPrevious();
    LogicalPos CaretLogical() const;
    // Shows the item at place number (1-based, in pre-order) with the characters
    // [start, start + length) of its text selected (offsets into the text as GetText
    // gives it, lines joined with CR LF; clamped into the text), its collapsed ancestors
    // opened. False, with nothing changed, when there is no such item or it is a checked
    // item hidden from view (or below one).
    bool ShowItem(int number, int start, int length);
    // The selected text when the selection lies on one hard line of one item, else empty.
    QString SelectedLineText() const;
    // The Replace dialog's one undo step: begun when it opens, ended when it closes
    // (the document is marked modified only when something was replaced).
    void BeginReplaceStep();
    void EndReplaceStep();

    // For the other parts of the editor.

private:
    // Selects [from, to) of found's text, entering it into the rows when a collapsed
    // ancestor was opened; the caret goes to the start (caretAtStart) or the end.
    void SelectFound(Node* found, TextPos from, TextPos to, bool caretAtStart);

    OutlineEditor& ed_;
    EditorState& s_;
};
