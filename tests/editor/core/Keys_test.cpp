// Keys of the outline view as edits of the outline: {outline before, keys, outline after,
// caret after}, in the model tests' notation.

#include <gtest/gtest.h>

#include "EditorTestSupport.h"

using editortest::Fixture;

namespace {

// One row of the table: the outline's lines before, a key script in which quoted text is typed,
// the expected shape after, and the caret as text:column. In EnterSplits, Right Right leaves the
// caret at column 2 of "abcd", Enter splits it into "ab" and "cd", and the caret lands at column 0
// of "cd".
struct KeyCase {
    const char* name;
    std::vector<std::string> before;
    const char* keys;
    const char* after;
    const char* caret;
    bool undoable = true;  // collapsing and expanding by key leave no undo step
};

class KeyTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTable, EditsTheOutlineAndPlacesTheCaret) {
    const KeyCase& c = GetParam();
    Fixture f(c.before);
    platform::ScriptedPrompter& prompts = f.prompts;
    // One Yes is queued before the keys, so a row that asks a question, as
    // MultiSelectionDeletedAfterYes does, gets its answer; rows that ask nothing leave it
    // unanswered.
    prompts.Push(platform::PromptAnswer::Yes);
    // The written form is taken before any key, so the undo check below compares the whole
    // document and not only its shape.
    const QString xml = modeltest::Written(f.outline);
    f.Keys(c.keys);
    EXPECT_EQ(modeltest::ShapeOf(f.outline), c.after);
    EXPECT_EQ(editortest::CaretText(f.view), c.caret);
    // An empty string means every model invariant held after the keys.
    EXPECT_EQ(modeltest::CheckInvariants(f.outline), "");
    // Undoing every step gives back the same document.
    if (!c.undoable) return;
    // Fifty undos exceed the steps of every row, so presses beyond the history must leave the
    // restored document unchanged for the comparison to pass.
    for (int i = 0; i < 50; ++i) f.Keys("C-Z");
    EXPECT_EQ(modeltest::Written(f.outline), xml);
}

// The name callback reports each row under its own name, so names must stay unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTable,
    ::testing::Values(
        KeyCase{"Typing", {"ab"}, "End 'xy'", "abxy", "abxy:4"},
        KeyCase{"EnterSplits", {"abcd"}, "Right Right Enter", "ab cd", "cd:0"},
        KeyCase{"ShiftEnterBreaksTheLine", {"abcd"}, "Right Right S-Enter", "ab\r\ncd", "ab\r\ncd:0/1"},
        KeyCase{"BackspaceJoins", {"x", "yz"}, "Down BS", "xyz", "xyz:1"},
        KeyCase{"BackspaceAtTheVeryStartDoesNothing", {"x", "y"}, "BS", "x y", "x:0"},
        KeyCase{"DeleteAtTheEndNeverJoins", {"x", "y"}, "End Del", "x y", "x:1"},
        KeyCase{"DeleteForward", {"xyz"}, "Del", "yz", "yz:0"},
        KeyCase{"CtrlBackspaceDeletesAWord", {"one two"}, "End C-BS", "one ", "one :4"},
        KeyCase{"CtrlBackspaceAtTheStartJoins", {"a", "b"}, "Down C-BS", "ab", "ab:1"},
        KeyCase{"TabIndents", {"a", "b"}, "Down Tab", "a(b)", "b:0"},
        KeyCase{"ShiftTabOutdents", {"a", " b"}, "Down S-Tab", "a b", "b:0"},
        KeyCase{"AltDownMoves", {"a", "b", "c"}, "A-Down", "b a c", "a:0"},
        KeyCase{"AltUpMoves", {"a", "b", "c"}, "Down Down A-Up", "a c b", "c:0"},
        KeyCase{"CtrlEnterNewItem", {"a", "b"}, "C-Enter 'n'", "a n b", "n:1"},
        KeyCase{"UpKeepsTheCharacterCount", {"a", "abcdefghij"}, "Down End Up", "a abcdefghij", "a:1"},
        KeyCase{"WordRight", {"one two", "x"}, "C-Right", "one two x", "one two:4"},
        KeyCase{"WordLeftCrossesItems", {"one", "two"}, "Down C-Left", "one two", "one:0"},
        KeyCase{"SelectionReplacedByTyping", {"abcd"}, "S-Right S-Right 'x'", "xcd", "xcd:1"},
        KeyCase{"MultiSelectionDeletedAfterYes", {"a", "b", "c"}, "S-Down Del", "c", "c:0"},
        KeyCase{"OverwriteReplaces", {"abc"}, "Ins 'x'", "xbc", "xbc:1"},
        KeyCase{"OverwriteAppendsAtTheEnd", {"ab"}, "Ins End 'x'", "abx", "abx:3"},
        KeyCase{"CollapseByKeypad", {"a", " b", "c"}, "KP- Down", "a(b) c", "c:0", false}),
    [](const auto& info) { return std::string(info.param.name); });

// No answer is queued: the join is refused, b keeps its sub-item c, and exactly one message,
// kCannotJoin, is shown.
TEST(KeysTest, BackspaceBeforeSubItemsShowsTheJoinMessage) {
    Fixture f({"a", "b", " c"});
    platform::ScriptedPrompter& prompts = f.prompts;
    f.Keys("Down BS");
    EXPECT_EQ(modeltest::ShapeOf(f.outline), "a b(c)");
    ASSERT_EQ(prompts.Texts().size(), 1u);
    EXPECT_EQ(prompts.Texts()[0], edittexts::kCannotJoin);
}

// Typing the text in one call still yields separate undo steps: one undo gives back "ab", and a
// second empties the item.
TEST(KeysTest, AWordAndTheBlankBeforeTheNextAreSeparateUndoSteps) {
    Fixture f({""});
    f.Keys("'ab cd'");
    f.Keys("C-Z");
    EXPECT_EQ(modeltest::ShapeOf(f.outline), "ab");
    f.Keys("C-Z");
    EXPECT_EQ(modeltest::ShapeOf(f.outline), "");
}

// The queued No refuses the deletion that typing over a two-item selection asks about, so both
// items stay and the x is not typed.
TEST(KeysTest, NoToTheDeleteQuestionKeepsEverything) {
    Fixture f({"a", "b"});
    platform::ScriptedPrompter& prompts = f.prompts;
    prompts.Push(platform::PromptAnswer::No);
    f.Keys("S-Down 'x'");
    EXPECT_EQ(modeltest::ShapeOf(f.outline), "a b");
    ASSERT_EQ(prompts.Texts().size(), 1u);
    EXPECT_EQ(prompts.Texts()[0], edittexts::kDeleteSelectedItems);
}

}  // namespace
