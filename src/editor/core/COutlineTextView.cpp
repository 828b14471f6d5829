/*
 * Lays outline items out as wrapped rows, paints them and maps points and keys to caret and
 * selection positions. The row index holds one entry per displayed node, in display order, with
 * that entry's row count and the stamp it was wrapped at. RecalcLayout advances stamps when the
 * width or a level's number column changes, which makes entries stale. Stale entries are rewrapped
 * only when needed: when they are reached (EnsureWrapped and the Displayed helpers), when they are
 * on screen (WrapOnScreen) or by idle work (WrapSomeMore). Outline notifications patch the index
 * directly or queue work that SyncIndex applies before the next query. Positions are kept as rows
 * (ItemPos) and saved as lines and characters (LogicalPos) across rewraps by SavePositions and
 * RestorePositions.
 */
#include "editor/core/COutlineTextView.h"

#include <algorithm>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include "editor/core/Glyphs.h"
#include "text/TextMeasure.h"
#include "platform/ColorContrast.h"
#include "platform/Document.h"
#include "platform/QtFont.h"
#include "platform/QtTextMeasurer.h"

namespace {

// Height of the title band, which takes the top of the window only while the view is scrolled to
// row 0; every vertical calculation below subtracts it only in that case.
constexpr int kBand = OutlineMetrics::kTitleBand;

// ASCII letters, digits and underscore are word characters, and characters above 255 are left to
// CTextCtrl; characters from 128 to 255 never count.
bool IsWordChar(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
           (c > 255 && CTextCtrl::IsWordChar(c));
}
// Blanks include line breaks, so word movement steps over them like spaces.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Centres a glyph box in its cell horizontally and in the line vertically: with a cell at 10 that
// is 20 wide and a glyph 12 wide, the box starts at 14.
QRect GlyphRect(int cellLeft, int cellWidth, int top, int lineHeight) {
    return QRect(cellLeft + (cellWidth - OutlineMetrics::kGlyphWidth) / 2,
                 top + (lineHeight - OutlineMetrics::kGlyphHeight) / 2, OutlineMetrics::kGlyphWidth,
                 OutlineMetrics::kGlyphHeight);
}

}  // namespace

// Without a given measurer the view owns a Qt one; every level is flagged for measuring so the
// first layout measures every number column.
COutlineTextView::COutlineTextView(platform::TextMeasurer* measurer) : measurer_(measurer) {
    if (!measurer_) {
        ownMeasurer_ = std::make_unique<platform::QtTextMeasurer>();
        measurer_ = ownMeasurer_.get();
    }
    remeasure_.fill(true);
}

// Close also removes the view as the outline's observer, so the outline makes no callbacks to a
// destroyed view.
COutlineTextView::~COutlineTextView() { Close(); }

// Detaches from the outline and empties the index; every position is reset because each one may
// point into nodes of the old outline.
void COutlineTextView::Close() {
    if (outline_) outline_->SetObserver(nullptr);
    index_.Clear();
    outline_ = nullptr;
    ready_ = false;
    caret_ = anchor_ = selStart_ = selEnd_ = firstVisible_ = ItemPos{};
}

// Close runs first, so opening a second outline never leaves the first one still sending
// notifications here.
bool COutlineTextView::OpenOutline(COutlineMan* outline) {
    Close();
    outline_ = outline;
    if (!outline_) return false;
    outline_->SetObserver(this);
    layoutDirty_ = true;
    remeasure_.fill(true);
    docWidth_ = 0;
    checkMode_ = CheckMode::ShowCheckboxes;
    headingLevel_ = 9;
    headingUnset_ = false;
    // A new outline keeps the defaults (checkboxes shown, heading level 9); a stored one reads its
    // own settings.
    if (!outline_->IsNew()) {
        checkMode_ = outline_->GetValidCheckMode();
        const int level = outline_->GetHeadingLevel();
        // A stored level outside 0..9 is shown as 9 and remembered as unset.
        if (level < 0 || level > 9) {
            headingLevel_ = 9;
            headingUnset_ = true;
        } else {
            headingLevel_ = level;
        }
    }
    metrics_.checkboxesShown = checkMode_ != CheckMode::HideCheckboxes;
    outline_->SetShowChecked(checkMode_ != CheckMode::HideCheckedItems);
    platform::LogFont lf;
    uint32_t colour = 0;
    outline_->GetFont(lf, colour);
    // A colour of all ones bits becomes black.
    if (colour == 0xFFFFFFFFu) colour = 0;
    // The low byte is red, the next green, the next blue: 0x00FF8000 gives red 0, green 128, blue
    // 255.
    textColor_ = QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
    EnsureFont(lf);
    numbering_ = outline_->GetValidNumbering();
    {
        numbering::LevelCodes levels;
        outline_->GetNumbering(levels, styleIndex_);
    }
    // Numbers are brought up to date before the index is built, so the first measure uses current
    // ordinals.
    outline_->RenumberAll();
    RebuildIndex();
    // An outline with nothing displayed gets one empty item; if its insert notification did not
    // enter it into the index, the index is built again.
    if (!index_.First()) {
        Node* n = outline_->AppendEmptyItem();
        if (!n) return false;
        if (!index_.First()) RebuildIndex();
    }
    RecalcLayout();
    // A new outline starts at the first item; a stored one puts the caret on the stored index,
    // read as a global row and clamped into the rows the index has.
    ItemPos start = StartOfItem(FirstDisplayed());
    if (!outline_->IsNew()) {
        const int64_t row = std::clamp<int64_t>(outline_->GetSelectedIndex(), 0, std::max<int64_t>(0, index_.TotalRows() - 1));
        start = PosAtRow(row);
    }
    caret_ = anchor_ = selStart_ = selEnd_ = start;
    // The window starts at the top, so lastVPos_ agrees with firstVisible_.
    firstVisible_ = ItemPos{0, 0, FirstDisplayed()};
    lastVPos_ = 0;
    ready_ = true;
    UpdateScrollBars();
    EnsureVisible(caret_);
    ShowCaret();
    Invalidate();
    return true;
}

// --- measures ---------------------------------------------------------------------------

void COutlineTextView::EnsureFont(const platform::LogFont& lf) {
    QFont f = platform::FontFromLogFont(lf);
    // A font with no family falls back to the default Qt font at 12 points.
    if (f.family().isEmpty()) {
        f = QFont();
        f.setPointSize(12);
    }
    font_ = CTextFont(f);
    font_.Measure(*measurer_, 32);
    // A new font changes every glyph's size, so the paint buffer is dropped before anything is
    // measured again.
    PaintBufferDropped();
    MeasureLineHeight();
}

// The line is at least as tall as the text, at least four pixels taller than a glyph, and never
// below 1.
void COutlineTextView::MeasureLineHeight() {
    const platform::TextMetrics& m = font_.Metrics();
    textHeight_ = m.height + m.externalLeading;
    lineHeight_ = std::max({textHeight_, OutlineMetrics::kGlyphHeight + 4, 1});
    // widest_ is handed to the number samples, and the width of 'w' is the gap added after each
    // number column.
    widest_ = numbering::FindWidestGlyphs([this](QChar c) { return font_.CharWidth(c.unicode()); });
    wWidth_ = font_.CharWidth(u'w');
}

// Only levels flagged in remeasure_ are measured. For level l, widest[k] holds the widest ordinal
// at level l-k, so for l = 2 slot 0 is level 2, slot 1 level 1 and slot 2 level 0, giving the
// column a sample of the widest full label that level can show.
void COutlineTextView::MeasureNumbers() {
    if (!outline_) return;
    for (int l = 0; l < OutlineMetrics::kLevels; ++l) {
        const size_t L = static_cast<size_t>(l);
        if (!remeasure_[L]) continue;
        std::array<int32_t, OutlineMetrics::kLevels> widest{};
        for (int k = 0; k <= l; ++k) widest[static_cast<size_t>(k)] = outline_->GetWidestOrdinal(l - k);
        const QString sample = numbering::ColumnSample(numbering_, l, widest.data(), l + 1, widest_);
        int width = 0;
        if (!sample.isEmpty())
            width = TextExtent(*measurer_, font_, reinterpret_cast<const char16_t*>(sample.utf16()),
                               static_cast<int32_t>(sample.size())) + wWidth_;
        // The flag stays set only when the width really changed, which is how RecalcLayout knows
        // which levels need a new stamp.
        if (width == metrics_.numberWidth[L]) remeasure_[L] = false;
        else metrics_.numberWidth[L] = width;
    }
}

