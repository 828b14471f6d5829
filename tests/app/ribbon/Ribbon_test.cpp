// The ribbon as built from its tables inside the real main window, offscreen: every
// command of the tables has its control, its action and a target that handles it; the
// key tips reach the controls and never clash; a double click on a tab folds the ribbon.

#include <gtest/gtest.h>

#include <set>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "app/frame/CMainFrame.h"
#include "app/frame/CommandActions.h"
#include "app/ribbon/KeyTips.h"
#include "app/ribbon/RibbonBar.h"
#include "app/ribbon/RibbonTable.h"
#include "model/OutlineTestSupport.h"
#include "document/COrvelleDoc.h"

using platform::CommandId;

namespace {

// Each test gets its own temporary home: SetUp points HOME and XDG_CONFIG_HOME into it before any
// frame is built, so whatever a frame reads or writes there stays inside this test's folder.
class RibbonTest : public ::testing::Test {
protected:
    // The outline's commands answer while its view has the focus of the active window.
    static void FocusOutline(CMainFrame& frame) {
        // Showing and activating the window come first, since a hidden or inactive window does not
        // take keyboard focus.
        frame.show();
        QApplication::setActiveWindow(&frame);
        frame.ActiveView()->setFocus();
        // Lets the focus events arrive before the check below reads the selection's focus.
        QCoreApplication::processEvents();
        // A failed ASSERT in this helper only returns from the helper; the calling test carries on
        // after it.
        ASSERT_TRUE(frame.ActiveView()->Editor().Selection().HasFocus());
        // Refreshes the actions' enabled and checked states now that the outline has the focus, so
        // buttons read right afterwards reflect it.
        frame.Actions().Update();
    }

    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    }
    // Removed with its contents when the fixture is destroyed at the end of each test.
    QTemporaryDir home;
    platform::ScriptedPrompter prompts;
};

// Every action a menu holds, sub-menus included.
void CollectActions(QMenu* menu, std::set<QAction*>& into) {
    // Recursion follows each action's sub-menu; the set holds each action once even if it is
    // reached twice.
    for (QAction* a : menu->actions()) {
        into.insert(a);
        if (a->menu()) CollectActions(a->menu(), into);
    }
}

// Commands listed under an entry's menu need only a handler here; their own control and action are
// not checked.
TEST_F(RibbonTest, EveryCommandOfTheTablesHasItsControlActionAndHandler) {
    CMainFrame frame;
    frame.SetPrompter(&prompts);
    ASSERT_TRUE(frame.NewFile());
    RibbonBar* ribbon = frame.Ribbon();
    for (const ribbon::Entry& e : ribbon::RibbonEntries()) {
        // Every failure inside the loop is reported with the entry's label.
        SCOPED_TRACE(e.label.toStdString());
        EXPECT_NE(ribbon->ControlFor(e.id), nullptr);
        EXPECT_NE(frame.Actions().Action(e.id), nullptr);
        EXPECT_NE(frame.Router().Handler(e.id), nullptr);
        for (CommandId sub : e.menu) EXPECT_NE(frame.Router().Handler(sub), nullptr);
    }
    std::set<QAction*> fileMenu;
    // Application menu entries and their sub-entries must appear as actions somewhere in the menu
    // tree, at any depth.
    CollectActions(ribbon->ApplicationMenu(), fileMenu);
    for (const ribbon::AppMenuEntry& e : ribbon::ApplicationMenu()) {
        EXPECT_TRUE(fileMenu.count(frame.Actions().Action(e.id))) << int(e.id);
        EXPECT_NE(frame.Router().Handler(e.id), nullptr) << int(e.id);
        for (CommandId sub : e.sub) EXPECT_TRUE(fileMenu.count(frame.Actions().Action(sub))) << int(sub);
    }
    std::set<QAction*> styles;
    CollectActions(ribbon->StyleButton()->menu(), styles);
    // Each command id from 210 to 218 must have its action somewhere in the style button's menu,
    // sub-menus included.
    for (int id = 210; id <= 218; ++id) EXPECT_TRUE(styles.count(frame.Actions().Action(CommandId(id)))) << id;
    // Only the counts are compared, not which commands the quick access buttons carry.
    EXPECT_EQ(ribbon->QuickAccessButtons().size(), ribbon::QuickAccess().size());
}

