// Find in All Outlines over a small library on disk: which items, titles and notes are
// hits for a table of queries, what each hit carries (item number, parents, marks), how
// templates, hidden, damaged and foreign files are treated, outlines held by a window,
// and the search on worker threads (order, limits, cancelling).

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "library/LibraryFixture.h"
#include "library/LibrarySearch.h"

using namespace librarysearch;

namespace {

// Items are written with their indent exactly as given, so an outline can jump from level 0
// straight to level 3, as the roses item does.
struct ItemSpec {
    int indent;
    QString text;
    QString note;
};

// Besides HTML escaping, a carriage return becomes a character reference, because XML line-end
// handling would turn a literal CR LF into LF, and Trip's item 4 has to keep its "\r\n".
QByteArray Escaped(const QString& s) {
    QString e = s.toHtmlEscaped();
    e.replace(QLatin1Char('\r'), QStringLiteral("&#13;"));
    return e.toUtf8();
}

// Every item gets Id 0 and the same flags, so the only thing that tells items apart is their
// place: hits number them from 1 in document order, and the title counts as item 0.
QByteArray OutlineXml(const QString& title, const std::vector<ItemSpec>& items) {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OrvelleDoc><Version>1.0</Version><Header><Title>" +
                     Escaped(title) + "</Title><Category>Unfiled</Category></Header><OutlineItems>";
    for (const ItemSpec& i : items)
        xml += "<Item><Id>0</Id><Indent>" + QByteArray::number(i.indent) +
               "</Indent><Checked>0</Checked><Expanded>1</Expanded><Deleted>0</Deleted><Text>" + Escaped(i.text) +
               "</Text><Note>" + Escaped(i.note) + "</Note><Drawing></Drawing></Item>";
    return xml + "</OutlineItems></OrvelleDoc>\n";
}

class LibrarySearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Items are numbered 1 to 5 here, so the tomato hits are 2 ("Tomatoes and Basil") and 3
        // ("Cherry tomatoes"), and "MARCH" appears only in the note of item 5.
        Write("Garden.orv", OutlineXml("Garden Plan", {{0, "Vegetables", ""},
                                                      {1, "Tomatoes and Basil", "water daily"},
                                                      {2, "Cherry tomatoes", ""},
                                                      {0, "Flowers", ""},
                                                      // Three levels below a top item: read
                                                      // as its child, as the outline reads it.
                                                      {3, "Roses by the fence", "prune in MARCH"}}));
        // Item 2's "&" is stored as "&amp;" and must come back as "&", and item 4 holds "tomato"
        // only on its second line.
        Write("Trip.orv", OutlineXml("Summer Trip", {{0, "Book the train", ""},
                                                    {0, "Pack: sun cream & hat", ""},
                                                    {1, QString::fromUtf8("Ünïcode Straße"), ""},
                                                    {2, "first line\r\nsecond tomato", ""}}));
        // A template: it is listed only when templates are asked for, and its item holds "garden"
        // and "tomato" in one text.
        Write("Plan.ort", OutlineXml("Weekly plan", {{0, "Garden chores tomato", ""}}));
        QDir(dir_.path()).mkdir("Conflicts");
        // The same file name under Conflicts is reported as Conflicts/Garden.orv, with
        // RootKind::Conflicts.
        Write("Conflicts/Garden.orv", OutlineXml("Garden Plan", {{0, "Conflict copy of tomato", ""}}));
        // Damaged, hidden, foreign and unrelated files, each holding the word looked for.
        QByteArray cut = OutlineXml("tomato", {{0, "tomato", ""}});
        // The closing tags with their newline take 29 bytes, so cutting 30 also takes the ">" of
        // the last "</Item>" and leaves the document unfinished.
        cut.chop(30);
        Write("broken.orv", cut);
        // The root element is not OrvelleDoc, so the file is counted as unreadable and never
        // searched.
        Write("foreign.orv", "<Other><Item><Text>tomato</Text></Item></Other>");
        // The dotted name and the .txt file below are left out of the listing altogether, so they
        // are never opened or counted.
        Write(".hidden.orv", OutlineXml("tomato", {{0, "tomato", ""}}));
        Write("notes.txt", OutlineXml("tomato", {{0, "tomato", ""}}));
    }

    void Write(const QString& name, const QByteArray& bytes) {
        ASSERT_TRUE(librarytest::writeFile(QDir(dir_.path()).filePath(name), bytes));
    }
    QString Path(const QString& name) const { return QDir(dir_.path()).filePath(name); }
    // Paths come back relative to the library and separated by "/", which is the form the expected
    // lists use.
    QString Relative(const QString& path) const { return QDir(dir_.path()).relativeFilePath(path); }

    // "file:item" of every hit, in the order handed on.
    QStringList Found(const QString& words, bool templates, const Snapshots& snapshots = {},
                      Summary* summary = nullptr, int threads = 2) {
        // Cleared on every call, so HitAt only sees the hits of the latest search.
        hits_.clear();
        // The second option is the hit limit, which the limit test sets to 3; here it is 0, and
        // every expectation counts all hits.
        const Summary s = LibrarySearch::Run(
            ListLibraryFiles(dir_.path(), templates), Query::Parse(words), snapshots,
            [this](std::vector<Hit>&& batch) {
                // Batches are appended in the order they arrive, so the returned list shows the
                // order in which hits were handed on.
                for (Hit& h : batch) hits_.push_back(std::move(h));
            },
            {threads, 0});
        if (summary) *summary = s;
        QStringList out;
        for (const Hit& h : hits_) out << QStringLiteral("%1:%2").arg(Relative(h.path)).arg(h.item);
        return out;
    }

    // The returned pointer points into hits_ and is invalidated by the next Found call.
    const Hit* HitAt(const QString& file, int item) const {
        for (const Hit& h : hits_)
            if (Relative(h.path) == file && h.item == item) return &h;
        return nullptr;
    }

    QTemporaryDir dir_;
    std::vector<Hit> hits_;
};

