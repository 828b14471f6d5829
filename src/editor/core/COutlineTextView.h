#pragma once
// The outline window without its widget: layout, rows and scroll positions, hit testing,
// painting onto a QPainter, and the caret, anchor, selection and navigation keys. The
// widget above (COrvelleView) hands it the client size, events and a painter, and hears
// back through a few virtuals (repaint, scroll bars, caret).
//
// Rows: every displayed item is an entry of a RowIndex in display order, with its row
// count, so the row at a scroll position, the scroll range and the distance between two
// places cost O(log n). An item's rows are an estimate until it is wrapped for the
// current width and font; what is on screen is wrapped before painting and the rest in
// idle steps (WrapSomeMore). The top of the window is held as an item and a row in it
// (FirstVisible), never as a bare row number, so estimates settling above the window
// move neither the picture nor the caret.
//
// Positions (caret, anchor, selection ends) are ItemPos values; edits turn them into
// their logical form around re-wrapping (SavePositions / RestorePositions).

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <QColor>
#include <QPoint>
#include <QString>

#include "editor/core/ItemPos.h"
#include "editor/core/OutlineMetrics.h"
#include "editor/core/RowIndex.h"
#include "text/CTextFont.h"
#include "model/LineNumbering.h"
#include "model/OutlineMan.h"
#include "model/OutlineObserver.h"
#include "platform/LogFont.h"
#include "platform/TextMeasurer.h"
#include "platform/View.h"

class QPainter;

class COutlineTextView : public platform::View, public OutlineObserver {
public:
    using Node = COutlineNode;

    // measurer: not owned, must outlive the view; null measures with Qt for the screen.
    explicit COutlineTextView(platform::TextMeasurer* measurer = nullptr);
    ~COutlineTextView() override;

    // --- life ---------------------------------------------------------------------------
    // The initial update: reads the header, the font and the numbering, lays out, puts the
    // caret on the saved row and becomes ready. The outline must outlive the view (or
    // Close must be called first).
    virtual bool OpenOutline(COutlineMan* outline);
    void Close();
    COutlineMan* Outline() const { return outline_; }
    bool IsReady() const { return ready_; }

    // --- measures and layout ------------------------------------------------------------
    void EnsureFont(const platform::LogFont& font);
    void MeasureLineHeight();
    void MeasureNumbers();
    int RecalcLayout();
    void UpdateScrollBars();
    void SetClientSize(int width, int height);
    int ClientWidth() const { return clientWidth_; }
    int ClientHeight() const { return clientHeight_; }
    int LineHeight() const { return lineHeight_; }
    int TextHeight() const { return textHeight_; }
    int DocumentWidth() const { return docWidth_; }
    const OutlineMetrics& Metrics() const { return metrics_; }
    const CTextFont& Font() const { return font_; }
    QColor TextColor() const { return textColor_; }
    // The text colour as the page shows it: the outline's own, or when that would not
    // read on the page (black kept in an outline shown on a dark page) its counterpart.
    QColor ShownTextColor() const;
    QColor GetColor(int index) const;
    void SetCheckMode(::CheckMode mode);
    ::CheckMode CheckMode() const { return checkMode_; }

    // --- rows and scrolling -------------------------------------------------------------
    int64_t TotalRows();
    int64_t VerticalPos();
    int64_t VerticalMax() const { return vMax_; }
    int HorizontalPos() const { return hPos_; }
    int HorizontalMax() const { return hMax_; }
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
    bool HasWrapPending() const { return !wrapDone_; }
    // Drops the index and enters every displayed item again (after changes that arrive
    // without notifications: undo of moves, sorting, heading levels, check modes).
    void RebuildIndex();
    const RowIndex& Index() const { return index_; }

    // --- painting -----------------------------------------------------------------------
    // Paints the client area in document columns [0, width): the widget shows the
    // columns from HorizontalPos on.
    void Paint(QPainter& painter, int width, int height);
    int PaintWidth() const { return hMax_ > 0 ? hMax_ + 1 : clientWidth_; }

    // --- caret and selection ------------------------------------------------------------
    const ItemPos& Caret() const { return caret_; }
    const ItemPos& Anchor() const { return anchor_; }
    const ItemPos& SelectionStart() const { return selStart_; }
    const ItemPos& SelectionEnd() const { return selEnd_; }
    bool HasSelection() const { return !(selStart_ == selEnd_); }
    bool IsMultiSelection() const { return HasSelection() && selStart_.node != selEnd_.node; }
    void SetCaret(const ItemPos& p);
    void SetAnchor(const ItemPos& p);
    void SetSelection(ItemPos a, ItemPos b);
    void CollapseSelection();
    // Selected columns [s, e) of a row; false when the row shows no selection.
    bool SelectedColumns(const Node* node, int32_t row, int32_t* s, int32_t* e);
    bool IsCaretHidden() const { return caretHidden_; }
    void ShowCaret();
    void HideCaret();
    bool HasFocus() const { return hasFocus_; }
    void SetFocus(bool focus);

