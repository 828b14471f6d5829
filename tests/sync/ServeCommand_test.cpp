// `orvelle --serve` as a user runs it: the program under a temporary home, handhelds
// from the simulator over loopback, one line per session on standard output, and a
// clean end on SIGTERM.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QDirIterator>

#include <chrono>
#include <cstdio>

#include "HandheldSimulator.h"
#include "config/CAppSettings.h"
#include "config/ConfigTable.h"
#include "platform/QtSettingsStore.h"
#include "platform/Sockets.h"
#include "sync/CUserList.h"
#include "ServeProcess.h"
#include "support/TempHome.h"

namespace {

#ifdef ORVELLE_PROGRAM

// A missing or unreadable file gives an empty array, so a comparison against it fails instead of
// throwing.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class Serve : public ::testing::Test {
protected:
    // Start returns the listening port, which is above zero when serving. The bad-command-line
    // test expects 0 when the program refuses its arguments.
    int Start(std::vector<std::string> args) { return serve.Start(std::move(args)); }
    // Lines(n) gives n lines of the program's standard output, one per session, with tab-separated
    // name, ID, mode and outcome.
    QStringList Lines(int n) { return serve.Lines(n); }
    int StopWith(int signal) { return serve.StopWith(signal); }
    sim::HandheldOptions Handheld(const QString& id, const QString& name) {
        sim::HandheldOptions o;
        o.deviceId = id;
        o.deviceName = name;
        // Each handheld gets its own input folder named by its ID, and a repeated ID reuses that
        // folder.
        o.inputFolder = home.path() + "/handheld-" + id;
        QDir().mkpath(o.inputFolder);
        o.timeoutMs = 5000;
        return o;
    }
    static void Put(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    testsupport::TempHome home;
    synctest::ServeProcess serve{ORVELLE_PROGRAM, home.path()};
};

TEST_F(Serve, ServesHandheldsOneAfterAnotherAndStopsOnSignals) {
    // The program starts twice in the same home, once for each signal. Only the SIGTERM round
    // syncs, and both rounds must exit with status 0.
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        const int port = Start({"--serve", "--port", "0", "--accept-new-handhelds"});
        ASSERT_GT(port, 0) << serve.Err().toStdString();
        const QString users = home.Documents() + "/Varnholt/Orvelle/";
        if (signal == SIGTERM) {
            auto anna = Handheld("PHONE-1", "Anna");
            Put(anna.inputFolder + "/a.orv", "<OrvelleDoc/>");
            auto bob = Handheld("PHONE-2", "Bob B.");
            Put(bob.inputFolder + "/b.orv", "<OrvelleDoc/>");
            EXPECT_TRUE(sim::RunHandheld("127.0.0.1", port, anna).endConnection);
            EXPECT_TRUE(sim::RunHandheld("127.0.0.1", port, bob).endConnection);
            // In the expected lines, the first sync of each new handheld ran as "Handheld
            // overwrites Desktop". Anna's second sync gets mode 0, Synchronize.
            EXPECT_EQ(sim::RunHandheld("127.0.0.1", port, anna).mode, 0) << "a known handheld: the default mode";
            auto gone = anna;
            gone.hangUpAfter = 6;  // past its identity, inside the mode
            sim::RunHandheld("127.0.0.1", port, gone);
            const QStringList lines = Lines(4);
            EXPECT_EQ(lines.join('\n').toStdString(), "Anna\tPHONE-1\tHandheld overwrites Desktop\tok\n"
                                                       "Bob B.\tPHONE-2\tHandheld overwrites Desktop\tok\n"
                                                       "Anna\tPHONE-1\tSynchronize\tok\n"
                                                       "Anna\tPHONE-1\tSynchronize\tconnection lost");
            EXPECT_TRUE(QFile::exists(users + "PHONE-1/a.orv"));
            EXPECT_TRUE(QFile::exists(users + "PHONE-2/b.orv"));
            // No Backup folder remains, either after finished sessions or after the lost
            // connection.
            EXPECT_FALSE(QFileInfo::exists(users + "Backup"));
        }
        EXPECT_EQ(StopWith(signal), 0) << serve.Err().toStdString();
    }
    // The users and the current one are kept for the next start.
    const QString ini = QString::fromUtf8(ReadAll(home.path() + "/.config/Varnholt/Orvelle.ini"));
    // The settings file read after both rounds must still hold Anna's display name and PHONE-1 as
    // the current user.
    EXPECT_TRUE(ini.contains("UserDisplayName=Anna"));
    EXPECT_TRUE(ini.contains("CurrentUser=PHONE-1"));
}

