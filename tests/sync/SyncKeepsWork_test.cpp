// What the user has is kept by a sync: a session whose save of the open outlines fails
// does not run at all, and every file a sync (or a save) puts in an outline's place keeps
// that outline's permissions, while new files follow the umask.

#include "SessionTestSupport.h"

#include <sys/stat.h>

#include <functional>

namespace {

using namespace synctest;
using Outcome = COrvelleSync::Outcome;

int ModeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return int(st.st_mode & 07777);
}

void SetMode(const QString& path, int mode) { ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0); }

// Sets the process's umask for a scope.
struct UmaskScope {
    explicit UmaskScope(mode_t mask) : old(::umask(mask)) {}
    ~UmaskScope() { ::umask(old); }
    mode_t old;
};

// --- The save before a session -------------------------------------------------------

// An open outline that cannot be saved (a full disk, say) stops the session before it
// touches anything: the handheld hears the session's last word instead of a mode, the
// data folder and the one-time mode stay as they were, and the user is told which outline.
TEST_F(Failing, NoSessionRunsWhenAnOpenOutlineCannotBeSaved) {
    Library();
    const QString unsaved = "Trip (" + Data() + "/Trip.orv)";
    host.unsavable = {unsaved};
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        SetDirections(mode, 0);
        host.messages.clear();
        const Snapshot before = Take(Data());

        const auto report = Sync();

        EXPECT_EQ(report.outcome, Outcome::SaveFailed);
        EXPECT_EQ(handheld.mode, -1) << "no mode was announced";
        EXPECT_TRUE(handheld.endConnection);
        EXPECT_FALSE(handheld.connectionFailed);
        EXPECT_TRUE(handheld.received.isEmpty());
        EXPECT_EQ(WordAfter("SendDeviceID"), "EndConnection");
        ExpectRestored(before, Take(Data()));
        EXPECT_EQ(Direction(), mode) << "the mode chosen for this sync is still to come";
        ASSERT_EQ(host.messages.size(), 1);
        EXPECT_TRUE(host.messages[0].contains(unsaved)) << host.messages[0].toStdString();
        ExpectNoSessionFolders();
    }
    // Once the outline saves, the same handheld syncs as usual.
    host.unsavable.clear();
    SetDirections(0, 0);
    EXPECT_EQ(Sync().outcome, Outcome::Ok);
    EXPECT_EQ(Title(Data() + "/Both.orv"), "handheld version");
}

// --- Permissions ---------------------------------------------------------------------

