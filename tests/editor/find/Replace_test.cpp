// Replacing through the real window: Find Next, Replace and Replace All in their order
// and with their messages, all of it one undo step that ends with the dialog; the
// stored "Replace" choices; the dialog's own buttons.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "FindTestSupport.h"
#include "config/CAppSettings.h"
#include "config/ConfigTable.h"
#include "editor/find/CEditReplaceDlg.h"
#include "platform/MemorySettingsStore.h"

namespace {

using findtest::Window;
using platform::CommandId;

// The message after a Replace All that replaced something, compared exactly as the prompter
// receives it.
const QString kAll = QStringLiteral("All ocurrences were replaced.");

// One row of the replace table. The actions run in order on one ReplaceChoice, shape is ShapeOf
// after Close, and messages lists every prompter text in order.
struct ReplaceCase {
    const char* name;
    std::vector<std::string> lines;
    const char* caretItem;
    const char* find;
    const char* replace;
    bool wholeWord;
    const char* actions;  // F Find Next, R Replace, A Replace All
    const char* shape;    // the outline after Close
    std::vector<QString> messages;
};

void PrintTo(const ReplaceCase& c, std::ostream* os) { *os << c.name; }

class ReplaceTable : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceTable, ChangesTheOutlineAsOneUndoStep) {
    const ReplaceCase& c = GetParam();
    Window w(c.lines);
    platform::ScriptedPrompter prompts;
    findtest::PutCaret(w, c.caretItem, 0);
    COutlineMan& o = w.doc.GetOutline();
    // Kept to tell whether anything changed and to compare against after Undo.
    const std::string shapeBefore = modeltest::ShapeOf(o);
    {
        FindSettings s;
        s.findWhat = QString::fromUtf8(c.find);
        s.replaceWith = QString::fromUtf8(c.replace);
        s.wholeWord = c.wholeWord;
        // ReplaceChoice carries out the dialog's actions without showing a dialog. Its messages go
        // to this test's prompter.
        ReplaceChoice choice(w.view.Editor(), s, prompts);
        for (const char* a = c.actions; *a; ++a) {
            if (*a == 'F') choice.FindNext();
            if (*a == 'R') choice.Replace();
            if (*a == 'A') choice.ReplaceAll();
        }
        // Close ends the run: no selection and no find highlight may remain, and every change of
        // the run forms one undo step.
        choice.Close();
    }
    EXPECT_EQ(modeltest::ShapeOf(o), c.shape);
    EXPECT_EQ(prompts.Texts(), c.messages);
    // CheckInvariants returns "" when the outline's structure is intact.
    EXPECT_EQ(modeltest::CheckInvariants(o), "");
    const bool changed = modeltest::ShapeOf(o) != shapeBefore;
    // The document counts as modified exactly when the shape changed. A run that replaced nothing
    // must leave it unmodified.
    EXPECT_EQ(w.doc.IsModified(), changed);
    EXPECT_FALSE(w.view.Editor().Selection().HasSelection());
    EXPECT_FALSE(w.view.Editor().Find().FindHighlight());
    if (!changed) return;
    // Searching may have opened collapsed items for good; the texts all come back.
    w.view.Execute(CommandId::Undo);
    EXPECT_EQ(modeltest::ShapeOf(o), shapeBefore);
    w.view.Execute(CommandId::Redo);
    EXPECT_EQ(modeltest::ShapeOf(o), c.shape);
}

const QString kCatMissing = QStringLiteral("The string 'cat' was not found");

