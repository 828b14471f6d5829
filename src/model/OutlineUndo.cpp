// Applying undo records, and the pass that follows every change group.
//
// Every record is applied atomically: either it is checked to fit the tree and applied
// whole, or nothing changes and the apply fails. A record's kind always says where its
// node is (NodeAttached: in the tree, NodeDetached: held by the record), so after a
// failure part way through a group the outline is consistent; the history is then
// discarded, because the rest of it no longer describes the outline.

#include <algorithm>

#include "model/OutlineMan.h"

// Moves the node back to the placement in first, after checking that it fits. The node must be
// attached, and the parent (null for the top level) must be attached and outside the node's own
// subtree. The previous sibling must be a child of that parent. The two placements are then
// swapped, so applying the same record again moves the node back; this is how one record serves
// both Undo and Redo.
bool COutlineMan::ApplyPosition(CUndoOutlPos* r) {
    Node* node = r->node;
    if (!node || node->item.removed || !node->parent) return false;
    Node* parent = r->first.parent;
    Node* previous = r->first.previous;
    // A parent inside the node's own subtree would make the node its own ancestor once it is
    // attached.
    if (parent && (parent->item.removed || !parent->parent || IsAncestorOf(node, parent))) return false;
    // The previous sibling cannot be the node itself, because the node is detached before it is
    // attached again.
    if (previous && (previous == node || previous->parent != Real(parent))) return false;
    // Taken before Detach, because detaching changes the node's previous sibling and its parent's
    // child list.
    const UndoPlacement now{GetParent(node), node->previous};
    Detach(node);
    if (previous) AttachAfter(node, parent, previous);
    else AttachFirst(node, parent);
    r->first = now;
    r->second = {parent, previous};
    // The moved node takes its new parent's level plus one: a parent at level 2 gives level 3, and
    // the top level gives 0.
    SetLevelAndRelevel(node, parent ? parent->item.level + 1 : 0, false);
    return true;
}

// Undoes an insertion or redoes a deletion. Only a leaf can be detached; a node with children
// makes the apply fail. The item's fields are flushed into its database record and copied into the
// undo record. The item's record is then dropped and the node is detached, after which this record
// owns the node.
bool COutlineMan::ApplyDetach(CUndoDelete* r) {
    Node* node = r->node;
    if (!node || node->item.removed || !node->parent || node->firstChild) return false;
    node->item.StoreToRecord();
    if (node->item.record) r->record.CopyFieldsFrom(*node->item.record);
    // The observer is told while the node is still in the tree and unchanged.
    if (OutlineObserver* o = Observer()) o->ItemDetaching(node);
    // The current place is saved so that ApplyAttach can put the node back exactly there.
    r->first = {GetParent(node), node->previous};
    RemoveItemRecord(node);
    node->item.removed = true;
    Detach(node);
    r->kind = UndoRecordKind::NodeDetached;
    return true;
}

bool COutlineMan::ApplyAttach(CUndoDelete* r) {
    Node* node = r->node;
    if (!node || !node->item.removed) return false;
    Node* parent = r->first.parent;
    Node* previous = r->first.previous;
    if (parent && (parent->item.removed || !parent->parent)) return false;
    if (previous && previous->parent != Real(parent)) return false;
    COutlineRecord* record = CreateRecord();
    // If no record can be created, the method returns before the tree is touched, so the apply
    // stays atomic.
    if (!record) return false;
    record->CopyFieldsFrom(r->record);
    node->item.record = record;
    node->item.LoadFromRecord();
    // The level is set before attaching, from the saved parent: parent level plus one, or 0 at the
    // top level.
    node->item.SetLevel(parent ? parent->item.level + 1 : 0);
    // The item holds text and note again; the copy would only double them.
    r->record.text = QString();
    r->record.note = QString();
    if (previous) AttachAfter(node, parent, previous);
    else AttachFirst(node, parent);
    // The removed flag and the kind change only after attaching. From here on the record names a
    // node in the tree again, so its destructor will not delete the node.
    node->item.removed = false;
    r->kind = UndoRecordKind::NodeAttached;
    if (OutlineObserver* o = Observer()) o->ItemInserted(node);
    return true;
}

