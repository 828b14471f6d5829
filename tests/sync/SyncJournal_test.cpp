// The session journal on disk and the restore it drives: exact, repeatable, never
// writing into the backup, and refusing to run from a backup that is not whole.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <map>

#include "SyncTestFiles.h"
#include "sync/SyncFolders.h"
#include "sync/SyncJournal.h"

namespace {

using synctest::Put;
using synctest::Snapshot;
using synctest::Take;

// The journal is filled with values a line-based file could mangle (a newline and a percent sign
// in a path, non-ASCII letters, spaces in an id), saved, and read back field by field;
// hadConflicts is never set here, so it must load as false.
TEST(SyncJournal, ReadsBackWhatItWroteAndNothingTorn) {
    QTemporaryDir dir;
    SyncJournal journal;
    journal.state = SyncJournal::State::Committed;
    journal.mode = 2;
    journal.dataFolder = dir.path() + "/data with\nnewline %41 and ünïcödé";
    journal.backupFolder = dir.path() + "/Backup";
    journal.hadImages = true;
    journal.newUserId = "ID with spaces";
    journal.previousUserId = "PREV";
    journal.newUserFolderExisted = false;
    ASSERT_TRUE(journal.Save());
    const QString path = SyncJournal::PathFor(journal.backupFolder);
    // The journal sits next to the backup folder, so a restore that mirrors the backup never sees
    // or copies it.
    EXPECT_EQ(path, dir.path() + "/Backup.journal") << "beside the backup, never inside it";

    const auto read = SyncJournal::Load(path);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->state, SyncJournal::State::Committed);
    EXPECT_EQ(read->mode, 2);
    EXPECT_EQ(read->dataFolder, journal.dataFolder);
    EXPECT_TRUE(read->hadImages);
    EXPECT_FALSE(read->hadConflicts);
    EXPECT_EQ(read->newUserId, "ID with spaces");
    EXPECT_EQ(read->previousUserId, "PREV");
    EXPECT_FALSE(read->newUserFolderExisted);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    // Three damaged files must each fail to load: the saved text cut just before its "end" marker,
    // foreign text that does end with "end", and an empty file.
    for (const QByteArray& broken : {whole.left(whole.indexOf("end")), QByteArray("garbage\nend\n"), QByteArray()}) {
        Put(path, broken);
        EXPECT_FALSE(SyncJournal::Load(path).has_value()) << broken.constData();
    }
    EXPECT_TRUE(journal.Remove());
    EXPECT_FALSE(QFileInfo::exists(path));
}

// A data folder, its backup made as the session makes it (links), and the changes a
// failed session leaves.
class Restore : public ::testing::Test {
protected:
    // The data folder gets top-level outlines, a link, pictures, conflicts and a folder of the
    // user's own; before is taken only once all of them exist.
    void SetUp() override {
        data = dir.path() + "/data";
        backup = dir.path() + "/Backup";
        Put(data + "/a.orv", "A");
        Put(data + "/b.orv", "B");
        Put(data + "/Images/p.png", "P");
        Put(data + "/Conflicts/c.orv", "C");
        Put(data + "/Own/x.txt", "the user's own folder");
        // The link's target is relative, so it resolves inside the data folder.
        ASSERT_EQ(::symlink("a.orv", (data + "/link.orv").toLocal8Bit().constData()), 0);
        before = Take(data);
    }
    void BackUp(const QString& to) {
        QDir().mkpath(to);
        // Top-level files are linked or copied, links are recreated with their target, and only
        // Images and Conflicts are copied as trees; Own is never backed up, yet the restored
        // folder must still equal before.
        for (const QString& name : QDir(data).entryList(QDir::Files | QDir::System | QDir::Hidden)) {
            const QString source = data + "/" + name;
            if (QFileInfo(source).isSymLink()) ASSERT_TRUE(QFile::link(QFileInfo(source).symLinkTarget(), to + "/" + name));
            else ASSERT_TRUE(LinkOrCopyFile(source, to + "/" + name));
        }
        for (const char* folder : {"/Images", "/Conflicts"})
            if (QFileInfo::exists(data + folder)) ASSERT_TRUE(CopyFolder(data + folder, to + folder, FileCopy::LinkWherePossible));
    }
    // What a session does: replaces, removes and adds files; never writes into one.
    void Change() {
        // Each file is removed before it is written again, because its backup entry may be a hard
        // link to the same file, and writing in place would change the backup too.
        RemoveFile(data + "/a.orv");
        Put(data + "/a.orv", "A changed");
        RemoveFile(data + "/b.orv");
        Put(data + "/added.orv", "added by the sync");
        Put(data + "/Images/q.png", "Q");
        DeleteFolderTree(data + "/Conflicts");
        // A work folder and a leftover restore file, neither in before, so the restore has to
        // clear both.
        Put(data + "/TempData/w.orv", "work");
        Put(data + "/~orvelle-restoring~.tmp", "a restore cut off");
    }

