// Whole sync sessions: the desktop's session against the handheld simulator over real
// loopback TCP, on real files under a temporary home.

#include "SessionTestSupport.h"

#include "platform/QtSettingsStore.h"

namespace {

using namespace synctest;
using Outcome = COrvelleSync::Outcome;

// --- The three modes -------------------------------------------------------------

TEST_F(Session, DesktopOverwritesHandheldSendsEverythingOnceAndTheNextSyncIsSynchronize) {
    CurrentUser("DEV-A");
    // The first argument is the mode for this sync only and the second is the one it falls back to
    // afterwards, so the direction must read 0 once this sync is done.
    SetDirections(1, 0);
    Outline(Data() + "/Plan.orv", "A000000000000001", 1, "plan", {"p.png"});
    Outline(Data() + "/Form.ort", "A000000000000002", 1);
    Put(Data() + "/Images/p.png", "PNG");
    Put(Data() + "/Categories.xml", "<Categories/>");
    Put(Data() + "/notes.txt", "mine");
    // This copy is flagged modified like the outlines that are sent, so its flag still reading 1
    // afterwards shows it was left out rather than merely skipped.
    Outline(Data() + "/Conflicts/Old.orv", "A000000000000003", 1);

    const auto report = Sync();

    EXPECT_EQ(report.outcome, Outcome::Ok);
    EXPECT_EQ(report.mode, 1);
    EXPECT_EQ(report.deviceId, "DEV-A");
    // Only outlines, templates and their pictures are sent in this mode, outlines first;
    // Categories.xml, notes.txt and the Conflicts copy stay behind.
    EXPECT_EQ(ReceivedNames(), QStringList({"Plan.orv", "Form.ort", "p.png"}));
    // Sending an outline clears its modified flag from 1 to 0.
    EXPECT_EQ(Modified(Data() + "/Plan.orv"), 0);
    EXPECT_EQ(Modified(Data() + "/Form.ort"), 0);
    EXPECT_EQ(Modified(Data() + "/Conflicts/Old.orv"), 1) << "Conflicts copies are no part of the library sent";
    EXPECT_EQ(Direction(), 0);
    EXPECT_EQ(host.modes, QStringList({"Mode : Desktop overrides handheld"}));
    EXPECT_EQ(host.statuses, QStringList({"Preparing for Sync...", "Getting handheld user information...",
                                          "Starting Sync...", "Sending files...", "Finalizing Sync..."}));
    EXPECT_EQ(host.events, QStringList({"progress", "save", "refill", "list", "views", "close"}));
    EXPECT_EQ(host.title, "Anna's iPhone");
    EXPECT_TRUE(handheld.endConnection);
    ExpectNoSessionFolders();

    // The one-time mode is spent: the next sync is a Synchronize.
    Sync();
    // The second sync reaches the handheld as mode 0 because the one-time mode 1 was replaced by
    // the default of 0.
    EXPECT_EQ(handheld.mode, 0);
}

TEST_F(Session, SynchronizeExchangesDeletionsAndChangesBothWays) {
    CurrentUser("DEV-A");
    SetDirections(0, 0);
    Outline(Data() + "/Gone.orv", "B000000000000001", 1, "deleted on the handheld");
    Outline(Data() + "/Both.orv", "B000000000000002", 1, "desktop version");
    Outline(Data() + "/Mine.orv", "B000000000000003", 1, "changed here", {"m.jpg"});
    Outline(Data() + "/Quiet.orv", "B000000000000004", 0, "unchanged");
    Put(Data() + "/Images/m.jpg", "JPEG");
    // The desktop's list names an ID that matches no local file; it is still sent, and the file
    // stays where it is.
    DeletedList(Data() + "/DeletedFiles.xml", {"FFFF000000000001"});
    // The handheld's list names Gone.orv's ID, so the desktop deletes that file.
    DeletedList(handheldIn + "/DeletedFiles.xml", {"B000000000000001"});
    // Both sides hold B000000000000002. The handheld's copy wins, and the desktop's copy is kept
    // under Conflicts under the same file name.
    Outline(handheldIn + "/Both.orv", "B000000000000002", 0, "handheld version");
    Outline(handheldIn + "/New.orv", "B000000000000005", 0, "new on the handheld");

    const auto report = Sync();

    EXPECT_EQ(report.outcome, Outcome::Ok);
    EXPECT_FALSE(QFile::exists(Data() + "/Gone.orv"));
    EXPECT_EQ(Title(Data() + "/Both.orv"), "handheld version");
    EXPECT_EQ(Title(Data() + "/Conflicts/Both.orv"), "desktop version");
    EXPECT_EQ(Title(Data() + "/New.orv"), "new on the handheld");
    // Both.orv is not sent back after the handheld's copy replaced it, and Quiet.orv is not sent
    // because its flag is 0. Mine.orv goes with its picture, after the deleted list.
    EXPECT_EQ(ReceivedNames(), QStringList({"DeletedFiles.xml", "Mine.orv", "m.jpg"}));
    EXPECT_TRUE(QFile::exists(Data() + "/DeletedFiles.xml")) << "the desktop's list is sent, not emptied";
    // After the merge every outline is flagged 0, whichever side it came from.
    for (const char* f : {"/Both.orv", "/Mine.orv", "/New.orv", "/Quiet.orv"}) EXPECT_EQ(Modified(Data() + f), 0) << f;
    EXPECT_EQ(host.modes, QStringList({"Mode : Synchronize"}));
    EXPECT_EQ(host.statuses,
              QStringList({"Preparing for Sync...", "Getting handheld user information...", "Starting Sync...",
                           "Processing...", "Processing deleted files...", "Processing modified files..",
                           "Finalizing Sync..."}));
    EXPECT_TRUE(handheld.endConnection);
    ExpectNoSessionFolders();
}

// No SetDirections call here, so the session runs in whatever direction the fixture starts with,
// which the words below show to be Synchronize.
TEST_F(Session, SynchronizeWithoutDeletedListsOnEitherSide) {
    CurrentUser("DEV-A");
    Outline(Data() + "/Mine.orv", "C000000000000001", 0);

    const auto report = Sync();

    EXPECT_EQ(report.outcome, Outcome::Ok);
    // With no desktop list, the desktop answers the request for its deleted files with the
    // end-of-files word straight away.
    EXPECT_EQ(WordAfter("RecieveDeletedFileList"), "EndOfFiles");
    // The handheld had no list and still gets "ProcessSuccess" for the step.
    const std::vector<std::string> start(desktopWords.begin(), desktopWords.begin() + 8);
    EXPECT_EQ(start, (std::vector<std::string>{"SendDeviceName", "SendDeviceID", "SyncModeSynchronization",
                                               "SendDeletedFileList", "OK", "ProcessSuccess",
                                               "RecieveDeletedFileList", "EndOfFiles"}));
    // Mine.orv keeps the title it was written with, so the handheld's empty side replaced nothing.
    EXPECT_EQ(Title(Data() + "/Mine.orv"), "t");
}

TEST_F(Session, ANewHandheldGetsAUserAndItsFirstSyncBringsItsOutlines) {
    // Another device's user is made current, with a modified outline of its own, to show that the
    // new device's session leaves that user alone.
    CUserItem* other = CurrentUser("DEV-OTHER", "Other phone");
    Outline(Data() + "/Others.orv", "D000000000000009", 1);
    SetDirections(0, 0);
    // No user has this ID yet, so the session must create one named after the handheld.
    options.deviceId = "DEV-NEW";
    options.deviceName = "New phone";
    Outline(handheldIn + "/From phone.orv", "D000000000000001", 1, "from the phone");
    Put(handheldIn + "/photo.png", "PNG");
    Put(handheldIn + "/Categories.xml", "<Categories/>");

    const auto report = Sync();

    CUserItem* created = users.FindByID("DEV-NEW");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetName(), "New phone");
    EXPECT_EQ(host.current, created);
    // The data folder in use is now the new user's default folder for its ID.
    EXPECT_EQ(Data(), config::DefaultDataFolderFor("DEV-NEW"));
    // A new handheld's first sync runs as mode 2 even though the settings asked for 0, and the
    // direction still returns to 0 afterwards.
    EXPECT_EQ(report.mode, 2);
    EXPECT_EQ(report.outcome, Outcome::Ok);
    EXPECT_EQ(Title(Data() + "/From phone.orv"), "from the phone");
    EXPECT_EQ(Modified(Data() + "/From phone.orv"), 0);
    EXPECT_TRUE(QFile::exists(Data() + "/Images/photo.png"));
    EXPECT_FALSE(QFile::exists(Data() + "/Categories.xml")) << "side files of the handheld are not taken";
    EXPECT_EQ(Direction(), 0) << "back to the default after the first sync";
    EXPECT_TRUE(host.events.contains("wizard"));
    EXPECT_EQ(host.modes, QStringList({"Mode : Handheld overrides desktop"}));
    EXPECT_EQ(host.statuses, QStringList({"Preparing for Sync...", "Getting handheld user information...",
                                          "Starting Sync...", "Receiving files...", "Finalizing Sync..."}));
    EXPECT_TRUE(QFile::exists(other->GetDefaultDataFolder() + "/Others.orv")) << "the other user is untouched";
    ExpectNoSessionFolders();
}

