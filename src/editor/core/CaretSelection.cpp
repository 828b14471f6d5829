/*
 * Keeps the caret, the anchor and the selection in the shared editor state and turns navigation
 * keys and mouse events into changes to them. Positions are visual (item, row, column). Word moves
 * convert them to logical line and character positions through the layout and then back. A
 * selection either lies inside one item, ordered by row and column, or spans several items, in
 * which case it is widened to whole items in display order. Key handlers move the caret and end in
 * FinishMove, while mouse selection runs MouseDown, then MouseMove (also fed by MouseSelectTimer
 * while the pointer is outside the window), then MouseUp.
 */
#include "editor/core/CaretSelection.h"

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

// ASCII letters, digits and the underscore count as word characters. Characters above 255 are
// judged by the text control's own rule, so characters 128 to 255 never count.
bool IsWordChar(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
           (c > 255 && CTextCtrl::IsWordChar(c));
}
// Line-end characters count as blanks too, so word moves skip them like spaces.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

}  // namespace

// The position is copied because ValidatePos may adjust it. The caret stays unchanged when
// validation fails.
void CaretSelection::SetCaret(const ItemPos& p) {
    ItemPos q = p;
    if (ed_.Layout().ValidatePos(q)) s_.caret = q;
}

// Same as SetCaret: the anchor changes only when the validated copy is accepted.
void CaretSelection::SetAnchor(const ItemPos& p) {
    ItemPos q = p;
    if (ed_.Layout().ValidatePos(q)) s_.anchor = q;
}

// Within one item the ends are ordered by row, then column: a=(col 5,row 2) and b=(col 3,row 2)
// swap so selStart is column 3. Across items the ends are ordered by global row and widened to the
// start of the first item and the end of the last, so a multi-item selection always covers whole
// items.
void CaretSelection::SetSelection(ItemPos a, ItemPos b) {
    if (a.node == b.node) {
        if (b.row < a.row || (b.row == a.row && b.col < a.col)) std::swap(a, b);
        s_.selStart = a;
        s_.selEnd = b;
    } else {
        const int64_t ra = ed_.Layout().GlobalRow(a), rb = ed_.Layout().GlobalRow(b);
        if (rb < ra) std::swap(a, b);
        s_.selStart = ed_.Layout().StartOfItem(a.node);
        s_.selEnd = ed_.Layout().EndOfItem(b.node);
    }
    s_.host->Invalidate();
}

// With both ends equal to the caret, HasSelection becomes false.
void CaretSelection::CollapseSelection() {
    s_.selStart = s_.selEnd = s_.caret;
    s_.anchor = s_.caret;
    s_.host->Invalidate();
}

// Relies on SetSelection having put selStart before selEnd in display order. If any of the three
// items is missing from the row index, the answer is false.
bool CaretSelection::InMultiSelection(const Node* node) {
    const RowIndex::Entry* e = s_.index.Find(node);
    const RowIndex::Entry* a = s_.index.Find(s_.selStart.node);
    const RowIndex::Entry* b = s_.index.Find(s_.selEnd.node);
    if (!e || !a || !b) return false;
    const int32_t i = s_.index.IndexOf(e);
    return i >= s_.index.IndexOf(a) && i <= s_.index.IndexOf(b);
}

// In a single-item selection, the first selected row starts at selStart.col and the last ends at
// selEnd.col; rows between are whole. Example: (row 1,col 4) to (row 3,col 2) gives [0,10) for a
// 10-column row 2 and [0,2) for row 3.
bool CaretSelection::SelectedColumns(const Node* node, int32_t row, int32_t* s, int32_t* e) {
    if (!HasSelection()) return false;
    const int32_t length = ed_.Layout().RowLength(node, row);
    // Every row of a covered item is fully selected; an empty row still reports [0,1) so that a
    // block is painted.
    if (IsMultiSelection()) {
        if (!InMultiSelection(node)) return false;
        *s = 0;
        *e = length > 0 ? length : 1;
        return true;
    }
    if (node != s_.selStart.node || row < s_.selStart.row || row > s_.selEnd.row) return false;
    *s = row == s_.selStart.row ? s_.selStart.col : 0;
    *e = row == s_.selEnd.row ? s_.selEnd.col : length;
    if (length == 0) {
        *s = 0;
        *e = 1;
        // An empty last row shows the block only when the selection runs past its start.
        return row != s_.selEnd.row || s_.selEnd.row != s_.selStart.row || s_.selEnd.col > 0;
    }
    // A selection ending at column 0 of a non-empty row gives [0,0), so that row reports nothing.
    return *e > *s;
}

