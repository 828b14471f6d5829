// Find in All Outlines in the main window, offscreen: the command and its key show the
// pane with the keys in its words' box; a hit chosen in the pane opens its outline (or
// brings its tab to the front) with the item shown and the word selected, or says that
// it cannot be opened; an outline with unsaved changes is searched as the window shows
// it.

#include <gtest/gtest.h>

#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "app/frame/CMainFrame.h"
#include "app/frame/CommandActions.h"
#include "document/COrvelleDoc.h"
#include "library/ui/search/CFindAllPane.h"
#include "library/ui/search/FindAllModel.h"
#include "model/OutlineTestSupport.h"

using platform::CommandId;

namespace {

class FindAllWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        qputenv("HOME", home_.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home_.path() + "/.config").toUtf8());
        library_ = home_.path() + "/library";
        QDir().mkpath(library_);
        Make("Garden.orv", "Garden", {"Vegetables", " Tomatoes", "  Cherry tomatoes", "Flowers"});
        Make("Trip.orv", "Trip", {"Train", "Sandwiches with tomato"});
        frame_.SetPrompter(&prompts_);
        frame_.SetDataFolder(library_);
        frame_.show();
        QApplication::setActiveWindow(&frame_);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame_));
    }
    void Make(const QString& name, const QString& title, const std::vector<std::string>& lines) {
        COutlineMan o;
        modeltest::Load(o, lines);
        o.SetTitle(title);
        ASSERT_EQ(o.Save(library_ + "/" + name), 1);
    }
    // The words typed into the pane, then the search waited for; the hits' rows.
    QStringList Search(const QString& words) {
        CFindAllPane* pane = frame_.FindAll();
        QSignalSpy done(pane, &CFindAllPane::searchFinished);
        pane->QueryBox()->selectAll();
        QTest::keyClicks(pane->QueryBox(), words);
        QTest::keyClick(pane->QueryBox(), Qt::Key_Return);
        EXPECT_TRUE(done.count() > 0 || done.wait(10000));
        QStringList rows;
        for (int r = 0; r < pane->Model()->Count(); ++r) {
            const librarysearch::Hit* hit = pane->Model()->HitAt(r);
            rows << QStringLiteral("%1:%2").arg(QFileInfo(hit->path).fileName()).arg(hit->item);
        }
        return rows;
    }
    // "item text[from,to)" of the active outline's selection.
    std::string Selected() {
        COrvelleView* view = frame_.ActiveView();
        if (!view || !view->Editor().Selection().HasSelection()) return "";
        const auto& s = view->Editor().Selection();
        return s.SelectionStart().node->item.GetText().toStdString() + "[" + std::to_string(s.SelectionStart().col) +
               "," + std::to_string(s.SelectionEnd().col) + ")";
    }

    QTemporaryDir home_;
    QString library_;
    platform::ScriptedPrompter prompts_;
    CMainFrame frame_;
};

TEST_F(FindAllWindowTest, TheCommandShowsThePaneWithTheKeysInItsWordsBox) {
    QAction* action = frame_.Actions().Action(CommandId::FindInAllOutlines);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->shortcut(), QKeySequence("Ctrl+Shift+F"));
    frame_.UpdateActions();
    EXPECT_TRUE(action->isEnabled());
    EXPECT_TRUE(frame_.FindAllDock()->isHidden());
    action->trigger();
    EXPECT_TRUE(frame_.FindAllDock()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), frame_.FindAll()->QueryBox());

    // Without a library there is nothing to search.
    frame_.SetDataFolder(QString());
    frame_.UpdateActions();
    EXPECT_FALSE(action->isEnabled());
}

TEST_F(FindAllWindowTest, AChosenHitOpensItsOutlineWithTheWordSelected) {
    frame_.ShowFindAll();
    ASSERT_EQ(Search("TOMATO"), QStringList({"Garden.orv:2", "Garden.orv:3", "Trip.orv:2"}));
    // The second hit: Enter on it in the list.
    QListView* list = frame_.FindAll()->HitList();
    list->setFocus();
    list->setCurrentIndex(frame_.FindAll()->Model()->index(1, 0));
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_NE(frame_.ActiveDocument(), nullptr);
    EXPECT_EQ(QFileInfo(frame_.ActiveDocument()->PathName()).fileName(), "Garden.orv");
    EXPECT_EQ(Selected(), "Cherry tomatoes[7,13)");
    EXPECT_TRUE(frame_.ActiveView()->hasFocus());

    // Another outline opens in a tab of its own; back to the first, its tab is reused.
    frame_.ShowHit(*frame_.FindAll()->Model()->HitAt(2));
    EXPECT_EQ(QFileInfo(frame_.ActiveDocument()->PathName()).fileName(), "Trip.orv");
    EXPECT_EQ(Selected(), "Sandwiches with tomato[16,22)");
    frame_.ShowHit(*frame_.FindAll()->Model()->HitAt(0));
    EXPECT_EQ(frame_.Documents().size(), 2u);
    EXPECT_EQ(QFileInfo(frame_.ActiveDocument()->PathName()).fileName(), "Garden.orv");
    EXPECT_EQ(Selected(), "Tomatoes[0,6)");

    // A file damaged since the search read it: the user is told, nothing opens.
    const librarysearch::Hit trip = *frame_.FindAll()->Model()->HitAt(2);
    frame_.CloseAllDocuments();
    ASSERT_TRUE(QFile::resize(library_ + "/Trip.orv", 40));
    frame_.ShowHit(trip);
    EXPECT_TRUE(frame_.Documents().empty());
    EXPECT_EQ(prompts_.Texts(), std::vector<QString>({library_ + "/Trip.orv could not be opened."}));
    Make("Trip.orv", "Trip", {"Train", "Sandwiches with tomato"});

    // A title hit shows the outline from its first item.
    ASSERT_EQ(Search("trip"), QStringList({"Trip.orv:0"}));
    frame_.ShowHit(*frame_.FindAll()->Model()->HitAt(0));
    EXPECT_EQ(QFileInfo(frame_.ActiveDocument()->PathName()).fileName(), "Trip.orv");
    EXPECT_EQ(frame_.ActiveView()->Editor().Selection().Caret().node->item.GetText(), "Train");
}

TEST_F(FindAllWindowTest, AnOutlineWithUnsavedChangesIsSearchedAsTheWindowShowsIt) {
    ASSERT_TRUE(frame_.OpenFile(library_ + "/Garden.orv"));
    COrvelleView* view = frame_.ActiveView();
    view->setFocus();
    // Typed where the caret is (the start of the second item), not saved.
    QTest::keyClicks(view, "Zucchini ");
    ASSERT_TRUE(frame_.ActiveDocument()->IsModified());
    frame_.ShowFindAll();
    EXPECT_EQ(Search("zucchini tomatoes"), QStringList({"Garden.orv:2"}));
    // The hit is shown in the open tab, not read again from the file.
    frame_.ShowHit(*frame_.FindAll()->Model()->HitAt(0));
    EXPECT_EQ(frame_.Documents().size(), 1u);
    EXPECT_TRUE(frame_.ActiveDocument()->IsModified());
    EXPECT_EQ(Selected(), "Zucchini Tomatoes[0,8)");
}

}  // namespace
