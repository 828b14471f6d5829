/*
 * Turns keys, mouse presses and commands into edits of the outline document. Each change is
 * bracketed by Begin and End, which open and close one undo action and mark the document modified.
 * Each change then ends in FinishEdit, which brings the row index up to date, places the caret,
 * collapses the selection and refreshes. Structural edits keep the row index in step themselves:
 * they erase the affected runs before the change and Reenter them afterwards in display order.
 * Undo and redo inspect the replayed group so that only the touched top-level subtrees are entered
 * again. All state (caret, anchor, selection, index, flags) lives in the EditorState shared with
 * the selection and layout parts.
 */
#include "editor/core/OutlineEditing.h"

#include <QFileInfo>
#include <QUrl>
#include <cmath>

#include "editor/core/OutlineEditor.h"
#include "document/COrvelleDoc.h"
#include "document/DocumentHost.h"
#include "model/LineNumbering.h"
#include "platform/Document.h"
#include "platform/Prompter.h"
#include "platform/QtFont.h"
#include "text/CTextCtrl.h"

// merge is passed through to the outline. TypeChar sets it for every character except a space, so
// a space starts a new undo step.
void OutlineEditing::Begin(UndoAction kind, bool merge) { s_.outline->BeginAction(kind, merge); }

// Every Begin in this file is paired with an End on the path that makes the change.
void OutlineEditing::End() {
    s_.outline->EndAction();
    s_.outline->AfterChange(true);
    MarkModified();
}

void OutlineEditing::MarkModified() {
    // Without a document there is nothing to mark.
    if (platform::Document* doc = ed_.Doc()) doc->SetModified(true);
}

void OutlineEditing::EraseRunOf(Node* node) {
    if (!node) return;
    // A null node, or one with no entry in the index, is a no-op. Callers erase runs before a
    // structural change so that no entry stays at an old place when Reenter adds the new one.
    if (RowIndex::Entry* e = s_.index.Find(node)) s_.index.EraseRun(e);
}

void OutlineEditing::FinishEdit(const LogicalPos& at) {
    ed_.Layout().SyncIndex();
    // The caret moves to the given position only if its item is attached and indexed. Otherwise
    // the caret is left alone and EnsureVisibleItem repairs it when needed.
    if (at.node && ed_.Layout().IsAttached(at.node) && s_.index.Find(at.node)) s_.caret = ed_.Layout().ToVisual(at);
    EnsureVisibleItem();
    // The anchor and both selection ends collapse onto the caret, so any edit leaves an empty
    // selection.
    s_.anchor = s_.caret;
    s_.selStart = s_.selEnd = s_.caret;
    ed_.Layout().SavePositions();
    ed_.Selection().Refresh();
}

void OutlineEditing::EnsureVisibleItem() {
    ed_.Layout().SyncIndex();
    // An outline with no displayed items gets one empty item, so there is always a place for the
    // caret. If the sync did not index the new item, the index is rebuilt.
    if (!s_.index.First()) {
        if (Node* n = s_.outline->AppendEmptyItem()) {
            ed_.Layout().SyncIndex();
            if (!s_.index.Find(n)) ed_.Layout().RebuildIndex();
            s_.caret = ed_.Layout().EndOfItem(n);
        }
    }
    // A caret that no longer validates goes to the start of the first displayed item.
    if (!ed_.Layout().ValidatePos(s_.caret)) s_.caret = ed_.Layout().StartOfItem(ed_.Layout().FirstDisplayed());
}

bool OutlineEditing::ConfirmDeleteItems() {
    // Only an explicit Yes confirms the deletion.
    return s_.host->Ask(edittexts::kDeleteSelectedItems, platform::PromptButtons::YesNo,
                                    platform::PromptIcon::Question) == platform::PromptAnswer::Yes;
}

void OutlineEditing::DeleteSelectedItems() {
    Node* first = s_.selStart.node;
    Node* last = s_.selEnd.node;
    // The item before the range is taken before the deletion, because afterwards the range is gone
    // and its neighbours cannot be found through it.
    Node* before = ed_.Layout().PrevDisplayed(first);
    s_.outline->DeleteRange(first, last);
    // Items left behind by the range (orphans) move without being announced.
    ed_.Layout().RebuildIndex();
    // The caret goes to the end of that item if it is still indexed. Otherwise it is left empty
    // for EnsureVisibleItem to place.
    s_.caret = before && s_.index.Find(before) ? ed_.Layout().EndOfItem(before) : ItemPos{};
    s_.selStart = s_.selEnd = s_.anchor = s_.caret;
    EnsureVisibleItem();
}

void OutlineEditing::DeleteSelectedText() {
    const LogicalPos a = ed_.Layout().ToLogical(s_.selStart);
    const LogicalPos b = ed_.Layout().ToLogical(s_.selEnd);
    // Deletes from a.pos to b.pos in a's item, then puts the caret where the deleted text began.
    s_.outline->DeleteText(a.node, a.pos, b.pos);
    s_.caret = ed_.Layout().ToVisual(a);
    s_.anchor = s_.caret;
    s_.selStart = s_.selEnd = s_.caret;
}

