// The merge of a Synchronize sync and its folder helpers, on real outline files in a
// temporary data folder.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "storage/CDeletedOutlinesDatabase.h"
#include "storage/COutlineDatabase.h"
#include "storage/OutlineHeader.h"
#include "sync/CSyncMerge.h"
#include "sync/ISyncHost.h"
#include "sync/SyncFolders.h"
#include "SyncTestFiles.h"

namespace {

using synctest::Outline;
using synctest::Put;

// Stands in for the host and keeps the text of each message the merge shows, dropping the second
// argument, so a test can check that a step ran without telling the user anything.
struct MessageLog : ISyncHost {
    QStringList shown;
    void ShowMessage(const QString& text, const QString&) override { shown << text; }
};

// Each test gets a fresh temporary root: data is root/data, where the library's outlines lie, and
// work is data/TempData, where received files and the deleted list wait. The Images folder exists
// before any merge runs, and the whole tree goes away with the QTemporaryDir.
class Merge : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        data = root.filePath("data");
        work = data + "/TempData";
        // Making work also makes data, since work lies inside it.
        QDir().mkpath(work);
        QDir().mkpath(data + "/Images");
    }
    // A failed open gives "<unreadable>" instead of stopping the test, so a broken or missing file
    // shows up as a wrong title in the EXPECT_EQ that reads it.
    static QString Title(const QString& path) {
        COutlineDatabase db;
        return db.Open(path, 0) ? db.GetTitle() : QString("<unreadable>");
    }
    // Writes the list that ProcessDeletedFiles reads from work/DeletedFiles.xml. A failed save
    // ends only this helper, so the calling test goes on and fails on its own checks.
    void DeletedList(const QStringList& uids) {
        CDeletedOutlinesDatabase db;
        db.InitNew();
        for (const QString& u : uids) db.AddDeleted(u);
        ASSERT_TRUE(db.Save(work + "/DeletedFiles.xml", 0));
    }
    // Builds a new CSyncMerge over the fixture's folders and message log; each test calls it once
    // for each step it runs.
    CSyncMerge merge() { return CSyncMerge(data, work, host); }

    QTemporaryDir root;
    QString data, work;
    MessageLog host;
};

// Deleted outlines are found by the DocUID inside the file, not by name. The .ort file goes even
// though its name differs, and Gone.orv goes despite its modified flag. The unknown UID FFFF…
// matches nothing and shows no message, and notes.txt is not an outline, so it is left alone.
TEST_F(Merge, DeletionsMatchByDocUIDOnlyAndSkipNonOutlines) {
    Outline(data + "/Kept.orv", "AAAA000000000001", 0);
    Outline(data + "/Gone.orv", "AAAA000000000002", 1);  // changed here: deleted all the same
    Outline(data + "/Renamed on desktop.ort", "AAAA000000000003", 0);
    Put(data + "/notes.txt", "not an outline");
    DeletedList({"AAAA000000000003", "AAAA000000000002", "FFFF000000000000"});
    ASSERT_TRUE(merge().ProcessDeletedFiles());
    EXPECT_TRUE(QFile::exists(data + "/Kept.orv"));
    EXPECT_FALSE(QFile::exists(data + "/Gone.orv"));
    EXPECT_FALSE(QFile::exists(data + "/Renamed on desktop.ort"));
    EXPECT_TRUE(QFile::exists(data + "/notes.txt"));
    EXPECT_TRUE(host.shown.isEmpty());
}

// A conflict kept by an earlier sync may be the only copy of what was written then: a new
// conflict of the same outline takes the plain name, the older one a numbered name beside it.
TEST_F(Merge, AnEarlierConflictOfTheSameNameIsKept) {
    // The local copy carries the modified flag, and an older conflict copy already sits under
    // Conflicts/Both.orv, so three versions of one DocUID meet here.
    Outline(data + "/Both.orv", "C000000000000001", 1, "desktop, second time");
    Outline(data + "/Conflicts/Both.orv", "C000000000000001", 1, "desktop, first time");
    Outline(work + "/Both.orv", "C000000000000001", 0, "handheld");

    ASSERT_TRUE(merge().ProcessModifiedFiles());

    EXPECT_EQ(Title(data + "/Both.orv"), "handheld");
    EXPECT_EQ(Title(data + "/Conflicts/Both.orv"), "desktop, second time");
    // The older conflict gets a numbered name the test does not fix, so every file in Conflicts is
    // read and the sorted titles are compared.
    QStringList titles;
    for (const QString& name : QDir(data + "/Conflicts").entryList(QDir::Files)) titles << Title(data + "/Conflicts/" + name);
    titles.sort();
    EXPECT_EQ(titles, QStringList({"desktop, first time", "desktop, second time"}));
    EXPECT_TRUE(host.shown.isEmpty());
}

