// The note and picture dialogs by keyboard alone and by screen reader: every control that
// takes the focus is named and Tab reaches each one.

#include <gtest/gtest.h>

#include "AttachTestSupport.h"
#include "attach/CImageDlg.h"
#include "attach/CNoteDlg.h"
#include "platform/Prompter.h"
#include "support/DialogAccess.h"

namespace {

TEST(AttachDialogsAccess, EveryControlIsNamedAndReachedByTab) {
    platform::SilentPrompter nobody;
    attachtest::Home home;
    {
        SCOPED_TRACE("Note");
        CNoteDlg note("Item", "a note", nobody);
        EXPECT_EQ(dialogaccess::Unnamed(&note), std::vector<std::string>{});
        EXPECT_EQ(dialogaccess::KeysLeadingNowhere(&note), std::vector<std::string>{});
        EXPECT_EQ(dialogaccess::NotReachedByTab(&note), std::vector<std::string>{});
    }
    {
        SCOPED_TRACE("Picture");
        CImageDlg picture("Item", home.images, QString(), nobody);
        EXPECT_EQ(dialogaccess::Unnamed(&picture), std::vector<std::string>{});
        EXPECT_EQ(dialogaccess::KeysLeadingNowhere(&picture), std::vector<std::string>{});
        EXPECT_EQ(dialogaccess::NotReachedByTab(&picture), std::vector<std::string>{});
    }
}

}  // namespace
