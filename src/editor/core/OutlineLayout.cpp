/*
 * Turns the outline into scrollable rows: measures the font and number columns, wraps each
 * displayed item to its column width, and keeps a row index of one entry per displayed item with
 * its row count. Wrapping is lazy: a shared stamp counter tags each entry, and width or per-level
 * number changes bump widthStamp or levelStamp so older entries stay estimates until WrapEntry
 * runs, on screen first, then a budget at a time from idle. Structural changes arrive through the
 * notification methods, applied at once or queued in pendingReenter and needRebuild, which
 * SyncIndex settles before row questions.
 */
#include "editor/core/OutlineLayout.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <algorithm>

#include "editor/core/OutlineEditor.h"
#include "editor/core/Glyphs.h"
#include "platform/ColorContrast.h"
#include "platform/Document.h"
#include "platform/QtFont.h"
#include "platform/QtTextMeasurer.h"
#include "text/TextMeasure.h"

namespace {

// The title band takes space above the rows only while the view is at vertical position 0, so
// geometry subtracts it just then.
constexpr int kBand = OutlineMetrics::kTitleBand;

}  // namespace

void OutlineLayout::EnsureFont(const platform::LogFont& lf) {
    QFont f = platform::FontFromLogFont(lf);
    // A font whose family comes back empty is replaced by the default font at 12 points.
    if (f.family().isEmpty()) {
        f = QFont();
        f.setPointSize(12);
    }
    s_.font = CTextFont(f);
    s_.font.Measure(*s_.measurer, 32);
    // The paint buffer holds drawing made with the old font, so it is dropped.
    s_.host->PaintBufferDropped();
    MeasureLineHeight();
}

void OutlineLayout::MeasureLineHeight() {
    const platform::TextMetrics& m = s_.font.Metrics();
    s_.textHeight = m.height + m.externalLeading;
    // At least the glyph height plus 4, so marks and checkboxes fit a row, and at least 1. E.g.
    // text height 14 with glyph height 16 gives 20.
    s_.lineHeight = std::max({s_.textHeight, OutlineMetrics::kGlyphHeight + 4, 1});
    s_.widest = numbering::FindWidestGlyphs([this](QChar c) { return s_.font.CharWidth(c.unicode()); });
    s_.wWidth = s_.font.CharWidth(u'w');
}

void OutlineLayout::MeasureNumbers() {
    if (!s_.outline) return;
    for (int l = 0; l < OutlineMetrics::kLevels; ++l) {
        const size_t L = static_cast<size_t>(l);
        if (!s_.remeasure[L]) continue;
        std::array<int32_t, OutlineMetrics::kLevels> widest{};
        // Level l's sample takes the widest ordinal of each level from l up to 0, so the column
        // fits the longest full number at that level; one 'w' of spacing is added to a non-empty
        // sample.
        for (int k = 0; k <= l; ++k) widest[static_cast<size_t>(k)] = s_.outline->GetWidestOrdinal(l - k);
        const QString sample = numbering::ColumnSample(s_.numbering, l, widest.data(), l + 1, s_.widest);
        int width = 0;
        if (!sample.isEmpty())
            width = TextExtent(*s_.measurer, s_.font, reinterpret_cast<const char16_t*>(sample.utf16()),
                               static_cast<int32_t>(sample.size())) + s_.wWidth;
        // An unchanged width clears the level's flag here, so RecalcLayout restamps only levels
        // whose column really moved.
        if (width == s_.metrics.numberWidth[L]) s_.remeasure[L] = false;
        else s_.metrics.numberWidth[L] = width;
    }
}

int OutlineLayout::RecalcLayout() {
    // A document width of 0 means the layout is unknown and forces every level to be measured
    // again.
    if (s_.docWidth == 0) {
        s_.layoutDirty = true;
        s_.remeasure.fill(true);
    }
    if (s_.layoutDirty) {
        MeasureNumbers();
        s_.metrics.ComputeColumns();
        static const char16_t kTen[] = u"WWWWWWWWWW";
        // The document is at least this minimum (ten 'W's after textLeft[9], the gap and the note
        // and picture cells) and at least the client width.
        s_.minWidth = TextExtent(*s_.measurer, s_.font, kTen, 10) + s_.metrics.textLeft[9] + OutlineMetrics::kTextGap +
                    s_.metrics.noteCell + s_.metrics.pictureCell;
        bool changed = false;
        if (s_.docWidth < s_.minWidth) {
            s_.docWidth = s_.minWidth;
            changed = true;
        }
        if (s_.docWidth < s_.clientWidth) {
            s_.docWidth = s_.clientWidth;
            changed = true;
        }
        if (changed || s_.metrics.width != s_.docWidth) {
            s_.metrics.width = s_.docWidth;
            // Every item's rows are now estimates until it is wrapped again.
            s_.widthStamp = ++s_.stamp;
            s_.wrapDone = false;
            s_.idleClean = 0;
        } else {
            // The width stayed the same: only levels still flagged after MeasureNumbers get a new
            // stamp, so entries of other levels keep their wraps.
            for (size_t l = 0; l < s_.remeasure.size(); ++l)
                if (s_.remeasure[l]) {
                    s_.levelStamp[l] = ++s_.stamp;
                    s_.wrapDone = false;
                    s_.idleClean = 0;
                }
        }
        s_.remeasure.fill(false);
        s_.layoutDirty = false;
        // Returns the document width either way; idle wrapping is requested only when work is
        // left.
        if (!s_.wrapDone) s_.host->IdleWrapWanted();
    }
    return s_.docWidth;
}

