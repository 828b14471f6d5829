#pragma once
// The program: owns the settings, the users, the current user's preferences, the sync
// and the main window, and runs start-up, the user switch and exit.
//
// The sync's session runs on its listener thread and reaches the program through
// ISyncHost; each call is carried out on the UI thread while the listener waits (a
// blocking queued invocation), so nothing here is touched from two threads except the
// current user and data folder, which the listener reads under a lock.

#include <atomic>
#include <memory>
#include <mutex>

#include <QObject>
#include <QPointer>
#include <QStringList>

#include "config/CAppSettings.h"
#include "config/CPreferences.h"
#include "sync/CUserList.h"
#include "platform/CommandIds.h"
#include "sync/ISyncHost.h"

class CMainFrame;
class QMessageBox;
class PreferencesPrintOptions;
class CSyncProgressDlg;
class COrvelleSync;
class SingleInstance;
namespace platform {
class SettingsStore;
}

class COrvelleApp : public QObject, public ISyncHost, public platform::CommandTarget {
    Q_OBJECT
public:
    // The store must outlive the application. The listener starts here (port 5000, or
    // ORVELLE_SYNC_PORT), so a handheld can sync from the first moment.
    explicit COrvelleApp(platform::SettingsStore& store, QObject* parent = nullptr);
    ~COrvelleApp() override;

    // Start-up with the program's arguments (files to open); the exit status when the
    // program must end at once (a later start that handed its files over: 0; the wizard
    // cancelled or a file that does not open: 1), otherwise -1 with the window shown.
    int Start(const QStringList& files);
    // Exit: the current user's settings are saved and the listener stopped.
    void Exit();

    // Makes user current (saving and closing the documents of the one before, then
    // reopening the new one's); false when a question about a changed document was
    // cancelled and everything stays as it was.
    bool SwitchUser(CUserItem* user, bool silently = false);
    CUserItem* Current() const;
    CMainFrame* Frame() const { return frame_.get(); }
    // The sync's progress window (exists once start-up has begun).
    CSyncProgressDlg* Progress() const { return progress_.get(); }
    CUserList& Users() { return users_; }
    CAppSettings& Settings() { return settings_; }
    COrvelleSync& Sync() { return *sync_; }
    // The window's title: "Orvelle <version> - <user>".
    QString Title() const;

    // CommandTarget: Options and the sync's preferences.
    bool UpdateCommand(platform::CommandId id, platform::CommandState& state) override;
    bool ExecuteCommand(platform::CommandId id) override;
    // Options: the preferences sheet; on OK the preferences are saved and the automatic
    // save follows them.
    void RunOptions();

    // ISyncHost, from the listener thread (or any thread).
    void ShowMessage(const QString& text, const QString& caption) override;
    CUserItem* CurrentUser() const override { return Current(); }
    QString DataFolder() const override;
    bool HasMainWindow() const override;
    void SwitchUser(CUserItem* user) override;
    // Asks in the window (or lets the setup wizard's first sync through, which is the
    // user's consent); no window, no answer within kAskNewHandheldMs or No: refused.
    bool AskNewHandheld(const QString& deviceName) override;
    // How long the question waits for an answer (kAskNewHandheldMs unless a test says).
    void SetAskTimeout(int milliseconds) { askTimeoutMs_ = milliseconds; }
    void RefillUsers() override;
    void RefreshListPane() override;
    void RefreshAllViews() override;
    QStringList SaveModifiedDocuments() override;
    config::SaveFlags* Saving() override { return &saving_; }
    void ShowProgress() override;
    void CloseProgress() override;
    void SetStatus(const QString& text) override;
    void SetMode(const QString& text) override;
    void SetUserTitle(const QString& deviceName) override;
    void OnUserCreated() override;
    void SetFinishText(CUserItem* user) override;

signals:
    // The sync's progress, for whoever shows it (carried to the UI thread).
    void progressShown();
    void progressClosed();
    void statusChanged(const QString& text);
    void modeChanged(const QString& text);
    void userTitleChanged(const QString& deviceName);
    void userCreated();
    void finishTextChanged(CUserItem* user);

private:
    // Runs f on the UI thread and waits for it.
    void OnUiThread(const std::function<void()>& f) const;
    void SetCurrentUser(CUserItem* user);
    void LoadUserSettings();
    void SaveUserSettings();
    CUserItem* StandaloneUser();
    // The window follows the current user: key, library, automatic save, title, user box.
    void ShowUserInWindow();
    void FillUsers();
    void OpenHandedOver(const QStringList& files);
    // Opens each file of a command line; returns those that could not be opened.
    QStringList OpenCommandLineFiles(const QStringList& files);
    // Tells the user of the files that could not be opened: at once (now), or over the
    // window once the event loop runs.
    void ReportUnopened(const QStringList& failed, bool now = false);
    // Stops the listener without either thread waiting for the other.
    void StopSync();

    platform::SettingsStore& store_;
    CAppSettings settings_;
    CUserList users_;
    mutable std::mutex currentMutex_;
    CUserItem* current_ = nullptr;
    QString dataFolder_;
    CPreferences prefs_;
    // What the window's documents follow when they save; the sync sets them from its thread.
    config::SaveFlags saving_;
    // The print options the window's printing reads and the print dialog saves.
    std::unique_ptr<PreferencesPrintOptions> printOptions_;
    std::unique_ptr<COrvelleSync> sync_;
    std::unique_ptr<CMainFrame> frame_;
    std::unique_ptr<CSyncProgressDlg> progress_;
    std::unique_ptr<SingleInstance> instance_;
    bool started_ = false;
    bool syncRunning_ = false;
    bool syncStopped_ = false;
    bool wizardRunning_ = false;
    int askTimeoutMs_ = kAskNewHandheldMs;
    QPointer<QMessageBox> askBox_;  // the new-handheld question while it is open
    std::atomic<bool> exiting_{false};
};