    // Navigation keys (Qt key codes); false when the key is not one of them.
    bool NavigationKey(int key, Qt::KeyboardModifiers mods);
    void SelectAll();

    // Mouse: the caret, the anchor and the selection as a click, a drag and a release
    // move them (glyph clicks are the edit view's).
    virtual void MouseDown(QPoint client, Qt::KeyboardModifiers mods, bool doubleClick);
    virtual void MouseMove(QPoint client);
    virtual void MouseUp(QPoint client);
    bool IsMouseSelecting() const { return mouseSelecting_; }
    // Timer 1001 while selecting with the mouse at `client`.
    void MouseSelectTimer(QPoint client);

    // --- the outline's notifications ----------------------------------------------------
    void ItemDetaching(Node* node) override;
    void TextChanged(Node* node) override;
    void MarkersChanged(Node* node) override;
    void ItemInserted(Node* node) override;
    void NumberWidthChanged(int level) override;
    void CheckChanging(Node* node) override;

protected:
    // What the widget does for the core. All default to nothing.
    virtual void Invalidate() {}
    virtual void ScrollStateChanged() {}
    virtual void CaretChanged() {}
    virtual void IdleWrapWanted() {}
    virtual void PaintBufferDropped() {}

    // The caret's visible place changed: ensure it is seen and tell the widget.
    void UpdateCaret();
    // The end of a navigation key: collapse (or extend), ensure visible, caret.
    void FinishMove(bool shift, bool forward);
    void Refresh();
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
    bool IsDisplayedInIndex(const Node* node) const { return index_.Find(node) != nullptr; }
    // Whether node lies between the two ends of a multi-item selection in display order.
    bool InMultiSelection(const Node* node);
    void WordAt(const ItemPos& p, ItemPos* start, ItemPos* end);
    ItemPos WordLeft(const ItemPos& p, bool* moved);
    ItemPos WordRight(const ItemPos& p, bool* moved);

    COutlineMan* outline_ = nullptr;
    std::unique_ptr<platform::TextMeasurer> ownMeasurer_;
    platform::TextMeasurer* measurer_;
    bool ready_ = false;

    OutlineMetrics metrics_;
    CTextFont font_;
    QColor textColor_ = Qt::black;
    int lineHeight_ = 19;
    int textHeight_ = 16;
    int wWidth_ = 0;
    numbering::WidestGlyphs widest_;
    numbering::Numbering numbering_;
    numbering::Scheme styleIndex_ = numbering::Scheme::None;
    std::array<bool, OutlineMetrics::kLevels> remeasure_{};
    bool layoutDirty_ = true;
    int docWidth_ = 0;
    int minWidth_ = 0;
    int clientWidth_ = 0;
    int clientHeight_ = 0;
    int64_t vMax_ = 0;
    int hMax_ = 0;
    int hPos_ = 0;
    ItemPos firstVisible_;
    int64_t lastVPos_ = 0;
    ::CheckMode checkMode_ = ::CheckMode::ShowCheckboxes;
    int headingLevel_ = 9;
    bool headingUnset_ = false;
    bool hasFocus_ = false;
    bool findHighlight_ = false;

    RowIndex index_;
    uint32_t stamp_ = 1;
    uint32_t widthStamp_ = 1;
    std::array<uint32_t, OutlineMetrics::kLevels> levelStamp_{};
    bool needRebuild_ = false;
    // While an undo group is replayed the edit view enters what it touched afterwards:
    // insertions and check changes are not entered one by one meanwhile.
    bool replaying_ = false;
    std::vector<Node*> pendingReenter_;
    int32_t idleCursor_ = 0;
    int32_t idleClean_ = 0;
    bool wrapDone_ = true;

    ItemPos caret_, anchor_, selStart_, selEnd_;
    LogicalPos savedCaret_, savedAnchor_, savedSelStart_, savedSelEnd_;
    bool caretHidden_ = false;
    bool mouseSelecting_ = false;
    bool wordMode_ = false;
    bool pendingClickInSelection_ = false;
    ItemPos wordAnchorStart_, wordAnchorEnd_;
};