void OutlineLayout::SetCheckMode(::CheckMode mode) {
    if (!s_.outline) return;
    // Positions are saved as logical ones before the index is rebuilt around the changed
    // visibility.
    SavePositions();
    s_.checkMode = mode;
    s_.metrics.checkboxesShown = s_.checkMode != CheckMode::HideCheckboxes;
    s_.outline->SetShowChecked(s_.checkMode != CheckMode::HideCheckedItems);
    if (s_.checkMode != CheckMode::HideCheckboxes) s_.outline->RenumberAll();
    // Zero forces the next RecalcLayout to measure every level again, since the checkbox column
    // changes the metrics.
    s_.docWidth = 0;
    RebuildIndex();
    ed_.Selection().Refresh();
}

// True only when the node is not marked removed and its parent chain ends at the outline's root,
// so nodes inside a cut-off subtree are rejected too.
bool OutlineLayout::IsAttached(const Node* node) const {
    if (!node || node->item.removed) return false;
    const Node* p = node;
    while (p->parent) p = p->parent;
    return p == s_.outline->Root();
}

bool OutlineLayout::IsCurrent(const RowIndex::Entry* e) const {
    // Current only when wrapped no earlier than the last width change and the last number-width
    // change of its level; e.g. wrapGen 5 with widthStamp 4 and levelStamp 6 is stale.
    return e->wrapGen >= s_.widthStamp && e->wrapGen >= s_.levelStamp[e->level];
}

// Wraps the whole text to a width that depends on level and on whether note and picture cells are
// shown, stamps it with the counter, and stores at least one row even for empty text.
void OutlineLayout::WrapEntry(RowIndex::Entry* e) {
    COutlineItem& item = e->node->item;
    const int width = s_.metrics.WrapWidth(item.level, !item.note.isEmpty(), item.HasDrawing());
    const int32_t rows = item.text.WrapAll(*s_.measurer, s_.font, width);
    e->wrapGen = s_.stamp;
    s_.index.SetRows(e, std::max(1, rows));
}

void OutlineLayout::EnsureWrapped(const Node* node) {
    if (!node) return;
    RowIndex::Entry* e = s_.index.Find(node);
    if (e && !IsCurrent(e)) WrapEntry(e);
}

// Rebuilds from the outline's displayed items in order and drops queued re-entries, which the
// rebuild covers. Current row counts are kept only when the item's level is unchanged, since the
// wrap width depends on it; the rest get their logical line count as an estimate and wrapGen 0.
void OutlineLayout::RebuildIndex() {
    if (!s_.outline) return;
    s_.needRebuild = false;
    s_.pendingReenter.clear();
    // Rows already wrapped for the current layout stay; the rest are estimated.
    std::vector<Node*> nodes;
    nodes.reserve(static_cast<size_t>(std::max(0, s_.index.Count())));
    for (Node* n = s_.outline->GetFirstVisibleItem(); n; n = s_.outline->GetNextDisplayed(n)) nodes.push_back(n);
    struct Kept { int32_t rows; uint32_t gen; uint8_t level; };
    std::unordered_map<const Node*, Kept> kept;
    kept.reserve(static_cast<size_t>(s_.index.Count()));
    for (RowIndex::Entry* e = s_.index.First(); e; e = RowIndex::Next(e))
        if (IsCurrent(e)) kept.emplace(e->node, Kept{e->rows, e->wrapGen, e->level});
    s_.index.Build(nodes, [&](Node* n, RowIndex::Entry* e) {
        auto it = kept.find(n);
        if (it != kept.end() && it->second.level == n->item.level) {
            e->wrapGen = it->second.gen;
            return it->second.rows;
        }
        e->wrapGen = 0;
        return std::max<int32_t>(1, n->item.text.LineCount());
    });
    s_.wrapDone = false;
    s_.idleClean = 0;
    // The remembered top item is forgotten if it is no longer displayed; FirstVisible then finds a
    // new one by row number.
    if (s_.firstVisible.node && !s_.index.Find(s_.firstVisible.node)) s_.firstVisible = ItemPos{};
    s_.host->IdleWrapWanted();
}

