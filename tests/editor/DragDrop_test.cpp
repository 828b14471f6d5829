// Item drags of the real outline window, offscreen: a press on a mark (or inside a
// multi-item selection) arms the drag; the drop places are checked as a person would meet
// them and carried out as one undo step; between two windows a move leaves the source to
// take its items away; plain text from another program is dropped into the text.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>

#include "ViewTestSupport.h"
#include "editor/core/OutlineClipboard.h"
#include "platform/CommandIds.h"

using platform::CommandId;
using viewtest::Window;
using Place = DropPlace;

namespace {

std::string Shape(Window& w) { return modeltest::ShapeOf(w.doc.GetOutline()); }
int RowMiddle(const COrvelleView& v, int row) { return 42 + row * v.Editor().Layout().LineHeight() + v.Editor().Layout().LineHeight() / 2; }
COutlineNode* Item(Window& w, const char* text) { return modeltest::Find(w.doc.GetOutline(), text); }

// Presses the left button on the mark of the shown row and starts the drag: the block.
QString DragFromMark(Window& w, int row) {
    const int y = RowMiddle(w.view, row);
    int x = -1;
    for (int i = 0; i < w.view.viewport()->width() && x < 0; ++i)
        if (w.view.Editor().Layout().HitTest(QPoint(i, y)).kind == HitResult::Mark) x = i + 2;
    EXPECT_GT(x, 0);
    QTest::mousePress(w.view.viewport(), Qt::LeftButton, {}, QPoint(x, y));
    EXPECT_TRUE(w.view.Editor().Drag().IsDragArmed());
    EXPECT_TRUE(w.view.Editor().Drag().DragShouldStart(QPoint(x + 8, y)));
    EXPECT_FALSE(w.view.Editor().Drag().DragShouldStart(QPoint(x + 5, y + 5))) << "five pixels are still a click";
    return w.view.Editor().Drag().BeginItemDrag();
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
        ASSERT_EQ(w.view.Editor().Drag().CheckDropPlace(place, true), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(w.view.Editor().Drag().DropItems(place, block, c.copy, true));
        }
        // A refused drop ends the drag without a move.
        w.view.Editor().Drag().EndItemDrag(c.accepted && c.after != before && !c.copy);
        EXPECT_EQ(Shape(w), c.after);
        if (c.after != before) {
            EXPECT_TRUE(w.doc.IsModified());
            w.view.Execute(CommandId::Undo);
            EXPECT_EQ(Shape(w), before) << "one step";
        }
    }
}

// Where the pointer is, in the window's own terms: rows start below the title band while
// the view is at its top and at the window's top edge once it is scrolled; row counts the
// outline's shown rows from its first, top the rows scrolled away.
int RowTop(COrvelleView& v, int row) {
    const int top = v.verticalScrollBar()->value();
    return (top == 0 ? 42 : 0) + (row - top) * v.Editor().Layout().LineHeight();
}
int MarkCellMiddle(COrvelleView& v, int level) {
    return v.Editor().Layout().Metrics().markLeft[static_cast<size_t>(level)] + v.Editor().Layout().Metrics().markCell / 2 -
           v.horizontalScrollBar()->value();
}

// The outline is taller than the window, so most of it lies below the window's bottom.
const std::vector<std::string> kLong = {"a", "b", " b1", " b2", "c", "d", "e", "f",
                                        "g", "h", "i", "j",  "k",  "l", "m", "n"};

