// The outline window as assistive technology asks it, through Qt's accessibility
// interfaces: the displayed items as the tree's children with their texts, levels and
// states, the caret's item and its text interface, all following edits, folds and
// deletions.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "ViewTestSupport.h"
#include "editor/OutlineAccessible.h"

namespace {

using viewtest::Window;

QAccessibleInterface* Tree(Window& w) { return QAccessible::queryAccessibleInterface(&w.view); }

// "text" per child, with the level, "*" when checked, "+" open and "-" closed.
std::string Children(QAccessibleInterface* tree) {
    std::string out;
    for (int i = 0; i < tree->childCount(); ++i) {
        QAccessibleInterface* item = tree->child(i);
        const QAccessible::State st = item->state();
        if (!out.empty()) out += ' ';
        out += item->text(QAccessible::Name).toStdString();
        out += item->text(QAccessible::Description).mid(6).toStdString();  // "Level n"
        if (st.checked) out += '*';
        if (st.expandable) out += st.expanded ? '+' : '-';
        EXPECT_EQ(tree->indexOfChild(item), i);
        EXPECT_EQ(item->parent(), tree);
    }
    return out;
}

TEST(OutlineAccessibleTest, TheTreeListsTheDisplayedItemsWithTheirLevelsAndStates) {
    Window w({"Groceries", " *Milk", " -Bread", "  Rye", "*Work"});
    QAccessibleInterface* tree = Tree(w);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->role(), QAccessible::Tree);
    // Bread is closed: Rye is not displayed, so not a child.
    EXPECT_EQ(Children(tree), "Groceries1+ Milk2* Bread2- Work1*");
    QAccessibleInterface* milk = tree->child(1);
    EXPECT_EQ(milk->role(), QAccessible::TreeItem);
    EXPECT_TRUE(milk->state().checkable);
    EXPECT_EQ(tree->child(4), nullptr);
    EXPECT_EQ(tree->child(-1), nullptr);
    // The caret's item is the focused one.
    EXPECT_EQ(tree->focusChild(), tree->child(0));
    EXPECT_TRUE(tree->child(0)->state().focused);
    EXPECT_FALSE(milk->state().focused);
    // The same item answers with the same interface.
    EXPECT_EQ(tree->child(1), milk);
}

TEST(OutlineAccessibleTest, ALongItemIsNamedByItsStartAndReadWholeAsText) {
    const std::string words(3000, 'w');
    Window w({words, "short"});
    QAccessibleInterface* item = Tree(w)->child(0);
    EXPECT_EQ(item->text(QAccessible::Name), QString(1000, QLatin1Char('w')));
    EXPECT_EQ(item->textInterface()->characterCount(), 3000);
    EXPECT_EQ(item->textInterface()->text(0, -1).size(), 3000);
}