void OutlineLayout::Reenter(Node* node) {
    // The node's old run leaves the index first, so re-entering never duplicates entries.
    if (RowIndex::Entry* e = s_.index.Find(node)) s_.index.EraseRun(e);
    if (!IsAttached(node) || !s_.outline->IsDisplayed(node)) return;
    Node* prev = s_.outline->GetPrevDisplayed(node);
    RowIndex::Entry* pe = prev ? s_.index.Find(prev) : nullptr;
    // With no entry for the previous displayed item the new run has no place to go, so a full
    // rebuild is requested instead.
    if (prev && !pe) {
        s_.needRebuild = true;
        return;
    }
    std::vector<Node*> nodes;
    Node* stop = nullptr;
    // The run ends at the next visible sibling of the node or of its nearest ancestor that has
    // one, which is where its displayed subtree ends.
    for (const Node* n = node; n && !stop; n = s_.outline->GetParent(n)) stop = s_.outline->GetNextVisibleSibling(n);
    for (Node* n = node; n && n != stop; n = s_.outline->GetNextDisplayed(n)) nodes.push_back(n);
    // New entries are estimates with wrapGen 0, left to on-screen or idle wrapping.
    s_.index.InsertRun(pe, nodes, [](Node* n, RowIndex::Entry* e) {
        e->wrapGen = 0;
        return std::max<int32_t>(1, n->item.text.LineCount());
    });
    s_.wrapDone = false;
    s_.idleClean = 0;
}

void OutlineLayout::SyncIndex() {
    if (!s_.outline) return;
    if (!s_.pendingReenter.empty()) {
        std::vector<Node*> pending;
        pending.swap(s_.pendingReenter);
        // Queued items still attached are re-entered in order; any without a place sets
        // needRebuild, settled by one rebuild below.
        for (Node* n : pending)
            if (IsAttached(n)) Reenter(n);
    }
    if (s_.needRebuild) RebuildIndex();
    if (s_.firstVisible.node && !s_.index.Find(s_.firstVisible.node)) s_.firstVisible = ItemPos{};
}

// Wraps only the entries filling the window, from the first visible item's row downward. E.g. line
// height 20, client height 100, not at the top: an item showing 3 rows brings y to 60, the next
// one with 4 rows to 140, and the loop stops.
void OutlineLayout::WrapOnScreen() {
    if (!s_.ready) return;
    RecalcLayout();
    SyncIndex();
    ItemPos fv = FirstVisible();
    if (!fv.node) return;
    int y = VerticalPos() == 0 ? kBand : 0;
    RowIndex::Entry* e = s_.index.Find(fv.node);
    int32_t row = fv.row;
    while (e && y < s_.clientHeight) {
        if (!IsCurrent(e)) WrapEntry(e);
        // Wrapping may shorten the top item, so its visible row is clamped before rows are
        // counted.
        if (e == s_.index.Find(s_.firstVisible.node)) row = std::min(row, e->rows - 1);
        y += (e->rows - row) * s_.lineHeight;
        row = 0;
        e = RowIndex::Next(e);
    }
    s_.firstVisible.row = std::min(s_.firstVisible.row, RowCountOf(s_.firstVisible.node) - 1);
}

// Idle wrapping: visits up to budget entries round-robin from idleCursor, wrapping stale ones.
// idleClean counts current entries met in a row; once it reaches the entry count every entry is
// current and wrapDone is set. Returns true while wrapping is not done.
bool OutlineLayout::WrapSomeMore(int budget) {
    if (!s_.ready || s_.wrapDone) return false;
    SyncIndex();
    const int32_t count = s_.index.Count();
    if (count == 0) {
        s_.wrapDone = true;
        return false;
    }
    // The cursor is taken modulo the count, so it stays valid after entries were removed.
    RowIndex::Entry* e = s_.index.AtIndex(s_.idleCursor % count);
    bool changed = false;
    for (int i = 0; i < budget && e; ++i) {
        if (!IsCurrent(e)) {
            WrapEntry(e);
            changed = true;
            s_.idleClean = 0;
        } else if (++s_.idleClean >= count) {
            s_.wrapDone = true;
            break;
        }
        e = RowIndex::Next(e);
        if (!e) e = s_.index.First();
        s_.idleCursor = (s_.idleCursor + 1) % count;
    }
    if (changed) {
        // Rows above the window may have changed: the window keeps its item on top, only
        // the numbers of the scroll bar move.
        UpdateScrollBars();
    }
    return !s_.wrapDone;
}

