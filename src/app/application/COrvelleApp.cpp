#include "app/application/COrvelleApp.h"

#include <atomic>
#include <cstdio>
#include <thread>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

#include "app/application/SingleInstance.h"
#include "config/AppVersion.h"
#include "config/ConfigTable.h"
#include "config/SaveFlags.h"
#include "app/dialogs/options/COptionsPropSheet.h"
#include "app/dialogs/sync/CSyncPrefDialog.h"
#include "app/dialogs/wizard/CUserGuidePS.h"
#include "app/dialogs/sync/CSyncProgressDlg.h"
#include "app/frame/CMainFrame.h"
#include "platform/Prompter.h"
#include "platform/QtSettingsStore.h"
#include "print/COutlinePrinter.h"
#include "storage/CMyDatabase.h"
#include "document/COrvelleDoc.h"
#include "sync/COrvelleSync.h"
#include "sync/CUserItem.h"
#include "sync/SyncTexts.h"

namespace {

constexpr std::uint16_t kSyncPort = 5000;

void Note(const QString& text) {
    std::fprintf(stderr, "orvelle: %s\n", text.toLocal8Bit().constData());
}

// The name the standalone user goes by: the person's login name, else "Standalone".
QString StandaloneName() {
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty() || name == QLatin1String("root")) name = QStringLiteral("Standalone");
    return name;
}

// Why a file given to open could not be: what the file system tells, else what reading it
// found.
QString UnopenedReason(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return QStringLiteral("the file does not exist.");
    if (!info.isFile() || !info.isReadable()) return QStringLiteral("the file cannot be read.");
    if (info.size() > CMyDatabase::kMaxFileSize) return QStringLiteral("the file is too large to be an outline.");
    return QStringLiteral("the file is damaged or incomplete, or it is not an outline, or it is too large for the "
                          "memory left.");
}

}  // namespace

COrvelleApp::COrvelleApp(platform::SettingsStore& store, QObject* parent)
    : QObject(parent), store_(store), settings_(store), users_(settings_) {
    sync_ = std::make_unique<COrvelleSync>(settings_, users_, *this);
    bool ok = false;
    const int port = qEnvironmentVariableIntValue("ORVELLE_SYNC_PORT", &ok);
    // A test may ask for another port; 0 lets the system choose one.
    sync_->SetPort(ok && port >= 0 && port < 65536 ? std::uint16_t(port) : kSyncPort);
    sync_->SetReportSink([](const COrvelleSync::SessionReport& r) {
        Note(QStringLiteral("sync with %1 (%2): %3, %4")
                 .arg(r.deviceName, r.deviceId, COrvelleSync::ModeName(r.mode), COrvelleSync::OutcomeText(r.outcome)));
    });
}

COrvelleApp::~COrvelleApp() {
    StopSync();
    frame_.reset();
    progress_.reset();
}

void COrvelleApp::StopSync() {
    if (!sync_ || syncStopped_) return;
    syncStopped_ = true;
    // A session may be waiting for this thread to carry out one of its calls: the listener
    // is stopped from a thread of its own while this one keeps serving those calls (which
    // do nothing from now on), so neither waits for the other.
    exiting_ = true;
    // A session waiting for the user's answer gets a no at once.
    if (askBox_) askBox_->done(QMessageBox::No);
    std::atomic<bool> stopped{false};
    std::thread stopper([this, &stopped] {
        sync_->StopListenerAndWait();
        stopped = true;
    });
    while (!stopped) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    stopper.join();
    QCoreApplication::processEvents();
}

// --- start-up and exit ----------------------------------------------------------------------

