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
#include "app/config/AppVersion.h"
#include "app/config/ConfigTable.h"
#include "app/config/SharedFlags.h"
#include "app/dialogs/options/COptionsPropSheet.h"
#include "app/dialogs/sync/CSyncPrefDialog.h"
#include "app/dialogs/wizard/CUserGuidePS.h"
#include "app/dialogs/sync/CSyncProgressDlg.h"
#include "app/frame/CMainFrame.h"
#include "platform/QtSettingsStore.h"
#include "print/COutlinePrinter.h"
#include "storage/document/COrvelleDoc.h"
#include "sync/COrvelleSync.h"
#include "sync/CUserItem.h"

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
    instance_ = std::make_unique<SingleInstance>(platform::QtSettingsStore::defaultFilePath());
    if (!instance_->claim()) {
        QStringList absolute;
        for (const QString& f : files) absolute << QFileInfo(f).absoluteFilePath();
        if (instance_->handOver(absolute)) return 0;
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
        if (wizard.Run() != CUserGuidePS::Finished) return 1;
        config::SetFirstSync(settings_, 0);
        settings_.Store().flush();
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
    if (!files.isEmpty()) {
        int opened = 0;
        for (const QString& f : files) {
            if (frame_->OpenFile(f)) ++opened;
            else Note(QStringLiteral("%1: cannot open outline").arg(f));
        }
        if (opened == 0) return 1;
    } else if (!frame_->ReopenDocuments() && prefs_.GetCreateNew()) {
        frame_->NewFile();
    }
    // 11, 12 (the title was set with the user).
    frame_->show();
    started_ = true;
    // Changes a crash kept: offered once the window is up, with the remembered outlines
    // already open so a recovered one takes their place.
    QTimer::singleShot(0, frame_.get(), [this] { frame_->OfferRecoveredOutlines(); });
    return -1;
}

void COrvelleApp::Exit() {
    if (started_) SaveUserSettings();
    StopSync();
    settings_.Store().flush();
}

void COrvelleApp::OpenHandedOver(const QStringList& files) {
    if (!frame_) return;
    for (const QString& f : files)
        if (!frame_->OpenFile(f)) Note(QStringLiteral("%1: cannot open outline").arg(f));
    frame_->setWindowState((frame_->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    frame_->show();
    frame_->raise();
    frame_->activateWindow();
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
    if (CUserItem* user = users_.FindByID(CUserItem::StandaloneDeviceID())) return user;
    return users_.CreateUser(StandaloneName(), CUserItem::StandaloneDeviceID());
}

bool COrvelleApp::SwitchUser(CUserItem* user, bool silently) {
    if (user == Current()) return true;
    if (frame_) {
        // The documents of the user before: saved (asking, unless the sync switches) and
        // closed, which remembers them for that user. A cancelled question keeps them all.
        std::unique_ptr<config::SilentSaveScope> silent;
        if (silently) silent = std::make_unique<config::SilentSaveScope>();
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

bool COrvelleApp::updateCommand(platform::CommandId id, platform::CommandState& state) {
    switch (id) {
    case platform::CommandId::Options:
    case platform::CommandId::SyncSettings: state.enabled = true; return true;
    default: return false;
    }
}

bool COrvelleApp::executeCommand(platform::CommandId id) {
    switch (id) {
    case platform::CommandId::Options: RunOptions(); return true;
    case platform::CommandId::SyncSettings:
        CSyncPrefDialog::Run(settings_, frame_.get());
        settings_.Store().flush();
        return true;
    default: return false;
    }
}

void COrvelleApp::RunOptions() {
    if (frame_) frame_->StopAutoSaveTimer();
    if (COptionsPropSheet::Run(prefs_, frame_.get())) {
        if (CUserItem* user = Current()) prefs_.Save(settings_, user->GetUserKeyName(), user->GetDefaultDataFolder());
        settings_.Store().flush();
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
    OnUiThread([&] { QMessageBox::information(nullptr, caption.isEmpty() ? QStringLiteral("Orvelle") : caption, text); });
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
        SwitchUser(user, true);
    });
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

void COrvelleApp::SaveModifiedDocuments() {
    OnUiThread([&] {
        if (!frame_) return;
        config::SilentSaveScope silent;
        frame_->SaveAll();
    });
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
        if (frame_) frame_->SetSyncRunning(false);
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
