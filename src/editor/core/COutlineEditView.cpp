/*
 * Carries out the outline view's edits: typing, line breaks and item splits, deletion, indenting
 * and moving items, collapsing and expanding, undo and redo, plus the key, mouse and title
 * handling that leads to them. Each edit follows one pattern: hide the caret, open an undo action
 * with Begin, change the outline through outline_, close it with End, then call FinishEdit to
 * bring the row index, caret and selection back in line. The row index index_ holds displayed
 * items as runs, one per subtree. Structural commands erase the affected runs before the change
 * and Reenter them afterwards, so only the touched rows are rebuilt.
 */
#include "editor/core/COutlineEditView.h"

#include "platform/Document.h"
#include "document/COrvelleDoc.h"
#include "platform/Prompter.h"

// Opens an undo action on the outline; with merge set the action may join the one before it, which
// is why TypeChar passes true for every character except a space.
void COutlineEditView::Begin(UndoAction kind, bool merge) { outline_->BeginAction(kind, merge); }

// Closes the action Begin opened, lets the outline react to the change and marks the document
// modified; each edit path pairs it with one Begin.
void COutlineEditView::End() {
    outline_->EndAction();
    outline_->AfterChange(true);
    MarkModified();
}

void COutlineEditView::MarkModified() {
    // With no document attached, nothing is marked.
    if (platform::Document* doc = document()) doc->setModified(true);
}

// A null or unindexed node is ignored, so callers may pass a missing sibling or parent without
// checking.
void COutlineEditView::EraseRunOf(Node* node) {
    if (!node) return;
    if (RowIndex::Entry* e = index_.Find(node)) index_.EraseRun(e);
}

// The caret follows the logical position only while its item is still attached and indexed;
// otherwise it keeps its old place, and EnsureVisibleItem then validates it. Anchor and selection
// always collapse onto the caret.
void COutlineEditView::FinishEdit(const LogicalPos& at) {
    SyncIndex();
    if (at.node && IsAttached(at.node) && index_.Find(at.node)) caret_ = ToVisual(at);
    EnsureVisibleItem();
    anchor_ = caret_;
    selStart_ = selEnd_ = caret_;
    SavePositions();
    Refresh();
}

void COutlineEditView::EnsureVisibleItem() {
    SyncIndex();
    // An empty index means nothing is displayed. An empty item is appended so the caret always has
    // somewhere to stand, and the whole index is rebuilt if a plain sync did not pick it up.
    if (!index_.First()) {
        if (Node* n = outline_->AppendEmptyItem()) {
            SyncIndex();
            if (!index_.Find(n)) RebuildIndex();
            caret_ = EndOfItem(n);
        }
    }
    if (!ValidatePos(caret_)) caret_ = StartOfItem(FirstDisplayed());
}

// Only a Yes answer lets the items go.
bool COutlineEditView::ConfirmDeleteItems() {
    return platform::prompter().ask(edittexts::kDeleteSelectedItems, platform::PromptButtons::YesNo,
                                    platform::PromptIcon::Question) == platform::PromptAnswer::Yes;
}

void COutlineEditView::DeleteSelectedItems() {
    Node* first = selStart_.node;
    Node* last = selEnd_.node;
    // The previous displayed item is taken before the deletion; afterwards the caret moves to its
    // end, or to an empty position that EnsureVisibleItem replaces.
    Node* before = PrevDisplayed(first);
    outline_->DeleteRange(first, last);
    // Items left behind by the range (orphans) move without being announced.
    RebuildIndex();
    caret_ = before && index_.Find(before) ? EndOfItem(before) : ItemPos{};
    selStart_ = selEnd_ = anchor_ = caret_;
    EnsureVisibleItem();
}

void COutlineEditView::DeleteSelectedText() {
    const LogicalPos a = ToLogical(selStart_);
    const LogicalPos b = ToLogical(selEnd_);
    // The text goes from a.pos to b.pos within a's item, and the caret lands where the selection
    // started.
    outline_->DeleteText(a.node, a.pos, b.pos);
    caret_ = ToVisual(a);
    anchor_ = caret_;
    selStart_ = selEnd_ = caret_;
}