void OutlineLayout::ItemInserted(Node* node) {
    // Ignored while replaying, for nodes already indexed, detached or not displayed.
    if (!s_.outline || s_.replaying || s_.index.Find(node) || !IsAttached(node)) return;
    if (!s_.outline->IsDisplayed(node)) return;
    Node* prev = s_.outline->GetPrevDisplayed(node);
    // The previous displayed item has no entry, so the index is out of step with the tree and a
    // rebuild is requested.
    if (prev && !s_.index.Find(prev)) {
        s_.needRebuild = true;
        return;
    }
    Reenter(node);
    // The new item is wrapped at once; its displayed descendants stay estimates.
    if (RowIndex::Entry* e = s_.index.Find(node)) WrapEntry(e);
}

void OutlineLayout::ItemDetaching(Node* node) {
    if (!s_.outline) return;
    RowIndex::Entry* e = s_.index.Find(node);
    // A position inside the node's subtree moves to the start of the entry before the node's, or
    // at the top of the view to the first entry after its subtree, found by skipping deeper
    // levels; with neither it is cleared.
    auto moveOff = [&](ItemPos& p, bool toStart) {
        if (!p.node || !(p.node == node || s_.outline->IsAncestorOf(node, p.node))) return false;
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
    // When the caret moves, the anchor and selection collapse onto it.
    if (moveOff(s_.caret, true)) {
        s_.anchor = s_.caret;
        s_.selStart = s_.selEnd = s_.caret;
    }
    // A selection or anchor touching the node itself is collapsed too, even when the caret lay
    // elsewhere.
    if (ed_.Selection().HasSelection() && (s_.selStart.node == node || s_.selEnd.node == node)) ed_.Selection().CollapseSelection();
    if (s_.anchor.node == node) s_.anchor = s_.caret;
    moveOff(s_.firstVisible, true);
    // The node's run leaves the index last, after positions were moved off it using the entries
    // around it.
    if (e) s_.index.EraseRun(e);
}

void OutlineLayout::TextChanged(Node* node) {
    RowIndex::Entry* e = s_.index.Find(node);
    if (!e) return;
    // A stale entry needs a full wrap anyway; a current one only rewraps its dirty lines.
    if (!IsCurrent(e)) {
        WrapEntry(e);
        return;
    }
    COutlineItem& item = node->item;
    const int width = s_.metrics.WrapWidth(item.level, !item.note.isEmpty(), item.HasDrawing());
    item.text.WrapDirty(*s_.measurer, s_.font, width);
    s_.index.SetRows(e, std::max(1, item.text.RowCount()));
}

void OutlineLayout::MarkersChanged(Node* node) {
    // The item is rewrapped fully between saving and restoring positions, so caret and selection
    // keep their logical places.
    if (RowIndex::Entry* e = s_.index.Find(node)) {
        SavePositions();
        WrapEntry(e);
        RestorePositions();
        ed_.Selection().Refresh();
    }
}

void OutlineLayout::NumberWidthChanged(int level) {
    // Only flags the level; measuring waits for the next RecalcLayout. Levels outside the table
    // are ignored.
    if (level < 0 || level >= OutlineMetrics::kLevels) return;
    s_.layoutDirty = true;
    s_.remeasure[static_cast<size_t>(level)] = true;
}

void OutlineLayout::CheckChanging(Node* node) {
    // With checked items hidden the item (and its subtree) may leave or enter the view
    // once the change is done; it is entered again before the next question.
    if (s_.outline && !s_.replaying && !s_.outline->GetShowChecked()) s_.pendingReenter.push_back(node);
}

// A null node counts as one row; a node without an entry falls back to its text's own rows, at
// least 1.
int32_t OutlineLayout::RowCountOf(const Node* node) const {
    if (!node) return 1;
    if (const RowIndex::Entry* e = s_.index.Find(node)) return e->rows;
    return std::max(1, node->item.text.RowCount());
}

int32_t OutlineLayout::RowLength(const Node* node, int32_t row) const {
    const char16_t* text = nullptr;
    int32_t length = 0;
    // 0 for a null node or a row the text does not have.
    if (!node || !node->item.text.GetRow(row, &text, &length)) return 0;
    return length;
}

int64_t OutlineLayout::TotalRows() {
    SyncIndex();
    return s_.index.TotalRows();
}

// Rows before the entry plus the clamped row within it; e.g. an entry starting at row 40 with 3
// rows and p.row 5 gives 42. -1 when the node is not indexed.
int64_t OutlineLayout::GlobalRow(const ItemPos& p) {
    SyncIndex();
    const RowIndex::Entry* e = p.node ? s_.index.Find(p.node) : nullptr;
    if (!e) return -1;
    return s_.index.RowOf(e) + std::clamp(p.row, 0, e->rows - 1);
}

ItemPos OutlineLayout::PosAtRow(int64_t row) {
    SyncIndex();
    const int64_t total = s_.index.TotalRows();
    if (total == 0) return ItemPos{};
    int32_t inEntry = 0;
    // The row is clamped into the index, so any request on a non-empty index finds an entry.
    RowIndex::Entry* e = s_.index.AtRow(std::clamp<int64_t>(row, 0, total - 1), &inEntry);
    // The item is wrapped here, which can shorten it; hence the clamp of the row within it.
    EnsureWrapped(e->node);
    return ItemPos{0, std::min(inEntry, e->rows - 1), e->node};
}

ItemPos OutlineLayout::FirstVisible() {
    SyncIndex();
    // When the remembered top item left the index, the top is found again by the last known
    // vertical position, capped at vMax.
    if (!s_.firstVisible.node || !s_.index.Find(s_.firstVisible.node)) {
        s_.firstVisible = PosAtRow(std::min(s_.lastVPos, s_.vMax));
    }
    if (s_.firstVisible.node) s_.firstVisible.row = std::clamp(s_.firstVisible.row, 0, RowCountOf(s_.firstVisible.node) - 1);
    s_.firstVisible.col = 0;
    return s_.firstVisible;
}

int64_t OutlineLayout::VerticalPos() {
    const ItemPos fv = FirstVisible();
    // Stored so a lost top item can be found again by row.
    s_.lastVPos = fv.node ? GlobalRow(fv) : 0;
    return s_.lastVPos;
}

void OutlineLayout::SetVerticalPos(int64_t pos) {
    // Clamped into 0..vMax before the top item is looked up.
    pos = std::clamp<int64_t>(pos, 0, s_.vMax);
    s_.firstVisible = PosAtRow(pos);
    s_.lastVPos = pos;
    s_.host->ScrollStateChanged();
}

void OutlineLayout::SetHorizontalPos(int pos) {
    s_.hPos = std::clamp(pos, 0, s_.hMax);
    s_.host->ScrollStateChanged();
}

void OutlineLayout::ScrollRows(int64_t delta) {
    SetVerticalPos(VerticalPos() + delta);
    // The caret's screen position follows the scroll.
    ed_.Selection().UpdateCaret();
    s_.host->Invalidate();
}

int OutlineLayout::PageRows() {
    // E.g. client height 250 away from the top with line height 20 gives 12 rows; never less than
    // 1.
    const int h = s_.clientHeight - (VerticalPos() == 0 ? kBand : 0);
    return std::max(1, h / std::max(1, s_.lineHeight));
}

void OutlineLayout::Wheel(int delta, int linesPerNotch) {
    if (!s_.ready || delta == 0) return;
    // A wheel notch is 120 units of delta; e.g. delta 120 with 3 lines scrolls up 3 rows, and
    // delta 20 rounds to 0 but still scrolls one row up.
    if (linesPerNotch <= 0) linesPerNotch = 3;
    const int64_t n = static_cast<int64_t>(-delta) * linesPerNotch / 120;
    ScrollRows(n == 0 ? (delta > 0 ? -1 : 1) : n);
}

void OutlineLayout::UpdateScrollBars() {
    if (!s_.ready || s_.clientWidth <= 0 || s_.clientHeight <= 0) return;
    RecalcLayout();
    SyncIndex();
    const int64_t top = VerticalPos();
    const int64_t total = s_.index.TotalRows();
    // Every row may be the top while the rows don't fit below the band; otherwise nothing scrolls
    // and the view resets to the first item.
    if (s_.clientHeight - kBand < total * s_.lineHeight) {
        s_.vMax = std::max<int64_t>(0, total - 1);
    } else {
        s_.vMax = 0;
        s_.firstVisible = ItemPos{0, 0, FirstDisplayed()};
    }
    if (top > s_.vMax) SetVerticalPos(s_.vMax);
    // The horizontal range exists only while the document is wider than the client.
    s_.hMax = s_.clientWidth < s_.docWidth ? s_.docWidth - 1 : 0;
    s_.hPos = std::clamp(s_.hPos, 0, s_.hMax);
    s_.host->ScrollStateChanged();
}

void OutlineLayout::SetClientSize(int width, int height) {
    if (width == s_.clientWidth && height == s_.clientHeight) return;
    s_.clientWidth = width;
    s_.clientHeight = height;
    if (!s_.ready) return;
    s_.host->PaintBufferDropped();
    // The width is recomputed when the window grows past it, or when the document was stretched
    // above its minimum so it can shrink with the window.
    if (width > s_.docWidth || s_.docWidth > s_.minWidth) s_.docWidth = 0;
    SavePositions();
    UpdateScrollBars();
    RestorePositions();
    EnsureVisible(s_.caret);
    if (!ed_.Selection().HasSelection()) ed_.Selection().ShowCaret();
    s_.host->Invalidate();
}

HitResult OutlineLayout::HitTest(QPoint client) {
    HitResult hit;
    if (!s_.ready) return hit;
    const int x = client.x() + s_.hPos;
    const int64_t vpos = VerticalPos();
    const int y0 = vpos == 0 ? kBand : 0;
    // The band only exists at the top; points in it hit it and no item.
    if (vpos == 0 && client.y() < kBand) {
        hit.kind = HitResult::TitleBand;
        return hit;
    }
    if (client.y() < y0) return hit;
    // Rows are counted from the band's lower edge at the top, from 0 otherwise; the row index then
    // gives the entry and its row.
    const int64_t k = (client.y() - y0) / std::max(1, s_.lineHeight);
    const int64_t row = vpos + k;
    if (row >= s_.index.TotalRows()) return hit;
    int32_t r = 0;
    RowIndex::Entry* e = s_.index.AtRow(row, &r);
    if (!e) return hit;
    Node* node = e->node;
    const COutlineItem& item = node->item;
    const int L = item.level;
    const int top = y0 + static_cast<int>(k) * s_.lineHeight;
    hit.node = node;
    hit.row = r;
    hit.kind = HitResult::Elsewhere;
    const QPoint p(x, client.y());
    const bool hasNote = !item.note.isEmpty();
    const bool hasPicture = item.HasDrawing();
    // Glyph cells are hit only on an item's first row, tested in the order mark, checkbox, text,
    // note, picture.
    if (r == 0 && s_.metrics.marksShown &&
        OutlineMetrics::GlyphRect(s_.metrics.markLeft[size_t(L)], s_.metrics.markCell, top, s_.lineHeight).contains(p)) {
        hit.kind = HitResult::Mark;
    } else if (r == 0 && s_.metrics.checkboxesShown &&
               OutlineMetrics::GlyphRect(s_.metrics.checkboxLeft[size_t(L)], s_.metrics.checkboxCell, top, s_.lineHeight).contains(p)) {
        hit.kind = HitResult::Checkbox;
    } else if (x >= s_.metrics.TextStart(L) && x < s_.metrics.TextRight(hasNote, hasPicture)) {
        hit.kind = HitResult::Text;
        const char16_t* text = nullptr;
        int32_t length = 0;
        item.text.GetRow(r, &text, &length);
        const int left = s_.metrics.TextStart(L);
        hit.col = CharAtX(x, left, *s_.measurer, s_.font, text, length);
        hit.inText = true;
        // Past the last character, inText stays true only within the row's drawn extent; an empty
        // row uses the average character width.
        if (hit.col == length) {
            const int extent = length > 0 ? TextExtent(*s_.measurer, s_.font, text, length) : s_.font.Metrics().aveCharWidth;
            if (x >= left + extent) hit.inText = false;
        }
    } else if (r == 0 && hasNote &&
               OutlineMetrics::GlyphRect(s_.metrics.NoteCellLeft(hasPicture), s_.metrics.noteCell, top, s_.lineHeight).contains(p)) {
        hit.kind = HitResult::Note;
    } else if (r == 0 && hasPicture &&
               OutlineMetrics::GlyphRect(s_.metrics.PictureCellLeft(), s_.metrics.pictureCell, top, s_.lineHeight).contains(p)) {
        hit.kind = HitResult::Picture;
    }
    return hit;
}

ItemPos OutlineLayout::PointToPos(QPoint client) {
    ItemPos pos;
    if (!s_.ready) return pos;
    HitResult hit;
    // Points above the window map onto the first visible row.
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
                // A partly shown row counts; e.g. height 105, no band, line height 20 gives (105 +
                // 19) / 20 = 6 rows.
                const int64_t rows = (s_.clientHeight - y0 + s_.lineHeight - 1) / std::max(1, s_.lineHeight);
                const ItemPos last = PosAtRow(std::min(vpos + std::max<int64_t>(rows, 1) - 1, s_.index.TotalRows() - 1));
                hit.node = last.node;
                hit.row = last.row;
            }
        }
    }
    if (!hit.node) return pos;
    const COutlineItem& item = hit.node->item;
    const int x = client.x() + s_.hPos;
    const int left = s_.metrics.TextStart(item.level);
    const char16_t* text = nullptr;
    int32_t length = 0;
    item.text.GetRow(hit.row, &text, &length);
    int32_t col;
    // Left of the text gives column 0, right of the text area the row's end.
    if (x < left) col = 0;
    else if (x >= s_.metrics.TextRight(!item.note.isEmpty(), item.HasDrawing())) col = length;
    else col = CharAtX(x, left, *s_.measurer, s_.font, text, length);
    return ItemPos{col, hit.row, hit.node};
}

