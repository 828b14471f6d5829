#pragma once
// The outline window: a thin QAbstractScrollArea that owns the outline editor and is its
// host. Its handlers turn Qt events into calls of the editor in a few lines each; it keeps
// the off-screen pixmap the editor paints into, the blinking caret, the cursors, the
// scroll bars in row units and the timers (the mouse selection timer and the zero timer
// that wraps in idle time), and it opens the dialogs the editor asks for.

#include <QAbstractScrollArea>
#include <QPixmap>
#include <QTimer>

class QMenu;

#include "editor/core/OutlineEditor.h"

class CAppSettings;
class COrvelleDoc;
class CTitleEdit;
class OutlineAccessible;
class QAction;
class QWidget;

// What the window that carries a view lends it: the one action of each command (for the
// context menus) and a refresh of every action's state before a menu opens.
class ViewActions {
public:
    virtual ~ViewActions() = default;
    virtual QAction* Action(platform::CommandId id) = 0;
    virtual void UpdateActions() = 0;
};

// The caret: a bar in a colour of its own choosing, whatever the style sheet says.
class CaretBar : public QWidget {
public:
    explicit CaretBar(QWidget* parent);
    void SetColor(const QColor& color);
    QColor Color() const { return color_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_ = Qt::black;
};

class COrvelleView : public QAbstractScrollArea, private EditorHost {
    Q_OBJECT
public:
    explicit COrvelleView(QWidget* parent = nullptr);
    ~COrvelleView() override;

    // Shows doc (which must outlive the view or remove it first); false when the view
    // cannot show its outline.
    bool OpenDocument(COrvelleDoc* doc);
    COrvelleDoc* Document() const { return doc_; }
    // The editor the window shows; it lives as long as the window.
    OutlineEditor& Editor() { return editor_; }
    const OutlineEditor& Editor() const { return editor_; }

    // The caret widget, for tests: a 2-pixel bar one line high.
    QWidget* CaretWidget() const { return caret_w_; }
    // What the caret is drawn in: the text's colour where it shows on the window.
    QColor CaretColor() const;
    CTitleEdit* TitleEditor() const { return titleEdit_; }

    // Not owned; null opens no context menus.
    void SetActions(ViewActions* actions) { actions_ = actions; }
    // The context menu a right click at client opens, built from the window's actions
    // and updated; null when none opens there. The caller owns it.
    QMenu* MakeContextMenu(QPoint client);

    // Carries a command out and tells the window that states may have changed.
    bool Execute(platform::CommandId id);

    // Where the find and replace dialogs keep the user's choices (not owned; null keeps
    // nothing), and whose they are, asked when a dialog opens.
    void SetSearchSettings(CAppSettings* settings, std::function<QString()> userKey) {
        searchSettings_ = settings;
        searchUser_ = std::move(userKey);
    }

signals:
    void titleChanged(const QString& title);
    // Focus, selection or the document changed: command states want refreshing.
    void commandStateChanged();

private:
    // EditorHost
    void Invalidate() override;
    void ScrollStateChanged() override;
    void CaretChanged() override;
    void IdleWrapWanted() override;
    void PaintBufferDropped() override { buffer_ = QPixmap(); }
    void StartTitleEdit() override;
    void EndTitleEdit() override;
    void OpenFindDialog() override;
    void OpenReplaceDialog() override;
    bool ChooseDate(QString* chosen) override;
    bool ChooseTime(QString* chosen) override;
    platform::PromptAnswer Ask(const QString& text, platform::PromptButtons buttons,
                               platform::PromptIcon icon) override;

protected:
    // QWidget
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Selecting text offers it as the primary selection, where the desktop has one.
    void OfferPrimarySelection();
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tooltips over the note and picture markers.
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    using ContextMenuKind = OutlineEditing::ContextMenuKind;
    // The accessible interface sets and clears accessible_ itself.
    friend class OutlineAccessible;

    void UpdateCursor(QPoint client);
    void TakeFocusBack();
    platform::Prompter& Prompts();
    // Runs the drag of the armed items to its end.
    void StartItemDrag();
    // Tells assistive technology, when any listens, what changed at the caret.
    void TellAssistiveTechnology(bool focusAgain);

    OutlineEditor editor_;
    COrvelleDoc* doc_ = nullptr;
    platform::SilentPrompter silent_;
    ViewActions* actions_ = nullptr;
    CTitleEdit* titleEdit_ = nullptr;
    QPixmap buffer_;
    QWidget* caret_w_ = nullptr;
    QTimer blink_;
    QTimer idleWrap_;
    QTimer selectTimer_;  // 1001: scrolls while the mouse selects beyond the window
    bool syncingBars_ = false;
    CAppSettings* searchSettings_ = nullptr;
    std::function<QString()> searchUser_;
    OutlineAccessible* accessible_ = nullptr;  // owned by Qt's accessibility cache
};
