/*
 * Builds a library over a temporary data folder and checks how CRootList turns it into roots of
 * outlines and templates, plus a Conflicts root while that folder exists. Setting a category list
 * and then calling BuildRoots followed by ScanAll fills each root from the file headers.
 * UpdateFile then keeps a root in step with one file on disk. The file operations (duplicate, copy
 * as new, move, remove, rename and category replacement) are checked twice: once by reading the
 * written headers back through COutlineDatabase, and once against the lists. Unreadable files must
 * never be listed, changed or deleted.
 */
#include "library/CRootList.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "LibraryFixture.h"
#include "library/FileNames.h"
#include "platform/Prompter.h"
#include "storage/CCategoryDatabase.h"
#include "storage/CDeletedOutlinesDatabase.h"
#include "storage/COutlineDatabase.h"

namespace {

using librarytest::outlineXml;
using librarytest::readFile;
using librarytest::writeFile;

// The header fields of one outline file. A modified value of -1 means the file could not be
// opened.
struct Header {
    QString title, category, uid;
    int modified = -1;
};

// Opens the file only to read its header. When Open fails, the default Header is returned, so the
// caller sees empty strings and -1.
Header HeaderOf(const QString& path) {
    COutlineDatabase db;
    Header h;
    if (!db.Open(path, 0)) return h;
    h.title = db.GetTitle();
    h.category = db.GetCategory();
    h.uid = db.GetDocUID();
    h.modified = db.GetModified();
    return h;
}

// Titles in the root's current order, so comparing them also checks sorting and where UpdateFile
// puts an entry.
QStringList titles(const CFileTreeRoot* root) {
    QStringList out;
    for (int i = 0; i < root->GetCount(); ++i) out << root->GetAt(i)->GetTitle();
    return out;
}

// Each test gets a new temporary directory with a "data" folder inside it. The categories are
// reset to Unfiled alone and handed to the roots before any build, so that categories found while
// scanning are added to this list.
class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = dir_.path() + "/data";
        QDir().mkpath(folder_);
        categories_.ResetToUnfiled();
        roots_.SetCategoryList(&categories_);
    }
    QString path(const QString& name) const { return folder_ + "/" + name; }
    // An ASSERT failure here only returns from this helper, not from the calling test, although
    // gtest still marks the test as failed.
    void outline(const QString& name, const QString& title, const QString& category = "Unfiled",
                 const QString& uid = "00010AFF10203040") {
        ASSERT_TRUE(writeFile(path(name), outlineXml(title, category, uid)));
    }
    // BuildRoots only creates the roots, and ScanAll reads the files into them, so both are
    // needed. The tests call this again after changing the disk to rebuild from scratch.
    void build() {
        roots_.BuildRoots(folder_);
        roots_.ScanAll();
    }
    CFileTreeRoot* outlines() const { return roots_.FindRoot(RootKind::Outlines); }
    CFileTreeRoot* templates() const { return roots_.FindRoot(RootKind::Templates); }

    QTemporaryDir dir_;
    QString folder_;
    CCategoryList categories_;
    CRootList roots_;
};

// Without a Conflicts folder there are two roots. Once it exists, a third root lists its files,
// and those files are not counted among the outlines.
TEST_F(LibraryTest, TheConflictsRootExistsOnlyWithItsFolder) {
    build();
    ASSERT_EQ(roots_.GetCount(), 2);
    EXPECT_EQ(roots_.GetAt(0)->GetName(), "Outlines");
    EXPECT_EQ(roots_.GetAt(1)->GetName(), "Templates");
    EXPECT_EQ(roots_.GetConflictsFolder(), "");
    QDir().mkdir(path("Conflicts"));
    outline("Conflicts/c.orv", "Clash");
    build();
    ASSERT_EQ(roots_.GetCount(), 3);
    EXPECT_EQ(roots_.GetAt(2)->GetName(), "Conflicts");
    EXPECT_EQ(roots_.GetAt(2)->GetKind(), RootKind::Conflicts);
    EXPECT_EQ(titles(roots_.GetAt(2)), QStringList({"Clash"}));
    EXPECT_TRUE(roots_.IsConflictFile(path("Conflicts/c.orv")));
    EXPECT_FALSE(roots_.IsConflictFile(path("c.orv")));
    EXPECT_EQ(titles(outlines()), QStringList());
}