TEST_F(Session, HandheldOverwritesDesktopReplacesOnlyWhatTheLibraryOwns) {
    CurrentUser("DEV-A");
    SetDirections(2, 0);
    Outline(Data() + "/Old.orv", "E000000000000001", 0);
    Outline(Data() + "/Old template.ort", "E000000000000002", 0);
    Put(Data() + "/Images/old.png", "PNG");
    Put(Data() + "/Categories.xml", "<Categories/>");
    Put(Data() + "/notes.txt", "the user's own");
    // A user's folder that happens to share the backup's name is neither removed nor emptied by
    // the overwrite.
    Put(Data() + "/Backup/keep.txt", "a folder of the user's that happens to be called Backup");
    Put(handheldIn + "/only.jpg", "JPEG");  // a handheld with pictures and no outlines

    const auto report = Sync();

    EXPECT_EQ(report.outcome, Outcome::Ok);
    EXPECT_FALSE(QFile::exists(Data() + "/Old.orv"));
    EXPECT_FALSE(QFile::exists(Data() + "/Old template.ort"));
    EXPECT_FALSE(QFile::exists(Data() + "/Images/old.png"));
    EXPECT_FALSE(QFile::exists(Data() + "/Categories.xml"));
    EXPECT_TRUE(QFile::exists(Data() + "/Images/only.jpg"));
    // Take returns the files under a folder, and the single entry is the user's keep.txt.
    EXPECT_EQ(Take(Data() + "/Backup").size(), 1u);
    EXPECT_TRUE(QFile::exists(Data() + "/notes.txt"));
    ExpectNoSessionFolders();
}

