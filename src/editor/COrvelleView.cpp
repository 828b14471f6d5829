/*
 * The outline window: a scroll area whose viewport is painted by the editor core and which turns
 * Qt's key, mouse, wheel, drag-and-drop, focus, tooltip and context-menu events into calls on that
 * core. After a call, the handlers usually refresh the caret through CaretChanged and emit
 * titleChanged or commandStateChanged so the window can follow. The core keeps the layout and the
 * scroll positions; ScrollStateChanged copies them onto the bars, and the bars' own moves go back
 * to the core, with syncingBars_ keeping the copying from feeding back. The caret is a small child
 * widget, placed and blinked apart from the outline's painting. doc_ is set by OpenDocument and
 * may be null, so handlers that need it check it first.
 */
#include "editor/COrvelleView.h"

#include <QClipboard>

#include <QAccessible>
#include <QApplication>
#include <cmath>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QToolTip>
#include <QWheelEvent>

#include <QMenu>

#include "editor/CTitleEdit.h"
#include "editor/OutlineAccessible.h"
#include "editor/core/OutlineClipboard.h"
#include "editor/find/FindDialogs.h"
#include "platform/QtFont.h"
#include "document/COrvelleDoc.h"
#include "document/DocumentHost.h"

COrvelleView::COrvelleView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Mouse tracking lets mouseMoveEvent set the cursor shape while no button is held.
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAcceptDrops(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    OutlineAccessible::InstallFactory();
    editor_.SetHost(this);
    // A child widget for the caret lets the blink show and hide it without repainting the outline
    // under it.
    caret_w_ = new CaretBar(viewport());
    caret_w_->hide();

    connect(&blink_, &QTimer::timeout, this, [this] { caret_w_->setVisible(!caret_w_->isVisible()); });

    // With an interval of 0 the timer fires whenever the event loop is idle; each tick asks the
    // layout to wrap 512 more, and the timer stops once WrapSomeMore reports nothing left. Long
    // wrapping is spread over idle moments instead of blocking input.
    idleWrap_.setInterval(0);
    connect(&idleWrap_, &QTimer::timeout, this, [this] {
        if (!editor_.Layout().WrapSomeMore(512)) idleWrap_.stop();
    });

    // While a mouse selection lasts, the current cursor position is fed in every 200 ms even when
    // the mouse is held still; the position may lie outside the viewport. The timer stops itself
    // once the selection has ended.
    selectTimer_.setInterval(200);
    connect(&selectTimer_, &QTimer::timeout, this, [this] {
        if (!editor_.Selection().IsMouseSelecting()) {
            selectTimer_.stop();
            return;
        }
        editor_.Selection().MouseSelectTimer(viewport()->mapFromGlobal(QCursor::pos()));
    });

    // The bar's value becomes the core's position. syncingBars_ drops the valueChanged that
    // ScrollStateChanged itself causes. The title editor sits at a fixed place on the viewport, so
    // it is closed before the rows move.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (syncingBars_) return;
        EndTitleEdit();
        editor_.Layout().SetVerticalPos(value);
        CaretChanged();
        viewport()->update();
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (syncingBars_) return;
        EndTitleEdit();
        editor_.Layout().SetHorizontalPos(value);
        CaretChanged();
        viewport()->update();
    });
}

COrvelleView::~COrvelleView() {
    // Nothing may read the items through an interface once the editor goes, and nothing
    // the editor does on its way out may make a new one.
    editor_.SetHost(nullptr);
    if (accessible_) accessible_->Detach();
    qApp->removeEventFilter(this);
    // The editor leaves the document's views before it closes.
    if (doc_) doc_->RemoveView(&editor_);
    editor_.Close();
}

