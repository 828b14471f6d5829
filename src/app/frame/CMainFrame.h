#pragma once
// The main window: the ribbon on top, one tab per open outline in a tabbed QMdiArea, the
// docking pane "Outline Files List", and the window's own commands (Save All, Close All
// Documents, the window list, the pane, the looks, help, the users' combo). Commands go
// through one action each to the router: the active view, then its document, then this
// window.
//
// What the window remembers lives in the settings it is given: the look and the pane's
// visibility for everyone, the open documents per user.

#include <memory>

#include <QHash>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

#include "app/frame/CAppDocumentHost.h"
#include "app/frame/CHelpWindow.h"
#include "app/frame/QtPrompter.h"
#include "editor/COrvelleView.h"
#include "editor/core/OutlineControls.h"
#include "platform/CommandIds.h"
#include "platform/DocTemplate.h"

class QComboBox;
class QDockWidget;
class QFontComboBox;
class QMdiArea;
class QStackedWidget;
class StartPage;
class QSlider;
class QToolButton;
class CAppSettings;
class CFindAllPane;
class CPreferences;
class COrvelleDoc;
class CommandActions;
class COutlinePrinter;
class ColorGallery;
class ListGallery;
namespace librarysearch {
struct Hit;
}
namespace looks {
class LookManager;
}
class RibbonBar;
namespace platform {
class MemorySettingsStore;
}