int COrvelleApp::Start(const QStringList& files) {
    // 1. One program: a later start hands its files to the first and ends.
    instance_ = std::make_unique<SingleInstance>(platform::QtSettingsStore::DefaultFilePath());
    if (!instance_->Claim()) {
        QStringList absolute;
        for (const QString& f : files) absolute << QFileInfo(f).absoluteFilePath();
        if (instance_->HandOver(absolute)) return 0;
        Note(QStringLiteral("another Orvelle runs but does not answer"));
        return 1;
    }
    connect(instance_.get(), &SingleInstance::handedOver, this, &COrvelleApp::OpenHandedOver);

    // The sync's progress window, one for the whole run; it shows while a session runs.
    progress_ = std::make_unique<CSyncProgressDlg>();
    connect(this, &COrvelleApp::progressShown, progress_.get(), &CSyncProgressDlg::Begin);
    connect(this, &COrvelleApp::progressClosed, progress_.get(), &CSyncProgressDlg::End);
    connect(this, &COrvelleApp::statusChanged, progress_.get(), &CSyncProgressDlg::SetStatus);
    connect(this, &COrvelleApp::modeChanged, progress_.get(), &CSyncProgressDlg::SetMode);
    connect(this, &COrvelleApp::userTitleChanged, progress_.get(), &CSyncProgressDlg::SetUserTitle);

    // The listener from here on; a sync that a crash cut off is settled before anything
    // reads the library.
    {
        QStringList notes;
        const bool whole = COrvelleSync::RecoverUnfinishedSessions(settings_, nullptr, &notes);
        for (const QString& note : notes) Note(note);
        if (!whole)
            QMessageBox::warning(nullptr, QStringLiteral("Orvelle"),
                                 QStringLiteral("An earlier sync could not be undone yet:\n%1\n\n"
                                                "Its backup is kept, and restoring is tried again before the next sync.")
                                     .arg(notes.join(QLatin1Char('\n'))));
    }
    // 5. The users.
    users_.LoadUsers();
    if (sync_->StartListener()) Note(QStringLiteral("the sync listens on port %1").arg(sync_->Port()));
    else Note(QStringLiteral("the sync cannot listen on port %1").arg(sync_->Port()));
    // 6. The announcement (nothing is shown without a daemon).
    sync_->Announce();

    // 7. The first start leads through the setup wizard: it waits for a handheld's first
    // sync (or the choice to go without one). Cancelling ends the program and keeps the
    // wizard for the next start.
    if (config::GetFirstSync(settings_) != 0) {
        CUserGuidePS wizard;
        wizard.SetStandaloneCreator([this] {
            CUserItem* user = StandaloneUser();
            if (user) {
                SetCurrentUser(user);
                LoadUserSettings();
            }
            return user;
        });
        connect(this, &COrvelleApp::userCreated, &wizard, &CUserGuidePS::OnUserCreated);
        connect(this, &COrvelleApp::finishTextChanged, &wizard, &CUserGuidePS::SetFinishText);
        wizardRunning_ = true;
        const int result = wizard.Run();
        wizardRunning_ = false;
        if (result != CUserGuidePS::Finished) return 1;
        config::SetFirstSync(settings_, 0);
        settings_.Store().Flush();
    }

    // 8. The current user: the stored one, else the first, else the one who uses the
    // program without a handheld.
    CUserItem* user = users_.FindByID(config::GetCurrentUserID(settings_));
    if (!user) user = users_.GetAt(0);
    if (!user) user = StandaloneUser();
    SetCurrentUser(user);
    LoadUserSettings();

    // 9. The main window.
    frame_ = std::make_unique<CMainFrame>(&settings_, user ? user->GetUserKeyName() : QString());
    frame_->SetApplicationTarget(this);
    frame_->SetSaving(&saving_);
    frame_->KeepRecoveryCopies(true);
    printOptions_ = std::make_unique<PreferencesPrintOptions>(prefs_, [this] { SaveUserSettings(); });
    frame_->Printer().SetOptionsStore(printOptions_.get());
    connect(frame_.get(), &CMainFrame::userChosen, this, [this](int index) {
        CUserItem* chosen = users_.GetAt(index);
        if (chosen && chosen != Current()) SwitchUser(chosen, false);
        FillUsers();
    });
    ShowUserInWindow();

    // 10. The files asked for, else the ones open when this user last closed the program;
    // a new outline when the preferences ask for one.
    // A file that cannot be opened does not stop the others: the user is told which and
    // why once the window shows. When none opens, start-up fails, after telling why.
    QStringList failed;
    if (!files.isEmpty()) {
        failed = OpenCommandLineFiles(files);
        if (failed.size() == files.size()) {
            ReportUnopened(failed, true);
            return 1;
        }
    } else if (!frame_->ReopenDocuments() && prefs_.GetCreateNew()) {
        frame_->NewFile();
    }
    // 11, 12 (the title was set with the user).
    frame_->show();
    started_ = true;
    ReportUnopened(failed);
    // Changes a crash kept: offered once the window is up, with the remembered outlines
    // already open so a recovered one takes their place.
    QTimer::singleShot(0, frame_.get(), [this] { frame_->OfferRecoveredOutlines(); });
    return -1;
}

