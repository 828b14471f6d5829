// The notes dialog: how a stored note shows, what OK hands back (only a change counts),
// the question before "&Delete", and Cancel.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>

#include "attach/AttachTexts.h"
#include "attach/CNoteDlg.h"
#include "platform/Prompter.h"

using platform::PromptAnswer;

namespace {

// Whom the dialogs ask where a case expects no question.
platform::SilentPrompter nobody;

// The caption puts the item text on one line: the CR LF in "Buy\r\nmilk" shows as one space,
// giving Note for "Buy milk".
TEST(NoteDialog, CaptionNamesTheItemOnOneLine) {
    CNoteDlg dlg("Buy\r\nmilk", QString(), nobody);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Note for \"Buy milk\""));
}

// One parameter case. The name becomes the generated test name's suffix, note is the stored text,
// and lines lists the expected text of each shown line in order.
struct ShowCase {
    const char* name;
    const char* note;
    QStringList lines;
};

class ShownNotes : public ::testing::TestWithParam<ShowCase> {};

TEST_P(ShownNotes, LineBreaksShowAsLinesAndOkWithoutTypingChangesNothing) {
    const ShowCase& c = GetParam();
    CNoteDlg dlg("Item", c.note, nobody);
    QStringList lines;
    // Each QTextBlock of the edit's document is one shown line, so walking from begin() until a
    // block is invalid collects them. An empty document still has one empty block, which is why
    // the Empty case expects {""}.
    for (QTextBlock b = dlg.Edit()->document()->begin(); b.isValid(); b = b.next()) lines << b.text();
    EXPECT_EQ(lines, c.lines);
    // Accepting without typing must leave IsChanged false, so turning the shown text back into the
    // stored form (for example LF back to CR LF) must not count as a change by itself.
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.IsChanged());
}

INSTANTIATE_TEST_SUITE_P(
    Attach, ShownNotes,
    ::testing::Values(ShowCase{"LineFeed", "first\nsecond", {"first", "second"}},
                      ShowCase{"CarriageReturnLineFeed", "first\r\nsecond", {"first", "second"}},
                      ShowCase{"EmptyLineBetween", "a\n\nb", {"a", "", "b"}},
                      ShowCase{"Empty", "", {""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NoteDialog, TypedLinesComeBackWithCrLf) {
    CNoteDlg dlg("Item", "ab", nobody);
    dlg.show();
    // Ctrl+End puts the cursor after "ab", so the Return and "cd" add a second line; Text() then
    // joins the two lines with CR LF.
    QTest::keyClick(dlg.Edit(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(dlg.Edit(), Qt::Key_Return);
    QTest::keyClicks(dlg.Edit(), "cd");
    EXPECT_TRUE(dlg.isVisible());  // Enter made a line, it did not end the dialog
    // The OK and Cancel buttons are found by their object names, so those names must stay as they
    // are.
    dlg.findChild<QPushButton*>("IDOK")->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dlg.IsChanged());
    EXPECT_EQ(dlg.Text(), QStringLiteral("ab\r\ncd"));
}

TEST(NoteDialog, DeleteAsksAndOnlyYesEmptiesTheNote) {
    platform::ScriptedPrompter prompts;
    CNoteDlg dlg("Item", "keep me", prompts);
    dlg.show();
    // ScriptedPrompter hands each question the next pushed answer. No leaves the dialog open with
    // the text whole; the later Yes closes it as Accepted with an empty note.
    prompts.Push(PromptAnswer::No);
    dlg.DeleteButton()->click();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.Edit()->toPlainText(), QStringLiteral("keep me"));
    prompts.Push(PromptAnswer::Yes);
    dlg.DeleteButton()->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dlg.IsChanged());
    EXPECT_TRUE(dlg.Text().isEmpty());
    // Both clicks asked the same question, so the prompter recorded its text twice, in the order
    // asked.
    EXPECT_EQ(prompts.Texts(), (std::vector<QString>{attachtexts::kDeleteNoteQuestion, attachtexts::kDeleteNoteQuestion}));
}

TEST(NoteDialog, CancelHandsNothingBack) {
    CNoteDlg dlg("Item", "old", nobody);
    dlg.show();
    // Typing makes the edit differ from the stored note, yet Cancel must still report no change.
    QTest::keyClicks(dlg.Edit(), "typed");
    dlg.findChild<QPushButton*>("IDCANCEL")->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_FALSE(dlg.IsChanged());
}

TEST(NoteDialog, ControlsHaveNamesAndTheFieldHasTheFocus) {
    CNoteDlg dlg("Item", "x", nobody);
    dlg.show();
    // The field holds the focus as soon as the dialog shows, and each listed control must carry a
    // non-empty accessible name for screen readers.
    EXPECT_EQ(dlg.focusWidget(), dlg.Edit());
    for (QWidget* w : std::initializer_list<QWidget*>{dlg.Edit(), dlg.DeleteButton()})
        EXPECT_FALSE(w->accessibleName().isEmpty());
    EXPECT_EQ(dlg.DeleteButton()->text(), QStringLiteral("&Delete"));
}

TEST(NoteDialog, TabLeavesTheFieldForTheButtonsAndEnterPressesOne) {
    CNoteDlg dlg("Item", "x", nobody);
    dlg.show();
    // Key clicks only move the focus in an active window; the ASSERT stops the case if activation
    // never happens.
    QApplication::setActiveWindow(&dlg);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    // Tab in the plain-text field must move the focus to the Delete button rather than insert a
    // tab, so the text stays "x". A second Tab then reaches OK.
    QTest::keyClick(dlg.Edit(), Qt::Key_Tab);
    EXPECT_EQ(dlg.focusWidget(), dlg.DeleteButton());
    EXPECT_EQ(dlg.Edit()->toPlainText(), QStringLiteral("x"));
    QTest::keyClick(dlg.focusWidget(), Qt::Key_Tab);
    auto* ok = dlg.findChild<QPushButton*>("IDOK");
    EXPECT_EQ(dlg.focusWidget(), ok);
    QTest::keyClick(ok, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

}  // namespace