bool COrvelleView::OpenDocument(COrvelleDoc* doc) {
    doc_ = doc;
    doc->AddView(&editor_);
    // The pixel density, the filing-cabinet flag and the client size are set before OpenOutline,
    // so the first layout already uses them.
    editor_.Editing().SetPixelsPerInch(logicalDpiY());
    editor_.Editing().SetFilingCabinet(doc->IsFilingCabinet());
    editor_.Layout().SetClientSize(viewport()->width(), viewport()->height());
    const bool ok = editor_.OpenOutline(&doc->GetOutline());
    // The title is announced whether or not the outline opened; the caller gets OpenOutline's
    // result.
    emit titleChanged(doc->Title());
    return ok;
}

void COrvelleView::Invalidate() { viewport()->update(); }

void COrvelleView::ScrollStateChanged() {
    syncingBars_ = true;
    QScrollBar* v = verticalScrollBar();
    // The core's position is 64-bit and a bar holds an int, so both the range and the value are
    // clamped to INT32_MAX. Steps of 1 make each bar step one unit of the core's position.
    v->setRange(0, static_cast<int>(std::min<int64_t>(editor_.Layout().VerticalMax(), INT32_MAX)));
    v->setPageStep(1);
    v->setSingleStep(1);
    v->setValue(static_cast<int>(std::min<int64_t>(editor_.Layout().VerticalPos(), INT32_MAX)));
    QScrollBar* h = horizontalScrollBar();
    // The range leaves a page's width at the end: with HorizontalMax 999 and a client width of
    // 400, the range is 0..600 with a page step of 400. A HorizontalMax of 0 gives an empty range
    // and no page.
    h->setRange(0, editor_.Layout().HorizontalMax() > 0 ? std::max(0, editor_.Layout().HorizontalMax() + 1 - editor_.Layout().ClientWidth()) : 0);
    h->setPageStep(editor_.Layout().HorizontalMax() > 0 ? editor_.Layout().ClientWidth() : 0);
    // A step is a quarter of the width, but never less than two "W" widths: width 400 with a "W"
    // of 9 gives max(100, 18) = 100.
    h->setSingleStep(std::max(editor_.Layout().ClientWidth() / 4, 2 * editor_.Layout().Font().CharWidth(u'W')));
    h->setValue(editor_.Layout().HorizontalPos());
    syncingBars_ = false;
}

void COrvelleView::CaretChanged() {
    // Assistive technology hears of every caret change, even when the caret is not shown.
    TellAssistiveTechnology(false);
    // The caret shows only when the editor is ready and focused, the caret is not hidden, and no
    // text is selected; a selection is shown by the painter instead.
    const bool show = editor_.IsReady() && editor_.Selection().HasFocus() && !editor_.Selection().IsCaretHidden() && !editor_.Selection().HasSelection();
    if (!show) {
        blink_.stop();
        caret_w_->hide();
        return;
    }
    const QPoint at = editor_.Layout().CaretPoint(editor_.Selection().Caret());
    // A caret point of (0, 0) is taken as "no place on screen", and the bar is hidden.
    if (at == QPoint(0, 0)) {
        blink_.stop();
        caret_w_->hide();
        return;
    }
    static_cast<CaretBar*>(caret_w_)->SetColor(CaretColor());
    caret_w_->setGeometry(at.x(), at.y(), 2, editor_.Layout().LineHeight());
    caret_w_->show();
    caret_w_->raise();
    // The desktop's rate, read each time so a change of it is followed; 0 means steady.
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (flash > 0) {
        // Each timeout toggles visibility, so half the flash time gives one on-off cycle per flash
        // time: 1000 ms toggles every 500 ms.
        blink_.setInterval(flash / 2);
        blink_.start();
    } else {
        blink_.stop();
    }
}

QColor COrvelleView::CaretColor() const {
    // The text as the page shows it: a dark text colour kept in an outline shown on a
    // dark page comes lightened, and the caret with it.
    return editor_.Painter().ShownTextColor();
}