int OutlineLayout::RowsBetween(const ItemPos& from, const ItemPos& to) {
    const int64_t a = GlobalRow(from);
    const int64_t b = GlobalRow(to);
    if (a < 0 || b < 0 || b < a) return -1;
    // Pixels between the two rows, capped at INT32_MAX; -1 when either is not indexed or to comes
    // before from.
    return static_cast<int>(std::min<int64_t>((b - a) * s_.lineHeight, INT32_MAX));
}

ItemPos OutlineLayout::PosAtOffset(int pixels, const ItemPos& from) {
    const int64_t a = GlobalRow(from);
    if (a < 0) return ItemPos{};
    // The pixel offset is turned into whole rows, rounded toward zero.
    return PosAtRow(a + pixels / std::max(1, s_.lineHeight));
}

QPoint OutlineLayout::CaretPoint(const ItemPos& p) {
    if (!s_.ready || !p.node) return QPoint(0, 0);
    const int between = RowsBetween(FirstVisible(), p);
    if (between < 0) return QPoint(0, 0);
    const int y = (VerticalPos() == 0 ? kBand : 0) + between;
    // Rows above the window give -1 earlier; rows below its bottom also give (0, 0).
    if (y >= s_.clientHeight) return QPoint(0, 0);
    const char16_t* text = nullptr;
    int32_t length = 0;
    p.node->item.text.GetRow(p.row, &text, &length);
    const int x = s_.metrics.TextStart(p.node->item.level) + TextExtent(*s_.measurer, s_.font, text, std::min(p.col, length)) - s_.hPos;
    return QPoint(x, y);
}