// Applies one record in either direction and reports where the caret should go. Records that are
// not outline records change nothing and count as success. Returning false stops the group and
// triggers recovery.
bool COutlineMan::ApplyRecord(CUndoRecord* record, bool undo, Node** caret, TextPos* pos) {
    auto* r = dynamic_cast<CUndoOutline*>(record);
    if (!r) return true;
    switch (r->kind) {
    case UndoRecordKind::Text: {
        auto* t = static_cast<CUndoOutlText*>(r);
        Node* node = t->node;
        if (!node || node->item.removed) return false;
        // Text is removed when undoing an insertion (inserted and undo both true) or redoing a
        // deletion (both false). Otherwise the saved text is inserted again.
        const bool remove = t->inserted == undo;
        if (remove) {
            // Both ends must still be valid positions in the item's text; if not, the record no
            // longer matches the item.
            if (!node->item.text.IsValidTextPos(t->start) || !node->item.text.IsValidTextPos(t->end))
                return false;
            if (!RawDeleteText(node, t->start, t->end)) return false;
            *pos = t->start;
        } else {
            if (!node->item.text.IsValidTextPos(t->start)) return false;
            TextPos end = t->start;
            // RawInsertText reports the end of the inserted text through end, and the caret is
            // placed there.
            if (!RawInsertText(node, t->start, t->text, &end)) return false;
            *pos = end;
        }
        *caret = node;
        // Text records return here, so the caret keeps its exact text position instead of the item
        // start set below.
        return true;
    }
    case UndoRecordKind::Check: {
        auto* c = static_cast<CUndoOutlCheck*>(r);
        if (!c->node || c->node->item.removed) return false;
        if (OutlineObserver* o = Observer()) o->CheckChanging(c->node);
        // The item gets the stored mark and the record keeps the old one, so the next apply
        // reverses the change.
        std::swap(c->node->item.checked, c->value);
        break;
    }
    case UndoRecordKind::Expand: {
        auto* e = static_cast<CUndoOutlExpand*>(r);
        if (!e->node || e->node->item.removed) return false;
        std::swap(e->node->item.expanded, e->value);
        break;
    }
    case UndoRecordKind::Position:
        if (!ApplyPosition(static_cast<CUndoOutlPos*>(r))) return false;
        break;
    case UndoRecordKind::NodeAttached:
        if (!ApplyDetach(static_cast<CUndoDelete*>(r))) return false;
        break;
    case UndoRecordKind::NodeDetached:
        if (!ApplyAttach(static_cast<CUndoDelete*>(r))) return false;
        break;
    default:
        // Plain records change nothing and leave the caret as it is.
        return true;
    }
    *caret = CaretNodeFor(r);
    *pos = TextPos{0, 0};
    return true;
}

// The node itself when it is displayed, else the nearest displayed item before it. The
// caret never opens collapsed items: Undo gives back the document as it was, expanded
// flags included.
COutlineNode* COutlineMan::CaretNodeFor(CUndoOutline* r) {
    Node* cand = r->node;
    if (!cand || cand->item.removed) {
        cand = nullptr;
        // Only placement records, CUndoDelete included since it derives from CUndoOutlPos, give a
        // place to fall back to.
        if (auto* p = dynamic_cast<CUndoOutlPos*>(r)) {
            Node* prev = p->first.previous;
            if (prev && !prev->item.removed && prev->parent) {
                cand = prev;
                // From the previous sibling, the loop descends through last visible children while
                // they are expanded. This reaches the item shown just before where the node stood.
                while (cand->item.expanded)
                    if (Node* c = GetLastVisibleChild(cand)) cand = c; else break;
            } else if (p->first.parent && !p->first.parent->item.removed) {
                cand = p->first.parent;
            }
        }
    }
    while (cand && !IsDisplayed(cand)) cand = GetPrevDisplayed(cand);
    // When nothing before the node is displayed, the first visible item takes the caret.
    return cand ? cand : GetFirstVisibleItem();
}

// Undo applies the records newest first and Redo applies them oldest first: with n = 3, Undo uses
// indices 2, 1, 0. The outputs are written only on success, and the last record applied decides
// the caret.
bool COutlineMan::ApplyGroup(CUndoGroup* g, bool undo, Node** node, TextPos* pos) {
    Node* caret = nullptr;
    TextPos at{0, 0};
    const size_t n = g->size();
    for (size_t k = 0; k < n; ++k) {
        CUndoRecord* r = (*g)[undo ? n - 1 - k : k];
        if (!ApplyRecord(r, undo, &caret, &at)) {
            // Records already applied stay applied; recovery throws away the history, which no
            // longer describes the outline.
            RecoverFromFailedApply(node, pos);
            return false;
        }
    }
    if (node) *node = caret;
    if (pos) *pos = at;
    return true;
}

// Clears the widest-ordinal state and renumbers the whole outline. The caret goes to the first
// visible item, which EnsureNextItem creates when there is none.
void COutlineMan::RecoverFromFailedApply(Node** node, TextPos* pos) {
    if (undo_) undo_->DiscardAll();
    widest_ = {};
    RenumberAll();
    Node* first = GetFirstVisibleItem();
    if (!first) first = EnsureNextItem(nullptr);
    if (node) *node = first;
    if (pos) *pos = TextPos{0, 0};
}

