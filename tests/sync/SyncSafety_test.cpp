// Nothing of the user's is lost whatever a sync meets: a new handheld whose first sync
// fails, files that cannot be stored, a full disk, a backup that cannot be put back yet,
// and peers that send garbage, stay silent, trickle or stop reading.

#include "SessionTestSupport.h"

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/statvfs.h>

#include <QTemporaryDir>

#include <random>

#include "sync/SyncJournal.h"

namespace {

using namespace synctest;
using Outcome = COrvelleSync::Outcome;
using Clock = std::chrono::steady_clock;

QString UserKey(const QString& deviceId) {
    return CUserItem(UserRecord{QString(), deviceId, CUserItem::HandheldKind()}).GetUserKeyName();
}

// --- A new handheld ------------------------------------------------------------------

// A new handheld's first sync is Handheld overwrites Desktop for it alone: the one-time
// mode chosen for the other handhelds stays, and a first sync that does not complete
// leaves no user, folder or setting behind.
TEST_F(Session, ANewHandheldsFirstSyncKeepsToItselfAndLeavesNothingWhenItFails) {
    struct Case {
        const char* label;
        int failAt, stopAt, hangUpAfter;
        Outcome outcome;
    };
    const Case cases[] = {
        {"FailsAtFinalize", 1, 0, 0, Outcome::HandheldFailed},
        {"StopsAtItsFirstFile", 0, 1, 0, Outcome::StoppedByHandheld},
        {"HangsUpInTheMiddle", 0, 0, 8, Outcome::ConnectionLost},
        {"Completes", 0, 0, 0, Outcome::Ok},
    };
    CUserItem* anna = CurrentUser("DEV-A");
    Outline(Data() + "/Anna.orv", "A100000000000001", 1);
    Outline(handheldIn + "/From phone.orv", "A100000000000002", 1, "from the phone");
    Put(handheldIn + "/photo.png", "PNG");
    const QString newFolder = config::DefaultDataFolderFor("DEV-NEW");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SetDirections(1, 0);  // the next sync of an existing handheld: Desktop overwrites Handheld
        options.deviceId = "DEV-NEW";
        options.deviceName = "New phone";
        options.failAt = c.failAt;
        options.stopAt = c.stopAt;
        options.hangUpAfter = c.hangUpAfter;

        const auto report = Sync();

        EXPECT_EQ(report.outcome, c.outcome);
        EXPECT_EQ(report.mode, 2);
        EXPECT_EQ(Direction(), 1) << "the one-time mode is neither set nor spent by a new handheld";
        if (c.outcome == Outcome::Ok) {
            EXPECT_NE(users.FindByID("DEV-NEW"), nullptr);
            EXPECT_EQ(Title(newFolder + "/From phone.orv"), "from the phone");
        } else {
            EXPECT_EQ(users.FindByID("DEV-NEW"), nullptr);
            EXPECT_FALSE(store.KeyExists(settings.KeyPath(UserKey("DEV-NEW"))));
            EXPECT_FALSE(QFileInfo::exists(newFolder));
            EXPECT_EQ(host.current, anna) << "the user who was current is current again";
        }
        ExpectNoSessionFolders();
    }
    // The handheld the one-time mode was chosen for gets it.
    options = sim::HandheldOptions{};
    options.deviceId = "DEV-A";
    options.timeoutMs = 5000;
    EXPECT_EQ(Sync().mode, 1);
    EXPECT_TRUE(QFile::exists(Data() + "/Anna.orv"));
}

// --- Files that cannot be stored -----------------------------------------------------

// A received file the desktop cannot write (here: past the process's file size limit)
// fails the session, which says so to the handheld and puts the data folder back.
TEST_F(Failing, AReceivedFileThatCannotBeStoredFailsTheSession) {
    struct Case {
        const char* label;
        int mode;
        const char* failureWord;
    };
    const Case cases[] = {{"Synchronize", 0, "ProcessFailure"}, {"HandheldOverwritesDesktop", 2, "SyncFailed"}};
    Library();
    Put(handheldIn + "/Big.orv", QByteArray(3 << 20, 'b'));
    const Snapshot pristine = Take(Data());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PutBack(pristine);
        SetDirections(c.mode, 0);
        const Snapshot before = Take(Data());
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        small.rlim_cur = 1 << 20;
        setrlimit(RLIMIT_FSIZE, &small);
        const auto report = Sync();
        setrlimit(RLIMIT_FSIZE, &old);
        EXPECT_EQ(report.outcome, Outcome::StoreFailed);
        EXPECT_NE(std::find(desktopWords.begin(), desktopWords.end(), c.failureWord), desktopWords.end());
        ExpectRestored(before, Take(Data()));
        ExpectNoSessionFolders();
    }
}