void CaretSelection::UpdateCaret() { s_.host->CaretChanged(); }

// While a selection exists the caret stays hidden, so this does nothing then.
void CaretSelection::ShowCaret() {
    if (HasSelection()) return;
    s_.caretHidden = false;
    UpdateCaret();
}

void CaretSelection::HideCaret() {
    s_.caretHidden = true;
    UpdateCaret();
}

// Losing focus ends a mouse drag, so a later MouseMove or MouseUp does nothing. Gaining focus
// without a selection reveals the caret.
void CaretSelection::SetFocus(bool focus) {
    s_.hasFocus = focus;
    if (!focus && s_.mouseSelecting) s_.mouseSelecting = false;
    if (focus && !HasSelection()) s_.caretHidden = false;
    UpdateCaret();
    s_.host->Invalidate();
}

// Scroll ranges are updated and positions restored before the caret is brought into view.
void CaretSelection::Refresh() {
    ed_.Layout().UpdateScrollBars();
    ed_.Layout().RestorePositions();
    ed_.Layout().EnsureVisible(s_.caret);
    ShowCaret();
    s_.host->Invalidate();
}

// Without shift, the anchor and both selection ends collapse onto the caret. With shift, the
// selection runs from the anchor to the caret, and forward decides which end is scrolled into
// view. The caret shows only when no selection remains, for example after a shifted move back onto
// the anchor.
void CaretSelection::FinishMove(bool shift, bool forward) {
    if (!shift) {
        s_.anchor = s_.caret;
        s_.selStart = s_.selEnd = s_.caret;
        ed_.Layout().EnsureVisible(s_.caret);
        ShowCaret();
    } else {
        SetSelection(s_.anchor, s_.caret);
        ed_.Layout().EnsureVisible(forward ? s_.selEnd : s_.selStart);
        if (HasSelection()) HideCaret();
        else ShowCaret();
    }
    s_.host->Invalidate();
}

// Expands from the logical character in both directions over word characters. In "foo bar" at
// character 5 this gives start 4 and end 7. On a non-word character both ends stay at the
// position.
void CaretSelection::WordAt(const ItemPos& p, ItemPos* start, ItemPos* end) {
    const LogicalPos lp = ed_.Layout().ToLogical(p);
    const CTextCtrl& t = p.node->item.text;
    const char16_t* line = t.LineText(lp.pos.line);
    const int32_t len = t.LineLength(lp.pos.line);
    int32_t a = lp.pos.ch, b = lp.pos.ch;
    while (a > 0 && line && IsWordChar(line[a - 1])) --a;
    while (b < len && line && IsWordChar(line[b])) ++b;
    *start = ed_.Layout().ToVisual(LogicalPos{TextPos{a, lp.pos.line}, p.node});
    *end = ed_.Layout().ToVisual(LogicalPos{TextPos{b, lp.pos.line}, p.node});
}

