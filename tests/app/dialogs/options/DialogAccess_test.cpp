// The options sheet and About by keyboard alone and by screen reader: every control that
// takes the focus is named and Tab reaches each one.

#include <gtest/gtest.h>

#include "app/dialogs/options/CAboutDlg.h"
#include "app/dialogs/options/COptionsPropSheet.h"
#include "config/CPreferences.h"
#include "support/DialogAccess.h"

namespace {

TEST(OptionsDialogsAccess, EveryControlIsNamedAndReachedByTab) {
    CPreferences prefs;
    {
        SCOPED_TRACE("Options");
        COptionsPropSheet sheet(prefs);
        EXPECT_EQ(dialogaccess::Unnamed(&sheet), std::vector<std::string>{});
        EXPECT_EQ(dialogaccess::KeysLeadingNowhere(&sheet), std::vector<std::string>{});
        EXPECT_EQ(dialogaccess::NotReachedByTab(&sheet), std::vector<std::string>{});
    }
    {
        SCOPED_TRACE("About");
        CAboutDlg about(QStringLiteral("1.0"));
        EXPECT_EQ(dialogaccess::Unnamed(&about), std::vector<std::string>{});
        EXPECT_EQ(dialogaccess::KeysLeadingNowhere(&about), std::vector<std::string>{});
        EXPECT_EQ(dialogaccess::NotReachedByTab(&about), std::vector<std::string>{});
    }
}

}  // namespace