// Returns the document width. A docWidth_ of 0 means the width must be worked out again, and every
// level is measured in that case.
int COutlineTextView::RecalcLayout() {
    if (docWidth_ == 0) {
        layoutDirty_ = true;
        remeasure_.fill(true);
    }
    if (layoutDirty_) {
        MeasureNumbers();
        metrics_.ComputeColumns();
        static const char16_t kTen[] = u"WWWWWWWWWW";
        // The minimum width holds ten W's of text at the deepest level's text start, plus the gap
        // and the note and picture cells.
        minWidth_ = TextExtent(*measurer_, font_, kTen, 10) + metrics_.textLeft[9] + OutlineMetrics::kTextGap +
                    metrics_.noteCell + metrics_.pictureCell;
        bool changed = false;
        // docWidth_ is only raised here; SetClientSize and SetCheckMode set it to 0 when it may
        // have to shrink.
        if (docWidth_ < minWidth_) {
            docWidth_ = minWidth_;
            changed = true;
        }
        if (docWidth_ < clientWidth_) {
            docWidth_ = clientWidth_;
            changed = true;
        }
        // A new width makes every entry stale at once. Otherwise only the levels whose number
        // width changed get a new stamp, so items at other levels keep their rows.
        if (changed || metrics_.width != docWidth_) {
            metrics_.width = docWidth_;
            // Every item's rows are now estimates until it is wrapped again.
            widthStamp_ = ++stamp_;
            wrapDone_ = false;
            idleClean_ = 0;
        } else {
            for (size_t l = 0; l < remeasure_.size(); ++l)
                if (remeasure_[l]) {
                    levelStamp_[l] = ++stamp_;
                    wrapDone_ = false;
                    idleClean_ = 0;
                }
        }
        // The flags are cleared only after both branches have read them.
        remeasure_.fill(false);
        layoutDirty_ = false;
        // Stale entries are left for the idle wrapping rather than wrapped here.
        if (!wrapDone_) IdleWrapWanted();
    }
    return docWidth_;
}

// Positions are saved before the index is rebuilt, and Refresh restores them afterwards. docWidth_
// is set to 0 because the checkbox column changes where text starts and how wide the document must
// be.
void COutlineTextView::SetCheckMode(::CheckMode mode) {
    if (!outline_) return;
    SavePositions();
    checkMode_ = mode;
    metrics_.checkboxesShown = checkMode_ != CheckMode::HideCheckboxes;
    outline_->SetShowChecked(checkMode_ != CheckMode::HideCheckedItems);
    // Hiding checkboxes skips the renumbering.
    if (checkMode_ != CheckMode::HideCheckboxes) outline_->RenumberAll();
    docWidth_ = 0;
    RebuildIndex();
    Refresh();
}

// The stored text colour is passed through ReadableOn against the colour at index 0, the window
// background used by Paint.
QColor COutlineTextView::ShownTextColor() const { return platform::ReadableOn(textColor_, GetColor(0)); }

QColor COutlineTextView::GetColor(int index) const {
    // Without a running application the default palette is used.
    const QPalette pal = qGuiApp ? QGuiApplication::palette() : QPalette();
    switch (index) {
    // Indices 0 and 1 give the same colour; any index not listed gives pure red.
    case 0: case 1: return pal.color(QPalette::Active, QPalette::Base);
    case 5: return pal.color(QPalette::Active, QPalette::HighlightedText);
    case 2: return pal.color(QPalette::Active, QPalette::Text);
    case 3: return pal.color(QPalette::Active, QPalette::Button);
    case 4: return pal.color(QPalette::Active, QPalette::Highlight);
    case 6: return QColor(0, 0, 255);
    case 7: return QColor(128, 128, 128);
    case 8: return QColor(128, 0, 0);
    case 9: return QColor(0, 0, 0);
    case 11: return QColor(0, 128, 192);
    default: return QColor(255, 0, 0);
    }
}

// --- the row index ----------------------------------------------------------------------

bool COutlineTextView::IsAttached(const Node* node) const {
    // A node counts as attached only if it is not marked removed and its chain of parents ends at
    // this outline's root. A node in a cut-off subtree fails even if its own parent pointer is
    // set.
    if (!node || node->item.removed) return false;
    const Node* p = node;
    while (p->parent) p = p->parent;
    return p == outline_->Root();
}

// An entry is current only if it was wrapped no earlier than both the last width change and the
// last change to its level's number column. With widthStamp_ 5 and levelStamp_[2] 8, a level 2
// entry wrapped at 7 is stale.
bool COutlineTextView::IsCurrent(const RowIndex::Entry* e) const {
    return e->wrapGen >= widthStamp_ && e->wrapGen >= levelStamp_[e->level];
}

void COutlineTextView::WrapEntry(RowIndex::Entry* e) {
    COutlineItem& item = e->node->item;
    // The width depends on the level's text start and on whether the note and picture cells take
    // room on the item's first row.
    const int width = metrics_.WrapWidth(item.level, !item.note.isEmpty(), item.HasDrawing());
    const int32_t rows = item.text.WrapAll(*measurer_, font_, width);
    // Stamped with the current counter, so the entry stays current until the next width or level
    // change.
    e->wrapGen = stamp_;
    // An empty item still takes one row.
    index_.SetRows(e, std::max(1, rows));
}

// Nodes not in the index are left as they are.
void COutlineTextView::EnsureWrapped(const Node* node) {
    if (!node) return;
    RowIndex::Entry* e = index_.Find(node);
    if (e && !IsCurrent(e)) WrapEntry(e);
}

// Builds the index again from the outline's display order. Rows of entries that are still current
// carry over; the rest start stale with one row per text line as an estimate.
void COutlineTextView::RebuildIndex() {
    if (!outline_) return;
    // A full rebuild covers every queued reentry and the pending rebuild, so both are cleared
    // first.
    needRebuild_ = false;
    pendingReenter_.clear();
    // Rows already wrapped for the current layout stay; the rest are estimated.
    std::vector<Node*> nodes;
    nodes.reserve(static_cast<size_t>(std::max(0, index_.Count())));
    for (Node* n = outline_->GetFirstVisibleItem(); n; n = outline_->GetNextDisplayed(n)) nodes.push_back(n);
    struct Kept { int32_t rows; uint32_t gen; uint8_t level; };
    std::unordered_map<const Node*, Kept> kept;
    kept.reserve(static_cast<size_t>(index_.Count()));
    for (RowIndex::Entry* e = index_.First(); e; e = RowIndex::Next(e))
        if (IsCurrent(e)) kept.emplace(e->node, Kept{e->rows, e->wrapGen, e->level});
    index_.Build(nodes, [&](Node* n, RowIndex::Entry* e) {
        auto it = kept.find(n);
        // Rows are kept only if the level is unchanged, because a new level moves the text start
        // and so changes the wrap.
        if (it != kept.end() && it->second.level == n->item.level) {
            e->wrapGen = it->second.gen;
            return it->second.rows;
        }
        e->wrapGen = 0;
        return std::max<int32_t>(1, n->item.text.LineCount());
    });
    wrapDone_ = false;
    idleClean_ = 0;
    // A first visible node that is no longer displayed is cleared, and FirstVisible finds the top
    // again from lastVPos_.
    if (firstVisible_.node && !index_.Find(firstVisible_.node)) firstVisible_ = ItemPos{};
    IdleWrapWanted();
}

// Takes the node's run out of the index and, if the node is still attached and displayed, puts it
// back after the previous displayed entry with all of its shown descendants.
void COutlineTextView::Reenter(Node* node) {
    if (RowIndex::Entry* e = index_.Find(node)) index_.EraseRun(e);
    if (!IsAttached(node) || !outline_->IsDisplayed(node)) return;
    Node* prev = outline_->GetPrevDisplayed(node);
    RowIndex::Entry* pe = prev ? index_.Find(prev) : nullptr;
    // If the previous displayed node is not indexed, there is no place to insert after, so a full
    // rebuild is requested instead.
    if (prev && !pe) {
        needRebuild_ = true;
        return;
    }
    std::vector<Node*> nodes;
    Node* stop = nullptr;
    // stop is the first node after the subtree in display order: the next visible sibling of the
    // node or of its nearest ancestor that has one. For B with no next sibling under A, whose next
    // sibling is C, stop is C.
    for (const Node* n = node; n && !stop; n = outline_->GetParent(n)) stop = outline_->GetNextVisibleSibling(n);
    for (Node* n = node; n && n != stop; n = outline_->GetNextDisplayed(n)) nodes.push_back(n);
    // Reentered entries start stale with line-count estimates.
    index_.InsertRun(pe, nodes, [](Node* n, RowIndex::Entry* e) {
        e->wrapGen = 0;
        return std::max<int32_t>(1, n->item.text.LineCount());
    });
    wrapDone_ = false;
    idleClean_ = 0;
}

