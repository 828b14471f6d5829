// Crash trials: `orvelle --serve` killed outright (SIGKILL, as a crash or a power cut ends
// it) at every message of a session in each mode, during files, after the merge and while
// finalizing, then started again. After the restart the data folder must be exactly as it
// was before the session or as the completed session leaves it, and the next sync must
// bring both sides together with nothing of either lost.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "HandheldSimulator.h"
#include "ProcessTools.h"
#include "ServeProcess.h"
#include "SyncTestFiles.h"
#include "config/CAppSettings.h"
#include "config/ConfigTable.h"
#include "config/DataFolders.h"
#include "platform/QtSettingsStore.h"
#include "storage/CDeletedOutlinesDatabase.h"
#include "storage/COutlineDatabase.h"
#include "sync/SyncFolders.h"
#include "sync/SyncJournal.h"
#include "support/TempHome.h"

namespace {

#ifdef ORVELLE_PROGRAM

using synctest::Outline;
using synctest::Put;
using synctest::Snapshot;
using synctest::Take;

// The titles of every outline in the folders given (and their subfolders).
std::set<QString> Titles(const QStringList& folders) {
    std::set<QString> titles;
    for (const QString& folder : folders) {
        QDirIterator it(folder, {"*.orv", "*.ort"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            COutlineDatabase db;
            if (db.Open(it.next(), 0)) titles.insert(db.GetTitle());
        }
    }
    return titles;
}

// An outline with enough items to travel in several chunks.
void BigOutline(const QString& path, const QString& uid, int modified, const QString& title) {
    COutlineDatabase db;
    db.Init();
    db.SetDocUID(uid);
    db.SetModified(modified);
    db.SetTitle(title);
    for (int i = 0; i < 150; ++i) db.GetRecords()->AddNew()->text = QString("item %1 of a long outline").arg(i);
    ASSERT_TRUE(db.Save(path, 1));
}

class CrashTrials : public ::testing::Test {
protected:
    void SetUp() override {
        handheldIn = home.path() + "/handheld";
        QDir().mkpath(handheldIn);
        // The first sync of the handheld makes its user; the library is laid out after it.
        SetDirections(0, 0);
        const int port = serve.Start({"--serve", "--port", "0", "--accept-new-handhelds"});
        ASSERT_GT(port, 0) << serve.Err().toStdString();
        ASSERT_TRUE(sim::RunHandheld("127.0.0.1", port, Handheld("first")).endConnection);
        serve.StopWith(SIGTERM);
        data = config::DefaultDataFolderFor("DEV-A");
        ASSERT_TRUE(QFileInfo(data).isDir());

        for (int i = 0; i < 12; ++i)
            Outline(data + QString("/Quiet %1.orv").arg(i), QString("C0000000000001%1").arg(i, 2, 10, QChar('0')), 0);
        Outline(data + "/Gone.orv", "C000000000000001", 0, "deleted on the handheld");
        Outline(data + "/Both.orv", "C000000000000002", 1, "desktop both");
        Outline(data + "/Mine.orv", "C000000000000003", 1, "desktop mine", {"m.jpg"});
        BigOutline(data + "/Big.orv", "C000000000000005", 1, "desktop big");
        Outline(data + "/Form.ort", "C000000000000006", 1, "desktop form");
        Put(data + "/Images/m.jpg", QByteArray(9000, 'j'));
        CDeletedOutlinesDatabase deleted;
        deleted.InitNew();
        deleted.AddDeleted("C000000000000001");
        ASSERT_TRUE(deleted.Save(handheldIn + "/DeletedFiles.xml", 0));
        Outline(handheldIn + "/Both.orv", "C000000000000002", 1, "handheld both");
        BigOutline(handheldIn + "/New.orv", "C000000000000004", 1, "handheld new");
        Put(handheldIn + "/photo.png", QByteArray(9000, 'p'));
        pristine = Take(data);
    }

    void SetDirections(int next, int fallback) {
        platform::QtSettingsStore store;
        CAppSettings settings(store);
        config::SetSyncDirection(settings, next);
        config::SetSyncDefaultDirection(settings, fallback);
        store.Flush();
    }
    sim::HandheldOptions Handheld(const QString& session) {
        sim::HandheldOptions o;
        o.deviceId = "DEV-A";
        o.deviceName = "Anna";
        o.inputFolder = handheldIn;
        o.outputFolder = home.path() + "/received/" + session;
        o.timeoutMs = 5000;
        return o;
    }
    void PutBack() {
        DeleteFolderTree(data);
        QDir().mkpath(data);
        for (const auto& [path, bytes] : pristine) Put(data + "/" + path, bytes);
    }
    void ExpectNoSessionLeftovers() {
        const QString parent = config::UsersParentFolder();
        for (const char* name : {"/Backup", "/Backup~", "/Backup.journal", "/Backup~.journal"})
            EXPECT_FALSE(QFileInfo::exists(parent + name)) << name;
        EXPECT_FALSE(QFileInfo::exists(data + "/TempData"));
    }

    // One trial: the session of mode with the server killed where kill says so (it sees
    // each message, true to kill now), the restart, and the next Synchronize.
    void Trial(int mode, const std::string& label, const std::function<bool(bool, const QByteArray&)>& kill,
               const Snapshot& completed) {
        SCOPED_TRACE("mode " + std::to_string(mode) + ", " + label);
        PutBack();
        SetDirections(mode, 0);
        const int port = serve.Start({"--serve", "--port", "0", "--accept-new-handhelds"});
        ASSERT_GT(port, 0) << serve.Err().toStdString();
        const QString received = home.path() + "/received/" + QString::fromStdString(label);
        DeleteFolderTree(received);
        sim::HandheldOptions cut = Handheld(QString::fromStdString(label) + "/cut");
        cut.onMessage = [&](bool sent, const QByteArray& message) {
            if (serve.Pid() > 0 && kill(sent, message)) serve.Kill();
        };
        sim::RunHandheld("127.0.0.1", port, cut);
        serve.Kill();
        SetDirections(0, 0);  // the next sync is a Synchronize (set while no server caches the settings)

        // The restart finishes or undoes the session before it serves anyone.
        const int again = serve.Start({"--serve", "--port", "0", "--accept-new-handhelds"});
        ASSERT_GT(again, 0) << serve.Err().toStdString();
        const Snapshot now = Take(data);
        const bool asBefore = now == pristine;
        const bool asCompleted = now == completed;
        EXPECT_TRUE(asBefore || asCompleted) << "neither the state before the session nor after it";
        ExpectNoSessionLeftovers();
        ++(asBefore ? undone : finished);

        // The next sync: both sides come together, and nothing either side wrote is gone.
        const sim::HandheldResult next = sim::RunHandheld("127.0.0.1", again, Handheld(QString::fromStdString(label) + "/next"));
        EXPECT_TRUE(next.endConnection);
        const std::set<QString> onDesktop = Titles({data});
        for (const char* title : {"handheld both", "handheld new"}) EXPECT_TRUE(onDesktop.count(title)) << title;
        if (!(mode == 2 && asCompleted)) {  // Handheld overwrites Desktop discards the desktop's library by design
            const std::set<QString> anywhere = Titles({data, received});
            for (const char* title : {"desktop both", "desktop mine", "desktop big", "desktop form"})
                EXPECT_TRUE(anywhere.count(title)) << title << " is lost";
        }
        serve.StopWith(SIGTERM);
    }

    testsupport::TempHome home;
    synctest::ServeProcess serve{ORVELLE_PROGRAM, home.path()};
    QString handheldIn, data;
    Snapshot pristine;
    int undone = 0, finished = 0;


    void KillAnywhere(int mode) {
        // The session run whole: what it leaves, and how many messages the desktop sends.
        PutBack();
        SetDirections(mode, 0);
        const int port = serve.Start({"--serve", "--port", "0", "--accept-new-handhelds"});
        ASSERT_GT(port, 0);
        int desktopMessages = 0;
        sim::HandheldOptions whole = Handheld("whole");
        whole.onMessage = [&](bool sent, const QByteArray&) { desktopMessages += !sent; };
        ASSERT_TRUE(sim::RunHandheld("127.0.0.1", port, whole).endConnection);
        serve.StopWith(SIGTERM);
        const Snapshot completed = Take(data);
        ASSERT_NE(completed, pristine);
        ASSERT_GT(desktopMessages, 20);

        for (int k = 1; k <= desktopMessages; ++k) {
            int seen = 0;
            Trial(mode, "after desktop message " + std::to_string(k),
                  [&, k](bool sent, const QByteArray&) { return !sent && ++seen == k; }, completed);
        }
        // While it finalizes: right after the handheld's last answer, and a little later (on a
        // loaded machine the finishing can take tens of milliseconds).
        const QByteArray lastAnswer = mode == 0 ? "ProcessSuccess" : mode == 1 ? "SyncFinalize" : "OK";
        for (int delayUs : {0, 200, 500, 1000, 2000, 4000, 8000, 20000, 60000}) {
            bool armed = mode != 2;  // in mode 2 the answer is the "OK" after "SyncFinalize"
            Trial(mode, "finalizing after " + std::to_string(delayUs) + " us",
                  [&, delayUs](bool sent, const QByteArray& message) {
                      if (!sent && message == "SyncFinalize") armed = true;
                      if (!sent || !armed || message != lastAnswer) return false;
                      std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
                      return true;
                  },
                  completed);
        }
        // The trials must have met both outcomes, or they test less than they claim.
        EXPECT_GT(undone, 10);
        EXPECT_GT(finished, 0);
    }
};

TEST_F(CrashTrials, Synchronize) { KillAnywhere(0); }
TEST_F(CrashTrials, DesktopOverwritesHandheld) { KillAnywhere(1); }
TEST_F(CrashTrials, HandheldOverwritesDesktop) { KillAnywhere(2); }

// The windowed program also finishes a cut-off sync before it reads anything: here one the
// handheld had confirmed, so its Modified flags are cleared and its backup goes.
TEST(ProgramStart, FinishesASyncThatACrashCutOff) {
    testsupport::TempHome home;
    const QString data = config::DefaultDataFolderFor("DEV-A");
    Outline(data + "/Merged.orv", "D000000000000001", 1, "merged");
    const QString backup = config::UsersParentFolder() + "/Backup";
    Put(backup + "/Merged.orv", "the outline before the sync");
    SyncJournal journal;
    journal.state = SyncJournal::State::Committed;
    journal.mode = 0;
    journal.dataFolder = data;
    journal.backupFolder = backup;
    ASSERT_TRUE(journal.Save());
    // A program past its first start, so no setup wizard waits for a person.
    Put(qEnvironmentVariable("XDG_CONFIG_HOME") + "/Varnholt/Orvelle.ini", "[Workspace]\nFirstSync=0\n");

    // The start settles the sync before anything else; the window it then opens waits for
    // a person, so the test ends the program once the journal is gone (or a minute passed).
    pid_t program = testsupport::Spawn({ORVELLE_PROGRAM}, {"QT_QPA_PLATFORM=offscreen", "ORVELLE_SYNC_PORT=0"}, -1, -1);
    ASSERT_GT(program, 0);
    const QString journalPath = SyncJournal::PathFor(backup);
    for (int i = 0; i < 600 && QFileInfo::exists(journalPath); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    testsupport::Stop(program);
    COutlineDatabase merged;
    ASSERT_TRUE(merged.Open(data + "/Merged.orv", 0));
    EXPECT_EQ(merged.GetModified(), 0);
    EXPECT_FALSE(QFileInfo::exists(backup));
    EXPECT_FALSE(QFileInfo::exists(SyncJournal::PathFor(backup)));
}

#else

TEST(CrashTrials, NeedTheProgram) { GTEST_SKIP() << "the orvelle program is not part of this build"; }

#endif

}  // namespace
