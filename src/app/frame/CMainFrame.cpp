#include "app/frame/CMainFrame.h"

#include <QPushButton>
#include <QStackedWidget>

#include "app/frame/StartPage.h"

#include <algorithm>
#include <new>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QStatusBar>
#include <QTabBar>
#include <QToolButton>
#include <QUrl>

#include "config/CAppSettings.h"
#include "config/CPreferences.h"
#include "config/ConfigTable.h"
#include "config/DataFolders.h"
#include "app/frame/AppLook.h"
#include "app/frame/CHelpWindow.h"
#include "app/frame/CWindowListDlg.h"
#include "app/frame/CommandActions.h"
#include "app/ribbon/ColorGallery.h"
#include "app/ribbon/ListGallery.h"
#include "app/ribbon/RibbonBar.h"
#include "attach/CAttachmentDialogs.h"
#include "editor/CLineNrsCustomDlg.h"
#include "library/FileNames.h"
#include "library/LibrarySearch.h"
#include "library/ui/search/CFindAllPane.h"
#include "platform/MemorySettingsStore.h"
#include "platform/Prompter.h"
#include "platform/QtFont.h"
#include "print/COutlinePrinter.h"
#include "storage/COutlineDatabase.h"
#include "document/COrvelleDoc.h"
#include "document/DocumentLibraryObserver.h"

using platform::CommandId;

namespace {

const QString kPaneSection = QStringLiteral("BasePane-1002");
const QString kPaneVisible = QStringLiteral("IsVisible");
const QString kRecentSection = QStringLiteral("Recent File List");
const QString kRecentEntry = QStringLiteral("File%1");
constexpr int kRecentMax = 8;
constexpr int kAutoSaveTimerId = 1005;

// An outline file as the end of a sync compares it: its content with the Modified flag
// set aside (a completed sync clears it on every outline), so only a file the sync
// replaced reads as changed. Null when there is no file; uid receives its identity.
QByteArray SyncComparable(const QString& path, QString* uid = nullptr) {
    if (!QFileInfo(path).isFile()) return {};
    COutlineDatabase db;
    if (!db.Open(path, 1)) {
        QFile raw(path);
        return QByteArray("unreadable:") + (raw.open(QIODevice::ReadOnly) ? raw.readAll() : QByteArray());
    }
    if (uid) *uid = db.GetDocUID();
    db.SetModified(0);
    return db.GetXml().toUtf8();
}

QString Listed(const QStringList& titles) {
    QStringList lines;
    for (const QString& t : titles) lines << QStringLiteral("\u2022 ") + t;
    return lines.join(QLatin1Char('\n'));
}

const QString kSaveWaits = QStringLiteral("\"%1\" will be saved when the sync with the handheld ends; "
                                          "your changes stay in the window.");
const QString kSavedAfterSync = QStringLiteral("Saved after the sync: %1");
const QString kNotSavedAfterSync =
    QStringLiteral("These outlines could not be saved after the sync; they stay open with your changes:\n\n%1");
const QString kKeptInConflicts = QStringLiteral(
    "These outlines were changed in this window while the sync ran, and the sync brought another version of "
    "them. Your version stays open (save it to keep it); the handheld's version is in the \"Conflicts\" "
    "folder:\n\n%1");
const QString kMineInConflicts = QStringLiteral(
    "These outlines were changed both here and on the handheld. The window now shows the handheld's version; "
    "yours is in the \"Conflicts\" folder:\n\n%1");
const QString kRemovedBySync = QStringLiteral(
    "These outlines were changed in this window while the sync ran, and the sync removed their files. Your "
    "version stays open; save it to keep it:\n\n%1");

// The colour scheme a command chooses, or -1.
int SchemeOf(CommandId id) {
    switch (id) {
    case CommandId::SchemeLight: return config::kSchemeLight;
    case CommandId::SchemeDark: return config::kSchemeDark;
    case CommandId::SchemeFollowDesktop: return config::kSchemeFollowDesktop;
    default: return -1;
    }
}

bool IsLook(CommandId id) {
    return int(id) >= int(CommandId::LookWindows2000) && int(id) <= int(CommandId::LookOffice2007Aqua);
}

}  // namespace

// The active document's own commands: Save, Save Template and Close.
class CMainFrame::DocumentTarget : public platform::CommandTarget {
public:
    explicit DocumentTarget(CMainFrame& frame) : frame_(frame) {}
    bool UpdateCommand(CommandId id, platform::CommandState& st) override {
        COrvelleDoc* doc = frame_.ActiveDocument();
        switch (id) {
        case CommandId::Save:
        case CommandId::Close: st.enabled = doc != nullptr; return true;
        case CommandId::SaveTemplate: st.enabled = doc && !doc->IsFilingCabinet(); return true;
        default: return false;
        }
    }
    bool ExecuteCommand(CommandId id) override {
        switch (id) {
        case CommandId::Save: frame_.SaveActive(); return true;
        case CommandId::Close: frame_.CloseActive(); return true;
        case CommandId::SaveTemplate:
            if (COrvelleDoc* doc = frame_.ActiveDocument(); doc && !doc->IsFilingCabinet()) doc->SaveAsTemplate();
            return true;
        default: return false;
        }
    }

private:
    CMainFrame& frame_;
};