// A deleted list that does not parse fails the whole step, and no outline is deleted.
TEST_F(Merge, UnreadableDeletedListFailsTheStep) {
    Outline(data + "/Kept.orv", "AAAA000000000001", 0);
    Put(work + "/DeletedFiles.xml", "<broken");
    EXPECT_FALSE(merge().ProcessDeletedFiles());
    EXPECT_TRUE(QFile::exists(data + "/Kept.orv"));
}

// Received outlines match local ones by DocUID. Both renamed.orv carries the UID of Both.orv, so
// the local file goes, and because its flag is 1 its contents move to Conflicts under the old
// name. HandheldOnly.orv has flag 0, so it is replaced with no conflict copy. Untouched.orv has no
// received partner and stays. Non-outline files move to Images, and .DS_Store ends up in neither
// folder.
TEST_F(Merge, ReceivedOutlinesReplaceLocalOnesAndConflictsKeepTheDesktopVersion) {
    Outline(data + "/Both.orv", "B000000000000001", 1, "desktop version");
    Outline(data + "/HandheldOnly.orv", "B000000000000002", 0, "old");
    Outline(data + "/Untouched.orv", "B000000000000003", 1, "mine");
    Outline(work + "/Both renamed.orv", "B000000000000001", 0, "handheld version");
    Outline(work + "/HandheldOnly.orv", "B000000000000002", 0, "new");
    Outline(work + "/Brand new.orv", "B000000000000004", 0, "added");
    Put(work + "/photo.jpg", "JPEG");
    Put(work + "/trick.png.orv", "PNG really");  // a picture by its name
    Put(work + "/.DS_Store", "junk");

    ASSERT_TRUE(merge().ProcessModifiedFiles());

    EXPECT_FALSE(QFile::exists(data + "/Both.orv")) << "the handheld's new name wins";
    EXPECT_EQ(Title(data + "/Both renamed.orv"), "handheld version");
    EXPECT_EQ(Title(data + "/Conflicts/Both.orv"), "desktop version");
    EXPECT_EQ(Title(data + "/HandheldOnly.orv"), "new");
    EXPECT_FALSE(QFile::exists(data + "/Conflicts/HandheldOnly.orv")) << "changed only on the handheld";
    EXPECT_EQ(Title(data + "/Untouched.orv"), "mine");
    EXPECT_EQ(Title(data + "/Brand new.orv"), "added");
    EXPECT_TRUE(QFile::exists(data + "/Images/photo.jpg"));
    EXPECT_TRUE(QFile::exists(data + "/Images/trick.png.orv"));
    EXPECT_FALSE(QFile::exists(data + "/.DS_Store"));
    EXPECT_FALSE(QFile::exists(data + "/Images/.DS_Store"));
}

// A received outline that lands on the name of a local outline with another DocUID
// replaces that file; a later received outline of the local one's DocUID must then not
// delete what now lies under that name.
TEST_F(Merge, AFileNameTakenByAnEarlierReceivedOutlineIsNotMatchedAgain) {
    // The local file holds D2 under the name that the received D1 takes. The received D2 comes
    // under a name meant to follow "Shared name.orv".
    Outline(data + "/Shared name.orv", "D000000000000002", 1, "local of D2");
    Outline(work + "/Shared name.orv", "D000000000000001", 0, "handheld D1");
    Outline(work + "/Z later.orv", "D000000000000002", 0, "handheld D2");

    ASSERT_TRUE(merge().ProcessModifiedFiles());

    // D1 stays under the shared name, so matching the received D2 did not delete it, and D2 lands
    // under its own received name.
    EXPECT_EQ(Title(data + "/Shared name.orv"), "handheld D1");
    EXPECT_EQ(Title(data + "/Z later.orv"), "handheld D2");
}

