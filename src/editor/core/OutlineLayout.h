#pragma once
// Layout and rows: the measures of the font and the numbers, the columns, the row index
// (every displayed item in display order with its row count, so the row at a scroll
// position, the scroll range and the distance between two places cost O(log n)),
// wrapping (what is on screen at once, the rest in idle steps), the scroll positions,
// hit testing and the pixel places of positions. It hears the outline's notifications
// and keeps the index in step with them.
//
// An item's rows are an estimate until it is wrapped for the current width and font.
// The top of the window is held as an item and a row in it (firstVisible), never as a
// bare row number, so estimates settling above the window move neither the picture nor
// the caret. Edits turn positions into their logical form around re-wrapping
// (SavePositions / RestorePositions).

#include "editor/core/EditorState.h"

class OutlineEditor;

class OutlineLayout : public OutlineObserver {
public:
    using Node = COutlineNode;
    OutlineLayout(OutlineEditor& editor, EditorState& state) : ed_(editor), s_(state) {}

    // --- measures and layout ------------------------------------------------------------
    void EnsureFont(const platform::LogFont& font);
    void MeasureLineHeight();
    void MeasureNumbers();
    int RecalcLayout();
    void UpdateScrollBars();
    void SetClientSize(int width, int height);
    int ClientWidth() const { return s_.clientWidth; }
    int ClientHeight() const { return s_.clientHeight; }
    int LineHeight() const { return s_.lineHeight; }
    int TextHeight() const { return s_.textHeight; }
    int DocumentWidth() const { return s_.docWidth; }
    const OutlineMetrics& Metrics() const { return s_.metrics; }
    const CTextFont& Font() const { return s_.font; }
    QColor TextColor() const { return s_.textColor; }
    void SetCheckMode(::CheckMode mode);
    ::CheckMode CheckMode() const { return s_.checkMode; }
    // --- rows and scrolling -------------------------------------------------------------
    int64_t TotalRows();
    int64_t VerticalPos();
    int64_t VerticalMax() const { return s_.vMax; }
    int HorizontalPos() const { return s_.hPos; }
    int HorizontalMax() const { return s_.hMax; }
    void SetVerticalPos(int64_t pos);
    void SetHorizontalPos(int pos);
    void ScrollRows(int64_t delta);
    // Rows that fit below the band: the page of Page Up and Page Down.
    int PageRows();
    // One wheel notch of `lines` rows; a positive delta scrolls up.
    void Wheel(int delta, int linesPerNotch);
    ItemPos FirstVisible();
    // The row of p counted over every displayed row, -1 when p is not displayed.
    int64_t GlobalRow(const ItemPos& p);
    // The start of a global row (clamped into the outline).
    ItemPos PosAtRow(int64_t row);
    HitResult HitTest(QPoint client);
    ItemPos PointToPos(QPoint client);
    QPoint CaretPoint(const ItemPos& p);
    int RowsBetween(const ItemPos& from, const ItemPos& to);
    ItemPos PosAtOffset(int pixels, const ItemPos& from);
    bool IsPosVisible(const ItemPos& p);
    void EnsureVisible(const ItemPos& p);
    void SavePositions();
    void RestorePositions();
    // --- wrapping -----------------------------------------------------------------------
    // Wraps the items on screen that still carry an estimate; painting runs it first.
    void WrapOnScreen();
    // Wraps up to `budget` more items off screen; true while some remain.
    bool WrapSomeMore(int budget);
    bool HasWrapPending() const { return !s_.wrapDone; }
    // Drops the index and enters every displayed item again (after changes that arrive
    // without notifications: undo of moves, sorting, heading levels, check modes).
    void RebuildIndex();
    const RowIndex& Index() const { return s_.index; }
    int PaintWidth() const { return s_.hMax > 0 ? s_.hMax + 1 : s_.clientWidth; }
    // --- the outline's notifications ----------------------------------------------------
    void ItemDetaching(Node* node) override;
    void TextChanged(Node* node) override;
    void MarkersChanged(Node* node) override;
    void ItemInserted(Node* node) override;
    void NumberWidthChanged(int level) override;
    void CheckChanging(Node* node) override;

    // For the other parts of the editor.
    bool ValidatePos(ItemPos& p);
    ItemPos EndOfItem(Node* node);
    ItemPos StartOfItem(Node* node) { return ItemPos{0, 0, node}; }
    Node* PrevDisplayed(Node* node);
    Node* NextDisplayed(Node* node);
    Node* FirstDisplayed();
    Node* LastDisplayed();
    int32_t RowLength(const Node* node, int32_t row) const;
    int32_t RowCountOf(const Node* node) const;
    LogicalPos ToLogical(const ItemPos& p) const;
    ItemPos ToVisual(const LogicalPos& p) const;
    // Enters node's displayed subtree again after it moved, changed level or opened.
    void Reenter(Node* node);
    void SyncIndex();
    bool IsAttached(const Node* node) const;
    void WrapEntry(RowIndex::Entry* e);
    // Wraps node for the current layout when it still carries an estimate; the caret
    // and the edits work on wrapped rows only.
    void EnsureWrapped(const Node* node);
    bool IsCurrent(const RowIndex::Entry* e) const;
    bool IsDisplayedInIndex(const Node* node) const { return s_.index.Find(node) != nullptr; }

private:
    OutlineEditor& ed_;
    EditorState& s_;
};