// Must run before any question to the index. It applies the queued reentries, then a requested
// rebuild, and then checks the top position.
void COutlineTextView::SyncIndex() {
    if (!outline_) return;
    if (!pendingReenter_.empty()) {
        std::vector<Node*> pending;
        // The queue is swapped out so it is empty again when the loop starts.
        pending.swap(pendingReenter_);
        for (Node* n : pending)
            if (IsAttached(n)) Reenter(n);
    }
    // A Reenter in the loop above may have requested this rebuild.
    if (needRebuild_) RebuildIndex();
    if (firstVisible_.node && !index_.Find(firstVisible_.node)) firstVisible_ = ItemPos{};
}

// Wraps exactly the entries needed to fill the window from the first visible row down, so painting
// uses real row counts.
void COutlineTextView::WrapOnScreen() {
    if (!ready_) return;
    RecalcLayout();
    SyncIndex();
    ItemPos fv = FirstVisible();
    if (!fv.node) return;
    // y starts below the title band only when the window is at the top.
    int y = VerticalPos() == 0 ? kBand : 0;
    RowIndex::Entry* e = index_.Find(fv.node);
    int32_t row = fv.row;
    while (e && y < clientHeight_) {
        if (!IsCurrent(e)) WrapEntry(e);
        // For the top entry, the starting row is clamped to its new row count, so only rows that
        // still exist are counted towards the height.
        if (e == index_.Find(firstVisible_.node)) row = std::min(row, e->rows - 1);
        y += (e->rows - row) * lineHeight_;
        row = 0;
        e = RowIndex::Next(e);
    }
    // A rewrap may have shortened the top item, so the first visible row is clamped into it.
    firstVisible_.row = std::min(firstVisible_.row, RowCountOf(firstVisible_.node) - 1);
}

// Wraps up to budget entries round robin, starting at idleCursor_, and returns true while work
// remains.
bool COutlineTextView::WrapSomeMore(int budget) {
    if (!ready_ || wrapDone_) return false;
    SyncIndex();
    const int32_t count = index_.Count();
    // An empty index has nothing to wrap.
    if (count == 0) {
        wrapDone_ = true;
        return false;
    }
    // The cursor is taken modulo count because entries may have been removed since the last call.
    RowIndex::Entry* e = index_.AtIndex(idleCursor_ % count);
    bool changed = false;
    for (int i = 0; i < budget && e; ++i) {
        if (!IsCurrent(e)) {
            WrapEntry(e);
            changed = true;
            idleClean_ = 0;
        } else if (++idleClean_ >= count) {
            wrapDone_ = true;
            break;
        }
        e = RowIndex::Next(e);
        // The walk wraps around to the first entry.
        if (!e) e = index_.First();
        idleCursor_ = (idleCursor_ + 1) % count;
    }
    if (changed) {
        // Rows above the window may have changed: the window keeps its item on top, only
        // the numbers of the scroll bar move.
        UpdateScrollBars();
    }
    return !wrapDone_;
}

// --- notifications ----------------------------------------------------------------------

void COutlineTextView::ItemInserted(Node* node) {
    // Ignored while replaying, when the node is already indexed or detached, and when it is not
    // displayed (under a collapsed parent or a hidden checked item).
    if (!outline_ || replaying_ || index_.Find(node) || !IsAttached(node)) return;
    if (!outline_->IsDisplayed(node)) return;
    Node* prev = outline_->GetPrevDisplayed(node);
    // Without an indexed previous node the new entry has no place, so a full rebuild is requested.
    if (prev && !index_.Find(prev)) {
        needRebuild_ = true;
        return;
    }
    Reenter(node);
    // The new item is wrapped at once so its row count is exact.
    if (RowIndex::Entry* e = index_.Find(node)) WrapEntry(e);
}

// Runs before the node leaves the outline. Positions inside the node or its subtree move elsewhere
// before the entries go away, and the run is erased last.
void COutlineTextView::ItemDetaching(Node* node) {
    if (!outline_) return;
    RowIndex::Entry* e = index_.Find(node);
    // A position moves to the start of the entry before the node, or else the first entry after
    // its subtree; with neither it becomes empty.
    auto moveOff = [&](ItemPos& p, bool toStart) {
        if (!p.node || !(p.node == node || outline_->IsAncestorOf(node, p.node))) return false;
        RowIndex::Entry* before = e ? RowIndex::Prev(e) : nullptr;
        RowIndex::Entry* after = nullptr;
        if (e) {
            after = RowIndex::Next(e);
            while (after && after->level > e->level) after = RowIndex::Next(after);
        }
        Node* to = before ? before->node : (after ? after->node : nullptr);
        p = to ? (toStart ? StartOfItem(to) : StartOfItem(to)) : ItemPos{};
        return true;
    };
    // When the caret moves, anchor and selection collapse onto it.
    if (moveOff(caret_, true)) {
        anchor_ = caret_;
        selStart_ = selEnd_ = caret_;
    }
    // A selection with an end in the node itself collapses, and an anchor in the node falls back
    // to the caret.
    if (HasSelection() && (selStart_.node == node || selEnd_.node == node)) CollapseSelection();
    if (anchor_.node == node) anchor_ = caret_;
    moveOff(firstVisible_, true);
    if (e) index_.EraseRun(e);
}

// A stale entry is wrapped again in full. A current one rewraps only the part its text marks as
// dirty and takes the new row count.
void COutlineTextView::TextChanged(Node* node) {
    RowIndex::Entry* e = index_.Find(node);
    if (!e) return;
    if (!IsCurrent(e)) {
        WrapEntry(e);
        return;
    }
    COutlineItem& item = node->item;
    const int width = metrics_.WrapWidth(item.level, !item.note.isEmpty(), item.HasDrawing());
    item.text.WrapDirty(*measurer_, font_, width);
    index_.SetRows(e, std::max(1, item.text.RowCount()));
}

// Markers change the wrap width, so positions are saved as lines and characters before the rewrap
// and restored after; the caret stays on the same character although rows move.
void COutlineTextView::MarkersChanged(Node* node) {
    if (RowIndex::Entry* e = index_.Find(node)) {
        SavePositions();
        WrapEntry(e);
        RestorePositions();
        Refresh();
    }
}

// Out-of-range levels are ignored. The width is only flagged here, and the next RecalcLayout
// measures it.
void COutlineTextView::NumberWidthChanged(int level) {
    if (level < 0 || level >= OutlineMetrics::kLevels) return;
    layoutDirty_ = true;
    remeasure_[static_cast<size_t>(level)] = true;
}

void COutlineTextView::CheckChanging(Node* node) {
    // With checked items hidden the item (and its subtree) may leave or enter the view
    // once the change is done; it is entered again before the next question.
    if (outline_ && !replaying_ && !outline_->GetShowChecked()) pendingReenter_.push_back(node);
}

// --- rows and scrolling -----------------------------------------------------------------

int32_t COutlineTextView::RowCountOf(const Node* node) const {
    // A null node counts as one row. An indexed node gives its entry's count, which may still be
    // an estimate; other nodes use their text's rows, at least one.
    if (!node) return 1;
    if (const RowIndex::Entry* e = index_.Find(node)) return e->rows;
    return std::max(1, node->item.text.RowCount());
}

// A row the text does not have has length 0.
int32_t COutlineTextView::RowLength(const Node* node, int32_t row) const {
    const char16_t* text = nullptr;
    int32_t length = 0;
    if (!node || !node->item.text.GetRow(row, &text, &length)) return 0;
    return length;
}

int64_t COutlineTextView::TotalRows() {
    SyncIndex();
    return index_.TotalRows();
}

// Returns -1 for nodes not in the index. The row is clamped into the entry, so a position past a
// rewrapped item maps to its last row.
int64_t COutlineTextView::GlobalRow(const ItemPos& p) {
    SyncIndex();
    const RowIndex::Entry* e = p.node ? index_.Find(p.node) : nullptr;
    if (!e) return -1;
    return index_.RowOf(e) + std::clamp(p.row, 0, e->rows - 1);
}

// The row is clamped into the index. The entry found is wrapped, which can change its row count
// after AtRow answered, so the row is clamped again.
ItemPos COutlineTextView::PosAtRow(int64_t row) {
    SyncIndex();
    const int64_t total = index_.TotalRows();
    // An empty index gives an empty position.
    if (total == 0) return ItemPos{};
    int32_t inEntry = 0;
    RowIndex::Entry* e = index_.AtRow(std::clamp<int64_t>(row, 0, total - 1), &inEntry);
    EnsureWrapped(e->node);
    return ItemPos{0, std::min(inEntry, e->rows - 1), e->node};
}

