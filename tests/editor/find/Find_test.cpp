// Searching the outline through the real window: what a search selects (letter case,
// whole words, upward, wrapping inside the item, collapsed and hidden items), Find Next
// and Find Previous with their message, and the Find dialog with its stored settings.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "FindTestSupport.h"
#include "config/CAppSettings.h"
#include "config/ConfigTable.h"
#include "editor/find/CFindTextDlg.h"
#include "platform/MemorySettingsStore.h"

namespace {

using findtest::Window;
using platform::CommandId;

// One row of the search table: the outline's lines, where the caret goes, the text, flags and wrap
// choice to search with, the check mode, and the expected selection in the form
// findtest::Selection prints. For example, caret at 3 in "x mid" searching "x" with wrap gives "x
// mid[0,1)".
struct SearchCase {
    const char* name;
    std::vector<std::string> lines;
    const char* caretItem;
    int caretAt;
    const char* text;
    uint32_t flags;
    bool wrap;
    CheckMode checkMode;
    const char* selected;  // "" for a miss
};

// Short names for the two check modes the tables use. The tests treat ShowCheckboxes as the
// window's starting mode and switch only for kHideChecked.
constexpr CheckMode kShown = CheckMode::ShowCheckboxes, kHideChecked = CheckMode::HideCheckedItems;

// Lets googletest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class SearchTable : public ::testing::TestWithParam<SearchCase> {};

TEST_P(SearchTable, SelectsTheMatchAndShowsIt) {
    const SearchCase& c = GetParam();
    Window w(c.lines);
    // The mode changes before the caret is placed, so checked items are already hidden when the
    // search runs.
    if (c.checkMode != CheckMode::ShowCheckboxes) w.view.Editor().Editing().ChangeCheckMode(c.checkMode);
    findtest::PutCaret(w, c.caretItem, c.caretAt);
    LogicalPos hit;
    // The search starts at the caret's logical position. hit receives where the match was found
    // and is checked only on a hit.
    const bool found = w.view.Editor().Find().SearchAndSelect(QString::fromUtf8(c.text), w.view.Editor().Find().CaretLogical(), c.flags, c.wrap, &hit);
    EXPECT_EQ(findtest::Selection(w.view.Editor()), c.selected);
    // A case expects a hit exactly when its selected text is non-empty.
    EXPECT_EQ(found, *c.selected != 0);
    if (!found) return;
    // The caret sits at the end of the match (its start upward), in view, and the match
    // is painted as a selection.
    const ItemPos caret = w.view.Editor().Selection().Caret();
    // Downward the caret lands at the selection's end, upward at its start. For example, "x y x"
    // searched up for "x" leaves the caret at column 4.
    EXPECT_EQ(caret, (c.flags & kFindUp) ? w.view.Editor().Selection().SelectionStart() : w.view.Editor().Selection().SelectionEnd());
    EXPECT_EQ(hit.node, caret.node);
    // The caret must have a row in the layout (a non-negative global row) and lie inside the
    // visible area.
    EXPECT_GE(w.view.Editor().Layout().GlobalRow(caret), 0);
    EXPECT_TRUE(w.view.Editor().Layout().IsPosVisible(caret));
    // Every ancestor of the hit must end expanded. In the collapsed case both "top" and "mid" must
    // be open.
    for (COutlineNode* p = w.doc.GetOutline().GetParent(caret.node); p; p = w.doc.GetOutline().GetParent(p))
        EXPECT_TRUE(p->item.expanded);
    // While the match shows as a selection, the caret itself is hidden.
    EXPECT_TRUE(w.view.Editor().Selection().IsCaretHidden());
}

// Cases are named by their name field. UpFromAnItemsStartGoesToTheItemAbove starts at column 0 of
// "two x", so nothing lies before the caret in that item and the hit is in "x one". In
// WrapContinuesAtTheSameItemsStart the only "x" lies behind the caret at 3 and is reached only by
// wrapping to the start of "x mid". NoWrapMissesBehindTheCaret is the same search without wrap. In
// HiddenCheckedItemsAreSkipped, kHideChecked hides "*x hidden", so the first hit is "x shown".
INSTANTIATE_TEST_SUITE_P(
    Find, SearchTable,
    ::testing::Values(
        SearchCase{"AnyLetterCaseWithoutMatchCase", {"one", "say HeLLo"}, "one", 0, "hello", 0, false, kShown, "say HeLLo[4,9)"},
        SearchCase{"MatchCaseSkipsOtherCase", {"Hello", "hello"}, "Hello", 0, "hello", kFindMatchCase, false, kShown, "hello[0,5)"},
        SearchCase{"WholeWordNotInsideAWord", {"concatenate", "the cat."}, "concatenate", 0, "cat", kFindWholeWord, false, kShown,
                   "the cat.[4,7)"},
        SearchCase{"InsideAWordWithoutWholeWord", {"concatenate", "the cat."}, "concatenate", 0, "cat", 0, false, kShown,
                   "concatenate[3,6)"},
        SearchCase{"UpFromAnItemsStartGoesToTheItemAbove", {"x one", "two x"}, "two x", 0, "x", kFindUp, false, kShown, "x one[0,1)"},
        SearchCase{"UpFindsTheNearestHit", {"x y x", "z"}, "z", 0, "x", kFindUp, false, kShown, "x y x[4,5)"},
        SearchCase{"InsideCollapsedItemsOpensTheirAncestors", {"-top", " -mid", "  deep word", "after"}, "top", 0, "word", 0,
                   false, kShown, "deep word[5,9)"},
        SearchCase{"HiddenCheckedItemsAreSkipped", {"a", "*x hidden", "x shown"}, "a", 0, "x", 0, false, kHideChecked, "x shown[0,1)"},
        SearchCase{"WrapContinuesAtTheSameItemsStart", {"x mid", "none"}, "x mid", 3, "x", 0, true, kShown, "x mid[0,1)"},
        SearchCase{"NoWrapMissesBehindTheCaret", {"x mid", "none"}, "x mid", 3, "x", 0, false, kShown, ""},
        SearchCase{"EmptyTextIsNeverFound", {"abc"}, "abc", 0, "", 0, true, kShown, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Find Next and Find Previous repeat the stored search through Execute, as a menu command would.
TEST(FindNextPrevious, RepeatTheSearchBothWaysAndSayWhenNothingIsLeft) {
    Window w({"x1", "mid", "x2 x3"});
    platform::ScriptedPrompter prompts;
    w.host.SetPrompter(&prompts);
    platform::CommandState st;
    // A true result means the editor handles the command. The state it fills tells whether the
    // command is enabled.
    ASSERT_TRUE(w.view.Editor().UpdateCommand(CommandId::FindNext, st));
    EXPECT_FALSE(st.enabled);  // no search yet
    // Storing a search without running it is enough to enable the repeat commands.
    w.view.Editor().Find().SetSearch(QStringLiteral("x"), 0);
    w.view.Editor().UpdateCommand(CommandId::FindPrevious, st);
    EXPECT_TRUE(st.enabled);
    findtest::PutCaret(w, "x1", 0);
    struct Step {
        CommandId command;
        const char* selected;
    };
    // Trace from column 0 of "x1": Find Next selects the x under the caret, then both x's of "x2
    // x3". A fourth Find Next finds nothing below, so it keeps the selection and sends the
    // message. Find Previous walks back the same way and stops at "x1" with a second message. The
    // final Find Next shows the search still runs downward.
    const Step steps[] = {
        {CommandId::FindNext, "x1[0,1)"},     {CommandId::FindNext, "x2 x3[0,1)"},
        {CommandId::FindNext, "x2 x3[3,4)"},  {CommandId::FindNext, "x2 x3[3,4)"},  // the end: a message
        {CommandId::FindPrevious, "x2 x3[0,1)"}, {CommandId::FindPrevious, "x1[0,1)"},
        {CommandId::FindPrevious, "x1[0,1)"},  // the start: a message
        {CommandId::FindNext, "x2 x3[0,1)"},
    };
    for (const Step& s : steps) {
        // Execute sends any message to the ScriptedPrompter set on the host, where prompts.Texts()
        // collects it.
        w.view.Execute(s.command);
        EXPECT_EQ(findtest::Selection(w.view.Editor()), s.selected);
    }
    const QString none = QStringLiteral("No more occurences of 'x' found");
    // Exactly two messages, one at each end of the outline; the hits themselves say nothing.
    EXPECT_EQ(prompts.Texts(), (std::vector<QString>{none, none}));
    // Find Previous flips the direction for itself only.
    EXPECT_EQ(w.view.Editor().Find().SearchFlags(), 0u);
}

// Each dialog test gets its own in-memory settings store, so stored choices cannot pass from one
// test to the next.
class FindDialog : public ::testing::Test {
protected:
    static constexpr const char* kUser = "Standalone - D1";
    platform::MemorySettingsStore store;
    CAppSettings settings{store};
    platform::ScriptedPrompter prompts;  // each window's documents ask it
    // Reads one value from kUser's find section. The "?" default shows a value that was never
    // written.
    QString Stored(const QString& name) {
        return settings.GetString(CAppSettings::UserSection(kUser, config::kFindSubkey), name, QStringLiteral("?"));
    }
};

TEST_F(FindDialog, OpensWithTheStoredChoicesOrTheLastSearchOrTheSelection) {
    Window w({"hello world", "other"});
    w.host.SetPrompter(&prompts);
    FindSettings stored;
    stored.matchCase = true;
    stored.findWhat = QStringLiteral("abc");
    {
        // No search has run yet, so the dialog opens with the stored settings. While it exists,
        // the editor highlights find matches.
        CFindTextDlg dlg(w.view.Editor(), stored, prompts);
        EXPECT_EQ(dlg.FindWhatEdit()->text(), QStringLiteral("abc"));
        EXPECT_TRUE(dlg.MatchCaseBox()->isChecked());
        EXPECT_FALSE(dlg.WholeWordBox()->isChecked());
        EXPECT_TRUE(dlg.DownButton()->isChecked());
        EXPECT_TRUE(w.view.Editor().Find().FindHighlight());
    }
    // Destroying the dialog turns the highlight off again.
    EXPECT_FALSE(w.view.Editor().Find().FindHighlight());
    // Once a search exists, it takes precedence over the stored settings, flags included. kFindUp
    // checks Up, and the stored matchCase is not carried over.
    w.view.Editor().Find().SetSearch(QStringLiteral("wor"), kFindUp | kFindWholeWord);
    {
        CFindTextDlg dlg(w.view.Editor(), stored, prompts);
        EXPECT_EQ(dlg.FindWhatEdit()->text(), QStringLiteral("wor"));
        EXPECT_TRUE(dlg.UpButton()->isChecked());
        EXPECT_TRUE(dlg.WholeWordBox()->isChecked());
        EXPECT_FALSE(dlg.MatchCaseBox()->isChecked());
    }
    // A selection inside one item takes precedence over both. Columns 6 to 11 of "hello world"
    // fill in "world".
    findtest::Select(w, "hello world", 6, 11);
    CFindTextDlg dlg(w.view.Editor(), stored, prompts);
    EXPECT_EQ(dlg.FindWhatEdit()->text(), QStringLiteral("world"));
    // With the text box empty, Find Next cannot be pressed.
    dlg.FindWhatEdit()->clear();
    EXPECT_FALSE(dlg.FindNextButton()->isEnabled());
}

TEST_F(FindDialog, AMissStaysOpenWithTheMessageAndAHitClosesAndIsRemembered) {
    Window w({"alpha", "beta gamma"});
    w.host.SetPrompter(&prompts);
    // Gives the view the settings and a function naming the user section, so a successful search
    // can store the dialog's choices.
    w.view.SetSearchSettings(&settings, [] { return QString::fromUtf8(kUser); });
    findtest::PutCaret(w, "alpha", 0);
    bool highlightWhileOpen = false;
    bool stayedOpen = false;
    // The actions run once the dialog's exec() loop starts. Execute below blocks in that loop
    // until the second click closes the dialog.
    findtest::OnModal([&](QWidget* widget) {
        auto* dlg = qobject_cast<CFindTextDlg*>(widget);
        ASSERT_NE(dlg, nullptr);
        highlightWhileOpen = w.view.Editor().Find().FindHighlight();
        dlg->FindWhatEdit()->setText(QStringLiteral("zzz"));
        // A miss: the message goes to the prompter and the dialog stays open.
        dlg->FindNextButton()->click();
        stayedOpen = dlg->isVisible();
        dlg->FindWhatEdit()->setText(QStringLiteral("GAMMA"));
        dlg->WholeWordBox()->setChecked(true);
        // "GAMMA" with whole word but not match case finds "gamma" at columns 5 to 10, and the
        // dialog closes.
        dlg->FindNextButton()->click();
    });
    w.view.Execute(CommandId::Find);
    EXPECT_TRUE(highlightWhileOpen);
    EXPECT_TRUE(stayedOpen);
    EXPECT_FALSE(w.view.Editor().Find().FindHighlight());
    EXPECT_EQ(prompts.Texts(), (std::vector<QString>{QStringLiteral("The string 'zzz' was not found")}));
    EXPECT_EQ(findtest::Selection(w.view.Editor()), "beta gamma[5,10)");
    EXPECT_TRUE(w.view.Editor().Find().HasSearch());
    EXPECT_EQ(w.view.Editor().Find().SearchText(), QStringLiteral("GAMMA"));
    // The search runs downward, so only the whole-word flag remains.
    EXPECT_EQ(w.view.Editor().Find().SearchFlags(), uint32_t(kFindWholeWord));
    EXPECT_EQ(Stored(config::kFindWhat), QStringLiteral("GAMMA"));
    // Choices are stored as "1" and "0", and only after a hit. The miss on "zzz" left nothing of
    // its own.
    EXPECT_EQ(Stored(config::kWholeWord), QStringLiteral("1"));
    EXPECT_EQ(Stored(config::kMatchCase), QStringLiteral("0"));
    // The stored choices come back in a new window's dialog.
    Window other({"x"});
    other.host.SetPrompter(&prompts);
    // Same settings and user name, so the second window reads what the first one stored.
    other.view.SetSearchSettings(&settings, [] { return QString::fromUtf8(kUser); });
    QString shown;
    findtest::OnModal([&](QWidget* widget) {
        shown = static_cast<CFindTextDlg*>(widget)->FindWhatEdit()->text();
        // Rejecting closes the dialog without searching, so the new window still has no search.
        static_cast<QDialog*>(widget)->reject();
    });
    other.view.Execute(CommandId::Find);
    EXPECT_EQ(shown, QStringLiteral("GAMMA"));
    EXPECT_FALSE(other.view.Editor().Find().HasSearch());
}

TEST_F(FindDialog, CancelledDialogStoresNothing) {
    Window w({"alpha"});
    w.host.SetPrompter(&prompts);
    w.view.SetSearchSettings(&settings, [] { return QString::fromUtf8(kUser); });
    findtest::OnModal([](QWidget* widget) {
        static_cast<CFindTextDlg*>(widget)->FindWhatEdit()->setText(QStringLiteral("alpha"));
        // Text typed before Cancel is neither searched for nor written. kUser's find section must
        // not even exist afterwards.
        static_cast<QDialog*>(widget)->reject();
    });
    w.view.Execute(CommandId::Find);
    EXPECT_FALSE(w.view.Editor().Find().HasSearch());
    EXPECT_FALSE(settings.SectionExists(CAppSettings::UserSection(kUser, config::kFindSubkey)));
}

}  // namespace

// Find in All Outlines shows a hit by the item's place in the outline and the offsets of
// the words in its text.
struct ShowItemCase {
    // One row of the Find in All Outlines table. number is the item's place in outline order,
    // start and length pick its characters, and shown is ShowItem's expected result.
    const char* name;
    std::vector<std::string> lines;
    // Places count items from 1. Place 0 is refused, as TheTitleIsNoItem shows.
    int number, start, length;
    CheckMode checkMode;
    bool shown;
    const char* selected;  // after the call: the new selection, or the one before it
};

void PrintTo(const ShowItemCase& c, std::ostream* os) { *os << c.name; }

class ShowItemTable : public ::testing::TestWithParam<ShowItemCase> {};

TEST_P(ShowItemTable, SelectsTheWordsInTheItemAtThatPlace) {
    const ShowItemCase& c = GetParam();
    Window w(c.lines);
    if (c.checkMode != CheckMode::ShowCheckboxes) w.view.Editor().Editing().ChangeCheckMode(c.checkMode);
    // Selects the first character of the first item, skipping its leading spaces and "-" and "*"
    // marks to get the item's text. A refused call must leave this selection as it was.
    findtest::Select(w, c.lines.front().c_str() + c.lines.front().find_first_not_of(" -*"), 0, 1);
    EXPECT_EQ(w.view.Editor().Find().ShowItem(c.number, c.start, c.length), c.shown);
    EXPECT_EQ(findtest::Selection(w.view.Editor()), c.selected);
    if (!c.shown) return;
    const ItemPos caret = w.view.Editor().Selection().Caret();
    // As in a downward search, the caret ends at the selection's end and in view.
    EXPECT_EQ(caret, w.view.Editor().Selection().SelectionEnd());
    EXPECT_TRUE(w.view.Editor().Layout().IsPosVisible(caret));
}

// AnOffsetBeyondTheTextIsClamped: start 1 with length 50 on "two" ends at the text's length 3,
// giving [1,3). NoSuchItem asks for place 3 of only two items. In NorTheChildOfOne, place 3 is "
// child" under the hidden checked item, so it is refused as well.
INSTANTIATE_TEST_SUITE_P(
    FindInAll, ShowItemTable,
    ::testing::Values(
        ShowItemCase{"ThePlaceCountsEveryItemInOrder", {"one", "two word", "three"}, 2, 4, 4, kShown, true, "two word[4,8)"},
        ShowItemCase{"InsideCollapsedItemsOpensTheirAncestors", {"-top", " -mid", "  deep word", "after"}, 3, 5, 4,
                     kShown, true, "deep word[5,9)"},
        ShowItemCase{"AnOffsetBeyondTheTextIsClamped", {"one", "two"}, 2, 1, 50, kShown, true, "two[1,3)"},
        ShowItemCase{"NoSuchItem", {"one", "two"}, 3, 0, 1, kShown, false, "one[0,1)"},
        ShowItemCase{"TheTitleIsNoItem", {"one", "two"}, 0, 0, 1, kShown, false, "one[0,1)"},
        ShowItemCase{"AHiddenCheckedItemIsNotShown", {"a", "*x hidden", "x shown"}, 2, 0, 1, kHideChecked, false,
                     "a[0,1)"},
        ShowItemCase{"NorTheChildOfOne", {"a", "*x hidden", " child", "x shown"}, 3, 0, 1, kHideChecked, false,
                     "a[0,1)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShowItem, OffsetsPastALineBreakLandInTheNextLine) {
    Window w({"a", "first"});
    COutlineNode* item = findtest::Item(w, "first");
    TextPos end;
    // Appends a line break and a second line to "first", giving the item two lines of text.
    ASSERT_TRUE(w.doc.GetOutline().InsertText(item, TextPos{5, 0}, QStringLiteral("\r\nsay word"), &end));
    // The item's layout is brought up to date with the inserted text before ShowItem turns offsets
    // into positions.
    w.view.Editor().Layout().EnsureWrapped(item);
    // "first\r\nsay word": "word" starts at 11, the fifth character of the second line.
    ASSERT_TRUE(w.view.Editor().Find().ShowItem(2, 11, 4));
    const LogicalPos from = w.view.Editor().Layout().ToLogical(w.view.Editor().Selection().SelectionStart());
    const LogicalPos to = w.view.Editor().Layout().ToLogical(w.view.Editor().Selection().SelectionEnd());
    EXPECT_EQ(from.node, item);
    EXPECT_EQ(from.pos, (TextPos{4, 1}));
    EXPECT_EQ(to.pos, (TextPos{8, 1}));
}
