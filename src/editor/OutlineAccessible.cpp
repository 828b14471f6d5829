/*
 * Exposes the outline view to assistive technology through Qt's accessibility framework. A factory
 * makes an OutlineAccessible tree for a COrvelleView; its children are the rows of the layout's
 * row index, each served by an OutlineItemAccessible that holds a bare node pointer. The tree
 * registers item interfaces with Qt and caches their ids per node in items_. Item methods check
 * IsShown before touching their node, and DropGoneItems sweeps entries whose nodes left the
 * display. Text offsets are UTF-16 units over the hard lines plus one per break; OffsetOf and
 * PosAt convert them to logical positions, and VisualAt maps those onto wrapped rows.
 */
#include "editor/OutlineAccessible.h"

#include <QAccessibleTextInterface>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <limits>

#include "editor/COrvelleView.h"

namespace {

using Node = COutlineNode;

// An item's text as assistive technology reads it: its hard lines joined with "\n", at
// most `limit` code units of it. Offsets count UTF-16 code units, one for each line break.
QString ItemText(const Node* node, int limit = std::numeric_limits<int>::max()) {
    const CTextCtrl& t = node->item.text;
    QString out;
    for (int32_t i = 0; i < t.LineCount() && out.size() < limit; ++i) {
        if (i > 0) out += QLatin1Char('\n');
        // A line whose LineText is null adds no characters, but its break still counts, which
        // keeps offsets in step with OffsetOf.
        if (const char16_t* s = t.LineText(i)) out += QStringView(s, std::min<qsizetype>(t.LineLength(i), limit - out.size()));
    }
    if (out.size() > limit) out.truncate(limit);
    return out;
}

int OffsetOf(const Node* node, TextPos p) {
    const CTextCtrl& t = node->item.text;
    int offset = 0;
    const int32_t lines = std::min(p.line, t.LineCount());
    for (int32_t i = 0; i < lines; ++i) offset += t.LineLength(i) + 1;
    return offset + std::max(0, p.ch);
}

TextPos PosAt(const Node* node, int offset) {
    const CTextCtrl& t = node->item.text;
    offset = std::max(0, offset);
    for (int32_t i = 0; i < t.LineCount(); ++i) {
        const int32_t len = t.LineLength(i);
        if (offset <= len || i + 1 == t.LineCount()) return TextPos{std::min(offset, len), i};
        offset -= len + 1;
    }
    return TextPos{};
}

}  // namespace

// One displayed item: a tree item with a text interface. It holds its node by address and
// asks the tree whether that address is still displayed before each use.
class OutlineItemAccessible : public QAccessibleInterface, public QAccessibleTextInterface {
public:
    // The tree is not owned; the interface gets its Qt id only when ItemInterface registers it.
    OutlineItemAccessible(const OutlineAccessible* tree, Node* node) : tree_(tree), node_(node) {}

    Node* ItemNode() const { return node_; }

