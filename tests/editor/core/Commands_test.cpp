// The outline view's commands by id: {outline before, keys, command, outline after, caret
// after}, each undone to the same written document; their update answers; the font, the
// heading level, the numbering and the title.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "EditorTestSupport.h"
#include "platform/CommandIds.h"
#include "platform/Document.h"

using editortest::Fixture;
using platform::CommandId;

namespace {

// The window's controls as the view sees them: the custom numbering dialog's answer and
// the state the view last showed.
struct FakeControls : OutlineControls {
    // False makes EditCustomNumbering answer like a cancelled dialog and leave the codes
    // untouched.
    bool customOk = true;
    numbering::LevelCodes custom{};
    // Counts every call, cancelled ones included.
    int customAsked = 0;
    // The state last pushed through ShowControlState, for example by PublishControlState.
    OutlineControlState shown;

    bool EditCustomNumbering(numbering::LevelCodes& codes) override {
        ++customAsked;
        if (!customOk) return false;
        codes = custom;
        return true;
    }
    void ShowControlState(const OutlineControlState& s) override { shown = s; }
};

struct CommandCase {
    const char* name;
    std::vector<std::string> before;
    const char* keys;  // places the caret first
    CommandId command;
    // Shape in ShapeOf's notation: siblings separated by spaces, children in parentheses, '*'
    // after a checked item's text, an empty item as empty text; for example "a(b) c".
    const char* after;
    // Caret as CaretText writes it: item text, ':' and character, so "ab:2" is the end of "ab".
    const char* caret;
    bool undoable = true;  // commands that record no step leave the document to compare
};

class CommandTable : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandTable, ChangesTheOutlineAndUndoGivesItBack) {
    const CommandCase& c = GetParam();
    Fixture f(c.before);
    platform::ScriptedPrompter& prompts = f.prompts;
    // One Yes answers DeleteChecked's confirmation; commands that ask nothing leave it unused.
    prompts.Push(platform::PromptAnswer::Yes);
    f.Keys(c.keys);
    // The document is written after the keys and before the command, so one Undo must bring back
    // exactly this text.
    const QString xml = modeltest::Written(f.outline);
    // ExecuteCommand returns true for each command the view handles.
    EXPECT_TRUE(f.view.ExecuteCommand(c.command));
    EXPECT_EQ(modeltest::ShapeOf(f.outline), c.after);
    EXPECT_EQ(editortest::CaretText(f.view), c.caret);
    // An empty string means the outline's structure checks found nothing wrong.
    EXPECT_EQ(modeltest::CheckInvariants(f.outline), "");
    if (!c.undoable) return;
    // A single Undo: the command must have recorded exactly one step.
    f.view.ExecuteCommand(CommandId::Undo);
    EXPECT_EQ(modeltest::Written(f.outline), xml);
}