// When the stored top is gone it is found again from the last vertical position, limited to the
// scroll range. The column is always 0.
ItemPos COutlineTextView::FirstVisible() {
    SyncIndex();
    if (!firstVisible_.node || !index_.Find(firstVisible_.node)) {
        firstVisible_ = PosAtRow(std::min(lastVPos_, vMax_));
    }
    if (firstVisible_.node) firstVisible_.row = std::clamp(firstVisible_.row, 0, RowCountOf(firstVisible_.node) - 1);
    firstVisible_.col = 0;
    return firstVisible_;
}

// Remembers the result so FirstVisible can find its place after its node disappears.
int64_t COutlineTextView::VerticalPos() {
    const ItemPos fv = FirstVisible();
    lastVPos_ = fv.node ? GlobalRow(fv) : 0;
    return lastVPos_;
}

// The position is clamped to 0..vMax_ and becomes the top row.
void COutlineTextView::SetVerticalPos(int64_t pos) {
    pos = std::clamp<int64_t>(pos, 0, vMax_);
    firstVisible_ = PosAtRow(pos);
    lastVPos_ = pos;
    ScrollStateChanged();
}

void COutlineTextView::SetHorizontalPos(int pos) {
    hPos_ = std::clamp(pos, 0, hMax_);
    ScrollStateChanged();
}

void COutlineTextView::ScrollRows(int64_t delta) {
    SetVerticalPos(VerticalPos() + delta);
    UpdateCaret();
    Invalidate();
}

// Whole rows that fit, at least one; the title band takes its height only at the top. With height
// 500, a band of 40 and lines of 20 that is 23 rows.
int COutlineTextView::PageRows() {
    const int h = clientHeight_ - (VerticalPos() == 0 ? kBand : 0);
    return std::max(1, h / std::max(1, lineHeight_));
}

// Qt reports 120 per wheel notch, and positive deltas scroll up. Delta 120 at 3 lines scrolls -3;
// delta 20 gives 0 and still scrolls one row up.
void COutlineTextView::Wheel(int delta, int linesPerNotch) {
    if (!ready_ || delta == 0) return;
    // Zero or a negative count of lines per notch falls back to 3.
    if (linesPerNotch <= 0) linesPerNotch = 3;
    const int64_t n = static_cast<int64_t>(-delta) * linesPerNotch / 120;
    ScrollRows(n == 0 ? (delta > 0 ? -1 : 1) : n);
}

// Does nothing until the view has a client area.
void COutlineTextView::UpdateScrollBars() {
    if (!ready_ || clientWidth_ <= 0 || clientHeight_ <= 0) return;
    RecalcLayout();
    SyncIndex();
    const int64_t top = VerticalPos();
    const int64_t total = index_.TotalRows();
    // When the rows do not fit below the band, the range lets the last row reach the top.
    // Otherwise there is no scrolling and the view snaps to the first item.
    if (clientHeight_ - kBand < total * lineHeight_) {
        vMax_ = std::max<int64_t>(0, total - 1);
    } else {
        vMax_ = 0;
        firstVisible_ = ItemPos{0, 0, FirstDisplayed()};
    }
    if (top > vMax_) SetVerticalPos(vMax_);
    // Horizontal range is in pixels and exists only when the document is wider than the window.
    hMax_ = clientWidth_ < docWidth_ ? docWidth_ - 1 : 0;
    hPos_ = std::clamp(hPos_, 0, hMax_);
    ScrollStateChanged();
}

// Ignored when the size is the same.
void COutlineTextView::SetClientSize(int width, int height) {
    if (width == clientWidth_ && height == clientHeight_) return;
    clientWidth_ = width;
    clientHeight_ = height;
    if (!ready_) return;
    PaintBufferDropped();
    // docWidth_ is kept only when it is the minimum and the window is not wider; otherwise it is 0
    // so RecalcLayout fits it to the new window.
    if (width > docWidth_ || docWidth_ > minWidth_) docWidth_ = 0;
    // Positions are saved before the new width rewraps rows, and restored afterwards.
    SavePositions();
    UpdateScrollBars();
    RestorePositions();
    EnsureVisible(caret_);
    if (!HasSelection()) ShowCaret();
    Invalidate();
}

// --- places -----------------------------------------------------------------------------

HitResult COutlineTextView::HitTest(QPoint client) {
    // x is in document coordinates (horizontal scroll added); y stays in window coordinates. The
    // title band counts only at the top.
    HitResult hit;
    if (!ready_) return hit;
    const int x = client.x() + hPos_;
    const int64_t vpos = VerticalPos();
    const int y0 = vpos == 0 ? kBand : 0;
    if (vpos == 0 && client.y() < kBand) {
        hit.kind = HitResult::TitleBand;
        return hit;
    }
    if (client.y() < y0) return hit;
    // k is the window row under the point, and vpos + k its global row.
    const int64_t k = (client.y() - y0) / std::max(1, lineHeight_);
    const int64_t row = vpos + k;
    if (row >= index_.TotalRows()) return hit;
    int32_t r = 0;
    RowIndex::Entry* e = index_.AtRow(row, &r);
    if (!e) return hit;
    Node* node = e->node;
    const COutlineItem& item = node->item;
    const int L = item.level;
    const int top = y0 + static_cast<int>(k) * lineHeight_;
    hit.node = node;
    hit.row = r;
    hit.kind = HitResult::Elsewhere;
    const QPoint p(x, client.y());
    const bool hasNote = !item.note.isEmpty();
    const bool hasPicture = item.HasDrawing();
    // Marks and checkboxes, and further down notes and pictures, exist only on an item's first
    // row; marks and checkboxes are tested before the text area, notes and pictures after it.
    if (r == 0 && metrics_.marksShown &&
        GlyphRect(metrics_.markLeft[size_t(L)], metrics_.markCell, top, lineHeight_).contains(p)) {
        hit.kind = HitResult::Mark;
    } else if (r == 0 && metrics_.checkboxesShown &&
               GlyphRect(metrics_.checkboxLeft[size_t(L)], metrics_.checkboxCell, top, lineHeight_).contains(p)) {
        hit.kind = HitResult::Checkbox;
    } else if (x >= metrics_.TextStart(L) && x < metrics_.TextRight(hasNote, hasPicture)) {
        hit.kind = HitResult::Text;
        const char16_t* text = nullptr;
        int32_t length = 0;
        item.text.GetRow(r, &text, &length);
        const int left = metrics_.TextStart(L);
        hit.col = CharAtX(x, left, *measurer_, font_, text, length);
        hit.inText = true;
        // At the end of a row the point is in the text only up to the drawn text. An empty row
        // counts as one average character wide, so a click past that is not in the text.
        if (hit.col == length) {
            const int extent = length > 0 ? TextExtent(*measurer_, font_, text, length) : font_.Metrics().aveCharWidth;
            if (x >= left + extent) hit.inText = false;
        }
    } else if (r == 0 && hasNote &&
               GlyphRect(metrics_.NoteCellLeft(hasPicture), metrics_.noteCell, top, lineHeight_).contains(p)) {
        hit.kind = HitResult::Note;
    } else if (r == 0 && hasPicture &&
               GlyphRect(metrics_.PictureCellLeft(), metrics_.pictureCell, top, lineHeight_).contains(p)) {
        hit.kind = HitResult::Picture;
    }
    return hit;
}

