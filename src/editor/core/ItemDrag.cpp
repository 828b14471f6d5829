/*
 * Runs the dragging of items, and text drops, in the rows. A press arms the drag with ArmDrag,
 * DragShouldStart reports when the mouse has moved far enough, and BeginItemDrag snapshots the
 * pressed item's subtree or the selected range as a fragment block. During the drag, DropPlaceAt
 * maps the mouse to a DropPlace adjusted by CheckDropPlace, and DropFeedbackRect gives the box
 * that shows it. DropItems performs a drop in this view, and EndItemDrag closes the drag, removing
 * moved items when the drop happened elsewhere; the drag fields of EditorState carry everything
 * between these calls.
 */
#include "editor/core/ItemDrag.h"

#include <algorithm>
#include <unordered_set>

#include "editor/core/OutlineEditor.h"
#include "model/OutlineItem.h"

namespace {

// Walks up from n through its parents, and is true when a is n itself or one of its ancestors.
bool IsAncestorOrSelf(const COutlineMan& outline, const COutlineNode* a, const COutlineNode* n) {
    for (; n; n = outline.GetParent(n))
        if (n == a) return true;
    return false;
}

}  // namespace

void ItemDrag::ArmDrag(QPoint client, Node* node, bool pendingClick) {
    s_.dragArmed = true;
    s_.pendingItemClick = pendingClick;
    s_.pressPoint = client;
    s_.dragNode = nullptr;
    s_.dragFirst = s_.dragLast = nullptr;
    // Every press starts from a clean drag, so nothing from an earlier drag rides along.
    s_.draggedNodes.clear();
    // The range goes along when the press is inside a multi-item selection (or on a mark
    // while one exists).
    if (ed_.Selection().IsMultiSelection()) {
        // The range is fixed at press time, so a selection change during the drag does not alter
        // what is carried.
        s_.dragFirst = s_.selStart.node;
        s_.dragLast = s_.selEnd.node;
    }
    s_.pressedNode = node;
}

void ItemDrag::DisarmDrag() {
    s_.dragArmed = false;
    s_.pendingItemClick = false;
}

bool ItemDrag::DragShouldStart(QPoint client) const {
    // The drag starts once the mouse leaves a 5-pixel margin around the press on either axis: a
    // move of (6, 0) starts it, while (5, 5) does not.
    return s_.dragArmed && (std::abs(client.x() - s_.pressPoint.x()) > 5 || std::abs(client.y() - s_.pressPoint.y()) > 5);
}

QString ItemDrag::BeginItemDrag() {
    const bool armed = s_.dragArmed;
    // Disarming first means a start that fails leaves no armed drag behind for the next mouse
    // move.
    DisarmDrag();
    s_.markDown = nullptr;
    if (!armed || !s_.ready || !s_.outline || !ed_.Editing().CanEdit() || !s_.pressedNode) return QString();
    s_.dragNode = s_.pressedNode;
    // The first feedback is the item's own row at its own level, which DropItems treats as no move
    // for a single item.
    s_.feedback = DropPlace{1, s_.dragNode, s_.dragNode->item.level};
    QString block;
    if (s_.dragFirst && s_.dragLast) {
        s_.draggedNodes = s_.outline->RangeItems(s_.dragFirst, s_.dragLast);
        block = s_.outline->CopyRange(s_.dragFirst, s_.dragLast);
    } else {
        block = s_.outline->CopySubtree(s_.dragNode);
    }
    // An empty block means nothing can be carried, so the drag is ended at once to reset its state
    // and show the caret.
    if (block.isEmpty()) {
        EndItemDrag(false);
        return QString();
    }
    ed_.Selection().HideCaret();
    // This is cleared so EndItemDrag can tell whether DropItems in this view took the drop.
    s_.droppedHere = false;
    return block;
}

// Gives the plain-text form of what BeginItemDrag carries, for targets that take only text.
QString ItemDrag::DraggedText() const {
    if (s_.dragFirst && s_.dragLast) return ed_.Clipboard().PlainTextOf(s_.dragFirst, s_.dragLast);
    if (s_.dragNode) return ed_.Clipboard().PlainTextOf(s_.dragNode, s_.dragNode);
    return QString();
}