bool COutlineMan::Undo(Node** node, TextPos* pos) {
    if (!undo_ || !undo_->CanUndo()) return false;
    return ApplyGroup(undo_->GetGroup(undo_->GetPosition() - 1), true, node, pos);
}

bool COutlineMan::Redo(Node** node, TextPos* pos) {
    if (!undo_ || !undo_->CanRedo()) return false;
    return ApplyGroup(undo_->GetGroup(undo_->GetPosition()), false, node, pos);
}

// A true flag selects the group just before the position and a false flag the group at it. The
// pass collects the nodes the group touched and the parents whose children need new numbers. With
// auto-checking on, it recomputes check marks upward, then renumbers each affected sibling list
// once.
void COutlineMan::AfterChange(bool flag) {
    if (!undo_) return;
    CUndoGroup* g = undo_->GetGroup(flag ? undo_->GetPosition() - 1 : undo_->GetPosition());
    if (!g) return;
    const bool autoCheck = prefs_->AutoChecking();

    // ownCheck marks a node whose own check mark was changed by the record, as opposed to a node
    // that was merely moved or inserted.
    struct Touched { Node* node; bool ownCheck; };
    std::vector<Touched> touched;
    std::vector<Node*> parents;  // whose children are renumbered; null is the top level
    auto alive = [](Node* n) { return n && !n->item.removed && n->parent; };
    auto touch = [&](Node* n, bool ownCheck) {
        if (alive(n)) touched.push_back({n, ownCheck});
    };
    auto touchParent = [&](Node* p) {
        // A null parent stands for the top level and is kept, so that top-level items are
        // renumbered too.
        if (!p) parents.push_back(nullptr);
        else if (alive(p)) { touched.push_back({p, false}); parents.push_back(p); }
    };

    for (const auto& rec : *g) {
        auto* r = dynamic_cast<CUndoOutline*>(rec.get());
        if (!r) continue;
        switch (r->kind) {
        case UndoRecordKind::Position: {
            auto* p = static_cast<CUndoOutlPos*>(r);
            touch(p->node, false);
            touchParent(p->first.parent);
            // The old and new sibling lists both change, so both parents are renumbered.
            touchParent(p->second.parent);
            break;
        }
        case UndoRecordKind::NodeAttached:
            touch(r->node, false);
            break;
        case UndoRecordKind::NodeDetached: {
            auto* d = static_cast<CUndoDelete*>(r);
            if (alive(d->node)) touch(d->node, false);
            else if (!d->first.parent || alive(d->first.parent)) touch(GetFirstVisibleChild(d->first.parent), false);
            touchParent(d->first.parent);
            break;
        }
        case UndoRecordKind::Check:
            // Hidden checked items change visibility with their check mark, so their
            // siblings' numbers change even without auto-checking.
            if (autoCheck || !showChecked_) touch(r->node, true);
            break;
        default:
            break;
        }
    }

    if (autoCheck) {
        // Deepest levels come first, so a parent is recomputed only after its touched descendants.
        // The stable sort keeps record order among nodes of equal level.
        std::stable_sort(touched.begin(), touched.end(), [](const Touched& a, const Touched& b) {
            return a.node->item.level > b.node->item.level;
        });
        for (const Touched& t : touched) {
            // A mark the user set stays as set; its parent follows it. Any other touched
            // node with children follows its own children.
            Node* n = (t.ownCheck || !t.node->firstChild) ? GetParent(t.node) : t.node;
            while (n && n->firstChild) {
                const bool all = AllChildrenChecked(n);
                // The climb stops at the first node whose mark already agrees with its children,
                // since nothing above it changes.
                if (n->item.checked == all) break;
                if (OutlineObserver* o = Observer(); o && all) o->CheckChanging(n);
                n->item.checked = all;
                // With checked items hidden, a changed mark changes which siblings are shown, so
                // that sibling list is renumbered.
                if (!showChecked_) parents.push_back(GetParent(n));
                n = GetParent(n);
            }
        }
    }

    for (const Touched& t : touched) parents.push_back(GetParent(t.node));
    // Sorting and removing duplicates renumbers each sibling list once, however many records
    // touched it.
    std::sort(parents.begin(), parents.end());
    parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
    for (Node* p : parents) {
        if (p && !alive(p)) continue;
        const int level = p ? p->item.level + 1 : 0;
        // Only levels 0 through 9 are numbered, the same range the observer's NumberWidthChanged
        // uses.
        if (level > 9) continue;
        ResetWidest(level, p);
        RenumberChildren(p, false);
    }
}