// Painted by hand in the colour it is given: a palette set on a child is what an
// application style sheet overrides, and the caret came out in the window's colour.
CaretBar::CaretBar(QWidget* parent) : QWidget(parent) {
    // Mouse events pass through the bar, so a click on the caret reaches the viewport under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

void CaretBar::SetColor(const QColor& color) {
    // An unchanged colour causes no repaint, since CaretChanged sets it on every call.
    if (color == color_) return;
    color_ = color;
    update();
}

void CaretBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), color_);
}

void COrvelleView::TellAssistiveTechnology(bool focusAgain) {
    if (!QAccessible::isActive()) return;
    // Asking Qt for the interface makes it through the factory installed in the constructor;
    // accessible_ is checked again afterwards because it may still be null.
    if (!accessible_) QAccessible::queryAccessibleInterface(this);
    if (accessible_) accessible_->Notify(focusAgain);
}

void COrvelleView::IdleWrapWanted() {
    if (!idleWrap_.isActive()) idleWrap_.start();
}

void COrvelleView::paintEvent(QPaintEvent*) {
    if (!editor_.IsReady()) return;
    // Wrapping the rows on screen first makes sure the painter never meets rows that are not
    // wrapped yet.
    editor_.Layout().WrapOnScreen();
    const qreal dpr = viewport()->devicePixelRatioF();
    const QSize size(std::max(1, editor_.Layout().PaintWidth()), std::max(1, editor_.Layout().ClientHeight()));
    // The buffer holds PaintWidth by ClientHeight in device-independent pixels, times the ratio in
    // real pixels: 800×600 at ratio 2 is a 1600×1200 pixmap. It is made again only when the size
    // or the ratio changes.
    if (buffer_.isNull() || buffer_.deviceIndependentSize().toSize() != size || buffer_.devicePixelRatio() != dpr) {
        buffer_ = QPixmap(size * dpr);
        buffer_.setDevicePixelRatio(dpr);
    }
    {
        QPainter p(&buffer_);
        editor_.Painter().Paint(p, size.width(), size.height());
    }
    QPainter out(viewport());
    // The painter paints the whole width into the buffer, and horizontal scrolling only shifts
    // where the buffer lands.
    out.drawPixmap(QPoint(-editor_.Layout().HorizontalPos(), 0), buffer_);
    // Where a drop would go: cross hairs through a glyph-sized box in the level's cell.
    const QRect box = editor_.Drag().DropFeedbackRect();
    if (!box.isNull()) {
        out.setPen(QPen(QColor(192, 192, 192), 1));
        out.setBrush(Qt::NoBrush);
        out.drawRect(box);
        // The cross hairs run across the whole viewport through the box's centre.
        out.drawLine(box.center().x(), 0, box.center().x(), viewport()->height());
        out.drawLine(0, box.center().y(), viewport()->width(), box.center().y());
    }
}

void COrvelleView::resizeEvent(QResizeEvent* event) {
    EndTitleEdit();
    // The base class places the bars first, so the viewport size passed on is the final one.
    QAbstractScrollArea::resizeEvent(event);
    editor_.Layout().SetClientSize(viewport()->width(), viewport()->height());
    CaretChanged();
}

void COrvelleView::keyPressEvent(QKeyEvent* event) {
    // A true result means the core used the key; otherwise the base class gets it.
    if (editor_.Editing().KeyDown(event->key(), event->modifiers(), event->text())) {
        event->accept();
        CaretChanged();
        OfferPrimarySelection();
        if (doc_) emit titleChanged(doc_->Title());
        emit commandStateChanged();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void COrvelleView::OfferPrimarySelection() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Only platforms with a selection clipboard get one. An empty selected text leaves what is
    // there untouched.
    if (!clipboard || !clipboard->supportsSelection() || !editor_.Selection().HasSelection()) return;
    const QString text = editor_.Clipboard().SelectedPlainText();
    if (!text.isEmpty()) clipboard->setText(text, QClipboard::Selection);
}

void COrvelleView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) {
        // The desktop's habit: the middle button pastes what was last selected anywhere.
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (clipboard && clipboard->supportsSelection()) {
            // The view takes the focus before pasting, so the view that receives the text also has
            // the keys.
            setFocus(Qt::MouseFocusReason);
            if (editor_.Clipboard().PasteTextAt(event->position().toPoint(), clipboard->text(QClipboard::Selection))) {
                CaretChanged();
                emit commandStateChanged();
            }
        }
        return;
    }
    // Other buttons do nothing here; the right button reaches contextMenuEvent.
    if (event->button() != Qt::LeftButton) return;
    editor_.Editing().MouseDown(event->position().toPoint(), event->modifiers(), false);
    // The select timer runs only when the press began a mouse selection.
    if (editor_.Selection().IsMouseSelecting()) selectTimer_.start();
    CaretChanged();
    if (doc_) emit titleChanged(doc_->Title());
    emit commandStateChanged();
}