void ItemDrag::DeleteDraggedItems() {
    if (s_.dragFirst && s_.dragLast) {
        // The item displayed before the removed ones is taken before deleting. The caret ends at
        // its end, or becomes an empty position when there is none or it is no longer indexed.
        Node* before = ed_.Layout().PrevDisplayed(s_.dragFirst);
        s_.outline->DeleteRange(s_.dragFirst, s_.dragLast);
        // A range deletion rebuilds the whole index, while a single subtree only syncs it.
        ed_.Layout().RebuildIndex();
        s_.caret = before && s_.index.Find(before) ? ed_.Layout().EndOfItem(before) : ItemPos{};
    } else if (s_.dragNode) {
        Node* before = ed_.Layout().PrevDisplayed(s_.dragNode);
        s_.outline->DeleteItem(s_.dragNode);
        ed_.Layout().SyncIndex();
        s_.caret = before && s_.index.Find(before) ? ed_.Layout().EndOfItem(before) : ItemPos{};
    }
    s_.anchor = s_.selStart = s_.selEnd = s_.caret;
    ed_.Editing().EnsureVisibleItem();
}

void ItemDrag::EndItemDrag(bool moved) {
    // A move whose drop was carried out elsewhere leaves this view to take the items away.
    if (moved && !s_.droppedHere && s_.dragNode && s_.ready && s_.outline) {
        ed_.Selection().HideCaret();
        ed_.Editing().Begin(UndoAction::DragAndDrop, false);
        DeleteDraggedItems();
        ed_.Editing().End();
        ed_.Editing().FinishEdit(ed_.Layout().ToLogical(s_.caret));
    } else if (s_.ready) {
        ed_.Selection().ShowCaret();
    }
    // All drag fields are cleared whatever the outcome, so the next press starts fresh.
    s_.dragNode = s_.pressedNode = nullptr;
    s_.dragFirst = s_.dragLast = nullptr;
    s_.draggedNodes.clear();
    s_.droppedHere = false;
    s_.feedback = DropPlace{};
    s_.host->Invalidate();
}

ItemDrag::DropPlace ItemDrag::DropPlaceAt(QPoint client, bool fromHere) {
    DropPlace place;
    if (!s_.ready || !s_.outline) return place;
    Node* first = ed_.Layout().FirstDisplayed();
    Node* last = ed_.Layout().LastDisplayed();
    if (!first || !last) return place;
    // The cabinet takes what comes from elsewhere at its end.
    if (s_.filingCabinet && !fromHere) {
        place = DropPlace{2, last, 0};
        return CheckDropPlace(place, fromHere) ? place : DropPlace{};
    }
    // The level whose expand and collapse cell holds the mouse.
    const int x = client.x() + ed_.Layout().HorizontalPos();
    for (int level = 0; level < OutlineMetrics::kLevels; ++level) {
        const int left = s_.metrics.markLeft[static_cast<size_t>(level)];
        if (x >= left && x < left + s_.metrics.markCell) {
            place.level = level;
            break;
        }
    }
    // Rows are counted from the top of the outline: the window shows them from the scroll
    // position on, below the title band while the view is at its top.
    const int64_t top = ed_.Layout().VerticalPos();
    const int rowsTop = top == 0 ? OutlineMetrics::kTitleBand : 0;
    // This is at least 1, so a zero line height cannot divide by zero below.
    const int line = std::max(1, s_.lineHeight);
    // For example, at the top with 10 rows of 19 pixels, the rows end 190 pixels below the title
    // band, and anything lower counts as after the last row.
    const int64_t lastBottom = rowsTop + (ed_.Layout().TotalRows() - top) * line;
    // Above the rows means above the outline's first item only while the view is at its
    // top (the title band); a scrolled view's top row takes drops before it like any other
    // row, and the drag scroll brings the rows above it in.
    if (client.y() < rowsTop) {
        place.position = 0;
        place.target = first;
    } else if (client.y() >= lastBottom) {
        place.position = 2;
        place.target = last;
    } else {
        place.position = 1;
        // The client y becomes a global row: with the view scrolled to row 30 and lines of 19, y
        // 40 is row 30 + 40/19 = 32.
        place.target = ed_.Layout().PosAtRow(top + (client.y() - rowsTop) / line).node;
        if (!place.target) return DropPlace{};
    }
    return CheckDropPlace(place, fromHere) ? place : DropPlace{};
}

