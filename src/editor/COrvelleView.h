#pragma once
// The outline window: a thin QAbstractScrollArea over the editor core. Its handlers turn
// Qt events into calls of the core in a few lines each; it keeps the off-screen pixmap
// the core paints into, the blinking caret, the cursors, the scroll bars in row units and
// the timers (the mouse selection timer and the zero timer that wraps in idle time).

#include <QAbstractScrollArea>
#include <QPixmap>
#include <QTimer>

#include "editor/core/COutlineEditView.h"

class COrvelleDoc;
class QWidget;

class COrvelleView : public QAbstractScrollArea, public COutlineEditView {
    Q_OBJECT
public:
    explicit COrvelleView(QWidget* parent = nullptr);
    ~COrvelleView() override;

    // Shows doc (which must outlive the view or remove it first); false when the view
    // cannot show its outline.
    bool OpenDocument(COrvelleDoc* doc);
    COrvelleDoc* Document() const { return doc_; }

    // The caret widget, for tests: a 2-pixel bar one line high.
    QWidget* CaretWidget() const { return caret_w_; }

signals:
    void titleChanged(const QString& title);

protected:
    // COutlineTextView
    void Invalidate() override;
    void ScrollStateChanged() override;
    void CaretChanged() override;
    void IdleWrapWanted() override;
    void PaintBufferDropped() override { buffer_ = QPixmap(); }

    // QWidget
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void UpdateCursor(QPoint client);

    COrvelleDoc* doc_ = nullptr;
    QPixmap buffer_;
    QWidget* caret_w_ = nullptr;
    QTimer blink_;
    QTimer idleWrap_;
    QTimer selectTimer_;  // 1001: scrolls while the mouse selects beyond the window
    bool syncingBars_ = false;
};