void COutlineEditView::TypeChar(char16_t c) {
    if (!ready_ || !CanEdit() || mouseSelecting_) return;
    // Control characters below 32 are not typed.
    if (c < 32) return;
    const bool multi = IsMultiSelection();
    if (multi && !ConfirmDeleteItems()) return;
    HideCaret();
    // A space opens a fresh undo action, so consecutive letters merge into one step and each space
    // starts another.
    Begin(UndoAction::Typing, c != u' ');
    if (multi) {
        DeleteSelectedItems();
        // After the items are deleted, the action is reopened with merge set, the way consecutive
        // typing joins.
        outline_->EndAction();
        outline_->BeginAction(UndoAction::Typing, true);
    } else if (HasSelection()) {
        DeleteSelectedText();
    }
    LogicalPos at = ToLogical(caret_);
    const CTextCtrl& text = at.node->item.text;
    // Overwrite removes the character after the caret. At the end of a line it removes the line
    // break instead: at {0,3} on a line three long, next becomes {1,0}. At the end of the text
    // nothing is removed.
    if (overwrite_ && at.pos < text.EndPos()) {
        TextPos next = at.pos;
        if (next.ch < text.LineLength(next.line)) ++next.ch;
        else {
            ++next.line;
            next.ch = 0;
        }
        outline_->DeleteText(at.node, at.pos, next);
    }
    TextPos end;
    outline_->InsertText(at.node, at.pos, QString(QChar(c)), &end);
    End();
    FinishEdit(LogicalPos{end, at.node});
}

void COutlineEditView::Enter(bool shift) {
    if (!ready_ || !CanEdit()) return;
    // In overwrite mode Enter does not edit; it moves down a row to column 0.
    if (overwrite_) {
        NavigationKey(Qt::Key_Down, Qt::NoModifier);
        caret_.col = 0;
        FinishMove(false, true);
        return;
    }
    const bool multi = IsMultiSelection();
    if (multi && !ConfirmDeleteItems()) return;
    HideCaret();
    Begin(UndoAction::Typing, false);
    if (multi) {
        DeleteSelectedItems();
        outline_->EndAction();
        outline_->BeginAction(UndoAction::Typing, true);
    } else if (HasSelection()) {
        DeleteSelectedText();
    }
    const LogicalPos at = ToLogical(caret_);
    // Shift+Enter inserts a line break inside the same item.
    if (shift) {
        TextPos end;
        outline_->InsertText(at.node, at.pos, QStringLiteral("\r\n"), &end);
        End();
        FinishEdit(LogicalPos{end, at.node});
        return;
    }
    // A plain Enter splits the item: the text after the caret is cut off, a new item is created
    // after this one, and the cut text goes to the start of the new item, where the caret lands.
    const TextPos itemEnd = at.node->item.text.EndPos();
    const QString tail = outline_->GetRangeText(at.node, at.pos, itemEnd);
    if (!tail.isEmpty()) outline_->DeleteText(at.node, at.pos, itemEnd);
    Node* created = outline_->NewItemAfter(at.node);
    // Creating an item is not announced: the view enters (and wraps) it itself.
    if (created) Reenter(created);
    if (created && !tail.isEmpty()) outline_->InsertText(created, TextPos{0, 0}, tail, nullptr);
    End();
    FinishEdit(LogicalPos{TextPos{0, 0}, created ? created : at.node});
}

void COutlineEditView::InsertTab() {
    // Tab is not inserted in overwrite mode. The character comes from Ctrl+Tab, because a plain
    // Tab indents.
    if (!ready_ || !CanEdit() || overwrite_) return;
    const bool multi = IsMultiSelection();
    if (multi && !ConfirmDeleteItems()) return;
    HideCaret();
    Begin(UndoAction::Typing, false);
    if (multi) DeleteSelectedItems();
    else if (HasSelection()) DeleteSelectedText();
    const LogicalPos at = ToLogical(caret_);
    TextPos end;
    outline_->InsertText(at.node, at.pos, QStringLiteral("\t"), &end);
    End();
    FinishEdit(LogicalPos{end, at.node});
}

// Returns true whenever a selection existed, even when the user declines the item prompt, so
// Delete and Backspace do not go on to remove a single character. It returns false only when
// nothing is selected.
bool COutlineEditView::DeleteSelectionAs(UndoAction kind) {
    const bool items = IsMultiSelection();
    if (!items && !HasSelection()) return false;
    if (items && !ConfirmDeleteItems()) return true;
    Begin(kind, false);
    if (items) DeleteSelectedItems();
    else DeleteSelectedText();
    End();
    FinishEdit(ToLogical(caret_));
    return true;
}