void COrvelleView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The last argument marks the press as a double click.
    editor_.Editing().MouseDown(event->position().toPoint(), event->modifiers(), true);
    CaretChanged();
    OfferPrimarySelection();
}

void COrvelleView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // A drag that starts runs to its end inside StartItemDrag, so this move does not go on to
    // change the selection as well.
    if ((event->buttons() & Qt::LeftButton) && editor_.Drag().DragShouldStart(at)) {
        StartItemDrag();
        return;
    }
    if (editor_.Selection().IsMouseSelecting()) {
        editor_.Selection().MouseMove(at);
        CaretChanged();
    }
    UpdateCursor(at);
}

void COrvelleView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    editor_.Editing().MouseUp(event->position().toPoint());
    selectTimer_.stop();
    CaretChanged();
    OfferPrimarySelection();
    emit commandStateChanged();
}

namespace {

// The drag cursors: an arrow with a box, a plus in it for a copy.
QPixmap DragCursor(bool copy, qreal dpr) {
    // Drawn on a 24×24 device-independent grid, scaled by the ratio so it stays sharp.
    QPixmap pm(QSize(24, 24) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QPolygonF arrow({{1, 1}, {1, 15}, {5, 11}, {8, 17}, {10, 16}, {7, 10}, {12, 10}});
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(Qt::black);
    p.drawPolygon(arrow);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(11.5, 13.5, 10, 9));
    if (copy) {
        p.drawLine(QPointF(16.5, 15.5), QPointF(16.5, 20.5));
        p.drawLine(QPointF(14, 18), QPointF(19, 18));
    }
    return pm;
}

}  // namespace

void COrvelleView::StartItemDrag() {
    // An empty block means there is nothing to drag.
    const QString block = editor_.Drag().BeginItemDrag();
    if (block.isEmpty()) return;
    auto* drag = new QDrag(this);
    drag->setMimeData(outlineclip::MakeMimeData(block, editor_.Drag().DraggedText()));
    const qreal dpr = devicePixelRatioF();
    drag->setDragCursor(DragCursor(true, dpr), Qt::CopyAction);
    drag->setDragCursor(DragCursor(false, dpr), Qt::MoveAction);
    viewport()->update();
    // exec returns only once the drag has ended; MoveAction is the default when no key changes it.
    const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    // The core is told whether the drop was a move; a drop into this same view has already been
    // handled by DropItems.
    editor_.Drag().EndItemDrag(done == Qt::MoveAction);
    viewport()->setCursor(Qt::ArrowCursor);
    CaretChanged();
    emit commandStateChanged();
}