// Always gives a position when the index has rows. Points above the window use the top row, and
// the title band likewise.
ItemPos COutlineTextView::PointToPos(QPoint client) {
    ItemPos pos;
    if (!ready_) return pos;
    HitResult hit;
    if (client.y() < 0) {
        const ItemPos fv = FirstVisible();
        hit.node = fv.node;
        hit.row = fv.row;
    } else {
        hit = HitTest(client);
        if (hit.kind == HitResult::Text) return ItemPos{hit.col, hit.row, hit.node};
        if (hit.kind == HitResult::Nothing || hit.kind == HitResult::TitleBand) {
            if (hit.kind == HitResult::TitleBand) {
                const ItemPos fv = FirstVisible();
                hit.node = fv.node;
                hit.row = fv.row;
            } else {
                // The row at the window's bottom, a partly visible one counted.
                const int64_t vpos = VerticalPos();
                const int y0 = vpos == 0 ? kBand : 0;
                // Rows are rounded up, so a bottom row that is only partly shown counts. With
                // height 510 and lines of 20, that gives 26 rows.
                const int64_t rows = (clientHeight_ - y0 + lineHeight_ - 1) / std::max(1, lineHeight_);
                const ItemPos last = PosAtRow(std::min(vpos + std::max<int64_t>(rows, 1) - 1, index_.TotalRows() - 1));
                hit.node = last.node;
                hit.row = last.row;
            }
        }
    }
    if (!hit.node) return pos;
    const COutlineItem& item = hit.node->item;
    const int x = client.x() + hPos_;
    const int left = metrics_.TextStart(item.level);
    const char16_t* text = nullptr;
    int32_t length = 0;
    item.text.GetRow(hit.row, &text, &length);
    int32_t col;
    // Left of the text area clamps to column 0 and right of it to the row's end.
    if (x < left) col = 0;
    else if (x >= metrics_.TextRight(!item.note.isEmpty(), item.HasDrawing())) col = length;
    else col = CharAtX(x, left, *measurer_, font_, text, length);
    return ItemPos{col, hit.row, hit.node};
}

// Pixel distance from one row down to another, or -1 when either is not indexed or to is above
// from. Capped at INT32_MAX.
int COutlineTextView::RowsBetween(const ItemPos& from, const ItemPos& to) {
    const int64_t a = GlobalRow(from);
    const int64_t b = GlobalRow(to);
    if (a < 0 || b < 0 || b < a) return -1;
    return static_cast<int>(std::min<int64_t>((b - a) * lineHeight_, INT32_MAX));
}

// Whole rows only: 35 pixels with lines of 20 moves one row.
ItemPos COutlineTextView::PosAtOffset(int pixels, const ItemPos& from) {
    const int64_t a = GlobalRow(from);
    if (a < 0) return ItemPos{};
    return PosAtRow(a + pixels / std::max(1, lineHeight_));
}

// Positions above the top row or below the window give (0, 0). x is the text start plus the width
// of the row up to the column, minus the horizontal scroll.
QPoint COutlineTextView::CaretPoint(const ItemPos& p) {
    if (!ready_ || !p.node) return QPoint(0, 0);
    const int between = RowsBetween(FirstVisible(), p);
    if (between < 0) return QPoint(0, 0);
    const int y = (VerticalPos() == 0 ? kBand : 0) + between;
    if (y >= clientHeight_) return QPoint(0, 0);
    const char16_t* text = nullptr;
    int32_t length = 0;
    p.node->item.text.GetRow(p.row, &text, &length);
    const int x = metrics_.TextStart(p.node->item.level) + TextExtent(*measurer_, font_, text, std::min(p.col, length)) - hPos_;
    return QPoint(x, y);
}

// The row must be shown whole below the band. Horizontally, the x must lie strictly inside the
// window, so x equal to hPos_ counts as hidden.
bool COutlineTextView::IsPosVisible(const ItemPos& p) {
    const int64_t r = GlobalRow(p);
    if (r < 0) return false;
    const int64_t vpos = VerticalPos();
    const int band = vpos == 0 ? kBand : 0;
    const bool vertical = r >= vpos && (r - vpos + 1) * lineHeight_ <= clientHeight_ - band;
    if (!vertical) return false;
    if (hMax_ == 0) return true;
    const char16_t* text = nullptr;
    int32_t length = 0;
    p.node->item.text.GetRow(p.row, &text, &length);
    const int x = metrics_.TextStart(p.node->item.level) + TextExtent(*measurer_, font_, text, std::min(p.col, length));
    return x > hPos_ && x < hPos_ + clientWidth_;
}

// A row above the window is put at the top.
void COutlineTextView::EnsureVisible(const ItemPos& p) {
    if (!ready_) return;
    const int64_t r = GlobalRow(p);
    if (r < 0) return;
    const int64_t vpos = VerticalPos();
    if (r < vpos) {
        SetVerticalPos(r);
    } else if (!IsPosVisible(p) && clientHeight_ > 0) {
        // The lowest top row that still shows row r whole: what scrolling down one row at
        // a time would reach, found at once.
        const int64_t fit = std::max<int64_t>(1, clientHeight_ / std::max(1, lineHeight_));
        // With lines of 20 in a window 100 high, fit is 5; row 12 seen from top 3 gives a new top
        // of max(3, 8) = 8.
        int64_t top = std::max(vpos, r + 1 - fit);
        // At the top the title band takes room, so a row that would not fit there whole moves the
        // top to row 1.
        if (top == 0 && (r + 1) * lineHeight_ > clientHeight_ - kBand) top = 1;
        if (top != vpos) SetVerticalPos(std::min(top, vMax_));
    }
    if (hMax_ > 0 && !IsPosVisible(p) && GlobalRow(p) >= VerticalPos()) {
        const char16_t* text = nullptr;
        int32_t length = 0;
        p.node->item.text.GetRow(p.row, &text, &length);
        const int x = metrics_.TextStart(p.node->item.level) + TextExtent(*measurer_, font_, text, std::min(p.col, length));
        // A column inside the first window width scrolls fully left.
        if (x < clientWidth_) {
            SetHorizontalPos(0);
        } else {
            // Otherwise the view moves in steps of a quarter window (at least two W's) until x is
            // inside. The loop stops when a step no longer moves, and the guard limits it in any
            // case.
            const int line = std::max(clientWidth_ / 4, 2 * font_.CharWidth(u'W'));
            int pos = hPos_;
            for (int guard = 0; guard < 10000; ++guard) {
                const int before = pos;
                if (x <= pos) pos = std::max(0, pos - line);
                else if (x >= pos + clientWidth_) pos = std::min(hMax_, pos + line);
                else break;
                if (pos == before) break;
            }
            SetHorizontalPos(pos);
        }
    }
    Invalidate();
}

// A text with no rows yet maps to its start.
LogicalPos COutlineTextView::ToLogical(const ItemPos& p) const {
    if (!p.node) return LogicalPos{};
    if (p.node->item.text.RowCount() == 0) return LogicalPos{TextPos{0, 0}, p.node};
    return LogicalPos{p.node->item.text.VisualToLogical(p.Row()), p.node};
}

ItemPos COutlineTextView::ToVisual(const LogicalPos& p) const {
    if (!p.node) return ItemPos{};
    const RowPos r = p.node->item.text.LogicalToVisual(p.pos);
    return ItemPos{r.col, r.row, p.node};
}

// Lines and characters survive a rewrap where rows do not. A selection is saved only while there
// is one.
void COutlineTextView::SavePositions() {
    savedCaret_ = ToLogical(caret_);
    savedAnchor_ = ToLogical(anchor_);
    savedSelStart_ = HasSelection() ? ToLogical(selStart_) : LogicalPos{};
    savedSelEnd_ = HasSelection() ? ToLogical(selEnd_) : LogicalPos{};
}

// Only positions whose node is still attached and indexed are restored. A selection with an end
// lost collapses to the caret.
void COutlineTextView::RestorePositions() {
    auto alive = [this](const LogicalPos& p) { return p.node && IsAttached(p.node) && index_.Find(p.node); };
    if (alive(savedCaret_)) caret_ = ToVisual(savedCaret_);
    if (alive(savedAnchor_)) anchor_ = ToVisual(savedAnchor_);
    if (savedSelStart_.node) {
        if (alive(savedSelStart_) && alive(savedSelEnd_)) {
            selStart_ = ToVisual(savedSelStart_);
            selEnd_ = ToVisual(savedSelEnd_);
        } else {
            selStart_ = selEnd_ = caret_;
        }
    } else {
        selStart_ = selEnd_ = caret_;
    }
}

// Returns false and leaves p as it is when the node is gone. Otherwise the node is wrapped first
// so row and column are clamped against real rows.
bool COutlineTextView::ValidatePos(ItemPos& p) {
    if (!p.node || !IsAttached(p.node) || !index_.Find(p.node)) return false;
    EnsureWrapped(p.node);
    const int32_t rows = RowCountOf(p.node);
    p.row = std::clamp(p.row, 0, rows - 1);
    p.col = std::clamp(p.col, 0, RowLength(p.node, p.row));
    return true;
}

// The Displayed helpers walk the index and wrap the entry they return, so callers get exact row
// counts.
COutlineTextView::Node* COutlineTextView::FirstDisplayed() {
    RowIndex::Entry* e = index_.First();
    if (e && !IsCurrent(e)) WrapEntry(e);
    return e ? e->node : nullptr;
}

COutlineTextView::Node* COutlineTextView::LastDisplayed() {
    RowIndex::Entry* e = index_.Last();
    if (e && !IsCurrent(e)) WrapEntry(e);
    return e ? e->node : nullptr;
}