// A missing data folder is created, and the folder path ends with '/'. An empty folder path gives
// no roots, and ScanAll and UpdateFile must then return without touching any root.
TEST_F(LibraryTest, AMissingDataFolderIsCreatedAndAnEmptyOneGivesNoRoots) {
    folder_ = dir_.path() + "/new";
    build();
    EXPECT_TRUE(QFileInfo(folder_).isDir());
    EXPECT_EQ(outlines()->GetFolder(), folder_ + "/");
    roots_.BuildRoots("");
    EXPECT_EQ(roots_.GetCount(), 0);
    roots_.ScanAll();
    roots_.UpdateFile("x.orv");
}

// A null prompter keeps a failed header read silent. With a prompter, the failure is shown to the
// user exactly once, with the file's path in the message.
TEST_F(LibraryTest, AHeaderReadThatIsNotQuietTellsTheUser) {
    ASSERT_TRUE(writeFile(path("bad.orv"), "nonsense"));
    platform::ScriptedPrompter prompter;
    CTreeData info(path("bad.orv"));
    EXPECT_FALSE(info.ReadHeader(nullptr));
    EXPECT_TRUE(prompter.Asked().empty());
    EXPECT_FALSE(info.ReadHeader(&prompter));
    ASSERT_EQ(prompter.Asked().size(), 1u);
    EXPECT_EQ(prompter.Asked()[0].text, "Unknown exception : file " + path("bad.orv"));
}

// ".ORV" counts as an outline, so extensions are matched regardless of case. A dot-file, another
// extension, Categories.xml and a directory named like an outline are all left out.
TEST_F(LibraryTest, ScanListsOutlinesAndTemplatesByExtensionIgnoringCase) {
    outline("Notes.ORV", "Upper");
    outline("Notes.ort", "Template");
    outline(".hidden.orv", "Hidden");
    outline("notes.txt", "Text");
    outline("Categories.xml", "Cat");
    QDir().mkdir(path("folder.orv"));
    build();
    EXPECT_EQ(titles(outlines()), QStringList({"Upper"}));
    EXPECT_EQ(titles(templates()), QStringList({"Template"}));
}

// Each file here is unreadable as an outline, including good content cut short or preceded by
// junk. None is listed, by a full scan or by UpdateFile, and the bytes of each are left as
// written.
TEST_F(LibraryTest, UnreadableFilesAreLeftOutAndLeftAlone) {
    struct Bad { const char* name; QByteArray bytes; };
    const QByteArray good = outlineXml("Good", "Unfiled", "00010AFF10203040", 5);
    const Bad bad[] = {
        {"empty.orv", ""},
        {"text.orv", "just some text"},
        {"truncated.orv", good.left(good.size() - 40)},
        {"header-only.orv", good.left(good.indexOf("<OutlineItems>"))},
        {"wrong-root.orv", "<OrvelleCategories><Version>1</Version></OrvelleCategories>"},
        {"no-title.orv", "<OrvelleDoc><Header><Category>x</Category></Header></OrvelleDoc>"},
        {"binary.orv", QByteArray("\x00\x01\x02\xff", 4)},
        {"junk-first.orv", "junk" + good},
    };
    for (const Bad& b : bad) ASSERT_TRUE(writeFile(path(b.name), b.bytes));
    ASSERT_TRUE(writeFile(path("good.orv"), good));
    build();
    EXPECT_EQ(titles(outlines()), QStringList({"Good"}));
    for (const Bad& b : bad) {
        EXPECT_EQ(readFile(path(b.name)), b.bytes) << b.name;
        roots_.UpdateFile(path(b.name));
        EXPECT_EQ(roots_.FindFile(path(b.name)), nullptr) << b.name;
    }
}

