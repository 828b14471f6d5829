/*
 * Runs find, Find Next and Find Previous, go-to-item and replace over the outline, sharing all
 * state through the EditorState it holds: the remembered search, the caret, anchor and selection
 * ends, and the replaced flag. Searches work in logical positions (a text line and character
 * inside one item) and are handed to the outline's FindText. Each hit then goes through
 * SelectFound, which brings the row index up to date, wraps the item, turns the positions into
 * visual rows and scrolls to them. Replacements belong between BeginReplaceStep and
 * EndReplaceStep, which open and close one Replace undo action.
 */
#include "editor/core/OutlineFind.h"

#include "editor/core/OutlineEditor.h"
#include "platform/Prompter.h"
#include "text/CTextCtrl.h"

// Only records the search; nothing is searched until FindNext or FindPrevious repeats it.
void OutlineFind::SetSearch(const QString& text, uint32_t flags) {
    s_.hasSearch = true;
    s_.searchText = text;
    s_.searchFlags = flags;
}

void OutlineFind::SetFindHighlight(bool on) {
    s_.findHighlight = on;
    // Invalidating the host makes the changed highlight show on the next paint.
    s_.host->Invalidate();
}

bool OutlineFind::SearchAndSelect(const QString& text, LogicalPos start, uint32_t flags, bool wrap,
                                       LogicalPos* hit) {
    // The hit is cleared first, so every failing return leaves it empty.
    if (hit) *hit = LogicalPos{};
    if (!s_.ready || !s_.outline) return false;
    if (!start.node) {
        if (flags & kFindUp) return false;
        // Without a start item, a downward search begins at character 0 of the outline's first
        // top-level item; an upward one has nowhere to begin and fails.
        start = LogicalPos{TextPos{0, 0}, s_.outline->GetFirstChild(nullptr)};
    }
    Node* found = nullptr;
    TextPos at;
    if (!s_.outline->FindText(text, start.node, start.pos, flags, wrap, &found, &at)) return false;
    const LogicalPos from{at, found};
    SelectFound(found, at, TextPos{at.ch + static_cast<int32_t>(text.size()), at.line}, flags & kFindUp);
    if (hit) *hit = from;
    return true;
}

void OutlineFind::SelectFound(Node* found, TextPos fromPos, TextPos toPos, bool caretAtStart) {
    // The search opened the collapsed ancestors of the hit without telling anyone: the
    // deepest ancestor that was shown before gets its shown subtree entered again.
    if (!s_.index.Find(found)) {
        Node* shown = s_.outline->GetParent(found);
        while (shown && !s_.index.Find(shown)) shown = s_.outline->GetParent(shown);
        if (shown) ed_.Layout().Reenter(shown);
        else ed_.Layout().RebuildIndex();
        ed_.Layout().SyncIndex();
    }
    // The item's rows must match the current width before ToVisual, or the logical range would map
    // to stale rows.
    ed_.Layout().EnsureWrapped(found);
    const ItemPos a = ed_.Layout().ToVisual(LogicalPos{fromPos, found});
    const ItemPos b = ed_.Layout().ToVisual(LogicalPos{toPos, found});
    s_.caret = caretAtStart ? a : b;
    // Caret and anchor share one end; the range itself lives only in the selection set next.
    s_.anchor = s_.caret;
    ed_.Selection().SetSelection(a, b);
    // The scroll bar update can rewrap items while finding the top row, so positions are carried
    // across it as logical ones.
    ed_.Layout().SavePositions();
    ed_.Layout().UpdateScrollBars();
    ed_.Layout().RestorePositions();
    ed_.Layout().EnsureVisible(s_.caret);
    ed_.Selection().HideCaret();
}

// Walks number - 1 steps in pre-order from the first top-level item, so number 1 is that item.
// Fails if the item or any ancestor is reported not visible, before anything is opened or
// selected.
bool OutlineFind::ShowItem(int number, int start, int length) {
    if (!s_.ready || !s_.outline || number < 1) return false;
    Node* node = s_.outline->GetFirstChild(nullptr);
    for (int i = 1; node && i < number; ++i) node = s_.outline->GetNextInPreorder(node);
    if (!node) return false;
    for (Node* n = node; n; n = s_.outline->GetParent(n))
        if (!s_.outline->IsVisible(n)) return false;
    // An offset into the lines joined with CR LF, as a place in a line.
    const CTextCtrl& text = node->item.text;
    auto place = [&text](int offset) {
        TextPos p{0, 0};
        for (int32_t line = 0; line < text.LineCount(); ++line) {
            const int32_t length = text.LineLength(line);
            p = TextPos{offset < length ? std::max(offset, 0) : length, line};
            // Past the last line the offset stops at that line's end.
            if (offset <= length || line + 1 == text.LineCount()) break;
            offset -= length + 2;
        }
        return p;
    };
    s_.outline->ExpandAncestors(node);
    // A negative length gives an empty selection at start; the caret goes to the end of the range.
    SelectFound(node, place(start), place(start + std::max(length, 0)), false);
    return true;
}