// --- The user of the handheld ------------------------------------------------------

TEST_F(Session, AnExistingUserWhoIsNotCurrentIsSwitchedToBeforeAnyFileMoves) {
    // Bob's user exists but Anna's is current, so the session must switch users before it touches
    // any data folder.
    CUserItem* b = users.CreateUser("Bob's phone", "DEV-B");
    Outline(b->GetDefaultDataFolder() + "/Bob.orv", "F000000000000001", 1);
    CurrentUser("DEV-A");
    Outline(Data() + "/Anna.orv", "F000000000000002", 1);
    options.deviceId = "DEV-B";
    SetDirections(1, 0);

    const auto report = Sync();

    EXPECT_EQ(report.outcome, Outcome::Ok);
    EXPECT_EQ(host.events.first(2), QStringList({"progress", "switch DEV-B"}));
    // The switch happens when the desktop has sent only the two identity requests, before any word
    // about files.
    EXPECT_EQ(host.wordsAtSwitch, (std::vector<std::string>{"SendDeviceName", "SendDeviceID"}));
    EXPECT_EQ(ReceivedNames(), QStringList({"Bob.orv"}));
    // An existing user is reused, so the count stays at 2.
    EXPECT_EQ(users.GetCount(), 2);
}

TEST_F(Session, TheCurrentUsersDocumentsAreSavedSilentlyAndNobodyIsSwitched) {
    CurrentUser("DEV-A");
    const auto report = Sync();
    EXPECT_EQ(report.outcome, Outcome::Ok);
    EXPECT_TRUE(host.events.contains("save"));
    EXPECT_FALSE(host.events.join(",").contains("switch"));
    // The save made during the session is silent and skips its list refresh; afterwards both
    // settings are back to a normal save with a refresh.
    EXPECT_TRUE(host.silentDuringSave);
    EXPECT_FALSE(host.listRefreshDuringSave);
    EXPECT_FALSE(host.saving.IsSilentSave());
    EXPECT_TRUE(host.saving.IsRefreshListAfterSave());
}