bool OutlineLayout::IsPosVisible(const ItemPos& p) {
    const int64_t r = GlobalRow(p);
    if (r < 0) return false;
    const int64_t vpos = VerticalPos();
    const int band = vpos == 0 ? kBand : 0;
    // The whole row must fit below the band; horizontally the caret's x must lie strictly inside
    // the window.
    const bool vertical = r >= vpos && (r - vpos + 1) * s_.lineHeight <= s_.clientHeight - band;
    if (!vertical) return false;
    if (s_.hMax == 0) return true;
    const char16_t* text = nullptr;
    int32_t length = 0;
    p.node->item.text.GetRow(p.row, &text, &length);
    const int x = s_.metrics.TextStart(p.node->item.level) + TextExtent(*s_.measurer, s_.font, text, std::min(p.col, length));
    return x > s_.hPos && x < s_.hPos + s_.clientWidth;
}

void OutlineLayout::EnsureVisible(const ItemPos& p) {
    if (!s_.ready) return;
    const int64_t r = GlobalRow(p);
    if (r < 0) return;
    const int64_t vpos = VerticalPos();
    if (r < vpos) {
        SetVerticalPos(r);
    } else if (!IsPosVisible(p) && s_.clientHeight > 0) {
        // The lowest top row that still shows row r whole: what scrolling down one row at
        // a time would reach, found at once.
        const int64_t fit = std::max<int64_t>(1, s_.clientHeight / std::max(1, s_.lineHeight));
        // E.g. client height 200 and line height 20 fit 10 rows: at vpos 5, row 20 needs top 11.
        int64_t top = std::max(vpos, r + 1 - fit);
        // At the top the band takes space, so when row r would not fit below it, top becomes 1 to
        // drop the band.
        if (top == 0 && (r + 1) * s_.lineHeight > s_.clientHeight - kBand) top = 1;
        if (top != vpos) SetVerticalPos(std::min(top, s_.vMax));
    }
    if (s_.hMax > 0 && !IsPosVisible(p) && GlobalRow(p) >= VerticalPos()) {
        const char16_t* text = nullptr;
        int32_t length = 0;
        p.node->item.text.GetRow(p.row, &text, &length);
        const int x = s_.metrics.TextStart(p.node->item.level) + TextExtent(*s_.measurer, s_.font, text, std::min(p.col, length));
        if (x < s_.clientWidth) {
            SetHorizontalPos(0);
        } else {
            // Steps by a quarter of the client width or two 'W's, whichever is more, until x is
            // inside; the guard and the unchanged-step check end the loop at the range's ends.
            const int line = std::max(s_.clientWidth / 4, 2 * s_.font.CharWidth(u'W'));
            int pos = s_.hPos;
            for (int guard = 0; guard < 10000; ++guard) {
                const int before = pos;
                if (x <= pos) pos = std::max(0, pos - line);
                else if (x >= pos + s_.clientWidth) pos = std::min(s_.hMax, pos + line);
                else break;
                if (pos == before) break;
            }
            SetHorizontalPos(pos);
        }
    }
    s_.host->Invalidate();
}

