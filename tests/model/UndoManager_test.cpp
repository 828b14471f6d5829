/*
 * Checks the outline's undo history through COutlineMan: consecutive typing merging into one named
 * group, the names of action kinds, a delete whose undo brings back the very same node, the bound
 * on kept records, auto-checking of parents, a failed undo, and changes made outside any action.
 * The expected shapes show how the helpers read and write an outline. A leading space in a Load
 * line nests it under the line above. ShapeOf puts children in parentheses and a star after each
 * checked item.
 */
#include <gtest/gtest.h>

#include "OutlineTestSupport.h"

using namespace modeltest;

namespace {

TEST(UndoManager, TypingMergesIntoOneGroup) {
    COutlineMan o;
    Load(o, {""});
    Node* n = o.GetFirstChild(nullptr);
    // The second Typing action follows the first directly, so the count of 1 below shows both
    // inserts share one group, and a single UndoOnce clears both letters.
    o.BeginAction(UndoAction::Typing, true);
    o.InsertText(n, {0, 0}, "a", nullptr);
    o.EndAction();
    o.BeginAction(UndoAction::Typing, true);
    o.InsertText(n, {1, 0}, "b", nullptr);
    o.EndAction();
    EXPECT_EQ(o.GetUndo()->GroupCount(), 1);
    QString name;
    o.GetUndo()->GetUndoName(name);
    EXPECT_EQ(name, "Typing");
    EXPECT_EQ(o.GetUndo()->UndoMenuText(), "&Undo Typing\tCtrl+Z");
    EXPECT_EQ(o.GetUndo()->RedoMenuText(), "&Redo\tCtrl+Y");
    UndoOnce(o);
    EXPECT_TRUE(n->item.text.IsEmpty());
    EXPECT_EQ(o.GetUndo()->RedoMenuText(), "&Redo Typing\tCtrl+Y");
}

TEST(UndoManager, ActionNames) {
    CUndoOutlineMan u;
    struct Case { int kind; const char* name; };
    // Kinds 7 and 24 map to names that differ only in case; each listed kind must return true
    // together with its name.
    for (const Case& c : {Case{0, "Unknown"}, {7, "Drag And Drop"}, {24, "Drag and Drop"}, {17, "Check/Uncheck node"},
                          {31, "Uncheck all checked items"}, {33, "paste nodes"}}) {
        QString name;
        EXPECT_TRUE(u.GetActionName(static_cast<UndoAction>(c.kind), name));
        EXPECT_EQ(name, c.name);
    }
    // Kinds without a name, including -1, must return false and also clear the string passed in,
    // which starts as x.
    for (int kind : {23, 25, 34, -1}) {
        QString name = "x";
        EXPECT_FALSE(u.GetActionName(static_cast<UndoAction>(kind), name)) << kind;
        EXPECT_TRUE(name.isEmpty());
    }
}

TEST(UndoManager, DeleteUndoRedoReusesTheNode) {
    COutlineMan o;
    Load(o, {"a", "b", " c", "d"});
    Node* b = Find(o, "b");
    Act(o, UndoAction::DeleteNode, [&] { o.DeleteItem(b); });
    EXPECT_EQ(ShapeOf(o), "a d");
    const QString afterDelete = Written(o);
    UndoOnce(o);
    EXPECT_EQ(ShapeOf(o), "a b(c) d");
    // Undo must put back the node object the delete took out, not a copy, so pointers held to it
    // stay valid.
    EXPECT_EQ(Find(o, "b"), b) << "the same node object comes back";
    RedoOnce(o);
    EXPECT_EQ(Written(o), afterDelete);
    EXPECT_EQ(CheckInvariants(o), "");
}

TEST(UndoManager, HistoryIsBoundedBeforeAnActionStarts) {
    COutlineMan o;
    Load(o, {"a"});
    Node* a = o.GetFirstChild(nullptr);
    // After 1100 one-toggle actions the record count stays under 1025 and equals the group count,
    // so each kept group holds one record and nothing is cut from inside a group.
    for (int i = 0; i < 1100; ++i) Act(o, UndoAction::CheckNode, [&] { o.ToggleCheck(a); });
    EXPECT_LT(o.GetUndo()->TotalRecords(), 1025);
    EXPECT_EQ(o.GetUndo()->TotalRecords(), o.GetUndo()->GroupCount());
    // Whole groups go, oldest first: a big group is dropped at once.
    COutlineMan big;
    Load(big, {"a"});
    Act(big, UndoAction::CreateNode, [&] { for (int i = 0; i < 1500; ++i) big.NewItemAfter(big.GetFirstChild(nullptr)); });
    EXPECT_EQ(big.GetUndo()->TotalRecords(), 1500);
    // The 1500-record group is older than this new one, so starting the action drops it whole,
    // leaving one group of one record.
    Act(big, UndoAction::CheckNode, [&] { big.ToggleCheck(big.GetFirstChild(nullptr)); });
    EXPECT_EQ(big.GetUndo()->GroupCount(), 1);
    EXPECT_EQ(big.GetUndo()->TotalRecords(), 1);
}

TEST(UndoManager, AutoCheckingFollowsChildren) {
    DefaultOutlinePreferences prefs;
    prefs.autoChecking = true;
    COutlineMan o;
    o.SetPreferences(&prefs);
    Load(o, {"g", " p", "  *a", "  b"});
    // Checking b completes p's children, so p becomes checked, and then g, whose only child p is
    // now checked; undo and redo restore all three at once.
    Act(o, UndoAction::CheckNode, [&] { o.ToggleCheck(Find(o, "b")); });
    EXPECT_EQ(ShapeOf(o), "g*(p*(a* b*))") << "the parent and, in turn, the grandparent";
    UndoOnce(o);
    EXPECT_EQ(ShapeOf(o), "g(p(a* b))");
    RedoOnce(o);
    EXPECT_EQ(ShapeOf(o), "g*(p*(a* b*))");
}

TEST(UndoManager, FailedUndoKeepsTheOutlineConsistent) {
    class Failing : public COutlineMan {
    public:
        bool fail = false;
    protected:
        // Returning nullptr leaves the undo without the records it has to build; the switch is
        // turned on only after the delete was recorded.
        COutlineRecord* CreateRecord() override { return fail ? nullptr : COutlineMan::CreateRecord(); }
    };
    Failing o;
    Load(o, {"a", "b", " c", " d", "e"});
    Act(o, UndoAction::DeleteNode, [&] { o.DeleteItem(Find(o, "b")); });
    o.fail = true;
    Node* caret = nullptr;
    TextPos pos;
    EXPECT_FALSE(o.Undo(&caret, &pos));
    // On failure the caret goes to the first visible item and both histories are emptied.
    EXPECT_EQ(caret, o.GetFirstVisibleItem());
    EXPECT_FALSE(o.GetUndo()->CanUndo());
    EXPECT_FALSE(o.GetUndo()->CanRedo());
    // AfterChange and StepBack still run after the failure, and the outline must pass the
    // invariants with b's subtree gone.
    o.AfterChange(true);
    o.GetUndo()->StepBack();
    EXPECT_EQ(CheckInvariants(o), "");
    EXPECT_EQ(ShapeOf(o), "a e");
}

TEST(UndoManager, RecordsOutsideAnActionAreDroppedAtOnce) {
    COutlineMan o;
    Load(o, {"a", "b"});
    o.DeleteItem(Find(o, "b"));  // no group: the node goes for good (the sanitizers watch)
    // No BeginAction is open, so the delete leaves neither a group nor a record behind.
    EXPECT_EQ(o.GetUndo()->GroupCount(), 0);
    EXPECT_EQ(o.GetUndo()->TotalRecords(), 0);
    EXPECT_EQ(CheckInvariants(o), "");
}

}  // namespace