void OutlineEditing::TypeChar(char16_t c) {
    // Nothing is typed while a mouse selection is in progress or when editing is not allowed.
    // Control characters below 32 are dropped.
    if (!s_.ready || !CanEdit() || s_.mouseSelecting) return;
    if (c < 32) return;
    const bool multi = ed_.Selection().IsMultiSelection();
    // A multi-item selection is replaced only after the user confirms it; declining leaves
    // everything unchanged.
    if (multi && !ConfirmDeleteItems()) return;
    ed_.Selection().HideCaret();
    Begin(UndoAction::Typing, c != u' ');
    if (multi) {
        DeleteSelectedItems();
        // The action holding the item deletion is closed, and a Typing action is reopened with
        // merge set, the same flag consecutive non-space characters use.
        s_.outline->EndAction();
        s_.outline->BeginAction(UndoAction::Typing, true);
    } else if (ed_.Selection().HasSelection()) {
        DeleteSelectedText();
    }
    LogicalPos at = ed_.Layout().ToLogical(s_.caret);
    const CTextCtrl& text = at.node->item.text;
    // Overwrite removes the next character first. At the end of a line it removes the line break
    // instead: at (2,5) on a line of length 5, next becomes (3,0). At the very end of the text
    // nothing is removed.
    if (s_.overwrite && at.pos < text.EndPos()) {
        TextPos next = at.pos;
        if (next.ch < text.LineLength(next.line)) ++next.ch;
        else {
            ++next.line;
            next.ch = 0;
        }
        s_.outline->DeleteText(at.node, at.pos, next);
    }
    TextPos end;
    // end receives the position after the inserted character, and the caret is placed there.
    s_.outline->InsertText(at.node, at.pos, QString(QChar(c)), &end);
    End();
    FinishEdit(LogicalPos{end, at.node});
}

void OutlineEditing::Enter(bool shift) {
    if (!s_.ready || !CanEdit()) return;
    // In overwrite mode Enter only moves the caret down one line to column 0, without editing.
    if (s_.overwrite) {
        ed_.Selection().NavigationKey(Qt::Key_Down, Qt::NoModifier);
        s_.caret.col = 0;
        ed_.Selection().FinishMove(false, true);
        return;
    }
    const bool multi = ed_.Selection().IsMultiSelection();
    if (multi && !ConfirmDeleteItems()) return;
    ed_.Selection().HideCaret();
    Begin(UndoAction::Typing, false);
    if (multi) {
        DeleteSelectedItems();
        s_.outline->EndAction();
        s_.outline->BeginAction(UndoAction::Typing, true);
    } else if (ed_.Selection().HasSelection()) {
        DeleteSelectedText();
    }
    const LogicalPos at = ed_.Layout().ToLogical(s_.caret);
    // Shift+Enter breaks the line inside the same item, writing "\r\n" into its text.
    if (shift) {
        TextPos end;
        s_.outline->InsertText(at.node, at.pos, QStringLiteral("\r\n"), &end);
        End();
        FinishEdit(LogicalPos{end, at.node});
        return;
    }
    // Plain Enter splits the item. The text from the caret to the end moves into a new item placed
    // after it. Example: "abcdef" with the caret after "c" leaves "abc" and creates "def", with
    // the caret at the start of "def".
    const TextPos itemEnd = at.node->item.text.EndPos();
    const QString tail = s_.outline->GetRangeText(at.node, at.pos, itemEnd);
    if (!tail.isEmpty()) s_.outline->DeleteText(at.node, at.pos, itemEnd);
    Node* created = s_.outline->NewItemAfter(at.node);
    // Creating an item is not announced: the view enters (and wraps) it itself.
    if (created) ed_.Layout().Reenter(created);
    if (created && !tail.isEmpty()) s_.outline->InsertText(created, TextPos{0, 0}, tail, nullptr);
    End();
    // If no item was created, the caret goes to the start of the original item.
    FinishEdit(LogicalPos{TextPos{0, 0}, created ? created : at.node});
}

void OutlineEditing::InsertTab() {
    // Tab insertion is refused in overwrite mode. After an item deletion the action is not
    // reopened, so the tab joins the same action.
    if (!s_.ready || !CanEdit() || s_.overwrite) return;
    const bool multi = ed_.Selection().IsMultiSelection();
    if (multi && !ConfirmDeleteItems()) return;
    ed_.Selection().HideCaret();
    Begin(UndoAction::Typing, false);
    if (multi) DeleteSelectedItems();
    else if (ed_.Selection().HasSelection()) DeleteSelectedText();
    const LogicalPos at = ed_.Layout().ToLogical(s_.caret);
    TextPos end;
    s_.outline->InsertText(at.node, at.pos, QStringLiteral("\t"), &end);
    End();
    FinishEdit(LogicalPos{end, at.node});
}