    // QAccessibleInterface
    bool isValid() const override { return tree_->IsShown(node_); }
    // The item has no QObject; the tree ends its life through the id it registered, in Detach or
    // DropGoneItems.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return tree_->window(); }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    // Qt's parent() returns a non-const pointer, while the item keeps its tree as const.
    QAccessibleInterface* parent() const override { return const_cast<OutlineAccessible*>(tree_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override { return QAccessible::TreeItem; }

    // Description counts levels from one, so a level 0 item reads "Level 1".
    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        switch (t) {
        case QAccessible::Name: {
            // The name is read with every move; the whole text stays in the text interface.
            constexpr int kNameLength = 1000;
            return ItemText(node_, kNameLength);
        }
        case QAccessible::Description:
            return QStringLiteral("Level %1").arg(node_->item.level + 1);
        default:
            return {};
        }
    }

    // With several items selected, selected means membership in that selection; otherwise it means
    // the caret's item. Checkable is set only while checkboxes show, and expandable only for items
    // with visible children.
    QAccessible::State state() const override {
        QAccessible::State st;
        if (!isValid()) {
            st.invalid = true;
            return st;
        }
        OutlineEditor& ed = tree_->View()->Editor();
        st.focusable = true;
        st.selectable = true;
        st.editable = ed.Editing().CanEdit();
        st.multiLine = true;
        const bool caretHere = ed.Selection().Caret().node == node_;
        st.focused = caretHere && tree_->View()->hasFocus();
        st.selected = ed.Selection().IsMultiSelection() ? ed.Selection().InMultiSelection(node_) : caretHere;
        if (ed.Layout().CheckMode() != CheckMode::HideCheckboxes) {
            st.checkable = true;
            st.checked = node_->item.checked;
        }
        if (ed.Outline() && ed.Outline()->HasVisibleChildren(node_)) {
            st.expandable = true;
            st.expanded = node_->item.expanded;
            st.collapsed = !node_->item.expanded;
        }
        if (rect().isEmpty()) st.invisible = st.offscreen = true;
        return st;
    }

    // Spans the item's rows, rows times LineHeight tall, for example 3 × 16 = 48. It runs from the
    // level's text start, less the horizontal scroll, to the viewport's right edge and is at least
    // 1 pixel wide. The result is mapped to global coordinates, as Qt expects.
    QRect rect() const override {
        if (!isValid()) return {};
        COrvelleView* view = tree_->View();
        OutlineLayout& layout = view->Editor().Layout();
        const QPoint at = layout.CaretPoint(ItemPos{0, 0, node_});
        if (at == QPoint(0, 0)) return {};
        const int rows = std::max(1, layout.RowCountOf(node_));
        const int left = layout.Metrics().TextStart(node_->item.level) - layout.HorizontalPos();
        const QRect r(left, at.y(), std::max(1, view->viewport()->width() - left), rows * layout.LineHeight());
        return QRect(view->viewport()->mapToGlobal(r.topLeft()), r.size());
    }

    // The text interface is the only extra interface offered.
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return nullptr;
    }

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        // Only selection 0 exists; the outputs were zeroed first, so any other index reads as
        // empty.
        if (selectionIndex != 0) return;
        SelectedRange(startOffset, endOffset);
    }
    int selectionCount() const override {
        int s = 0, e = 0;
        return SelectedRange(&s, &e) ? 1 : 0;
    }
    // An added selection replaces the current one, since only one exists.
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    // Collapses the editor's whole selection, whichever item it spans.
    void removeSelection(int) override {
        if (!isValid()) return;
        OutlineEditor& ed = tree_->View()->Editor();
        ed.Selection().CollapseSelection();
        ed.Selection().UpdateCaret();
    }
    // Offsets become visual positions on this item's wrapped rows: the caret goes to the end
    // offset and the anchor to the start, then the view repaints.
    void setSelection(int, int startOffset, int endOffset) override {
        if (!isValid()) return;
        OutlineEditor& ed = tree_->View()->Editor();
        const ItemPos a = VisualAt(startOffset), b = VisualAt(endOffset);
        ed.Selection().SetCaret(b);
        ed.Selection().SetAnchor(a);
        ed.Selection().SetSelection(a, b);
        ed.Selection().UpdateCaret();
        ed.Host().Invalidate();
    }
    // Reads 0 when the caret is in another item; otherwise the visual caret is turned into a
    // logical position and then into an offset.
    int cursorPosition() const override {
        if (!isValid()) return 0;
        const OutlineEditor& ed = tree_->View()->Editor();
        const ItemPos& caret = ed.Selection().Caret();
        if (caret.node != node_) return 0;
        return OffsetOf(node_, ed.Layout().ToLogical(caret).pos);
    }
    // Collapses any selection to the new caret and scrolls it into view.
    void setCursorPosition(int position) override {
        if (!isValid()) return;
        OutlineEditor& ed = tree_->View()->Editor();
        const ItemPos p = VisualAt(position);
        ed.Selection().SetCaret(p);
        ed.Selection().CollapseSelection();
        ed.Layout().EnsureVisible(ed.Selection().Caret());
        ed.Selection().UpdateCaret();
    }
    // A negative endOffset means the end of the text; otherwise end is clamped to [start, size].
    // For "abc\nd", (2, -1) returns "c\nd".
    QString text(int startOffset, int endOffset) const override {
        if (!isValid()) return {};
        const QString s = ItemText(node_);
        startOffset = std::clamp(startOffset, 0, static_cast<int>(s.size()));
        endOffset = endOffset < 0 ? static_cast<int>(s.size()) : std::clamp(endOffset, startOffset, static_cast<int>(s.size()));
        return s.mid(startOffset, endOffset - startOffset);
    }
    // Gives ItemText's length without building it: line lengths plus LineCount − 1 breaks, and 0
    // for no lines.
    int characterCount() const override {
        if (!isValid()) return 0;
        const CTextCtrl& t = node_->item.text;
        int n = std::max(0, t.LineCount() - 1);
        for (int32_t i = 0; i < t.LineCount(); ++i) n += t.LineLength(i);
        return n;
    }
    QRect characterRect(int offset) const override {
        if (!isValid()) return {};
        COrvelleView* view = tree_->View();
        OutlineLayout& layout = view->Editor().Layout();
        const ItemPos p = VisualAt(offset);
        const QPoint at = layout.CaretPoint(p);
        if (at == QPoint(0, 0)) return {};
        ItemPos next = p;
        ++next.col;
        // At a row's last column there is no next caret point, so the width falls back to 1 pixel.
        const QPoint to = next.col <= layout.RowLength(node_, p.row) ? layout.CaretPoint(next) : at;
        const QRect r(at, QSize(std::max(1, to.x() - at.x()), layout.LineHeight()));
        return QRect(view->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    // Returns -1 unless the point hits this item's text; the hit's visual row and column map back
    // to a logical offset.
    int offsetAtPoint(const QPoint& point) const override {
        if (!isValid()) return -1;
        COrvelleView* view = tree_->View();
        const HitResult hit = view->Editor().Layout().HitTest(view->viewport()->mapFromGlobal(point));
        if (hit.node != node_ || !hit.inText) return -1;
        return OffsetOf(node_, node_->item.text.VisualToLogical(RowPos{hit.col, hit.row}));
    }
    // The end index is ignored: only the start is scrolled into view. The host is then told so the
    // scroll bars and painting follow.
    void scrollToSubstring(int startIndex, int) override {
        if (!isValid()) return;
        OutlineEditor& ed = tree_->View()->Editor();
        ed.Layout().EnsureVisible(VisualAt(startIndex));
        ed.Host().ScrollStateChanged();
        ed.Host().Invalidate();
    }
    // No attributes are kept, so one empty run covers the whole text, or reaches offset when that
    // is past the end.
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = std::max(offset, characterCount());
        return {};
    }

private:
    ItemPos VisualAt(int offset) const {
        OutlineLayout& layout = tree_->View()->Editor().Layout();
        // The node is wrapped first, so ToVisual maps onto its current rows.
        layout.EnsureWrapped(node_);
        return layout.ToVisual(LogicalPos{PosAt(node_, offset), node_});
    }

    // The part of this item's text inside the selection; false when none is.
    bool SelectedRange(int* s, int* e) const {
        if (!isValid()) return false;
        const OutlineEditor& ed = tree_->View()->Editor();
        const CaretSelection& sel = ed.Selection();
        if (!sel.HasSelection()) return false;
        const ItemPos& a = sel.SelectionStart();
        const ItemPos& b = sel.SelectionEnd();
        // When both ends lie in this item the range is between them; otherwise a multi-selection
        // member is wholly selected. Reversed ends are swapped, and an empty range counts as none.
        if (a.node == node_ && b.node == node_) {
            *s = OffsetOf(node_, ed.Layout().ToLogical(a).pos);
            *e = OffsetOf(node_, ed.Layout().ToLogical(b).pos);
        } else if (const_cast<CaretSelection&>(sel).InMultiSelection(node_)) {
            *s = 0;
            *e = characterCount();
        } else {
            return false;
        }
        if (*e < *s) std::swap(*s, *e);
        return *s != *e;
    }

    const OutlineAccessible* tree_;
    Node* node_;
};

