// Item drags of the real outline window, offscreen: a press on a mark (or inside a
// multi-item selection) arms the drag; the drop places are checked as a person would meet
// them and carried out as one undo step; between two windows a move leaves the source to
// take its items away; plain text from another program is dropped into the text.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMimeData>
#include <QTest>

#include "ViewTestSupport.h"
#include "editor/core/OutlineClipboard.h"
#include "platform/CommandIds.h"

using platform::CommandId;
using viewtest::Window;
using Place = COutlineEditView::DropPlace;

namespace {

std::string Shape(Window& w) { return modeltest::ShapeOf(w.doc.GetOutline()); }
int RowMiddle(const COrvelleView& v, int row) { return 42 + row * v.LineHeight() + v.LineHeight() / 2; }
COutlineNode* Item(Window& w, const char* text) { return modeltest::Find(w.doc.GetOutline(), text); }

// Presses the left button on the mark of the shown row and starts the drag: the block.
QString DragFromMark(Window& w, int row) {
    const int y = RowMiddle(w.view, row);
    int x = -1;
    for (int i = 0; i < w.view.viewport()->width() && x < 0; ++i)
        if (w.view.HitTest(QPoint(i, y)).kind == HitResult::Mark) x = i + 2;
    EXPECT_GT(x, 0);
    QTest::mousePress(w.view.viewport(), Qt::LeftButton, {}, QPoint(x, y));
    EXPECT_TRUE(w.view.IsDragArmed());
    EXPECT_TRUE(w.view.DragShouldStart(QPoint(x + 8, y)));
    EXPECT_FALSE(w.view.DragShouldStart(QPoint(x + 5, y + 5))) << "five pixels are still a click";
    return w.view.BeginItemDrag();
}

TEST(DragDropTest, DropsWithinOneWindow) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int dragRow;
        int position;
        const char* target;  // null: the position's own
        int level;
        bool copy;
        bool accepted;
        std::string after;
    };
    const Case cases[] = {
        {"before another item", {"a", "b", "c"}, 2, 1, "a", 0, false, true, "c a b"},
        {"after the last row", {"a", "b", "c"}, 0, 2, nullptr, 0, false, true, "b c a"},
        {"above the first row", {"a", " b", "c"}, 2, 0, nullptr, 3, false, true, "c a(b)"},
        {"a copy with Ctrl", {"a", " b", "c"}, 0, 2, nullptr, 0, true, true, "a(b) c a(b)"},
        {"own row one level right indents", {"a", "b"}, 1, 1, "b", 1, false, true, "a(b)"},
        {"own row two levels left outdents by one", {"a", " b", "  c"}, 2, 1, "c", 0, false, true, "a(b c)"},
        {"own row at its own level is no move", {"a", "b"}, 1, 1, "b", 0, false, false, "a b"},
        {"into its own subtree is refused", {"a", " b", "c"}, 0, 1, "c", 1, false, false, "a(b) c"},
        {"between a parent and its child goes in as the first child", {"a", " b", "c"}, 2, 1, "b", 0, false, true,
         "a(c b)"},
        {"the first row onto itself is refused", {"a", "b"}, 0, 1, "a", 0, false, false, "a b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w(c.lines);
        const std::string before = Shape(w);
        const QString block = DragFromMark(w, c.dragRow);
        ASSERT_FALSE(block.isEmpty());
        Place place{c.position, c.target ? Item(w, c.target) : nullptr, c.level};
        ASSERT_EQ(w.view.CheckDropPlace(place, true), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(w.view.DropItems(place, block, c.copy, true));
        }
        // A refused drop ends the drag without a move.
        w.view.EndItemDrag(c.accepted && c.after != before && !c.copy);
        EXPECT_EQ(Shape(w), c.after);
        if (c.after != before) {
            EXPECT_TRUE(w.doc.isModified());
            w.view.Execute(CommandId::Undo);
            EXPECT_EQ(Shape(w), before) << "one step";
        }
    }
}

