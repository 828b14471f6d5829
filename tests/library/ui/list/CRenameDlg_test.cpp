/*
 * Checks the rename dialog: its caption and starting text, that the starting text is selected so
 * typed keys replace it, and that its label reads New Name with the edit as buddy.
 */
#include "library/ui/list/CRenameDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(RenameDlg, ShowsCaptionInitialTextAndGivesTheTypedText) {
    CRenameDlg dialog("Rename File Title", "Groceries");
    EXPECT_EQ(dialog.windowTitle(), "Rename File Title");
    EXPECT_EQ(dialog.Text(), "Groceries");
    EXPECT_TRUE(dialog.Edit()->hasSelectedText()) << "typing replaces the old name";
    dialog.show();
    QTest::keyClicks(dialog.Edit(), "Trip");
    EXPECT_EQ(dialog.Text(), "Trip");
    QLabel* label = dialog.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "New Name");
    EXPECT_EQ(label->buddy(), dialog.Edit());
}

}  // namespace