// Only write permission is left on the file. If the process can still read it, as root can, the
// case cannot be shown and is skipped.
TEST_F(LibraryTest, FilesWithoutReadPermissionAreLeftOut) {
    outline("locked.orv", "Locked");
    QFile::setPermissions(path("locked.orv"), QFileDevice::WriteOwner);
    if (access(path("locked.orv").toLocal8Bit().constData(), R_OK) == 0) {
        GTEST_SKIP() << "running with privileges that read any file (root); the mode cannot hide it";
    }
    build();
    EXPECT_EQ(outlines()->GetCount(), 0);
}

// A file the owner cannot write is still listed, but it is flagged read-only. The writable file's
// size and modification time come from the disk.
TEST_F(LibraryTest, ReadOnlyFilesAreListedAsReadOnly) {
    outline("ro.orv", "Read only");
    outline("rw.orv", "Writable");
    QFile::setPermissions(path("ro.orv"), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    build();
    ASSERT_EQ(outlines()->GetCount(), 2);
    EXPECT_TRUE(roots_.FindFile(path("ro.orv"))->IsReadOnly());
    EXPECT_FALSE(roots_.FindFile(path("rw.orv"))->IsReadOnly());
    EXPECT_GT(roots_.FindFile(path("rw.orv"))->GetSize(), 0);
    EXPECT_TRUE(roots_.FindFile(path("rw.orv"))->GetModified().isValid());
}

// Category names are compared with case. "Work" from two files is added once, and "work" becomes a
// third entry. Each new category gets its own uid, different from Unfiled's.
TEST_F(LibraryTest, UnknownCategoriesJoinTheListOnce) {
    outline("a.orv", "A", "Work");
    outline("b.orv", "B", "Work");
    outline("c.orv", "C", "work");
    build();
    ASSERT_EQ(categories_.GetCount(), 3);
    EXPECT_EQ(categories_.GetAt(0)->name, "Unfiled");
    ASSERT_NE(categories_.FindByName("Work"), nullptr);
    ASSERT_NE(categories_.FindByName("work"), nullptr);
    EXPECT_NE(categories_.FindByName("Work")->uid, categories_.FindByName("work")->uid);
    EXPECT_NE(categories_.FindByName("Work")->uid, kUnfiledCategoryUID);
}

// A new file is added, a changed file is read again and moves to the end of the list, and a
// removed file is dropped. An .ort file goes to the templates, and a path outside the data folder
// changes nothing.
TEST_F(LibraryTest, UpdateFileFollowsTheDisk) {
    outline("a.orv", "A");
    build();
    outline("b.orv", "B");
    roots_.UpdateFile(path("b.orv"));
    EXPECT_EQ(titles(outlines()), QStringList({"A", "B"}));
    outline("a.orv", "A changed");
    roots_.UpdateFile(path("a.orv"));
    EXPECT_EQ(titles(outlines()), QStringList({"B", "A changed"}));
    QFile::remove(path("b.orv"));
    roots_.UpdateFile(path("b.orv"));
    EXPECT_EQ(titles(outlines()), QStringList({"A changed"}));
    outline("t.ort", "T");
    roots_.UpdateFile(path("t.ort"));
    EXPECT_EQ(titles(templates()), QStringList({"T"}));
    roots_.UpdateFile(dir_.path() + "/elsewhere.orv");
    EXPECT_EQ(outlines()->GetCount(), 1);
}

// Titles and categories sort without regard to case: categories "a", "b" and "C" give cherry,
// banana, Apple. Category sorting leaves the templates as they were. The last order is shared by
// all roots of one list. After UpdateFile puts 1.orv last, Resort applies file name descending
// again, giving 3, 2, 1.
TEST_F(LibraryTest, SortsRememberTheirOrderAndLeaveTemplatesUnsortedByCategory) {
    outline("1.orv", "banana", "b");
    outline("2.orv", "Apple", "C");
    outline("3.orv", "cherry", "a");
    outline("1.ort", "t1", "z");
    outline("2.ort", "t2", "a");
    build();
    outlines()->SortByTitle(true);
    EXPECT_EQ(titles(outlines()), QStringList({"Apple", "banana", "cherry"}));
    outlines()->SortByTitle(false);
    EXPECT_EQ(titles(outlines()), QStringList({"cherry", "banana", "Apple"}));
    outlines()->SortByCategory(true);
    EXPECT_EQ(titles(outlines()), QStringList({"cherry", "banana", "Apple"}));
    const QStringList templatesBefore = titles(templates());
    templates()->SortByCategory(true);
    EXPECT_EQ(titles(templates()), templatesBefore);
    outlines()->SortByFileName(false);
    EXPECT_EQ(roots_.LastSortOrder(), SortOrder::FileNameDescending);
    EXPECT_EQ(templates()->LastSortOrder(), SortOrder::FileNameDescending) << "the roots share the order";
    outlines()->SortByTitle(true);
    outlines()->SortByFileName(false);
    roots_.UpdateFile(path("1.orv"));
    outlines()->Resort();
    EXPECT_EQ(titles(outlines()), QStringList({"cherry", "Apple", "banana"}));
}

// Two windows' libraries over the same folder: one's sort is not the other's.
TEST_F(LibraryTest, TwoLibrariesKeepTheirOwnSortOrder) {
    outline("1.orv", "banana");
    outline("2.orv", "Apple");
    outline("3.orv", "cherry");
    build();
    CRootList other;
    other.BuildRoots(folder_);
    other.ScanAll();
    other.FindRoot(RootKind::Outlines)->SortByTitle(true);
    outlines()->SortByTitle(false);
    EXPECT_EQ(other.LastSortOrder(), SortOrder::TitleAscending);
    EXPECT_EQ(roots_.LastSortOrder(), SortOrder::TitleDescending);
    other.UpdateFile(path("1.orv"));
    other.FindRoot(RootKind::Outlines)->Resort();
    EXPECT_EQ(titles(other.FindRoot(RootKind::Outlines)), QStringList({"Apple", "banana", "cherry"}));
    other.BuildRoots(folder_);
    EXPECT_EQ(other.LastSortOrder(), SortOrder::TitleAscending) << "kept through a rebuild of the roots";
}

// Sixty-four equal titles and categories sorted descending must still leave all 64 entries in the
// list.
TEST_F(LibraryTest, DescendingSortsOfEqualKeysAreSafe) {
    for (int i = 0; i < 64; ++i) outline(QString("f%1.orv").arg(i), "Same");
    build();
    outlines()->SortByTitle(false);
    outlines()->SortByCategory(false);
    EXPECT_EQ(outlines()->GetCount(), 64);
}

// A duplicate gets the new title, the same doc uid and a modified value of 1, and it joins the
// list. A target that already exists makes the call fail with its bytes unchanged.
TEST_F(LibraryTest, DuplicateKeepsTheDocUidAndNeverOverwrites) {
    outline("a.orv", "A", "Work", "1111111111111111");
    outline("taken.orv", "Taken");
    build();
    ASSERT_TRUE(roots_.DuplicateFile(path("a.orv"), path("copy.orv"), "Copy of A"));
    const Header h = HeaderOf(path("copy.orv"));
    EXPECT_EQ(h.title, "Copy of A");
    EXPECT_EQ(h.uid, "1111111111111111");
    EXPECT_EQ(h.modified, 1);
    ASSERT_NE(roots_.FindFile(path("copy.orv")), nullptr);
    const QByteArray before = readFile(path("taken.orv"));
    EXPECT_FALSE(roots_.DuplicateFile(path("a.orv"), path("taken.orv"), "X"));
    EXPECT_EQ(readFile(path("taken.orv")), before);
}

// Each copy gets a new 16-character uid of its own and a modified value of 1. The category is the
// one given, or the source's when none is given. A source that cannot be read yields false and no
// target file.
TEST_F(LibraryTest, CopyAsNewGivesANewIdentityAndOptionallyACategory) {
    outline("t.ort", "Template", "Work", "1111111111111111");
    build();
    ASSERT_TRUE(roots_.CopyAsNew(path("t.ort"), path("n.orv"), QString("Home")));
    ASSERT_TRUE(roots_.CopyAsNew(path("t.ort"), path("m.orv")));
    const Header n = HeaderOf(path("n.orv"));
    const Header m = HeaderOf(path("m.orv"));
    EXPECT_EQ(n.category, "Home");
    EXPECT_EQ(m.category, "Work");
    EXPECT_EQ(n.modified, 1);
    EXPECT_NE(n.uid, "1111111111111111");
    EXPECT_EQ(n.uid.size(), 16);
    EXPECT_NE(n.uid, m.uid);
    EXPECT_EQ(outlines()->GetCount(), 2);
    // A source that is not an outline leaves no copy behind.
    ASSERT_TRUE(writeFile(path("bad.ort"), "garbage"));
    EXPECT_FALSE(roots_.CopyAsNew(path("bad.ort"), path("bad.orv")));
    EXPECT_FALSE(QFile::exists(path("bad.orv")));
}

// Records each call's arguments in order in one flat list per event, so a single comparison checks
// both the paths and their order.
struct RecordingObserver : CLibraryObserver {
    void OnFileMoved(const QString& o, const QString& n) override { moved << o << n; }
    void OnFileRenamed(const QString& o, const QString& n, const QString& t) override { renamed << o << n << t; }
    QStringList moved, renamed;
};

// Plan.ort is taken, so the target reference is changed to the free name "Pl-1.ort". The title
// stays "Plan" rather than the one passed in, and the uid is replaced. The observer hears the old
// and the new path.
TEST_F(LibraryTest, MoveToRootTakesAFreeNameAndANewIdentity) {
    outline("Plan.orv", "Plan", "Work", "1111111111111111");
    outline("Plan.ort", "Existing template");
    build();
    RecordingObserver observer;
    roots_.SetObserver(&observer);
    QString target = path("Plan.ort");
    ASSERT_TRUE(roots_.MoveToRoot(path("Plan.orv"), target, "ignored"));
    EXPECT_EQ(target, path("Pl-1.ort"));
    EXPECT_FALSE(QFile::exists(path("Plan.orv")));
    EXPECT_EQ(HeaderOf(target).title, "Plan");
    EXPECT_NE(HeaderOf(target).uid, "1111111111111111");
    EXPECT_EQ(titles(outlines()), QStringList());
    EXPECT_EQ(templates()->GetCount(), 2);
    EXPECT_EQ(observer.moved, QStringList({path("Plan.orv"), path("Pl-1.ort")}));
}

// A source whose header cannot be read is neither moved nor copied, and its bytes stay as they
// were.
TEST_F(LibraryTest, MoveToRootLeavesAnUnreadableSourceWhereItIs) {
    ASSERT_TRUE(writeFile(path("bad.orv"), "<OrvelleDoc><Header>"));
    build();
    QString target = path("bad.ort");
    EXPECT_FALSE(roots_.MoveToRoot(path("bad.orv"), target));
    EXPECT_EQ(readFile(path("bad.orv")), QByteArray("<OrvelleDoc><Header>"));
    EXPECT_FALSE(QFile::exists(target));
}

// Each removal appends the file's doc uid to DeletedFiles.xml before the file goes. NextDeleted
// returns the uids in removal order and then false.
TEST_F(LibraryTest, RemoveRecordsTheDocUidsInOrderBeforeDeleting) {
    outline("a.orv", "A", "Unfiled", "AAAAAAAAAAAAAAAA");
    outline("b.orv", "B", "Unfiled", "BBBBBBBBBBBBBBBB");
    build();
    ASSERT_TRUE(roots_.RemoveFile(path("a.orv")));
    ASSERT_TRUE(roots_.RemoveFile(path("b.orv")));
    EXPECT_FALSE(QFile::exists(path("a.orv")));
    EXPECT_EQ(outlines()->GetCount(), 0);
    CDeletedOutlinesDatabase deleted;
    ASSERT_TRUE(deleted.Open(path("DeletedFiles.xml"), 0));
    QString uid;
    ASSERT_TRUE(deleted.NextDeleted(uid));
    EXPECT_EQ(uid, "AAAAAAAAAAAAAAAA");
    ASSERT_TRUE(deleted.NextDeleted(uid));
    EXPECT_EQ(uid, "BBBBBBBBBBBBBBBB");
    EXPECT_FALSE(deleted.NextDeleted(uid));
}

// A file that cannot be read is not removed, and RemoveFile returns false.
TEST_F(LibraryTest, RemoveKeepsWhatItCannotRead) {
    ASSERT_TRUE(writeFile(path("bad.orv"), "not xml"));
    EXPECT_FALSE(roots_.RemoveFile(path("bad.orv")));
    EXPECT_TRUE(QFile::exists(path("bad.orv")));

    // A damaged deleted-files list is not lost when the next removal is recorded.
    const QByteArray damaged = "<OrvelleDeletedFiles><Header><Deleted>CCCC";
    ASSERT_TRUE(writeFile(path("DeletedFiles.xml"), damaged));
    outline("a.orv", "A", "Unfiled", "AAAAAAAAAAAAAAAA");
    build();
    // After this removal is recorded, the damaged list's exact bytes must still be in some file of
    // the folder, whatever its name.
    roots_.RemoveFile(path("a.orv"));
    bool kept = false;
    for (const QString& name : QDir(folder_).entryList(QDir::Files)) {
        if (readFile(path(name)) == damaged) kept = true;
    }
    EXPECT_TRUE(kept);
}

// The title is trimmed but otherwise kept. The file name is made from it without the colon and
// slash, giving "Summer trip2024.orv". The header then reads modified 1, and the observer hears
// the old path, the new path and the title.
TEST_F(LibraryTest, RenameSetsTheTitleAndAFileNameMadeFromIt) {
    outline("Trip.orv", "Trip");
    build();
    RecordingObserver observer;
    roots_.SetObserver(&observer);
    ASSERT_TRUE(roots_.RenameFile(roots_.FindFile(path("Trip.orv")), outlines(), "  Summer: trip/2024  "));
    EXPECT_FALSE(QFile::exists(path("Trip.orv")));
    const QString renamed = path("Summer trip2024.orv");
    ASSERT_TRUE(QFile::exists(renamed));
    EXPECT_EQ(HeaderOf(renamed).title, "Summer: trip/2024");
    EXPECT_EQ(HeaderOf(renamed).modified, 1);
    EXPECT_EQ(titles(outlines()), QStringList({"Summer: trip/2024"}));
    EXPECT_EQ(observer.renamed, QStringList({path("Trip.orv"), renamed, "Summer: trip/2024"}));

    // Same title, or an empty one: nothing changes.
    const QByteArray before = readFile(renamed);
    // A title equal to the current one, or one that is blank after trimming, makes RenameFile
    // return false and leaves the file's bytes alone.
    EXPECT_FALSE(roots_.RenameFile(roots_.FindFile(renamed), outlines(), "Summer: trip/2024"));
    EXPECT_FALSE(roots_.RenameFile(roots_.FindFile(renamed), outlines(), "   "));
    EXPECT_EQ(readFile(renamed), before);
}

TEST_F(LibraryTest, RenameToTheCurrentFileNameNumbersIt) {
    outline("Trip.orv", "Old title");
    build();
    // "Trip" maps to the file's own name "Trip.orv", which counts as taken, so the file gets the
    // numbered name "Tr-1.orv", as with moves.
    ASSERT_TRUE(roots_.RenameFile(roots_.FindFile(path("Trip.orv")), outlines(), "Trip"));
    EXPECT_TRUE(QFile::exists(path("Tr-1.orv")));
    EXPECT_EQ(titles(outlines()), QStringList({"Trip"}));
}

// Only readable outlines whose category matches are rewritten, so the template and the unreadable
// outline stay as they were. The damaged stores beside them are also left byte for byte. The
// listed entry shows the new category, and with no replacement given, the category becomes
// "Unfiled".
TEST_F(LibraryTest, ReplaceCategoryChangesOnlyReadableMatchingOutlines) {
    outline("a.orv", "A", "Work");
    outline("b.orv", "B", "Home");
    outline("t.ort", "T", "Work");
    const QByteArray bad = "<OrvelleDoc><Header><Category>Work</Category>";
    ASSERT_TRUE(writeFile(path("bad.orv"), bad));
    // The stores beside the outlines are none of a scan's business, damaged or not.
    const QByteArray badCategories = "<OrvelleCategories><Categories><Item>";
    const QByteArray badDeleted = "<OrvelleDeletedFiles>";
    ASSERT_TRUE(writeFile(path("Categories.xml"), badCategories));
    ASSERT_TRUE(writeFile(path("DeletedFiles.xml"), badDeleted));
    build();
    roots_.ReplaceCategory("Work", "Office");
    EXPECT_EQ(HeaderOf(path("a.orv")).category, "Office");
    EXPECT_EQ(HeaderOf(path("b.orv")).category, "Home");
    EXPECT_EQ(HeaderOf(path("t.ort")).category, "Work");
    EXPECT_EQ(readFile(path("bad.orv")), bad);
    EXPECT_EQ(readFile(path("Categories.xml")), badCategories);
    EXPECT_EQ(readFile(path("DeletedFiles.xml")), badDeleted);
    EXPECT_EQ(roots_.FindFile(path("a.orv"))->GetCategory(), "Office");
    roots_.ReplaceCategory("Office");
    EXPECT_EQ(HeaderOf(path("a.orv")).category, "Unfiled");
}

// The default data folder is not the one scanned, but its outlines still get the new category.
TEST_F(LibraryTest, ReplaceCategoryAlsoCoversTheDefaultDataFolder) {
    const QString other = dir_.path() + "/default";
    QDir().mkpath(other);
    ASSERT_TRUE(writeFile(other + "/d.orv", outlineXml("D", "Work")));
    outline("a.orv", "A", "Work");
    roots_.SetDefaultDataFolder(other);
    build();
    roots_.ReplaceCategory("Work", "Office");
    EXPECT_EQ(HeaderOf(path("a.orv")).category, "Office");
    EXPECT_EQ(HeaderOf(other + "/d.orv").category, "Office");
}

// Only the Outlines and Templates kinds have an extension, so Conflicts gives an empty path.
TEST_F(LibraryTest, MakeFilePathKnowsOnlyOutlinesAndTemplates) {
    build();
    EXPECT_EQ(roots_.MakeFilePath(outlines()->GetFolder(), "New", RootKind::Outlines), path("New.orv"));
    EXPECT_EQ(roots_.MakeFilePath(outlines()->GetFolder(), "New", RootKind::Templates), path("New.ort"));
    EXPECT_EQ(roots_.MakeFilePath(outlines()->GetFolder(), "New", RootKind::Conflicts), "");
}

}  // namespace