TEST_F(RibbonTest, KeyTipsOfOneLevelNeverClash) {
    // No tip may be the beginning of another on the same page: typing it would stop there.
    std::map<QString, std::vector<QString>> levels;
    // Tips are grouped by the entry's category; an entry whose category were "top" would be
    // checked against the top-level tips.
    for (const ribbon::Entry& e : ribbon::RibbonEntries()) levels[e.category].push_back(e.keyTip);
    std::vector<QString>& top = levels[QStringLiteral("top")];
    top.push_back(ribbon::ApplicationButtonKeyTip());
    for (const ribbon::Category& c : ribbon::Categories()) top.push_back(c.keyTip);
    // Six fixed tips listed here join the top level beside the application button's tip and the
    // categories' tips.
    for (QString t : {"1", "2", "3", "4", "Y", "A"}) top.push_back(t);
    for (const auto& [level, tips] : levels)
        for (size_t i = 0; i < tips.size(); ++i)
            for (size_t j = 0; j < tips.size(); ++j)
                if (i != j) {
                    // Both orders of every pair are tried, so a duplicate tip fails too: "F" and
                    // "FS" clash, "FF" and "FS" do not.
                    EXPECT_FALSE(tips[j].startsWith(tips[i])) << level.toStdString() << ": " << tips[i].toStdString()
                                                              << " / " << tips[j].toStdString();
                }
}

// The list holds an empty tip, and the "X" case shows it makes no input match.
TEST_F(RibbonTest, TipMatchingWaitsForTheWholeTip) {
    const std::vector<QString> tips = {"FF", "FS", "V", ""};
    int index = -1;
    struct Case {
        const char* typed;
        ribbon::TipMatch match;
        int index;
    };
    // Worked cases: "F" begins both "FF" and "FS" so matching waits; "FS" is exact at index 1; "v"
    // finds "V" at index 2, so case does not matter; "FFF" is longer than every tip and matches
    // none.
    for (const Case& c : {Case{"F", ribbon::TipMatch::Prefix, -1}, Case{"FS", ribbon::TipMatch::Exact, 1},
                          Case{"v", ribbon::TipMatch::Exact, 2}, Case{"X", ribbon::TipMatch::None, -1},
                          Case{"FFF", ribbon::TipMatch::None, -1}}) {
        // Reset before every call; the index is checked only for exact matches.
        index = -1;
        EXPECT_EQ(ribbon::MatchKeyTip(tips, c.typed, &index), c.match) << c.typed;
        if (c.match == ribbon::TipMatch::Exact) {
            EXPECT_EQ(index, c.index) << c.typed;
        }
    }
}