// Expected lists follow the listing order: the Outlines root first, then templates, then
// Conflicts, with names sorted within each root.
TEST_F(LibrarySearchTest, QueriesFindTheItemsAndTitlesHoldingEveryWord) {
    struct Case {
        const char* name;
        QString words;
        bool templates;
        QStringList expected;
    };
    // Words match inside longer words and in any case. An item is a hit only if its own text and
    // note together hold every word, and the title is searched on its own as item 0; for example,
    // "garden tomato" finds nothing in Garden.orv, where the words are split between the title and
    // the items.
    const std::vector<Case> cases = {
        {"one word, any case, inside longer words", "TOMATO", false,
         {"Garden.orv:2", "Garden.orv:3", "Trip.orv:4", "Conflicts/Garden.orv:1"}},
        {"templates searched when asked", "tomato", true,
         {"Garden.orv:2", "Garden.orv:3", "Trip.orv:4", "Plan.ort:1", "Conflicts/Garden.orv:1"}},
        {"two words in one text", "basil TOMATOES", false, {"Garden.orv:2"}},
        {"words spread over text and note", "water tomatoes", false, {"Garden.orv:2"}},
        {"a word in a note alone", "march", false, {"Garden.orv:5"}},
        {"title hits are item 0", "summer trip", false, {"Trip.orv:0"}},
        {"title words do not make item hits", "garden tomato", false, {}},
        {"the same words in one template item", "garden tomato", true, {"Plan.ort:1"}},
        {"title and items both", "garden", true, {"Garden.orv:0", "Plan.ort:1", "Conflicts/Garden.orv:0"}},
        {"letters beyond ASCII, any case", QString::fromUtf8("ÜNÏCODE"), false, {"Trip.orv:3"}},
        {"an escaped character", "cream & hat", false, {"Trip.orv:2"}},
        {"every word must appear", "tomato zucchini", false, {}},
        {"white space alone is no search", "  \t ", false, {}},
    };
    // Each case runs a fresh search, and its name is printed if it fails.
    for (const Case& c : cases) EXPECT_EQ(Found(c.words, c.templates), c.expected) << c.name;
}

TEST_F(LibrarySearchTest, AHitCarriesItsOutlineParentsAndMarks) {
    Found("tomato", false);
    const Hit* cherry = HitAt("Garden.orv", 3);
    ASSERT_NE(cherry, nullptr);
    EXPECT_EQ(cherry->title, "Garden Plan");
    EXPECT_EQ(cherry->root, RootKind::Outlines);
    EXPECT_EQ(cherry->parents, QStringList({"Vegetables", "Tomatoes and Basil"}));
    EXPECT_EQ(cherry->text, "Cherry tomatoes");
    // A mark is a start and a length in characters: "tomato" in "Cherry tomatoes" starts after
    // "Cherry ", at 7, and spans 6.
    EXPECT_EQ(cherry->textMarks, std::vector<Mark>({{7, 6}}));
    EXPECT_TRUE(cherry->note.isEmpty());

    // A parent with two lines shows its first; a text keeps its line breaks.
    const Hit* second = HitAt("Trip.orv", 4);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->parents, QStringList({"Pack: sun cream & hat", QString::fromUtf8("Ünïcode Straße")}));
    EXPECT_EQ(second->text, "first line\r\nsecond tomato");
    // Offsets count the CR and LF as two characters: "first line\r\n" is 12 and "second " is 7, so
    // the mark starts at 19.
    EXPECT_EQ(second->textMarks, std::vector<Mark>({{19, 6}}));

    const Hit* conflict = HitAt("Conflicts/Garden.orv", 1);
    ASSERT_NE(conflict, nullptr);
    EXPECT_EQ(conflict->root, RootKind::Conflicts);

    // A note hit carries the note and its marks; the parent of an item written three
    // levels too deep is the item above it.
    Found("prune march", false);
    const Hit* roses = HitAt("Garden.orv", 5);
    ASSERT_NE(roses, nullptr);
    EXPECT_EQ(roses->parents, QStringList({"Flowers"}));
    EXPECT_TRUE(roses->textMarks.empty());
    EXPECT_EQ(roses->note, "prune in MARCH");
    // "prune" spans 0 to 5 and "MARCH" starts at 9 in "prune in MARCH"; the text holds neither
    // word, so it has no marks.
    EXPECT_EQ(roses->noteMarks, std::vector<Mark>({{0, 5}, {9, 5}}));

    // Overlapping words are marked as one stretch.
    Found("tomatoes mato", false);
    const Hit* basil = HitAt("Garden.orv", 2);
    ASSERT_NE(basil, nullptr);
    // "mato" lies inside "Tomatoes" (0 to 8), so the two words give one mark {0, 8} and not two.
    EXPECT_EQ(basil->textMarks, std::vector<Mark>({{0, 8}}));
}