TEST(OutlineAccessibleTest, TheChildrenFollowEditsFoldsAndDeletions) {
    Window w({"Groceries", " Milk", " Bread", "Work"});
    QAccessibleInterface* tree = Tree(w);
    ASSERT_NE(tree, nullptr);
    QAccessibleInterface* milk = tree->child(1);
    QAccessibleInterface* bread = tree->child(2);

    // A fold of the caret's item: its children leave the tree and their interfaces go
    // invalid; opening it again brings them back.
    QTest::keyClick(&w.view, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(Children(tree), "Groceries1- Work1");
    EXPECT_FALSE(milk->isValid());
    EXPECT_TRUE(milk->text(QAccessible::Name).isEmpty());
    QTest::keyClick(&w.view, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(Children(tree), "Groceries1+ Milk2 Bread2 Work1");
    EXPECT_TRUE(milk->isValid());

    // Typing and a new item show at once.
    QTest::keyClick(&w.view, Qt::Key_End);
    QTest::keyClicks(&w.view, "!");
    QTest::keyClick(&w.view, Qt::Key_Return);
    QTest::keyClicks(&w.view, "Eggs");
    EXPECT_EQ(Children(tree), "Groceries!1+ Eggs2 Milk2 Bread2 Work1");

    // A deleted item's interface is invalid and nothing of the item is read through it.
    QTest::keyClick(&w.view, Qt::Key_Down);
    QTest::keyClick(&w.view, Qt::Key_Down);
    ASSERT_EQ(w.view.Editor().Selection().Caret().node->item.GetText(), QStringLiteral("Bread"));
    w.view.Execute(platform::CommandId::DeleteItem);
    EXPECT_EQ(Children(tree), "Groceries!1+ Eggs2 Milk2 Work1");
    EXPECT_FALSE(bread->isValid());
    EXPECT_EQ(tree->indexOfChild(bread), -1);
    EXPECT_TRUE(bread->state().invalid);
    QTest::keyClick(&w.view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Children(tree), "Groceries!1+ Eggs2 Milk2 Bread2 Work1");
}

TEST(OutlineAccessibleTest, TheTextInterfaceReadsAndMovesTheCaretAndSelection) {
    Window w({"one", "two words"});
    QAccessibleInterface* tree = Tree(w);
    ASSERT_NE(tree, nullptr);
    QAccessibleInterface* two = tree->child(1);
    QAccessibleTextInterface* text = two->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), 9);
    EXPECT_EQ(text->text(4, 9), QStringLiteral("words"));

    QTest::keyClick(&w.view, Qt::Key_Down);
    QTest::keyClick(&w.view, Qt::Key_End);
    EXPECT_EQ(tree->focusChild(), two);
    EXPECT_EQ(text->cursorPosition(), 9);
    QTest::keyClick(&w.view, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(&w.view, Qt::Key_Left, Qt::ShiftModifier);
    int s = -1, e = -1;
    ASSERT_EQ(text->selectionCount(), 1);
    text->selection(0, &s, &e);
    EXPECT_EQ(s, 7);
    EXPECT_EQ(e, 9);
    EXPECT_EQ(tree->child(0)->textInterface()->selectionCount(), 0);

    // Assistive technology moves the caret: the editor follows.
    text->setCursorPosition(3);
    EXPECT_EQ(text->selectionCount(), 0);
    EXPECT_EQ(text->cursorPosition(), 3);
    QTest::keyClicks(&w.view, "-");
    EXPECT_EQ(two->text(QAccessible::Name), QStringLiteral("two- words"));

    // Lines of one item (Shift+Enter breaks one) are joined with a line feed; offsets
    // count it, and a place given on the second line lands there.
    QTest::keyClick(&w.view, Qt::Key_End);
    QTest::keyClick(&w.view, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(&w.view, "more");
    EXPECT_EQ(text->text(0, text->characterCount()), QStringLiteral("two- words\nmore"));
    EXPECT_EQ(text->characterCount(), 15);
    EXPECT_EQ(text->cursorPosition(), 15);
    text->setCursorPosition(12);
    EXPECT_EQ(text->cursorPosition(), 12);
    EXPECT_EQ(w.view.Editor().Layout().ToLogical(w.view.Editor().Selection().Caret()).pos, (TextPos{1, 1}));
}

// What the window tells assistive technology, one line per event. The view tells only
// while a screen reader listens, which no test display has; the test hears the tree's
// events itself and asks it to tell after each step, as the view's caret callback does.
std::vector<std::string> told;

void Hear(QAccessibleEvent* event) {
    QAccessibleInterface* iface = event->accessibleInterface();
    const std::string who = iface ? iface->text(QAccessible::Name).toStdString() : "?";
    switch (event->type()) {
    case QAccessible::Focus: told.push_back("focus " + who); break;
    case QAccessible::TextCaretMoved:
        told.push_back("caret " + who + " " + std::to_string(static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition()));
        break;
    case QAccessible::TextInserted: {
        auto* e = static_cast<QAccessibleTextInsertEvent*>(event);
        told.push_back("insert " + std::to_string(e->changePosition()) + " " + e->textInserted().toStdString());
        break;
    }
    case QAccessible::TextRemoved: {
        auto* e = static_cast<QAccessibleTextRemoveEvent*>(event);
        told.push_back("remove " + std::to_string(e->changePosition()) + " " + e->textRemoved().toStdString());
        break;
    }
    case QAccessible::TextSelectionChanged: {
        auto* e = static_cast<QAccessibleTextSelectionEvent*>(event);
        told.push_back("select " + std::to_string(e->selectionStart()) + "-" + std::to_string(e->selectionEnd()));
        break;
    }
    case QAccessible::SelectionWithin: told.push_back("selected items changed"); break;
    case QAccessible::StateChanged: {
        const QAccessible::State changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
        const QAccessible::State now = iface ? iface->state() : QAccessible::State();
        if (changed.checked) told.push_back(std::string(now.checked ? "checked " : "unchecked ") + who);
        if (changed.expanded) told.push_back(std::string(now.expanded ? "expanded " : "collapsed ") + who);
        break;
    }
    default: break;
    }
}

// The steps of a script and what each one tells.
struct TellCase {
    const char* name;
    std::vector<std::string> lines;
    std::function<void(Window&)> step;
    std::vector<std::string> expected;
};

class TellsWhatChanged : public ::testing::TestWithParam<TellCase> {};

TEST_P(TellsWhatChanged, AtTheCaretsItem) {
    const TellCase& c = GetParam();
    Window w(c.lines);
    auto* tree = dynamic_cast<OutlineAccessible*>(Tree(w));
    ASSERT_NE(tree, nullptr);
    tree->SetTeller(&Hear);
    tree->Notify(true);
    told.clear();
    c.step(w);
    tree->Notify(false);
    EXPECT_EQ(told, c.expected);
}

void Keys(Window& w, std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys) {
    for (const auto& [key, mods] : keys) QTest::keyClick(&w.view, key, mods);
}

void ClickCheckbox(Window& w, int child) {
    QAccessibleInterface* item = Tree(w)->child(child);
    const int y = w.view.viewport()->mapFromGlobal(item->rect().center()).y();
    for (int x = 0; x < w.view.viewport()->width(); ++x)
        if (w.view.Editor().Layout().HitTest(QPoint(x, y)).kind == HitResult::Checkbox) {
            QTest::mouseClick(w.view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x + 3, y));
            return;
        }
    ADD_FAILURE() << "no checkbox on child " << child;
}

INSTANTIATE_TEST_SUITE_P(
    OutlineAccessible, TellsWhatChanged,
    ::testing::Values(
        TellCase{"NothingWhenNothingChanged", {"ab", "cd"}, [](Window&) {}, {}},
        TellCase{"AMoveInTheItemIsTheCaretsNewOffset", {"ab", "cd"},
                 [](Window& w) { Keys(w, {{Qt::Key_End, Qt::NoModifier}}); }, {"caret ab 2"}},
        TellCase{"AMoveToAnotherItemMovesTheFocus", {"ab", "cd"},
                 [](Window& w) { Keys(w, {{Qt::Key_Down, Qt::NoModifier}}); }, {"focus cd", "caret cd 0"}},
        TellCase{"TypingIsAnInsertionAndTheCaretAfterIt", {"ab", "cd"},
                 [](Window& w) { QTest::keyClicks(&w.view, "x"); }, {"insert 0 x", "caret xab 1"}},
        TellCase{"BackspaceIsARemoval", {"ab", "cd"},
                 [](Window& w) { Keys(w, {{Qt::Key_End, Qt::NoModifier}, {Qt::Key_Backspace, Qt::NoModifier}}); },
                 {"remove 1 b", "caret a 1"}},
        TellCase{"ShiftAndAnArrowSelect", {"ab", "cd"},
                 [](Window& w) { Keys(w, {{Qt::Key_Right, Qt::ShiftModifier}}); }, {"caret ab 1", "select 0-1"}},
        TellCase{"ShiftAndDownSelectTheItemsAndTheFocusMoves", {"ab", "cd", "ef"},
                 [](Window& w) { Keys(w, {{Qt::Key_Down, Qt::ShiftModifier}}); },
                 {"selected items changed", "focus cd", "caret cd 0", "select 0-2"}},
        TellCase{"AFoldIsTheItemCollapsed", {"ab", " cd"},
                 [](Window& w) { Keys(w, {{Qt::Key_Minus, Qt::KeypadModifier}}); }, {"collapsed ab"}},
        TellCase{"ACheckboxOfTheCaretsItemChecksIt", {"ab", "cd"}, [](Window& w) { ClickCheckbox(w, 0); },
                 {"checked ab"}},
        TellCase{"ACheckboxElsewhereTakesTheCaretAndTheFocus", {"ab", "cd"}, [](Window& w) { ClickCheckbox(w, 1); },
                 {"focus cd", "caret cd 0"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