COutlineTextView::Node* COutlineTextView::PrevDisplayed(Node* node) {
    RowIndex::Entry* e = index_.Find(node);
    e = e ? RowIndex::Prev(e) : nullptr;
    if (e && !IsCurrent(e)) WrapEntry(e);
    return e ? e->node : nullptr;
}

COutlineTextView::Node* COutlineTextView::NextDisplayed(Node* node) {
    RowIndex::Entry* e = index_.Find(node);
    e = e ? RowIndex::Next(e) : nullptr;
    if (e && !IsCurrent(e)) WrapEntry(e);
    return e ? e->node : nullptr;
}

// The last row of the item, at that row's end.
ItemPos COutlineTextView::EndOfItem(Node* node) {
    if (!node) return ItemPos{};
    EnsureWrapped(node);
    const int32_t last = RowCountOf(node) - 1;
    return ItemPos{RowLength(node, last), last, node};
}

// --- painting ---------------------------------------------------------------------------

void COutlineTextView::Paint(QPainter& p, int width, int height) {
    // Draws the title band at the top, then rows from the first visible one down, then fills what
    // is left with the window colour.
    if (!ready_) return;
    const QColor window = GetColor(0);
    const QColor highlight = GetColor(4);
    const QColor highlightText = GetColor(5);
    const QColor ink = ShownTextColor();
    // A dark background selects the other variant of the mark glyphs.
    const bool onDark = window.lightness() < 128;
    // Glyph images are made for the device's pixel ratio.
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    int y = 0;
    const int64_t vpos = VerticalPos();
    if (vpos == 0) {
        p.fillRect(QRect(0, 0, width, kBand), window);
        platform::LogFont lf;
        lf.height = platform::LogHeightFromPoints(14);
        lf.setFaceName(QStringLiteral("Calibri"));
        QFont titleFont = platform::FontFromLogFont(lf);
        p.setFont(titleFont);
        p.setPen(ink);
        QString title;
        outline_->GetTitle(title);
        // The document's title replaces the outline's own only when it is not empty.
        if (const auto* doc = document()) title = doc->title().isEmpty() ? title : doc->title();
        const QRect r(15, 8, std::max(0, clientWidth_ - 2 - 15), kBand - 8);
        // Long titles are cut with an ellipsis to fit the window.
        const QString shown = QFontMetrics(titleFont).elidedText(title, Qt::ElideRight, r.width());
        p.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
        y = kBand;
    }
    const ItemPos fv = FirstVisible();
    RowIndex::Entry* e = fv.node ? index_.Find(fv.node) : nullptr;
    int32_t row = fv.row;
    const platform::TextMetrics& fm = font_.Metrics();
    // Text is centred in a line that glyphs may make taller than the text.
    const int textTop = (lineHeight_ - textHeight_) / 2;
    // The selection shows only with focus or while a search hit is highlighted.
    const bool showSelection = hasFocus_ || findHighlight_;
    p.setFont(font_.Font());
    while (e && y < height) {
        Node* node = e->node;
        const COutlineItem& item = node->item;
        const size_t L = item.level;
        const bool hasNote = !item.note.isEmpty();
        const bool hasPicture = item.HasDrawing();
        const int textLeft = metrics_.TextStart(int(L));
        for (; row < e->rows && y < height; ++row, y += lineHeight_) {
            p.fillRect(QRect(0, y, width, lineHeight_), window);
            if (row == 0) {
                if (metrics_.checkboxesShown)
                    p.drawImage(GlyphRect(metrics_.checkboxLeft[L], metrics_.checkboxCell, y, lineHeight_),
                                GlyphImage(item.checked ? Glyph::Checked : Glyph::Unchecked, dpr));
                if (metrics_.marksShown) {
                    // Items with no visible children get their own mark; others show expanded or
                    // collapsed.
                    const Glyph mark = !outline_->HasVisibleChildren(node) ? Glyph::NoChildren
                                       : item.expanded                     ? Glyph::Expanded
                                                                           : Glyph::Collapsed;
                    p.drawImage(GlyphRect(metrics_.markLeft[L], metrics_.markCell, y, lineHeight_), GlyphImage(mark, dpr, onDark));
                }
                // A number is drawn only when its level has numbering and its column has a
                // measured width.
                if (numbering_.levels[L] != numbering::kNone && metrics_.numberWidth[L] > 0) {
                    const QString number = outline_->FormatItemNumber(node, numbering_);
                    p.setPen(ink);
                    p.drawText(QPoint(metrics_.numberLeft[L], y + textTop + fm.ascent), number);
                }
                if (hasNote)
                    p.drawImage(GlyphRect(metrics_.NoteCellLeft(hasPicture), metrics_.noteCell, y, lineHeight_),
                                GlyphImage(Glyph::Note, dpr));
                if (hasPicture)
                    p.drawImage(GlyphRect(metrics_.PictureCellLeft(), metrics_.pictureCell, y, lineHeight_),
                                GlyphImage(Glyph::Picture, dpr));
            }
            const char16_t* text = nullptr;
            int32_t length = 0;
            item.text.GetRow(row, &text, &length);
            int32_t s = 0, en = 0;
            const bool selected = showSelection && SelectedColumns(node, row, &s, &en);
            if (length > 0) {
                // Each run is drawn piece by piece between TABs at the measured places, so
                // that what is drawn is what was measured.
                auto drawRun = [&](int32_t from, int32_t to, const QColor& colour) {
                    p.setPen(colour);
                    int32_t i = from;
                    while (i < to) {
                        int32_t j = i;
                        while (j < to && text[j] != u'\t') ++j;
                        if (j > i) {
                            // Each piece starts at the extent of the row up to that piece, so the
                            // spacing of TABs comes from the measurer.
                            const int x = textLeft + TextExtent(*measurer_, font_, text, i);
                            p.drawText(QPoint(x, y + textTop + fm.ascent),
                                       QString::fromUtf16(text + i, j - i));
                        }
                        // Skips the TAB itself, which draws nothing.
                        i = j + 1;
                    }
                };
                if (selected && en > s) {
                    const int x1 = textLeft + TextExtent(*measurer_, font_, text, s);
                    const int x2 = textLeft + TextExtent(*measurer_, font_, text, std::min(en, length));
                    // The highlight is at least one pixel wide.
                    p.fillRect(QRect(x1, y, std::max(x2 - x1, 1), lineHeight_), highlight);
                    drawRun(0, s, ink);
                    // The end is clamped to the row, since SelectedColumns can report one past an
                    // empty row.
                    drawRun(s, std::min(en, length), highlightText);
                    drawRun(std::min(en, length), length, ink);
                } else {
                    drawRun(0, length, ink);
                }
            } else if (selected) {
                // An empty selected row shows a block one average character wide.
                p.fillRect(QRect(textLeft, y, std::max(1, fm.aveCharWidth), lineHeight_), highlight);
            }
        }
        row = 0;
        e = RowIndex::Next(e);
    }
    if (y < height) p.fillRect(QRect(0, y, width, height - y), window);
}

// --- caret and selection ----------------------------------------------------------------

void COutlineTextView::SetCaret(const ItemPos& p) {
    // An invalid position leaves the caret where it was.
    ItemPos q = p;
    if (ValidatePos(q)) caret_ = q;
}

void COutlineTextView::SetAnchor(const ItemPos& p) {
    ItemPos q = p;
    if (ValidatePos(q)) anchor_ = q;
}

// Within one node the ends are put in order. Across nodes whole items are selected, from the start
// of the earlier one to the end of the later. Caret and anchor are untouched.
void COutlineTextView::SetSelection(ItemPos a, ItemPos b) {
    if (a.node == b.node) {
        if (b.row < a.row || (b.row == a.row && b.col < a.col)) std::swap(a, b);
        selStart_ = a;
        selEnd_ = b;
    } else {
        const int64_t ra = GlobalRow(a), rb = GlobalRow(b);
        if (rb < ra) std::swap(a, b);
        selStart_ = StartOfItem(a.node);
        selEnd_ = EndOfItem(b.node);
    }
    Invalidate();
}

void COutlineTextView::CollapseSelection() {
    selStart_ = selEnd_ = caret_;
    anchor_ = caret_;
    Invalidate();
}

// True for nodes whose index place lies between the selection's start and end nodes, both
// included.
bool COutlineTextView::InMultiSelection(const Node* node) {
    const RowIndex::Entry* e = index_.Find(node);
    const RowIndex::Entry* a = index_.Find(selStart_.node);
    const RowIndex::Entry* b = index_.Find(selEnd_.node);
    if (!e || !a || !b) return false;
    const int32_t i = index_.IndexOf(e);
    return i >= index_.IndexOf(a) && i <= index_.IndexOf(b);
}