namespace {

// Answers only for widgets of class COrvelleView. It returns null for everything else, which
// leaves those to Qt's other factories.
QAccessibleInterface* MakeOutlineAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("COrvelleView") && object && object->isWidgetType())
        return new OutlineAccessible(static_cast<COrvelleView*>(object));
    return nullptr;
}

}  // namespace

void OutlineAccessible::InstallFactory() {
    // The static initializer runs once, so repeated calls install the factory only once.
    static const bool installed = [] {
        QAccessible::installFactory(&MakeOutlineAccessible);
        return true;
    }();
    (void)installed;
}

OutlineAccessible::OutlineAccessible(COrvelleView* view) : QAccessibleWidget(view, QAccessible::Tree), view_(view) {
    // Gives the view its back pointer, through which the view reaches Notify.
    view->accessible_ = this;
}

OutlineAccessible::~OutlineAccessible() {
    Detach();
}

void OutlineAccessible::Detach() {
    // The view's pointer is cleared only while it still names this interface.
    if (view_ && view_->accessible_ == this) view_->accessible_ = nullptr;
    view_ = nullptr;
    // Each item's interface goes with its window; the ids are taken out first because a
    // deletion may ask this interface again.
    auto items = std::move(items_);
    // A moved-from map is in an unspecified state; clearing it makes any re-entrant look-up find
    // nothing.
    items_.clear();
    for (const auto& entry : items) QAccessible::deleteAccessibleInterface(entry.second);
}

