// The rename dialog by keyboard alone and by screen reader: every control that takes the
// focus is named and Tab reaches each one.

#include <gtest/gtest.h>

#include "library/ui/list/CRenameDlg.h"
#include "support/DialogAccess.h"

namespace {

TEST(FileListDialogsAccess, EveryControlIsNamedAndReachedByTab) {
    CRenameDlg dialog("Rename File Title", "Groceries");
    EXPECT_EQ(dialogaccess::Unnamed(&dialog), std::vector<std::string>{});
    EXPECT_EQ(dialogaccess::KeysLeadingNowhere(&dialog), std::vector<std::string>{});
    EXPECT_EQ(dialogaccess::NotReachedByTab(&dialog), std::vector<std::string>{});
}

}  // namespace
