#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include "DumpCommand.h"
#include "ServeCommand.h"
#include "app/config/CAppSettings.h"
#include "app/config/CPreferences.h"
#include "app/config/ConfigTable.h"
#include "app/frame/CMainFrame.h"
#include "platform/QtSettingsStore.h"
#include "sync/COrvelleSync.h"
#include "sync/CUserItem.h"
#include "sync/CUserList.h"
#include "orvelle/Version.h"

namespace {

// Times a whole start from outside: prints the wall clock (nanoseconds since the epoch) once
// the window's first paint is on screen, and with "quit" closes the window as a user would.
class FirstPaintReporter : public QObject {
public:
    FirstPaintReporter(QWidget* window, bool quit) : window_(window), quit_(quit) { qApp->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* w = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && w && w->window() == window_) {
            qApp->removeEventFilter(this);
            // Every widget of the window paints in the same pass: the pass is over when the
            // event loop comes round again.
            QTimer::singleShot(0, window_, [this] {
                timespec now{};
                clock_gettime(CLOCK_REALTIME, &now);
                std::printf("first-paint-ns %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
                std::fflush(stdout);
                if (quit_) window_->close();
            });
        }
        return false;
    }

private:
    QWidget* window_;
    bool quit_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--dump") == 0) {
        QStringList paths;
        for (int i = 2; i < argc; ++i) paths << QFile::decodeName(argv[i]);
        return RunDumpCommand(paths);
    }
    if (argc >= 2 && std::strcmp(argv[1], "--serve") == 0) return RunServeCommand(argc, argv);
    if (argc >= 2 && argv[1][0] == '-' && argv[1][1] == '-') {
        // Any other option: the usage, naming every mode.
        std::fprintf(stderr,
                     "Orvelle %s\n"
                     "usage: orvelle [FILE...]               open outline documents and templates in a window\n"
                     "       orvelle --dump FILE...          print outline documents and templates as text\n"
                     "       orvelle --serve [--port N]      serve handheld syncs without a window\n",
                     ORVELLE_VERSION_TEXT);
        return std::strcmp(argv[1], "--help") == 0 ? 0 : 2;
    }
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Varnholt"));
    QApplication::setApplicationName(QStringLiteral("Orvelle"));
    QApplication::setApplicationVersion(QStringLiteral(ORVELLE_VERSION_TEXT));
    QApplication::setDesktopFileName(QStringLiteral("orvelle"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/orvelle.svg")));
    platform::QtSettingsStore store;
    CAppSettings settings(store);
    {
        // A sync that a crash cut off is finished or undone before the window reads the library.
        QStringList notes;
        const bool whole = COrvelleSync::RecoverUnfinishedSessions(settings, nullptr, &notes);
        for (const QString& note : notes) std::fprintf(stderr, "orvelle: %s\n", note.toLocal8Bit().constData());
        if (!whole)
            QMessageBox::warning(nullptr, QStringLiteral("Orvelle"),
                                 QStringLiteral("An earlier sync could not be undone yet:\n%1\n\n"
                                                "Its backup is kept, and restoring is tried again before the next sync.")
                                     .arg(notes.join(QLatin1Char('\n'))));
    }
    // The user whose documents the window remembers: the current one, else the one who
    // uses the program without a handheld.
    CUserList users(settings);
    users.LoadUsers();
    const CUserItem* user = users.FindByID(config::GetCurrentUserID(settings));
    const QString userKey = user ? user->GetUserKeyName()
                                 : QStringLiteral("Standalone - %1").arg(CUserItem::StandaloneDeviceID());

    CMainFrame frame(&settings, userKey);
    QStringList names;
    int current = -1;
    for (CUserItem* u : users.GetUsers()) {
        if (u == user) current = int(names.size());
        names << u->GetName();
    }
    frame.SetUsers(names, current);
    {
        CPreferences prefs;
        prefs.Load(settings, userKey, user ? user->GetDefaultDataFolder() : QString());
        frame.StartAutoSaveTimer(prefs.GetAutoSave());
    }
    int opened = 0;
    for (int i = 1; i < argc; ++i) {
        if (frame.OpenFile(QFile::decodeName(argv[i]))) ++opened;
        else std::fprintf(stderr, "%s: cannot open outline\n", argv[i]);
    }
    if (argc >= 2 && opened == 0) return 1;
    if (argc < 2 && !frame.ReopenDocuments()) frame.NewFile();
    std::unique_ptr<FirstPaintReporter> reporter;
    if (qEnvironmentVariableIsSet("ORVELLE_REPORT_FIRST_PAINT"))
        reporter = std::make_unique<FirstPaintReporter>(&frame, qgetenv("ORVELLE_REPORT_FIRST_PAINT") == "quit");
    frame.show();
    return app.exec();
}