bool ItemDrag::CheckDropPlace(DropPlace& p, bool fromHere) {
    Node* first = ed_.Layout().FirstDisplayed();
    Node* lastShown = ed_.Layout().LastDisplayed();
    if (!first || !lastShown || p.position < 0 || p.position > 2) return false;
    // range holds for a drag of several items from this view. Otherwise d is the single dragged
    // subtree, or null for drags from elsewhere, which skip the self checks.
    const bool range = fromHere && !s_.draggedNodes.empty();
    Node* d = fromHere && !range ? s_.dragNode : nullptr;
    const std::unordered_set<const Node*> dragged(s_.draggedNodes.begin(), s_.draggedNodes.end());
    auto isDragged = [&](const Node* n) { return range && dragged.count(n) != 0; };
    // A target inside the dragged range is moved to the range's first item, so the place is
    // checked against the range's own start.
    if (range && p.target && isDragged(p.target)) p.target = s_.draggedNodes.front();
    int& level = p.level;
    switch (p.position) {
    case 0:
        // A subtree that contains the first row cannot go above itself.
        if (d && IsAncestorOrSelf(*s_.outline, d, first)) return false;
        if (isDragged(first)) return false;
        p.target = first;
        level = 0;
        return true;
    case 2:
        if (d && IsAncestorOrSelf(*s_.outline, d, lastShown)) return false;
        if (isDragged(lastShown)) return false;
        p.target = lastShown;
        // After the last row the level is at most one deeper than that row and stays within the
        // levels: a last row at level 2 with a request of 5 gives 3.
        level = std::min({level, lastShown->item.level + 1, OutlineMetrics::kLevels - 1});
        return true;
    default: break;
    }
    Node* t = p.target;
    if (!t) return false;
    Node* v = ed_.Layout().PrevDisplayed(t);
    if (d && t == first && t == d) return false;
    // No row above the target means it is the first row, so the drop goes in at level 0.
    if (!v) {
        level = 0;
        return true;
    }
    // The row above lies inside the dragged subtree, so the drop would land within itself.
    if (d && IsAncestorOrSelf(*s_.outline, d, v)) return false;
    if (d && t == d) {
        // On its own row: deeper indents it as far as it may go, shallower outdents it
        // by one level, the same level is no move at all.
        if (level > d->item.level) {
            if (!s_.outline->CanIndent(d, 0)) return false;
            level = std::min({level, v->item.level + 1, s_.outline->GetIndentRoom(d)});
        } else if (level < d->item.level) {
            if (!s_.outline->CanOutdent(d)) return false;
            level = d->item.level - 1;
        } else {
            return false;
        }
        return true;
    }
    // The level may be at most one deeper than the row above: a row above at level 1 and a request
    // of 4 give 2. When the request is not deeper and TopOf gives the same node for both rows, the
    // level becomes the row above's, except that two level-0 rows give 1.
    if (v->item.level < level) level = v->item.level + 1;
    else if (ed_.Editing().TopOf(v) == ed_.Editing().TopOf(t)) level = v->item.level == 0 && level == 0 ? 1 : v->item.level;
    // A level past the last one falls back to the target's own level.
    if (level >= OutlineMetrics::kLevels) level = t->item.level;
    // A range is also kept at most one level below the row above and inside the level range.
    if (range) level = std::min({level, v->item.level + 1, OutlineMetrics::kLevels - 1});
    return true;
}