// At column 0 the move first steps to the end of the previous line or of the previous displayed
// item. At the very start of the outline it returns p with moved false. It then skips blanks
// backwards and crosses one run of word characters or of punctuation: in "foo  bar", from column 5
// it lands at 0.
ItemPos CaretSelection::WordLeft(const ItemPos& p, bool* moved) {
    *moved = false;
    LogicalPos lp = ed_.Layout().ToLogical(p);
    const CTextCtrl* t = &lp.node->item.text;
    if (lp.pos.ch == 0) {
        if (lp.pos.line > 0) {
            --lp.pos.line;
            lp.pos.ch = t->LineLength(lp.pos.line);
        } else {
            Node* prev = ed_.Layout().PrevDisplayed(lp.node);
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
    return ed_.Layout().ToVisual(lp);
}

// At the end of a line the move steps to column 0 of the next line or next displayed item, and
// stops there when that line is empty. Otherwise it crosses one run of word characters or
// punctuation, then any blanks: in "foo  bar", from 0 it lands at 5. At the outline's end it
// returns p with moved false.
ItemPos CaretSelection::WordRight(const ItemPos& p, bool* moved) {
    *moved = false;
    LogicalPos lp = ed_.Layout().ToLogical(p);
    const CTextCtrl* t = &lp.node->item.text;
    if (lp.pos.ch >= t->LineLength(lp.pos.line)) {
        if (lp.pos.line + 1 < t->LineCount()) {
            ++lp.pos.line;
        } else {
            Node* next = ed_.Layout().NextDisplayed(lp.node);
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
    return ed_.Layout().ToVisual(lp);
}

// Alt combinations are left to others (false); until the editor is ready every key is swallowed
// (true). The index is synced and the positions validated first so the moves below see the current
// layout.
bool CaretSelection::NavigationKey(int key, Qt::KeyboardModifiers mods) {
    const bool shift = mods & Qt::ShiftModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    if (mods & Qt::AltModifier) return false;
    if (!s_.ready) return true;
    ed_.Layout().SyncIndex();
    ed_.Layout().ValidatePos(s_.caret);
    ed_.Layout().ValidatePos(s_.anchor);
    // One column back, else the end of the previous row, else the end of the previous displayed
    // item; at the outline's start nothing moves.
    auto left = [&]() {
        if (s_.caret.col > 0) --s_.caret.col;
        else if (s_.caret.row > 0) {
            --s_.caret.row;
            s_.caret.col = ed_.Layout().RowLength(s_.caret.node, s_.caret.row);
        } else if (Node* prev = ed_.Layout().PrevDisplayed(s_.caret.node)) {
            s_.caret = ed_.Layout().EndOfItem(prev);
        }
    };
    auto right = [&]() {
        if (s_.caret.col < ed_.Layout().RowLength(s_.caret.node, s_.caret.row)) ++s_.caret.col;
        else if (s_.caret.row + 1 < ed_.Layout().RowCountOf(s_.caret.node)) s_.caret = ItemPos{0, s_.caret.row + 1, s_.caret.node};
        else if (Node* next = ed_.Layout().NextDisplayed(s_.caret.node)) s_.caret = ed_.Layout().StartOfItem(next);
    };
    // The column is kept but clamped to the new row: column 12 moving onto a 5-column row becomes
    // 5, and the 12 is not remembered for later moves.
    auto up = [&]() {
        if (s_.caret.row > 0) {
            --s_.caret.row;
        } else if (Node* prev = ed_.Layout().PrevDisplayed(s_.caret.node)) {
            s_.caret.node = prev;
            s_.caret.row = ed_.Layout().RowCountOf(prev) - 1;
        }
        s_.caret.col = std::min(s_.caret.col, ed_.Layout().RowLength(s_.caret.node, s_.caret.row));
    };
    auto down = [&]() {
        if (s_.caret.row + 1 < ed_.Layout().RowCountOf(s_.caret.node)) {
            ++s_.caret.row;
        } else if (Node* next = ed_.Layout().NextDisplayed(s_.caret.node)) {
            s_.caret.node = next;
            s_.caret.row = 0;
        }
        s_.caret.col = std::min(s_.caret.col, ed_.Layout().RowLength(s_.caret.node, s_.caret.row));
    };
    auto collapseTo = [&](const ItemPos& p) {
        s_.caret = p;
        s_.anchor = p;
        s_.selStart = s_.selEnd = p;
    };
    switch (key) {
    case Qt::Key_Left:
        // A multi-item selection covers whole items, so Shift+Left extends it by rows, as Shift+Up
        // does.
        if (shift && IsMultiSelection()) return NavigationKey(Qt::Key_Up, Qt::ShiftModifier);
        // Plain Left with a selection only collapses it to its start.
        if (!shift && HasSelection() && !ctrl) {
            collapseTo(s_.selStart);
            FinishMove(false, false);
            return true;
        }
        if (ctrl) {
            // Ctrl+Left with a selection and no shift collapses it, as plain Left does.
            if (!shift && HasSelection()) return NavigationKey(Qt::Key_Left, Qt::NoModifier);
            bool moved = false;
            const ItemPos to = WordLeft(s_.caret, &moved);
            if (moved) s_.caret = to;
        } else {
            left();
        }
        FinishMove(shift, false);
        return true;
    case Qt::Key_Right:
        // Shift+Right on a multi-item selection extends it as Shift+Down does.
        if (shift && IsMultiSelection()) return NavigationKey(Qt::Key_Down, Qt::ShiftModifier);
        if (!shift && HasSelection() && !ctrl) {
            collapseTo(s_.selEnd);
            FinishMove(false, true);
            return true;
        }
        if (ctrl) {
            if (!shift && HasSelection()) return NavigationKey(Qt::Key_Right, Qt::NoModifier);
            bool moved = false;
            const ItemPos to = WordRight(s_.caret, &moved);
            if (moved) s_.caret = to;
            else right();
        } else {
            right();
        }
        FinishMove(shift, true);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const bool isUp = key == Qt::Key_Up;
        // Ctrl+Up and Ctrl+Down only scroll one row; the caret and the selection stay.
        if (ctrl) {
            ed_.Layout().ScrollRows(isUp ? -1 : 1);
            return true;
        }
        // Without shift, a selection first collapses to the end lying in the direction of travel.
        if (!shift && HasSelection()) collapseTo(isUp ? s_.selStart : s_.selEnd);
        isUp ? up() : down();
        FinishMove(shift, !isUp);
        return true;
    }
    case Qt::Key_Home:
    case Qt::Key_End: {
        const bool home = key == Qt::Key_Home;
        if (HasSelection() && !shift) collapseTo(home ? s_.selStart : s_.selEnd);
        // Ctrl+End also scrolls to vMax.
        if (ctrl) {
            s_.caret = home ? ed_.Layout().StartOfItem(ed_.Layout().FirstDisplayed()) : ed_.Layout().EndOfItem(ed_.Layout().LastDisplayed());
            if (!home) ed_.Layout().SetVerticalPos(s_.vMax);
        } else {
            s_.caret.col = home ? 0 : ed_.Layout().RowLength(s_.caret.node, s_.caret.row);
        }
        FinishMove(shift, !home);
        return true;
    }
    // The caret is brought into view first, so the page is counted from where it is shown. The
    // caret then takes the first visible position after scrolling.
    case Qt::Key_PageUp: {
        if (HasSelection() && !shift) collapseTo(s_.selStart);
        ed_.Layout().EnsureVisible(s_.caret);
        ed_.Layout().SetVerticalPos(ed_.Layout().VerticalPos() - ed_.Layout().PageRows());
        s_.caret = ed_.Layout().FirstVisible();
        FinishMove(shift, false);
        return true;
    }
    // The caret keeps its row distance from the top of the view. If it is 3 rows below the top,
    // after the page scroll it goes 3 rows below the new top, at that row's end. A negative
    // distance becomes 0.
    case Qt::Key_PageDown: {
        if (HasSelection() && !shift) collapseTo(s_.selEnd);
        ed_.Layout().EnsureVisible(s_.caret);
        const int offset = ed_.Layout().RowsBetween(ed_.Layout().FirstVisible(), s_.caret);
        ed_.Layout().SetVerticalPos(ed_.Layout().VerticalPos() + ed_.Layout().PageRows());
        ItemPos to = ed_.Layout().PosAtOffset(std::max(0, offset), ed_.Layout().FirstVisible());
        to.col = ed_.Layout().RowLength(to.node, to.row);
        s_.caret = to;
        FinishMove(shift, true);
        return true;
    }
    default:
        return false;
    }
}

// Does nothing while a multi-item selection exists. With more than one displayed item,
// SetSelection widens the selection to whole items. The caret returns to the anchor at the
// outline's start.
void CaretSelection::SelectAll() {
    if (!s_.ready || IsMultiSelection()) return;
    const ItemPos a = ed_.Layout().StartOfItem(ed_.Layout().FirstDisplayed());
    const ItemPos b = ed_.Layout().EndOfItem(ed_.Layout().LastDisplayed());
    s_.anchor = a;
    SetSelection(a, b);
    ed_.Layout().SetVerticalPos(s_.vMax);
    s_.caret = s_.anchor;
    ed_.Layout().EnsureVisible(s_.caret);
    if (HasSelection()) HideCaret();
    s_.host->Invalidate();
}

// A double click selects the word under the pointer and enters word mode. Ctrl does the same for a
// single click with the anchor at the word's start, and Shift keeps the anchor so the click
// extends the selection.
void CaretSelection::MouseDown(QPoint client, Qt::KeyboardModifiers mods, bool doubleClick) {
    if (!s_.ready) return;
    const HitResult hit = ed_.Layout().HitTest(client);
    if (hit.kind == HitResult::Text) {
        const ItemPos at{hit.col, hit.row, hit.node};
        if (doubleClick) {
            s_.caret = s_.anchor = at;
            WordAt(at, &s_.wordAnchorStart, &s_.wordAnchorEnd);
            SetSelection(s_.wordAnchorStart, s_.wordAnchorEnd);
            s_.wordMode = true;
            HideCaret();
            return;
        }
        int32_t s = 0, e = 0;
        // A click inside a single-item selection is held back. A later move drags from there,
        // while a release without a move collapses at the click. A click just past the last column
        // of a row selected to its end also counts.
        if (hit.inText && !IsMultiSelection() && SelectedColumns(hit.node, hit.row, &s, &e) &&
            hit.col >= s && (hit.col < e || (hit.col == e && e == ed_.Layout().RowLength(hit.node, hit.row)))) {
            s_.pendingClickInSelection = true;
            s_.mouseSelecting = true;
            return;
        }
        s_.caret = at;
        if (!(mods & Qt::ShiftModifier)) s_.anchor = at;
        s_.wordMode = mods & Qt::ControlModifier;
        if (s_.wordMode) {
            WordAt(at, &s_.wordAnchorStart, &s_.wordAnchorEnd);
            s_.anchor = s_.wordAnchorStart;
            SetSelection(s_.wordAnchorStart, s_.wordAnchorEnd);
        } else {
            SetSelection(s_.anchor, s_.caret);
        }
        ed_.Layout().EnsureVisible(s_.caret);
        s_.mouseSelecting = true;
        if (HasSelection()) HideCaret();
        else ShowCaret();
        return;
    }
    // Off the text, the nearest position is taken and the selection collapsed; nothing happens
    // when no item lies there.
    const ItemPos at = ed_.Layout().PointToPos(client);
    if (!at.node) return;
    s_.caret = s_.anchor = at;
    CollapseSelection();
    ShowCaret();
}

void CaretSelection::MouseMove(QPoint client) {
    if (!s_.ready || !s_.mouseSelecting) return;
    // Any move cancels the held-back click, so the release then keeps the selection.
    s_.pendingClickInSelection = false;
    const HitResult hit = ed_.Layout().HitTest(client);
    if (hit.kind == HitResult::TitleBand) return;
    s_.caret = hit.kind == HitResult::Text ? ItemPos{hit.col, hit.row, hit.node} : ed_.Layout().PointToPos(client);
    if (!s_.caret.node) return;
    // In word mode the selection grows by whole words. Before the anchor word it runs from the
    // anchor word's end to the start of the word under the pointer; otherwise from the anchor
    // word's start to that word's end.
    if (s_.wordMode) {
        ItemPos ws, we;
        WordAt(s_.caret, &ws, &we);
        const bool before = ed_.Layout().GlobalRow(s_.caret) < ed_.Layout().GlobalRow(s_.wordAnchorStart) ||
                            (s_.caret.node == s_.wordAnchorStart.node && ed_.Layout().GlobalRow(s_.caret) == ed_.Layout().GlobalRow(s_.wordAnchorStart) &&
                             s_.caret.col < s_.wordAnchorStart.col);
        SetSelection(before ? s_.wordAnchorEnd : s_.wordAnchorStart, before ? ws : we);
    } else {
        SetSelection(s_.anchor, s_.caret);
    }
    ed_.Layout().EnsureVisible(s_.caret);
    if (HasSelection()) HideCaret();
    else ShowCaret();
}

void CaretSelection::MouseUp(QPoint client) {
    if (!s_.ready || !s_.mouseSelecting) return;
    s_.mouseSelecting = false;
    // A click inside the selection that never moved collapses at the release point, or at the
    // anchor when released off the text.
    if (s_.pendingClickInSelection) {
        s_.pendingClickInSelection = false;
        const HitResult hit = ed_.Layout().HitTest(client);
        if (hit.kind == HitResult::Text) s_.caret = ItemPos{hit.col, hit.row, hit.node};
        else s_.caret = s_.anchor;
        CollapseSelection();
    }
    s_.wordMode = false;
    if (HasSelection()) HideCaret();
    else ShowCaret();
}

// Scrolls one row when the pointer is above the view or at or below clientHeight, then replays the
// move with y clamped inside. For example, y=-20 becomes 0, so the selection follows onto the
// newly shown top row.
void CaretSelection::MouseSelectTimer(QPoint client) {
    if (!s_.mouseSelecting) return;
    if (client.y() < 0) ed_.Layout().ScrollRows(-1);
    else if (client.y() >= s_.clientHeight) ed_.Layout().ScrollRows(1);
    else return;
    MouseMove(QPoint(client.x(), std::clamp(client.y(), 0, s_.clientHeight - 1)));
}