// False once Detach has cut the view.
bool OutlineAccessible::isValid() const { return view_ && QAccessibleWidget::isValid(); }

bool OutlineAccessible::IsShown(const Node* node) const {
    return view_ && node && view_->Editor().IsReady() && view_->Editor().Layout().IsDisplayedInIndex(node);
}

int OutlineAccessible::IndexOfNode(const Node* node) const {
    if (!IsShown(node)) return -1;
    const RowIndex& index = view_->Editor().Layout().Index();
    return index.IndexOf(index.Find(node));
}

// Reuses the cached id while Qt still holds its interface. When Qt has dropped it, the stale entry
// is erased and a fresh item is registered.
QAccessibleInterface* OutlineAccessible::ItemInterface(Node* node) const {
    if (!IsShown(node)) return nullptr;
    auto it = items_.find(node);
    if (it != items_.end()) {
        if (QAccessibleInterface* iface = QAccessible::accessibleInterface(it->second)) return iface;
        items_.erase(it);
    }
    auto* iface = new OutlineItemAccessible(this, node);
    const QAccessible::Id id = QAccessible::registerAccessibleInterface(iface);
    items_.emplace(node, id);
    return iface;
}

int OutlineAccessible::childCount() const {
    if (!view_ || !view_->Editor().IsReady()) return 0;
    return view_->Editor().Layout().Index().Count();
}

QAccessibleInterface* OutlineAccessible::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    const RowIndex::Entry* e = view_->Editor().Layout().Index().AtIndex(index);
    return e ? ItemInterface(e->node) : nullptr;
}

int OutlineAccessible::indexOfChild(const QAccessibleInterface* child) const {
    // Only the items of this tree are its children; an item's node is read only after
    // the look-up says it is still displayed.
    if (!child || child->parent() != this || child->role() != QAccessible::TreeItem) return -1;
    return IndexOfNode(static_cast<const OutlineItemAccessible*>(child)->ItemNode());
}

// Any hit on an item's row counts, not just its text; points outside the viewport find nothing.
QAccessibleInterface* OutlineAccessible::childAt(int x, int y) const {
    if (!view_ || !view_->Editor().IsReady()) return nullptr;
    const QPoint client = view_->viewport()->mapFromGlobal(QPoint(x, y));
    if (!view_->viewport()->rect().contains(client)) return nullptr;
    const HitResult hit = view_->Editor().Layout().HitTest(client);
    return hit.node ? ItemInterface(hit.node) : nullptr;
}

// The caret's item is the focused child, but only while the view itself has focus.
QAccessibleInterface* OutlineAccessible::focusChild() const {
    if (!view_ || !view_->hasFocus() || !view_->Editor().IsReady()) return nullptr;
    return ItemInterface(view_->Editor().Selection().Caret().node);
}

// The tree is named by the outline's title when there is one, and by the widget's default
// otherwise.
QString OutlineAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Name && view_ && view_->Editor().IsReady()) {
        QString title;
        view_->Editor().Outline()->GetTitle(title);
        if (!title.isEmpty()) return title;
    }
    return QAccessibleWidget::text(t);
}

void OutlineAccessible::DropGoneItems() {
    // Swept when the kept interfaces have doubled since the last sweep, so the cost stays
    // in proportion to what assistive technology asked for.
    if (items_.size() < 2 * keptAtLastSweep_ + 64) return;
    for (auto it = items_.begin(); it != items_.end();) {
        if (IsShown(it->first)) {
            ++it;
            continue;
        }
        const QAccessible::Id id = it->second;
        // The entry is erased before deletion, so a look-up made during deletion cannot find the
        // dying id.
        it = items_.erase(it);
        QAccessible::deleteAccessibleInterface(id);
    }
    keptAtLastSweep_ = items_.size();
}