void COrvelleApp::Exit() {
    if (started_) SaveUserSettings();
    StopSync();
    settings_.Store().Flush();
}

void COrvelleApp::OpenHandedOver(const QStringList& files) {
    if (!frame_) return;
    const QStringList failed = OpenCommandLineFiles(files);
    frame_->setWindowState((frame_->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    frame_->show();
    frame_->raise();
    frame_->activateWindow();
    ReportUnopened(failed);
}

QStringList COrvelleApp::OpenCommandLineFiles(const QStringList& files) {
    QStringList failed;
    for (const QString& f : files) {
        if (frame_->OpenFile(f)) continue;
        Note(QStringLiteral("%1: cannot open outline").arg(f));
        failed << f;
    }
    return failed;
}

void COrvelleApp::ReportUnopened(const QStringList& failed, bool now) {
    if (failed.isEmpty() || !frame_) return;
    QStringList names, lines;
    for (const QString& f : failed) {
        names << QFileInfo(f).fileName();
        lines << QStringLiteral("%1 could not be opened: %2").arg(QDir::toNativeSeparators(f), UnopenedReason(f));
    }
    // The caption names the files too, as a task bar shows it.
    const QString caption = QStringLiteral("Could not open %1").arg(names.join(QStringLiteral(", ")));
    const QString text = lines.join(QStringLiteral("\n\n"));
    if (now) {
        QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok);
        box.exec();
        return;
    }
    // Shown from the event loop, over the window, so that whoever handed the files over
    // is not kept waiting for the answer.
    QTimer::singleShot(0, frame_.get(), [this, caption, text] {
        QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok, frame_.get());
        box.exec();
    });
}

QString COrvelleApp::Title() const {
    const CUserItem* user = Current();
    return QStringLiteral("Orvelle %1 - %2").arg(config::GetVersionText(), user ? user->GetName() : QString());
}

// --- users ----------------------------------------------------------------------------------

CUserItem* COrvelleApp::Current() const {
    std::lock_guard lock(currentMutex_);
    return current_;
}

QString COrvelleApp::DataFolder() const {
    std::lock_guard lock(currentMutex_);
    return dataFolder_;
}

void COrvelleApp::SetCurrentUser(CUserItem* user) {
    {
        std::lock_guard lock(currentMutex_);
        current_ = user;
    }
    config::SetCurrentUserID(settings_, user ? user->GetDeviceID() : QString());
}

void COrvelleApp::LoadUserSettings() {
    CUserItem* user = Current();
    if (user) prefs_.Load(settings_, user->GetUserKeyName(), user->GetDefaultDataFolder());
    else prefs_ = CPreferences();
    const QString folder = user ? prefs_.GetDataFolder() : QString();
    if (!folder.isEmpty()) QDir().mkpath(folder);
    std::lock_guard lock(currentMutex_);
    dataFolder_ = folder;
}

void COrvelleApp::SaveUserSettings() {
    CUserItem* user = Current();
    if (!user) return;
    prefs_.Save(settings_, user->GetUserKeyName(), user->GetDefaultDataFolder());
}

