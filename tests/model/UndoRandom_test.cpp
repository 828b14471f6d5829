// Long random sequences of user actions, each followed by the invariant check; then
// every action undone and redone, comparing the written document with the one recorded
// before (and after) each action.

#include <gtest/gtest.h>

#include <random>

#include "OutlineTestSupport.h"

using namespace modeltest;

namespace {

// Collects every node in preorder from the first top-level child, so pick can choose a node at any
// depth.
std::vector<Node*> AllNodes(const COutlineMan& o) {
    std::vector<Node*> v;
    for (Node* n = o.GetFirstChild(nullptr); n; n = o.GetNextInPreorder(n)) v.push_back(n);
    return v;
}

// Applies one random action; returns false when it chose to do nothing.
int lastOp = -1;

// The items part of a written document, one item a line, for readable failures.
std::string Items(const QString& xml) {
    // Keeps the text from the OutlineItems tag on and starts each Item on its own line, so a
    // failed comparison shows which item differs.
    QString items = xml.mid(xml.indexOf("<OutlineItems>"));
    items.replace("<Item>", "\n<Item>");
    return items.toStdString();
}

// Each of the 16 op values maps to one case. Ops whose Can check fails, and a join without a
// childless next sibling, set did to false and act on nothing. The op drawn is kept in lastOp for
// failure messages.
bool RandomAction(COutlineMan& o, std::mt19937& rng, int step) {
    std::vector<Node*> nodes = AllNodes(o);
    if (nodes.empty()) return false;
    auto pick = [&]() { return nodes[std::uniform_int_distribution<size_t>(0, nodes.size() - 1)(rng)]; };
    Node* n = pick();
    const int op = std::uniform_int_distribution<int>(0, 15)(rng);
    // The word carries the step number, so text added at different steps differs and a wrong undo
    // shows in the written document.
    const QString word = QString("w%1").arg(step);
    bool did = true;
    lastOp = op;
    auto act = [&](UndoAction kind, auto&& f) { Act(o, kind, f); };
    switch (op) {
    case 0: act(UndoAction::CreateNode, [&] { if (Node* c = o.NewItemAfter(n)) o.InsertText(c, {0, 0}, word, nullptr); }); break;
    // EnsureNextItem runs inside the same group as the delete, so one undo takes back both.
    case 1: act(UndoAction::DeleteNode, [&] { o.DeleteItem(n); o.EnsureNextItem(nullptr); }); break;
    case 2: if (o.CanIndent(n, 0)) act(UndoAction::IndentNode, [&] { o.Indent(n); }); else did = false; break;
    case 3: if (o.CanOutdent(n)) act(UndoAction::OutdentNode, [&] { o.Outdent(n); }); else did = false; break;
    case 4: if (o.CanMoveUp(n)) act(UndoAction::MoveUp, [&] { o.MoveUp(n); }); else did = false; break;
    case 5: if (o.CanMoveDown(n)) act(UndoAction::MoveDown, [&] { o.MoveDown(n); }); else did = false; break;
    case 6: act(UndoAction::CheckNode, [&] { o.ToggleCheck(n); }); break;
    case 7: act(UndoAction::Typing, [&] { o.InsertText(n, n->item.text.EndPos(), " " + word + "\r\nx", nullptr); }); break;
    case 8: act(UndoAction::Delete, [&] { o.DeleteText(n, {0, 0}, n->item.text.EndPos()); }); break;
    case 9: act(UndoAction::CreateNode, [&] { o.DuplicateItem(n); }); break;
    case 10: {
        Node* m = pick();
        // Orders the pair so n is displayed first and DeleteRange gets its start before its end.
        if (o.IsDisplayedBefore(m, n)) std::swap(m, n);
        act(UndoAction::DeleteSelection, [&] { o.DeleteRange(n, m); o.EnsureNextItem(nullptr); });
        break;
    }
    case 11: {
        // The subtree is copied before the action starts, so the paste group holds only the
        // insert.
        const QString frag = o.CopySubtree(n);
        Node* at = pick();
        act(UndoAction::PasteNodes, [&] { o.InsertFragment(frag, o.GetParent(at), at); });
        break;
    }
    case 12: {
        Node* target = pick();
        const int level = std::uniform_int_distribution<int>(0, 9)(rng);
        const bool copy = (rng() & 1) != 0;
        // The mode argument is 1 or 2 and the level 0 to 9; copy picks both the action kind and
        // the flag passed, so the group's kind matches what was done.
        act(copy ? UndoAction::DropCopy : UndoAction::DropMove, [&] { o.MoveSubtreeTo(1 + int(rng() % 2), level, target, n, copy); });
        break;
    }
    case 13: act(UndoAction::Paste, [&] { Node* last; TextPos e; o.PasteText(n, {0, 0}, "p\r\nq" + word, &last, &e); }); break;
    case 14: {
        Node* next = n->next;
        if (next && !next->firstChild) act(UndoAction::Delete, [&] { o.JoinWithNext(n, next); }); else did = false;
        break;
    }
    case 15: act(UndoAction::UncheckAll, [&] { o.UncheckAll(); }); break;
    }
    return did;
}

// The parameter is the seed, so each instance replays one fixed random sequence.
class UndoRandom : public ::testing::TestWithParam<unsigned> {};

TEST_P(UndoRandom, UndoAllAndRedoAllRestoreTheSameDocuments) {
    std::mt19937 rng(GetParam());
    COutlineMan o;
    o.GetUndo();
    Load(o, {"a", " b", "  c", " d", "e", " f", "  g", "   h", "i"});
    // The limit is raised so no group is dropped. A dropped group would leave fewer groups than
    // recorded documents and fail the count check below.
    o.GetUndo()->SetLimit(1 << 30);
    // Odd seeds run with checked items hidden, so both settings are covered.
    if (GetParam() % 2) o.SetShowChecked(false);

    // docs[0] is the loaded document and docs[g] the one after group g. ops keeps the op behind
    // each group, with -1 for the start.
    std::vector<QString> docs{Written(o)};
    std::vector<int> ops{-1};
    // Stops at 200 documents or 2000 steps, whichever comes first. Steps that did nothing, or left
    // the group count as it was, add no document.
    for (int step = 0; docs.size() < 200 && step < 2000; ++step) {
        const int before = o.GetUndo()->GroupCount();
        if (!RandomAction(o, rng, step)) continue;
        ASSERT_EQ(CheckInvariants(o), "") << "after step " << step;
        if (o.GetUndo()->GroupCount() == before) continue;  // the action changed nothing
        docs.push_back(Written(o));
        ops.push_back(lastOp);
    }
    const int groups = o.GetUndo()->GroupCount();
    // Each group must match one recorded document, so docs has one more entry than there are
    // groups.
    ASSERT_EQ(groups + 1, static_cast<int>(docs.size()));

    // Undoes from the newest group down; undoing group g must give docs[g - 1]. The item-only
    // comparison runs first for a readable diff, then the full text.
    for (int g = groups; g > 0; --g) {
        ASSERT_TRUE(UndoOnce(o));
        ASSERT_EQ(CheckInvariants(o), "") << "after undoing group " << g;
        ASSERT_EQ(Items(Written(o)), Items(docs[static_cast<size_t>(g - 1)]))
            << "undo of group " << g << " (action " << ops[static_cast<size_t>(g)] << ")\nafter it:\n"
            << Items(docs[static_cast<size_t>(g)]);
        ASSERT_EQ(Written(o), docs[static_cast<size_t>(g - 1)]) << "undo of group " << g;
    }
    EXPECT_FALSE(o.GetUndo()->CanUndo());
    // Redoing the groups in order must give back docs[1] to docs[groups] exactly.
    for (int g = 1; g <= groups; ++g) {
        ASSERT_TRUE(RedoOnce(o));
        ASSERT_EQ(CheckInvariants(o), "") << "after redoing group " << g;
        ASSERT_EQ(Items(Written(o)), Items(docs[static_cast<size_t>(g)])) << "redo of group " << g
            << " (action " << ops[static_cast<size_t>(g)] << ")";
        ASSERT_EQ(Written(o), docs[static_cast<size_t>(g)]) << "redo of group " << g;
    }
    // Half way back, then a new action: the redo history (and the nodes it holds) goes.
    for (int g = 0; g < groups / 2; ++g) ASSERT_TRUE(UndoOnce(o));
    Act(o, UndoAction::CreateNode, [&] { o.NewItemAfter(o.GetFirstChild(nullptr)); });
    EXPECT_FALSE(o.GetUndo()->CanRedo());
    EXPECT_EQ(CheckInvariants(o), "");
}

INSTANTIATE_TEST_SUITE_P(Seeds, UndoRandom, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u));

}  // namespace
