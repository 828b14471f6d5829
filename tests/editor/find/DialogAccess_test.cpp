// The outline window's dialogs by keyboard alone and by screen reader: every control that
// takes the focus is named and Tab reaches each one.

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>

#include "FindTestSupport.h"
#include "editor/CLineNrsCustomDlg.h"
#include "editor/find/CDateDlg.h"
#include "editor/find/CEditReplaceDlg.h"
#include "editor/find/CFindTextDlg.h"
#include "support/DialogAccess.h"

namespace {

// Each dialog is built by its factory inside the loop and destroyed before the next one. The three
// checks return the offending controls, so each list must come back empty.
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
        // The trace names the dialog in any failure message.
        SCOPED_TRACE(name);
        std::unique_ptr<QWidget> dlg = make();
        EXPECT_EQ(dialogaccess::Unnamed(dlg.get()), std::vector<std::string>{});
        EXPECT_EQ(dialogaccess::KeysLeadingNowhere(dlg.get()), std::vector<std::string>{});
        EXPECT_EQ(dialogaccess::NotReachedByTab(dlg.get()), std::vector<std::string>{});
    }
}

// The check itself finds a field whose label names nothing (and whose key leads nowhere)
// and a control that Tab never reaches past a field that keeps the Tab key.
TEST(OutlineDialogsAccess, TheCheckFindsAnUnnamedFieldAKeyLeadingNowhereAndAControlTabNeverReaches) {
    // The children are parented to the dialog on the stack, which deletes them when it goes.
    QDialog dialog;
    // The label's mnemonic has no buddy yet, so it names no field and its key leads nowhere.
    auto* label = new QLabel(QStringLiteral("&Name:"), &dialog);
    auto* field = new QLineEdit(&dialog);
    field->setObjectName(QStringLiteral("field"));
    // A plain text edit keeps the Tab key by default, so Tab cannot get past it to the OK button.
    auto* notes = new QPlainTextEdit(&dialog);
    notes->setAccessibleName(QStringLiteral("Notes"));
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setObjectName(QStringLiteral("ok"));
    auto* layout = new QVBoxLayout(&dialog);
    for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(field), static_cast<QWidget*>(notes),
                       static_cast<QWidget*>(ok)})
        layout->addWidget(w);
    // Each report names a control by its class and object name, or a label by its text.
    EXPECT_EQ(dialogaccess::Unnamed(&dialog), std::vector<std::string>{"QLineEdit 'field'"});
    EXPECT_EQ(dialogaccess::KeysLeadingNowhere(&dialog), std::vector<std::string>{"&Name:"});
    EXPECT_EQ(dialogaccess::NotReachedByTab(&dialog), std::vector<std::string>{"QPushButton 'ok'"});
    // Giving the label a buddy and letting the notes pass Tab on empties all three reports.
    label->setBuddy(field);
    notes->setTabChangesFocus(true);
    EXPECT_EQ(dialogaccess::Unnamed(&dialog), std::vector<std::string>{});
    EXPECT_EQ(dialogaccess::KeysLeadingNowhere(&dialog), std::vector<std::string>{});
    EXPECT_EQ(dialogaccess::NotReachedByTab(&dialog), std::vector<std::string>{});
}

}  // namespace