CUserItem* COrvelleApp::StandaloneUser() {
    // An installation from before standalone IDs were made per installation keeps its
    // user under the old ID: the key marks it standalone, and the sync serves neither.
    if (CUserItem* user = users_.FindStandalone()) return user;
    return users_.CreateStandaloneUser(StandaloneName());
}

bool COrvelleApp::SwitchUser(CUserItem* user, bool silently) {
    if (user == Current()) return true;
    if (frame_) {
        // The documents of the user before: saved (asking, unless the sync switches) and
        // closed, which remembers them for that user. A cancelled question keeps them all.
        std::unique_ptr<config::SilentSaveScope> silent;
        if (silently) silent = std::make_unique<config::SilentSaveScope>(&saving_);
        frame_->RememberOpenDocuments();
        if (!frame_->CloseAllDocuments()) return false;
    }
    SaveUserSettings();
    SetCurrentUser(user);
    LoadUserSettings();
    if (frame_) {
        ShowUserInWindow();
        frame_->ReopenDocuments();
        // Not while a sync waits for the switch: the copies keep until the next offer.
        if (!silently) frame_->OfferRecoveredOutlines();
    }
    return true;
}

void COrvelleApp::ShowUserInWindow() {
    const CUserItem* user = Current();
    frame_->SetUserKey(user ? user->GetUserKeyName() : QString());
    frame_->SetPreferences(&prefs_);
    frame_->SetDataFolder(prefs_.GetDataFolder());
    frame_->StartAutoSaveTimer(prefs_.GetAutoSave());
    frame_->SetBaseTitle(Title());
    FillUsers();
}

void COrvelleApp::FillUsers() {
    if (!frame_) return;
    QStringList names;
    int current = -1;
    const CUserItem* now = Current();
    for (CUserItem* u : users_.GetUsers()) {
        if (u == now) current = int(names.size());
        names << u->GetName();
    }
    frame_->SetUsers(names, current);
}

// --- the application's commands -----------------------------------------------------------

bool COrvelleApp::UpdateCommand(platform::CommandId id, platform::CommandState& state) {
    switch (id) {
    case platform::CommandId::Options:
    case platform::CommandId::SyncSettings: state.enabled = true; return true;
    default: return false;
    }
}

bool COrvelleApp::ExecuteCommand(platform::CommandId id) {
    switch (id) {
    case platform::CommandId::Options: RunOptions(); return true;
    case platform::CommandId::SyncSettings:
        CSyncPrefDialog::Run(settings_, frame_.get());
        settings_.Store().Flush();
        return true;
    default: return false;
    }
}

void COrvelleApp::RunOptions() {
    if (frame_) frame_->StopAutoSaveTimer();
    if (COptionsPropSheet::Run(prefs_, frame_.get())) {
        if (CUserItem* user = Current()) prefs_.Save(settings_, user->GetUserKeyName(), user->GetDefaultDataFolder());
        settings_.Store().Flush();
        std::lock_guard lock(currentMutex_);
        dataFolder_ = prefs_.GetDataFolder();
    }
    if (frame_) {
        // A confirmed sheet may have changed the list font.
        frame_->SetPreferences(&prefs_);
        frame_->SetDataFolder(prefs_.GetDataFolder());
        frame_->StartAutoSaveTimer(prefs_.GetAutoSave());
    }
}

// --- the sync's host ------------------------------------------------------------------------

void COrvelleApp::OnUiThread(const std::function<void()>& f) const {
    if (QThread::currentThread() == thread()) {
        f();
        return;
    }
    // Once the program is ending, the session's calls change nothing more on screen.
    if (exiting_) return;
    QMetaObject::invokeMethod(const_cast<COrvelleApp*>(this),
                              [this, &f] {
                                  if (!exiting_) f();
                              },
                              Qt::BlockingQueuedConnection);
}