TEST_F(Session, AHandheldWithoutDeviceIDIsRefusedWithoutAUser) {
    CurrentUser("DEV-A");
    // An ID of only spaces counts as no ID: no user is created and the desktop's last word is
    // EndConnection.
    options.deviceId = "   ";
    const auto report = Sync();
    EXPECT_EQ(report.outcome, Outcome::NoDeviceID);
    EXPECT_EQ(users.GetCount(), 1);
    EXPECT_EQ(handheld.desktopWords.back(), "EndConnection");
}

// The backup lives beside the data folders; a device whose data folder would be there
// keeps its files.
TEST_F(Session, ADeviceCalledBackupKeepsItsDataFolder) {
    // With the ID "Backup", the user's data folder has the same path as the backup beside the data
    // folders, as the assertion below confirms.
    CurrentUser("Backup");
    options.deviceId = "Backup";
    Outline(Data() + "/Kept.orv", "G000000000000001", 0);
    ASSERT_EQ(Data(), config::UsersParentFolder() + "/Backup");
    const auto report = Sync();
    EXPECT_EQ(report.outcome, Outcome::Ok);
    EXPECT_TRUE(QFile::exists(Data() + "/Kept.orv"));
    EXPECT_FALSE(QFileInfo::exists(config::UsersParentFolder() + "/Backup~"));
}

// --- Failures ---------------------------------------------------------------------

TEST_F(Failing, AHandheldFailureRestoresTheDataFolder) {
    struct Case {
        const char* label;
        int mode;
        int failAt;
        bool resets;  // the mode still ran to its final "EndConnection"
    };
    // failAt numbers the places where the simulated handheld reports a failure, counted from 1
    // within each mode.
    const Case cases[] = {
        {"SynchronizeAfterDeletedLists", 0, 1, true},
        {"SynchronizeAtTheEnd", 0, 2, true},
        {"HandheldOverwritesDesktopAtFinalize", 2, 1, true},
    };
    Library();
    // Each case starts from the same files, put back from this snapshot, because a failed case may
    // leave the library changed.
    const Snapshot pristine = Take(Data());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PutBack(pristine);
        // A default of 1, different from every mode here, shows whether the direction was reset to
        // the default or kept.
        SetDirections(c.mode, 1);
        options.failAt = c.failAt;
        const Snapshot before = Take(Data());
        host.statuses.clear();
        const auto report = Sync();
        EXPECT_EQ(report.outcome, Outcome::HandheldFailed);
        ExpectRestored(before, Take(Data()));
        EXPECT_TRUE(host.statuses.contains("Sync failed : Restoring data..."));
        // When the mode ran to its end, the direction falls back to the default of 1; otherwise
        // the same mode stays in place for the next sync.
        EXPECT_EQ(Direction(), c.resets ? 1 : c.mode);
        // The handheld's failure alone ends the session; the desktop sends no "SyncFailed" of its
        // own.
        EXPECT_FALSE(std::count(desktopWords.begin(), desktopWords.end(), "SyncFailed"))
            << "the desktop sends no failure of its own";
        ExpectNoSessionFolders();
    }
}

// Every place where the handheld may answer "SyncHasToStop", in each mode.
TEST_F(Failing, StopAtEachPointEndsTheConnectionAndRestores) {
    struct Case {
        const char* label;
        int mode;
        int points;  // places the handheld can stop at with the library above
    };
    // Synchronize: the deleted-list request, each of the 2 modified-file slots and the
    // end, the 2 desktop files (Mine.orv and its picture) and the desktop's end of files.
    // Desktop overwrites: one per file (3 outlines, 1 picture). Handheld overwrites: one
    // per handheld file (2; its deleted list is not sent there) and the end.
    const Case cases[] = {{"Synchronize", 0, 7}, {"DesktopOverwrites", 1, 4}, {"HandheldOverwrites", 2, 3}};
    Library();
    const Snapshot pristine = Take(Data());
    for (const Case& c : cases) {
        // One stop place past the count is also tried. It must end Ok, which shows that the
        // counted places are all of them.
        for (int at = 1; at <= c.points + 1; ++at) {
            PutBack(pristine);
            SCOPED_TRACE(std::string(c.label) + " stop at " + std::to_string(at));
            SetDirections(c.mode, 5);  // 5: no mode, so a reset shows
            options.stopAt = at;
            const Snapshot before = Take(Data());
            const auto report = Sync();
            if (at > c.points) {
                EXPECT_EQ(report.outcome, Outcome::Ok) << "one stop place more than counted";
                continue;
            }
            EXPECT_EQ(report.outcome, Outcome::StoppedByHandheld);
            EXPECT_EQ(handheld.desktopWords.back(), "EndConnection");
            // A stop does not spend the one-time mode, so the direction is still c.mode rather
            // than the default of 5.
            EXPECT_EQ(Direction(), c.mode) << "the same mode runs next time";
            ExpectRestored(before, Take(Data()));
            ExpectNoSessionFolders();
        }
    }
}