void COrvelleView::dragEnterEvent(QDragEnterEvent* event) {
    const QMimeData* mime = event->mimeData();
    if (mime && mime->hasFormat(outlineclip::kOutlineFormat)) {
        // Items come to the window they are dragged over.
        if (!isActiveWindow()) activateWindow();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && sub->mdiArea())
            sub->mdiArea()->setActiveSubWindow(sub);
        // Entering is handled as a first move, so the place and its feedback are worked out at
        // once.
        dragMoveEvent(event);
        // The window takes item drags even where the first place is refused, so that the
        // moves that follow reach it.
        if (!event->isAccepted()) {
            event->setDropAction(Qt::IgnoreAction);
            // Accepted with no action and for this one pixel only, so Qt sends the next move and
            // asks again.
            event->accept(QRect(event->position().toPoint(), QSize(1, 1)));
        }
        return;
    }
    // Plain text is accepted only where the outline can be edited; Ctrl makes it a copy.
    if (mime && mime->hasText() && editor_.Editing().CanEdit()) {
        event->setDropAction(event->modifiers() & Qt::ControlModifier ? Qt::CopyAction : Qt::MoveAction);
        event->accept();
        return;
    }
    event->ignore();
}

void COrvelleView::dragMoveEvent(QDragMoveEvent* event) {
    const QMimeData* mime = event->mimeData();
    const QPoint at = event->position().toPoint();
    if (!mime || !mime->hasFormat(outlineclip::kOutlineFormat)) {
        if (mime && mime->hasText() && editor_.Editing().CanEdit()) {
            event->setDropAction(event->modifiers() & Qt::ControlModifier ? Qt::CopyAction : Qt::MoveAction);
            event->accept();
        } else {
            event->ignore();
        }
        return;
    }
    editor_.Selection().HideCaret();
    // Near the edges the rows scroll by one.
    if (at.y() < (editor_.Layout().VerticalPos() == 0 ? OutlineMetrics::kTitleBand : 0) + 5) editor_.Layout().ScrollRows(-1);
    else if (at.y() > viewport()->height() - 5) editor_.Layout().ScrollRows(1);
    const bool fromHere = event->source() == this;
    const DropPlace place = editor_.Drag().DropPlaceAt(at, fromHere);
    editor_.Drag().SetDropFeedback(place);
    // For this place the target item is scrolled into view.
    if (place.position == 1 && place.target) editor_.Layout().EnsureVisible(ItemPos{0, 0, place.target});
    // repaint paints at once, so the feedback is drawn while the drag's own loop is still running.
    viewport()->repaint();
    if (place.position == 3) {
        // Refused here only: the next move asks again.
        event->ignore(QRect(at, QSize(1, 1)));
        return;
    }
    // Ctrl copies, except that items from another window dropped into the filing cabinet always
    // move.
    const bool copy = (event->modifiers() & Qt::ControlModifier) && !(editor_.Editing().IsFilingCabinet() && !fromHere);
    event->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
    // Every move asks again: the place follows the mouse.
    event->accept(QRect(at, QSize(1, 1)));
}

void COrvelleView::dragLeaveEvent(QDragLeaveEvent*) {
    editor_.Drag().SetDropFeedback(DropPlace{});
    viewport()->update();
}