// In the growing case each "a" becomes "aa" once; the search moves past the inserted text, so
// "banana" becomes "baanaanaa" and the child under "-top" is reached too. With "RRRR", the first R
// only selects the first cat. Each later R replaces the selected cat and selects the next, and the
// last one misses. In the overlapping case, "FF" on "aaa" selects [0,2) then [1,3). R turns that
// into "ab", and the search that follows misses.
INSTANTIATE_TEST_SUITE_P(
    Replace, ReplaceTable,
    ::testing::Values(
        ReplaceCase{"AllOfATextThatGrowsWithTheReplacementEnds",
                    {"a", "banana", "-top a", " hidden a"}, "a", "a", "aa", false, "A",
                    "aa baanaanaa top aa(hidden aa)", {kAll}},
        ReplaceCase{"AllOfWholeWordsOnly", {"cat concatenate cat."}, "cat concatenate cat.", "cat", "dog", true, "A",
                    "dog concatenate dog.", {kAll}},
        ReplaceCase{"AllWithAnEmptyReplacementDeletes", {"banana"}, "banana", "a", "", false, "A", "bnn", {kAll}},
        ReplaceCase{"AllWithoutAnyMatchSaysSo", {"dog"}, "dog", "cat", "x", false, "A", "dog", {kCatMissing}},
        ReplaceCase{"ReplaceFindsFirstThenReplacesOneAtATime", {"cat cat", "cat"}, "cat cat", "cat", "dog", false, "RRRR",
                    "dog dog dog", {kCatMissing}},
        ReplaceCase{"FindNextSkipsAndReplaceTakesTheShownMatch", {"cat cat", "cat"}, "cat cat", "cat", "dog", false, "FFR",
                    "cat dog cat", {}},
        ReplaceCase{"AfterAMissTheSearchStartsAtTheFirstItem", {"cat", "x cat"}, "x cat", "cat", "dog", false, "FFRR",
                    "dog x cat", {kCatMissing}},
        ReplaceCase{"EqualTextsChangeNothing", {"cat"}, "cat", "cat", "cat", false, "RA", "cat", {}},
        ReplaceCase{"AnEmptyFindTextChangesNothing", {"cat"}, "cat", "", "x", false, "FRA", "cat", {}},
        ReplaceCase{"OverlappingMatchesAreFoundOneCharacterOn", {"aaa"}, "aaa", "aa", "b", false, "FFR", "ab",
                    {QStringLiteral("The string 'aa' was not found")}}),
    [](const auto& info) { return std::string(info.param.name); });

// Like the find dialog fixture, but for kUser's Replace section, which Section names for direct
// reads and writes.
class ReplaceDialog : public ::testing::Test {
protected:
    static constexpr const char* kUser = "IPhone - P1";
    platform::MemorySettingsStore store;
    CAppSettings settings{store};
    platform::ScriptedPrompter prompts;  // each window's documents ask it
    QString Section() const { return CAppSettings::UserSection(kUser, config::kReplaceSubkey); }
};

TEST_F(ReplaceDialog, ItsButtonsReplaceAndItsCloseEndsTheStepAndStoresTheChoices) {
    Window w({"one cat", "two cats", "cat"});
    w.host.SetPrompter(&prompts);
    w.view.SetSearchSettings(&settings, [] { return QString::fromUtf8(kUser); });
    // Choices written beforehand are what the dialog must open with, as the modal action checks.
    settings.WriteString(Section(), config::kFindWhat, QStringLiteral("cat"));
    settings.WriteString(Section(), config::kReplaceWith, QStringLiteral("dog"));
    settings.WriteInt(Section(), config::kWholeWord, 1);
    findtest::PutCaret(w, "one cat", 0);
    const QString before = modeltest::Written(w.doc.GetOutline());
    bool opened = false;
    findtest::OnModal([&](QWidget* widget) {
        auto* dlg = qobject_cast<CEditReplaceDlg*>(widget);
        ASSERT_NE(dlg, nullptr);
        opened = dlg->FindWhatEdit()->text() == QStringLiteral("cat") &&
                 dlg->ReplaceWithEdit()->text() == QStringLiteral("dog") && dlg->WholeWordBox()->isChecked() &&
                 !dlg->MatchCaseBox()->isChecked() && w.view.Editor().Find().FindHighlight();
        // With whole word on, "cats" is skipped, so only the two whole "cat"s become "dog".
        dlg->ReplaceAllButton()->click();
        // This replacement is stored on Close even though it replaced nothing.
        dlg->ReplaceWithEdit()->setText(QStringLiteral("bird"));
        dlg->CloseButton()->click();
    });
    w.view.Execute(CommandId::Replace);
    EXPECT_TRUE(opened);
    EXPECT_EQ(modeltest::ShapeOf(w.doc.GetOutline()), "one dog two cats dog");
    EXPECT_EQ(prompts.Texts(), (std::vector<QString>{kAll}));
    EXPECT_FALSE(w.view.Editor().Find().FindHighlight());
    EXPECT_EQ(settings.GetString(Section(), config::kReplaceWith, QString()), QStringLiteral("bird"));
    EXPECT_EQ(settings.GetInt(Section(), config::kWholeWord, -1), 1);
    EXPECT_EQ(settings.GetInt(Section(), config::kMatchCase, -1), 0);
    // The step ended with the dialog: the next typing is a step of its own.
    QTest::keyClicks(&w.view, "z");
    w.view.Execute(CommandId::Undo);
    w.view.Execute(CommandId::Undo);
    EXPECT_EQ(modeltest::Written(w.doc.GetOutline()), before);
}

