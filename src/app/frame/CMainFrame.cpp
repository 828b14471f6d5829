#include "app/frame/CMainFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

#include "editor/COrvelleView.h"
#include "storage/document/COrvelleDoc.h"

CMainFrame::CMainFrame()
    : template_(QStringLiteral("orv"), QStringLiteral("ort"), QStringLiteral("Untitled"),
                [this] { return std::make_unique<COrvelleDoc>(host_); }) {
    setWindowTitle(QStringLiteral("Orvelle"));
    mdi_ = new QMdiArea(this);
    mdi_->setViewMode(QMdiArea::TabbedView);
    mdi_->setTabsClosable(true);
    mdi_->setDocumentMode(true);
    setCentralWidget(mdi_);
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        setWindowTitle(w ? w->windowTitle() + QStringLiteral(" - Orvelle") : QStringLiteral("Orvelle"));
    });

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&New"), QKeySequence::New, this, [this] { NewFile(); });
    file->addAction(QStringLiteral("&Open..."), QKeySequence::Open, this, [this] { OpenWithDialog(); });
    file->addAction(QStringLiteral("&Save"), QKeySequence::Save, this, [this] { SaveActive(); });
    file->addAction(QStringLiteral("&Close"), this, [this] { CloseActive(); });
    file->addSeparator();
    file->addAction(QStringLiteral("E&xit"), this, [this] { close(); });
    resize(1000, 700);
}

CMainFrame::~CMainFrame() {
    // Views go before their documents.
    for (QMdiSubWindow* w : mdi_->subWindowList()) delete w;
    template_.closeAll();
}

COrvelleView* CMainFrame::ActiveView() const {
    QMdiSubWindow* w = mdi_->activeSubWindow();
    return w ? qobject_cast<COrvelleView*>(w->widget()) : nullptr;
}

void CMainFrame::AddViewFor(COrvelleDoc* doc) {
    auto* view = new COrvelleView;
    auto* sub = mdi_->addSubWindow(view);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(doc->title());
    connect(view, &COrvelleView::titleChanged, sub, [sub, doc](const QString&) {
        sub->setWindowTitle(doc->title() + (doc->isModified() ? QStringLiteral("*") : QString()));
    });
    connect(sub, &QObject::destroyed, this, [this, doc] { template_.removeDocument(doc); });
    sub->showMaximized();
    view->OpenDocument(doc);
    view->setFocus();
}

bool CMainFrame::OpenFile(const QString& path) {
    auto* doc = static_cast<COrvelleDoc*>(template_.openDocumentFile(path));
    if (!doc) return false;
    if (!doc->firstView()) AddViewFor(doc);
    return true;
}

bool CMainFrame::NewFile() {
    auto* doc = static_cast<COrvelleDoc*>(template_.newDocument());
    if (!doc) return false;
    AddViewFor(doc);
    return true;
}

void CMainFrame::OpenWithDialog() {
    const QStringList paths = QFileDialog::getOpenFileNames(this, QStringLiteral("Open"), QString(),
                                                            QStringLiteral("Outlines (*.orv *.ort)"));
    for (const QString& p : paths) OpenFile(p);
}

void CMainFrame::SaveActive() {
    COrvelleView* view = ActiveView();
    if (!view || !view->Document()) return;
    view->Document()->SaveWithTitle();
    if (QMdiSubWindow* w = mdi_->activeSubWindow()) w->setWindowTitle(view->Document()->title());
}

void CMainFrame::CloseActive() {
    COrvelleView* view = ActiveView();
    if (!view || !view->Document() || !view->Document()->CanClose()) return;
    mdi_->activeSubWindow()->close();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    for (QMdiSubWindow* w : mdi_->subWindowList()) {
        auto* view = qobject_cast<COrvelleView*>(w->widget());
        if (view && view->Document() && !view->Document()->CanClose()) {
            event->ignore();
            return;
        }
    }
    event->accept();
}