// Cases ending in false skip the undo comparison, so only their shape and caret are checked.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandTable,
    ::testing::Values(
        CommandCase{"NewItem", {"a", "b"}, "", CommandId::NewItem, "a  b", ":0"},
        CommandCase{"NewItemAfterAParentGoesFirstUnderIt", {"a", " b"}, "", CommandId::NewItem, "a(b)", ":0"},
        CommandCase{"DuplicateCopiesTheSubtreeCaretStays", {"a", " b", "c"}, "Right", CommandId::DuplicateItem,
                    "a(b) a(b) c", "a:1"},
        CommandCase{"DeleteItemCaretToTheEndOfThePrevious", {"ab", "c", "d"}, "Down", CommandId::DeleteItem, "ab d",
                    "ab:2"},
        CommandCase{"DeleteTheOnlyItemLeavesAnEmptyOne", {"a"}, "", CommandId::DeleteItem, "", ":0"},
        CommandCase{"MoveRight", {"a", "b"}, "Down", CommandId::MoveRight, "a(b)", "b:0"},
        CommandCase{"MoveLeft", {"a", " b"}, "Down", CommandId::MoveLeft, "a b", "b:0"},
        CommandCase{"MoveUp", {"a", "b"}, "Down", CommandId::MoveUp, "b a", "b:0"},
        CommandCase{"MoveDown", {"a", "b"}, "", CommandId::MoveDown, "b a", "a:0"},
        CommandCase{"DeleteCheckedAfterYes", {"*a", "b", " *c", "d"}, "Down", CommandId::DeleteChecked, "b d", "b:0"},
        CommandCase{"DeleteCheckedEverythingLeavesOneEmptyItem", {"*a", "*b"}, "", CommandId::DeleteChecked, "", ":0"},
        CommandCase{"UncheckChecked", {"*a", " *b", "c"}, "", CommandId::UncheckChecked, "a(b) c", "a:0"},
        CommandCase{"SortAscendingRecursively", {"c", " z", " y", "a"}, "", CommandId::SortAscending, "a c(y z)", "c:0",
                    false},
        CommandCase{"SortDescending", {"a", "c", "b"}, "", CommandId::SortDescending, "c b a", "a:0", false},
        CommandCase{"HideCheckedItemsMovesTheCaretToThePrevious", {"ab", "*c", "d"}, "Down",
                    CommandId::HideCheckedItems, "ab c* d", "ab:2", false},
        CommandCase{"HideCheckedItemsOnTheFirstGoesToTheNext", {"*a", "b"}, "", CommandId::HideCheckedItems, "a* b",
                    "b:0", false},
        CommandCase{"HideCheckedItemsWhenAllAreCheckedMakesAnItem", {"*a", "*b"}, "", CommandId::HideCheckedItems,
                    "a* b* ", ":0", false},
        CommandCase{"CollapseIsNoStep", {"a", " b", "c"}, "", CommandId::CollapseItem, "a(b) c", "a:0", false},
        CommandCase{"UndoOfTypingThenRedo", {"a"}, "End 'b' C-Z", CommandId::Redo, "ab", "ab:2", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandsTest, DeleteCheckedAnsweredNoChangesNothing) {
    Fixture f({"*a", "b"});
    platform::ScriptedPrompter& prompts = f.prompts;
    // No to the confirmation keeps the checked item; exactly one question was asked, with the
    // delete-checked text.
    prompts.Push(platform::PromptAnswer::No);
    f.view.ExecuteCommand(CommandId::DeleteChecked);
    EXPECT_EQ(modeltest::ShapeOf(f.outline), "a* b");
    ASSERT_EQ(prompts.Texts().size(), 1u);
    EXPECT_EQ(prompts.Texts()[0], edittexts::kDeleteChecked);
}

TEST(CommandsTest, HideCheckedItemsItemMadeForTheCaretIsAStepOfItsOwn) {
    Fixture f({"*a", "*b"});
    // With every item checked and hidden, an empty item is added for the caret, and that addition
    // is its own step, named Paste in the Undo text.
    f.view.ExecuteCommand(CommandId::HideCheckedItems);
    ASSERT_EQ(modeltest::ShapeOf(f.outline), "a* b* ");
    platform::CommandState st;
    f.view.UpdateCommand(CommandId::Undo, st);
    EXPECT_EQ(st.text, QStringLiteral("&Undo Paste\tCtrl+Z"));
    f.view.ExecuteCommand(CommandId::Undo);
    // Undo takes the item away; with nothing left to show, the caret needs an item
    // again, which is no step of its own.
    EXPECT_EQ(modeltest::ShapeOf(f.outline), "a* b* ");
    // Undo does not bring back the earlier check mode.
    EXPECT_EQ(f.view.Layout().CheckMode(), CheckMode::HideCheckedItems);
    EXPECT_EQ(editortest::CaretText(f.view), ":0");
    f.view.UpdateCommand(CommandId::Undo, st);
    // Recreating the item recorded no step, so nothing is left to undo.
    EXPECT_FALSE(st.enabled);
}

struct UpdateCase {
    const char* name;
    std::vector<std::string> before;
    const char* keys;
    CommandId command;
    bool enabled;
    bool checked;
};

class UpdateTable : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(UpdateTable, EnablesAndChecks) {
    const UpdateCase& c = GetParam();
    Fixture f(c.before);
    f.Keys(c.keys);
    platform::CommandState st;
    // UpdateCommand returns true for ids the view answers, which every row of this table uses.
    ASSERT_TRUE(f.view.UpdateCommand(c.command, st));
    EXPECT_EQ(st.enabled, c.enabled);
    EXPECT_EQ(st.checked, c.checked);
}

// "Ins" toggles overwrite, "S-Down" selects across two items and "S-Right" selects one character.
INSTANTIATE_TEST_SUITE_P(
    Updates, UpdateTable,
    ::testing::Values(
        UpdateCase{"MoveUpOnTheFirstItemIsOff", {"a", "b"}, "", CommandId::MoveUp, false, false},
        UpdateCase{"MoveDownOnTheFirstItemIsOn", {"a", "b"}, "", CommandId::MoveDown, true, false},
        UpdateCase{"MoveRightWithoutAnEarlierSiblingIsOff", {"a", " b"}, "Down", CommandId::MoveRight, false, false},
        UpdateCase{"NewItemOffInAMultiItemSelection", {"a", "b"}, "S-Down", CommandId::NewItem, false, false},
        UpdateCase{"DeleteItemOnWithATextSelection", {"ab"}, "S-Right", CommandId::DeleteItem, true, false},
        UpdateCase{"UndoOffWithNothingDone", {"a"}, "", CommandId::Undo, false, false},
        UpdateCase{"UndoOnAfterTyping", {"a"}, "'x'", CommandId::Undo, true, false},
        UpdateCase{"CollapseOnlyWhenOpen", {"a", "b"}, "", CommandId::CollapseItem, false, false},
        UpdateCase{"ExpandOffWhenOpen", {"a", " b"}, "", CommandId::ExpandItem, false, false},
        UpdateCase{"ShowCheckboxesCheckedByDefault", {"a"}, "", CommandId::ShowCheckboxes, true, true},
        UpdateCase{"HideCheckboxesNotChecked", {"a"}, "", CommandId::HideCheckboxes, true, false},
        UpdateCase{"OverwriteCheckedAfterInsert", {"a"}, "Ins", CommandId::Overwrite, true, true},
        UpdateCase{"EditNoteNeedsAContextItem", {"a"}, "", CommandId::EditNote, false, false},
        UpdateCase{"CopyToCabinetOffWithoutACabinet", {"a"}, "", CommandId::CopyToCabinet, false, false},
        UpdateCase{"PasteOffWithAnEmptyClipboard", {"a"}, "", CommandId::Paste, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandsTest, CopyAndCutToCabinetHandTheCaretsSubtreeToTheCabinet) {
    // {keys, cut, cabinet takes it} -> fragments handed over, outline after.
    struct Case {
        const char* keys;
        bool cut;
        bool taken;
        const char* after;
    };
    // With no keys the caret is on "a", so "a(b)" is handed over; "C-End" puts it on "c". A cut
    // the sink refuses leaves the outline as it was.
    const Case cases[] = {
        {"", false, true, "a(b) c"},
        {"", true, true, "c"},
        {"", true, false, "a(b) c"},  // a cabinet that could not take it keeps the item
        {"C-End", true, true, "a(b)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + (c.cut ? " cut" : " copy"));
        Fixture f({"a", " b", "c"});
        std::vector<QString> handed;
        // The sink records each fragment, and its return value tells the view whether the cabinet
        // took it.
        f.view.Clipboard().SetCabinetSink([&](const QString& fragment) {
            handed.push_back(fragment);
            return c.taken;
        });
        f.Keys(c.keys);
        f.view.ExecuteCommand(c.cut ? CommandId::CutToCabinet : CommandId::CopyToCabinet);
        // Exactly one fragment is handed over per command, whether or not it is taken.
        ASSERT_EQ(handed.size(), 1u);
        COutlineMan copy;
        // A fresh outline for the fragment to be parsed into, so its shape can be compared.
        copy.InitNew(false);
        ASSERT_TRUE(COutlineMan::ParseFragment(handed[0], copy, true));
        EXPECT_EQ(modeltest::ShapeOf(copy), std::string(c.keys).empty() ? "a(b)" : "c");
        EXPECT_EQ(modeltest::ShapeOf(f.outline), c.after);
    }

    // Off in the cabinet's own window and while several items are selected.
    Fixture f({"a", "b"});
    // With a sink set and one item at the caret, Cut to Filing Cabinet is on.
    f.view.Clipboard().SetCabinetSink([](const QString&) { return true; });
    platform::CommandState st;
    f.view.UpdateCommand(CommandId::CutToCabinet, st);
    EXPECT_TRUE(st.enabled);
    // A selection across two items turns it off.
    f.Keys("S-Down");
    f.view.UpdateCommand(CommandId::CutToCabinet, st);
    EXPECT_FALSE(st.enabled);
    // After Up, the view is marked as the cabinet's own window, which turns Copy to Filing Cabinet
    // off.
    f.Keys("Up");
    f.view.Editing().SetFilingCabinet(true);
    f.view.UpdateCommand(CommandId::CopyToCabinet, st);
    EXPECT_FALSE(st.enabled);
}

TEST(CommandsTest, UndoAndRedoTextsNameTheStep) {
    Fixture f({"a", "b"});
    platform::CommandState st;
    f.view.UpdateCommand(CommandId::Undo, st);
    // With nothing done yet, the text names no step.
    EXPECT_EQ(st.text, QStringLiteral("&Undo\tCtrl+Z"));
    f.view.ExecuteCommand(CommandId::MoveDown);
    f.view.UpdateCommand(CommandId::Undo, st);
    EXPECT_EQ(st.text, QStringLiteral("&Undo Move down\tCtrl+Z"));
    f.view.ExecuteCommand(CommandId::Undo);
    f.view.UpdateCommand(CommandId::Redo, st);
    EXPECT_EQ(st.text, QStringLiteral("&Redo Move down\tCtrl+Y"));
    // A kind without a display name gives the empty name.
    f.view.ExecuteCommand(CommandId::DuplicateItem);
    f.view.UpdateCommand(CommandId::Undo, st);
    EXPECT_EQ(st.text, QStringLiteral("&Undo \tCtrl+Z"));
}

TEST(CommandsTest, ReadOnlyViewRefusesEdits) {
    Fixture f({"a", "b"});
    f.view.Editing().SetReadOnly(true);
    platform::CommandState st;
    // Read-only: New Item is reported off, and running New Item or Delete Checked leaves the
    // outline unchanged; no answer is scripted, so any question gets the fixture's default answer.
    f.view.UpdateCommand(CommandId::NewItem, st);
    EXPECT_FALSE(st.enabled);
    f.view.ExecuteCommand(CommandId::NewItem);
    f.view.ExecuteCommand(CommandId::DeleteChecked);
    EXPECT_EQ(modeltest::ShapeOf(f.outline), "a b");
}

TEST(CommandsTest, UnknownIdsPassOn) {
    Fixture f({"a"});
    platform::CommandState st;
    // False for ids the view does not handle, so the caller can pass them on.
    EXPECT_FALSE(f.view.UpdateCommand(CommandId::Save, st));
    EXPECT_FALSE(f.view.ExecuteCommand(CommandId::Exit));
}

// --- the font ------------------------------------------------------------------------------

struct SizeCase {
    // The size as typed; text that is not a number counts as refused.
    const char* text;
    bool accepted;
};

class FontSizeTable : public ::testing::TestWithParam<SizeCase> {};

TEST_P(FontSizeTable, SizesOutsideTheRangeAreRefusedWithTheMessage) {
    Fixture f({"a"});
    const QString size = QString::fromUtf8(GetParam().text);
    platform::ScriptedPrompter& prompts = f.prompts;
    platform::LogFont before;
    // GetFont fills both the font record and the colour; only the record is compared here.
    uint32_t colour = 0;
    f.outline.GetFont(before, colour);
    // The size arrives as text, the way it comes from the font-size box.
    f.view.ExecuteValueCommand(CommandId::FontSize, size);
    platform::LogFont after;
    f.outline.GetFont(after, colour);
    if (GetParam().accepted) {
        EXPECT_TRUE(prompts.Texts().empty());
        // The record holds a negative pixel height at 96 per inch, rounded to nearest: 11 points
        // gives (1056 + 36) / 72 = 15, so -15; 1638 gives -2184.
        EXPECT_EQ(after.height, -((size.toInt() * 96 + 36) / 72));
        EXPECT_EQ(f.view.Commands().FontPointSize(), size.toInt());
    } else {
        // A refused size shows the range message once and keeps the font as it was.
        ASSERT_EQ(prompts.Texts().size(), 1u);
        EXPECT_EQ(prompts.Texts()[0], edittexts::kFontSizeRange);
        EXPECT_EQ(after, before);
    }
}

// Sizes from 1 to 1638 are accepted; 0, 1639, a negative number and a non-number are refused.
INSTANTIATE_TEST_SUITE_P(Sizes, FontSizeTable,
                         ::testing::Values(SizeCase{"0", false}, SizeCase{"1639", false}, SizeCase{"-3", false},
                                           SizeCase{"x", false}, SizeCase{"1638", true}, SizeCase{"1", true},
                                           SizeCase{"11", true}));

TEST(CommandsTest, FontCommandsStoreTheRecordAndMarkModified) {
    Fixture f({"a"});
    platform::Document doc;
    // The view is added to the document so that font changes can mark it modified.
    doc.AddView(&f.view);
    FakeControls in;
    f.view.Commands().SetControls(&in);
    f.view.ExecuteValueCommand(CommandId::FontName, QStringLiteral("Liberation Sans"));
    f.view.ExecuteCommand(CommandId::Bold);
    f.view.ExecuteCommand(CommandId::Italic);
    f.view.ExecuteCommand(CommandId::Underline);
    f.view.ExecuteCommand(CommandId::Strikeout);
    f.view.ExecuteValueCommand(CommandId::FontColor, QColor(Qt::red));
    platform::LogFont lf;
    uint32_t colour = 0;
    f.outline.GetFont(lf, colour);
    EXPECT_EQ(lf.FaceNameString(), QStringLiteral("Liberation Sans"));
    // Bold sets weight 700; a second Bold further down gives 400.
    EXPECT_EQ(lf.weight, 700);
    EXPECT_TRUE(lf.italic && lf.underline && lf.strikeOut);
    EXPECT_EQ(colour, 0x0000FFu);  // red in the low byte
    EXPECT_TRUE(doc.IsModified());
    // Without a value they are not the view's: they pass on to the window, which gives
    // the value its controls show.
    for (CommandId id : {CommandId::FontName, CommandId::FontSize, CommandId::FontColor, CommandId::HeadingLevel,
                         CommandId::LineScheme, CommandId::LineDivider})
        EXPECT_FALSE(f.view.ExecuteCommand(id)) << int(id);
    // A value sent with a plain command is not the view's either, and it changes nothing.
    EXPECT_FALSE(f.view.ExecuteValueCommand(CommandId::Bold, true));
    f.outline.GetFont(lf, colour);
    EXPECT_EQ(lf.FaceNameString(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(colour, 0x0000FFu);
    platform::CommandState st;
    f.view.UpdateCommand(CommandId::Bold, st);
    // Bold is reported checked while the weight is 700.
    EXPECT_TRUE(st.checked);
    f.view.ExecuteCommand(CommandId::Bold);
    f.outline.GetFont(lf, colour);
    EXPECT_EQ(lf.weight, 400);
    f.view.UpdateCommand(CommandId::Bold, st);
    EXPECT_FALSE(st.checked);
    // doc is declared after f, so it is destroyed first; the view is detached before that.
    doc.RemoveView(&f.view);
}

// --- heading level and numbering ---------------------------------------------------------

TEST(CommandsTest, HeadingLevelShowsItemsDownToTheLevel) {
    Fixture f({"a", " b", "  c", "  d", " e", "f"});
    FakeControls in;
    f.view.Commands().SetControls(&in);
    f.Keys("Down Down");  // on c
    f.view.ExecuteValueCommand(CommandId::HeadingLevel, 10);  // level 1: b and e closed
    EXPECT_FALSE(f.outline.IsOpen(modeltest::Find(f.outline, "b")));
    // Items above the level stay open: "a", at level 0, is still open.
    EXPECT_TRUE(f.outline.IsOpen(modeltest::Find(f.outline, "a")));
    // c is hidden now: the caret goes to the end of the item before it.
    EXPECT_EQ(editortest::CaretText(f.view), "b:1");
    f.view.Commands().PublishControlState();
    // The slider value goes back out as it was given: 10 for level 1.
    EXPECT_EQ(in.shown.headingSlider, 10);
    f.view.ExecuteValueCommand(CommandId::HeadingLevel, 0);
    // Slider 0 closes the top items too, leaving only a and f as rows.
    EXPECT_EQ(f.view.Layout().Index().Count(), 2);  // a and f
}

TEST(CommandsTest, DividerAndPresetSchemes) {
    Fixture f({"a", " b"});
    FakeControls in;
    f.view.Commands().SetControls(&in);
    // The galleries hand over their entries' positions.
    f.view.ExecuteValueCommand(CommandId::LineScheme, static_cast<int>(numbering::Scheme::Numeric));
    // Divider entry 2 is the parenthesis, stored as ')' and reported as Paren.
    f.view.ExecuteValueCommand(CommandId::LineDivider, 2);
    EXPECT_EQ(f.outline.GetDivider(), u')');
    EXPECT_EQ(f.view.Commands().DividerEntry(), numbering::DividerKind::Paren);
    numbering::LevelCodes codes;
    numbering::Scheme scheme = numbering::Scheme::None;
    f.outline.GetNumbering(codes, scheme);
    EXPECT_EQ(scheme, numbering::Scheme::Numeric);
    // With Numeric and ')', the first top item is numbered "1)".
    EXPECT_EQ(f.outline.FormatItemNumber(modeltest::Find(f.outline, "a"), f.view.Commands().CurrentNumbering()), "1)");
    f.view.Commands().PublishControlState();
    EXPECT_EQ(in.shown.schemeEntry, numbering::Scheme::Numeric);
    EXPECT_EQ(in.shown.dividerEntry, numbering::DividerKind::Paren);
}

TEST(CommandsTest, CustomNumberingTwiceAppliesTheSecondSettingsToo) {
    Fixture f({"a", " b"});
    FakeControls in;
    f.view.Commands().SetControls(&in);
    // Each Custom selection asks the dialog, and the second answer must replace the first even
    // though Custom is already the scheme.
    in.custom = {4, 3, 0, 0, 0, 0, 0, 0, 0, 0};
    f.view.ExecuteValueCommand(CommandId::LineScheme, static_cast<int>(numbering::Scheme::Custom));
    in.custom = {6, 2, 0, 0, 0, 0, 0, 0, 0, 0};
    f.view.ExecuteValueCommand(CommandId::LineScheme, static_cast<int>(numbering::Scheme::Custom));
    numbering::LevelCodes codes;
    numbering::Scheme scheme = numbering::Scheme::None;
    f.outline.GetNumbering(codes, scheme);
    EXPECT_EQ(scheme, numbering::Scheme::Custom);
    EXPECT_EQ(codes[0], 6);
    EXPECT_EQ(codes[1], 2);
    // Cancel keeps what there is.
    in.customOk = false;
    in.custom = {1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    f.view.ExecuteValueCommand(CommandId::LineScheme, static_cast<int>(numbering::Scheme::Custom));
    f.outline.GetNumbering(codes, scheme);
    EXPECT_EQ(codes[0], 6);
    // The dialog was asked on all three selections, including the cancelled one.
    EXPECT_EQ(in.customAsked, 3);
}

// --- title, header, hints ----------------------------------------------------------------

TEST(CommandsTest, TitleTextEmptyOrUnchangedKeepsTheTitle) {
    Fixture f({"a"});
    f.outline.SetTitle(QStringLiteral("Plans"));
    // An empty title and the unchanged title are both refused with false; only a different text is
    // stored.
    EXPECT_TRUE(f.view.Editing().CanEditTitle());
    EXPECT_FALSE(f.view.Editing().ApplyTitle(QString()));
    EXPECT_FALSE(f.view.Editing().ApplyTitle(QStringLiteral("Plans")));
    EXPECT_TRUE(f.view.Editing().ApplyTitle(QStringLiteral("Trips")));
    QString title;
    f.outline.GetTitle(title);
    EXPECT_EQ(title, QStringLiteral("Trips"));
    // The cabinet's title turns title editing off.
    f.outline.SetTitle(QStringLiteral("Filing Cabinet"));
    EXPECT_FALSE(f.view.Editing().CanEditTitle());
}

TEST(CommandsTest, HeaderGetsTheCaretRowCheckModeAndHeadingLevel) {
    Fixture f({"a", "b", "c"});
    FakeControls in;
    f.view.Commands().SetControls(&in);
    // The caret is on c, row index 2, which the header stores as the selected index.
    f.Keys("Down Down");
    f.view.ExecuteCommand(CommandId::HideCheckboxes);
    // Slider 30 is level 3, and the header stores 3.
    f.view.ExecuteValueCommand(CommandId::HeadingLevel, 30);
    f.view.WriteSettingsToHeader(f.outline);
    EXPECT_EQ(f.outline.GetSelectedIndex(), 2);
    EXPECT_EQ(f.outline.GetDatabase()->GetCheckState(), 0) << "the header stores HideCheckboxes as 0";
    EXPECT_EQ(f.outline.GetHeadingLevel(), 3);
    // A collapse by key leaves the heading level unset, which the header stores as 10.
    f.view.ExecuteCommand(CommandId::ShowCheckboxes);
    ASSERT_TRUE(f.view.ExecuteCommand(CommandId::MoveRight));  // c under b
    // Up puts the caret on b, and keypad minus collapses it; that sets no heading level.
    f.Keys("Up KP-");
    f.view.WriteSettingsToHeader(f.outline);
    EXPECT_EQ(f.outline.GetHeadingLevel(), 10);
}

TEST(CommandsTest, HintZeroEntersChangesMadeBehindTheView) {
    Fixture f({"a", "b"});
    // With notification off, the view does not see the added item until hint 0 makes it read the
    // outline again.
    f.outline.EnableNotify(false);
    f.outline.AppendEmptyItem();
    f.outline.EnableNotify(true);
    // Hint 0 rebuilds the rows, so three items show.
    f.view.OnUpdate(nullptr, 0, nullptr);
    EXPECT_EQ(f.view.Layout().Index().Count(), 3);
}

TEST(CommandsTest, HintOneInTheCabinetPutsTheCaretOnTheFirstItem) {
    Fixture f({"a", "b"});
    f.Keys("Down End");
    f.view.OnUpdate(nullptr, 1, nullptr);
    EXPECT_EQ(editortest::CaretText(f.view), "b:1");  // not the cabinet: ignored
    f.view.Editing().SetFilingCabinet(true);
    f.view.OnUpdate(nullptr, 1, nullptr);
    EXPECT_EQ(editortest::CaretText(f.view), "a:0");
}

}  // namespace

namespace {

TEST(CommandsTest, ReloadReadsTheFileAgainIntoAFreshView) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/a.orv";
    {
        // A separate outline writes x, y and z to the file; Save answers 1 on success.
        COutlineMan other;
        modeltest::Load(other, {"x", "y", "z"});
        ASSERT_EQ(other.Save(path), 1);
    }
    Fixture f({"a"});
    platform::Document doc;
    doc.AddView(&f.view);
    doc.SetPathName(path);
    // The reload throws away this typed text.
    f.Keys("'typed'");
    // The reload replaces the outline with the file's content and rebuilds the view's rows.
    EXPECT_TRUE(f.view.ReloadDocument());
    EXPECT_EQ(modeltest::ShapeOf(f.outline), "x y z");
    EXPECT_EQ(f.view.Layout().Index().Count(), 3);
    EXPECT_TRUE(f.view.IsReady());
    // A path that no longer opens reports failure.
    doc.SetPathName(dir.path() + "/missing.orv");
    EXPECT_FALSE(f.view.ReloadDocument());
    doc.RemoveView(&f.view);
}

}  // namespace

namespace {

TEST(CommandsTest, UndoAndRedoOfTypingWrapTheItemAgain) {
    Fixture f({"a", "b"});
    // 40 characters of 10 pixels do not fit one row of the 400-pixel view.
    f.Keys("End '" + std::string(40, 'x') + "'");
    const int64_t wrapped = f.view.Layout().TotalRows();
    ASSERT_GT(wrapped, 2);
    // Undoes one step at a time until the row count changes, at most 40 times; by then the item
    // must fit one row again and the text must be back to "a b".
    for (int i = 0; i < 40 && f.view.Layout().TotalRows() == wrapped; ++i) f.Keys("C-Z");
    EXPECT_EQ(f.view.Layout().TotalRows(), 2);
    EXPECT_EQ(modeltest::ShapeOf(f.outline), "a b");
    while (f.outline.GetUndo()->CanRedo()) f.Keys("C-Y");
    // After every step is redone, the item must wrap to the same row count it had after typing.
    EXPECT_EQ(f.view.Layout().TotalRows(), wrapped);
}

}  // namespace

namespace {

// The view's rows list exactly the displayed items, in order, at their levels.
std::string IndexMismatch(const OutlineEditor& v, const COutlineMan& o) {
    // Walks the row index alongside the outline's displayed items and returns the first difference
    // as text, or an empty string when they agree.
    const RowIndex::Entry* e = v.Layout().Index().First();
    int i = 0;
    for (COutlineNode* n = o.GetFirstVisibleItem(); n; n = o.GetNextDisplayed(n), ++i) {
        if (!e) return "index ends at " + std::to_string(i);
        if (e->node != n) return "entry " + std::to_string(i) + " is " + e->node->item.GetText().toStdString() +
                                 ", displayed " + n->item.GetText().toStdString();
        // An entry can hold the right node with an old level, for example after an indent.
        if (e->level != n->item.level) return "entry " + std::to_string(i) + " has a stale level";
        e = RowIndex::Next(e);
    }
    // Entries left after the last displayed item are also a mismatch.
    return e ? "index longer than the display" : "";
}

// Undo and Redo enter again only what a step touched; after each the rows must be
// those of the outline as it now displays.
TEST(CommandsTest, UndoAndRedoLeaveTheRowsOfTheOutlineAsDisplayed) {
    Fixture f({"a", " a1", " a2", "  a21", "b", " b1", "c", " *c1", " c2", "d"});
    platform::ScriptedPrompter& prompts = f.prompts;
    // Ten Yes answers cover every confirmation the steps and commands ask for.
    for (int i = 0; i < 10; ++i) prompts.Push(platform::PromptAnswer::Yes);
    FakeControls in;
    f.view.Commands().SetControls(&in);
    const QString xml = modeltest::Written(f.outline);
    // Key scripts that change both structure and text, including a collapse with keypad minus; the
    // rows are compared with the display after each one.
    const std::vector<std::string> steps = {
        "Down Down Tab",  "S-Tab",      "A-Up",       "A-Down A-Down", "End Enter 'n'", "Home BS",
        "C-Home KP-",     "Down C-Enter", "'zz' S-Tab", "C-End Tab",   "C-Home A-Down",  "Down Down Down Del",
    };
    for (const std::string& s : steps) {
        f.Keys(s);
        ASSERT_EQ(IndexMismatch(f.view, f.outline), "") << "after " << s;
    }
    f.view.ExecuteCommand(CommandId::HideCheckedItems);
    f.view.ExecuteCommand(CommandId::DuplicateItem);
    f.view.ExecuteCommand(CommandId::UncheckChecked);
    f.view.ExecuteCommand(CommandId::DeleteItem);
    ASSERT_EQ(IndexMismatch(f.view, f.outline), "");
    int undone = 0;
    // Undoes every recorded step and checks the rows after each one.
    while (f.outline.GetUndo()->CanUndo()) {
        f.Keys("C-Z");
        ++undone;
        ASSERT_EQ(IndexMismatch(f.view, f.outline), "") << "after undo " << undone;
    }
    // Hiding checked items was not an undo step, so switching back to shown checkboxes restores
    // the mode the document started with.
    f.view.ExecuteCommand(CommandId::ShowCheckboxes);
    // The collapse by key was no step: open "a" again to compare.
    f.view.Selection().SetCaret(ItemPos{0, 0, modeltest::Find(f.outline, "a")});
    f.view.Editing().ExpandItem();
    // After all the undos, the written document equals the one from before the steps.
    EXPECT_EQ(modeltest::Written(f.outline), xml);
    // Hides the items again, as when the later steps were recorded, so each redo runs under the
    // same display.
    f.view.ExecuteCommand(CommandId::HideCheckedItems);
    while (f.outline.GetUndo()->CanRedo()) {
        f.Keys("C-Y");
        // undone counts down, so the message shows how many redos remain.
        ASSERT_EQ(IndexMismatch(f.view, f.outline), "") << "after redo, " << undone-- << " left";
    }
}

}  // namespace