void COrvelleView::dropEvent(QDropEvent* event) {
    const QMimeData* mime = event->mimeData();
    const QPoint at = event->position().toPoint();
    // The place is worked out again at the drop point instead of reusing the last feedback, and
    // the feedback is cleared either way.
    const bool copy = event->modifiers() & Qt::ControlModifier;
    if (mime && mime->hasFormat(outlineclip::kOutlineFormat)) {
        const bool fromHere = event->source() == this;
        const DropPlace place = editor_.Drag().DropPlaceAt(at, fromHere);
        const std::optional<QString> block = outlineclip::DecodeBlock(mime->data(outlineclip::kOutlineFormat));
        editor_.Drag().SetDropFeedback(DropPlace{});
        const bool cabinetCopy = editor_.Editing().IsFilingCabinet() && !fromHere;
        // A block that does not decode is refused, like the refused place.
        if (place.position != 3 && block && editor_.Drag().DropItems(place, *block, copy && !cabinetCopy, fromHere)) {
            // The action reported goes back to the source's exec; MoveAction there means the
            // source ends its drag as a move.
            event->setDropAction(copy && !cabinetCopy ? Qt::CopyAction : Qt::MoveAction);
            event->accept();
        } else {
            event->ignore();
        }
    } else if (mime && mime->hasText() && editor_.Editing().CanEdit()) {
        // Text from another program goes in where it was dropped, as a paste would.
        editor_.Drag().DropText(at, outlineclip::NormalizeLineEnds(mime->text()));
        event->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
    viewport()->update();
    CaretChanged();
    emit commandStateChanged();
}

void COrvelleView::UpdateCursor(QPoint client) {
    const HitResult hit = editor_.Layout().HitTest(client);
    bool beam = hit.kind == HitResult::Text || hit.kind == HitResult::TitleBand;
    // Over text already selected the arrow shows instead of the beam, except while a mouse
    // selection is running. The columns run from s up to but not including e: with s 3 and e 7,
    // column 7 gets the beam.
    if (beam && hit.kind == HitResult::Text && !editor_.Selection().IsMouseSelecting()) {
        int32_t s = 0, e = 0;
        if (hit.inText && editor_.Selection().SelectedColumns(hit.node, hit.row, &s, &e) && hit.col >= s && hit.col < e) beam = false;
    }
    viewport()->setCursor(beam ? Qt::IBeamCursor : Qt::ArrowCursor);
}

void COrvelleView::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    // Only vertical wheel turns scroll; a purely horizontal one is not accepted, so it goes on to
    // the parent.
    if (delta == 0) return;
    EndTitleEdit();
    // The raw delta and the desktop's lines per notch go to the core, which works out how far to
    // scroll.
    editor_.Layout().Wheel(delta, QApplication::wheelScrollLines());
    CaretChanged();
    event->accept();
}

void COrvelleView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // Put in front of the tab area's filter of the application's keys (see eventFilter).
    qApp->removeEventFilter(this);
    qApp->installEventFilter(this);
    editor_.Selection().SetFocus(true);
    // Coming back from a menu does not publish the control state again.
    if (event->reason() != Qt::PopupFocusReason) editor_.Commands().PublishControlState();
    emit commandStateChanged();
    // After the window's own focus news, which names the whole outline: then the item.
    if (QAccessible::isActive())
        QTimer::singleShot(0, this, [this] {
            if (hasFocus()) TellAssistiveTechnology(true);
        });
}

void COrvelleView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    // A menu opening over the view leaves it the focus its commands ask for.
    if (event->reason() == Qt::PopupFocusReason) return;
    // Without the focus, Ctrl+Tab goes back to the tabbed area.
    qApp->removeEventFilter(this);
    selectTimer_.stop();
    if (accessible_) accessible_->ForgetFocus();
    editor_.Selection().SetFocus(false);
    emit commandStateChanged();
}

bool COrvelleView::Execute(platform::CommandId id) {
    // The caret, the title and the command state are refreshed whether or not the command was
    // handled.
    const bool handled = editor_.ExecuteCommand(id);
    CaretChanged();
    if (doc_) emit titleChanged(doc_->Title());
    emit commandStateChanged();
    return handled;
}

