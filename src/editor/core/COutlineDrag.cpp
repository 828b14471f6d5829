// Item drags of the outline window: arming and starting a drag, the drop place under the
// mouse with its checks, the drop as one undo step, and the source's part of a move.

#include <algorithm>
#include <unordered_set>

#include "editor/core/COutlineEditView.h"
#include "model/OutlineItem.h"

namespace {

bool IsAncestorOrSelf(const COutlineMan& outline, const COutlineNode* a, const COutlineNode* n) {
    for (; n; n = outline.GetParent(n))
        if (n == a) return true;
    return false;
}

}  // namespace

void COutlineEditView::ArmDrag(QPoint client, Node* node, bool pendingClick) {
    dragArmed_ = true;
    pendingItemClick_ = pendingClick;
    pressPoint_ = client;
    dragNode_ = nullptr;
    dragFirst_ = dragLast_ = nullptr;
    draggedNodes_.clear();
    // The range goes along when the press is inside a multi-item selection (or on a mark
    // while one exists).
    if (IsMultiSelection()) {
        dragFirst_ = selStart_.node;
        dragLast_ = selEnd_.node;
    }
    pressedNode_ = node;
}

void COutlineEditView::DisarmDrag() {
    dragArmed_ = false;
    pendingItemClick_ = false;
}

bool COutlineEditView::DragShouldStart(QPoint client) const {
    return dragArmed_ && (std::abs(client.x() - pressPoint_.x()) > 5 || std::abs(client.y() - pressPoint_.y()) > 5);
}

QString COutlineEditView::BeginItemDrag() {
    const bool armed = dragArmed_;
    DisarmDrag();
    markDown_ = nullptr;
    if (!armed || !ready_ || !outline_ || !CanEdit() || !pressedNode_) return QString();
    dragNode_ = pressedNode_;
    feedback_ = DropPlace{1, dragNode_, dragNode_->item.level};
    QString block;
    if (dragFirst_ && dragLast_) {
        draggedNodes_ = outline_->RangeItems(dragFirst_, dragLast_);
        block = outline_->CopyRange(dragFirst_, dragLast_);
    } else {
        block = outline_->CopySubtree(dragNode_);
    }
    if (block.isEmpty()) {
        EndItemDrag(false);
        return QString();
    }
    HideCaret();
    droppedHere_ = false;
    return block;
}

QString COutlineEditView::DraggedText() const {
    if (dragFirst_ && dragLast_) return PlainTextOf(dragFirst_, dragLast_);
    if (dragNode_) return PlainTextOf(dragNode_, dragNode_);
    return QString();
}

void COutlineEditView::DeleteDraggedItems() {
    if (dragFirst_ && dragLast_) {
        Node* before = PrevDisplayed(dragFirst_);
        outline_->DeleteRange(dragFirst_, dragLast_);
        RebuildIndex();
        caret_ = before && index_.Find(before) ? EndOfItem(before) : ItemPos{};
    } else if (dragNode_) {
        Node* before = PrevDisplayed(dragNode_);
        outline_->DeleteItem(dragNode_);
        SyncIndex();
        caret_ = before && index_.Find(before) ? EndOfItem(before) : ItemPos{};
    }
    anchor_ = selStart_ = selEnd_ = caret_;
    EnsureVisibleItem();
}

void COutlineEditView::EndItemDrag(bool moved) {
    // A move whose drop was carried out elsewhere leaves this view to take the items away.
    if (moved && !droppedHere_ && dragNode_ && ready_ && outline_) {
        HideCaret();
        Begin(UndoAction::DragAndDrop, false);
        DeleteDraggedItems();
        End();
        FinishEdit(ToLogical(caret_));
    } else if (ready_) {
        ShowCaret();
    }
    dragNode_ = pressedNode_ = nullptr;
    dragFirst_ = dragLast_ = nullptr;
    draggedNodes_.clear();
    droppedHere_ = false;
    feedback_ = DropPlace{};
    Invalidate();
}

COutlineEditView::DropPlace COutlineEditView::DropPlaceAt(QPoint client, bool fromHere) {
    DropPlace place;
    if (!ready_ || !outline_) return place;
    Node* first = FirstDisplayed();
    Node* last = LastDisplayed();
    if (!first || !last) return place;
    // The cabinet takes what comes from elsewhere at its end.
    if (filingCabinet_ && !fromHere) {
        place = DropPlace{2, last, 0};
        return CheckDropPlace(place, fromHere) ? place : DropPlace{};
    }
    // The level whose expand and collapse cell holds the mouse.
    const int x = client.x() + HorizontalPos();
    for (int level = 0; level < OutlineMetrics::kLevels; ++level) {
        const int left = metrics_.markLeft[static_cast<size_t>(level)];
        if (x >= left && x < left + metrics_.markCell) {
            place.level = level;
            break;
        }
    }
    // Rows are counted from the top of the outline: the window shows them from the scroll
    // position on, below the title band while the view is at its top.
    const int64_t top = VerticalPos();
    const int rowsTop = top == 0 ? OutlineMetrics::kTitleBand : 0;
    const int line = std::max(1, lineHeight_);
    const int64_t lastBottom = rowsTop + (TotalRows() - top) * line;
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
        place.target = PosAtRow(top + (client.y() - rowsTop) / line).node;
        if (!place.target) return DropPlace{};
    }
    return CheckDropPlace(place, fromHere) ? place : DropPlace{};
}