TEST(DragDropTest, ThePointerPicksThePlaceOfTheRowUnderIt) {
    struct Case {
        const char* name;
        int dragRow;  // shown row of the dragged item's mark, in the unscrolled window
        int scroll;   // rows scrolled away before the drop
        int row;      // the row under the pointer; -1: the title band, 16: below the last row
        bool lowerPart;
        int level;  // the expand/collapse cell the pointer is in
        int position;
        std::string after;
    };
    const std::string tail = " e f g h i j k l m n";
    const Case cases[] = {
        {"above a middle row", 5, 0, 1, false, 0, 1, "a d b(b1 b2) c" + tail},
        {"anywhere on the row, still before it", 5, 0, 1, true, 0, 1, "a d b(b1 b2) c" + tail},
        {"down, before a middle row", 0, 0, 5, false, 0, 1, "b(b1 b2) c a d" + tail},
        {"onto the row above, one level deeper: its child", 5, 0, 4, false, 2, 1, "a b(b1 b2(d)) c" + tail},
        {"deeper than the row above allows: cut to its child", 5, 0, 4, false, 4, 1, "a b(b1 b2(d)) c" + tail},
        {"between a last child and the next item at the child's level", 6, 0, 4, false, 1, 1,
         "a b(b1 b2 e) c d f g h i j k l m n"},
        {"shallower there: after the parent", 6, 0, 4, true, 0, 1, "a b(b1 b2) e c d f g h i j k l m n"},
        {"the title band: first", 4, 0, -1, false, 3, 0, "c a b(b1 b2) d" + tail},
        {"scrolled: the top row is a middle one", 0, 4, 4, false, 0, 1, "b(b1 b2) a c d" + tail},
        {"scrolled: a row further down, deeper", 2, 4, 6, true, 1, 1, "a b(b2) c d(b1) e f g h i j k l m n"},
        {"scrolled to the end: below the last row", 5, 15, 16, false, 0, 2, "a b(b1 b2) c e f g h i j k l m n d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w(kLong);
        if (qEnvironmentVariable("QT_SCALE_FACTOR") == "2") {
            ASSERT_EQ(w.view.devicePixelRatioF(), 2.0);
        }
        const int line = w.view.Editor().Layout().LineHeight();
        ASSERT_GT(42 + 16 * line, w.view.viewport()->height()) << "the outline must not fit the window";
        const std::string before = Shape(w);
        const QString block = DragFromMark(w, c.dragRow);
        ASSERT_FALSE(block.isEmpty());
        w.view.verticalScrollBar()->setValue(c.scroll);
        ASSERT_EQ(w.view.verticalScrollBar()->value(), c.scroll);
        const int y = c.row < 0 ? 20 : RowTop(w.view, c.row) + (c.lowerPart ? line - 3 : 2);
        ASSERT_LT(y, w.view.viewport()->height());
        const QPoint at(MarkCellMiddle(w.view, c.level), y);
        const Place place = w.view.Editor().Drag().DropPlaceAt(at, true);
        EXPECT_EQ(place.position, c.position);
        if (place.position != c.position) {
            w.view.Editor().Drag().EndItemDrag(false);
            continue;
        }
        // The mark is drawn where the item would go: on the top edge of the row under the
        // pointer, or below the last row.
        w.view.Editor().Drag().SetDropFeedback(place);
        const QRect mark = w.view.Editor().Drag().DropFeedbackRect();
        ASSERT_FALSE(mark.isNull());
        const int edge = c.position == 0 ? 42 : RowTop(w.view, c.position == 2 ? 16 : c.row);
        EXPECT_LE(std::abs(mark.center().y() - edge), c.position == 0 ? line / 2 : 2) << mark.center().y();
        ASSERT_TRUE(w.view.Editor().Drag().DropItems(place, block, false, true));
        w.view.Editor().Drag().EndItemDrag(true);
        EXPECT_EQ(Shape(w), c.after);
        w.view.Execute(CommandId::Undo);
        EXPECT_EQ(Shape(w), before) << "one step";
    }
}

TEST(DragDropTest, ItemsFromElsewhereGoBeforeTheRowUnderThePointerOfAScrolledWindow) {
    Window w(kLong);
    // Low enough that the rows below the pointer run past the window's bottom.
    w.view.resize(500, 150);
    QCoreApplication::processEvents();
    w.view.verticalScrollBar()->setValue(6);
    ASSERT_GT(RowTop(w.view, 16), w.view.viewport()->height());
    // The pointer on the third row shown, "g", in the expand/collapse cell of level 0.
    const QPoint at(MarkCellMiddle(w.view, 0), RowTop(w.view, 8) + w.view.Editor().Layout().LineHeight() / 2);
    auto* items = new QMimeData;
    items->setData(outlineclip::kOutlineFormat,
                   outlineclip::EncodeBlock(QStringLiteral("<OrvelleDoc><OutlineItems><Item><Indent>0</Indent>"
                                                           "<Text>new</Text></Item></OutlineItems></OrvelleDoc>")));
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, items, Qt::LeftButton, {});
    QApplication::sendEvent(w.view.viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, items, Qt::LeftButton, {});
    QApplication::sendEvent(w.view.viewport(), &move);
    EXPECT_TRUE(move.isAccepted());
    EXPECT_EQ(w.view.Editor().Drag().DropFeedback().position, 1);
    EXPECT_EQ(w.view.Editor().Drag().DropFeedback().target, Item(w, "g"));
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, items, Qt::LeftButton, {});
    QApplication::sendEvent(w.view.viewport(), &drop);
    EXPECT_EQ(Shape(w), "a b(b1 b2) c d e f new g h i j k l m n");
    delete items;
}