void OutlineAccessible::Tell(QAccessibleEvent* event) const {
    // A set teller_ receives the events in place of Qt.
    if (teller_) teller_(event);
    else QAccessible::updateAccessibility(event);
}

// Compares the caret item's text, cursor, selection and states with what was told last and sends
// only the events that differ. A new caret item, or focusAgain, sends a focus event and a cursor
// event instead of the text and state changes.
void OutlineAccessible::Notify(bool focusAgain) {
    if (!view_ || !view_->Editor().IsReady()) return;
    DropGoneItems();
    OutlineEditor& ed = view_->Editor();
    // Which items are selected changed: the tree says so once; each item's state says
    // whether it is one of them.
    const bool several = ed.Selection().IsMultiSelection();
    // A single-item selection reports null ends, so leaving a multi-selection also sends
    // SelectionWithin.
    const Node* first = several ? ed.Selection().SelectionStart().node : nullptr;
    const Node* last = several ? ed.Selection().SelectionEnd().node : nullptr;
    if (first != toldFirstSelected_ || last != toldLastSelected_) {
        toldFirstSelected_ = first;
        toldLastSelected_ = last;
        QAccessibleEvent within(view_, QAccessible::SelectionWithin);
        Tell(&within);
    }
    Node* node = ed.Selection().Caret().node;
    // Nothing about the item is told while the view is unfocused, and the told values stay as they
    // were.
    if (!node || !view_->hasFocus()) return;
    QAccessibleInterface* iface = ItemInterface(node);
    if (!iface) return;
    auto* item = static_cast<OutlineItemAccessible*>(iface);
    const QString text = ItemText(node);
    const int cursor = item->cursorPosition();
    int selStart = 0, selEnd = 0;
    item->selection(0, &selStart, &selEnd);
    const QAccessible::State st = item->state();
    const bool newFocus = node != toldNode_ || focusAgain;
    if (newFocus) {
        QAccessibleEvent focus(iface, QAccessible::Focus);
        Tell(&focus);
        toldNode_ = node;
    } else {
        if (text != toldText_) {
            // The changed run: what lies between the common start and the common end.
            int head = 0;
            const int shorter = static_cast<int>(std::min(text.size(), toldText_.size()));
            while (head < shorter && text[head] == toldText_[head]) ++head;
            int tail = 0;
            while (tail < shorter - head && text[text.size() - 1 - tail] == toldText_[toldText_.size() - 1 - tail]) ++tail;
            const QString removed = toldText_.mid(head, toldText_.size() - head - tail);
            const QString inserted = text.mid(head, text.size() - head - tail);
            if (removed.isEmpty()) {
                QAccessibleTextInsertEvent ev(iface, head, inserted);
                Tell(&ev);
            } else if (inserted.isEmpty()) {
                QAccessibleTextRemoveEvent ev(iface, head, removed);
                Tell(&ev);
            } else {
                QAccessibleTextUpdateEvent ev(iface, head, removed, inserted);
                Tell(&ev);
            }
        }
        QAccessible::State changed;
        // An item that gains or loses children changes expandable, and that too is sent as an
        // expanded change.
        changed.checked = st.checked != toldChecked_;
        changed.expanded = st.expanded != toldExpanded_ || st.expandable != toldExpandable_;
        // Expanded and collapsed flip together, so both are marked changed.
        changed.collapsed = changed.expanded;
        if (changed.checked || changed.expanded) {
            QAccessibleStateChangeEvent ev(iface, changed);
            Tell(&ev);
        }
    }
    if (cursor != toldCursor_ || newFocus) {
        QAccessibleTextCursorEvent ev(iface, cursor);
        Tell(&ev);
    }
    if (selStart != toldSelStart_ || selEnd != toldSelEnd_) {
        QAccessibleTextSelectionEvent ev(iface, selStart, selEnd);
        Tell(&ev);
    }
    // The values are recorded after every call that reaches here, including focus moves, so the
    // next call compares against this state.
    toldText_ = text;
    toldCursor_ = cursor;
    toldSelStart_ = selStart;
    toldSelEnd_ = selEnd;
    toldChecked_ = st.checked;
    toldExpanded_ = st.expanded;
    toldExpandable_ = st.expandable;
}