// Without --accept-new-handhelds only handhelds that synced before are served; with it a
// new one becomes a user. The standalone user is served neither way, by its own ID or by
// the old fixed one, and a refused peer changes nothing on the disk or in the settings.
TEST_F(Serve, NewHandheldsOnlyWhenAcceptedAndTheStandaloneUserNever) {
    const QString ini = home.path() + "/.config/Varnholt/Orvelle.ini";
    QString deskId, deskFolder;
    {
        // The settings are written and flushed inside this scope, before the program starts: a
        // standalone user with one outline, Anna as a known handheld, Desk as the current user,
        // and direction 2.
        platform::QtSettingsStore store;
        CAppSettings settings(store);
        CUserList users(settings);
        CUserItem* desk = users.CreateStandaloneUser("Desk");
        deskId = desk->GetDeviceID();
        deskFolder = desk->GetDefaultDataFolder();
        Put(deskFolder + "/Plans.orv", "<OrvelleDoc/>");
        users.CreateUser("Anna", "PHONE-1");
        config::SetCurrentUserID(settings, deskId);
        config::SetSyncDirection(settings, 2);
        store.Flush();
    }
    const QString users = home.Documents() + "/Varnholt/Orvelle/";
    auto files = [&] {
        QStringList list;
        // The listing includes hidden files and is sorted, so two listings compare equal whatever
        // order the iterator walks in.
        QDirIterator it(users, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) list << it.next();
        list.sort();
        return list;
    };

    int port = Start({"--serve", "--port", "0"});
    ASSERT_GT(port, 0) << serve.Err().toStdString();
    // The baseline is taken after the start, so anything the start itself writes is excluded. Only
    // the refused peers are measured.
    const QStringList filesBefore = files();
    const QByteArray iniBefore = ReadAll(ini);
    auto bo = Handheld("PHONE-NEW", "Bo");
    Put(bo.inputFolder + "/b.orv", "<OrvelleDoc/>");
    auto asDesk = Handheld(deskId, "Desk");
    auto asOldDesk = Handheld(CUserItem::LegacyStandaloneDeviceID(), "Desk");
    for (auto* peer : {&bo, &asDesk, &asOldDesk}) {
        Put(peer->inputFolder + "/x.orv", "<OrvelleDoc/>");
        const sim::HandheldResult r = sim::RunHandheld("127.0.0.1", port, *peer);
        EXPECT_TRUE(r.endConnection) << peer->deviceId.toStdString();
        // Mode -1 means no mode was ever set, yet each refused peer still ends the connection
        // properly.
        EXPECT_EQ(r.mode, -1) << peer->deviceId.toStdString();
    }
    // Refusals show "-" in the mode column. Desk is refused under its own ID and under the legacy
    // standalone ID.
    EXPECT_EQ(Lines(3).join('\n').toStdString(),
              ("Bo\tPHONE-NEW\t-\trefused: a new handheld not allowed\n"
               "Desk\t" + deskId + "\t-\trefused: the ID is not a handheld's\n"
               "Desk\tStandalone_123456789\t-\trefused: the ID is not a handheld's").toStdString());
    EXPECT_TRUE(serve.Err().contains("a new handheld, Bo, was refused (start with --accept-new-handhelds"));
    EXPECT_EQ(files(), filesBefore);
    EXPECT_EQ(ReadAll(deskFolder + "/Plans.orv"), "<OrvelleDoc/>");
    EXPECT_FALSE(QFileInfo::exists(users + "PHONE-NEW"));
    EXPECT_EQ(ReadAll(ini), iniBefore) << "a refused peer leaves no setting";
    // A handheld that synced before is served.
    auto anna = Handheld("PHONE-1", "Anna");
    EXPECT_TRUE(sim::RunHandheld("127.0.0.1", port, anna).endConnection);
    // value(3) is the fourth line, the one after the three refusals.
    EXPECT_EQ(Lines(4).value(3).toStdString(), "Anna\tPHONE-1\tHandheld overwrites Desktop\tok");
    EXPECT_EQ(StopWith(SIGTERM), 0);

    // With the flag, Bo now becomes a user and syncs, while Desk is still refused and its outline
    // stays untouched.
    port = Start({"--serve", "--port", "0", "--accept-new-handhelds"});
    ASSERT_GT(port, 0) << serve.Err().toStdString();
    EXPECT_TRUE(sim::RunHandheld("127.0.0.1", port, bo).endConnection);
    EXPECT_TRUE(sim::RunHandheld("127.0.0.1", port, asDesk).endConnection);
    const QStringList lines = Lines(2);
    EXPECT_EQ(lines.value(0).toStdString(), "Bo\tPHONE-NEW\tHandheld overwrites Desktop\tok");
    EXPECT_EQ(lines.value(1).toStdString(), ("Desk\t" + deskId + "\t-\trefused: the ID is not a handheld's").toStdString());
    EXPECT_TRUE(QFile::exists(users + "PHONE-NEW/b.orv"));
    EXPECT_EQ(ReadAll(deskFolder + "/Plans.orv"), "<OrvelleDoc/>");
    EXPECT_EQ(StopWith(SIGTERM), 0);
}