TEST_F(ReplaceDialog, TheEscapeKeyEndsTheStepLikeClose) {
    Window w({"cat"});
    w.host.SetPrompter(&prompts);
    findtest::PutCaret(w, "cat", 0);
    findtest::OnModal([](QWidget* widget) {
        auto* dlg = static_cast<CEditReplaceDlg*>(widget);
        dlg->FindWhatEdit()->setText(QStringLiteral("cat"));
        dlg->ReplaceWithEdit()->setText(QStringLiteral("dog"));
        dlg->ReplaceButton()->click();  // finds
        dlg->ReplaceButton()->click();  // replaces
        // Escape closes the dialog and ends the undo step just as Close does, so one Undo below
        // brings back "cat".
        QTest::keyClick(dlg, Qt::Key_Escape);
    });
    w.view.Execute(CommandId::FindReplace);
    EXPECT_EQ(modeltest::ShapeOf(w.doc.GetOutline()), "dog");
    w.view.Execute(CommandId::Undo);
    EXPECT_EQ(modeltest::ShapeOf(w.doc.GetOutline()), "cat");
}

TEST_F(ReplaceDialog, TabVisitsEveryControlInTheOrderShown) {
    Window w({"cat"});
    w.host.SetPrompter(&prompts);
    findtest::PutCaret(w, "cat", 0);
    QStringList forward, backward;
    findtest::OnModal([&](QWidget* widget) {
        auto* dlg = static_cast<CEditReplaceDlg*>(widget);
        dlg->FindWhatEdit()->setText(QStringLiteral("cat"));  // Find Next takes focus only when on
        const auto focused = [dlg] {
            QWidget* focus = dlg->focusWidget();
            return focus ? focus->accessibleName() : QStringLiteral("(none)");
        };
        // Records the focus before each of nine Tabs: all eight controls once, then "Find what"
        // again after the eighth Tab. Controls are told apart by accessibleName.
        for (int i = 0; i < 9; ++i) {
            forward << focused();
            QTest::keyClick(dlg->focusWidget() ? dlg->focusWidget() : dlg, Qt::Key_Tab);
        }
        // The ninth Tab left the focus on "Replace with". Two Backtabs reach "Find what" and then
        // wrap around to "Close".
        for (int i = 0; i < 2; ++i) {
            QTest::keyClick(dlg->focusWidget(), Qt::Key_Backtab);
            backward << focused();
        }
        dlg->reject();
    });
    w.view.Execute(CommandId::FindReplace);
    EXPECT_EQ(forward, (QStringList{"Find what", "Replace with", "Match whole word only", "Match case",
                                    "Find Next", "Replace", "Replace All", "Close", "Find what"}));
    EXPECT_EQ(backward, (QStringList{"Find what", "Close"}));  // from "Replace with", back round
}

// On a read-only document the editor still handles both replace commands but reports them
// disabled.
TEST(ReplaceCommands, AreOffOnAReadOnlyDocument) {
    Window w({"cat"});
    w.view.Editor().Editing().SetReadOnly(true);
    for (CommandId id : {CommandId::Replace, CommandId::FindReplace}) {
        platform::CommandState st;
        ASSERT_TRUE(w.view.Editor().UpdateCommand(id, st));
        EXPECT_FALSE(st.enabled);
    }
}

TEST(FindSettingsStore, KeepsEachSectionsOwnValuesAndReadsMissingOnesAsEmpty) {
    platform::MemorySettingsStore store;
    CAppSettings settings(store);
    const QString user = QStringLiteral("Standalone - S");
    // With nothing saved yet, Load gives false flags and empty texts.
    const FindSettings missing = FindSettings::Load(&settings, user, config::kReplaceSubkey);
    EXPECT_FALSE(missing.matchCase);
    EXPECT_FALSE(missing.wholeWord);
    EXPECT_TRUE(missing.findWhat.isEmpty());
    EXPECT_TRUE(missing.replaceWith.isEmpty());
    FindSettings s;
    s.matchCase = true;
    s.findWhat = QStringLiteral("f");
    s.replaceWith = QStringLiteral("r");
    ASSERT_TRUE(s.Save(&settings, user, config::kFindSubkey));
    // The same settings are saved under both subkeys, but the find section gets no replacement
    // text even though s holds one.
    ASSERT_TRUE(s.Save(&settings, user, config::kReplaceSubkey));
    const QString find = CAppSettings::UserSection(user, config::kFindSubkey);
    EXPECT_FALSE(settings.FindString(find, config::kReplaceWith).has_value());
    const FindSettings back = FindSettings::Load(&settings, user, config::kReplaceSubkey);
    EXPECT_TRUE(back.matchCase);
    EXPECT_EQ(back.findWhat, QStringLiteral("f"));
    EXPECT_EQ(back.replaceWith, QStringLiteral("r"));
    // Save returns false without a settings object or with an empty user name.
    EXPECT_FALSE(s.Save(nullptr, user, config::kFindSubkey));
    EXPECT_FALSE(s.Save(&settings, QString(), config::kFindSubkey));
}

}  // namespace