CMainFrame::CMainFrame(CAppSettings* settings, QString userKey)
    : settings_(settings),
      userKey_(std::move(userKey)),
      template_(QStringLiteral("orv"), QStringLiteral("ort"), QStringLiteral("Untitled"),
                [this] { return std::make_unique<COrvelleDoc>(host_); }),
      prompter_(this) {
    printer_ = std::make_unique<COutlinePrinter>();
    printer_->SetPrompter(&prompter_);
    if (!settings_) {
        ownStore_ = std::make_unique<platform::MemorySettingsStore>();
        ownSettings_ = std::make_unique<CAppSettings>(*ownStore_);
        settings_ = ownSettings_.get();
    }
    // The look first: it reads the desktop's own colours before any look replaces them.
    looks_ = new looks::LookManager(*settings_, this);
    looks_->ApplyStored();
    setObjectName(QStringLiteral("Orvelle Desktop"));
    setWindowTitle(QStringLiteral("Orvelle"));
    setMinimumSize(450, 350);
    host_.SetPrompter(&prompter_);
    docTarget_ = std::make_unique<DocumentTarget>(*this);
    router_ = std::make_unique<platform::CommandRouter>([this] { return Chain(); });
    actions_ = new CommandActions(router_.get(), this);
    // Without menus the window itself carries every action, so their keys work anywhere in it.
    for (const auto& [id, action] : actions_->All()) addAction(action);
    connect(actions_, &CommandActions::executed, this, [this](CommandId) { Refresh(); });

    mdi_ = new QMdiArea(this);
    mdi_->setViewMode(QMdiArea::TabbedView);
    mdi_->setTabsClosable(true);
    mdi_->setTabsMovable(true);
    mdi_->setDocumentMode(true);
    mdi_->setAccessibleName(QStringLiteral("Outlines"));
    // While no outline is open the start page stands in the outlines' place.
    central_ = new QStackedWidget(this);
    central_->addWidget(mdi_);
    startPage_ = new StartPage(actions_->Action(CommandId::New), actions_->Action(CommandId::Open), central_);
    central_->addWidget(startPage_);
    central_->setCurrentWidget(startPage_);
    setCentralWidget(central_);
    BuildDocumentTabs();
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        if (w) current_ = w;
        if (COrvelleView* v = ActiveView()) v->Editor().Commands().PublishControlState();
        Refresh();
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget*) { Refresh(); });

    BuildRibbon();
    BuildFilesPane();
    BuildFindAllPane();
    LoadListColumns();
    SetPreferences(nullptr);
    overwrite_ = new QLabel(QStringLiteral("OVR"));
    overwrite_->setObjectName(QStringLiteral("overwriteIndicator"));
    overwrite_->setAccessibleName(QStringLiteral("Overwrite"));
    overwrite_->setEnabled(false);
    statusBar()->addPermanentWidget(overwrite_);

    autoSave_.setObjectName(QStringLiteral("autoSave%1").arg(kAutoSaveTimerId));
    connect(&autoSave_, &QTimer::timeout, this, &CMainFrame::AutoSave);

    for (int i = 1; i <= kRecentMax; ++i)
        if (auto p = settings_->FindString(kRecentSection, kRecentEntry.arg(i)); p && !p->isEmpty()) recent_ << *p;
    RefreshRecent();
    // A first size that fits the screen it opens on.
    QSize size(1200, 780);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.92);
    resize(size);
    Refresh();
}

CMainFrame::~CMainFrame() {
    closing_ = true;
    // Focus moves and the pane hides while the widgets go; nothing may reach this
    // half-destroyed window from the application or its own children.
    disconnect(qApp, nullptr, this, nullptr);
    for (QObject* child : findChildren<QObject*>()) disconnect(child, nullptr, this, nullptr);
    mdi_->removeEventFilter(this);
    filesList_->Roots().SetObserver(nullptr);
    // Views go before their documents, those of tabs closed but not yet deleted too.
    for (QMdiSubWindow* w : mdi_->findChildren<QMdiSubWindow*>()) delete w;
    template_.CloseAll();
}

std::vector<platform::CommandTarget*> CMainFrame::Chain() {
    COrvelleView* view = ActiveView();
    return {view ? &view->Editor() : nullptr, docTarget_.get(), this, appTarget_};
}

// --- ribbon and pane ------------------------------------------------------------------------

void CMainFrame::BuildRibbon() {
    RibbonBar::Hooks hooks;
    hooks.action = [this](CommandId id) { return actions_->Action(id); };
    hooks.run = [this](CommandId id, const QVariant& value) { Run(id, value); };
    hooks.update = [this] { actions_->Update(); };
    hooks.colorMenu = [this](QWidget* parent) {
        gallery_ = new ColorGallery(parent);
        gallery_->SetCurrentColor(chosenColor_);
        connect(gallery_, &ColorGallery::colorChosen, this, [this](const QColor& c) {
            SetChosenColor(c);
            Run(CommandId::FontColor, c);
        });
        return gallery_;
    };
    ribbon_ = new RibbonBar(std::move(hooks), this);
    setMenuWidget(ribbon_);
    ribbon_->SetShownColor(chosenColor_);
}

void CMainFrame::BuildFilesPane() {
    pane_ = new QDockWidget(QStringLiteral("Outline Files List"), this);
    pane_->setObjectName(QStringLiteral("BasePane-1002"));
    pane_->setAccessibleName(QStringLiteral("Outline Files List"));
    pane_->setAllowedAreas(Qt::AllDockWidgetAreas);
    filesList_ = new CFileViewControlBar(*this, prompter_);
    filesList_->setMinimumSize(120, 80);
    filesList_->onCategoryReplaced = [this](const QString& oldName, const QString& newName) {
        // The cabinet and templates keep their categories.
        for (COrvelleDoc* doc : Documents())
            if (!doc->IsFilingCabinet() && !doc->IsTemplate()) doc->ReplaceDocCategory(oldName, newName);
    };
    host_.SetPane(filesList_);
    // Open outlines follow their files when the list renames them or moves them to
    // another root, so their next save goes to the new file.
    libraryObserver_ = std::make_unique<CDocumentLibraryObserver>(template_);
    filesList_->Roots().SetObserver(libraryObserver_.get());
    host_.SetSaveHeldSink([this](COrvelleDoc* doc) { NoteHeldSave(doc); });
    host_.SetReopenInPlace([this](COrvelleDoc* doc, const QString& path) {
        CloseQuietly(doc);
        OpenFile(path);
    });
    pane_->setWidget(filesList_);
    addDockWidget(Qt::LeftDockWidgetArea, pane_);
    resizeDocks({pane_}, {300}, Qt::Horizontal);
    const QString section = settings_->WorkspaceSection() + QLatin1Char('\\') + kPaneSection;
    pane_->setVisible(settings_->GetInt(section, kPaneVisible, 1) != 0);
    // Closing the pane with its own button is a hide like any other: it is remembered.
    connect(pane_, &QDockWidget::visibilityChanged, this, [this, section](bool) {
        if (closing_ || !isVisible()) return;
        settings_->WriteInt(section, kPaneVisible, pane_->isHidden() ? 0 : 1);
        Refresh();
    });
}

