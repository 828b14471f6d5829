// The row index against a plain recount of the displayed items after random edits, and
// the scroll questions it answers.

#include <random>

#include <gtest/gtest.h>

#include "EditorTestSupport.h"

using editortest::Fixture;

namespace {

// Every displayed item once, in display order, with its rows once wrapped; empty when
// the index agrees with the outline.
std::string Recount(Fixture& f) {
    std::string err;
    const RowIndex& index = f.view.Layout().Index();
    RowIndex::Entry* e = index.First();
    int64_t rows = 0;
    int32_t count = 0;
    // Index entries are walked in step with the displayed items, and rows are summed as the walk
    // goes.
    for (COutlineNode* n = f.outline.GetFirstVisibleItem(); n; n = f.outline.GetNextDisplayed(n), ++count) {
        // A missing or misplaced entry ends the check at once, because every later comparison
        // would pair the wrong entries.
        if (!e) return "index ends early";
        if (e->node != n) return "order differs at " + std::to_string(count);
        // An entry's row must equal the sum of the rows before it: with a first entry of 1 row and
        // a second of 3, the third starts at row 4.
        if (index.RowOf(e) != rows) err += "row of entry " + std::to_string(count) + "; ";
        if (index.Find(n) != e) err += "lookup; ";
        rows += e->rows;
        e = RowIndex::Next(e);
    }
    // Entries left over after the last displayed item, or a count or total that disagrees, are
    // added to the returned text.
    if (e) err += "index runs on; ";
    if (index.Count() != count) err += "count; ";
    if (index.TotalRows() != rows) err += "total; ";
    return err;
}

TEST(RowIndexTest, StaysInStepWithTheOutlineThroughRandomEdits) {
    std::vector<std::string> lines;
    for (int i = 0; i < 60; ++i) lines.push_back(std::string(static_cast<size_t>(i % 4), ' ') + "item " + std::to_string(i));
    Fixture f(lines, 300, 200);
    // The fixed seed repeats the same 400 scripts on every run, so a failing step can be replayed.
    std::mt19937 rng(7);
    const std::vector<std::string> scripts = {"Tab", "S-Tab", "A-Up", "A-Down", "Enter", "BS", "'word '", "KP-",
                                              "KP+", "C-Enter", "Down Down", "Up", "PgDn", "C-Home", "C-End",
                                              "S-Down S-Down Del", "C-Z", "C-Y", "S-Enter", "Home BS"};
    platform::ScriptedPrompter& prompts = f.prompts;
    for (int step = 0; step < 400; ++step) {
        // A Yes is queued at each step for any delete question the script raises.
        prompts.Push(platform::PromptAnswer::Yes);
        const std::string& s = scripts[rng() % scripts.size()];
        f.Keys(s);
        f.view.Layout().TotalRows();  // settles pending work
        const std::string err = Recount(f);
        ASSERT_EQ(err, "") << "after step " << step << " (" << s << ") " << modeltest::ShapeOf(f.outline);
        ASSERT_EQ(modeltest::CheckInvariants(f.outline), "");
        // Every fiftieth step wraps everything pending, so the index is also checked against real
        // wrapped row counts and not only against one-row estimates.
        if (step % 50 == 0) while (f.view.Layout().WrapSomeMore(16)) {}
    }
    // After a full wrap, the index total must equal the sum of the wrapped rows of every displayed
    // item.
    while (f.view.Layout().WrapSomeMore(16)) {}
    int64_t wrapped = 0;
    for (COutlineNode* n = f.outline.GetFirstVisibleItem(); n; n = f.outline.GetNextDisplayed(n))
        wrapped += n->item.text.RowCount();
    EXPECT_EQ(f.view.Layout().Index().TotalRows(), wrapped);
}

TEST(RowIndexTest, EstimatesSettlingAboveTheWindowMoveNeitherTheTopItemNorTheCaret) {
    std::vector<std::string> lines;
    // Long items wrap to several rows at 300 px, but count one row each until wrapped.
    for (int i = 0; i < 200; ++i) lines.push_back("item " + std::to_string(i) + std::string(60, 'x'));
    Fixture f(lines, 300, 200);
    // Jumping to the end leaves the long items above the window unwrapped, so each still counts as
    // one row.
    f.Keys("C-End");
    f.view.Layout().WrapOnScreen();
    const ItemPos top = f.view.Layout().FirstVisible();
    const ItemPos caret = f.view.Selection().Caret();
    const QPoint caretAt = f.view.Layout().CaretPoint(caret);
    // Wrapping the rest in small batches raises the row counts above the window, yet the top item,
    // the caret and the caret's pixel position must stay put.
    while (f.view.Layout().WrapSomeMore(7)) {}
    EXPECT_EQ(f.view.Layout().FirstVisible(), top);
    EXPECT_EQ(f.view.Selection().Caret(), caret);
    EXPECT_EQ(f.view.Layout().CaretPoint(f.view.Selection().Caret()), caretAt);
    // Each long item wraps to more than one row, so the settled total goes past the 200 items.
    EXPECT_GT(f.view.Layout().TotalRows(), 200);
}

// Offsets are in pixels with 19-pixel rows. From a to c spans two rows, 38, and the reverse order
// gives -1. A point 40 pixels below a falls inside c's row, which runs from 38 to 56. At 4000
// pixels the offset runs past the end and stops on the last item, d.
TEST(RowIndexTest, RowsBetweenAndOffsetsCountRowsInPixels) {
    Fixture f({"a", "b", "c", "d"});
    COutlineNode* a = modeltest::Find(f.outline, "a");
    COutlineNode* c = modeltest::Find(f.outline, "c");
    EXPECT_EQ(f.view.Layout().RowsBetween({0, 0, a}, {0, 0, c}), 38);
    EXPECT_EQ(f.view.Layout().RowsBetween({0, 0, c}, {0, 0, a}), -1);
    EXPECT_EQ(f.view.Layout().PosAtOffset(40, {0, 0, a}).node, c);
    EXPECT_EQ(f.view.Layout().PosAtOffset(4000, {0, 0, a}).node->item.GetText(), QStringLiteral("d"));
}

}  // namespace
