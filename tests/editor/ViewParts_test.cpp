// The outline window's own parts, offscreen: the context menus with their items enabled
// by the view's update answers, the title editor over the band, and the custom
// numbering dialog.

#include <map>

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QTest>

#include "ViewTestSupport.h"
#include "editor/CLineNrsCustomDlg.h"
#include "editor/CTitleEdit.h"
#include "platform/CommandIds.h"

namespace {

using platform::CommandId;
using viewtest::Window;

// One action per command, updated from the view as the window would.
struct Actions : ViewActions {
    // Builds one QAction per command that AllCommands lists, keyed by its integer id; owner
    // parents every action, so they are deleted with this struct.
    explicit Actions(COrvelleView& v) : view(v) {
        for (const auto& info : platform::AllCommands()) {
            auto* a = new QAction(info.text, &owner);
            a->setData(int(info.id));
            actions[int(info.id)] = a;
        }
    }
    // at() throws for an id that AllCommands did not list, so asking for an unknown command fails
    // loudly instead of giving null.
    QAction* Action(CommandId id) override { return actions.at(int(id)); }
    // Asks the editor for each command's state and copies only the enabled flag, so menus are
    // compared on enabling alone.
    void UpdateActions() override {
        for (auto& [id, a] : actions) {
            platform::CommandState st;
            view.Editor().UpdateCommand(CommandId(id), st);
            a->setEnabled(st.enabled);
        }
    }
    COrvelleView& view;
    QObject owner;
    std::map<int, QAction*> actions;
};

// The menu's items as "text" and "-" for separators, disabled ones in brackets.
std::string Listing(QMenu* menu) {
    // Items are joined with '|'; an enabled Copy, a separator and a disabled Paste give
    // "&Copy|-|(&Paste)".
    std::string out;
    for (QAction* a : menu->actions()) {
        if (!out.empty()) out += '|';
        if (a->isSeparator()) out += '-';
        else if (a->isEnabled()) out += a->text().toStdString();
        else out += "(" + a->text().toStdString() + ")";
    }
    return out;
}

// Rows are taken to start 42 pixels down the viewport; with line height h, row 1's middle is 42 +
// h + h/2.
int RowMiddle(const COrvelleView& v, int row) { return 42 + row * v.Editor().Layout().LineHeight() + v.Editor().Layout().LineHeight() / 2; }

// The first x of a row where the hit test finds kind.
int FindX(COrvelleView& v, int y, HitResult::Kind kind) {
    // Scans columns left to right and returns two pixels past the first one of that kind, or -1
    // when the row has none, which callers reject with ASSERT_GT.
    for (int x = 0; x < v.viewport()->width(); ++x)
        if (v.Editor().Layout().HitTest(QPoint(x, y)).kind == kind) return x + 2;
    return -1;
}

TEST(ViewPartsTest, ItemMenuOnTextInFiveGroupsEnabledByTheView) {
    Window w({"one", "two"});
    Actions actions(w.view);
    w.view.SetActions(&actions);
    // Without a cabinet sink the two cabinet items would be disabled, as the commands' update
    // answers show.
    w.view.Editor().Clipboard().SetCabinetSink([](const QString&) { return true; });  // as the main window gives it
    const int x = w.view.Editor().Layout().Metrics().TextStart(0) + 5;
    // The caller owns the returned menu; nullptr means no menu at that point.
    std::unique_ptr<QMenu> menu(w.view.MakeContextMenu(QPoint(x, RowMiddle(w.view, 1))));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->title(), QStringLiteral("&Item"));
    // The caret moved onto the clicked item.
    EXPECT_EQ(w.view.Editor().Selection().Caret().node->item.GetText(), QStringLiteral("two"));
    // Nothing is selected, so Cut and Copy are off; the clipboard is empty, so Paste and Paste
    // Item are off.
    EXPECT_EQ(Listing(menu.get()),
              "(Cu&t)|(&Copy)|(&Paste)|Select &All|-|Copy Item|Cut Item|(Paste Item)|-|New Item|Duplicate Item|"
              "Delete Item|-|Attach Note|Attach Drawing|-|Cut to Filing Cabinet|Copy to Filing Cabinet");
}

TEST(ViewPartsTest, NoteMarkerOpensTheNoteMenuForItsItem) {
    Window w({"one", "two"});
    Actions actions(w.view);
    w.view.SetActions(&actions);
    COutlineNode* two = modeltest::Find(w.doc.GetOutline(), "two");
    w.doc.GetOutline().SetNote(two, QStringLiteral("remember"));
    const int y = RowMiddle(w.view, 1);
    // Looks for the note marker on row 1, where "two" is shown with its new note.
    const int x = FindX(w.view, y, HitResult::Note);
    ASSERT_GT(x, 0);
    std::unique_ptr<QMenu> menu(w.view.MakeContextMenu(QPoint(x, y)));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->title(), QStringLiteral("Note"));
    EXPECT_EQ(Listing(menu.get()), "Edit note|Delete note");
    // The clicked item becomes the context item that the note commands act on.
    EXPECT_EQ(w.view.Editor().Editing().ContextItem(), two);
    // Nowhere else a menu: below the last row.
    EXPECT_EQ(w.view.MakeContextMenu(QPoint(x, RowMiddle(w.view, 6))), nullptr);
}