void CMainFrame::BuildFindAllPane() {
    findDock_ = new QDockWidget(QStringLiteral("Find in All Outlines"), this);
    findDock_->setObjectName(QStringLiteral("FindAllPane"));
    findDock_->setAccessibleName(QStringLiteral("Find in All Outlines"));
    findDock_->setAllowedAreas(Qt::AllDockWidgetAreas);
    findAll_ = new CFindAllPane(findDock_);
    findAll_->setMinimumSize(160, 120);
    // Outlines with unsaved changes are searched as the window shows them.
    findAll_->snapshots = [this] {
        librarysearch::Snapshots held;
        for (COrvelleDoc* doc : Documents()) {
            if (!doc->IsModified() || doc->PathName().isEmpty() || doc->IsFilingCabinet()) continue;
            auto snapshot = std::make_shared<librarysearch::OutlineSnapshot>();
            const COutlineMan& outline = doc->GetOutline();
            outline.GetTitle(snapshot->title);
            for (const COutlineNode* n = outline.GetFirstChild(nullptr); n; n = outline.GetNextInPreorder(n))
                snapshot->items.push_back({n->item.level, n->item.GetText(), n->item.note});
            held.insert(QDir::cleanPath(QFileInfo(doc->PathName()).absoluteFilePath()), std::move(snapshot));
        }
        return held;
    };
    findAll_->onOpen = [this](const librarysearch::Hit& hit) { ShowHit(hit); };
    findDock_->setWidget(findAll_);
    addDockWidget(Qt::BottomDockWidgetArea, findDock_);
    findDock_->hide();
}

void CMainFrame::ShowFindAll() {
    findDock_->show();
    findDock_->raise();
    findAll_->FocusQuery();
}

void CMainFrame::ShowHit(const librarysearch::Hit& hit) {
    if (COrvelleDoc* doc = DocumentOf(hit.path)) {
        for (QMdiSubWindow* w : mdi_->subWindowList())
            if (auto* view = qobject_cast<COrvelleView*>(w->widget()); view && view->Document() == doc) {
                mdi_->setActiveSubWindow(w);
                current_ = w;
            }
    } else if (!OpenFile(hit.path)) {
        // Damaged or gone since the search read it.
        prompter_.Ask(QStringLiteral("%1 could not be opened.").arg(hit.path), platform::PromptButtons::Ok,
                      platform::PromptIcon::Warning);
        return;
    }
    COrvelleView* view = ActiveView();
    if (!view || DocumentOf(hit.path) != view->Document()) return;
    // An item hit selects its first word; a title hit puts the caret at the first item.
    const bool item = hit.item > 0;
    const int start = item && !hit.textMarks.empty() ? hit.textMarks.front().start : 0;
    const int length = item && !hit.textMarks.empty() ? hit.textMarks.front().length : 0;
    if (!view->Editor().Find().ShowItem(item ? hit.item : 1, start, length) && item)
        statusBar()->showMessage(
            QStringLiteral("Item %1 of \"%2\" is hidden (a checked item) or no longer there.").arg(hit.item).arg(hit.title),
            10000);
    view->setFocus();
    view->viewport()->update();
    Refresh();
}

void CMainFrame::ShowFilesPane(bool show) {
    pane_->setVisible(show);
    settings_->WriteInt(settings_->WorkspaceSection() + QLatin1Char('\\') + kPaneSection, kPaneVisible, show ? 1 : 0);
    Refresh();
}

// --- documents ----------------------------------------------------------------------------

QMdiSubWindow* CMainFrame::ActiveSub() const {
    // While the window itself is not active the area names no active tab: the tab last
    // activated or added is still the one the commands are for.
    if (QMdiSubWindow* w = mdi_->activeSubWindow()) return w;
    const QList<QMdiSubWindow*> list = mdi_->subWindowList();
    // Compared by address alone, so no cast looks at a tab half torn down.
    if (const void* current = current_.data())
        for (QMdiSubWindow* w : list)
            if (static_cast<const void*>(w) == current) return w;
    return list.isEmpty() ? nullptr : list.back();
}

COrvelleView* CMainFrame::ActiveView() const {
    QMdiSubWindow* w = ActiveSub();
    return w ? qobject_cast<COrvelleView*>(w->widget()) : nullptr;
}

COrvelleDoc* CMainFrame::ActiveDocument() const {
    COrvelleView* v = ActiveView();
    return v ? v->Document() : nullptr;
}

void CMainFrame::AddViewFor(COrvelleDoc* doc) {
    auto* view = new COrvelleView;
    view->setAccessibleName(QStringLiteral("Outline"));
    view->SetActions(this);
    view->Editor().Commands().SetControls(this);
    view->Editor().Clipboard().SetCabinetSink([this](const QString& fragment) { return AppendToCabinet(fragment); });
    view->Editor().Attachments().SetAttachmentDialogs(new CAttachmentDialogs(view, prompter_));  // owned by the view
    view->SetSearchSettings(settings_, [this] { return userKey_; });
    auto* sub = mdi_->addSubWindow(view);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The tab's own window menu would bind Ctrl+W and Ctrl+F4 once more for every tab,
    // leaving Close's key ambiguous: Close is the window's command alone.
    if (QMenu* menu = sub->systemMenu())
        for (QAction* a : menu->actions()) a->setShortcuts({});
    sub->installEventFilter(this);
    sub->setWindowTitle(doc->Title());
    sub->setWindowIcon(QIcon(QStringLiteral(":/icons/outline.svg")));
    connect(view, &COrvelleView::titleChanged, this, [this](const QString&) { RefreshTitles(); });
    connect(view, &COrvelleView::commandStateChanged, this, [this] { Refresh(); });
    // The view's own destructor has let go of the document by the time it is destroyed;
    // the tab's destroyed signal may come before its children go.
    connect(view, &QObject::destroyed, this, [this, doc] {
        if (doc == cabinet_) cabinet_ = nullptr;
        template_.RemoveDocument(doc);
        // After the tab has gone whole: while its children are destroyed it is no longer
        // a tab, and the refresh asks the tabs which one is active.
        if (!closing_)
            QMetaObject::invokeMethod(this, [this] { if (!closing_) Refresh(); }, Qt::QueuedConnection);
    });
    current_ = sub;
    sub->showMaximized();
    if (!tabs_) BuildDocumentTabs();
    view->OpenDocument(doc);
    // The controls show the new outline at once, whether or not the area reports the
    // activation (it does not while the window itself is inactive).
    view->Editor().Commands().PublishControlState();
    view->setFocus();
    Refresh();
}

