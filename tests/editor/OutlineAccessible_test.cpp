// The outline window as assistive technology asks it, through Qt's accessibility
// interfaces: the displayed items as the tree's children with their texts, levels and
// states, the caret's item and its text interface, all following edits, folds and
// deletions.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QTest>

#include "ViewTestSupport.h"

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

}  // namespace