// Keys of the view's own map come to keyPressEvent before any window shortcut.
bool COrvelleView::event(QEvent* event) {
    // Accepting a ShortcutOverride delivers the key as a KeyPress to this widget instead of to a
    // matching shortcut.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        const bool ctrl = mods & Qt::ControlModifier;
        const bool alt = mods & Qt::AltModifier;
        bool own = false;
        switch (key->key()) {
        case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_Return: case Qt::Key_Enter:
        case Qt::Key_Delete: case Qt::Key_Backspace: case Qt::Key_Insert:
        case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
        case Qt::Key_Home: case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown:
            // Insert with Shift or Ctrl is left to the window's shortcuts; the other editing and
            // moving keys are always the view's.
            own = !(key->key() == Qt::Key_Insert && (mods & (Qt::ShiftModifier | Qt::ControlModifier)));
            break;
        // Ctrl+Z, Ctrl+Y and Ctrl+A are the view's only without Shift.
        case Qt::Key_Z: case Qt::Key_Y: case Qt::Key_A: own = ctrl && !(mods & Qt::ShiftModifier); break;
        // Minus and plus count only from the keypad; mods has the keypad flag stripped, so the
        // event's own modifiers are read here.
        case Qt::Key_Minus: case Qt::Key_Plus: own = key->modifiers() & Qt::KeypadModifier; break;
        // Any other key is the view's when it types a printable character without Ctrl or Alt.
        default: own = !ctrl && !alt && !key->text().isEmpty() && key->text().at(0).isPrint(); break;
        }
        if (own) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

// The tabbed area filters the application's keys and takes every Ctrl+Tab for moving to
// the next outline before the outline sees it. Ctrl+Tab is the outline's own key (a TAB
// in the text), so while the outline has the focus it is taken here first.
bool COrvelleView::eventFilter(QObject* watched, QEvent* event) {
    // An application filter sees the events of every object, so only events for this view are
    // looked at.
    if (watched == this && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        // Only Ctrl+Tab exactly: with Shift added it passes on. The press goes straight to
        // keyPressEvent and the release is swallowed too, so the tabbed area sees neither.
        if (key->key() == Qt::Key_Tab && mods == Qt::ControlModifier) {
            if (event->type() == QEvent::KeyPress) keyPressEvent(key);
            return true;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

bool COrvelleView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // The tip comes from the attachment marker under the mouse; an empty one hides a tip still
        // shown from before.
        const QString tip = editor_.Attachments().MarkerToolTip(help->pos());
        if (tip.isEmpty()) QToolTip::hideText();
        else QToolTip::showText(help->globalPos(), tip, viewport());
        // Returning true keeps the base class from showing a tip of its own.
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

QMenu* COrvelleView::MakeContextMenu(QPoint client) {
    // Without the window's actions there is nothing to put in a menu.
    if (!actions_) return nullptr;
    using C = platform::CommandId;
    const ContextMenuKind kind = editor_.Editing().RightClick(client);
    if (kind == ContextMenuKind::None) return nullptr;
    auto* menu = new QMenu(this);
    auto add = [&](std::initializer_list<C> ids) {
        // A separator goes between groups only, never first; ids the actions do not have are
        // skipped.
        if (!menu->isEmpty()) menu->addSeparator();
        for (C id : ids)
            if (QAction* a = actions_->Action(id)) menu->addAction(a);
    };
    switch (kind) {
    case ContextMenuKind::Item:
        menu->setTitle(QStringLiteral("&Item"));
        add({C::Cut, C::Copy, C::Paste, C::SelectAll});
        add({C::CopyItem, C::CutItem, C::PasteItem});
        add({C::NewItem, C::DuplicateItem, C::DeleteItem});
        add({C::AttachNote, C::AttachDrawing});
        add({C::CutToCabinet, C::CopyToCabinet});
        break;
    case ContextMenuKind::Note:
        menu->setTitle(QStringLiteral("Note"));
        add({C::EditNote, C::DeleteNote});
        break;
    // Every kind other than Item and Note gets the drawing menu.
    default:
        menu->setTitle(QStringLiteral("Drawing"));
        add({C::EditDrawing, C::DeleteDrawing});
        break;
    }
    // The actions are brought up to date after RightClick, so their enabled states match the place
    // clicked. The caller owns the menu.
    actions_->UpdateActions();
    return menu;
}

void COrvelleView::contextMenuEvent(QContextMenuEvent* event) {
    // A menu from the keyboard opens at the caret, not at the mouse.
    const QPoint at = event->reason() == QContextMenuEvent::Mouse ? event->pos() : editor_.Layout().CaretPoint(editor_.Selection().Caret());
    QMenu* menu = MakeContextMenu(at);
    if (!menu) return;
    // The caret stays hidden while the menu is open and is shown again after the menu is deleted.
    editor_.Selection().HideCaret();
    CaretChanged();
    menu->exec(event->globalPos());
    delete menu;
    editor_.Selection().ShowCaret();
    CaretChanged();
    emit commandStateChanged();
}

void COrvelleView::StartTitleEdit() {
    // Only one title edit runs at a time, and only with a document.
    if (titleEdit_ || !doc_) return;
    editor_.Selection().HideCaret();
    CaretChanged();
    QString title;
    editor_.Outline()->GetTitle(title);
    titleEdit_ = new CTitleEdit(title, viewport());
    QFont f(QStringLiteral("Calibri"));
    f.setPointSize(14);
    titleEdit_->setFont(f);
    // A fixed strip across the top of the viewport, from (10, 8) to the right edge at 41.
    titleEdit_->setGeometry(QRect(QPoint(10, 8), QPoint(viewport()->width() - 1, 41)));
    // Each text the edit applies goes to the outline's title at once, and the window's title
    // follows.
    connect(titleEdit_, &CTitleEdit::applyText, this, [this](const QString& t) {
        if (editor_.Editing().ApplyTitle(t) && doc_) emit titleChanged(doc_->Title());
    });
    connect(titleEdit_, &CTitleEdit::finished, this, [this] { EndTitleEdit(); });
    titleEdit_->show();
    titleEdit_->setFocus();
}

void COrvelleView::EndTitleEdit() {
    if (!titleEdit_) return;
    // titleEdit_ is cleared first, so a call that comes back in while this one runs (through the
    // focus change, or the edit's own finished signal) returns at once.
    CTitleEdit* edit = titleEdit_;
    titleEdit_ = nullptr;
    if (editor_.Editing().ApplyTitle(edit->text()) && doc_) emit titleChanged(doc_->Title());
    edit->hide();
    // deleteLater, because this may run inside a signal of the edit itself.
    edit->deleteLater();
    setFocus();
    // Any selection collapses to its anchor as the outline takes the keys back.
    editor_.Selection().SetCaret(editor_.Selection().Anchor());
    editor_.Selection().ShowCaret();
    CaretChanged();
    Invalidate();
}

// After a dialog the keys belong to the outline again, also where no window manager
// hands the activation back to the window the dialog came from.
void COrvelleView::TakeFocusBack() {
    if (!isActiveWindow()) activateWindow();
    setFocus();
}

void COrvelleView::OpenFindDialog() {
    // The caret stays hidden while the find dialog runs.
    editor_.Selection().HideCaret();
    CaretChanged();
    finddialogs::RunFind(editor_, searchSettings_, searchUser_ ? searchUser_() : QString(), Prompts(), this);
    TakeFocusBack();
    editor_.Selection().ShowCaret();
}

void COrvelleView::OpenReplaceDialog() {
    finddialogs::RunReplace(editor_, searchSettings_, searchUser_ ? searchUser_() : QString(), Prompts(), this);
    TakeFocusBack();
}

bool COrvelleView::ChooseDate(QString* chosen) {
    const bool ok = finddialogs::ChooseDate(this, chosen);
    TakeFocusBack();
    return ok;
}

platform::PromptAnswer COrvelleView::Ask(const QString& text, platform::PromptButtons buttons,
                                         platform::PromptIcon icon) {
    return Prompts().Ask(text, buttons, icon);
}

// The editor's questions and the find dialogs' go where the document's other questions
// go: the window's prompter; a view without a document asks nobody.
platform::Prompter& COrvelleView::Prompts() { return doc_ ? doc_->Host().Prompter() : silent_; }

bool COrvelleView::ChooseTime(QString* chosen) {
    const bool ok = finddialogs::ChooseTime(this, chosen);
    TakeFocusBack();
    return ok;
}

// Tab and Shift+Tab are the view's own keys (indent and outdent), never focus moves.
bool COrvelleView::focusNextPrevChild(bool) { return false; }

// The core decides what a scroll shows; the bars only report the user's wish.
void COrvelleView::scrollContentsBy(int, int) {}