bool CMainFrame::OpenFile(const QString& path) {
    const QList<QMdiSubWindow*> before = mdi_->subWindowList();
    COrvelleDoc* doc = nullptr;
    try {
        doc = static_cast<COrvelleDoc*>(template_.OpenDocumentFile(path));
        if (!doc) return false;
        if (!doc->FirstView()) AddViewFor(doc);
    } catch (const std::bad_alloc&) {
        // An outline that does not fit in the memory left is refused like an unreadable
        // file; the tab begun for it goes, and with its view the document.
        bool tabMade = false;
        for (QMdiSubWindow* sub : mdi_->subWindowList())
            if (!before.contains(sub)) {
                tabMade = true;
                delete sub;
            }
        if (doc && !tabMade) template_.RemoveDocument(doc);
        return false;
    }
    AddToRecent(path);
    return true;
}

bool CMainFrame::NewFile() {
    auto* doc = static_cast<COrvelleDoc*>(template_.NewDocument());
    if (!doc) {
        prompter_.Ask(QStringLiteral("Failed to create empty document."), platform::PromptButtons::Ok,
                      platform::PromptIcon::Error);
        return false;
    }
    AddViewFor(doc);
    return true;
}

void CMainFrame::OpenWithDialog() {
    const QStringList paths = QFileDialog::getOpenFileNames(this, QStringLiteral("Open"), QString(),
                                                            QStringLiteral("Orvelle Files (*.orv *.ort)"));
    for (const QString& p : paths) Open(p);
}

bool CMainFrame::SaveActive() {
    COrvelleDoc* doc = ActiveDocument();
    if (!doc) return false;
    // The document shows the message itself when the save fails, and stays modified.
    const bool ok = doc->SaveWithTitle();
    Refresh();
    return ok;
}

bool CMainFrame::CloseActive() {
    QMdiSubWindow* sub = ActiveSub();
    if (!sub) return false;
    return sub->close();
}

void CMainFrame::BuildDocumentTabs() {
    // Compact tabs from the left; only the active one carries its close button, and a
    // button at the right lists every open outline.
    if (!tabs_ && (tabs_ = mdi_->findChild<QTabBar*>())) {
        tabs_->setExpanding(false);
        tabs_->setElideMode(Qt::ElideRight);
        tabs_->setAccessibleName(QStringLiteral("Open outlines"));
        connect(tabs_, &QTabBar::currentChanged, this, [this] { ShowActiveCloseButton(); });
    }
    if (documentList_) return;
    documentList_ = new QToolButton(mdi_);
    documentList_->setObjectName(QStringLiteral("documentList"));
    documentList_->setAccessibleName(QStringLiteral("Open outlines list"));
    documentList_->setToolTip(QStringLiteral("The open outlines"));
    documentList_->setArrowType(Qt::DownArrow);
    documentList_->setAutoRaise(true);
    documentList_->setPopupMode(QToolButton::InstantPopup);
    auto* list = new QMenu(documentList_);
    connect(list, &QMenu::aboutToShow, this, [this, list] {
        list->clear();
        for (QMdiSubWindow* w : mdi_->subWindowList()) {
            QAction* a = list->addAction(w->windowTitle());
            a->setCheckable(true);
            a->setChecked(w == ActiveSub());
            connect(a, &QAction::triggered, this, [this, w = QPointer<QMdiSubWindow>(w)] {
                if (w) mdi_->setActiveSubWindow(w);
            });
        }
    });
    documentList_->setMenu(list);
    mdi_->installEventFilter(this);
    PlaceDocumentList();
}

void CMainFrame::PlaceDocumentList() {
    if (!documentList_) return;
    const int height = tabs_ && tabs_->isVisible() ? tabs_->height() : 0;
    documentList_->setVisible(height > 0);
    if (height == 0) return;
    documentList_->setGeometry(mdi_->width() - height - 2, 0, height, height);
    documentList_->raise();
}