bool ItemDrag::DropItems(const DropPlace& place, const QString& block, bool copy, bool fromHere) {
    if (!s_.ready || !s_.outline || !ed_.Editing().CanEdit() || place.position == 3) return false;
    const bool range = fromHere && !s_.draggedNodes.empty();
    // Dropping a single item on its own row at its own level changes nothing and records no step.
    if (fromHere && !range && place.position == 1 && place.target == s_.dragNode &&
        place.level == s_.dragNode->item.level)
        return false;
    ed_.Selection().HideCaret();
    ed_.Editing().Begin(UndoAction::DragAndDrop, false);
    Node* placed = nullptr;
    if (fromHere && !range) {
        // A single subtree from this view is moved, or copied, as nodes.
        placed = s_.outline->MoveSubtreeTo(place.position, place.level, place.target, s_.dragNode, copy);
        s_.droppedHere = true;
    } else {
        // Identifiers stay only when a range moves within its own outline.
        placed = s_.outline->InsertFragmentAt(place.position, place.level, place.target, block, copy || !fromHere);
        // A moved range is inserted first and its originals deleted after, within the same undo
        // group.
        if (range && placed && !copy) DeleteDraggedItems();
        // The drop is marked as done here so that EndItemDrag does not delete the range again.
        if (range) s_.droppedHere = true;
    }
    ed_.Editing().End();
    // The index is rebuilt before the placed item is looked up, because its rows did not exist
    // before.
    ed_.Layout().RebuildIndex();
    // If the placed item is attached, its ancestors open and the caret goes to its start.
    // Otherwise the old caret is kept if it is still valid, or else put at the first displayed
    // item.
    if (placed && ed_.Layout().IsAttached(placed)) {
        // The new items show: their ancestors open.
        s_.outline->ExpandAncestors(placed);
        ed_.Layout().RebuildIndex();
        s_.caret = ed_.Layout().StartOfItem(placed);
    } else if (!ed_.Layout().ValidatePos(s_.caret)) {
        s_.caret = ed_.Layout().StartOfItem(ed_.Layout().FirstDisplayed());
    }
    s_.anchor = s_.caret;
    ed_.Selection().CollapseSelection();
    s_.feedback = DropPlace{};
    ed_.Editing().FinishEdit(ed_.Layout().ToLogical(s_.caret));
    return placed != nullptr;
}

QRect ItemDrag::DropFeedbackRect() {
    const DropPlace& p = s_.feedback;
    if (!s_.ready || p.position < 0 || p.position > 2 || !p.target || !ed_.Layout().IsAttached(p.target) || !s_.index.Find(p.target))
        return QRect();
    // The row the place is drawn on, in client coordinates, wherever it lies.
    const int64_t scrolled = ed_.Layout().VerticalPos();
    const int rowsTop = scrolled == 0 ? OutlineMetrics::kTitleBand : 0;
    auto rowY = [&](const ItemPos& pos) { return rowsTop + static_cast<int>(ed_.Layout().GlobalRow(pos) - scrolled) * s_.lineHeight; };
    int y = 0;
    // The box straddles a row boundary. For position 1 with lines of 19, y is 9 above the target's
    // top row, which centres the box on that top edge. Position 2 centres it on the bottom edge of
    // the target's last row, and position 0 starts its row a third of a line above the rows.
    if (p.position == 1) y = rowY(ed_.Layout().StartOfItem(p.target)) - s_.lineHeight / 2;
    else if (p.position == 2) y = rowY(ed_.Layout().EndOfItem(p.target)) + s_.lineHeight - s_.lineHeight / 2;
    else y = rowsTop - s_.lineHeight / 3;
    // No box is drawn when the place lies off the client area, above or below.
    if (y + s_.lineHeight < 0 || y > ed_.Layout().ClientHeight()) return QRect();
    // The level is clamped to 0..9 before it indexes markLeft, and the horizontal scroll is
    // subtracted to reach client coordinates; the box is then centred in the mark cell.
    const int left = s_.metrics.markLeft[static_cast<size_t>(std::clamp(p.level, 0, 9))] - 1 - ed_.Layout().HorizontalPos();
    const int x = left + (s_.metrics.markCell - OutlineMetrics::kGlyphWidth) / 2;
    const int boxTop = y + (s_.lineHeight - OutlineMetrics::kGlyphHeight) / 2;
    return QRect(x, boxTop, OutlineMetrics::kGlyphWidth, OutlineMetrics::kGlyphHeight);
}

void ItemDrag::DropText(QPoint client, const QString& text) {
    if (!s_.ready || !s_.outline || !ed_.Editing().CanEdit() || text.isEmpty()) return;
    // A point with no item under it takes no drop.
    const ItemPos at = ed_.Layout().PointToPos(client);
    if (!at.node) return;
    ed_.Selection().HideCaret();
    // The text goes in at the drop point, and any selection is collapsed there rather than
    // replaced.
    s_.caret = s_.anchor = at;
    ed_.Selection().CollapseSelection();
    const LogicalPos from = ed_.Layout().ToLogical(s_.caret);
    Node* last = from.node;
    TextPos end = from.pos;
    ed_.Editing().Begin(UndoAction::Paste, false);
    // PasteText reports the item and position where the text ended, and these become the caret
    // after the step.
    s_.outline->PasteText(from.node, from.pos, text, &last, &end);
    ed_.Layout().SyncIndex();
    ed_.Editing().End();
    ed_.Editing().FinishEdit(LogicalPos{end, last});
}