    QTemporaryDir dir;
    QString data, backup;
    Snapshot before;
};

TEST_F(Restore, PutsBackExactlyWhatTheBackupHoldsAndCanRunAgain) {
    BackUp(backup);
    const Snapshot backedUp = Take(backup);
    Change();
    // The two flags tell whether Images and Conflicts were backed up: true here, false in the test
    // where the data folder had neither.
    ASSERT_TRUE(RestoreLibraryFrom(backup, data, true, true));
    EXPECT_EQ(Take(data), before);
    EXPECT_TRUE(QFileInfo(data + "/link.orv").isSymLink()) << "a link comes back as a link";
    // An unchanged backup shows the restore never wrote through a shared link.
    EXPECT_EQ(Take(backup), backedUp) << "the backup is only read";

    // Cut off half way and run again: the same result.
    Put(data + "/added again.orv", "x");
    RemoveFile(data + "/Images/p.png");
    ASSERT_TRUE(RestoreLibraryFrom(backup, data, true, true));
    EXPECT_EQ(Take(data), before);
    ASSERT_TRUE(RestoreLibraryFrom(backup, data, true, true));
    EXPECT_EQ(Take(data), before);
}

TEST_F(Restore, FoldersTheDataFolderDidNotHaveAreRemoved) {
    // Both folders go before the snapshot and the backup, so the Images folder that Change creates
    // must be deleted by the restore.
    DeleteFolderTree(data + "/Images");
    DeleteFolderTree(data + "/Conflicts");
    before = Take(data);
    BackUp(backup);
    Change();
    ASSERT_TRUE(RestoreLibraryFrom(backup, data, false, false));
    EXPECT_EQ(Take(data), before);
    EXPECT_FALSE(QFileInfo::exists(data + "/Images"));
}

// A backup that is not whole is never mirrored: that would delete what it lacks.
TEST_F(Restore, ABackupThatIsNotWholeChangesNothing) {
    BackUp(backup);
    Change();
    const Snapshot changed = Take(data);
    // The backup lacks Images although the flag says it had them; the restore must refuse and
    // change nothing.
    DeleteFolderTree(backup + "/Images");
    EXPECT_FALSE(RestoreLibraryFrom(backup, data, true, true));
    EXPECT_EQ(Take(data), changed);
    // A backup folder that does not exist is refused the same way.
    EXPECT_FALSE(RestoreLibraryFrom(dir.path() + "/no backup", data, false, false));
    EXPECT_EQ(Take(data), changed);
}

// Where the backup lies on another file system, files come back as copies.
TEST_F(Restore, ABackupOnAnotherFileSystemIsCopiedBack) {
    // The test is skipped unless this folder has a different device id from the data folder.
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/orvelle-restore-XXXXXX"));
    struct stat a {}, b {};
    if (!elsewhere.isValid() || ::stat(elsewhere.path().toLocal8Bit().constData(), &a) != 0 ||
        ::stat(data.toLocal8Bit().constData(), &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system to hold the backup";
    const QString far = elsewhere.path() + "/Backup";
    // A hard link cannot cross file systems, so this backup and its restore must work from copies.
    BackUp(far);
    Change();
    ASSERT_TRUE(RestoreLibraryFrom(far, data, true, true));
    EXPECT_EQ(Take(data), before);
}

}  // namespace