void CMainFrame::ShowActiveCloseButton() {
    if (!tabs_) return;
    for (int i = 0; i < tabs_->count(); ++i)
        for (QTabBar::ButtonPosition side : {QTabBar::LeftSide, QTabBar::RightSide})
            if (QWidget* b = tabs_->tabButton(i, side)) b->setVisible(i == tabs_->currentIndex());
    PlaceDocumentList();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mdi_ && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
        PlaceDocumentList();
        return false;
    }
    if (event->type() == QEvent::Close && !closing_) {
        auto* sub = qobject_cast<QMdiSubWindow*>(watched);
        auto* view = sub ? qobject_cast<COrvelleView*>(sub->widget()) : nullptr;
        if (view && view->Document() && !view->Document()->CanClose()) {
            event->ignore();
            Refresh();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool CMainFrame::EveryDocumentMayClose() {
    for (QMdiSubWindow* w : mdi_->subWindowList()) {
        auto* view = qobject_cast<COrvelleView*>(w->widget());
        if (view && view->Document() && !view->Document()->CanClose()) {
            mdi_->setActiveSubWindow(w);
            return false;
        }
    }
    // A cabinet without a window saves without a question like a shown one.
    return !cabinet_ || cabinet_->FirstView() || cabinet_->CanClose();
}

void CMainFrame::DestroyWindowQuietly(QMdiSubWindow* window) {
    closing_ = true;
    delete window;
    closing_ = false;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (!EveryDocumentMayClose()) {
        event->ignore();
        return;
    }
    RememberOpenDocuments();
    StoreListColumns();
    closing_ = true;
    event->accept();
}

std::vector<COrvelleDoc*> CMainFrame::Documents() const {
    std::vector<COrvelleDoc*> docs;
    for (QMdiSubWindow* w : mdi_->subWindowList()) {
        auto* view = qobject_cast<COrvelleView*>(w->widget());
        if (view && view->Document()) docs.push_back(view->Document());
    }
    return docs;
}

bool CMainFrame::SaveAll(QStringList* unsaved) {
    // Every document saves without a question, as an automatic save does; each failed one
    // stays modified.
    host_.SetSaveAllRunning(true);
    bool ok = true, saved = false;
    for (COrvelleDoc* doc : DocumentsAndHiddenCabinet()) {
        if (!doc->IsModified()) continue;
        if (doc->SaveSilently()) {
            saved = true;
            continue;
        }
        ok = false;
        if (unsaved && !doc->SaveWasHeld()) {
            const QString file = QDir::toNativeSeparators(doc->PathName());
            *unsaved << (file.isEmpty() ? doc->GetDocTitle() : QStringLiteral("%1 (%2)").arg(doc->GetDocTitle(), file));
        }
    }
    host_.SetSaveAllRunning(false);
    // Each save renewed its file's entry in the library, which the files list points
    // into: when the saves themselves were told not to refill it (a sync's save), it is
    // refilled here once, or it would paint entries that are gone.
    if (const config::SaveFlags* saving = host_.Saving(); saved && saving && !saving->IsRefreshListAfterSave())
        filesList_->RefreshList();
    Refresh();
    return ok;
}

bool CMainFrame::CloseAllDocuments() {
    const bool agreed = EveryDocumentMayClose();
    // Every document has agreed: they go without another question.
    if (agreed) {
        for (QMdiSubWindow* w : mdi_->subWindowList()) DestroyWindowQuietly(w);
        DropHiddenCabinet();
    }
    Refresh();
    return agreed;
}

void CMainFrame::RememberOpenDocuments() {
    if (userKey_.isEmpty()) return;
    QStringList paths;
    for (COrvelleDoc* doc : Documents())
        if (!doc->IsFilingCabinet() && !doc->PathName().isEmpty()) paths << doc->PathName();
    const QString section = CAppSettings::UserSection(userKey_, config::kOpenFilesSubkey);
    if (settings_->FindInt(section, config::kOpenFilesAmount)) settings_->RemoveSection(section);
    settings_->WriteInt(section, config::kOpenFilesAmount, int(paths.size()));
    for (int i = 0; i < paths.size(); ++i)
        settings_->WriteString(section, config::kOpenFilesEntryPattern.arg(i), paths[i]);
}

bool CMainFrame::ReopenDocuments() {
    if (userKey_.isEmpty()) return false;
    const QString section = CAppSettings::UserSection(userKey_, config::kOpenFilesSubkey);
    const int amount = settings_->GetInt(section, config::kOpenFilesAmount, 0);
    // Each path goes to the front, so the last stored opens first.
    QStringList list;
    for (int i = 0; i < amount; ++i) {
        const QString path = settings_->GetString(section, config::kOpenFilesEntryPattern.arg(i), QString());
        if (!path.isEmpty()) list.prepend(path);
    }
    bool any = false;
    for (const QString& path : list) {
        if (!QFileInfo::exists(path)) continue;
        any = true;
        OpenFile(path);
    }
    return any;
}

void CMainFrame::SetUsers(const QStringList& names, int current) {
    QComboBox* box = ribbon_->UserCombo();
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(names);
    box->setCurrentIndex(current);
    Refresh();
}

void CMainFrame::RefreshListPane() {
    filesList_->RefreshPane();
    Refresh();
}

void CMainFrame::SetUserKey(const QString& userKey) {
    if (userKey == userKey_) return;
    StoreListColumns();
    userKey_ = userKey;
    LoadListColumns();
    if (host_.Recovery()) host_.KeepRecoveryCopies(true, userKey_);
}

void CMainFrame::LoadListColumns() {
    filesList_->List()->SetColumns(userKey_.isEmpty() ? FileListColumns() : FileListColumns::Load(*settings_, userKey_));
    filesList_->SetViewState(userKey_.isEmpty() ? FileListView() : FileListView::Load(*settings_, userKey_));
}

void CMainFrame::StoreListColumns() {
    if (userKey_.isEmpty()) return;
    filesList_->List()->ColumnsWithWidths().Save(*settings_, userKey_);
    filesList_->ViewState().Save(*settings_, userKey_);
}

void CMainFrame::SetPreferences(const CPreferences* prefs) {
    host_.OutlinePreferencesOf().SetPreferences(prefs);
    filesList_->SetListFont(platform::FontFromLogFont(prefs ? prefs->GetListFont() : CPreferences::DefaultListFont()));
}

void CMainFrame::SetDataFolder(const QString& folder) {
    host_.SetDataFolder(folder);
    findAll_->SetLibrary(folder);
    if (folder == filesList_->DataFolder()) return;
    // A hidden cabinet belongs to the folder it came from: it is kept there.
    if (cabinet_ && !cabinet_->FirstView()) {
        if (cabinet_->IsModified()) cabinet_->SaveSilently();
        DropHiddenCabinet();
    }
    filesList_->SetLibrary(folder);
}

// --- what the files list asks of the open outlines ----------------------------------------

COrvelleDoc* CMainFrame::DocumentOf(const QString& path) const {
    for (COrvelleDoc* doc : Documents())
        if (!doc->PathName().isEmpty() && QFileInfo(doc->PathName()) == QFileInfo(path)) return doc;
    return nullptr;
}

void CMainFrame::CloseQuietly(COrvelleDoc* doc) {
    for (QMdiSubWindow* w : mdi_->subWindowList()) {
        auto* view = qobject_cast<COrvelleView*>(w->widget());
        if (!view || view->Document() != doc) continue;
        DestroyWindowQuietly(w);
        Refresh();
        return;
    }
}

bool CMainFrame::SaveIfModified(const QString& path) {
    COrvelleDoc* doc = DocumentOf(path);
    return !doc || !doc->IsModified() || doc->SaveWithTitle();
}

bool CMainFrame::SaveIfOpen(const QString& path) {
    COrvelleDoc* doc = DocumentOf(path);
    return !doc || doc->SaveWithTitle();
}

void CMainFrame::CloseWithoutSaving(const QString& path) {
    if (COrvelleDoc* doc = DocumentOf(path)) {
        doc->SetModified(false);
        CloseQuietly(doc);
    }
}

void CMainFrame::Open(const QString& path) {
    if (!OpenFile(path))
        prompter_.Ask(QStringLiteral("%1 could not be opened.").arg(path), platform::PromptButtons::Ok,
                      platform::PromptIcon::Warning);
}

void CMainFrame::NewDocument(const QString& folder, bool /*isTemplate*/) {
    // The new outline is saved in the folder of the root it was made in.
    if (NewFile())
        if (COrvelleDoc* doc = ActiveDocument()) doc->SetNewFileFolder(folder);
}

void CMainFrame::CategoryChanged(const QString& path, const QString& category) {
    COrvelleDoc* doc = DocumentOf(path);
    if (!doc) return;
    QString old;
    doc->GetOutline().GetCategory(old);
    doc->ReplaceDocCategory(old, category);
}

void CMainFrame::SetBaseTitle(const QString& title) {
    baseTitle_ = title;
    RefreshTitles();
}

void CMainFrame::StopAutoSaveTimer() { autoSave_.stop(); }

void CMainFrame::StartAutoSaveTimer(int minutes) {
    autoSave_.stop();
    if (minutes > 0) autoSave_.start(minutes * 60000);
}

void CMainFrame::AutoSave() {
    if (host_.IsFileListDragging()) {
        QMetaObject::invokeMethod(this, &CMainFrame::AutoSave, Qt::QueuedConnection);
        return;
    }
    host_.SetAutoSaveRunning(true);
    for (COrvelleDoc* doc : DocumentsAndHiddenCabinet())
        if (doc->IsModified()) doc->SaveSilently();
    host_.SetAutoSaveRunning(false);
    Refresh();
}

void CMainFrame::HoldSavesForSync(bool on) {
    if (on == holdingSaves_) return;
    holdingSaves_ = on;
    if (on) {
        // Everything modified has just been saved, so the files hold what the window shows.
        syncBaselines_.clear();
        host_.HoldSavesTo(host_.DataFolder());
        for (COrvelleDoc* doc : DocumentsAndHiddenCabinet()) {
            if (!host_.HoldsSaveTo(doc->PathName())) continue;  // no file, or none the sync reaches
            SyncBaseline baseline;
            baseline.content = SyncComparable(doc->PathName(), &baseline.uid);
            if (!baseline.content.isNull()) syncBaselines_.insert(doc->PathName(), baseline);
        }
        return;
    }
    host_.HoldSavesTo(QString());
    syncBaselines_.clear();
    std::vector<COrvelleDoc*> held = std::exchange(heldSaves_, {});
    QStringList saved, failed;
    for (COrvelleDoc* doc : DocumentsAndHiddenCabinet()) {
        if (std::find(held.begin(), held.end(), doc) == held.end() || !doc->IsModified()) continue;
        (doc->SaveSilently() ? saved : failed) << doc->GetDocTitle();
    }
    Refresh();
    if (!saved.isEmpty()) statusBar()->showMessage(kSavedAfterSync.arg(saved.join(QStringLiteral(", "))), 10000);
    if (!failed.isEmpty())
        prompter_.Ask(kNotSavedAfterSync.arg(Listed(failed)), platform::PromptButtons::Ok,
                      platform::PromptIcon::Error);
}

void CMainFrame::NoteHeldSave(COrvelleDoc* doc) {
    if (std::find(heldSaves_.begin(), heldSaves_.end(), doc) == heldSaves_.end()) heldSaves_.push_back(doc);
    statusBar()->showMessage(kSaveWaits.arg(doc->GetDocTitle()));
}

QString CMainFrame::KeepSyncVersion(COrvelleDoc* doc, const SyncBaseline& baseline, bool* removed) {
    *removed = false;
    QString synced = doc->PathName();
    const QByteArray now = SyncComparable(synced);
    if (!now.isNull() && now == baseline.content) return QString();  // untouched, or only its flag cleared
    const QString data = host_.DataFolder();
    if (now.isNull()) {
        // Gone from its place: the sync removed it, or brought it under the handheld's name.
        synced.clear();
        const QDir folder(data);
        for (const QString& name : folder.entryList({QStringLiteral("*.orv"), QStringLiteral("*.ort")}, QDir::Files)) {
            QString uid;
            SyncComparable(folder.filePath(name), &uid);
            if (!baseline.uid.isEmpty() && uid == baseline.uid) {
                synced = folder.filePath(name);
                break;
            }
        }
        if (synced.isEmpty()) {
            *removed = true;
            return QString();
        }
        // The outline goes by the handheld's name from now on, as the sync left it.
        doc->FollowMovedFile(synced);
    }
    const QString conflicts = config::JoinFolder(data, config::kConflictsFolder);
    QDir().mkpath(conflicts);
    // An earlier conflict of the same name is kept too.
    const QString target = MakeUniquePath(config::JoinFolder(conflicts, QFileInfo(synced).fileName()));
    if (target.isEmpty() || !QFile::copy(synced, target)) return QString();
    return target;
}

void CMainFrame::RefreshAllViews() {
    QMdiSubWindow* active = ActiveSub();
    QStringList kept, removed, mineFiled;
    for (QMdiSubWindow* w : mdi_->subWindowList()) {
        auto* view = qobject_cast<COrvelleView*>(w->widget());
        if (!view || !view->Document()) continue;
        COrvelleDoc* doc = view->Document();
        if (doc->IsModified()) {
            // Changed while the sync ran (everything modified was saved before it): the
            // changes stay, and the next save marks the outline for the next sync.
            const auto baseline = syncBaselines_.constFind(doc->PathName());
            if (doc->PathName().isEmpty() || baseline == syncBaselines_.constEnd()) continue;
            bool gone = false;
            const QString conflict = KeepSyncVersion(doc, *baseline, &gone);
            if (!conflict.isEmpty())
                kept << QStringLiteral("%1 (%2)").arg(doc->GetDocTitle(), QDir::toNativeSeparators(conflict));
            if (gone) removed << doc->GetDocTitle();
            continue;
        }
        if (doc->PathName().isEmpty()) continue;  // nothing on disk to read again
        // Changed on both sides before the sync: the merge kept this side's version in
        // "Conflicts" under the outline's file name, and the window is to show the other.
        QString filed;
        if (const auto baseline = syncBaselines_.constFind(doc->PathName()); baseline != syncBaselines_.constEnd()) {
            const QString conflict = config::JoinFolder(config::JoinFolder(host_.DataFolder(), config::kConflictsFolder),
                                                        QFileInfo(doc->PathName()).fileName());
            if (SyncComparable(doc->PathName()) != baseline->content && SyncComparable(conflict) == baseline->content)
                filed = QStringLiteral("%1 (%2)").arg(doc->GetDocTitle(), QDir::toNativeSeparators(conflict));
        }
        if (!filed.isEmpty()) mineFiled << filed;
        if (!view->Editor().ReloadDocument()) {
            // What no longer reads is closed, without asking: the file on disk is the truth.
            DestroyWindowQuietly(w);
            continue;
        }
        view->viewport()->update();
    }
    if (active && mdi_->subWindowList().contains(active)) mdi_->setActiveSubWindow(active);
    Refresh();
    if (!kept.isEmpty()) {
        RefreshListPane();  // the Conflicts folder shows
        prompter_.Ask(kKeptInConflicts.arg(Listed(kept)), platform::PromptButtons::Ok,
                      platform::PromptIcon::Warning);
    }
    if (!removed.isEmpty())
        prompter_.Ask(kRemovedBySync.arg(Listed(removed)), platform::PromptButtons::Ok,
                      platform::PromptIcon::Warning);
    if (!mineFiled.isEmpty())
        prompter_.Ask(kMineInConflicts.arg(Listed(mineFiled)), platform::PromptButtons::Ok,
                      platform::PromptIcon::Information);
}

// --- frame commands ----------------------------------------------------------------------

int CMainFrame::CurrentLook() const { return looks_->Current(); }

void CMainFrame::SwitchLook(int id) {
    looks_->SwitchTo(id);
    Refresh();
}

bool CMainFrame::HeldForLater(CommandId id) const {
    switch (id) {
    // The application's, when there is one.
    case CommandId::SyncSettings:
    case CommandId::Options: return !appTarget_;
    default: return false;
    }
}

bool CMainFrame::UpdateCommand(CommandId id, platform::CommandState& st) {
    if (HeldForLater(id)) {
        st.enabled = false;
        return true;
    }
    if (IsLook(id)) {
        st.enabled = true;
        st.checked = int(id) == looks_->Current();
        return true;
    }
    if (const int scheme = SchemeOf(id); scheme >= 0) {
        st.enabled = true;
        st.checked = scheme == looks_->Scheme();
        return true;
    }
    switch (id) {
    case CommandId::New:
    case CommandId::Open:
    case CommandId::Exit:
    case CommandId::Help:
    case CommandId::WindowList:
        st.enabled = true;
        return true;
    case CommandId::ShowHideFilesList:
        st.enabled = true;
        st.checked = !pane_->isHidden();
        return true;
    case CommandId::SaveAll: {
        const std::vector<COrvelleDoc*> docs = Documents();
        st.enabled = std::any_of(docs.begin(), docs.end(), [](COrvelleDoc* d) { return d->IsModified(); });
        return true;
    }
    case CommandId::CloseAllDocuments: st.enabled = !mdi_->subWindowList().isEmpty(); return true;
    case CommandId::Print:
    case CommandId::QuickPrint:
    case CommandId::PrintPreview: st.enabled = ActiveView() && ActiveView()->Editor().IsReady(); return true;
    case CommandId::PrintSetup: st.enabled = true; return true;
    case CommandId::Export: st.enabled = ActiveView() && ActiveView()->Editor().IsReady(); return true;
    case CommandId::Import: st.enabled = !filesList_->DataFolder().isEmpty(); return true;
    case CommandId::DeleteOutline:
    case CommandId::EditCategories:
    case CommandId::ShowCabinet:
    case CommandId::ClearCabinet: st.enabled = !filesList_->DataFolder().isEmpty(); return true;
    case CommandId::SwitchUser: st.enabled = ribbon_->UserCombo()->count() > 0; return true;
    case CommandId::FindInAllOutlines: st.enabled = !findAll_->DataFolder().isEmpty(); return true;
    default: return false;
    }
}

bool CMainFrame::ExecuteCommand(CommandId id) {
    if (HeldForLater(id)) return true;
    if (IsLook(id)) {
        SwitchLook(int(id));
        return true;
    }
    if (const int scheme = SchemeOf(id); scheme >= 0) {
        looks_->SetScheme(scheme);
        Refresh();
        return true;
    }
    switch (id) {
    // The colour command without a colour (its action, a key tip) gives the colour the
    // button shows.
    case CommandId::FontColor: return router_->Execute(CommandId::FontColor, chosenColor_);
    case CommandId::New: NewFile(); return true;
    case CommandId::Open: OpenWithDialog(); return true;
    case CommandId::Exit: close(); return true;
    case CommandId::Help: OpenHelp(); return true;
    case CommandId::WindowList: ShowWindowList(); return true;
    case CommandId::ShowHideFilesList: ShowFilesPane(pane_->isHidden()); return true;
    case CommandId::SaveAll: SaveAll(); return true;
    case CommandId::CloseAllDocuments: CloseAllDocuments(); return true;
    case CommandId::Print:
    case CommandId::QuickPrint:
    case CommandId::PrintPreview: {
        COrvelleView* view = ActiveView();
        if (!view || !view->Editor().IsReady()) return true;
        const QString title = view->Document() ? view->Document()->Title() : QString();
        const QString folder = host_.DataFolder();
        if (id == CommandId::Print) printer_->Print(view->Editor(), title, folder, this);
        else if (id == CommandId::QuickPrint) printer_->QuickPrint(view->Editor(), title, folder, this);
        else printer_->Preview(view->Editor(), title, folder, this);
        return true;
    }
    case CommandId::PrintSetup: printer_->PageSetup(this); return true;
    case CommandId::Export: ExportWithDialog(); return true;
    case CommandId::Import: ImportWithDialog(); return true;
    case CommandId::DeleteOutline: filesList_->DeleteSelection(); return true;
    case CommandId::EditCategories: filesList_->EditCategories(); return true;
    case CommandId::ShowCabinet: ShowFilingCabinet(); return true;
    case CommandId::FindInAllOutlines:
        if (!findAll_->DataFolder().isEmpty()) ShowFindAll();
        return true;
    case CommandId::ClearCabinet: ClearFilingCabinet(); return true;
    case CommandId::SwitchUser: {
        const int index = ribbon_->UserCombo()->currentIndex();
        if (index >= 0) emit userChosen(index);
        return true;
    }
    default: return false;
    }
}

void CMainFrame::OpenHelp() {
    // One help window for the whole run, brought back to the front when asked again.
    if (!help_) {
        const QString path = guidePath_.isEmpty() ? CHelpWindow::BuiltInGuide() : guidePath_;
        auto* window = new CHelpWindow(prompter_, this);
        if (!window->Load(path)) {
            delete window;
            prompter_.Ask(QStringLiteral("The user guide could not be opened:\n%1").arg(path),
                          platform::PromptButtons::Ok, platform::PromptIcon::Warning);
            return;
        }
        help_ = window;
    }
    help_->show();
    help_->raise();
    help_->activateWindow();
}

void CMainFrame::ShowWindowList() {
    CWindowListDlg dlg(mdi_, this);
    dlg.exec();
    Refresh();
}

void CMainFrame::Run(CommandId id, const QVariant& value) {
    if (value.isValid()) router_->Execute(id, value);
    else router_->Execute(id);
    // A choice made in a box goes on in the outline; the slider keeps the keys, and so
    // does the words' box of Find in All Outlines.
    if (id != CommandId::HeadingLevel && id != CommandId::SwitchUser && id != CommandId::FindInAllOutlines)
        if (COrvelleView* v = ActiveView()) v->setFocus();
    Refresh();
}

void CMainFrame::Refresh() {
    if (closing_) return;
    ShowStartPageWhenEmpty();
    ShowActiveCloseButton();
    actions_->Update();
    // The indicator is lit while the active view types over its text.
    overwrite_->setEnabled(actions_->Action(CommandId::Overwrite)->isChecked());
    RefreshTitles();
}

void CMainFrame::ShowStartPageWhenEmpty() {
    QWidget* want = mdi_->subWindowList().isEmpty() ? static_cast<QWidget*>(startPage_) : mdi_;
    if (central_->currentWidget() == want) return;
    // Focus stays inside what is shown: a hidden page's button must not keep the keys.
    const bool hadFocus = central_->currentWidget()->isAncestorOf(QApplication::focusWidget());
    central_->setCurrentWidget(want);
    if (hadFocus && want == startPage_) startPage_->NewButton()->setFocus();
}

void CMainFrame::RefreshTitles() {
    for (QMdiSubWindow* w : mdi_->subWindowList()) {
        auto* view = qobject_cast<COrvelleView*>(w->widget());
        if (!view || !view->Document()) continue;
        const COrvelleDoc* doc = view->Document();
        w->setWindowTitle(doc->Title() + (doc->IsModified() ? QStringLiteral("*") : QString()));
    }
    // The active outline first, as the desktop's task switcher and window list show it;
    // then the program (with its user, when there is one).
    const QString program = baseTitle_.isEmpty() ? QStringLiteral("Orvelle") : baseTitle_;
    const COrvelleDoc* doc = ActiveDocument();
    setWindowTitle(doc ? doc->Title() + (doc->IsModified() ? QStringLiteral("*") : QString()) +
                             QStringLiteral(" - ") + program
                       : program);
}

void CMainFrame::AddToRecent(const QString& path) {
    const QString full = QFileInfo(path).absoluteFilePath();
    recent_.removeAll(full);
    recent_.prepend(full);
    while (recent_.size() > kRecentMax) recent_.removeLast();
    for (int i = 0; i < kRecentMax; ++i)
        settings_->WriteString(kRecentSection, kRecentEntry.arg(i + 1), i < recent_.size() ? recent_[i] : QString());
    RefreshRecent();
}

void CMainFrame::RefreshRecent() {
    ribbon_->SetRecentFiles(recent_, [this](const QString& path) { Open(path); });
    startPage_->SetRecent(recent_, [this](const QString& path) { Open(path); });
}

// --- the controls -----------------------------------------------------------------------

QFontComboBox* CMainFrame::FontBox() const { return ribbon_->FontBox(); }
QComboBox* CMainFrame::SizeBox() const { return ribbon_->SizeBox(); }
QSlider* CMainFrame::HeadingLevelSlider() const { return ribbon_->Slider(); }
ListGallery* CMainFrame::SchemeBox() const { return ribbon_->SchemeGallery(); }
ListGallery* CMainFrame::DividerBox() const { return ribbon_->DividerGallery(); }
QComboBox* CMainFrame::UserBox() const { return ribbon_->UserCombo(); }


bool CMainFrame::EditCustomNumbering(numbering::LevelCodes& codes) { return CLineNrsCustomDlg::Edit(codes, this); }

void CMainFrame::ShowControlState(const OutlineControlState& s) {
    const QSignalBlocker b1(FontBox()), b2(SizeBox()), b3(HeadingLevelSlider()), b4(SchemeBox()), b5(DividerBox());
    if (!s.fontFace.isEmpty()) FontBox()->setCurrentFont(QFont(s.fontFace));
    SizeBox()->setCurrentText(QString::number(s.fontSize));
    HeadingLevelSlider()->setValue(s.headingSlider);
    SchemeBox()->SetCurrentIndex(static_cast<int>(s.schemeEntry));
    DividerBox()->SetCurrentIndex(static_cast<int>(s.dividerEntry));
    SetChosenColor(s.color);
}

void CMainFrame::SetChosenColor(QColor c) {
    chosenColor_ = c;
    ribbon_->SetShownColor(c);
    if (gallery_) gallery_->SetCurrentColor(c);
}

QAction* CMainFrame::Action(CommandId id) { return actions_->Action(id); }
void CMainFrame::UpdateActions() { actions_->Update(); }