// Returns false when nothing is selected, so the caller goes on to delete one character. Returns
// true when the user declines the item prompt, so the key is still consumed.
bool OutlineEditing::DeleteSelectionAs(UndoAction kind) {
    const bool items = ed_.Selection().IsMultiSelection();
    if (!items && !ed_.Selection().HasSelection()) return false;
    if (items && !ConfirmDeleteItems()) return true;
    Begin(kind, false);
    if (items) DeleteSelectedItems();
    else DeleteSelectedText();
    End();
    FinishEdit(ed_.Layout().ToLogical(s_.caret));
    return true;
}

void OutlineEditing::DeleteForward() {
    if (!s_.ready || !CanEdit()) return;
    if (DeleteSelectionAs(UndoAction::Delete)) return;
    const LogicalPos at = ed_.Layout().ToLogical(s_.caret);
    const CTextCtrl& text = at.node->item.text;
    if (!(at.pos < text.EndPos())) return;  // never joins two items
    // The next position is worked out as in overwrite typing: one character on, or the start of
    // the next line at a line end.
    TextPos next = at.pos;
    if (next.ch < text.LineLength(next.line)) ++next.ch;
    else {
        ++next.line;
        next.ch = 0;
    }
    Begin(UndoAction::Delete, false);
    s_.outline->DeleteText(at.node, at.pos, next);
    End();
    FinishEdit(at);
}