// Each case fails ProcessModifiedFiles for a different reason: a local file in data that is no
// outline, or a received .orv whose bytes are no outline. The deleted step, by contrast, passes
// over such local files.
TEST_F(Merge, UnreadableOutlinesFailTheModifiedStep) {
    struct Case {
        const char* label;
        bool strayLocal;   // a local file that is no outline
        bool badReceived;  // a received file that is no outline
    };
    for (const Case& c : {Case{"StrayLocalFile", true, false}, Case{"BadReceivedFile", false, true}}) {
        SCOPED_TRACE(c.label);
        // Removes all of data, including work and Images, so each case starts empty; only work is
        // made again.
        DeleteFolderTree(data);
        QDir().mkpath(work);
        Outline(data + "/Mine.orv", "C000000000000001", 0);
        if (c.strayLocal) Put(data + "/readme.txt", "text");
        if (c.badReceived) Put(work + "/Bad.orv", "<nope");
        else Outline(work + "/Theirs.orv", "C000000000000002", 0);
        EXPECT_FALSE(merge().ProcessModifiedFiles());
    }
}

// Collects each outline with the modified flag, then the pictures it names that exist in Images.
// The empty name, "../../secret.png", the subfolder name and the missing file are left out, while
// a.png appears twice because the outline names it twice. Same.orv has flag 0, so b.png comes only
// from Tpl.ort, and Conflicts/Old.orv is outside the listed folder.
TEST_F(Merge, CollectsChangedOutlinesWithTheirExistingSafePictures) {
    Put(data + "/Images/a.png", "A");
    Put(data + "/Images/b.png", "B");
    // From data/Images, "../../secret.png" leads to data and then to the root, which is exactly
    // where this file lies, so it would be found if the name were followed.
    Put(root.filePath("secret.png"), "outside");
    Outline(data + "/Changed.orv", "D000000000000001", 1, "c",
            {"a.png", "", "../../secret.png", "sub/x.png", "missing.png", "a.png"});
    Outline(data + "/Same.orv", "D000000000000002", 0, "s", {"b.png"});
    Outline(data + "/Plain.orv", "D000000000000003", 1);
    Outline(data + "/Tpl.ort", "D000000000000004", 1, "t", {"b.png"});
    Outline(data + "/Conflicts/Old.orv", "D000000000000005", 1);
    QDir().mkpath(data + "/Conflicts");
    QStringList list;
    // The list grows across calls, one pattern at a time, so .orv entries come before .ort ones.
    const CSyncMerge m = merge();
    m.CollectModifiedFiles(list, "*.orv");
    m.CollectModifiedFiles(list, "*.ort");
    EXPECT_EQ(list, (QStringList{data + "/Changed.orv", data + "/Images/a.png", data + "/Images/a.png",
                                 data + "/Plain.orv", data + "/Tpl.ort", data + "/Images/b.png"}));
}