// --- A full disk ----------------------------------------------------------------------

// The documents folder on a small file system of the test's own, filled almost to the
// top. Needs a mount namespace of its own (root); skipped otherwise.
class FullDisk : public Failing {
protected:
    void SetUp() override {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            GTEST_SKIP() << "a mount namespace of our own needs root";
        if (::mount("tmpfs", home.Documents().toLocal8Bit().constData(), "tmpfs", 0, "size=40m") != 0)
            GTEST_SKIP() << "cannot mount a small file system";
        mounted = true;
        Failing::SetUp();
    }
    void TearDown() override {
        Failing::TearDown();
        if (mounted) ::umount2(home.Documents().toLocal8Bit().constData(), MNT_DETACH);
    }
    bool mounted = false;
    // Leaves about bytes free on the documents' file system.
    void FillTo(long long bytes) {
        const QString filler = home.Documents() + "/filler";
        QFile::remove(filler);
        struct statvfs st {};
        ASSERT_EQ(::statvfs(home.Documents().toLocal8Bit().constData(), &st), 0);
        const long long free = static_cast<long long>(st.f_bavail) * static_cast<long long>(st.f_frsize);
        ASSERT_GT(free, bytes);
        Put(filler, QByteArray(free - bytes, 'f'));
    }
};

TEST_F(FullDisk, AFileThatWouldNotFitIsRefusedAndTheDataFolderRestored) {
    Library();
    Put(handheldIn + "/Large.orv", QByteArray(4 << 20, 'l'));
    const Snapshot pristine = Take(Data());
    for (int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        PutBack(pristine);
        SetDirections(mode, 0);
        FillTo(CSyncTransport::kFreeSpaceMargin + (2 << 20));
        const Snapshot before = Take(Data());
        const auto report = Sync();
        EXPECT_EQ(report.outcome, Outcome::DiskFull);
        EXPECT_FALSE(handheld.endConnection) << "the desktop hung up rather than take a file it cannot hold";
        ExpectRestored(before, Take(Data()));
        EXPECT_EQ(Direction(), mode);
        ExpectNoSessionFolders();
    }
}

// Putting the library back needs no room: the backup is made of links and comes back by
// renames, so even a disk filled to the last byte restores whole.
TEST_F(FullDisk, ADiskFilledToTheTopStillRestores) {
    Library();
    SetDirections(2, 0);
    options.failAt = 1;  // the handheld fails at the end, after the library was replaced
    const Snapshot before = Take(Data());
    host.onStatus = [this](const QString& status) {
        if (status == "Finalizing Sync...") FillTo(0);
    };
    const auto report = Sync();
    EXPECT_EQ(report.outcome, Outcome::HandheldFailed);
    ExpectRestored(before, Take(Data()));
    ExpectNoSessionFolders();
}

// Desktop overwrites Handheld stores nothing; on a full disk its Modified flags may stay
// set, but no outline is cut short.
TEST_F(FullDisk, DesktopOverwritesHandheldLeavesEveryOutlineWhole) {
    Library();
    SetDirections(1, 0);
    FillTo(0);
    const auto report = Sync();
    EXPECT_EQ(report.outcome, Outcome::Ok);
    for (const char* f : {"/Both.orv", "/Mine.orv", "/Gone.orv"}) EXPECT_NE(Modified(Data() + f), -1) << f;
    ExpectNoSessionFolders();
}

// --- A backup that cannot be put back yet ----------------------------------------------

