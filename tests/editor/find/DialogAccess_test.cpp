// The outline window's dialogs by keyboard alone and by screen reader: every control that
// takes the focus is named and Tab reaches each one.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "FindTestSupport.h"
#include "editor/CLineNrsCustomDlg.h"
#include "editor/find/CDateDlg.h"
#include "editor/find/CEditReplaceDlg.h"
#include "editor/find/CFindTextDlg.h"
#include "support/DialogAccess.h"

namespace {

TEST(OutlineDialogsAccess, EveryControlIsNamedAndReachedByTab) {
    viewtest::Window w({"hello world", "other"});
    platform::SilentPrompter nobody;
    FindSettings stored;
    numbering::LevelCodes codes{};
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<QWidget>()>>> dialogs = {
        {"Find", [&] { return std::make_unique<CFindTextDlg>(w.view.Editor(), stored, nobody); }},
        {"Replace", [&] { return std::make_unique<CEditReplaceDlg>(w.view.Editor(), stored, nobody); }},
        {"Date", [] { return std::make_unique<CDateDlg>(); }},
        {"Time", [] { return std::make_unique<CTimeDlg>(); }},
        {"Custom numbering", [&] { return std::make_unique<CLineNrsCustomDlg>(codes); }},
    };
    for (const auto& [name, make] : dialogs) {
        SCOPED_TRACE(name);
        std::unique_ptr<QWidget> dlg = make();
        EXPECT_EQ(dialogaccess::Unnamed(dlg.get()), std::vector<std::string>{});
        EXPECT_EQ(dialogaccess::NotReachedByTab(dlg.get()), std::vector<std::string>{});
    }
}

}  // namespace
