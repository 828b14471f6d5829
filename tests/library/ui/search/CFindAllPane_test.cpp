// The Find in All Outlines pane offscreen over a small library: typing searches and the
// list fills with the hits in the library's order, each row telling outline, parents and
// text; the keys and a click hand a hit on; a new search replaces the one under way;
// templates and outlines held by the window are searched when they should be.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "library/LibraryFixture.h"
#include "library/ui/search/CFindAllPane.h"
#include "library/ui/search/FindAllModel.h"

using librarysearch::Hit;

namespace {

QByteArray Outline(const QByteArray& title, const QByteArray& items) {
    return "<OrvelleDoc><Version>1.0</Version><Header><Title>" + title +
           "</Title><Category>Unfiled</Category></Header><OutlineItems>" + items + "</OutlineItems></OrvelleDoc>";
}

QByteArray Item(int indent, const QByteArray& text, const QByteArray& note = {}) {
    return "<Item><Id>0</Id><Indent>" + QByteArray::number(indent) + "</Indent><Checked>0</Checked><Expanded>1</Expanded>"
           "<Deleted>0</Deleted><Text>" + text + "</Text><Note>" + note + "</Note><Drawing/></Item>";
}

class FindAllPaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        Write("Garden.orv", Outline("Garden Plan", Item(0, "Vegetables") + Item(1, "Tomatoes and basil") +
                                                       Item(2, "Cherry tomatoes") + Item(0, "Flowers") +
                                                       Item(1, "Roses", "prune in March, feed the tomato bed")));
        Write("Trip.orv", Outline("Summer Trip", Item(0, "Train tickets") + Item(0, "Tomato sandwiches")));
        Write("Plan.ort", Outline("Weekly", Item(0, "Tomato day")));
        Write("broken.orv", Outline("tomato", Item(0, "tomato")).chopped(12));
        pane_.resize(500, 400);
        pane_.show();
        pane_.onOpen = [this](const Hit& hit) { opened_ << QStringLiteral("%1:%2").arg(Name(hit.path)).arg(hit.item); };
        pane_.SetLibrary(dir_.path());
    }
    void Write(const QString& name, const QByteArray& bytes) {
        ASSERT_TRUE(librarytest::writeFile(QDir(dir_.path()).filePath(name), bytes));
    }
    static QString Name(const QString& path) { return QFileInfo(path).fileName(); }

    // Waits for the search under way to end.
    void WaitForHits() {
        QSignalSpy done(&pane_, &CFindAllPane::searchFinished);
        ASSERT_TRUE(done.wait(10000));
    }
    QStringList Rows() const {
        QStringList rows;
        for (int r = 0; r < pane_.Model()->rowCount(); ++r)
            rows << pane_.Model()->index(r, 0).data(Qt::AccessibleTextRole).toString();
        return rows;
    }

    QTemporaryDir dir_;
    CFindAllPane pane_;
    QStringList opened_;
};