// Five files are listed and searched, two of them fail to read and are named in listing order, and
// the four hits come from the rest.
TEST_F(LibrarySearchTest, DamagedAndForeignFilesArePassedOverAndCounted) {
    Summary summary;
    Found("tomato", false, {}, &summary);
    // Outlines: broken, foreign, Garden, Trip; Conflicts: Garden. Hidden and .txt files
    // are not the library's.
    EXPECT_EQ(summary.files, 5);
    EXPECT_EQ(summary.unreadable, 2);
    EXPECT_EQ(summary.unreadablePaths, QStringList({Path("broken.orv"), Path("foreign.orv")}));
    EXPECT_EQ(summary.hits, 4);
    EXPECT_FALSE(summary.truncated);
    EXPECT_FALSE(summary.cancelled);

    // Nesting deeper than any outline is refused as the outline itself refuses it.
    QByteArray deep = "<OrvelleDoc><OutlineItems><Item><Text>tomato</Text><Note>";
    for (int i = 0; i < 20; ++i) deep += "<a>";
    for (int i = 0; i < 20; ++i) deep += "</a>";
    deep += "</Note></Item></OutlineItems></OrvelleDoc>";
    Write("deep.orv", deep);
    std::vector<Hit> hits;
    EXPECT_FALSE(SearchFile({Path("deep.orv"), RootKind::Outlines}, Query::Parse("tomato"), hits));
    EXPECT_TRUE(hits.empty());
    EXPECT_FALSE(SearchFile({Path("missing.orv"), RootKind::Outlines}, Query::Parse("tomato"), hits));
    Write("empty.orv", "");
    EXPECT_FALSE(SearchFile({Path("empty.orv"), RootKind::Outlines}, Query::Parse("tomato"), hits));
}

TEST_F(LibrarySearchTest, AnOutlineHeldByTheWindowIsSearchedAsItIsThere) {
    auto held = std::make_shared<OutlineSnapshot>();
    held->title = "Garden Plan";
    held->items = {{0, "Vegetables", ""}, {1, "Tomatoes moved", ""}, {0, "Unsaved zucchini", "note"}};
    // The snapshot is keyed by the file's path and takes the place of that file's content on disk
    // during the search.
    const Snapshots snapshots{{Path("Garden.orv"), held}};
    // The window's text is found, what is only on disk is not.
    EXPECT_EQ(Found("zucchini", false, snapshots), QStringList({"Garden.orv:3"}));
    EXPECT_EQ(Found("cherry", false, snapshots), QStringList());
    // The held item 2 "Tomatoes moved" replaces the disk's hits 2 and 3 in Garden.orv, and its
    // only parent is Vegetables.
    EXPECT_EQ(Found("tomato", false, snapshots),
              QStringList({"Garden.orv:2", "Trip.orv:4", "Conflicts/Garden.orv:1"}));
    const Hit* moved = HitAt("Garden.orv", 2);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->parents, QStringList({"Vegetables"}));
    EXPECT_EQ(moved->textMarks, std::vector<Mark>({{0, 6}}));
}