TEST(DragDropTest, ARangeDraggedByItsTextMovesAsOneAndAReleaseWithoutADragIsAClick) {
    Window w({"a", "b", " c", "d"});
    QTest::keyClick(&w.view, Qt::Key_Down);
    QTest::keyClick(&w.view, Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_TRUE(w.view.Editor().Selection().IsMultiSelection());
    const QPoint onB(w.view.Editor().Layout().Metrics().TextStart(0) + 3, RowMiddle(w.view, 1));
    QTest::mousePress(w.view.viewport(), Qt::LeftButton, {}, onB);
    ASSERT_TRUE(w.view.Editor().Drag().IsDragArmed());
    const QString block = w.view.Editor().Drag().BeginItemDrag();
    ASSERT_FALSE(block.isEmpty());
    EXPECT_EQ(w.view.Editor().Drag().DraggedText(), QStringLiteral("b\n\tc\n"));
    Place place{2, nullptr, 0};
    ASSERT_TRUE(w.view.Editor().Drag().CheckDropPlace(place, true));
    EXPECT_TRUE(w.view.Editor().Drag().DropItems(place, block, false, true));
    w.view.Editor().Drag().EndItemDrag(true);
    EXPECT_EQ(Shape(w), "a d b(c)");
    w.view.Execute(CommandId::Undo);
    EXPECT_EQ(Shape(w), "a b(c) d");

    // Pressed and released inside the selection without moving: the click it was.
    QTest::keyClick(&w.view, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&w.view, Qt::Key_Down);
    QTest::keyClick(&w.view, Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_TRUE(w.view.Editor().Selection().IsMultiSelection());
    QTest::mouseClick(w.view.viewport(), Qt::LeftButton, {}, onB);
    EXPECT_FALSE(w.view.Editor().Selection().HasSelection());
    EXPECT_EQ(w.view.Editor().Selection().Caret().node, Item(w, "b"));
}

TEST(DragDropTest, BetweenTwoWindowsAMoveLeavesTheSourceToDeleteAndACopyKeepsIt) {
    for (bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "copy" : "move");
        Window from({"a", " b", "c"});
        Window to({"x", "y"});
        const QString block = DragFromMark(from, 0);
        Place place{1, Item(to, "y"), 0};
        ASSERT_TRUE(to.view.Editor().Drag().CheckDropPlace(place, false));
        ASSERT_TRUE(to.view.Editor().Drag().DropItems(place, block, copy, false));
        from.view.Editor().Drag().EndItemDrag(!copy);
        EXPECT_EQ(Shape(to), "x a(b) y");
        EXPECT_EQ(to.view.Editor().Selection().Caret().node, Item(to, "a"));
        EXPECT_EQ(Shape(from), copy ? "a(b) c" : "c");
        EXPECT_EQ(from.doc.IsModified(), !copy);
    }
}

TEST(DragDropTest, TheFilingCabinetTakesItemsFromElsewhereAtItsEnd) {
    Window from({"keep"});
    Window cabinet({"one", " two", "three"});
    cabinet.view.Editor().Editing().SetFilingCabinet(true);
    const QString block = DragFromMark(from, 0);
    // Wherever the mouse is over the cabinet, the items go last, at the top level.
    const Place place = cabinet.view.Editor().Drag().DropPlaceAt(QPoint(80, RowMiddle(cabinet.view, 0)), false);
    EXPECT_EQ(place.position, 2);
    ASSERT_TRUE(cabinet.view.Editor().Drag().DropItems(place, block, false, false));
    EXPECT_EQ(Shape(cabinet), "one(two) three keep");
}

TEST(DragDropTest, WidgetEventsShowTheFeedbackAndTakePlainTextFromOtherPrograms) {
    Window w({"hello", "world"});
    auto* mime = new QMimeData;
    mime->setText(QStringLiteral("big "));
    const QPoint at(w.view.Editor().Layout().Metrics().TextStart(0) + 1, RowMiddle(w.view, 1));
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
    EXPECT_EQ(w.view.Editor().Drag().DropFeedback().position, 1);
    EXPECT_FALSE(w.view.Editor().Drag().DropFeedbackRect().isNull());
    QDropEvent dropItems(at, Qt::CopyAction | Qt::MoveAction, items, Qt::LeftButton, {});
    QApplication::sendEvent(w.view.viewport(), &dropItems);
    EXPECT_EQ(Shape(w), "hello(new) world");
    EXPECT_EQ(w.view.Editor().Drag().DropFeedback().position, 3);
    delete mime;
    delete items;
}

}  // namespace
