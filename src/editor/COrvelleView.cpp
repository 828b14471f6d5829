#include "editor/COrvelleView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QWheelEvent>

#include "storage/document/COrvelleDoc.h"

COrvelleView::COrvelleView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::IBeamCursor);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    caret_w_ = new QWidget(viewport());
    caret_w_->setAttribute(Qt::WA_TransparentForMouseEvents);
    caret_w_->setAutoFillBackground(true);
    QPalette pal = caret_w_->palette();
    pal.setColor(QPalette::Window, Qt::black);
    caret_w_->setPalette(pal);
    caret_w_->hide();

    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    blink_.setInterval(flash > 0 ? flash / 2 : 530);
    connect(&blink_, &QTimer::timeout, this, [this] { caret_w_->setVisible(!caret_w_->isVisible()); });

    idleWrap_.setInterval(0);
    connect(&idleWrap_, &QTimer::timeout, this, [this] {
        if (!WrapSomeMore(512)) idleWrap_.stop();
    });

    selectTimer_.setInterval(200);
    connect(&selectTimer_, &QTimer::timeout, this, [this] {
        if (!IsMouseSelecting()) {
            selectTimer_.stop();
            return;
        }
        MouseSelectTimer(viewport()->mapFromGlobal(QCursor::pos()));
    });

    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (syncingBars_) return;
        SetVerticalPos(value);
        CaretChanged();
        viewport()->update();
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (syncingBars_) return;
        SetHorizontalPos(value);
        CaretChanged();
        viewport()->update();
    });
}

COrvelleView::~COrvelleView() {
    if (doc_) doc_->removeView(this);
    Close();
}

bool COrvelleView::OpenDocument(COrvelleDoc* doc) {
    doc_ = doc;
    doc->addView(this);
    SetClientSize(viewport()->width(), viewport()->height());
    const bool ok = OpenOutline(&doc->GetOutline());
    emit titleChanged(doc->title());
    return ok;
}

void COrvelleView::Invalidate() { viewport()->update(); }

void COrvelleView::ScrollStateChanged() {
    syncingBars_ = true;
    QScrollBar* v = verticalScrollBar();
    v->setRange(0, static_cast<int>(std::min<int64_t>(VerticalMax(), INT32_MAX)));
    v->setPageStep(1);
    v->setSingleStep(1);
    v->setValue(static_cast<int>(std::min<int64_t>(VerticalPos(), INT32_MAX)));
    QScrollBar* h = horizontalScrollBar();
    h->setRange(0, HorizontalMax() > 0 ? std::max(0, HorizontalMax() + 1 - ClientWidth()) : 0);
    h->setPageStep(HorizontalMax() > 0 ? ClientWidth() : 0);
    h->setSingleStep(std::max(ClientWidth() / 4, 2 * Font().CharWidth(u'W')));
    h->setValue(HorizontalPos());
    syncingBars_ = false;
}

void COrvelleView::CaretChanged() {
    const bool show = IsReady() && HasFocus() && !IsCaretHidden() && !HasSelection();
    if (!show) {
        blink_.stop();
        caret_w_->hide();
        return;
    }
    const QPoint at = CaretPoint(Caret());
    if (at == QPoint(0, 0)) {
        blink_.stop();
        caret_w_->hide();
        return;
    }
    caret_w_->setGeometry(at.x(), at.y(), 2, LineHeight());
    caret_w_->show();
    caret_w_->raise();
    blink_.start();
}

void COrvelleView::IdleWrapWanted() {
    if (!idleWrap_.isActive()) idleWrap_.start();
}

void COrvelleView::paintEvent(QPaintEvent*) {
    if (!IsReady()) return;
    WrapOnScreen();
    const qreal dpr = viewport()->devicePixelRatioF();
    const QSize size(std::max(1, PaintWidth()), std::max(1, ClientHeight()));
    if (buffer_.isNull() || buffer_.deviceIndependentSize().toSize() != size || buffer_.devicePixelRatio() != dpr) {
        buffer_ = QPixmap(size * dpr);
        buffer_.setDevicePixelRatio(dpr);
    }
    {
        QPainter p(&buffer_);
        Paint(p, size.width(), size.height());
    }
    QPainter out(viewport());
    out.drawPixmap(QPoint(-HorizontalPos(), 0), buffer_);
}

void COrvelleView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    SetClientSize(viewport()->width(), viewport()->height());
    CaretChanged();
}

void COrvelleView::keyPressEvent(QKeyEvent* event) {
    if (KeyDown(event->key(), event->modifiers(), event->text())) {
        event->accept();
        CaretChanged();
        if (doc_) emit titleChanged(doc_->title());
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void COrvelleView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    MouseDown(event->position().toPoint(), event->modifiers(), false);
    if (IsMouseSelecting()) selectTimer_.start();
    CaretChanged();
}

void COrvelleView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    MouseDown(event->position().toPoint(), event->modifiers(), true);
    CaretChanged();
}

void COrvelleView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (IsMouseSelecting()) {
        MouseMove(at);
        CaretChanged();
    }
    UpdateCursor(at);
}

void COrvelleView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    MouseUp(event->position().toPoint());
    selectTimer_.stop();
    CaretChanged();
}

void COrvelleView::UpdateCursor(QPoint client) {
    const HitResult hit = HitTest(client);
    bool beam = hit.kind == HitResult::Text || hit.kind == HitResult::TitleBand;
    if (beam && hit.kind == HitResult::Text && !IsMouseSelecting()) {
        int32_t s = 0, e = 0;
        if (hit.inText && SelectedColumns(hit.node, hit.row, &s, &e) && hit.col >= s && hit.col < e) beam = false;
    }
    viewport()->setCursor(beam ? Qt::IBeamCursor : Qt::ArrowCursor);
}

void COrvelleView::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (delta == 0) return;
    Wheel(delta, QApplication::wheelScrollLines());
    CaretChanged();
    event->accept();
}

void COrvelleView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    SetFocus(true);
}

void COrvelleView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    selectTimer_.stop();
    SetFocus(false);
}

// Tab and Shift+Tab are the view's own keys (indent and outdent), never focus moves.
bool COrvelleView::focusNextPrevChild(bool) { return false; }

// The core decides what a scroll shows; the bars only report the user's wish.
void COrvelleView::scrollContentsBy(int, int) {}