bool COutlineEditView::CheckDropPlace(DropPlace& p, bool fromHere) {
    Node* first = FirstDisplayed();
    Node* lastShown = LastDisplayed();
    if (!first || !lastShown || p.position < 0 || p.position > 2) return false;
    const bool range = fromHere && !draggedNodes_.empty();
    Node* d = fromHere && !range ? dragNode_ : nullptr;
    const std::unordered_set<const Node*> dragged(draggedNodes_.begin(), draggedNodes_.end());
    auto isDragged = [&](const Node* n) { return range && dragged.count(n) != 0; };
    if (range && p.target && isDragged(p.target)) p.target = draggedNodes_.front();
    int& level = p.level;
    switch (p.position) {
    case 0:
        if (d && IsAncestorOrSelf(*outline_, d, first)) return false;
        if (isDragged(first)) return false;
        p.target = first;
        level = 0;
        return true;
    case 2:
        if (d && IsAncestorOrSelf(*outline_, d, lastShown)) return false;
        if (isDragged(lastShown)) return false;
        p.target = lastShown;
        level = std::min({level, lastShown->item.level + 1, OutlineMetrics::kLevels - 1});
        return true;
    default: break;
    }
    Node* t = p.target;
    if (!t) return false;
    Node* v = PrevDisplayed(t);
    if (d && t == first && t == d) return false;
    if (!v) {
        level = 0;
        return true;
    }
    if (d && IsAncestorOrSelf(*outline_, d, v)) return false;
    if (d && t == d) {
        // On its own row: deeper indents it as far as it may go, shallower outdents it
        // by one level, the same level is no move at all.
        if (level > d->item.level) {
            if (!outline_->CanIndent(d, 0)) return false;
            level = std::min({level, v->item.level + 1, outline_->GetIndentRoom(d)});
        } else if (level < d->item.level) {
            if (!outline_->CanOutdent(d)) return false;
            level = d->item.level - 1;
        } else {
            return false;
        }
        return true;
    }
    if (v->item.level < level) level = v->item.level + 1;
    else if (TopOf(v) == TopOf(t)) level = v->item.level == 0 && level == 0 ? 1 : v->item.level;
    if (level >= OutlineMetrics::kLevels) level = t->item.level;
    if (range) level = std::min({level, v->item.level + 1, OutlineMetrics::kLevels - 1});
    return true;
}

bool COutlineEditView::DropItems(const DropPlace& place, const QString& block, bool copy, bool fromHere) {
    if (!ready_ || !outline_ || !CanEdit() || place.position == 3) return false;
    const bool range = fromHere && !draggedNodes_.empty();
    if (fromHere && !range && place.position == 1 && place.target == dragNode_ &&
        place.level == dragNode_->item.level)
        return false;
    HideCaret();
    Begin(UndoAction::DragAndDrop, false);
    Node* placed = nullptr;
    if (fromHere && !range) {
        placed = outline_->MoveSubtreeTo(place.position, place.level, place.target, dragNode_, copy);
        droppedHere_ = true;
    } else {
        // Identifiers stay only when a range moves within its own outline.
        placed = outline_->InsertFragmentAt(place.position, place.level, place.target, block, copy || !fromHere);
        if (range && placed && !copy) DeleteDraggedItems();
        if (range) droppedHere_ = true;
    }
    End();
    RebuildIndex();
    if (placed && IsAttached(placed)) {
        // The new items show: their ancestors open.
        outline_->ExpandAncestors(placed);
        RebuildIndex();
        caret_ = StartOfItem(placed);
    } else if (!ValidatePos(caret_)) {
        caret_ = StartOfItem(FirstDisplayed());
    }
    anchor_ = caret_;
    CollapseSelection();
    feedback_ = DropPlace{};
    FinishEdit(ToLogical(caret_));
    return placed != nullptr;
}

QRect COutlineEditView::DropFeedbackRect() {
    const DropPlace& p = feedback_;
    if (!ready_ || p.position < 0 || p.position > 2 || !p.target || !IsAttached(p.target) || !index_.Find(p.target))
        return QRect();
    // The row the place is drawn on, in client coordinates, wherever it lies.
    const int64_t scrolled = VerticalPos();
    const int rowsTop = scrolled == 0 ? OutlineMetrics::kTitleBand : 0;
    auto rowY = [&](const ItemPos& pos) { return rowsTop + static_cast<int>(GlobalRow(pos) - scrolled) * lineHeight_; };
    int y = 0;
    if (p.position == 1) y = rowY(StartOfItem(p.target)) - lineHeight_ / 2;
    else if (p.position == 2) y = rowY(EndOfItem(p.target)) + lineHeight_ - lineHeight_ / 2;
    else y = rowsTop - lineHeight_ / 3;
    if (y + lineHeight_ < 0 || y > ClientHeight()) return QRect();
    const int left = metrics_.markLeft[static_cast<size_t>(std::clamp(p.level, 0, 9))] - 1 - HorizontalPos();
    const int x = left + (metrics_.markCell - OutlineMetrics::kGlyphWidth) / 2;
    const int boxTop = y + (lineHeight_ - OutlineMetrics::kGlyphHeight) / 2;
    return QRect(x, boxTop, OutlineMetrics::kGlyphWidth, OutlineMetrics::kGlyphHeight);
}

void COutlineEditView::DropText(QPoint client, const QString& text) {
    if (!ready_ || !outline_ || !CanEdit() || text.isEmpty()) return;
    const ItemPos at = PointToPos(client);
    if (!at.node) return;
    HideCaret();
    caret_ = anchor_ = at;
    CollapseSelection();
    const LogicalPos from = ToLogical(caret_);
    Node* last = from.node;
    TextPos end = from.pos;
    Begin(UndoAction::Paste, false);
    outline_->PasteText(from.node, from.pos, text, &last, &end);
    SyncIndex();
    End();
    FinishEdit(LogicalPos{end, last});
}