TEST(ViewPartsTest, ReadOnlyViewOpensNoMenu) {
    Window w({"one"});
    Actions actions(w.view);
    w.view.SetActions(&actions);
    w.view.Editor().Editing().SetReadOnly(true);
    // Two pixels into row 0's text, where an editable view opens the item menu; a read-only view
    // gives none.
    EXPECT_EQ(w.view.MakeContextMenu(QPoint(w.view.Editor().Layout().Metrics().TextStart(0) + 2, RowMiddle(w.view, 0))), nullptr);
}

TEST(ViewPartsTest, TitleEditorAppliesEachCharacterAndEnterEnds) {
    Window w({"one"});
    // (100, 20) lies above row 0, which starts at 42, on the title band.
    QTest::mouseClick(w.view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 20));
    CTitleEdit* edit = w.view.TitleEditor();
    ASSERT_NE(edit, nullptr);
    // Titles are limited to 75 characters, and the editor sits 8 pixels below the viewport's top.
    EXPECT_EQ(edit->maxLength(), 75);
    EXPECT_EQ(edit->geometry().top(), 8);
    // The old title starts out selected, so the typed keys replace it.
    EXPECT_TRUE(edit->hasSelectedText());
    // Each key changes the document title at once, before Enter, and marks the document modified.
    QTest::keyClicks(edit, "Trip");
    EXPECT_EQ(w.doc.GetDocTitle(), QStringLiteral("Trip"));
    EXPECT_TRUE(w.doc.IsModified());
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(w.view.TitleEditor(), nullptr);
    QString title;
    w.doc.GetOutline().GetTitle(title);
    EXPECT_EQ(title, QStringLiteral("Trip"));
}

TEST(ViewPartsTest, ClearedTitleKeepsTheOldTitle) {
    Window w({"one"});
    w.doc.ChangeTitle(QStringLiteral("Plans"));
    QTest::mouseClick(w.view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 20));
    ASSERT_NE(w.view.TitleEditor(), nullptr);
    // Delete clears the selected title, and an empty title is refused on Return, so the old one
    // stays.
    QTest::keyClick(w.view.TitleEditor(), Qt::Key_Delete);
    QTest::keyClick(w.view.TitleEditor(), Qt::Key_Return);
    EXPECT_EQ(w.doc.GetDocTitle(), QStringLiteral("Plans"));
}

TEST(ViewPartsTest, AResizeOrAClickOnTheRowsEndsTitleEditing) {
    Window w({"one"});
    QTest::mouseClick(w.view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 20));
    ASSERT_NE(w.view.TitleEditor(), nullptr);
    QTest::keyClicks(w.view.TitleEditor(), "X");
    // A resize ends editing and keeps what was typed; processEvents lets the view handle any
    // events the resize queued before the check.
    w.view.resize(520, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.view.TitleEditor(), nullptr);
    EXPECT_EQ(w.doc.GetDocTitle(), QStringLiteral("X"));
    QTest::mouseClick(w.view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 20));
    ASSERT_NE(w.view.TitleEditor(), nullptr);
    // A click on row 0's text also ends editing.
    QTest::mouseClick(w.view.viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(w.view.Editor().Layout().Metrics().TextStart(0) + 2, RowMiddle(w.view, 0)));
    EXPECT_EQ(w.view.TitleEditor(), nullptr);
}

TEST(ViewPartsTest, TheFilingCabinetsBandOpensNoEditor) {
    Window w({"one"});
    // An outline titled "Filing Cabinet" refuses title editing, so a click on the band opens
    // nothing.
    w.doc.GetOutline().SetTitle(QStringLiteral("Filing Cabinet"));
    QTest::mouseClick(w.view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 20));
    EXPECT_EQ(w.view.TitleEditor(), nullptr);
}

TEST(ViewPartsTest, CustomNumberingDialogShowsAndReadsTheCombos) {
    // Ten level codes, but only nine combos show them; codes 4, 3, 2, 1, 6, 5 and 0 show the first
    // seven texts below, in that order.
    CLineNrsCustomDlg dlg({4, 3, 2, 1, 6, 5, 0, 0, 0, 0});
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Custom line numbering"));
    const char* shown[] = {"Numeric (1, 2, 3)", "Alpha Uppercase (A, B, C)", "Alpha Lowercase (a, b, c)",
                           "Legal (1.,2., 2.1, 2.2, 2.1.1, etc.)", "Roman Uppercase (I, II, III)",
                           "Roman Lowercase (i, ii, iii)", "None", "None", "None"};
    for (int l = 0; l < 9; ++l) {
        EXPECT_EQ(dlg.Combo(l)->currentText(), QString::fromUtf8(shown[l])) << l;
        EXPECT_EQ(dlg.Combo(l)->count(), 7);
    }
    // A combo can also be found under this object name.
    EXPECT_NE(dlg.findChild<QComboBox*>(QStringLiteral("combo1082")), nullptr);
    // Entry 1 of the last combo reads back as code 4, the same code level 0 was given and still
    // holds.
    dlg.Combo(8)->setCurrentIndex(1);
    const numbering::LevelCodes out = dlg.Result();
    EXPECT_EQ(out[8], 4);
    EXPECT_EQ(out[0], 4);
}

}  // namespace
