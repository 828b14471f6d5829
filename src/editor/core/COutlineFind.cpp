// The outline view's searching, replacing and date or time insertion: the commands work
// here on positions, the undo step and the messages; the dialogs that choose what to
// search or insert belong to the widget.

#include "editor/core/COutlineEditView.h"
#include "text/CTextCtrl.h"
#include "platform/Prompter.h"

void COutlineEditView::SetSearch(const QString& text, uint32_t flags) {
    hasSearch_ = true;
    searchText_ = text;
    searchFlags_ = flags;
}

void COutlineEditView::SetFindHighlight(bool on) {
    findHighlight_ = on;
    Invalidate();
}

bool COutlineEditView::SearchAndSelect(const QString& text, LogicalPos start, uint32_t flags, bool wrap,
                                       LogicalPos* hit) {
    if (hit) *hit = LogicalPos{};
    if (!ready_ || !outline_) return false;
    if (!start.node) {
        if (flags & kFindUp) return false;
        start = LogicalPos{TextPos{0, 0}, outline_->GetFirstChild(nullptr)};
    }
    Node* found = nullptr;
    TextPos at;
    if (!outline_->FindText(text, start.node, start.pos, flags, wrap, &found, &at)) return false;
    // The search opened the collapsed ancestors of the hit without telling anyone: the
    // deepest ancestor that was shown before gets its shown subtree entered again.
    if (!index_.Find(found)) {
        Node* shown = outline_->GetParent(found);
        while (shown && !index_.Find(shown)) shown = outline_->GetParent(shown);
        if (shown) Reenter(shown);
        else RebuildIndex();
        SyncIndex();
    }
    EnsureWrapped(found);
    const LogicalPos from{at, found};
    const LogicalPos to{TextPos{at.ch + static_cast<int32_t>(text.size()), at.line}, found};
    const ItemPos a = ToVisual(from);
    const ItemPos b = ToVisual(to);
    caret_ = (flags & kFindUp) ? a : b;
    anchor_ = caret_;
    SetSelection(a, b);
    SavePositions();
    UpdateScrollBars();
    RestorePositions();
    EnsureVisible(caret_);
    HideCaret();
    if (hit) *hit = from;
    return true;
}

bool COutlineEditView::ReplaceSelection(const QString& text) {
    if (!ready_ || !outline_ || !CanEdit() || !HasSelection() || IsMultiSelection()) return false;
    DeleteSelectedText();
    LogicalPos at = ToLogical(caret_);
    TextPos end;
    if (!text.isEmpty() && outline_->InsertText(at.node, at.pos, text, &end)) at.pos = end;
    SyncIndex();
    EnsureWrapped(at.node);
    caret_ = ToVisual(at);
    CollapseSelection();
    SavePositions();
    UpdateScrollBars();
    RestorePositions();
    EnsureVisible(caret_);
    replaced_ = true;
    return true;
}

void COutlineEditView::FindNext() {
    if (!ready_ || !outline_ || !hasSearch_) return;
    // With a match selected, a search the other way starts beyond it, not on it again.
    const bool up = searchFlags_ & kFindUp;
    LogicalPos from = ToLogical(caret_);
    if (HasSelection() && !IsMultiSelection()) from = ToLogical(up ? selStart_ : selEnd_);
    if (!SearchAndSelect(searchText_, from, searchFlags_, false, nullptr))
        platform::prompter().ask(edittexts::kNoMoreFound.arg(searchText_), platform::PromptButtons::Ok,
                                 platform::PromptIcon::Information);
}

void COutlineEditView::FindPrevious() {
    // The other direction for this one search; the remembered flags stay as they are.
    const uint32_t keep = searchFlags_;
    searchFlags_ ^= kFindUp;
    FindNext();
    searchFlags_ = keep;
}

QString COutlineEditView::SelectedLineText() const {
    if (!HasSelection() || IsMultiSelection()) return QString();
    const LogicalPos a = ToLogical(selStart_);
    const LogicalPos b = ToLogical(selEnd_);
    if (!a.node || a.pos.line != b.pos.line) return QString();
    return a.node->item.text.GetRangeText(a.pos, b.pos);
}

void COutlineEditView::BeginReplaceStep() {
    if (!ready_ || !outline_) return;
    replaced_ = false;
    Begin(UndoAction::Replace, false);
}

void COutlineEditView::EndReplaceStep() {
    if (!ready_ || !outline_) return;
    outline_->EndAction();
    outline_->AfterChange(true);
    // Closing the dialog without a replacement leaves the document as it was.
    if (replaced_) MarkModified();
    replaced_ = false;
    SetFindHighlight(false);
    CollapseSelection();
    SavePositions();
    Refresh();
}

bool COutlineEditView::CanInsertDateTime() const {
    return ready_ && outline_ && EditEnabled() && !IsMultiSelection();
}

void COutlineEditView::InsertDateTime(UndoAction kind, const QString& text) {
    if (!ready_ || !outline_ || !CanEdit() || IsMultiSelection() || !caret_.node) return;
    HideCaret();
    Begin(kind, false);
    if (HasSelection()) DeleteSelectedText();
    LogicalPos at = ToLogical(caret_);
    TextPos end;
    if (!text.isEmpty() && outline_->InsertText(at.node, at.pos, text, &end)) at.pos = end;
    End();
    FinishEdit(at);
}