// A handheld that hangs up after any one of its messages ends the session as a failure;
// the desktop restores, keeps the mode, removes its folders and serves the next handheld.
TEST_F(Failing, AHangUpAfterEachMessageOfEachModeFailsTheSession) {
    Library();
    for (int mode : {0, 1, 2}) {
        SetDirections(mode, 5);
        // A first run without a hang-up counts the handheld's messages, which are the transcript
        // lines beginning with "> ".
        options.hangUpAfter = 0;
        const Snapshot pristine = Take(Data());
        Sync();
        PutBack(pristine);
        int messages = 0;
        // rfind with a start of 0 matches only at position 0, so this tests for the prefix.
        for (const std::string& line : handheld.transcript) messages += line.rfind("> ", 0) == 0;
        ASSERT_GT(messages, 10);

        // Hanging up after the last message is left out, because at that point the session has
        // already finished.
        for (int after = 1; after < messages; ++after) {
            SCOPED_TRACE("mode " + std::to_string(mode) + " hang-up after " + std::to_string(after));
            SetDirections(mode, 5);
            options.hangUpAfter = after;
            const Snapshot before = Take(Data());
            const auto start = std::chrono::steady_clock::now();
            const auto report = Sync();
            // The time-out is set back to 2000 ms further down, so ending under 1900 ms shows the
            // desktop noticed the hang-up instead of waiting out its time-out.
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1900))
                << "the desktop waited for a handheld that had gone";
            if (report.outcome == Outcome::Ok) {
                // Only after the handheld had confirmed the sync.
                EXPECT_GE(after, messages - 3);
                PutBack(pristine);
                continue;
            }
            EXPECT_EQ(report.outcome, Outcome::ConnectionLost);
            EXPECT_EQ(Direction(), mode);
            // In mode 1 the desktop only sends files, so a lost connection must leave the data
            // folder exactly as it was, with no restore needed.
            if (mode != 1) ExpectRestored(before, Take(Data()));
            else EXPECT_EQ(Take(Data()), before) << "Desktop overwrites Handheld changes nothing here";
            ExpectNoSessionFolders();
            PutBack(pristine);
        }
    }
    options.hangUpAfter = 0;
    SetDirections(0, 0);
    // After dozens of broken sessions, a full sync on a new connection must still succeed.
    EXPECT_EQ(Sync().outcome, Outcome::Ok) << "the listener serves the next connection";
}

// A handheld that goes silent: the time-out ends the session, and the next one is served.
TEST_F(Failing, ASilentHandheldTimesOutAndTheNextConnectionIsServed) {
    Library();
    SetDirections(0, 0);
    // A 300 ms time-out keeps the wait for the silent connection short; it is set back to 2000
    // before the next sync.
    sync->SetTimeout(300);
    const Snapshot before = Take(Data());
    // The test connects and says nothing, so the session can only end through the time-out.
    const int fd = platform::ConnectTo("127.0.0.1", sync->Port());
    ASSERT_GE(fd, 0);
    {
        std::unique_lock lock(mutex);
        EXPECT_TRUE(done.wait_for(lock, std::chrono::seconds(5), [&] { return !reports.empty(); }));
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.back().outcome, Outcome::ConnectionLost);
    }
    platform::CloseSocket(fd);
    EXPECT_EQ(Take(Data()), before) << "the time-out changed the library";
    // The caller never gave an ID, so no user may be created for it.
    EXPECT_EQ(users.GetCount(), 1) << "no user for a handheld that never said who it is";
    sync->SetTimeout(2000);
    EXPECT_EQ(Sync().outcome, Outcome::Ok);
    // Both.orv holding the handheld's version shows that the second session ran the full
    // Synchronize.
    EXPECT_EQ(Title(Data() + "/Both.orv"), "handheld version");
}