// 150 connections that say nothing, then a handheld that synced before: its sync starts
// and ends well before its time-out (the figure is printed; the benchmark measures it).
TEST_F(Serve, AKnownHandheldIsServedBehind150SilentConnections) {
    const int port = Start({"--serve", "--port", "0", "--accept-new-handhelds"});
    ASSERT_GT(port, 0) << serve.Err().toStdString();
    auto anna = Handheld("PHONE-1", "Anna");
    Put(anna.inputFolder + "/a.orv", "<OrvelleDoc/>");
    // Anna syncs once here so she is a known handheld before the silent connections are opened.
    ASSERT_TRUE(sim::RunHandheld("127.0.0.1", port, anna).endConnection);
    std::vector<int> silent;
    for (int i = 0; i < 150; ++i) {
        // These connections are opened and held without sending anything. They are closed only
        // after Anna's timed sync.
        const int fd = platform::ConnectTo("127.0.0.1", static_cast<std::uint16_t>(port));
        ASSERT_GE(fd, 0);
        silent.push_back(fd);
    }
    anna.timeoutMs = 60000;  // the handheld's own patience
    const auto start = std::chrono::steady_clock::now();
    const sim::HandheldResult r = sim::RunHandheld("127.0.0.1", port, anna);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (int fd : silent) platform::CloseSocket(fd);
    EXPECT_TRUE(r.endConnection);
    EXPECT_EQ(r.mode, 0);
    std::printf("a known handheld's sync behind 150 silent connections: %.2f s\n", seconds);
    EXPECT_LT(seconds, 30.0) << "generous; the aim is well under 15 s";
    EXPECT_EQ(StopWith(SIGTERM), 0);
}

TEST_F(Serve, ABadCommandLineIsRefused) {
    // "x" is not a number, and "70000" is above 65535, the largest TCP port. The program must exit
    // with status 2, and Start returns 0.
    for (const char* bad : {"x", "70000"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(Start({"--serve", "--port", bad}), 0);
        // A program ended by a signal counts as -1, so only a normal exit with status 2 passes.
        EXPECT_EQ(WIFEXITED(serve.Status()) ? WEXITSTATUS(serve.Status()) : -1, 2);
    }
}

#else

TEST(Serve, NeedsTheProgram) { GTEST_SKIP() << "the orvelle program is not part of this build"; }

#endif

}  // namespace