TEST_F(FindAllPaneTest, TypingListsTheHitsAndTheKeysOpenTheChosenOne) {
    pane_.FocusQuery();
    QTest::keyClicks(pane_.QueryBox(), "tomato");
    WaitForHits();
    EXPECT_EQ(Rows(), QStringList({
                          "Garden Plan \u203a Vegetables: Tomatoes and basil",
                          "Garden Plan \u203a Vegetables \u203a Tomatoes and basil: Cherry tomatoes",
                          "Garden Plan \u203a Flowers, note: prune in March, feed the tomato bed",
                          "Summer Trip: Tomato sandwiches",
                      }));
    EXPECT_EQ(pane_.StatusLine()->text(), "4 hits in 2 outlines (1 file could not be read)");
    // The marks of the words are in the text the row shows.
    EXPECT_EQ(pane_.Model()->index(1, 0).data(FindAllModel::MarksRole).toList(), QVariantList({QPoint(7, 6)}));

    // Down goes from the words to the hits, Enter opens the one chosen.
    QTest::keyClick(pane_.QueryBox(), Qt::Key_Down);
    EXPECT_TRUE(pane_.HitList()->hasFocus());
    QTest::keyClick(pane_.HitList(), Qt::Key_Down);
    QTest::keyClick(pane_.HitList(), Qt::Key_Return);
    EXPECT_EQ(opened_, QStringList({"Garden.orv:3"}));

    // Enter in the words' box on the words searched opens the chosen hit too.
    pane_.FocusQuery();
    QTest::keyClick(pane_.QueryBox(), Qt::Key_Return);
    EXPECT_EQ(opened_, QStringList({"Garden.orv:3", "Garden.orv:3"}));

    // A click on a row opens its hit.
    const QRect row = pane_.HitList()->visualRect(pane_.Model()->index(3, 0));
    QTest::mouseClick(pane_.HitList()->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(opened_.last(), "Trip.orv:2");
}

TEST_F(FindAllPaneTest, EnterSearchesAtOnceAndANewSearchReplacesTheOneUnderWay) {
    for (int i = 0; i < 300; ++i)
        Write(QStringLiteral("Many %1.orv").arg(i, 3, 10, QLatin1Char('0')), Outline("Many", Item(0, "tomato")));
    pane_.FocusQuery();
    pane_.QueryBox()->setText("tomato");
    QTest::keyClick(pane_.QueryBox(), Qt::Key_Return);
    EXPECT_TRUE(opened_.isEmpty()) << "Enter on new words searches, it opens nothing";
    // At once, before the first search is through: only the second one's hits stay.
    pane_.QueryBox()->setText("sandwiches");
    QTest::keyClick(pane_.QueryBox(), Qt::Key_Return);
    WaitForHits();
    QTest::qWait(100);  // batches of the first search that were on their way are dropped
    EXPECT_EQ(Rows(), QStringList({"Summer Trip: Tomato sandwiches"}));
    EXPECT_EQ(pane_.StatusLine()->text(), "1 hit in 1 outline (1 file could not be read)");
    EXPECT_FALSE(pane_.IsSearching());
}

TEST_F(FindAllPaneTest, TemplatesAndOutlinesHeldByTheWindowAreSearchedWhenTheyShouldBe) {
    auto held = std::make_shared<librarysearch::OutlineSnapshot>();
    held->title = "Summer Trip";
    held->items = {{0, "Train tickets", ""}, {0, "Tomato soup, not saved yet", ""}};
    pane_.snapshots = [&] { return librarysearch::Snapshots{{QDir(dir_.path()).filePath("Trip.orv"), held}}; };
    pane_.QueryBox()->setText("tomato day");
    pane_.SearchNow();
    WaitForHits();
    EXPECT_EQ(Rows(), QStringList());
    EXPECT_EQ(pane_.StatusLine()->text(), "No hits in 2 outlines (1 file could not be read)");
    pane_.TemplatesBox()->setChecked(true);  // searches again
    WaitForHits();
    EXPECT_EQ(Rows(), QStringList({"Weekly: Tomato day"}));

    pane_.QueryBox()->setText("soup");
    pane_.SearchNow();
    WaitForHits();
    EXPECT_EQ(Rows(), QStringList({"Summer Trip: Tomato soup, not saved yet"}));

    // Another library: the hits of this one go.
    pane_.SetLibrary(QString());
    EXPECT_EQ(Rows(), QStringList());
}

TEST(FindAllSnippet, TheTextAroundTheFirstWordWithTheMarksMoved) {
    struct Case {
        const char* name;
        QString text;
        std::vector<librarysearch::Mark> marks;
        int before, width;
        QString shown;
        std::vector<librarysearch::Mark> shownMarks;
    };
    const std::vector<Case> cases = {
        {"short text whole", "Cherry tomatoes", {{7, 6}}, 30, 120, "Cherry tomatoes", {{7, 6}}},
        {"line breaks shown", "first line\r\nsecond tomato\nend", {{19, 6}}, 30, 120,
         "first line \u21b5 second tomato \u21b5 end", {{20, 6}}},
        {"cut at a word before the mark and after the width", "alpha beta gamma delta tomato epsilon zeta", {{23, 6}},
         10, 16, "\u2026delta tomato eps\u2026", {{7, 6}}},
        {"marks beyond the width left out", "tomato and more words then tomato", {{0, 6}, {27, 6}}, 10, 12,
         "tomato and m\u2026", {{0, 6}}},
        {"a mark longer than the width is whole", "xx verylongword", {{3, 12}}, 0, 4, "\u2026verylongword", {{1, 12}}},
    };
    for (const Case& c : cases) {
        const librarysearch::Snippet s = librarysearch::MakeSnippet(c.text, c.marks, c.before, c.width);
        EXPECT_EQ(s.text.toStdString(), c.shown.toStdString()) << c.name;
        EXPECT_EQ(s.marks, c.shownMarks) << c.name;
    }
}

}  // namespace