LogicalPos OutlineLayout::ToLogical(const ItemPos& p) const {
    if (!p.node) return LogicalPos{};
    // An item without rows maps to the start of its text.
    if (p.node->item.text.RowCount() == 0) return LogicalPos{TextPos{0, 0}, p.node};
    return LogicalPos{p.node->item.text.VisualToLogical(p.Row()), p.node};
}

ItemPos OutlineLayout::ToVisual(const LogicalPos& p) const {
    if (!p.node) return ItemPos{};
    const RowPos r = p.node->item.text.LogicalToVisual(p.pos);
    return ItemPos{r.col, r.row, p.node};
}

void OutlineLayout::SavePositions() {
    s_.savedCaret = ToLogical(s_.caret);
    s_.savedAnchor = ToLogical(s_.anchor);
    // Selection ends are saved only with a selection; null nodes mark none.
    s_.savedSelStart = ed_.Selection().HasSelection() ? ToLogical(s_.selStart) : LogicalPos{};
    s_.savedSelEnd = ed_.Selection().HasSelection() ? ToLogical(s_.selEnd) : LogicalPos{};
}

void OutlineLayout::RestorePositions() {
    // A saved position is restored only if its item is still attached and indexed; otherwise the
    // current value stays.
    auto alive = [this](const LogicalPos& p) { return p.node && IsAttached(p.node) && s_.index.Find(p.node); };
    if (alive(s_.savedCaret)) s_.caret = ToVisual(s_.savedCaret);
    if (alive(s_.savedAnchor)) s_.anchor = ToVisual(s_.savedAnchor);
    if (s_.savedSelStart.node) {
        if (alive(s_.savedSelStart) && alive(s_.savedSelEnd)) {
            s_.selStart = ToVisual(s_.savedSelStart);
            s_.selEnd = ToVisual(s_.savedSelEnd);
        } else {
            // A selection that lost either end collapses onto the caret.
            s_.selStart = s_.selEnd = s_.caret;
        }
    } else {
        s_.selStart = s_.selEnd = s_.caret;
    }
}