TEST_F(RibbonTest, AltShowsKeyTipsAndTheirLettersReachTheCommand) {
    CMainFrame frame;
    frame.SetPrompter(&prompts);
    ASSERT_TRUE(frame.NewFile());
    FocusOutline(frame);
    QWidget* view = frame.ActiveView();
    RibbonBar* ribbon = frame.Ribbon();
    // Gives the first item the text "a" before the key tips are used.
    QTest::keyClicks(view, "a");
    // Alt pressed and released on its own is what shows the tips.
    QTest::keyPress(view, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(view, Qt::Key_Alt, Qt::NoModifier);
    ASSERT_TRUE(ribbon->KeyTipsShown());
    // Outlining, then New Item: the outline gets its second item.
    QTest::keyClick(view, Qt::Key_O);
    // "O" opens the second tab and keeps the tips shown, now for that tab's commands.
    EXPECT_EQ(ribbon->Tabs()->currentIndex(), 1);
    EXPECT_TRUE(ribbon->KeyTipsShown());
    // The command's own tip runs it and puts the tips away.
    QTest::keyClick(view, Qt::Key_N);
    EXPECT_FALSE(ribbon->KeyTipsShown());
    EXPECT_EQ(modeltest::ShapeOf(frame.ActiveDocument()->GetOutline()), "a ");
    // Escape puts them away; Alt used with another key shows none.
    QTest::keyPress(view, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(view, Qt::Key_Alt, Qt::NoModifier);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(ribbon->KeyTipsShown());
    QTest::keyPress(view, Qt::Key_Alt, Qt::AltModifier);
    // Another key pressed while Alt is held means Alt's release shows no tips.
    QTest::keyClick(view, Qt::Key_Up, Qt::AltModifier);
    QTest::keyRelease(view, Qt::Key_Alt, Qt::NoModifier);
    EXPECT_FALSE(ribbon->KeyTipsShown());
}

TEST_F(RibbonTest, ADoubleClickOnATabFoldsTheRibbonAndACommandFoldsItAgain) {
    CMainFrame frame;
    frame.SetPrompter(&prompts);
    ASSERT_TRUE(frame.NewFile());
    FocusOutline(frame);
    RibbonBar* ribbon = frame.Ribbon();
    QTabBar* tabs = ribbon->Tabs();
    // The first tab's centre is used for both double clicks.
    const QPoint home = tabs->tabRect(0).center();
    QTest::mouseDClick(tabs, Qt::LeftButton, Qt::NoModifier, home);
    // Folded: the panels are hidden while the tabs stay.
    EXPECT_TRUE(ribbon->IsCollapsed());
    EXPECT_FALSE(ribbon->PanelsShown());
    // A single click on a tab of the folded ribbon shows its panels without unfolding it.
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
    EXPECT_TRUE(ribbon->PanelsShown());
    auto* newItem = qobject_cast<QToolButton*>(ribbon->ControlFor(CommandId::NewItem));
    ASSERT_NE(newItem, nullptr);
    // Running a command from the shown panels hides them again, and the ribbon stays folded.
    newItem->click();
    EXPECT_FALSE(ribbon->PanelsShown());
    EXPECT_TRUE(ribbon->IsCollapsed());
    QTest::mouseDClick(tabs, Qt::LeftButton, Qt::NoModifier, home);
    EXPECT_FALSE(ribbon->IsCollapsed());
    EXPECT_TRUE(ribbon->PanelsShown());
}

TEST_F(RibbonTest, ButtonsFollowTheirCommandsState) {
    CMainFrame frame;
    frame.SetPrompter(&prompts);
    // Shown without a document, so New Item has nothing to act on.
    frame.show();
    auto* newItem = qobject_cast<QToolButton*>(frame.Ribbon()->ControlFor(CommandId::NewItem));
    ASSERT_NE(newItem, nullptr);
    // Update must run before the button is read; it carries the command state into the action and
    // its button.
    frame.Actions().Update();
    EXPECT_FALSE(newItem->isEnabled());
    ASSERT_TRUE(frame.NewFile());
    FocusOutline(frame);
    EXPECT_TRUE(newItem->isEnabled());
    auto* bold = qobject_cast<QToolButton*>(frame.Ribbon()->ControlFor(CommandId::Bold));
    ASSERT_NE(bold, nullptr);
    bold->click();
    // The checked state reaches the button only on the next Update after the click.
    frame.Actions().Update();
    EXPECT_TRUE(bold->isChecked());
    // Commands still to come are there, and off.
    for (CommandId id : {CommandId::Options, CommandId::SyncSettings, CommandId::ShowCabinet}) {
        frame.Actions().Update();
        EXPECT_FALSE(frame.Actions().Action(id)->isEnabled()) << int(id);
    }
}

}  // namespace