TEST(DragDropTest, ARangeDraggedByItsTextMovesAsOneAndAReleaseWithoutADragIsAClick) {
    Window w({"a", "b", " c", "d"});
    QTest::keyClick(&w.view, Qt::Key_Down);
    QTest::keyClick(&w.view, Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_TRUE(w.view.IsMultiSelection());
    const QPoint onB(w.view.Metrics().TextStart(0) + 3, RowMiddle(w.view, 1));
    QTest::mousePress(w.view.viewport(), Qt::LeftButton, {}, onB);
    ASSERT_TRUE(w.view.IsDragArmed());
    const QString block = w.view.BeginItemDrag();
    ASSERT_FALSE(block.isEmpty());
    EXPECT_EQ(w.view.DraggedText(), QStringLiteral("b\r\nc\r\n"));
    Place place{2, nullptr, 0};
    ASSERT_TRUE(w.view.CheckDropPlace(place, true));
    EXPECT_TRUE(w.view.DropItems(place, block, false, true));
    w.view.EndItemDrag(true);
    EXPECT_EQ(Shape(w), "a d b(c)");
    w.view.Execute(CommandId::Undo);
    EXPECT_EQ(Shape(w), "a b(c) d");

    // Pressed and released inside the selection without moving: the click it was.
    QTest::keyClick(&w.view, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&w.view, Qt::Key_Down);
    QTest::keyClick(&w.view, Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_TRUE(w.view.IsMultiSelection());
    QTest::mouseClick(w.view.viewport(), Qt::LeftButton, {}, onB);
    EXPECT_FALSE(w.view.HasSelection());
    EXPECT_EQ(w.view.Caret().node, Item(w, "b"));
}

TEST(DragDropTest, BetweenTwoWindowsAMoveLeavesTheSourceToDeleteAndACopyKeepsIt) {
    for (bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "copy" : "move");
        Window from({"a", " b", "c"});
        Window to({"x", "y"});
        const QString block = DragFromMark(from, 0);
        Place place{1, Item(to, "y"), 0};
        ASSERT_TRUE(to.view.CheckDropPlace(place, false));
        ASSERT_TRUE(to.view.DropItems(place, block, copy, false));
        from.view.EndItemDrag(!copy);
        EXPECT_EQ(Shape(to), "x a(b) y");
        EXPECT_EQ(to.view.Caret().node, Item(to, "a"));
        EXPECT_EQ(Shape(from), copy ? "a(b) c" : "c");
        EXPECT_EQ(from.doc.isModified(), !copy);
    }
}

TEST(DragDropTest, TheFilingCabinetTakesItemsFromElsewhereAtItsEnd) {
    Window from({"keep"});
    Window cabinet({"one", " two", "three"});
    cabinet.view.SetFilingCabinet(true);
    const QString block = DragFromMark(from, 0);
    // Wherever the mouse is over the cabinet, the items go last, at the top level.
    const Place place = cabinet.view.DropPlaceAt(QPoint(80, RowMiddle(cabinet.view, 0)), false);
    EXPECT_EQ(place.position, 2);
    ASSERT_TRUE(cabinet.view.DropItems(place, block, false, false));
    EXPECT_EQ(Shape(cabinet), "one(two) three keep");
}

TEST(DragDropTest, WidgetEventsShowTheFeedbackAndTakePlainTextFromOtherPrograms) {
    Window w({"hello", "world"});
    auto* mime = new QMimeData;
    mime->setText(QStringLiteral("big "));
    const QPoint at(w.view.Metrics().TextStart(0) + 1, RowMiddle(w.view, 1));
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, {});
    QApplication::sendEvent(w.view.viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, {});
    QApplication::sendEvent(w.view.viewport(), &drop);
    EXPECT_EQ(Shape(w), "hello big world");
    w.view.Execute(CommandId::Undo);
    EXPECT_EQ(Shape(w), "hello world");

    // Items dragged over the second row's text: the feedback box shows them going in
    // before it, as a child of the first.
    auto* items = new QMimeData;
    items->setData(outlineclip::kOutlineFormat,
                   outlineclip::EncodeBlock(QStringLiteral("<OrvelleDoc><OutlineItems><Item><Indent>0</Indent>"
                                                           "<Text>new</Text></Item></OutlineItems></OrvelleDoc>")));
    QDragEnterEvent enterItems(at, Qt::CopyAction | Qt::MoveAction, items, Qt::LeftButton, {});
    QApplication::sendEvent(w.view.viewport(), &enterItems);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, items, Qt::LeftButton, {});
    QApplication::sendEvent(w.view.viewport(), &move);
    EXPECT_TRUE(move.isAccepted());
    EXPECT_EQ(w.view.DropFeedback().position, 1);
    EXPECT_FALSE(w.view.DropFeedbackRect().isNull());
    QDropEvent dropItems(at, Qt::CopyAction | Qt::MoveAction, items, Qt::LeftButton, {});
    QApplication::sendEvent(w.view.viewport(), &dropItems);
    EXPECT_EQ(Shape(w), "hello(new) world");
    EXPECT_EQ(w.view.DropFeedback().position, 3);
    delete mime;
    delete items;
}

}  // namespace