bool OutlineFind::ReplaceSelection(const QString& text) {
    // Refuses unless editing is allowed and exactly one selection exists, so nothing is deleted
    // when it returns false.
    if (!s_.ready || !s_.outline || !ed_.Editing().CanEdit() || !ed_.Selection().HasSelection() || ed_.Selection().IsMultiSelection()) return false;
    ed_.Editing().DeleteSelectedText();
    // The caret's place after deletion is where the text goes; when the text is empty or
    // InsertText fails, the caret stays there.
    LogicalPos at = ed_.Layout().ToLogical(s_.caret);
    TextPos end;
    if (!text.isEmpty() && s_.outline->InsertText(at.node, at.pos, text, &end)) at.pos = end;
    // The item's rows are made current before the caret is turned back into a visual position.
    ed_.Layout().SyncIndex();
    ed_.Layout().EnsureWrapped(at.node);
    s_.caret = ed_.Layout().ToVisual(at);
    ed_.Selection().CollapseSelection();
    ed_.Layout().SavePositions();
    ed_.Layout().UpdateScrollBars();
    ed_.Layout().RestorePositions();
    ed_.Layout().EnsureVisible(s_.caret);
    // Tells EndReplaceStep that the document really changed.
    s_.replaced = true;
    return true;
}

void OutlineFind::FindNext() {
    if (!s_.ready || !s_.outline || !s_.hasSearch) return;
    // With a match selected, a search the other way starts beyond it, not on it again.
    const bool up = s_.searchFlags & kFindUp;
    // Starts from the caret; with one plain selection, from its end downward or its start upward.
    // The search never wraps, and a failure shows a message naming the search text.
    LogicalPos from = ed_.Layout().ToLogical(s_.caret);
    if (ed_.Selection().HasSelection() && !ed_.Selection().IsMultiSelection()) from = ed_.Layout().ToLogical(up ? s_.selStart : s_.selEnd);
    if (!SearchAndSelect(s_.searchText, from, s_.searchFlags, false, nullptr))
        s_.host->Ask(edittexts::kNoMoreFound.arg(s_.searchText), platform::PromptButtons::Ok,
                                 platform::PromptIcon::Information);
}

void OutlineFind::FindPrevious() {
    // The other direction for this one search; the remembered flags stay as they are.
    const uint32_t keep = s_.searchFlags;
    s_.searchFlags ^= kFindUp;
    FindNext();
    // Restoring after the call keeps kFindUp as it was even when nothing was found.
    s_.searchFlags = keep;
}

QString OutlineFind::SelectedLineText() const {
    if (!ed_.Selection().HasSelection() || ed_.Selection().IsMultiSelection()) return QString();
    const LogicalPos a = ed_.Layout().ToLogical(s_.selStart);
    const LogicalPos b = ed_.Layout().ToLogical(s_.selEnd);
    // Ends on different logical lines give empty text; a selection across wrapped rows of one line
    // still counts.
    if (!a.node || a.pos.line != b.pos.line) return QString();
    return a.node->item.text.GetRangeText(a.pos, b.pos);
}

void OutlineFind::BeginReplaceStep() {
    if (!s_.ready || !s_.outline) return;
    // Cleared so that only replacements made inside this step mark the document modified.
    s_.replaced = false;
    ed_.Editing().Begin(UndoAction::Replace, false);
}

void OutlineFind::EndReplaceStep() {
    if (!s_.ready || !s_.outline) return;
    // Closes the Replace undo action and lets the outline finish the change before the view is
    // reset.
    s_.outline->EndAction();
    s_.outline->AfterChange(true);
    // Closing the dialog without a replacement leaves the document as it was.
    if (s_.replaced) ed_.Editing().MarkModified();
    s_.replaced = false;
    SetFindHighlight(false);
    ed_.Selection().CollapseSelection();
    // The collapsed caret is saved as a logical position for later layout changes to restore.
    ed_.Layout().SavePositions();
    ed_.Selection().Refresh();
}

// The caret as a text line and character in its item.
LogicalPos OutlineFind::CaretLogical() const { return ed_.Layout().ToLogical(s_.caret); }
