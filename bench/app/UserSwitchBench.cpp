// Times user switches in the real program object with its real main window (offscreen):
// two users, each with three remembered outlines of 1,000 items; every switch saves and
// closes one user's three outlines and reopens the other's. Prints each switch and the
// median, in milliseconds.
//   QT_QPA_PLATFORM=offscreen build-rel/bench/app/user_switch_bench [SWITCHES]

#include <algorithm>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "app/application/COrvelleApp.h"
#include "config/ConfigTable.h"
#include "app/frame/CMainFrame.h"
#include "model/OutlineMan.h"
#include "platform/QtSettingsStore.h"
#include "sync/CUserItem.h"

namespace {

// Builds an outline of 1,000 items whose indents cycle 0, 1, 2 (item 3 is back at 0), saves it as
// folder/name.orv and returns that path, which the settings then remember as an open file.
QString WriteOutline(const QString& folder, const QString& name) {
    COutlineMan outline;
    outline.InitNew(false);
    auto* records = outline.GetDatabase()->GetRecords();
    for (int i = 0; i < 1000; ++i) {
        COutlineRecord* r = records->AddNew();
        r->indent = static_cast<uint8_t>(i % 3);
        r->text = QStringLiteral("%1 item %2 of the outline").arg(name).arg(i);
    }
    // Called once every record is added, before the outline is saved.
    outline.BuildTree();
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".orv");
    outline.Save(path);
    return path;
}

}  // namespace

int main(int argc, char** argv) {
    // The home, config and runtime folders point into a temporary directory before QApplication is
    // made, so the run reads and writes its settings there; the runtime folder is left readable
    // only by its owner.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    qputenv("XDG_RUNTIME_DIR", (home.path() + "/run").toUtf8());
    qputenv("ORVELLE_SYNC_PORT", "0");
    QDir().mkpath(home.path() + "/run");
    QFile::setPermissions(home.path() + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QApplication app(argc, argv);
    // An argument below 2 (or not a number, which atoi reads as 0) still gives two switches; with
    // none given the run makes 10.
    const int switches = argc > 1 ? std::max(2, atoi(argv[1])) : 10;

    platform::QtSettingsStore store;
    COrvelleApp orvelle(store);
    // Two users, each remembering three outlines of its own.
    CAppSettings& settings = orvelle.Settings();
    CUserList& users = orvelle.Users();
    CUserItem* first = users.CreateUser(QStringLiteral("First"), QStringLiteral("DEV-1"));
    CUserItem* second = users.CreateUser(QStringLiteral("Second"), QStringLiteral("DEV-2"));
    for (CUserItem* u : {first, second}) {
        const QString folder = u->GetDefaultDataFolder();
        QDir().mkpath(folder);
        // Each user's section remembers three outlines, named after the user and an index, e.g.
        // First0, First1 and First2.
        const QString section = CAppSettings::UserSection(u->GetUserKeyName(), config::kOpenFilesSubkey);
        settings.WriteInt(section, config::kOpenFilesAmount, 3);
        for (int i = 0; i < 3; ++i)
            settings.WriteString(section, config::kOpenFilesEntryPattern.arg(i),
                                 WriteOutline(folder, u->GetName() + QString::number(i)));
    }
    config::SetFirstSync(settings, 0);
    config::SetCurrentUserID(settings, first->GetDeviceID());
    // Only a negative result from Start lets the run go on; any other ends it with status 1.
    if (orvelle.Start({}) >= 0) return 1;
    QCoreApplication::processEvents();

    std::vector<double> ms;
    for (int i = 0; i < switches; ++i) {
        // Even switches go to the second user and odd ones back to the first, who was current at
        // start.
        CUserItem* to = i % 2 == 0 ? second : first;
        QElapsedTimer t;
        t.start();
        orvelle.SwitchUser(to, false);
        orvelle.Frame()->repaint();
        QCoreApplication::processEvents();
        ms.push_back(t.nsecsElapsed() / 1e6);
        std::printf("switch %d to %s: %.1f ms, %zu outlines open\n", i + 1, qPrintable(to->GetName()), ms.back(),
                    orvelle.Frame()->Documents().size());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("median of %d switches: %.1f ms (three outlines of 1,000 items on each side)\n", switches,
                ms[ms.size() / 2]);
    orvelle.Frame()->close();
    orvelle.Exit();
    return 0;
}
