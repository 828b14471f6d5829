/*
 * Runs a windowless sync server. It reads the port and the --accept-new-handhelds flag, blocks
 * SIGINT and SIGTERM, and settles interrupted sessions. It then starts the sync listener with a
 * ServeHost, which answers the sync's calls by writing notes to standard error. Each finished
 * session becomes one tab-separated line on standard output. The main thread sleeps in sigwait
 * until a stop signal, then stops the listener and waits for it. Leaving the inner scope runs
 * ServeHost's destructor, which saves the current user's preferences before the final flush.
 */
#include "ServeCommand.h"

#include <csignal>
#include <cstdio>
#include <pthread.h>

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include "config/CAppSettings.h"
#include "config/CPreferences.h"
#include "config/ConfigTable.h"
#include "platform/QtSettingsStore.h"
#include "sync/COrvelleSync.h"
#include "sync/CUserItem.h"
#include "sync/CUserList.h"
#include "sync/ISyncHost.h"

namespace {

void Note(const QString& text) {
    std::fprintf(stderr, "orvelle: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

// The program's side of a sync without a window. Every call comes from the listener
// thread, so the current user and the preferences need no lock.
class ServeHost : public ISyncHost {
public:
    ServeHost(CAppSettings& settings, CUserList& users, bool acceptNew)
        : settings_(settings), users_(users), acceptNew_(acceptNew) {
        // Only a stored user that still exists becomes current. Otherwise current_ stays null and
        // DataFolder is empty until a sync calls SwitchUser.
        if (CUserItem* user = users_.FindByID(config::GetCurrentUserID(settings_))) MakeCurrent(user);
    }
    ~ServeHost() override {
        // The preferences are saved here because the host is destroyed before the final store
        // flush in RunServeCommand.
        if (current_) prefs_.Save(settings_, current_->GetUserKeyName(), current_->GetDefaultDataFolder());
    }

    void ShowMessage(const QString& text, const QString& caption) override {
        Note(caption.isEmpty() ? text : caption + QStringLiteral(": ") + text);
    }
    // Nobody is there to ask: a new handheld is served only when the program was started
    // to accept new ones.
    bool AskNewHandheld(const QString& deviceName) override {
        if (!acceptNew_)
            Note(QStringLiteral("a new handheld, %1, was refused (start with --accept-new-handhelds to let it sync)")
                     .arg(deviceName));
        return acceptNew_;
    }
    CUserItem* CurrentUser() const override { return current_; }
    QString DataFolder() const override { return current_ ? prefs_.GetDataFolder() : QString(); }
    void SwitchUser(CUserItem* user) override {
        // Switching to the same user does nothing, so that user's preferences are not reloaded.
        if (user == current_) return;
        // The outgoing user's preferences are saved before prefs_ is overwritten by the new
        // user's.
        if (current_) prefs_.Save(settings_, current_->GetUserKeyName(), current_->GetDefaultDataFolder());
        if (!user) {
            current_ = nullptr;
            config::SetCurrentUserID(settings_, QString());
            settings_.Store().Flush();
            Note(QStringLiteral("no current user"));
            return;
        }
        MakeCurrent(user);
        Note(QStringLiteral("current user: %1 (%2)").arg(user->GetName(), user->GetDeviceID()));
    }
    void SetStatus(const QString& text) override { Note(text); }
    void SetMode(const QString& text) override { Note(text); }

private:
    void MakeCurrent(CUserItem* user) {
        current_ = user;
        // The order matters: the preferences give the data folder, the folder is created, and the
        // stored ID is flushed right away.
        prefs_.Load(settings_, user->GetUserKeyName(), user->GetDefaultDataFolder());
        QDir().mkpath(prefs_.GetDataFolder());
        config::SetCurrentUserID(settings_, user->GetDeviceID());
        settings_.Store().Flush();
    }

    CAppSettings& settings_;
    CUserList& users_;
    const bool acceptNew_;
    CUserItem* current_ = nullptr;
    CPreferences prefs_;
};

QString Field(QString text) {
    // One line per session, whatever the handheld calls itself.
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    // An empty field becomes "-" so each report line keeps four tab-separated columns; for example
    // "My\tPhone" becomes "My Phone".
    return text.isEmpty() ? QStringLiteral("-") : text;
}

}  // namespace

int RunServeCommand(int& argc, char** argv) {
    QStringList args;
    for (int i = 2; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    std::uint16_t port = 5000;
    bool acceptNew = false;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--accept-new-handhelds")) {
            acceptNew = true;
            continue;
        }
        bool ok = false;
        // ok stays false when "--port" is the last argument, so that case, like "--port 70000",
        // gives usage; 0 passes the range check.
        const int value = i + 1 < args.size() ? args[i + 1].toInt(&ok) : 0;
        if (args[i] == QLatin1String("--port") && ok && value >= 0 && value <= 65535) {
            port = static_cast<std::uint16_t>(value);
            ++i;
            continue;
        }
        std::fprintf(stderr, "usage: orvelle --serve [--port N] [--accept-new-handhelds]\n");
        return 2;
    }

    // The signals are taken by sigwait below, never by a handler: every thread started
    // from here on inherits the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // The mask is set before QCoreApplication and the listener start any threads, so no thread is
    // left that would take the signal with its default action.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    QCoreApplication app(argc, argv);

    platform::QtSettingsStore store;
    CAppSettings settings(store);
    // A sync that a crash cut off is finished or undone before anything reads the library.
    QStringList recovered;
    // A failed recovery does not stop serving; it only adds a note saying syncs are refused.
    if (!COrvelleSync::RecoverUnfinishedSessions(settings, nullptr, &recovered))
        recovered << QStringLiteral("syncs are refused until that data folder is restored");
    for (const QString& line : recovered) Note(line);
    CUserList users(settings);
    users.LoadUsers();
    int status = 0;
    {
        // This scope ends the host and the sync before store.Flush, so the host's final save of
        // preferences is included in what gets flushed.
        ServeHost host(settings, users, acceptNew);
        COrvelleSync sync(settings, users, host);
        sync.SetProgressPauses(false);
        sync.SetPort(port);
        // The store is flushed before each report, so changes from the session are on disk by the
        // time a script reads the line.
        sync.SetReportSink([&store](const COrvelleSync::SessionReport& r) {
            store.Flush();
            const QString line = QStringLiteral("%1\t%2\t%3\t%4\n")
                                     .arg(Field(r.deviceName), Field(r.deviceId), COrvelleSync::ModeName(r.mode),
                                          COrvelleSync::OutcomeText(r.outcome));
            std::fputs(line.toUtf8().constData(), stdout);
            std::fflush(stdout);
        });
        if (!sync.StartListener()) {
            Note(QStringLiteral("cannot listen on port %1").arg(port));
            status = 1;
        } else {
            // Prints sync.Port() rather than the requested port, which can differ when 0 was asked
            // for.
            Note(QStringLiteral("serving syncs on port %1").arg(sync.Port()));
            // A failed announcement does not stop serving.
            if (!sync.Announce())
                Note(QStringLiteral("not announced on the network (is avahi-daemon running?); serving all the same"));
            int signal = 0;
            // Blocks here until SIGINT or SIGTERM arrives; no signal handler runs.
            sigwait(&stopSignals, &signal);
            Note(QStringLiteral("stopping"));
            sync.StopListenerAndWait();
        }
    }
    store.Flush();
    return status;
}