void OutlineEditing::Backspace() {
    if (!s_.ready || !CanEdit()) return;
    if (DeleteSelectionAs(UndoAction::Backspace)) return;
    const LogicalPos at = ed_.Layout().ToLogical(s_.caret);
    // Inside the text, Backspace removes the previous character. At the start of a line it removes
    // the break before it, starting from the end of the line above.
    if (at.pos.ch > 0 || at.pos.line > 0) {
        TextPos from = at.pos;
        if (from.ch > 0) --from.ch;
        else {
            --from.line;
            from.ch = at.node->item.text.LineLength(from.line);
        }
        Begin(UndoAction::Backspace, false);
        s_.outline->DeleteText(at.node, from, at.pos);
        End();
        FinishEdit(LogicalPos{from, at.node});
        return;
    }
    // At the very start of an item, Backspace joins the item into the previous displayed item.
    // Nothing happens if no item is displayed before it.
    Node* prev = ed_.Layout().PrevDisplayed(at.node);
    if (!prev) return;
    // An item that has children cannot be joined; the user gets a warning and nothing changes.
    if (at.node->firstChild) {
        s_.host->Ask(edittexts::kCannotJoin, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
        return;
    }
    // The join point is read before the join, because afterwards prev's end lies past the joined
    // text. The caret goes to this point.
    const TextPos joinAt = prev->item.text.EndPos();
    Begin(UndoAction::Backspace, false);
    s_.outline->JoinWithNext(prev, at.node);
    End();
    FinishEdit(LogicalPos{joinAt, prev});
}

void OutlineEditing::WordBackspace() {
    if (!s_.ready || !CanEdit()) return;
    // With no selection, the text from the word start to the caret is selected, but only when the
    // word start lies in the same item. Backspace then deletes that selection. Across items it
    // falls back to a single-character backspace.
    if (!ed_.Selection().HasSelection()) {
        bool moved = false;
        const ItemPos to = ed_.Selection().WordLeft(s_.caret, &moved);
        if (moved && to.node == s_.caret.node) {
            s_.anchor = s_.caret;
            ed_.Selection().SetSelection(to, s_.caret);
        }
    }
    Backspace();
}

// These four checks feed both Update and the guards of Indent, Outdent, MoveUp and MoveDown. All
// of them need a single caret item and editing allowed.
bool OutlineEditing::CanIndentNow() const {
    return s_.ready && CanEdit() && !ed_.Selection().IsMultiSelection() && s_.caret.node && s_.outline->CanIndent(s_.caret.node, 0);
}

bool OutlineEditing::CanOutdentNow() const {
    return s_.ready && CanEdit() && !ed_.Selection().IsMultiSelection() && s_.caret.node && s_.outline->CanOutdent(s_.caret.node);
}

bool OutlineEditing::CanMoveUpNow() const {
    return s_.ready && CanEdit() && !ed_.Selection().IsMultiSelection() && s_.caret.node && s_.outline->CanMoveUp(s_.caret.node);
}

bool OutlineEditing::CanMoveDownNow() const {
    return s_.ready && CanEdit() && !ed_.Selection().IsMultiSelection() && s_.caret.node && s_.outline->CanMoveDown(s_.caret.node);
}

void OutlineEditing::NewItem() {
    if (!s_.ready || !CanEdit() || ed_.Selection().IsMultiSelection()) return;
    ed_.Selection().HideCaret();
    ed_.Selection().CollapseSelection();
    Begin(UndoAction::CreateNode, false);
    // The new empty item goes after the caret's item and is entered into the index directly. The
    // caret starts at its beginning.
    Node* created = s_.outline->NewItemAfter(s_.caret.node);
    if (created) ed_.Layout().Reenter(created);
    End();
    FinishEdit(LogicalPos{TextPos{0, 0}, created ? created : s_.caret.node});
}

void OutlineEditing::DeleteItem() {
    if (!s_.ready || !CanEdit() || ed_.Selection().IsMultiSelection() || !s_.caret.node) return;
    DeleteItemAs(s_.caret.node, UndoAction::DeleteNode);
}

void OutlineEditing::DeleteItemAs(Node* node, UndoAction kind) {
    ed_.Selection().HideCaret();
    ed_.Selection().CollapseSelection();
    // The previous displayed item is taken before the deletion, while the node can still be
    // located.
    Node* before = ed_.Layout().PrevDisplayed(node);
    Begin(kind, false);
    s_.outline->DeleteItem(node);
    ed_.Layout().SyncIndex();
    s_.caret = before && s_.index.Find(before) ? ed_.Layout().EndOfItem(before) : ItemPos{};
    // EnsureVisibleItem runs before End, so an empty item appended to an emptied outline belongs
    // to the same undo step as the deletion.
    EnsureVisibleItem();
    End();
    FinishEdit(ed_.Layout().ToLogical(s_.caret));
}

void OutlineEditing::Indent() {
    if (!CanIndentNow()) return;
    ed_.Selection().HideCaret();
    ed_.Selection().CollapseSelection();
    // The caret is kept as a logical position because the rows of the moved item change.
    // FinishEdit converts it back afterwards.
    const LogicalPos at = ed_.Layout().ToLogical(s_.caret);
    Node* node = s_.caret.node;
    Node* target = s_.outline->GetPrevVisibleSibling(node);
    // The node becomes a child of its previous visible sibling. Both runs are erased, and target
    // is entered again with the node now inside its subtree.
    EraseRunOf(target);
    EraseRunOf(node);
    Begin(UndoAction::IndentNode, false);
    s_.outline->Indent(node);
    End();
    ed_.Layout().Reenter(target);
    FinishEdit(at);
}

void OutlineEditing::Outdent() {
    if (!CanOutdentNow()) return;
    ed_.Selection().HideCaret();
    ed_.Selection().CollapseSelection();
    const LogicalPos at = ed_.Layout().ToLogical(s_.caret);
    Node* node = s_.caret.node;
    Node* parent = s_.outline->GetParent(node);
    // The parent's run includes the node. After the outdent the node follows the parent's subtree,
    // so the parent is entered first and the node after it.
    EraseRunOf(parent);
    Begin(UndoAction::OutdentNode, false);
    s_.outline->Outdent(node);
    End();
    ed_.Layout().Reenter(parent);
    ed_.Layout().Reenter(node);
    FinishEdit(at);
}

void OutlineEditing::MoveUp() { MoveAmongSiblings(true); }

void OutlineEditing::MoveDown() { MoveAmongSiblings(false); }

void OutlineEditing::MoveAmongSiblings(bool up) {
    if (!(up ? CanMoveUpNow() : CanMoveDownNow())) return;
    ed_.Selection().HideCaret();
    ed_.Selection().CollapseSelection();
    const LogicalPos at = ed_.Layout().ToLogical(s_.caret);
    Node* node = s_.caret.node;
    Node* other = up ? s_.outline->GetPrevVisibleSibling(node) : s_.outline->GetNextVisibleSibling(node);
    // The two runs leave the index in display order and come back in their new one.
    Node* earlier = up ? other : node;
    Node* later = up ? node : other;
    EraseRunOf(earlier);
    EraseRunOf(later);
    Begin(up ? UndoAction::MoveUp : UndoAction::MoveDown, false);
    if (up) s_.outline->MoveUp(node);
    else s_.outline->MoveDown(node);
    End();
    // The two are entered in their new display order. Example: moving B up over A turns A, B into
    // B, A, so B (later) goes in before A (earlier).
    ed_.Layout().Reenter(later);
    ed_.Layout().Reenter(earlier);
    FinishEdit(at);
}

void OutlineEditing::CollapseItem() {
    if (!s_.ready || !s_.caret.node || !s_.outline->IsOpen(s_.caret.node)) return;
    ed_.Selection().HideCaret();
    // headingUnset records that the view no longer follows one heading level. SetHeadingSlider
    // clears it again.
    s_.headingUnset = true;
    ed_.Selection().CollapseSelection();
    ed_.Layout().SavePositions();
    s_.outline->Collapse(s_.caret.node);
    // The hidden descendants are erased from the index directly instead of rebuilding the index.
    if (RowIndex::Entry* e = s_.index.Find(s_.caret.node)) s_.index.EraseDescendants(e);
    ed_.Selection().Refresh();
}

void OutlineEditing::ExpandItem() {
    if (!s_.ready || !s_.caret.node || !s_.outline->CanExpand(s_.caret.node)) return;
    ed_.Selection().HideCaret();
    s_.headingUnset = true;
    ed_.Selection().CollapseSelection();
    ed_.Layout().SavePositions();
    s_.outline->Expand(s_.caret.node);
    // Entering the caret's item again brings in the descendants that have just become visible.
    ed_.Layout().Reenter(s_.caret.node);
    ed_.Selection().Refresh();
}

bool OutlineEditing::CollectReplayed(const CUndoGroup* group, Replayed* out) {
    // A null group counts as unknown.
    if (!group) return false;
    for (const auto& r : *group) {
        // Text records only need their item wrapped again. Position, expand, check, attach and
        // detach records need their item's subtree entered again. Any other record, a record that
        // is not an outline record, or one without a node makes the whole group unknown, so
        // EndReplay rebuilds the index.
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

OutlineEditing::Node* OutlineEditing::TopOf(Node* node) const {
    // Climbs to the top-level ancestor. Detached nodes have none and give null.
    if (!ed_.Layout().IsAttached(node)) return nullptr;
    while (Node* p = s_.outline->GetParent(node)) node = p;
    return node;
}

void OutlineEditing::BeginReplay(bool known, Replayed& replayed) {
    // replaying is set only for known groups. The tops gathered here are where the touched items
    // stood before the replay; EndReplay adds where they stand after, because a move can change an
    // item's top-level ancestor.
    s_.replaying = known;
    if (!known) return;
    for (Node* n : replayed.touched)
        if (Node* top = TopOf(n)) replayed.tops.push_back(top);
}

void OutlineEditing::EndReplay(bool known, Replayed& replayed) {
    s_.replaying = false;
    // Replaying moves and flags tells the view nothing: the top-level items whose
    // subtrees the group touched, before and after, are entered again, so an undo costs
    // what it touched, not the outline. A group of unknown records enters everything.
    if (!known) {
        ed_.Layout().RebuildIndex();
        return;
    }
    for (Node* n : replayed.touched)
        if (Node* top = TopOf(n)) replayed.tops.push_back(top);
    // Sorting by pointer only brings duplicates together so unique can drop them. It says nothing
    // about document order.
    std::sort(replayed.tops.begin(), replayed.tops.end());
    replayed.tops.erase(std::unique(replayed.tops.begin(), replayed.tops.end()), replayed.tops.end());
    // Until now the index holds each such subtree where it stood before, as one run.
    for (Node* top : replayed.tops)
        if (RowIndex::Entry* e = s_.index.Find(top)) s_.index.EraseRun(e);
    std::vector<Node*> pending;
    // Only tops that are attached and displayed after the replay are entered again. The runs of
    // the others have already been erased.
    for (Node* top : replayed.tops)
        if (ed_.Layout().IsAttached(top) && s_.outline->IsDisplayed(top)) pending.push_back(top);
    // Each goes in once the item before it is in: in document order, however listed.
    while (!pending.empty()) {
        bool progress = false;
        // Removal swaps in the last element, so order within a pass varies. Example: with pending
        // [Y, X] and Y displayed right after X's subtree, the first pass skips Y and enters X, and
        // the second pass enters Y.
        for (size_t i = 0; i < pending.size();) {
            Node* prev = s_.outline->GetPrevDisplayed(pending[i]);
            if (!prev || s_.index.Find(prev)) {
                ed_.Layout().Reenter(pending[i]);
                pending[i] = pending.back();
                pending.pop_back();
                progress = true;
            } else {
                ++i;
            }
        }
        // A pass that enters nothing means some item before a pending top never arrives. The whole
        // index is then rebuilt instead.
        if (!progress) {
            ed_.Layout().RebuildIndex();
            return;
        }
    }
    // A first visible item that is no longer indexed is cleared.
    if (s_.firstVisible.node && !s_.index.Find(s_.firstVisible.node)) s_.firstVisible = ItemPos{};
    // Items whose text changed are wrapped again, after all entries are in place.
    for (Node* n : replayed.texts)
        if (RowIndex::Entry* e = s_.index.Find(n)) ed_.Layout().WrapEntry(e);
}

void OutlineEditing::Undo() {
    CUndoOutlineMan* undo = s_.outline ? s_.outline->GetUndo() : nullptr;
    if (!s_.ready || !CanEdit() || !undo || !undo->CanUndo()) return;
    ed_.Selection().HideCaret();
    Node* node = nullptr;
    TextPos pos;
    Replayed replayed;
    // The group just before the undo position is the one undone; Redo reads the group at the
    // position itself.
    const bool known = CollectReplayed(undo->GetGroup(undo->GetPosition() - 1), &replayed);
    BeginReplay(known, replayed);
    // The outline reports the item and position of the replayed change. The caret goes there only
    // if that item is still attached and indexed. Otherwise FinishEdit keeps the caret and
    // EnsureVisibleItem repairs it.
    s_.outline->Undo(&node, &pos);
    EndReplay(known, replayed);
    s_.outline->AfterChange(true);
    // The undo position steps back only after the replay and its index repair.
    undo->StepBack();
    ed_.Layout().SyncIndex();
    MarkModified();
    FinishEdit(LogicalPos{pos, node && ed_.Layout().IsAttached(node) && s_.index.Find(node) ? node : nullptr});
}

void OutlineEditing::Redo() {
    CUndoOutlineMan* undo = s_.outline ? s_.outline->GetUndo() : nullptr;
    if (!s_.ready || !CanEdit() || !undo || !undo->CanRedo()) return;
    ed_.Selection().HideCaret();
    Node* node = nullptr;
    TextPos pos;
    Replayed replayed;
    const bool known = CollectReplayed(undo->GetGroup(undo->GetPosition()), &replayed);
    BeginReplay(known, replayed);
    s_.outline->Redo(&node, &pos);
    EndReplay(known, replayed);
    s_.outline->AfterChange(false);
    undo->StepForward();
    ed_.Layout().SyncIndex();
    MarkModified();
    FinishEdit(LogicalPos{pos, node && ed_.Layout().IsAttached(node) && s_.index.Find(node) ? node : nullptr});
}

bool OutlineEditing::KeyDown(int key, Qt::KeyboardModifiers mods, const QString& text) {
    const bool shift = mods & Qt::ShiftModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    const bool alt = mods & Qt::AltModifier;
    const bool keypad = mods & Qt::KeypadModifier;
    // The keypad flag is recorded and then removed, so keypad arrows and keys navigate like the
    // main ones.
    mods &= ~Qt::KeypadModifier;
    if (keypad && key == Qt::Key_Minus) { CollapseItem(); return true; }
    if (keypad && key == Qt::Key_Plus) { ExpandItem(); return true; }
    switch (key) {
    case Qt::Key_Tab:
        // Tab indents the item and Ctrl+Tab types a tab character.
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
        // Alt+Backspace undoes, Ctrl+Backspace deletes the word to the left.
        if (alt) Undo();
        else if (ctrl) WordBackspace();
        else Backspace();
        return true;
    case Qt::Key_Insert:
        // The older clipboard keys: Ctrl+Insert copies, Shift+Insert pastes.
        if (ctrl && !shift) ed_.Clipboard().Copy();
        else if (shift && !ctrl) ed_.Clipboard().Paste();
        else if (!shift && !ctrl) ToggleOverwrite();
        return true;
    case Qt::Key_Z: if (ctrl && !shift) { Undo(); return true; } break;
    case Qt::Key_Y: if (ctrl && !shift) { Redo(); return true; } break;
    case Qt::Key_A: if (ctrl && !shift) { ed_.Selection().SelectAll(); return true; } break;
    case Qt::Key_Left: if (alt) { Outdent(); return true; } break;
    case Qt::Key_Right: if (alt) { Indent(); return true; } break;
    case Qt::Key_Up: if (alt) { MoveUp(); return true; } break;
    case Qt::Key_Down: if (alt) { MoveDown(); return true; } break;
    default: break;
    }
    if (ed_.Selection().NavigationKey(key, mods)) return true;
    // Unhandled Ctrl and Alt combinations return false so the window's shortcuts can take them.
    if (ctrl || alt) return false;
    bool typed = false;
    for (QChar c : text) {
        // Each printable character in text is typed separately, so each goes through TypeChar's
        // checks and undo merging. DEL (127) is skipped.
        if (c.unicode() >= 32 && c.unicode() != 127) {
            TypeChar(c.unicode());
            typed = true;
        }
    }
    return typed;
}

void OutlineEditing::MouseDown(QPoint client, Qt::KeyboardModifiers mods, bool doubleClick) {
    if (!s_.ready) return;
    const HitResult hit = ed_.Layout().HitTest(client);
    // The pressed mark is cleared on every press. A title edit in progress ends on any press
    // outside the title band.
    s_.markDown = nullptr;
    if (hit.kind != HitResult::TitleBand) s_.host->EndTitleEdit();
    switch (hit.kind) {
    case HitResult::TitleBand:
        s_.mouseSelecting = false;
        if (CanEditTitle()) s_.host->StartTitleEdit();
        return;
    case HitResult::Mark:
        s_.markDown = hit.node;
        ed_.Drag().ArmDrag(client, hit.node, false);
        return;
    case HitResult::Checkbox: {
        if (!CanEdit()) return;
        ed_.Selection().HideCaret();
        Node* node = hit.node;
        // A checkbox toggle is its own undo action. If the item is hidden afterwards, as when
        // checked items are hidden, the caret moves to the nearest displayed item.
        Begin(UndoAction::CheckNode, false);
        s_.outline->ToggleCheck(node);
        End();
        ed_.Layout().SyncIndex();
        if (s_.index.Find(node)) s_.caret = ed_.Layout().StartOfItem(node);
        else if (!MoveCaretOffHidden(node)) EnsureVisibleItem();
        FinishEdit(ed_.Layout().ToLogical(s_.caret));
        return;
    }
    case HitResult::Note:
        if (CanEdit()) ed_.Attachments().EditNoteOf(hit.node);
        return;
    case HitResult::Picture:
        if (CanEdit()) ed_.Attachments().EditPictureOf(hit.node);
        return;
    default:
        // A press inside a multi-item selection may start dragging it; a release without
        // a drag is the click it would have been.
        if (hit.kind == HitResult::Text && !doubleClick && ed_.Selection().IsMultiSelection() && ed_.Selection().InMultiSelection(hit.node)) {
            ed_.Drag().ArmDrag(client, hit.node, true);
            s_.pressMods = mods;
            return;
        }
        ed_.Selection().MouseDown(client, mods, doubleClick);
    }
}

void OutlineEditing::MouseUp(QPoint client) {
    // A pending item click is replayed as an ordinary selection press at the original point with
    // the original modifiers, followed by the release.
    if (s_.pendingItemClick) {
        ed_.Drag().DisarmDrag();
        s_.pressedNode = nullptr;
        ed_.Selection().MouseDown(s_.pressPoint, s_.pressMods, false);
        ed_.Selection().MouseUp(client);
        return;
    }
    ed_.Drag().DisarmDrag();
    if (s_.markDown) {
        Node* node = s_.markDown;
        s_.markDown = nullptr;
        const HitResult hit = ed_.Layout().HitTest(client);
        // A mark acts only when released on the same item's mark. The item collapses if it is
        // open, expands if it can, and otherwise the caret just moves onto it.
        if (hit.kind == HitResult::Mark && hit.node == node) {
            s_.caret = s_.anchor = ed_.Layout().StartOfItem(node);
            if (s_.outline->IsOpen(node)) CollapseItem();
            else if (s_.outline->CanExpand(node)) ExpandItem();
            else ed_.Selection().FinishMove(false, false);
        }
        return;
    }
    ed_.Selection().MouseUp(client);
}

OutlineEditing::ContextMenuKind OutlineEditing::RightClick(QPoint client) {
    if (!s_.ready || !CanEdit()) return ContextMenuKind::None;
    // contextItem is cleared on every right click and set only for a note or picture hit. Execute
    // reads it for the note and drawing commands.
    s_.contextItem = nullptr;
    const HitResult hit = ed_.Layout().HitTest(client);
    switch (hit.kind) {
    case HitResult::Text: {
        const ItemPos at = ed_.Layout().PointToPos(client);
        if (at.node) {
            // On text, the click moves the caret and anchor there so the item menu acts on the
            // clicked item.
            s_.caret = s_.anchor = at;
            ed_.Layout().EnsureVisible(s_.caret);
        }
        return ContextMenuKind::Item;
    }
    case HitResult::Note:
        s_.contextItem = hit.node;
        return ContextMenuKind::Note;
    case HitResult::Picture:
        s_.contextItem = hit.node;
        return ContextMenuKind::Drawing;
    default: return ContextMenuKind::None;
    }
}

bool OutlineEditing::CanEditTitle() const {
    // The title cannot be edited in the filing cabinet, nor in an outline titled "Filing Cabinet".
    if (!s_.ready || !CanEdit() || s_.filingCabinet) return false;
    QString title;
    s_.outline->GetTitle(title);
    return title != QStringLiteral("Filing Cabinet");
}

bool OutlineEditing::ApplyTitle(const QString& text) {
    // An empty or unchanged title is refused. A COrvelleDoc changes its title itself; any other
    // document gets the title on the outline and the document and is marked modified.
    if (!s_.ready || text.isEmpty()) return false;
    QString title;
    s_.outline->GetTitle(title);
    if (text == title) return false;
    if (auto* doc = dynamic_cast<COrvelleDoc*>(ed_.Doc())) return doc->ChangeTitle(text);
    s_.outline->SetTitle(text);
    if (platform::Document* doc = ed_.Doc()) {
        doc->SetTitle(text);
        doc->SetModified(true);
    }
    return true;
}

void OutlineEditing::DuplicateItem() {
    if (!s_.ready || !CanEdit() || ed_.Selection().IsMultiSelection() || !s_.caret.node) return;
    ed_.Selection().HideCaret();
    ed_.Selection().CollapseSelection();
    const LogicalPos at = ed_.Layout().ToLogical(s_.caret);
    Begin(UndoAction::Duplicate, false);
    Node* copy = s_.outline->DuplicateItem(s_.caret.node);
    End();
    // The copy is entered into the index, while the caret stays at its logical place in the
    // original.
    if (copy) ed_.Layout().Reenter(copy);
    FinishEdit(at);
}

void OutlineEditing::CreateFirstItemStep(UndoAction kind) {
    // The new empty item is its own undo action of the given kind. The caret moves to it only if
    // it ends up indexed.
    Begin(kind, false);
    Node* n = s_.outline->AppendEmptyItem();
    End();
    ed_.Layout().RebuildIndex();
    if (n && s_.index.Find(n)) {
        ed_.Layout().EnsureWrapped(n);
        s_.caret = ed_.Layout().EndOfItem(n);
    }
}

// Returns true with the caret unchanged while old is still displayed. Otherwise the caret goes to
// the end of the nearest displayed item before old in preorder, then the start of the nearest
// after it, then the start of the first displayed item. Returns false only when nothing is
// displayed.
bool OutlineEditing::MoveCaretOffHidden(Node* old) {
    ed_.Layout().SyncIndex();
    if (old && ed_.Layout().IsAttached(old) && s_.index.Find(old)) return true;
    if (old && ed_.Layout().IsAttached(old)) {
        for (Node* p = s_.outline->GetPrevInPreorder(old); p; p = s_.outline->GetPrevInPreorder(p))
            if (s_.index.Find(p)) {
                ed_.Layout().EnsureWrapped(p);
                s_.caret = ed_.Layout().EndOfItem(p);
                return true;
            }
        for (Node* n = s_.outline->GetNextInPreorder(old); n; n = s_.outline->GetNextInPreorder(n))
            if (s_.index.Find(n)) {
                s_.caret = ed_.Layout().StartOfItem(n);
                return true;
            }
    }
    if (Node* first = ed_.Layout().FirstDisplayed()) {
        s_.caret = ed_.Layout().StartOfItem(first);
        return true;
    }
    return false;
}

void OutlineEditing::DeleteChecked() {
    if (!s_.ready || !CanEdit()) return;
    if (s_.host->Ask(edittexts::kDeleteChecked, platform::PromptButtons::YesNo,
                                 platform::PromptIcon::Question) != platform::PromptAnswer::Yes)
        return;
    ed_.Selection().HideCaret();
    ed_.Selection().CollapseSelection();
    Begin(UndoAction::DeleteChecked, false);
    s_.outline->DeleteChecked();
    // Deleting announces each item; what is left is entered afresh in one pass.
    ed_.Layout().RebuildIndex();
    bool created = false;
    // If deleting checked items empties the view, one empty item is appended inside the same
    // action.
    if (!s_.index.First()) {
        if (Node* n = s_.outline->AppendEmptyItem()) {
            ed_.Layout().RebuildIndex();
            ed_.Layout().EnsureWrapped(n);
            s_.caret = ed_.Layout().EndOfItem(n);
            created = true;
        }
    }
    End();
    if (!created && !ed_.Layout().ValidatePos(s_.caret)) s_.caret = ed_.Layout().StartOfItem(ed_.Layout().FirstDisplayed());
    FinishEdit(ed_.Layout().ToLogical(s_.caret));
}

void OutlineEditing::UncheckChecked() {
    if (!s_.ready || !CanEdit()) return;
    ed_.Selection().HideCaret();
    ed_.Selection().CollapseSelection();
    const LogicalPos at = ed_.Layout().ToLogical(s_.caret);
    Begin(UndoAction::UncheckAll, false);
    s_.outline->UncheckAll();
    End();
    // With checked items hidden, every one of them comes back into view.
    if (!s_.outline->GetShowChecked()) ed_.Layout().RebuildIndex();
    FinishEdit(at);
}

// Sorting opens no undo action and marks the document modified directly. firstVisible is cleared
// because the sorted order moves the items.
void OutlineEditing::Sort(bool ascending) {
    if (!s_.ready) return;
    ed_.Selection().HideCaret();
    ed_.Selection().CollapseSelection();
    ed_.Layout().SavePositions();
    s_.outline->SortOutline(ascending);
    ed_.Layout().RebuildIndex();
    s_.firstVisible = ItemPos{};
    if (platform::Document* doc = ed_.Doc()) doc->SetModified(true);
    ed_.Selection().Refresh();
}

void OutlineEditing::ChangeCheckMode(::CheckMode mode) {
    if (!s_.ready) return;
    ed_.Selection().HideCaret();
    ed_.Selection().CollapseSelection();
    Node* old = s_.caret.node;
    ed_.Layout().SetCheckMode(mode);
    // If the new mode leaves nothing displayed, an empty item is created as its own Paste undo
    // action.
    if (!MoveCaretOffHidden(old)) CreateFirstItemStep(UndoAction::Paste);
    s_.anchor = s_.selStart = s_.selEnd = s_.caret;
    ed_.Layout().SavePositions();
    ed_.Selection().Refresh();
}

bool OutlineEditing::CanInsertDateTime() const {
    // Needs EditEnabled, which includes the focus, while InsertDateTime itself checks only
    // CanEdit.
    return s_.ready && s_.outline && EditEnabled() && !ed_.Selection().IsMultiSelection();
}

void OutlineEditing::InsertDateTime(UndoAction kind, const QString& text) {
    if (!s_.ready || !s_.outline || !CanEdit() || ed_.Selection().IsMultiSelection() || !s_.caret.node) return;
    ed_.Selection().HideCaret();
    Begin(kind, false);
    if (ed_.Selection().HasSelection()) DeleteSelectedText();
    LogicalPos at = ed_.Layout().ToLogical(s_.caret);
    TextPos end;
    // Empty text inserts nothing. The caret moves to the end only when the insert reports success.
    if (!text.isEmpty() && s_.outline->InsertText(at.node, at.pos, text, &end)) at.pos = end;
    End();
    FinishEdit(at);
}

// A hidden caret still allows editing when a single-item selection exists.
bool OutlineEditing::EditEnabled() const {
    const CaretSelection& selection = ed_.Selection();
    return s_.ready && CanEdit() && s_.hasFocus &&
           (!s_.caretHidden || (selection.HasSelection() && !selection.IsMultiSelection()));
}