void COutlineEditView::DeleteForward() {
    if (!ready_ || !CanEdit()) return;
    if (DeleteSelectionAs(UndoAction::Delete)) return;
    const LogicalPos at = ToLogical(caret_);
    const CTextCtrl& text = at.node->item.text;
    if (!(at.pos < text.EndPos())) return;  // never joins two items
    TextPos next = at.pos;
    if (next.ch < text.LineLength(next.line)) ++next.ch;
    else {
        ++next.line;
        next.ch = 0;
    }
    Begin(UndoAction::Delete, false);
    outline_->DeleteText(at.node, at.pos, next);
    End();
    FinishEdit(at);
}

void COutlineEditView::Backspace() {
    if (!ready_ || !CanEdit()) return;
    if (DeleteSelectionAs(UndoAction::Backspace)) return;
    const LogicalPos at = ToLogical(caret_);
    // Inside an item Backspace removes one character. At column 0 of a later line it removes the
    // line break: from becomes {line-1, length of that line}.
    if (at.pos.ch > 0 || at.pos.line > 0) {
        TextPos from = at.pos;
        if (from.ch > 0) --from.ch;
        else {
            --from.line;
            from.ch = at.node->item.text.LineLength(from.line);
        }
        Begin(UndoAction::Backspace, false);
        outline_->DeleteText(at.node, from, at.pos);
        End();
        FinishEdit(LogicalPos{from, at.node});
        return;
    }
    // At the very start of an item it joins the item to the previous displayed one. An item with
    // children is refused with a warning.
    Node* prev = PrevDisplayed(at.node);
    if (!prev) return;
    if (at.node->firstChild) {
        platform::prompter().ask(edittexts::kCannotJoin, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
        return;
    }
    // The seam position is taken before the join so the caret lands between the two texts.
    const TextPos joinAt = prev->item.text.EndPos();
    Begin(UndoAction::Backspace, false);
    outline_->JoinWithNext(prev, at.node);
    End();
    FinishEdit(LogicalPos{joinAt, prev});
}

void COutlineEditView::WordBackspace() {
    if (!ready_ || !CanEdit()) return;
    // Without a selection, the span back to the previous word start is selected, but only within
    // the same item, so Backspace removes the word. Otherwise Backspace removes a single
    // character.
    if (!HasSelection()) {
        bool moved = false;
        const ItemPos to = WordLeft(caret_, &moved);
        if (moved && to.node == caret_.node) {
            anchor_ = caret_;
            SetSelection(to, caret_);
        }
    }
    Backspace();
}

// --- item commands ----------------------------------------------------------------------

bool COutlineEditView::CanIndentNow() const {
    // All four checks refuse during a multi-item selection and need a caret item.
    return ready_ && CanEdit() && !IsMultiSelection() && caret_.node && outline_->CanIndent(caret_.node, 0);
}
bool COutlineEditView::CanOutdentNow() const {
    return ready_ && CanEdit() && !IsMultiSelection() && caret_.node && outline_->CanOutdent(caret_.node);
}
bool COutlineEditView::CanMoveUpNow() const {
    return ready_ && CanEdit() && !IsMultiSelection() && caret_.node && outline_->CanMoveUp(caret_.node);
}
bool COutlineEditView::CanMoveDownNow() const {
    return ready_ && CanEdit() && !IsMultiSelection() && caret_.node && outline_->CanMoveDown(caret_.node);
}

void COutlineEditView::NewItem() {
    if (!ready_ || !CanEdit() || IsMultiSelection()) return;
    HideCaret();
    CollapseSelection();
    // The new item follows the caret's item, and the caret goes to its start; if nothing was
    // created, the caret stays in its old item.
    Begin(UndoAction::CreateNode, false);
    Node* created = outline_->NewItemAfter(caret_.node);
    if (created) Reenter(created);
    End();
    FinishEdit(LogicalPos{TextPos{0, 0}, created ? created : caret_.node});
}

void COutlineEditView::DeleteItem() {
    if (!ready_ || !CanEdit() || IsMultiSelection() || !caret_.node) return;
    DeleteItemAs(caret_.node, UndoAction::DeleteNode);
}

void COutlineEditView::DeleteItemAs(Node* node, UndoAction kind) {
    HideCaret();
    CollapseSelection();
    // Taken before the deletion, as the caret goes to this item's end afterwards.
    Node* before = PrevDisplayed(node);
    Begin(kind, false);
    outline_->DeleteItem(node);
    SyncIndex();
    caret_ = before && index_.Find(before) ? EndOfItem(before) : ItemPos{};
    // Runs before End, so an empty item appended because the outline became empty is added while
    // the action is still open.
    EnsureVisibleItem();
    End();
    FinishEdit(ToLogical(caret_));
}

void COutlineEditView::Indent() {
    if (!CanIndentNow()) return;
    HideCaret();
    CollapseSelection();
    // The logical position is kept so the caret returns to the same text once the rows have moved.
    const LogicalPos at = ToLogical(caret_);
    Node* node = caret_.node;
    // The item becomes a child of its previous visible sibling. Both runs are erased, and
    // afterwards only the sibling's run is entered, since it now holds the item.
    Node* target = outline_->GetPrevVisibleSibling(node);
    EraseRunOf(target);
    EraseRunOf(node);
    Begin(UndoAction::IndentNode, false);
    outline_->Indent(node);
    End();
    Reenter(target);
    FinishEdit(at);
}

void COutlineEditView::Outdent() {
    if (!CanOutdentNow()) return;
    HideCaret();
    CollapseSelection();
    const LogicalPos at = ToLogical(caret_);
    Node* node = caret_.node;
    Node* parent = outline_->GetParent(node);
    // The parent's run contains the item, so only it is erased. Afterwards the parent is entered
    // first, then the item, which now follows the parent's subtree; each goes in after the row
    // before it is indexed.
    EraseRunOf(parent);
    Begin(UndoAction::OutdentNode, false);
    outline_->Outdent(node);
    End();
    Reenter(parent);
    Reenter(node);
    FinishEdit(at);
}

void COutlineEditView::MoveUp() { MoveAmongSiblings(true); }

void COutlineEditView::MoveDown() { MoveAmongSiblings(false); }

void COutlineEditView::MoveAmongSiblings(bool up) {
    if (!(up ? CanMoveUpNow() : CanMoveDownNow())) return;
    HideCaret();
    CollapseSelection();
    const LogicalPos at = ToLogical(caret_);
    Node* node = caret_.node;
    Node* other = up ? outline_->GetPrevVisibleSibling(node) : outline_->GetNextVisibleSibling(node);
    // The two runs leave the index in display order and come back in their new one.
    Node* earlier = up ? other : node;
    Node* later = up ? node : other;
    EraseRunOf(earlier);
    EraseRunOf(later);
    Begin(up ? UndoAction::MoveUp : UndoAction::MoveDown, false);
    if (up) outline_->MoveUp(node);
    else outline_->MoveDown(node);
    End();
    // The one that was later comes first after the swap, so it is entered first. Moving up: node
    // precedes other once MoveUp returns, so node then other.
    Reenter(later);
    Reenter(earlier);
    FinishEdit(at);
}

void COutlineEditView::CollapseItem() {
    if (!ready_ || !caret_.node || !outline_->IsOpen(caret_.node)) return;
    HideCaret();
    // Marks the heading level as unset, so WriteSettingsToHeader stores 10 in its place.
    headingUnset_ = true;
    CollapseSelection();
    SavePositions();
    outline_->Collapse(caret_.node);
    // Only the descendants leave the index; the collapsed item keeps its row.
    if (RowIndex::Entry* e = index_.Find(caret_.node)) index_.EraseDescendants(e);
    Refresh();
}

void COutlineEditView::ExpandItem() {
    if (!ready_ || !caret_.node || !outline_->CanExpand(caret_.node)) return;
    HideCaret();
    headingUnset_ = true;
    CollapseSelection();
    SavePositions();
    outline_->Expand(caret_.node);
    // Re-entering the item rebuilds its run with the children now shown.
    Reenter(caret_.node);
    Refresh();
}

// Sorts the group's records into text changes, which only need rewrapping, and structure or flag
// changes, whose subtrees must be re-entered. A record that is not an outline record, has no node,
// or is of another kind makes the group unknown, and a full rebuild follows.
bool COutlineEditView::CollectReplayed(const CUndoGroup* group, Replayed* out) {
    if (!group) return false;
    for (const auto& r : *group) {
        const auto* o = dynamic_cast<const CUndoOutline*>(r.get());
        if (!o || !o->node) return false;
        switch (o->kind) {
        case UndoRecordKind::Text: out->texts.push_back(o->node); break;
        case UndoRecordKind::Position:
        case UndoRecordKind::Expand:
        case UndoRecordKind::Check:
        case UndoRecordKind::NodeAttached:
        case UndoRecordKind::NodeDetached: out->touched.push_back(o->node); break;
        default: return false;
        }
    }
    return true;
}

COutlineEditView::Node* COutlineEditView::TopOf(Node* node) const {
    // Detached items have no top and give null.
    if (!IsAttached(node)) return nullptr;
    while (Node* p = outline_->GetParent(node)) node = p;
    return node;
}

// Tops are recorded before the replay as well as after, because a move can put an item under a
// different top-level item.
void COutlineEditView::BeginReplay(bool known, Replayed& replayed) {
    replaying_ = known;
    if (!known) return;
    for (Node* n : replayed.touched)
        if (Node* top = TopOf(n)) replayed.tops.push_back(top);
}

void COutlineEditView::EndReplay(bool known, Replayed& replayed) {
    replaying_ = false;
    // Replaying moves and flags tells the view nothing: the top-level items whose
    // subtrees the group touched, before and after, are entered again, so an undo costs
    // what it touched, not the outline. A group of unknown records enters everything.
    if (!known) {
        RebuildIndex();
        return;
    }
    for (Node* n : replayed.touched)
        if (Node* top = TopOf(n)) replayed.tops.push_back(top);
    // Duplicates are dropped by pointer; the order does not matter, since the loop below orders
    // the re-entry itself.
    std::sort(replayed.tops.begin(), replayed.tops.end());
    replayed.tops.erase(std::unique(replayed.tops.begin(), replayed.tops.end()), replayed.tops.end());
    // Until now the index holds each such subtree where it stood before, as one run.
    for (Node* top : replayed.tops)
        if (RowIndex::Entry* e = index_.Find(top)) index_.EraseRun(e);
    std::vector<Node*> pending;
    for (Node* top : replayed.tops)
        if (IsAttached(top) && outline_->IsDisplayed(top)) pending.push_back(top);
    // Each goes in once the item before it is in: in document order, however listed.
    while (!pending.empty()) {
        bool progress = false;
        for (size_t i = 0; i < pending.size();) {
            Node* prev = outline_->GetPrevDisplayed(pending[i]);
            if (!prev || index_.Find(prev)) {
                Reenter(pending[i]);
                pending[i] = pending.back();
                pending.pop_back();
                progress = true;
            } else {
                ++i;
            }
        }
        if (!progress) {
            RebuildIndex();
            return;
        }
    }
    // The first visible row is cleared if its item left the index.
    if (firstVisible_.node && !index_.Find(firstVisible_.node)) firstVisible_ = ItemPos{};
    for (Node* n : replayed.texts)
        if (RowIndex::Entry* e = index_.Find(n)) WrapEntry(e);
}

void COutlineEditView::Undo() {
    CUndoOutlineMan* undo = outline_ ? outline_->GetUndo() : nullptr;
    if (!ready_ || !CanEdit() || !undo || !undo->CanUndo()) return;
    HideCaret();
    Node* node = nullptr;
    TextPos pos;
    Replayed replayed;
    // The group just before the undo position is the one undone; Redo reads the group at the
    // position itself.
    const bool known = CollectReplayed(undo->GetGroup(undo->GetPosition() - 1), &replayed);
    BeginReplay(known, replayed);
    outline_->Undo(&node, &pos);
    EndReplay(known, replayed);
    outline_->AfterChange(true);
    // The position steps back only after the replay and AfterChange.
    undo->StepBack();
    SyncIndex();
    MarkModified();
    // The caret goes to the item the undo reports, but only if it is still attached and shown.
    FinishEdit(LogicalPos{pos, node && IsAttached(node) && index_.Find(node) ? node : nullptr});
}

void COutlineEditView::Redo() {
    CUndoOutlineMan* undo = outline_ ? outline_->GetUndo() : nullptr;
    if (!ready_ || !CanEdit() || !undo || !undo->CanRedo()) return;
    HideCaret();
    Node* node = nullptr;
    TextPos pos;
    Replayed replayed;
    const bool known = CollectReplayed(undo->GetGroup(undo->GetPosition()), &replayed);
    BeginReplay(known, replayed);
    outline_->Redo(&node, &pos);
    EndReplay(known, replayed);
    outline_->AfterChange(false);
    undo->StepForward();
    SyncIndex();
    MarkModified();
    FinishEdit(LogicalPos{pos, node && IsAttached(node) && index_.Find(node) ? node : nullptr});
}

// --- keys and clicks --------------------------------------------------------------------

bool COutlineEditView::KeyDown(int key, Qt::KeyboardModifiers mods, const QString& text) {
    const bool shift = mods & Qt::ShiftModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    const bool alt = mods & Qt::AltModifier;
    const bool keypad = mods & Qt::KeypadModifier;
    // The keypad flag is read first and then stripped, so NavigationKey sees the plain modifiers.
    mods &= ~Qt::KeypadModifier;
    if (keypad && key == Qt::Key_Minus) { CollapseItem(); return true; }
    if (keypad && key == Qt::Key_Plus) { ExpandItem(); return true; }
    switch (key) {
    case Qt::Key_Tab:
        if (ctrl) InsertTab();
        else Indent();
        return true;
    case Qt::Key_Backtab: Outdent(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (ctrl) NewItem();
        else Enter(shift);
        return true;
    case Qt::Key_Delete: DeleteForward(); return true;
    case Qt::Key_Backspace:
        // Alt+Backspace is Undo, Ctrl+Backspace deletes a word.
        if (alt) Undo();
        else if (ctrl) WordBackspace();
        else Backspace();
        return true;
    case Qt::Key_Insert:
        // The older clipboard keys: Ctrl+Insert copies, Shift+Insert pastes.
        if (ctrl && !shift) Copy();
        else if (shift && !ctrl) Paste();
        else if (!shift && !ctrl) ToggleOverwrite();
        return true;
    case Qt::Key_Z: if (ctrl && !shift) { Undo(); return true; } break;
    case Qt::Key_Y: if (ctrl && !shift) { Redo(); return true; } break;
    case Qt::Key_A: if (ctrl && !shift) { SelectAll(); return true; } break;
    case Qt::Key_Left: if (alt) { Outdent(); return true; } break;
    case Qt::Key_Right: if (alt) { Indent(); return true; } break;
    case Qt::Key_Up: if (alt) { MoveUp(); return true; } break;
    case Qt::Key_Down: if (alt) { MoveDown(); return true; } break;
    default: break;
    }
    // Characters are typed only without Ctrl or Alt, and each printable one goes in separately;
    // DEL (127) is skipped.
    if (NavigationKey(key, mods)) return true;
    if (ctrl || alt) return false;
    bool typed = false;
    for (QChar c : text) {
        if (c.unicode() >= 32 && c.unicode() != 127) {
            TypeChar(c.unicode());
            typed = true;
        }
    }
    return typed;
}

void COutlineEditView::MouseDown(QPoint client, Qt::KeyboardModifiers mods, bool doubleClick) {
    if (!ready_) return;
    const HitResult hit = HitTest(client);
    markDown_ = nullptr;
    // Any press outside the title band ends a title edit in progress.
    if (hit.kind != HitResult::TitleBand) EndTitleEdit();
    switch (hit.kind) {
    case HitResult::TitleBand:
        mouseSelecting_ = false;
        if (CanEditTitle()) StartTitleEdit();
        return;
    case HitResult::Mark:
        // A press on an expand mark is remembered for MouseUp and may also start a drag; no click
        // is deferred.
        markDown_ = hit.node;
        ArmDrag(client, hit.node, false);
        return;
    case HitResult::Checkbox: {
        if (!CanEdit()) return;
        HideCaret();
        Node* node = hit.node;
        // Toggling a check is its own undo step. If the item is no longer indexed afterwards, the
        // caret is moved off it.
        Begin(UndoAction::CheckNode, false);
        outline_->ToggleCheck(node);
        End();
        SyncIndex();
        if (index_.Find(node)) caret_ = StartOfItem(node);
        else if (!MoveCaretOffHidden(node)) EnsureVisibleItem();
        FinishEdit(ToLogical(caret_));
        return;
    }
    case HitResult::Note:
        if (CanEdit()) OpenNoteDialog(hit.node);
        return;
    case HitResult::Picture:
        if (CanEdit()) OpenDrawingDialog(hit.node);
        return;
    default:
        // A press inside a multi-item selection may start dragging it; a release without
        // a drag is the click it would have been.
        if (hit.kind == HitResult::Text && !doubleClick && IsMultiSelection() && InMultiSelection(hit.node)) {
            ArmDrag(client, hit.node, true);
            pressMods_ = mods;
            return;
        }
        COutlineTextView::MouseDown(client, mods, doubleClick);
    }
}

void COutlineEditView::MouseUp(QPoint client) {
    // The press inside a multi-item selection was held back for a possible drag; with no drag, it
    // is replayed to the base view with its original point and modifiers, then released.
    if (pendingItemClick_) {
        DisarmDrag();
        pressedNode_ = nullptr;
        COutlineTextView::MouseDown(pressPoint_, pressMods_, false);
        COutlineTextView::MouseUp(client);
        return;
    }
    DisarmDrag();
    if (markDown_) {
        Node* node = markDown_;
        markDown_ = nullptr;
        const HitResult hit = HitTest(client);
        // The mark toggles only when released on the same mark it was pressed on: open collapses,
        // collapsed expands, a leaf just takes the caret.
        if (hit.kind == HitResult::Mark && hit.node == node) {
            caret_ = anchor_ = StartOfItem(node);
            if (outline_->IsOpen(node)) CollapseItem();
            else if (outline_->CanExpand(node)) ExpandItem();
            else FinishMove(false, false);
        }
        return;
    }
    COutlineTextView::MouseUp(client);
}

COutlineEditView::ContextMenuKind COutlineEditView::RightClick(QPoint client) {
    if (!ready_ || !CanEdit()) return ContextMenuKind::None;
    contextItem_ = nullptr;
    const HitResult hit = HitTest(client);
    switch (hit.kind) {
    // A right click on text moves the caret there first. Notes and pictures remember their item in
    // contextItem_ for the menu's commands.
    case HitResult::Text: {
        const ItemPos at = PointToPos(client);
        if (at.node) {
            caret_ = anchor_ = at;
            EnsureVisible(caret_);
        }
        return ContextMenuKind::Item;
    }
    case HitResult::Note:
        contextItem_ = hit.node;
        return ContextMenuKind::Note;
    case HitResult::Picture:
        contextItem_ = hit.node;
        return ContextMenuKind::Drawing;
    default: return ContextMenuKind::None;
    }
}

bool COutlineEditView::CanEditTitle() const {
    // The filing cabinet view, or an outline titled "Filing Cabinet", cannot have its title
    // edited.
    if (!ready_ || !CanEdit() || filingCabinet_) return false;
    QString title;
    outline_->GetTitle(title);
    return title != QStringLiteral("Filing Cabinet");
}

bool COutlineEditView::ApplyTitle(const QString& text) {
    // An empty or unchanged title is rejected. A COrvelleDoc changes the title itself; other
    // documents get it set on the outline and the document, which is marked modified.
    if (!ready_ || text.isEmpty()) return false;
    QString title;
    outline_->GetTitle(title);
    if (text == title) return false;
    if (auto* doc = dynamic_cast<COrvelleDoc*>(document())) return doc->ChangeTitle(text);
    outline_->SetTitle(text);
    if (platform::Document* doc = document()) {
        doc->setTitle(text);
        doc->setModified(true);
    }
    return true;
}

void COutlineEditView::WriteSettingsToHeader(COutlineMan& outline) {
    if (!ready_) return;
    // The caret's global row, clamped to at least 0, is stored as the selected index; an unset
    // heading level is stored as 10.
    const int64_t row = GlobalRow(caret_);
    outline.SetSelectedIndex(static_cast<int>(std::max<int64_t>(0, row)));
    outline.SetCheckMode(checkMode_);
    outline.SetHeadingLevel(headingUnset_ ? 10 : headingLevel_);
}

bool COutlineEditView::ReloadDocument() {
    platform::Document* doc = document();
    // Reloading needs a saved path. The view is closed before the same outline object reopens from
    // that path, and a failed open leaves the view closed.
    if (!outline_ || !doc || doc->pathName().isEmpty()) return false;
    COutlineMan* outline = outline_;
    Close();
    if (!outline->Open(doc->pathName())) return false;
    return OpenOutline(outline);
}