// The flag is cleared in place where the file holds it as the program writes it (the
// storage's tests show which files those are), and by a whole save everywhere else.
TEST_F(Merge, ClearModifiedFlagInPlaceOrBySaving) {
    // Each case edits the saved bytes first, then clears the flag. Afterwards the quick header
    // check and a full open must both read 0, and the title must survive. The cases cover extra
    // spaces, a header-like decoy in an XML comment before the root, a flag that is already clear,
    // a decoy that reads clear while the real flag is set, and a 20000-byte comment before the
    // root.
    struct Case {
        const char* label;
        QByteArray from, to;  // a change to the saved file before clearing
    };
    const Case cases[] = {
        {"AsSaved", "", ""},
        {"Spaced", "<Modified>1</Modified>", "<Modified> 1 </Modified>"},
        {"DecoyInAComment", "<OrvelleDoc>", "<!-- <Header><Modified>1</Modified></Header> --><OrvelleDoc>"},
        {"AlreadyClear", "<Modified>1</Modified>", "<Modified>0</Modified>"},
        {"ClearDecoyInAComment", "<OrvelleDoc>", "<!-- <Header><Modified>0</Modified></Header> --><OrvelleDoc>"},
        {"LongHeader", "<OrvelleDoc>", "<!--" + QByteArray(20000, 'x') + "--><OrvelleDoc>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = data + "/F.orv";
        Outline(path, "E000000000000009", 1, "flagged");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        f.close();
        if (!c.from.isEmpty()) {
            // The text to replace must be there, or the case would quietly test the unedited file.
            ASSERT_TRUE(bytes.contains(c.from));
            bytes.replace(c.from, c.to);
            QFile::remove(path);
            Put(path, bytes);
        }
        EXPECT_TRUE(CSyncMerge::ClearModifiedFlag(path));
        EXPECT_TRUE(OutlineHeader::ModifiedReadsClear(path)) << "cleared is cleared";
        COutlineDatabase db;
        ASSERT_TRUE(db.Open(path, 0));
        EXPECT_EQ(db.GetModified(), 0);
        EXPECT_EQ(db.GetTitle(), "flagged");
    }
}

// A read-only outline is still cleared. A text file is no outline, so it reports success with
// nothing done. A named pipe fails the quick header check, yet clearing returns true instead of
// blocking on an open that waits for a writer.
TEST_F(Merge, ClearModifiedFlag) {
    Outline(data + "/X.orv", "E000000000000001", 1);
    QFile::setPermissions(data + "/X.orv", QFileDevice::ReadOwner);
    EXPECT_TRUE(CSyncMerge::ClearModifiedFlag(data + "/X.orv"));
    COutlineDatabase db;
    ASSERT_TRUE(db.Open(data + "/X.orv", 0));
    EXPECT_EQ(db.GetModified(), 0);
    Put(data + "/text.txt", "plain");
    EXPECT_TRUE(CSyncMerge::ClearModifiedFlag(data + "/text.txt")) << "not an outline: nothing to do";
    ASSERT_EQ(::mkfifo(QFile::encodeName(data + "/pipe.orv").constData(), 0644), 0);
    EXPECT_FALSE(OutlineHeader::ModifiedReadsClear(data + "/pipe.orv"));
    EXPECT_TRUE(CSyncMerge::ClearModifiedFlag(data + "/pipe.orv")) << "a named pipe is no outline, and must not hold us";
}

// Gives the inode number, or 0 when stat fails.
ino_t Inode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// The session's backup holds hard links to the library's files: clearing the flag of a
// linked file must leave the other link's bytes as they were.
TEST_F(Merge, ClearingAFlagNeverWritesThroughAnotherLink) {
    Outline(data + "/Linked.orv", "E000000000000002", 1, "linked");
    QDir().mkpath(root.filePath("backup"));
    ASSERT_TRUE(LinkOrCopyFile(data + "/Linked.orv", root.filePath("backup/Linked.orv")));
    // Shows that the two names really share one inode before clearing, so the test covers the
    // hard-link case at all.
    ASSERT_EQ(Inode(data + "/Linked.orv"), Inode(root.filePath("backup/Linked.orv")));
    EXPECT_TRUE(CSyncMerge::ClearModifiedFlag(data + "/Linked.orv"));
    COutlineDatabase cleared, kept;
    ASSERT_TRUE(cleared.Open(data + "/Linked.orv", 0));
    ASSERT_TRUE(kept.Open(root.filePath("backup/Linked.orv"), 0));
    // The library's name reads 0 while the backup keeps flag 1 and its title, so the linked bytes
    // were not rewritten.
    EXPECT_EQ(cleared.GetModified(), 0);
    EXPECT_EQ(kept.GetModified(), 1);
    EXPECT_EQ(kept.GetTitle(), "linked");
}

// On one file system the target becomes a hard link with the same inode. An existing target is
// refused. On another file system the bytes are copied.
TEST(SyncFolders, LinkOrCopyFileCopiesWhereNoLinkCanBeMade) {
    QTemporaryDir root;
    Put(root.filePath("a.orv"), "bytes");
    ASSERT_TRUE(LinkOrCopyFile(root.filePath("a.orv"), root.filePath("b.orv")));
    EXPECT_EQ(Inode(root.filePath("b.orv")), Inode(root.filePath("a.orv")));
    EXPECT_FALSE(LinkOrCopyFile(root.filePath("a.orv"), root.filePath("b.orv"))) << "the target must not exist";
    // Another file system: /dev/shm is a memory file system where there is one.
    QTemporaryDir other(QStringLiteral("/dev/shm/orvelle-link-XXXXXX"));
    // Compares st_dev of both folders and skips when no /dev/shm folder can be made or it is on
    // the same device as the temporary root.
    struct stat here {}, there {};
    if (!other.isValid() || ::stat(QFile::encodeName(other.path()).constData(), &there) != 0 ||
        ::stat(QFile::encodeName(root.path()).constData(), &here) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system to copy to";
    ASSERT_TRUE(LinkOrCopyFile(root.filePath("a.orv"), other.filePath("c.orv")));
    QFile c(other.filePath("c.orv"));
    ASSERT_TRUE(c.open(QIODevice::ReadOnly));
    EXPECT_EQ(c.readAll(), "bytes");
}

// Lists full paths of the plain files directly in the folder, matching the pattern regardless of
// case. DeletedFiles.xml and Categories.xml are skipped, and so is the folder Images.orv, although
// its name matches. With an empty pattern every other file is listed, hidden .DS_Store included,
// in byte order with capitals before small letters.
TEST(SyncFolders, ListingSkipsSideFilesAndSubfoldersAndMatchesExtensionsInAnyCase) {
    QTemporaryDir root;
    const QString d = root.path();
    for (const char* name : {"a.orv", "B.ORV", "c.ort", "DeletedFiles.xml", "Categories.xml", ".DS_Store"})
        QFile(d + "/" + name).open(QIODevice::WriteOnly);
    QDir(d).mkpath("Images.orv");
    QStringList orv, all;
    ListFolderFiles(orv, d, "*.orv");
    ListFolderFiles(all, d, QString());
    EXPECT_EQ(orv, (QStringList{d + "/B.ORV", d + "/a.orv"}));
    EXPECT_EQ(all, (QStringList{d + "/.DS_Store", d + "/B.ORV", d + "/a.orv", d + "/c.ort"}));
}

// The tree holds a link to a folder outside it and a link back to itself. Copying keeps both as
// links, and copies ordinary and read-only files. Deleting the tree or the copy removes the links
// without touching the outside file, and deleting a path that does not exist returns false.
TEST(SyncFolders, DeleteAndCopyNeverFollowSymbolicLinks) {
    QTemporaryDir root;
    const QString outside = root.filePath("outside");
    QDir().mkpath(outside);
    QFile(outside + "/precious.orv").open(QIODevice::WriteOnly);
    const QString tree = root.filePath("tree");
    QDir().mkpath(tree + "/sub/deeper");
    QFile(tree + "/sub/deeper/f.orv").open(QIODevice::WriteOnly);
    QFile(tree + "/ro.orv").open(QIODevice::WriteOnly);
    QFile::setPermissions(tree + "/ro.orv", QFileDevice::ReadOwner);
    ASSERT_TRUE(QFile::link(outside, tree + "/sub/link"));
    ASSERT_TRUE(QFile::link(tree, tree + "/loop"));  // copying through it would never end

    // The copy's parent folder does not exist yet, so CopyFolder must make the whole path.
    const QString copy = root.filePath("copy/nested");
    EXPECT_TRUE(CopyFolder(tree, copy));
    EXPECT_TRUE(QFileInfo::exists(copy + "/sub/deeper/f.orv"));
    EXPECT_TRUE(QFileInfo::exists(copy + "/ro.orv"));
    EXPECT_TRUE(QFileInfo(copy + "/sub/link").isSymLink());
    EXPECT_TRUE(QFileInfo(copy + "/loop").isSymLink());

    EXPECT_TRUE(DeleteFolderTree(tree));
    EXPECT_FALSE(QFileInfo::exists(tree));
    EXPECT_TRUE(QFileInfo::exists(outside + "/precious.orv"));
    EXPECT_TRUE(DeleteFolderTree(root.filePath("copy")));
    EXPECT_TRUE(QFileInfo::exists(outside + "/precious.orv"));
    EXPECT_FALSE(DeleteFolderTree(root.filePath("never-there")));
}

// The target is read-only and longer than the new contents; afterwards it must hold exactly "new",
// not the new bytes over the rest of the old ones.
TEST(SyncFolders, CopyReplacesExistingFiles) {
    QTemporaryDir root;
    QDir().mkpath(root.filePath("from"));
    QDir().mkpath(root.filePath("to"));
    QFile f(root.filePath("from/x.orv"));
    f.open(QIODevice::WriteOnly);
    f.write("new");
    f.close();
    QFile g(root.filePath("to/x.orv"));
    g.open(QIODevice::WriteOnly);
    g.write("old contents");
    g.close();
    QFile::setPermissions(root.filePath("to/x.orv"), QFileDevice::ReadOwner);
    EXPECT_TRUE(CopyFolder(root.filePath("from"), root.filePath("to")));
    QFile r(root.filePath("to/x.orv"));
    ASSERT_TRUE(r.open(QIODevice::ReadOnly));
    EXPECT_EQ(r.readAll(), "new");
}

}  // namespace