void COrvelleApp::ShowMessage(const QString& text, const QString& caption) {
    OnUiThread([&] {
        // The window's prompter once there is a window (a test answers it from a script).
        if (frame_) frame_->Prompter().Ask(text, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
        else QMessageBox::information(nullptr, caption.isEmpty() ? QStringLiteral("Orvelle") : caption, text);
    });
}

bool COrvelleApp::HasMainWindow() const {
    bool has = false;
    OnUiThread([&] { has = frame_ != nullptr; });
    return has;
}

void COrvelleApp::SwitchUser(CUserItem* user) {
    OnUiThread([&] {
        if (!frame_) {
            SetCurrentUser(user);
            LoadUserSettings();
            return;
        }
        // The documents of the user before are saved and closed by the switch itself.
        frame_->HoldSavesForSync(false);
        if (!SwitchUser(user, true)) {
            // A document that could not be saved keeps the user, so the sync does not run.
            QStringList unsaved;
            for (COrvelleDoc* doc : frame_->Documents())
                if (doc->IsModified()) unsaved << doc->GetDocTitle();
            frame_->Prompter().Ask(QString::fromLatin1(synctext::kSaveBeforeSyncFailed).arg(unsaved.join(QLatin1Char('\n'))),
                                   platform::PromptButtons::Ok, platform::PromptIcon::Warning);
            return;
        }
        if (syncRunning_) frame_->HoldSavesForSync(true);
    });
}

bool COrvelleApp::AskNewHandheld(const QString& deviceName) {
    bool allowed = false;
    OnUiThread([&] {
        if (wizardRunning_) {
            allowed = true;
            return;
        }
        if (!frame_) return;
        QMessageBox box(QMessageBox::Question, QStringLiteral("New handheld"),
                        QString::fromUtf8(synctext::kNewHandheldQuestion).arg(deviceName),
                        QMessageBox::Yes | QMessageBox::No, frame_.get());
        box.setDefaultButton(QMessageBox::No);
        askBox_ = &box;
        // The handheld gives up after its own time-out: without an answer well before
        // that, the question is taken as a no.
        QTimer::singleShot(askTimeoutMs_, &box, [&box] { box.done(QMessageBox::No); });
        allowed = box.exec() == QMessageBox::Yes;
        askBox_ = nullptr;
    });
    return allowed && !exiting_;
}

void COrvelleApp::RefillUsers() { OnUiThread([&] { FillUsers(); }); }

void COrvelleApp::RefreshListPane() {
    OnUiThread([&] {
        if (frame_) frame_->RefreshListPane();
    });
}

void COrvelleApp::RefreshAllViews() {
    OnUiThread([&] {
        if (frame_) frame_->RefreshAllViews();
    });
}

QStringList COrvelleApp::SaveModifiedDocuments() {
    QStringList unsaved;
    OnUiThread([&] {
        if (!frame_) return;
        config::SilentSaveScope silent(&saving_);
        frame_->SaveAll(&unsaved);
        // From here to the session's end, the sync's files are its own.
        if (unsaved.isEmpty() && syncRunning_) frame_->HoldSavesForSync(true);
    });
    return unsaved;
}

void COrvelleApp::ShowProgress() {
    OnUiThread([&] {
        syncRunning_ = true;
        if (frame_) frame_->SetSyncRunning(true);
        emit progressShown();
    });
}

void COrvelleApp::CloseProgress() {
    OnUiThread([&] {
        syncRunning_ = false;
        if (frame_) {
            frame_->SetSyncRunning(false);
            frame_->HoldSavesForSync(false);  // the saves that waited are made now
        }
        emit progressClosed();
    });
}

void COrvelleApp::SetStatus(const QString& text) {
    OnUiThread([&] { emit statusChanged(text); });
}

void COrvelleApp::SetMode(const QString& text) {
    OnUiThread([&] { emit modeChanged(text); });
}

void COrvelleApp::SetUserTitle(const QString& deviceName) {
    OnUiThread([&] { emit userTitleChanged(deviceName); });
}

void COrvelleApp::OnUserCreated() {
    OnUiThread([&] { emit userCreated(); });
}

void COrvelleApp::SetFinishText(CUserItem* user) {
    OnUiThread([&] { emit finishTextChanged(user); });
}