// Wraps the item and clamps row and column into it; false, with p unchanged, for an item not
// attached or not indexed.
bool OutlineLayout::ValidatePos(ItemPos& p) {
    if (!p.node || !IsAttached(p.node) || !s_.index.Find(p.node)) return false;
    EnsureWrapped(p.node);
    const int32_t rows = RowCountOf(p.node);
    p.row = std::clamp(p.row, 0, rows - 1);
    p.col = std::clamp(p.col, 0, RowLength(p.node, p.row));
    return true;
}

// Neighbours come in index order and are wrapped before return, so callers see real row counts.
OutlineLayout::Node* OutlineLayout::FirstDisplayed() {
    RowIndex::Entry* e = s_.index.First();
    if (e && !IsCurrent(e)) WrapEntry(e);
    return e ? e->node : nullptr;
}

OutlineLayout::Node* OutlineLayout::LastDisplayed() {
    RowIndex::Entry* e = s_.index.Last();
    if (e && !IsCurrent(e)) WrapEntry(e);
    return e ? e->node : nullptr;
}

OutlineLayout::Node* OutlineLayout::PrevDisplayed(Node* node) {
    RowIndex::Entry* e = s_.index.Find(node);
    e = e ? RowIndex::Prev(e) : nullptr;
    if (e && !IsCurrent(e)) WrapEntry(e);
    return e ? e->node : nullptr;
}

OutlineLayout::Node* OutlineLayout::NextDisplayed(Node* node) {
    RowIndex::Entry* e = s_.index.Find(node);
    e = e ? RowIndex::Next(e) : nullptr;
    if (e && !IsCurrent(e)) WrapEntry(e);
    return e ? e->node : nullptr;
}

// The end of the last row, after wrapping so that row is real.
ItemPos OutlineLayout::EndOfItem(Node* node) {
    if (!node) return ItemPos{};
    EnsureWrapped(node);
    const int32_t last = RowCountOf(node) - 1;
    return ItemPos{RowLength(node, last), last, node};
}