// A session cut off earlier whose backup cannot be restored keeps every session away from
// the library; once the backup is whole again, the next session restores it first.
TEST_F(Failing, NoSessionRunsUntilAnEarlierBackupIsRestored) {
    Library();
    SetDirections(0, 0);
    const Snapshot library = Take(Data());
    // What a crash after the backup and before the end leaves: the journal, the backup
    // (without the "Images" it says it has), and a data folder the sync had changed.
    const QString backup = config::UsersParentFolder() + "/Backup";
    ASSERT_TRUE(CopyFolder(Data(), backup));
    ASSERT_TRUE(DeleteFolderTree(backup + "/Images"));
    SyncJournal journal;
    journal.state = SyncJournal::State::BackedUp;
    journal.mode = 0;
    journal.dataFolder = Data();
    journal.backupFolder = backup;
    journal.hadImages = true;
    ASSERT_TRUE(journal.Save());
    Put(Data() + "/Added by the sync.orv", "half");
    RemoveFile(Data() + "/Mine.orv");
    Put(Data() + "/Images/m.jpg", "changed by the sync");
    Put(Data() + "/Images/new.jpg", "added by the sync");
    const Snapshot changed = Take(Data());

    EXPECT_EQ(Sync().outcome, Outcome::RestorePending);
    EXPECT_EQ(Take(Data()), changed) << "nothing touched while the backup cannot be put back";
    EXPECT_TRUE(QFileInfo::exists(SyncJournal::PathFor(backup)));
    EXPECT_EQ(handheld.desktopWords.back(), "EndConnection");

    for (const auto& [path, bytes] : library)
        if (path.startsWith("Images/")) Put(backup + "/" + path, bytes);
    const auto report = Sync();
    EXPECT_EQ(report.outcome, Outcome::Ok);
    EXPECT_TRUE(QFile::exists(Data() + "/Mine.orv")) << "restored before the session ran";
    EXPECT_FALSE(QFile::exists(Data() + "/Added by the sync.orv"));
    // The pictures are the library's again, as the backup kept them.
    auto images = [](const Snapshot& s) {
        Snapshot only;
        for (const auto& [path, bytes] : s)
            if (path.startsWith("Images/")) only[path] = bytes;
        return only;
    };
    ASSERT_FALSE(images(library).empty());
    ExpectRestored(images(library), images(Take(Data())));
    ExpectNoSessionFolders();
}

// --- Hostile and broken peers --------------------------------------------------------