class CMainFrame : public QMainWindow,
                   public platform::CommandTarget,
                   public OutlineControls,
                   public ViewActions,
                   public filelist::FileListDocuments {
    Q_OBJECT
public:
    // settings: where the look, the pane and the open documents are kept (not owned; null:
    // a store of the window's own that lasts as long as it). userKey: the current user's
    // key, under which "Open Files" is kept (empty: the documents are not remembered).
    explicit CMainFrame(CAppSettings* settings = nullptr, QString userKey = QString());
    ~CMainFrame() override;

    // Opens path in a tab of its own; false (with nothing opened) when it does not load.
    bool OpenFile(const QString& path);
    // A new untitled outline in a tab of its own; "Failed to create empty document." when
    // none can be made.
    bool NewFile();
    COrvelleView* ActiveView() const;
    COrvelleDoc* ActiveDocument() const;
    // The open outlines in tab order.
    std::vector<COrvelleDoc*> Documents() const;
    const platform::CommandRouter& Router() const { return *router_; }
    CommandActions& Actions() const { return *actions_; }
    RibbonBar* Ribbon() const { return ribbon_; }
    QDockWidget* FilesPane() const { return pane_; }
    // The application's own commands (the options, the sync's preferences) come after the
    // window's; not owned, may be null.
    void SetApplicationTarget(platform::CommandTarget* target) { appTarget_ = target; }
    // The targets the router asks, in order (for tests that walk the table).
    std::vector<platform::CommandTarget*> Chain();

    // Closes the active document, asking first when it is modified; false when it stays.
    bool CloseActive();
    // Saves the active document; false (with the message shown) when the save failed.
    bool SaveActive();
    // Saves every modified document without asking; false when one of them failed (each
    // failed one's title, and its file when it has one, goes to unsaved).
    bool SaveAll(QStringList* unsaved = nullptr);
    // Asks about each modified document, then closes them all; false (all kept open from
    // the one that was cancelled on) when the user cancels.
    bool CloseAllDocuments();

    // Remembering the open documents of the user: written when the window closes, read
    // at start-up. ReopenDocuments opens the remembered files that still exist and
    // answers whether any path remained.
    void RememberOpenDocuments();
    bool ReopenDocuments();


    // Recovery copies of unsaved changes, kept in the current user's recovery folder while
    // on (off in a new window). Off, the writer goes once it has finished.
    void KeepRecoveryCopies(bool on);
    recovery::RecoveryWriter* RecoveryWriter() { return host_.Recovery(); }
    // Offers each recovery copy of the current user left by a run that did not end
    // normally: Restore opens its outline with the recovered text, modified (in place of
    // an unchanged window of the same file, never beside it); Discard deletes the copy;
    // a box closed without an answer keeps it for the next start. Copies that cannot be
    // read are set aside and reported. Returns how many outlines were restored.
    int OfferRecoveredOutlines();

    // The user whose documents are remembered from now on.
    // The files list's columns are kept per user: those of the user before are written
    // and the new user's are read.
    void SetUserKey(const QString& userKey);
    // The user's preferences (not owned; must outlive the window): what new outlines
    // start with and the list font of the files pane. Null: the built-in values.
    void SetPreferences(const CPreferences* prefs);
    // The application's save switches, which the documents and Save All follow (not owned;
    // must outlive the window). Null, as in a window of its own: nothing ever sets them.
    void SetSaving(const config::SaveFlags* flags) { host_.SetSaving(flags); }
    // Whom the window, its documents, its panes and dialogs ask and tell: message boxes
    // over the window unless SetPrompter points them elsewhere (not owned; must outlive
    // its use; null: the message boxes again).
    platform::Prompter& Prompter() { return prompter_; }
    void SetPrompter(platform::Prompter* prompter) { prompter_.Use(prompter); }
    // Where new outlines go (the current user's data folder); the files pane shows that
    // folder's library.
    void SetDataFolder(const QString& folder);
    CFileViewControlBar* FilesList() const { return filesList_; }
    // Find in All Outlines: its pane (hidden until the command shows it) and the window's
    // side of a hit chosen there: the outline opened (or its tab brought to the front)
    // with the hit's item shown and its first word selected.
    QDockWidget* FindAllDock() const { return findDock_; }
    CFindAllPane* FindAll() const { return findAll_; }
    void ShowHit(const librarysearch::Hit& hit);
    // Shows the pane with the keys in its words' box.
    void ShowFindAll();
    // The user guide's window once help has been asked for; null before. The guide is
    // read from guidePath (the built-in guide unless a test says otherwise).
    CHelpWindow* HelpWindow() const { return help_; }
    void SetGuidePath(const QString& path) { guidePath_ = path; }

    // FileListDocuments: what the files list asks of the open outlines.
    bool SaveIfModified(const QString& path) override;
    bool SaveIfOpen(const QString& path) override;
    void CloseWithoutSaving(const QString& path) override;
    void Open(const QString& path) override;
    void NewDocument(const QString& folder, bool isTemplate) override;
    void CategoryChanged(const QString& path, const QString& category) override;
    // The filing cabinet: the current user's scratch outline, loaded hidden on first use
    // (null without a data folder). Show makes its window a tab of its own; Clear empties
    // it for good (its history goes too); Append adds a fragment at its end as one step
    // of its own history.
    COrvelleDoc* GetFilingCabinet();
    COrvelleDoc* FilingCabinet() const { return cabinet_; }
    void ShowFilingCabinet();
    void ClearFilingCabinet();
    bool AppendToCabinet(const QString& fragment);
    // While a sync runs, documents save without asking.
    void SetSyncRunning(bool on) { host_.SetSyncRunning(on); }
    // On while a sync works on the data folder (from the save before it to its end): a
    // save into that folder waits (the status bar says so) and the document stays
    // modified; the open outlines' files are noted, so the refresh at the sync's end can
    // tell which of them the sync replaced. Off: the saves that waited are made now.
    void HoldSavesForSync(bool on);
    bool SavesHeldForSync() const { return holdingSaves_; }
    // The program and the user, named in the window's caption after the active outline's
    // title; empty: "Orvelle".
    void SetBaseTitle(const QString& title);

    // The automatic save: every minutes (0 = off).
    void StartAutoSaveTimer(int minutes);
    void StopAutoSaveTimer();
    const QTimer& AutoSaveTimer() const { return autoSave_; }

    // Printing of the window's outlines: the printer settings of the run and the print
    // options' store (the program hands it the preferences).
    COutlinePrinter& Printer() { return *printer_; }

    // Shows or hides the files pane and remembers it.
    void ShowFilesPane(bool show);

    // The look (210 to 218) in use.
    int CurrentLook() const;

    // CommandTarget: the window's own commands.
    bool UpdateCommand(platform::CommandId id, platform::CommandState& state) override;
    bool ExecuteCommand(platform::CommandId id) override;

    // OutlineControls: the ribbon's controls.
    bool EditCustomNumbering(numbering::LevelCodes& codes) override;
    void ShowControlState(const OutlineControlState& state) override;

    // ViewActions
    QAction* Action(platform::CommandId id) override;
    void UpdateActions() override;

    // The controls, for tests.
    QFontComboBox* FontBox() const;
    QComboBox* SizeBox() const;
    QSlider* HeadingLevelSlider() const;
    ListGallery* SchemeBox() const;
    ListGallery* DividerBox() const;
    QComboBox* UserBox() const;
    // The status bar's overwrite indicator: enabled (lit) while overwrite is on.
    QWidget* OverwriteIndicator() const { return overwrite_; }
    // The colour the next Font Color command applies (the colour gallery sets it).
    void SetChosenColor(QColor c);

public slots:
    // What the sync and the timers ask of the window, each run on the UI thread (the sync's
    // thread reaches them with blocking queued invocations).
    // The users' combo: display names with the current one selected; choosing another
    // one emits userChosen.
    void SetUsers(const QStringList& names, int current);
    // The library changed on disk: the files pane shows it again (the pane is empty until
    // the files list is in it).
    void RefreshListPane();
    // Every open outline is read again from its file (one that no longer reads is
    // closed), except one changed in the window since the sync began: it keeps those
    // changes, still modified. When the sync replaced its file, the sync's version is
    // kept in "Conflicts" and the user is told; when the sync removed it, the user is
    // told that saving brings it back. The user also hears of an outline whose version of
    // this side the sync moved to "Conflicts" (changed on both sides before it).
    void RefreshAllViews();
    // The automatic save: silent saves of every modified document, unless the files list
    // is dragging (then tried again a moment later).
    void AutoSave();

signals:
    void userChosen(int index);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class DocumentTarget;

    QMdiSubWindow* ActiveSub() const;
    // The application's own commands stay off in a window that has no application.
    bool HeldForLater(platform::CommandId id) const;
    void BuildRibbon();
    void BuildFilesPane();
    void BuildFindAllPane();
    void BuildDocumentTabs();
    void PlaceDocumentList();
    void ShowActiveCloseButton();
    void AddViewFor(COrvelleDoc* doc);
    // The open document of path, or null.
    COrvelleDoc* DocumentOf(const QString& path) const;
    // Closes doc's window without asking (its changes are saved or given up).
    void CloseQuietly(COrvelleDoc* doc);
    // Asks each document whether it may close; the first that may not is brought to the
    // front and false comes back.
    bool EveryDocumentMayClose();
    // The open outlines and, when it has no window, the filing cabinet.
    std::vector<COrvelleDoc*> DocumentsAndHiddenCabinet() const;
    // The files list's columns of the current user, read and written.
    void LoadListColumns();
    void StoreListColumns();
    // Opens a recovery copy in a window of its own; false when it does not read.
    bool RestoreRecovered(const recovery::RecoveryCopy& copy);
    // Lets go of a cabinet without a window (it has been saved or given up).
    void DropHiddenCabinet();
    // Destroys a document window; its document has agreed or is given up.
    void DestroyWindowQuietly(QMdiSubWindow* window);
    void OpenWithDialog();
    // Export: the active outline into a file of another program's format the user names.
    // Import: a new outline in the library made of a file the user chooses, then opened.
    // Failures are told in a message; nothing is written then.
    void ExportWithDialog();
    void ImportWithDialog();
    void ShowWindowList();
    void OpenHelp();
    void SwitchLook(int id);
    void AddToRecent(const QString& path);
    void RefreshRecent();
    // Window and tab texts from the documents' titles and modified flags.
    void RefreshTitles();
    // The start page while no outline is open, the outlines' tabs otherwise.
    void ShowStartPageWhenEmpty();
    void Refresh();
    // Executes id through the router and refreshes.
    // A control ran id, with the value it chose (or none).
    void Run(platform::CommandId id, const QVariant& value = QVariant());

    std::unique_ptr<platform::MemorySettingsStore> ownStore_;
    std::unique_ptr<CAppSettings> ownSettings_;
    CAppSettings* settings_ = nullptr;
    QString userKey_;
    CAppDocumentHost host_;
    platform::DocTemplate template_;
    WindowPrompter prompter_;
    std::unique_ptr<DocumentTarget> docTarget_;
    std::unique_ptr<platform::CommandRouter> router_;
    looks::LookManager* looks_ = nullptr;
    CommandActions* actions_ = nullptr;
    RibbonBar* ribbon_ = nullptr;
    ColorGallery* gallery_ = nullptr;
    platform::CommandTarget* appTarget_ = nullptr;
    QDockWidget* pane_ = nullptr;
    CFileViewControlBar* filesList_ = nullptr;
    QDockWidget* findDock_ = nullptr;
    CFindAllPane* findAll_ = nullptr;
    QMdiArea* mdi_ = nullptr;
    QStackedWidget* central_ = nullptr;
    StartPage* startPage_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QToolButton* documentList_ = nullptr;
    // Held as a plain object: a tab's children are destroyed after the tab itself, and the
    // refresh their going triggers must not read this as a tab that no longer is one.
    QPointer<QObject> current_;
    QPointer<CHelpWindow> help_;
    QString guidePath_;
    COrvelleDoc* cabinet_ = nullptr;  // owned by template_
    std::unique_ptr<CLibraryObserver> libraryObserver_;
    QWidget* overwrite_ = nullptr;
    QColor chosenColor_ = Qt::red;
    QTimer autoSave_;
    QStringList recent_;
    QString baseTitle_;
    bool closing_ = false;
    bool remembered_ = false;
    std::unique_ptr<COutlinePrinter> printer_;
    // What a sync's end compares the open outlines' files with: by file, the outline's
    // identity and its content as the save before the sync left it.
    struct SyncBaseline {
        QString uid;
        QByteArray content;
    };
    QHash<QString, SyncBaseline> syncBaselines_;
    bool holdingSaves_ = false;
    std::vector<COrvelleDoc*> heldSaves_;
    void NoteHeldSave(COrvelleDoc* doc);
    // The sync replaced or removed the file of doc, which holds changes of the user's:
    // the sync's version goes to "Conflicts" (its path returned), or "" when there is none.
    QString KeepSyncVersion(COrvelleDoc* doc, const SyncBaseline& baseline, bool* removed);
};