// Gives the selected columns of one row. Across items every row of a selected item is selected
// whole, with at least one column for an empty row.
bool COutlineTextView::SelectedColumns(const Node* node, int32_t row, int32_t* s, int32_t* e) {
    if (!HasSelection()) return false;
    const int32_t length = RowLength(node, row);
    if (IsMultiSelection()) {
        if (!InMultiSelection(node)) return false;
        *s = 0;
        *e = length > 0 ? length : 1;
        return true;
    }
    if (node != selStart_.node || row < selStart_.row || row > selEnd_.row) return false;
    *s = row == selStart_.row ? selStart_.col : 0;
    *e = row == selEnd_.row ? selEnd_.col : length;
    // An empty row shows a one-column block unless the row is the last of a selection that is
    // confined to that row and ends at column 0.
    if (length == 0) {
        *s = 0;
        *e = 1;
        // An empty last row shows the block only when the selection runs past its start.
        return row != selEnd_.row || selEnd_.row != selStart_.row || selEnd_.col > 0;
    }
    // A row where the selection only touches a boundary shows nothing.
    return *e > *s;
}

void COutlineTextView::UpdateCaret() { CaretChanged(); }

// The caret stays hidden while there is a selection.
void COutlineTextView::ShowCaret() {
    if (HasSelection()) return;
    caretHidden_ = false;
    UpdateCaret();
}

void COutlineTextView::HideCaret() {
    caretHidden_ = true;
    UpdateCaret();
}

void COutlineTextView::SetFocus(bool focus) {
    hasFocus_ = focus;
    // Losing focus ends a mouse selection.
    if (!focus && mouseSelecting_) mouseSelecting_ = false;
    if (focus && !HasSelection()) caretHidden_ = false;
    UpdateCaret();
    Invalidate();
}

// Restores positions saved by an earlier SavePositions; callers save before they change layout.
// Scroll bars come first so the index is synced before positions are looked up.
void COutlineTextView::Refresh() {
    UpdateScrollBars();
    RestorePositions();
    EnsureVisible(caret_);
    ShowCaret();
    Invalidate();
}

// Without shift everything collapses to the caret. With shift the selection runs from anchor to
// caret, and forward chooses which end to scroll into view.
void COutlineTextView::FinishMove(bool shift, bool forward) {
    if (!shift) {
        anchor_ = caret_;
        selStart_ = selEnd_ = caret_;
        EnsureVisible(caret_);
        ShowCaret();
    } else {
        SetSelection(anchor_, caret_);
        EnsureVisible(forward ? selEnd_ : selStart_);
        if (HasSelection()) HideCaret();
        else ShowCaret();
    }
    Invalidate();
}

// Works on the logical line, so a word can span wrapped rows. On a non-word character start and
// end are the same.
void COutlineTextView::WordAt(const ItemPos& p, ItemPos* start, ItemPos* end) {
    const LogicalPos lp = ToLogical(p);
    const CTextCtrl& t = p.node->item.text;
    const char16_t* line = t.LineText(lp.pos.line);
    const int32_t len = t.LineLength(lp.pos.line);
    int32_t a = lp.pos.ch, b = lp.pos.ch;
    while (a > 0 && line && IsWordChar(line[a - 1])) --a;
    while (b < len && line && IsWordChar(line[b])) ++b;
    *start = ToVisual(LogicalPos{TextPos{a, lp.pos.line}, p.node});
    *end = ToVisual(LogicalPos{TextPos{b, lp.pos.line}, p.node});
}

// At a line start the caret moves to the end of the previous line, or of the previous displayed
// item; at the first item's start nothing moves. Blanks are skipped, then a run of word characters
// or a run of other non-blanks. In "foo, bar" from 8 it stops at 5, and from 5 at 3.
ItemPos COutlineTextView::WordLeft(const ItemPos& p, bool* moved) {
    *moved = false;
    LogicalPos lp = ToLogical(p);
    const CTextCtrl* t = &lp.node->item.text;
    if (lp.pos.ch == 0) {
        if (lp.pos.line > 0) {
            --lp.pos.line;
            lp.pos.ch = t->LineLength(lp.pos.line);
        } else {
            Node* prev = PrevDisplayed(lp.node);
            if (!prev) return p;
            lp.node = prev;
            t = &prev->item.text;
            lp.pos.line = t->LineCount() - 1;
            lp.pos.ch = t->LineLength(lp.pos.line);
        }
    }
    const char16_t* s = t->LineText(lp.pos.line);
    int32_t i = lp.pos.ch;
    while (i > 0 && s && IsBlank(s[i - 1])) --i;
    if (i > 0 && s) {
        --i;
        if (IsWordChar(s[i])) {
            while (i > 0 && IsWordChar(s[i - 1])) --i;
        } else {
            while (i > 0 && !IsWordChar(s[i - 1]) && !IsBlank(s[i - 1])) --i;
        }
    }
    lp.pos.ch = i;
    *moved = true;
    return ToVisual(lp);
}

// Crosses to the next line or item, then skips a run of word characters or of other non-blanks,
// then the blanks after it. In "foo, bar" from 0 it stops at 3, and from 3 at 5.
ItemPos COutlineTextView::WordRight(const ItemPos& p, bool* moved) {
    *moved = false;
    LogicalPos lp = ToLogical(p);
    const CTextCtrl* t = &lp.node->item.text;
    if (lp.pos.ch >= t->LineLength(lp.pos.line)) {
        if (lp.pos.line + 1 < t->LineCount()) {
            ++lp.pos.line;
        } else {
            Node* next = NextDisplayed(lp.node);
            if (!next) return p;
            lp.node = next;
            t = &next->item.text;
            lp.pos.line = 0;
        }
        lp.pos.ch = 0;
        if (t->LineLength(lp.pos.line) == 0) return p;  // the caller moves one column instead
    }
    const char16_t* s = t->LineText(lp.pos.line);
    const int32_t len = t->LineLength(lp.pos.line);
    int32_t i = lp.pos.ch;
    if (i < len && s) {
        if (IsWordChar(s[i])) {
            while (i < len && IsWordChar(s[i])) ++i;
        } else {
            while (i < len && !IsWordChar(s[i]) && !IsBlank(s[i])) ++i;
        }
    }
    while (i < len && s && IsBlank(s[i])) ++i;
    lp.pos.ch = i;
    *moved = true;
    return ToVisual(lp);
}

