/*
 * Checks how recovery copies of open outlines are kept on disk: the folder follows XDG_STATE_HOME
 * or falls back under the home, with one child folder per user key; a store writes, lists and
 * removes copies; and a writer thread works through queued writes and removals in order. The write
 * tests cut writes off by a file size limit or by killing a forked writer, and then expect only
 * whole copies to be listed. Broken or half-removed entries are set aside or dropped by List,
 * which reports problems through an optional list.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "document/DocumentTestSupport.h"
#include "document/RecoveryStore.h"
#include "document/RecoveryWriter.h"

namespace {

using namespace doctest;
using recovery::RecoveryCopy;
using recovery::RecoveryStore;
using recovery::RecoveryWriter;

// A fresh id from NewId on each call, so two calls never name the same entry; copyPath is left
// unset, and the tests read it only from what List returns.
RecoveryCopy Info(const QString& file, const QString& title, const QString& user, const QDateTime& when) {
    RecoveryCopy c;
    c.id = RecoveryStore::NewId();
    c.userKey = user;
    c.originalPath = file;
    c.title = title;
    c.written = when;
    return c;
}

// Every copy shares one category and DocUID, so the tests tell copies apart by title and items
// alone.
std::string Outline(const QString& title, const QStringList& items) {
    return OutlineXml(title, "Unfiled", "00010AFF10203040", items).toStdString();
}

// The explicit size keeps the conversion byte for byte, so it compares exactly with what ReadFile
// returns.
QByteArray Bytes(const std::string& s) { return QByteArray(s.data(), qsizetype(s.size())); }

// kNine is earlier than kTen, so List's oldest-first order can be checked against the order of the
// writes.
const QDateTime kNine = QDateTime(QDate(2026, 12, 13), QTime(9, 0, 5), Qt::UTC);
const QDateTime kTen = QDateTime(QDate(2026, 12, 13), QTime(10, 30, 0), Qt::UTC);

// --- where the copies live ----------------------------------------------------------------

TEST(RecoveryFolders, FollowTheStateHomeAndKeepEveryUserInAFolderOfTheirOwn) {
    testsupport::TempHome home;
    const QString state = home.path() + "/state";
    // An absolute state home is used as it stands, with the program's recovery folder below it.
    qputenv("XDG_STATE_HOME", state.toUtf8());
    EXPECT_EQ(RecoveryStore::StateFolder(), state + "/orvelle/recovery");
    // A relative value is no state home at all.
    qputenv("XDG_STATE_HOME", "relative/state");
    // The expected fallback is built from home.path(), so StateFolder falls back on the home that
    // TempHome provides.
    EXPECT_EQ(RecoveryStore::StateFolder(), home.path() + "/.local/state/orvelle/recovery");
    qunsetenv("XDG_STATE_HOME");
    EXPECT_EQ(RecoveryStore::StateFolder(), home.path() + "/.local/state/orvelle/recovery");

    // Device IDs come from the handheld: whatever they hold, each user's folder is a
    // direct child of the recovery folder, and two users never share one.
    const QStringList keys = {"IPhone - 3F2A", "IPhone - ../../etc", "Standalone - a/b", "IPhone - ..", ""};
    // Collects each folder so that two keys mapping to the same one fail the check below.
    QStringList folders;
    for (const QString& key : keys) {
        SCOPED_TRACE(key.toStdString());
        const QString folder = RecoveryStore::FolderForUser(key);
        // The parent is the recovery folder itself, so keys holding "/" or ".." cannot lead
        // outside it or deeper into it.
        EXPECT_EQ(QFileInfo(folder).absolutePath(), RecoveryStore::StateFolder());
        const QString name = QFileInfo(folder).fileName();
        EXPECT_FALSE(name.isEmpty() || name == "." || name == ".." || name.contains('/'));
        EXPECT_FALSE(folders.contains(folder));
        folders << folder;
    }
}

// --- write, list, remove ------------------------------------------------------------------

TEST(RecoveryStore, KeepsEachCopyWithWhatItBelongsToUntilItIsRemoved) {
    testsupport::TempHome home;
    // The later copy is written first, so List has to order the copies by their written time and
    // not by the order they were written in.
    RecoveryStore store(RecoveryStore::FolderForUser("IPhone - 3F2A"));
    const RecoveryCopy later = Info("/home/me/Trip.orv", "Trip", "IPhone - 3F2A", kTen);
    const RecoveryCopy earlier = Info("", "Untitled1", "IPhone - 3F2A", kNine);
    ASSERT_TRUE(store.Write(later, Outline("Trip", {"Tickets", "Hotel"})));
    ASSERT_TRUE(store.Write(earlier, Outline("Untitled1", {"Idea"})));
    // Another program's file in the folder is none of the store's business.
    WriteFile(store.Folder() + "/notes.json", "{}");

    QStringList problems;
    // The foreign notes.json must not show up here as a problem.
    std::vector<RecoveryCopy> copies = store.List(&problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    ASSERT_EQ(copies.size(), 2u);
    // Oldest first, every field as written.
    EXPECT_EQ(copies[0].id, earlier.id);
    EXPECT_EQ(copies[0].originalPath, "");
    EXPECT_EQ(copies[0].title, "Untitled1");
    EXPECT_EQ(copies[0].written, kNine);
    EXPECT_EQ(copies[1].originalPath, "/home/me/Trip.orv");
    EXPECT_EQ(copies[1].userKey, "IPhone - 3F2A");
    EXPECT_EQ(copies[1].written, kTen);
    // The copy is an outline like any other.
    EXPECT_EQ(ReadHeader(copies[1].copyPath).items, (QStringList{"Tickets", "Hotel"}));

    // A newer copy of the same outline replaces the older.
    RecoveryCopy newer = later;
    // The same id with a later time: the write replaces the entry, and the count stays at two.
    newer.written = kTen.addSecs(3);
    ASSERT_TRUE(store.Write(newer, Outline("Trip", {"Tickets", "Hotel", "Car"})));
    copies = store.List();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[1].written, kTen.addSecs(3));
    EXPECT_EQ(ReadHeader(copies[1].copyPath).items, (QStringList{"Tickets", "Hotel", "Car"}));

    // Each removal takes both the index and the copy, so afterwards only the other program's file
    // is left.
    EXPECT_TRUE(store.Remove(later.id));
    EXPECT_TRUE(store.Remove(earlier.id));
    EXPECT_TRUE(store.List().empty());
    EXPECT_EQ(FolderEntries(store.Folder()), QStringList{"notes.json"});
}

TEST(RecoveryStore, AWriteCutOffByAFullDiskLeavesThePreviousCopyWhole) {
    testsupport::TempHome home;
    RecoveryStore store(RecoveryStore::FolderForUser("u"));
    const RecoveryCopy info = Info("/home/me/Trip.orv", "Trip", "u", kNine);
    const std::string whole = Outline("Trip", {"Tickets"});
    ASSERT_TRUE(store.Write(info, whole));

    RecoveryCopy newer = info;
    newer.written = kTen;
    // Roughly 400 items of about 70 characters each, far beyond the 4096-byte limit below, so the
    // write fails partway through.
    const std::string large = Outline("Trip", LargeItems());
    {
        // Scoped so the limit and the SIGXFSZ handler are restored before List reads the folder.
        FileSizeLimit limit(4096);
        QString error;
        EXPECT_FALSE(store.Write(newer, large, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    const std::vector<RecoveryCopy> copies = store.List();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadFile(copies[0].copyPath), Bytes(whole));
    // Nothing half-written is left beside it.
    EXPECT_EQ(FolderEntries(store.Folder()).size(), 2u) << FolderEntries(store.Folder()).join(", ").toStdString();
}

TEST(RecoveryStore, AWriterKilledInTheMiddleOfAWriteLeavesAWholeCopy) {
    testsupport::TempHome home;
    RecoveryStore store(RecoveryStore::FolderForUser("u"));
    const RecoveryCopy info = Info("/home/me/Trip.orv", "Trip", "u", kNine);
    const std::string whole = Outline("Trip", {"Tickets"});
    ASSERT_TRUE(store.Write(info, whole));
    // Large enough that the kill lands while it is being written.
    QStringList many;
    // 400,000 items make an outline of many megabytes, long enough to write that the poll below
    // sees its temporary file.
    for (int i = 0; i < 400000; ++i) many << QStringLiteral("Item %1 with some words to carry").arg(i);
    const std::string big = Outline("Trip", many);

    // The child loops on writing forever and never returns into the test; only the parent's
    // SIGKILL ends it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (;;) store.Write(info, big);
    }
    // Killed as soon as its temporary file is there, that is in the middle of a write. A
    // loaded machine may take seconds to start the child's first write.
    const QRegularExpression temporary(QStringLiteral("\\.orv\\.[A-Za-z0-9]{6}$"));
    bool caughtWriting = false;
    // The folder is polled every 500 microseconds for up to 60 seconds, to allow for a child that
    // starts slowly.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!caughtWriting && std::chrono::steady_clock::now() < deadline) {
        for (const QString& name : FolderEntries(store.Folder()))
            if (temporary.match(name).hasMatch()) caughtWriting = true;
        if (!caughtWriting) std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    kill(child, SIGKILL);
    int status = 0;
    // Reaps the killed child before the folder is listed.
    waitpid(child, &status, 0);
    EXPECT_TRUE(caughtWriting);

    // Whichever write was cut off, the copy offered is one that was written whole.
    const std::vector<RecoveryCopy> copies = store.List();
    ASSERT_EQ(copies.size(), 1u);
    const QByteArray onDisk = ReadFile(copies[0].copyPath);
    EXPECT_TRUE(onDisk == Bytes(whole) || onDisk == Bytes(big)) << "a copy of " << onDisk.size() << " bytes";
}

TEST(RecoveryStore, EntriesThatDoNotReadAreSetAsideWithAMessageAndTheOthersStillCount) {
    struct Case {
        const char* name;
        QByteArray index;
    };
    // Each index below is unreadable in a different way: not JSON, empty, the wrong JSON type, no
    // written time, or a format number the store does not read.
    const Case cases[] = {
        {"not JSON", "<OrvelleDoc/>"},
        {"empty", ""},
        {"a list, not an entry", "[1, 2]"},
        {"no time", R"({"format": 1, "file": "/a.orv"})"},
        {"a later format", R"({"format": 7, "file": "/a.orv", "written": "2026-12-13T09:00:05.000Z"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh home for each case, so set-aside files from one case never reach the next.
        testsupport::TempHome home;
        RecoveryStore store(RecoveryStore::FolderForUser("u"));
        const RecoveryCopy good = Info("/home/me/Good.orv", "Good", "u", kNine);
        ASSERT_TRUE(store.Write(good, Outline("Good", {"Kept"})));
        const QString broken = RecoveryStore::NewId();
        WriteFile(store.IndexPath(broken), c.index);
        WriteFile(store.CopyPath(broken), OutlineXml("Lost", "Unfiled", "00010AFF10203040", {"Text"}));

        QStringList problems;
        const std::vector<RecoveryCopy> copies = store.List(&problems);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(copies[0].id, good.id);
        ASSERT_EQ(problems.size(), 1);
        EXPECT_TRUE(problems[0].contains(store.IndexPath(broken))) << problems[0].toStdString();
        // Kept for a person to look at, but offered no more.
        EXPECT_TRUE(QFileInfo::exists(store.Folder() + "/" + broken + ".unreadable.orv"));
        EXPECT_FALSE(QFileInfo::exists(store.CopyPath(broken)));
        problems.clear();
        // A second listing reports nothing, so a broken entry is reported only once.
        EXPECT_EQ(store.List(&problems).size(), 1u);
        EXPECT_TRUE(problems.isEmpty());
    }
}

TEST(RecoveryStore, AnEntryWhoseCopyIsGoneIsDroppedQuietly) {
    testsupport::TempHome home;
    RecoveryStore store(RecoveryStore::FolderForUser("u"));
    const RecoveryCopy info = Info("/home/me/Trip.orv", "Trip", "u", kNine);
    ASSERT_TRUE(store.Write(info, Outline("Trip", {"Tickets"})));
    // A removal cut off between its two files.
    QFile::remove(store.CopyPath(info.id));
    QStringList problems;
    EXPECT_TRUE(store.List(&problems).empty());
    EXPECT_TRUE(problems.isEmpty());
    // List also deletes the orphaned index, so the entry is not reconsidered next time.
    EXPECT_FALSE(QFileInfo::exists(store.IndexPath(info.id)));
}

// --- the writer's thread --------------------------------------------------------------------

TEST(RecoveryWriter, DoesWhatItIsAskedInOrderAndFinishesBeforeItGoes) {
    testsupport::TempHome home;
    const QString folder = RecoveryStore::FolderForUser("u");
    RecoveryStore store(folder);
    const RecoveryCopy a = Info("/a.orv", "A", "u", kNine);
    const RecoveryCopy b = Info("/b.orv", "B", "u", kNine);
    {
        RecoveryWriter writer;
        // With no user set, the writer's folder is the one for an empty key.
        EXPECT_EQ(writer.Folder(), RecoveryStore::FolderForUser(QString()));
        writer.SetUser("u");
        EXPECT_EQ(writer.Folder(), folder);
        // A removal is never overtaken by a write asked before it.
        for (int i = 0; i < 20; ++i) writer.Write(folder, a, Outline("A", {QString::number(i)}));
        writer.Remove(folder, a.id);
        writer.Write(folder, b, Outline("B", {"first"}));
        writer.Write(folder, b, Outline("B", {"second"}));
        // Blocks until the queue is empty, so List sees every request made above.
        writer.WaitIdle();
        const std::vector<RecoveryCopy> copies = store.List();
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(copies[0].id, b.id);
        EXPECT_EQ(ReadHeader(copies[0].copyPath).items, QStringList{"second"});
        EXPECT_EQ(writer.WritesFailed(), 0);
        // What is queued when the writer goes is still done.
        writer.Remove(folder, b.id);
        writer.Write(folder, a, Outline("A", {"last"}));
    }
    const std::vector<RecoveryCopy> copies = store.List();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].id, a.id);
    EXPECT_EQ(ReadHeader(copies[0].copyPath).items, QStringList{"last"});
}

}  // namespace