// A stray file in the data folder makes the merge fail: the desktop says so and restores.
TEST_F(Failing, AFailedMergeSendsProcessFailureAndRestores) {
    Library();
    // A file that is not an outline in the data folder makes the merge fail.
    Put(Data() + "/readme.txt", "not an outline");
    SetDirections(0, 0);
    const Snapshot before = Take(Data());
    const auto report = Sync();
    EXPECT_EQ(report.outcome, Outcome::DesktopFailed);
    // The desktop reports its own failure to the handheld with "ProcessFailure".
    EXPECT_NE(std::find(desktopWords.begin(), desktopWords.end(), "ProcessFailure"), desktopWords.end());
    ExpectRestored(before, Take(Data()));
    EXPECT_EQ(Direction(), 0);
    ExpectNoSessionFolders();
}

// --- The settings file ------------------------------------------------------------

// The settings file changes behind the serving program's back (`orvelle --sync-mode` in
// another process): each session goes by the file as it is when the handheld calls, and
// the mode it spends reaches the file before the next choice can be made.
TEST(SettingsFile, AModeWrittenByAnotherProcessAppliesToTheNextSync) {
    // The settings file lives under the temporary home, so what this test writes cannot reach a
    // real settings file.
    testsupport::TempHome home;
    const QString ini = home.path() + "/.config/Varnholt/Orvelle.ini";
    platform::QtSettingsStore store(platform::QtSettingsStore::DefaultRootKey(), ini);
    CAppSettings settings(store);
    CUserList users(settings);
    RecordingHost host;
    host.current = users.CreateUser("Anna's iPhone", "DEV-A");
    host.folder = host.current->GetDefaultDataFolder();
    QDir().mkpath(host.folder);
    config::SetSyncDirection(settings, 0);

    COrvelleSync sync(settings, users, host);
    // Port 0 lets the system choose a free port, which Port() then reports to the handheld.
    sync.SetPort(0);
    sync.SetProgressPauses(false);
    std::mutex mutex;
    std::condition_variable ended;
    std::vector<int> modes;
    // Each report records the mode it ran, or -1 if it did not end Ok, and wakes the waiting
    // syncOnce.
    sync.SetReportSink([&](const COrvelleSync::SessionReport& r) {
        std::lock_guard lock(mutex);
        modes.push_back(r.outcome == Outcome::Ok ? r.mode : -1);
        ended.notify_all();
    });
    ASSERT_TRUE(sync.StartListener());
    sim::HandheldOptions handheld;
    handheld.deviceId = "DEV-A";
    handheld.timeoutMs = 5000;
    // Runs one handheld session and waits up to 20 s for a new report. It gives -2 if no report
    // has ever arrived.
    auto syncOnce = [&] {
        sim::RunHandheld("127.0.0.1", sync.Port(), handheld);
        std::unique_lock lock(mutex);
        const std::size_t before = modes.size();
        ended.wait_for(lock, std::chrono::seconds(20), [&] { return modes.size() > before; });
        return modes.empty() ? -2 : modes.back();
    };
    auto fileText = [&] {
        QFile f(ini);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };

    EXPECT_EQ(syncOnce(), 0);
    // Another process chooses Desktop overwrites Handheld for the next sync.
    QString text = fileText();
    ASSERT_TRUE(text.contains("SyncDirection=0"));
    // The one-time direction 1 is written together with the default 0 it returns to, the way
    // another process would write them.
    text.replace("SyncDirection=0", "SyncDirection=1\nSyncDefaultDirection=0");
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }
    EXPECT_EQ(syncOnce(), 1);
    // After the mode-1 sync the file is back to 0 on disk, so the next session reads 0.
    EXPECT_TRUE(fileText().contains("SyncDirection=0")) << "the one-time mode is spent on disk";
    EXPECT_EQ(syncOnce(), 0);
}

}  // namespace