class Peers : public Failing {
protected:
    // Waits until at least n sessions have been reported.
    bool WaitForReports(std::size_t n, int ms) {
        std::unique_lock lock(mutex);
        return done.wait_for(lock, std::chrono::milliseconds(ms), [&] { return reports.size() >= n; });
    }
    void ExpectNothingCreated(std::size_t usersBefore) {
        EXPECT_EQ(users.GetCount(), static_cast<int>(usersBefore));
        const QStringList folders =
            QDir(config::UsersParentFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        EXPECT_EQ(folders, QStringList({"DEV-A"}));
        EXPECT_EQ(Direction(), 0);
    }
};

TEST_F(Peers, GarbageOnThePortCreatesNoUserFolderOrSetting) {
    Library();
    SetDirections(0, 0);
    std::mt19937 random(7);
    QByteArray garbage(64 * 1024, '\0');
    for (char& c : garbage) c = static_cast<char>(random());
    const QByteArray lookalikes[] = {garbage, QByteArray("OK") + garbage, "OK\x01\x02\x03OKID\n"};
    for (const QByteArray& bytes : lookalikes) {
        std::size_t before;
        {
            std::lock_guard lock(mutex);
            before = reports.size();
        }
        const int fd = platform::ConnectTo("127.0.0.1", sync->Port());
        ASSERT_GE(fd, 0);
        platform::SendAll(fd, bytes.constData(), static_cast<std::size_t>(bytes.size()));
        ASSERT_TRUE(WaitForReports(before + 1, 8000));
        platform::CloseSocket(fd);
        EXPECT_NE(reports.back().outcome, Outcome::Ok);
    }
    ExpectNothingCreated(1);
    EXPECT_EQ(Sync().outcome, Outcome::Ok) << "a real handheld is served after them";
}

// Five silent connections, a trickling one and garbage: a real handheld that comes after
// them is served at once, not after their time-outs.
TEST_F(Peers, SilentAndTricklingCallersDoNotHoldUpARealHandheld) {
    Library();
    SetDirections(0, 0);
    sync->SetTimeout(60000);
    std::vector<int> idle;
    for (int i = 0; i < 5; ++i) idle.push_back(platform::ConnectTo("127.0.0.1", sync->Port()));
    const int trickle = platform::ConnectTo("127.0.0.1", sync->Port());
    std::atomic<bool> stop{false};
    std::thread trickler([&] {
        // One byte of an acknowledgement every so often, never a whole answer.
        while (!stop && platform::SendAll(trickle, "O", 1) == 1) std::this_thread::sleep_for(std::chrono::milliseconds(300));
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    const auto start = Clock::now();
    const auto report = Sync();
    const auto waited = Clock::now() - start;
    EXPECT_EQ(report.outcome, Outcome::Ok);
    EXPECT_LT(waited, std::chrono::seconds(3)) << "waited "
                                               << std::chrono::duration_cast<std::chrono::milliseconds>(waited).count()
                                               << " ms";
    stop = true;
    platform::ShutdownSocket(trickle);
    trickler.join();
    platform::CloseSocket(trickle);
    for (int fd : idle) platform::CloseSocket(fd);
    ExpectNothingCreated(1);
}

// A peer that identifies itself and then moves a byte now and then is cut off once it
// falls below the floor; the data folder is put back.
TEST_F(Peers, APeerBelowTheFloorIsCutOffAndTheDataFolderRestored) {
    Library();
    SetDirections(2, 0);
    CSyncTransport::Pace pace;
    pace.windowMs = 800;
    pace.floorBytes = 200;
    sync->SetPace(pace);
    const Snapshot before = Take(Data());
    const int fd = platform::ConnectTo("127.0.0.1", sync->Port());
    CSyncTransport peer;
    peer.SetTimeout(5000);
    peer.AttachConnection(fd, "desk");
    const std::pair<const char*, const char*> identity[] = {{"SendDeviceName", "Anna's iPhone"}, {"SendDeviceID", "DEV-A"}};
    for (const auto& [asked, answer] : identity) {
        EXPECT_EQ(peer.ReceiveReply(CSyncTransport::kReplyCapacity), asked);
        peer.SendCommand("OK");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        peer.SendCommand(answer);
    }
    EXPECT_EQ(peer.ReceiveReply(CSyncTransport::kReplyCapacity), "SyncModeIphoneOverides");
    const auto start = Clock::now();
    // Answers every word the desktop says, slowly, one letter at a time.
    std::thread slow([&] {
        for (int i = 0; i < 100 && !peer.ConnectionFailed(); ++i) {
            if (peer.SendCommand("O") < 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
    });
    ASSERT_TRUE(WaitForReports(1, 10000));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(4));
    peer.Interrupt();
    slow.join();
    EXPECT_EQ(reports.back().outcome, Outcome::TooSlow);
    ExpectRestored(before, Take(Data()));
    ExpectNoSessionFolders();
}

// A peer that streams a file and stops reading the desktop's acknowledgements cannot hold
// the desktop: its sends time out.
TEST_F(Peers, APeerThatStopsReadingIsCutOff) {
    Library();
    SetDirections(2, 0);
    sync->SetTimeout(1000);
    const Snapshot before = Take(Data());
    const int fd = platform::ConnectTo("127.0.0.1", sync->Port());
    int small = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    CSyncTransport peer;
    peer.SetTimeout(5000);
    peer.AttachConnection(fd, "desk");
    const std::pair<const char*, const char*> identity[] = {{"SendDeviceName", "Anna's iPhone"}, {"SendDeviceID", "DEV-A"}};
    for (const auto& [asked, answer] : identity) {
        peer.ReceiveReply(CSyncTransport::kReplyCapacity);
        peer.SendCommand("OK");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        peer.SendCommand(answer);
    }
    peer.ReceiveReply(CSyncTransport::kReplyCapacity);  // the mode
    peer.SendCommand("OK");
    peer.ReceiveReply(CSyncTransport::kReplyCapacity);  // "OK": our files now
    for (const char* word : {"FileSend", "Stream.orv", "200000000"}) {
        peer.SendCommand(word);
        peer.ReceiveReply(CSyncTransport::kAckCapacity);
    }
    const auto start = Clock::now();
    std::thread stream([&] {
        const QByteArray chunk(64 * 1024, 's');
        for (int i = 0; i < 3000; ++i)
            if (platform::SendAll(fd, chunk.constData(), static_cast<std::size_t>(chunk.size())) < 0) break;
    });
    ASSERT_TRUE(WaitForReports(1, 30000));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(15));
    platform::ShutdownSocket(fd);
    stream.join();
    EXPECT_EQ(reports.back().outcome, Outcome::ConnectionLost);
    ExpectRestored(before, Take(Data()));
    ExpectNoSessionFolders();
}

}  // namespace