// Returns false for unhandled keys and any Alt combination. Keys are consumed while the view is
// not ready. Caret and anchor are synced and clamped first, because rewraps may have moved rows
// under them.
bool COutlineTextView::NavigationKey(int key, Qt::KeyboardModifiers mods) {
    const bool shift = mods & Qt::ShiftModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    if (mods & Qt::AltModifier) return false;
    if (!ready_) return true;
    SyncIndex();
    ValidatePos(caret_);
    ValidatePos(anchor_);
    auto left = [&]() {
        if (caret_.col > 0) --caret_.col;
        else if (caret_.row > 0) {
            --caret_.row;
            caret_.col = RowLength(caret_.node, caret_.row);
        } else if (Node* prev = PrevDisplayed(caret_.node)) {
            caret_ = EndOfItem(prev);
        }
    };
    auto right = [&]() {
        if (caret_.col < RowLength(caret_.node, caret_.row)) ++caret_.col;
        else if (caret_.row + 1 < RowCountOf(caret_.node)) caret_ = ItemPos{0, caret_.row + 1, caret_.node};
        else if (Node* next = NextDisplayed(caret_.node)) caret_ = StartOfItem(next);
    };
    auto up = [&]() {
        if (caret_.row > 0) {
            --caret_.row;
        } else if (Node* prev = PrevDisplayed(caret_.node)) {
            caret_.node = prev;
            caret_.row = RowCountOf(prev) - 1;
        }
        caret_.col = std::min(caret_.col, RowLength(caret_.node, caret_.row));
    };
    auto down = [&]() {
        if (caret_.row + 1 < RowCountOf(caret_.node)) {
            ++caret_.row;
        } else if (Node* next = NextDisplayed(caret_.node)) {
            caret_.node = next;
            caret_.row = 0;
        }
        caret_.col = std::min(caret_.col, RowLength(caret_.node, caret_.row));
    };
    auto collapseTo = [&](const ItemPos& p) {
        caret_ = p;
        anchor_ = p;
        selStart_ = selEnd_ = p;
    };
    switch (key) {
    case Qt::Key_Left:
        // Shift with left or right across items acts as shift with up or down.
        if (shift && IsMultiSelection()) return NavigationKey(Qt::Key_Up, Qt::ShiftModifier);
        // A plain arrow with a selection only collapses to that end.
        if (!shift && HasSelection() && !ctrl) {
            collapseTo(selStart_);
            FinishMove(false, false);
            return true;
        }
        if (ctrl) {
            // Ctrl with a selection collapses first through the plain key.
            if (!shift && HasSelection()) return NavigationKey(Qt::Key_Left, Qt::NoModifier);
            bool moved = false;
            const ItemPos to = WordLeft(caret_, &moved);
            if (moved) caret_ = to;
        } else {
            left();
        }
        FinishMove(shift, false);
        return true;
    case Qt::Key_Right:
        if (shift && IsMultiSelection()) return NavigationKey(Qt::Key_Down, Qt::ShiftModifier);
        if (!shift && HasSelection() && !ctrl) {
            collapseTo(selEnd_);
            FinishMove(false, true);
            return true;
        }
        if (ctrl) {
            if (!shift && HasSelection()) return NavigationKey(Qt::Key_Right, Qt::NoModifier);
            bool moved = false;
            const ItemPos to = WordRight(caret_, &moved);
            if (moved) caret_ = to;
            else right();
        } else {
            right();
        }
        FinishMove(shift, true);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const bool isUp = key == Qt::Key_Up;
        if (ctrl) {
            // Ctrl with up or down scrolls without moving the caret.
            ScrollRows(isUp ? -1 : 1);
            return true;
        }
        if (!shift && HasSelection()) collapseTo(isUp ? selStart_ : selEnd_);
        // Up and down keep the column only as far as the new row allows; no column is remembered.
        isUp ? up() : down();
        FinishMove(shift, !isUp);
        return true;
    }
    case Qt::Key_Home:
    case Qt::Key_End: {
        const bool home = key == Qt::Key_Home;
        if (HasSelection() && !shift) collapseTo(home ? selStart_ : selEnd_);
        if (ctrl) {
            caret_ = home ? StartOfItem(FirstDisplayed()) : EndOfItem(LastDisplayed());
            // Ctrl+End also scrolls to the last row.
            if (!home) SetVerticalPos(vMax_);
        } else {
            caret_.col = home ? 0 : RowLength(caret_.node, caret_.row);
        }
        FinishMove(shift, !home);
        return true;
    }
    case Qt::Key_PageUp: {
        if (HasSelection() && !shift) collapseTo(selStart_);
        EnsureVisible(caret_);
        SetVerticalPos(VerticalPos() - PageRows());
        // After paging up the caret goes to the new top row, column 0.
        caret_ = FirstVisible();
        FinishMove(shift, false);
        return true;
    }
    case Qt::Key_PageDown: {
        if (HasSelection() && !shift) collapseTo(selEnd_);
        EnsureVisible(caret_);
        // Paging down keeps the caret's distance from the top and puts it at the end of its new
        // row.
        const int offset = RowsBetween(FirstVisible(), caret_);
        SetVerticalPos(VerticalPos() + PageRows());
        ItemPos to = PosAtOffset(std::max(0, offset), FirstVisible());
        to.col = RowLength(to.node, to.row);
        caret_ = to;
        FinishMove(shift, true);
        return true;
    }
    default:
        return false;
    }
}

// Does nothing with a selection across items. Whole items are selected from the first to the last.
// The view goes to the bottom, and EnsureVisible then brings the caret at the start back into
// view.
void COutlineTextView::SelectAll() {
    if (!ready_ || IsMultiSelection()) return;
    const ItemPos a = StartOfItem(FirstDisplayed());
    const ItemPos b = EndOfItem(LastDisplayed());
    anchor_ = a;
    SetSelection(a, b);
    SetVerticalPos(vMax_);
    caret_ = anchor_;
    EnsureVisible(caret_);
    if (HasSelection()) HideCaret();
    Invalidate();
}

// --- mouse ------------------------------------------------------------------------------

void COutlineTextView::MouseDown(QPoint client, Qt::KeyboardModifiers mods, bool doubleClick) {
    // Clicks outside text (marks, checkboxes, cells, band) place a collapsed caret at the nearest
    // text position.
    if (!ready_) return;
    const HitResult hit = HitTest(client);
    if (hit.kind == HitResult::Text) {
        const ItemPos at{hit.col, hit.row, hit.node};
        // A double click selects the word under the point.
        if (doubleClick) {
            caret_ = anchor_ = at;
            WordAt(at, &wordAnchorStart_, &wordAnchorEnd_);
            SetSelection(wordAnchorStart_, wordAnchorEnd_);
            wordMode_ = true;
            HideCaret();
            return;
        }
        int32_t s = 0, e = 0;
        // A click inside a single selection (from its start column up to, but not including, its
        // end, or at its end when that is the row's end) is held back. MouseUp collapses to it
        // unless the mouse moves first.
        if (hit.inText && !IsMultiSelection() && SelectedColumns(hit.node, hit.row, &s, &e) &&
            hit.col >= s && (hit.col < e || (hit.col == e && e == RowLength(hit.node, hit.row)))) {
            pendingClickInSelection_ = true;
            mouseSelecting_ = true;
            return;
        }
        caret_ = at;
        // Shift keeps the anchor, so the click extends the selection.
        if (!(mods & Qt::ShiftModifier)) anchor_ = at;
        // Ctrl starts word selection, anchored at the word under the click.
        wordMode_ = mods & Qt::ControlModifier;
        if (wordMode_) {
            WordAt(at, &wordAnchorStart_, &wordAnchorEnd_);
            anchor_ = wordAnchorStart_;
            SetSelection(wordAnchorStart_, wordAnchorEnd_);
        } else {
            SetSelection(anchor_, caret_);
        }
        EnsureVisible(caret_);
        mouseSelecting_ = true;
        if (HasSelection()) HideCaret();
        else ShowCaret();
        return;
    }
    const ItemPos at = PointToPos(client);
    if (!at.node) return;
    caret_ = anchor_ = at;
    CollapseSelection();
    ShowCaret();
}

// Any movement ends a held-back click in the selection. The title band is ignored.
void COutlineTextView::MouseMove(QPoint client) {
    if (!ready_ || !mouseSelecting_) return;
    pendingClickInSelection_ = false;
    const HitResult hit = HitTest(client);
    if (hit.kind == HitResult::TitleBand) return;
    caret_ = hit.kind == HitResult::Text ? ItemPos{hit.col, hit.row, hit.node} : PointToPos(client);
    if (!caret_.node) return;
    if (wordMode_) {
        ItemPos ws, we;
        WordAt(caret_, &ws, &we);
        // The pointer is before the anchor word if it is on an earlier row, or on the same row of
        // the same node and an earlier column.
        const bool before = GlobalRow(caret_) < GlobalRow(wordAnchorStart_) ||
                            (caret_.node == wordAnchorStart_.node && GlobalRow(caret_) == GlobalRow(wordAnchorStart_) &&
                             caret_.col < wordAnchorStart_.col);
        // In word mode the selection grows by whole words: backwards from the anchor word's end,
        // forwards from its start.
        SetSelection(before ? wordAnchorEnd_ : wordAnchorStart_, before ? ws : we);
    } else {
        SetSelection(anchor_, caret_);
    }
    EnsureVisible(caret_);
    if (HasSelection()) HideCaret();
    else ShowCaret();
}

// A held-back click inside the selection becomes a caret at the click, or at the anchor when the
// release is off the text.
void COutlineTextView::MouseUp(QPoint client) {
    if (!ready_ || !mouseSelecting_) return;
    mouseSelecting_ = false;
    if (pendingClickInSelection_) {
        pendingClickInSelection_ = false;
        const HitResult hit = HitTest(client);
        if (hit.kind == HitResult::Text) caret_ = ItemPos{hit.col, hit.row, hit.node};
        else caret_ = anchor_;
        CollapseSelection();
    }
    wordMode_ = false;
    if (HasSelection()) HideCaret();
    else ShowCaret();
}

// While dragging above or below the window, each tick scrolls one row and extends the selection to
// the point clamped to the window's edge; inside the window nothing happens.
void COutlineTextView::MouseSelectTimer(QPoint client) {
    if (!mouseSelecting_) return;
    if (client.y() < 0) ScrollRows(-1);
    else if (client.y() >= clientHeight_) ScrollRows(1);
    else return;
    MouseMove(QPoint(client.x(), std::clamp(client.y(), 0, clientHeight_ - 1)));
}