// Every way a sync puts a file in an outline's place, and the restore of a failed sync:
// the outline keeps its mode (here a private 0600), and a new file follows the umask.
TEST_F(Session, AReplacedOutlineKeepsItsPermissionsAndANewOneFollowsTheUmask) {
    struct Case {
        const char* label;
        int mode;
        int failAt;
        mode_t umask;
        std::function<void()> arrange;
        const char* file;  // in the data folder after the sync
        int expected;
        const char* title;  // the outline's title there; nullptr: not checked
    };
    auto desktop = [this](const char* name, const char* uid, int modified, const char* title, int mode) {
        Outline(Data() + "/" + name, uid, modified, title);
        SetMode(Data() + "/" + name, mode);
    };
    auto fromPhone = [this](const char* name, const char* uid, const char* title) {
        Outline(handheldIn + "/" + name, uid, 0, title);
    };
    const Case cases[] = {
        {"HandheldOverwritesDesktopReplacesIt", 2, 0, 022,
         [&] {
             desktop("Private.orv", "P000000000000001", 0, "desktop", 0600);
             fromPhone("Private.orv", "P000000000000001", "phone");
         },
         "Private.orv", 0600, "phone"},
        {"HandheldOverwritesDesktopReplacesAPicture", 2, 0, 022,
         [&] {
             Put(Data() + "/Images/p.png", "desktop");
             SetMode(Data() + "/Images/p.png", 0600);
             Put(handheldIn + "/p.png", "phone");
         },
         "Images/p.png", 0600, nullptr},
        {"SynchronizeMergesItUnderItsName", 0, 0, 022,
         [&] {
             desktop("Private.orv", "P000000000000001", 0, "desktop", 0600);
             fromPhone("Private.orv", "P000000000000001", "phone");
         },
         "Private.orv", 0600, "phone"},
        {"SynchronizeMergesItUnderTheHandheldsName", 0, 0, 022,
         [&] {
             desktop("Private.orv", "P000000000000001", 0, "desktop", 0600);
             fromPhone("Renamed.orv", "P000000000000001", "phone");
         },
         "Renamed.orv", 0600, "phone"},
        {"SynchronizeKeepsTheDesktopsConflictCopy", 0, 0, 022,
         [&] {
             desktop("Private.orv", "P000000000000001", 1, "desktop", 0600);
             fromPhone("Private.orv", "P000000000000001", "phone");
         },
         "Conflicts/Private.orv", 0600, "desktop"},
        // The backup shares the file: its flag is cleared by a whole save, not in place.
        {"SynchronizeClearsItsFlag", 0, 0, 022,
         [&] { desktop("Private.orv", "P000000000000001", 1, "desktop", 0600); }, "Private.orv",
         0600, "desktop"},
        {"DesktopOverwritesHandheldClearsItsFlag", 1, 0, 022,
         [&] { desktop("Private.orv", "P000000000000001", 1, "desktop", 0600); }, "Private.orv",
         0600, "desktop"},
        {"AFailedSyncRestoresIt", 2, 1, 022,
         [&] {
             desktop("Private.orv", "P000000000000001", 0, "desktop", 0600);
             fromPhone("Private.orv", "P000000000000001", "phone");
         },
         "Private.orv", 0600, "desktop"},
        // A umask that lets the group write: nothing narrower or wider than it asks.
        {"ANewOutlineOfSynchronizeFollowsTheUmask", 0, 0, 002,
         [&] { fromPhone("New.orv", "N000000000000001", "new"); }, "New.orv", 0664, "new"},
        {"ANewOutlineOfHandheldOverwritesDesktopFollowsTheUmask", 2, 0, 002,
         [&] { fromPhone("New.orv", "N000000000000001", "new"); }, "New.orv", 0664, "new"},
    };
    CurrentUser("DEV-A");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        DeleteFolderTree(Data());
        DeleteFolderTree(handheldIn);
        QDir().mkpath(Data());
        QDir().mkpath(handheldIn);
        c.arrange();
        SetDirections(c.mode, 0);
        options.failAt = c.failAt;
        COrvelleSync::SessionReport report;
        {
            UmaskScope mask(c.umask);
            report = Sync();
        }
        EXPECT_EQ(report.outcome, c.failAt ? Outcome::HandheldFailed : Outcome::Ok);
        const QString path = Data() + "/" + c.file;
        EXPECT_EQ(ModeOf(path), c.expected) << std::oct << ModeOf(path);
        if (c.title) {
            EXPECT_EQ(Title(path), c.title);
        }
        ExpectNoSessionFolders();
    }
}

// The outline store's save (every document save goes through it) writes a new file in
// the old one's place: it keeps the old one's mode, and a new file follows the umask.
TEST(OutlineSave, KeepsTheModeOfTheFileItReplaces) {
    testsupport::TempHome home;
    const QString path = home.path() + "/Private.orv";
    Outline(path, "P000000000000001", 0, "before");
    SetMode(path, 0600);
    {
        UmaskScope mask(022);
        Outline(path, "P000000000000001", 1, "after");
    }
    EXPECT_EQ(ModeOf(path), 0600);
    COutlineDatabase db;
    ASSERT_TRUE(db.Open(path, 0));
    EXPECT_EQ(db.GetTitle(), "after");
    const QString fresh = home.path() + "/Fresh.orv";
    {
        UmaskScope mask(002);
        Outline(fresh, "P000000000000002", 1, "fresh");
    }
    EXPECT_EQ(ModeOf(fresh), 0664);
}

}  // namespace