TEST_F(LibrarySearchTest, HitsComeInTheOrderOfTheFilesWhateverTheThreads) {
    // Zero-padded numbers make name order match number order; each file has hits at items 1 and 3,
    // so there are 80 more hits after the four from SetUp.
    for (int i = 0; i < 40; ++i)
        Write(QStringLiteral("Many %1.orv").arg(i, 2, 10, QLatin1Char('0')),
              OutlineXml(QStringLiteral("Many %1").arg(i), {{0, "one tomato", ""}, {0, "other", ""}, {0, "two tomato", ""}}));
    const QStringList one = Found("tomato", false, {}, nullptr, 1);
    ASSERT_EQ(one.size(), 4 + 80);
    // "Garden" sorts before "Many", so the first Many hits follow Garden's two.
    EXPECT_EQ(one[2], "Many 00.orv:1");
    EXPECT_EQ(one[3], "Many 00.orv:3");
    // With 2, 4 and 8 threads the list must match the one-thread run exactly, order included.
    for (int threads : {2, 4, 8}) EXPECT_EQ(Found("tomato", false, {}, nullptr, threads), one) << threads;
}

TEST_F(LibrarySearchTest, TheSearchStopsAtTheMostHitsAskedForOrWhenCancelled) {
    std::vector<Hit> got;
    const Summary limited = LibrarySearch::Run(
        ListLibraryFiles(dir_.path(), false), Query::Parse("tomato"), {},
        [&](std::vector<Hit>&& batch) { got.insert(got.end(), batch.begin(), batch.end()); }, {2, 3});
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2].item, 4);
    EXPECT_TRUE(limited.truncated);
    EXPECT_EQ(limited.hits, 3);

    // Cancelled at its first batch: no batch follows, and done still comes once.
    for (int i = 0; i < 200; ++i)
        Write(QStringLiteral("Many %1.orv").arg(i, 3, 10, QLatin1Char('0')), OutlineXml("Many", {{0, "tomato", ""}}));
    // Atomics, because the callbacks run on the search's worker while this thread reads and sets
    // these values.
    std::atomic<int> batches{0}, done{0};
    std::atomic<bool> requested{false};
    Summary last;
    {
        LibrarySearch search;
        search.Start(ListLibraryFiles(dir_.path(), true), Query::Parse("tomato"), {},
                     [&](std::vector<Hit>&&) {
                         // The first batch holds the worker until the cancel is under way.
                         if (++batches == 1) {
                             while (!requested) std::this_thread::yield();
                             std::this_thread::sleep_for(std::chrono::milliseconds(20));
                         }
                     },
                     [&](const Summary& s) {
                         last = s;
                         ++done;
                     },
                     {1, 0});
        while (batches == 0) std::this_thread::yield();
        requested = true;
        search.Cancel();
        // The count is taken before Wait, so any batch sent after the cancel would make the two
        // counts differ.
        const int seen = batches;
        search.Wait();
        EXPECT_EQ(batches, seen);
        EXPECT_EQ(seen, 1);
        EXPECT_TRUE(search.IsFinished());
    }
    // Checked after the search is destroyed: the done callback has run exactly once, with its
    // summary marked cancelled.
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(last.cancelled);
}

TEST(LibraryFilesTest, TheLibraryListsEachRootsVisibleOutlinesByName) {
    QTemporaryDir dir;
    for (const char* name : {"b.orv", "A.orv", "C.ORV", ".h.orv", "t.ort", "x.txt", "Conflicts/c.orv"}) {
        // mkpath creates the Conflicts folder for the nested name; for the other names it leaves
        // the existing folder alone.
        QDir(dir.path()).mkpath(QFileInfo(QDir(dir.path()).filePath(name)).path());
        ASSERT_TRUE(librarytest::writeFile(QDir(dir.path()).filePath(name), "<OrvelleDoc/>"));
    }
    // A folder whose name ends in .orv must not be listed.
    QDir(dir.path()).mkdir("folder.orv");
    auto names = [&](bool templates) {
        QStringList out;
        for (const LibraryFile& f : ListLibraryFiles(dir.path(), templates))
            out << QStringLiteral("%1 %2").arg(QDir(dir.path()).relativeFilePath(f.path)).arg(int(f.root));
        return out;
    };
    // Each entry shows a path and a root number: names sort without regard to case, and the
    // extension is matched in any case, so C.ORV is listed; dotted, .txt and folder entries are
    // skipped, .ort files appear only with templates, and the Conflicts root comes last.
    EXPECT_EQ(names(false), QStringList({"A.orv 2", "b.orv 2", "C.ORV 2", "Conflicts/c.orv 6"}));
    EXPECT_EQ(names(true), QStringList({"A.orv 2", "b.orv 2", "C.ORV 2", "t.ort 3", "Conflicts/c.orv 6"}));
    // An empty path or a missing folder gives an empty list rather than an error.
    EXPECT_TRUE(ListLibraryFiles(QString(), true).empty());
    EXPECT_TRUE(ListLibraryFiles(dir.path() + "/missing", true).empty());
}

}  // namespace
