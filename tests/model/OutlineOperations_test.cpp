/*
 * Tests of the editing operations. Each runs as one user action through Act so that it forms a
 * single undo group, and is then checked by its shape, by CheckInvariants, and often by undoing it
 * with UndoOnce. They cover where a new item goes, a creation that fails, duplication, deleting
 * checked items, indent and outdent limits, moves past hidden siblings, pasting, sorting, text
 * edits and joins, and the notices for notes and drawings.
 */
#include <gtest/gtest.h>

#include "OutlineTestSupport.h"

using namespace modeltest;

namespace {

// After an expanded parent the new item becomes its first child. After a collapsed parent it
// becomes the next sibling, following the parent's subtree. An expanded item at level 8 still gets
// a child on level 9.
TEST(OutlineOperations, NewItemPlacement) {
    struct Case { const char* name; std::vector<std::string> lines; const char* after; const char* shape; };
    const Case cases[] = {
        {"expanded parent: first child", {"a", " b"}, "a", "a(new b)"},
        {"collapsed parent: next sibling", {"-a", " b"}, "a", "a(b) new"},
        {"expanded level 8: child on level 9",
         {"0", " 1", "  2", "   3", "    4", "     5", "      6", "       7", "        8", "         9"}, "8",
         "0(1(2(3(4(5(6(7(8(new 9)))))))))"},
    };
    for (const Case& c : cases) {
        COutlineMan o;
        Load(o, c.lines);
        Node* n = nullptr;
        Act(o, UndoAction::CreateNode, [&] { n = o.NewItemAfter(Find(o, c.after)); });
        ASSERT_NE(n, nullptr) << c.name;
        n->item.text.SetText(u"new");
        EXPECT_EQ(ShapeOf(o), c.shape) << c.name;
        EXPECT_EQ(CheckInvariants(o), "") << c.name;
        EXPECT_TRUE(UndoOnce(o)) << c.name;
        // One undo must take the new item away again, bringing the count back to the loaded lines.
        EXPECT_EQ(o.GetCount(), static_cast<int>(c.lines.size())) << c.name;
    }
}

// With recordsLeft at 0, CreateRecord returns null, so NewItemAfter fails. The item count must
// stay the same, and the undo history must not gain an empty group.
TEST(OutlineOperations, FailedCreationLeavesNothingBehind) {
    FailingOutline o;
    Load(o, {"a", " b"});
    o.recordsLeft = 0;
    Act(o, UndoAction::CreateNode, [&] { EXPECT_EQ(o.NewItemAfter(Find(o, "a")), nullptr); });
    EXPECT_EQ(o.GetCount(), 2);
    EXPECT_FALSE(o.GetUndo()->CanUndo()) << "an action that recorded nothing leaves no group";
    EXPECT_EQ(CheckInvariants(o), "");
}

// The copy of a(b) goes right after a's subtree with its id reset to 0 and without the drawing.
// The undo group holds one record per copied node, two here.
TEST(OutlineOperations, DuplicateDropsDrawingAndId) {
    COutlineMan o;
    Load(o, {"a", " b", "c"});
    Find(o, "a")->item.id = 42;
    o.SetItemDrawing(Find(o, "a"), "pic.png");
    Node* copy = nullptr;
    Act(o, UndoAction::CreateNode, [&] { copy = o.DuplicateItem(Find(o, "a")); });
    EXPECT_EQ(ShapeOf(o), "a(b) a(b) c");
    EXPECT_EQ(copy->item.id, 0);
    EXPECT_FALSE(copy->item.HasDrawing());
    EXPECT_EQ(o.GetUndo()->GetGroup(0)->size(), 2u) << "one record per copied node";
    EXPECT_EQ(CheckInvariants(o), "");
}

// Deleting checked p takes its unchecked children along. Checked c goes with its child d, while
// unchecked q stays, and undo brings the whole tree back.
TEST(OutlineOperations, DeleteCheckedTakesDescendantsAlong) {
    COutlineMan o;
    Load(o, {"*p", " a", " b", "q", " *c", "  d"});
    Act(o, UndoAction::DeleteChecked, [&] { o.DeleteChecked(); });
    EXPECT_EQ(ShapeOf(o), "q");
    EXPECT_EQ(CheckInvariants(o), "");
    UndoOnce(o);
    EXPECT_EQ(ShapeOf(o), "p*(a b) q(c*(d))");
}

// a cannot indent because it has no previous sibling. Outdenting b makes it a top item right after
// p.
TEST(OutlineOperations, IndentAndOutdentRules) {
    COutlineMan o;
    Load(o, {"p", " a", " b", " c", "q"});
    EXPECT_FALSE(o.CanIndent(Find(o, "a"), 0)) << "first child";
    EXPECT_TRUE(o.CanIndent(Find(o, "b"), 0));
    Act(o, UndoAction::OutdentNode, [&] { o.Outdent(Find(o, "b")); });
    EXPECT_EQ(ShapeOf(o), "p(a c) b q");
    EXPECT_EQ(CheckInvariants(o), "");
}

// c stays under p after b is outdented, and undo puts b back between a and c.
TEST(OutlineOperations, OutdentOfTheMiddleChildKeepsTheThirdUnderTheOldParent) {
    COutlineMan o;
    Load(o, {"p", " a", " b", " c"});
    Act(o, UndoAction::OutdentNode, [&] { o.Outdent(Find(o, "b")); });
    EXPECT_EQ(ShapeOf(o), "p(a c) b");
    UndoOnce(o);
    EXPECT_EQ(ShapeOf(o), "p(a b c)");
    COutlineMan deep;
    Load(deep, {"0", " 1", "  2", "   3", "    4", "     5", "      6", "       7", "        8", "x", " y"});
    EXPECT_FALSE(deep.CanIndent(Find(deep, "x"), 0) && deep.GetMaxLevelBelow(Find(deep, "x")) + 1 > 9);
    // Item 1 sits at level 1 and the deepest level below it is 8, so its room is 1 - 8 + 9 = 2.
    EXPECT_EQ(deep.GetIndentRoom(Find(deep, "1")), 1 - 8 + 9);
    EXPECT_FALSE(deep.CanIndent(Find(deep, "1"), 1)) << "the subtree would pass level 9";
}

// Two hidden checked items sit between b and c. MoveUp on c passes over both and b, landing right
// after a. MoveDown on a then swaps it with c, and two undos restore the first order.
TEST(OutlineOperations, MoveUpPassesHiddenSiblings) {
    COutlineMan o;
    Load(o, {"a", "b", "*h1", "*h2", "c"});
    o.SetShowChecked(false);
    Act(o, UndoAction::MoveUp, [&] { o.MoveUp(Find(o, "c")); });
    EXPECT_EQ(ShapeOf(o), "a c b h1* h2*");
    Act(o, UndoAction::MoveDown, [&] { o.MoveDown(Find(o, "a")); });
    EXPECT_EQ(ShapeOf(o), "c a b h1* h2*");
    UndoOnce(o);
    UndoOnce(o);
    EXPECT_EQ(ShapeOf(o), "a b h1* h2* c");
}

// The paste goes in after the first character of "xy". In one node the text becomes
// "xa\r\nb\r\ncy" and the end falls after the c on the third line. When split into items, the last
// item is "cy" and the end falls just before its y.
TEST(OutlineOperations, PasteOfThreeLines) {
    for (bool single : {false, true}) {
        DefaultOutlinePreferences prefs;
        prefs.pasteInSingleNode = single;
        COutlineMan o;
        o.SetPreferences(&prefs);
        Load(o, {"xy"});
        Node* last = nullptr;
        TextPos end;
        Act(o, UndoAction::Paste, [&] { o.PasteText(Find(o, "xy"), {1, 0}, "a\r\nb\r\nc", &last, &end); });
        if (single) {
            EXPECT_EQ(o.GetFirstChild(nullptr)->item.GetText(), "xa\r\nb\r\ncy");
            EXPECT_EQ(last, o.GetFirstChild(nullptr));
            EXPECT_EQ(end, (TextPos{1, 2}));
        } else {
            EXPECT_EQ(ShapeOf(o), "xa b cy");
            EXPECT_EQ(last->item.GetText(), "cy");
            EXPECT_EQ(end, (TextPos{1, 0})) << "before the tail";
        }
        EXPECT_EQ(CheckInvariants(o), "");
        UndoOnce(o);
        EXPECT_EQ(ShapeOf(o), "xy");
    }
}

// Sorting applies to children as well, ignoring letter case, so A sorts before b and Y before z. A
// descending sort reverses both levels.
TEST(OutlineOperations, SortIgnoresCaseOfLatinLetters) {
    COutlineMan o;
    Load(o, {"b", " z", " Y", "A", "c"});
    o.SortOutline(true);
    EXPECT_EQ(ShapeOf(o), "A b(Y z) c");
    o.SortOutline(false);
    EXPECT_EQ(ShapeOf(o), "c b(z Y) A");
}

TEST(OutlineOperations, TextEditsAndJoin) {
    COutlineMan o;
    Load(o, {"abc", "def"});
    TextPos end;
    // The insertion ends at column 1 of the second line, just after the y.
    Act(o, UndoAction::Typing, [&] { EXPECT_TRUE(o.InsertText(Find(o, "abc"), {1, 0}, "x\r\ny", &end)); });
    EXPECT_EQ(end, (TextPos{1, 1}));
    EXPECT_EQ(o.GetRangeText(o.GetFirstChild(nullptr), {0, 0}, {1, 1}), "ax\r\ny");
    // Deleting an empty range returns false and adds no undo group.
    Act(o, UndoAction::Delete, [&] { EXPECT_FALSE(o.DeleteText(o.GetFirstChild(nullptr), {1, 0}, {1, 0})); });
    EXPECT_FALSE(o.GetUndo()->GetGroup(1)) << "an empty range records nothing";
    // Joining appends def's text to the first item, and each of the two undos takes back one
    // action.
    Act(o, UndoAction::Delete, [&] { o.JoinWithNext(o.GetFirstChild(nullptr), Find(o, "def")); });
    EXPECT_EQ(ShapeOf(o), "ax\r\nybcdef");
    EXPECT_EQ(CheckInvariants(o), "");
    UndoOnce(o);
    EXPECT_EQ(ShapeOf(o), "ax\r\nybc def");
    UndoOnce(o);
    EXPECT_EQ(ShapeOf(o), "abc def");
}

// Four markers notices come in, for adding the note, removing it, adding a drawing and clearing
// it. Changing the note to one of the same length and swapping one drawing for another bring none.
TEST(OutlineOperations, NotesDrawingsAndHeadingLevels) {
    COutlineMan o;
    Load(o, {"a", " b", "  c"});
    RecordingObserver seen;
    o.SetObserver(&seen);
    Node* a = Find(o, "a");
    o.SetNote(a, "n");
    o.SetNote(a, "m");  // same length: no notice
    o.SetNote(a, nullptr);
    o.SetItemDrawing(a, "p.png");
    o.SetItemDrawing(a, "q.png");
    o.SetItemDrawing(a, "");
    EXPECT_EQ(seen.heard, (std::vector<std::string>{"markers a", "markers a", "markers a", "markers a"}))
        << "a note that keeps its length and a drawing replaced by another change no markers";
    // Expanding to level 1 leaves a expanded and b collapsed.
    o.ExpandToLevel(1);
    EXPECT_TRUE(a->item.expanded);
    EXPECT_FALSE(Find(o, "b")->item.expanded);
}

}  // namespace
