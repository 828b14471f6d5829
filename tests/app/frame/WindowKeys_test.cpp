// The keys of the real main window with outlines open: no key sequence is bound twice
// anywhere in it (the command table's actions, the tabs' own menus, shortcuts made
// elsewhere), so none is left ambiguous; Close answers Ctrl+W; Ctrl+Tab in the outline
// types a TAB rather than moving to another outline; Ctrl+F opens Find, F3 and Shift+F3
// repeat the search down and up.

#include <gtest/gtest.h>

#include <map>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/frame/CMainFrame.h"
#include "editor/find/CFindTextDlg.h"
#include "model/OutlineTestSupport.h"
#include "platform/CommandIds.h"
#include "document/COrvelleDoc.h"

using platform::CommandId;

namespace {

class WindowKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    }
    QString MakeFile(const QString& name, const std::vector<std::string>& lines) {
        COutlineMan o;
        modeltest::Load(o, lines);
        const QString path = home.path() + "/" + name;
        EXPECT_EQ(o.Save(path), 1);
        return path;
    }
    void ShowAndFocus(CMainFrame& frame) {
        frame.resize(1000, 700);
        frame.show();
        QApplication::setActiveWindow(&frame);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        frame.ActiveView()->setFocus();
        QCoreApplication::processEvents();
        ASSERT_TRUE(frame.ActiveView()->hasFocus());
    }
    QTemporaryDir home;
};

TEST_F(WindowKeysTest, NoKeySequenceIsBoundTwiceAnywhereInTheWindow) {
    CMainFrame frame;
    platform::ScriptedPrompter prompts;
    frame.SetPrompter(&prompts);
    ASSERT_TRUE(frame.OpenFile(MakeFile("a.orv", {"a"})));
    ASSERT_TRUE(frame.OpenFile(MakeFile("b.orv", {"b"})));
    ShowAndFocus(frame);
    // Every action and shortcut object the window holds, wherever it was made; each
    // action counts once, however many widgets carry it.
    std::map<QString, QStringList> bound;
    for (QAction* a : frame.findChildren<QAction*>())
        for (const QKeySequence& k : a->shortcuts())
            if (!k.isEmpty()) bound[k.toString()] << (a->objectName().isEmpty() ? a->text() : a->objectName());
    for (QShortcut* s : frame.findChildren<QShortcut*>())
        if (s->isEnabled())
            for (const QKeySequence& k : s->keys())
                if (!k.isEmpty()) bound[k.toString()] << QStringLiteral("shortcut ") + s->objectName();
    // The outline's own keys are no actions: a window shortcut on one of them would never
    // reach the outline, or be ambiguous with it.
    for (const platform::CommandInfo& info : platform::AllCommands())
        if (info.viewKey && !info.shortcut.isEmpty()) bound[QKeySequence(info.shortcut).toString()] << "outline key " + info.text;
    ASSERT_FALSE(bound.empty());
    for (const auto& [keys, owners] : bound) EXPECT_EQ(owners.size(), 1) << keys.toStdString() << ": " << owners.join(" / ").toStdString();
    ASSERT_TRUE(bound.count(QStringLiteral("Ctrl+W")));
}

TEST_F(WindowKeysTest, CtrlWClosesTheActiveOutline) {
    CMainFrame frame;
    platform::ScriptedPrompter prompts;
    frame.SetPrompter(&prompts);
    ASSERT_TRUE(frame.OpenFile(MakeFile("a.orv", {"a"})));
    ASSERT_TRUE(frame.OpenFile(MakeFile("b.orv", {"b"})));
    ShowAndFocus(frame);
    ASSERT_EQ(frame.Documents().size(), 2u);
    QTest::keyClick(frame.ActiveView(), Qt::Key_W, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.Documents().size(), 1u);
}

TEST_F(WindowKeysTest, CtrlTabInTheOutlineTypesATabAndStaysInThatOutline) {
    CMainFrame frame;
    platform::ScriptedPrompter prompts;
    frame.SetPrompter(&prompts);
    ASSERT_TRUE(frame.OpenFile(MakeFile("a.orv", {"one", "two"})));
    ASSERT_TRUE(frame.OpenFile(MakeFile("b.orv", {"other"})));
    ShowAndFocus(frame);
    COrvelleView* view = frame.ActiveView();
    COrvelleDoc* doc = frame.ActiveDocument();
    QTest::keyClick(view, Qt::Key_End);
    // The key as the keyboard gives it: Control down, Tab, Control up, through the window.
    QTest::keyPress(view, Qt::Key_Control, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyRelease(view, Qt::Key_Control, Qt::NoModifier);
    QTest::qWait(50);
    QTest::keyClicks(view, "x");
    EXPECT_EQ(frame.ActiveDocument(), doc);
    EXPECT_EQ(frame.ActiveView(), view);
    EXPECT_TRUE(view->hasFocus());
    EXPECT_EQ(modeltest::ShapeOf(doc->GetOutline()), "other\tx");
    // Undo takes the TAB back as a step of its own.
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(modeltest::ShapeOf(doc->GetOutline()), "other");
}

TEST_F(WindowKeysTest, CtrlFFindsAndF3AndShiftF3RepeatTheSearchDownAndUp) {
    CMainFrame frame;
    platform::ScriptedPrompter prompts;
    frame.SetPrompter(&prompts);
    ASSERT_TRUE(frame.OpenFile(MakeFile("a.orv", {"one fox", "two", "fox three", "four fox"})));
    ShowAndFocus(frame);
    COrvelleView* view = frame.ActiveView();
    // Where the selection is: "item text[from,to)".
    auto selection = [view]() -> std::string {
        if (!view->Editor().Selection().HasSelection()) return "";
        return view->Editor().Selection().SelectionStart().node->item.GetText().toStdString() + "[" +
               std::to_string(view->Editor().Selection().SelectionStart().col) + "," + std::to_string(view->Editor().Selection().SelectionEnd().col) + ")";
    };
    QTest::keyClick(view, Qt::Key_Down);
    bool dialogShown = false;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<CFindTextDlg*>(QApplication::activeModalWidget());
        if (!dlg) return;
        dialogShown = true;
        dlg->FindWhatEdit()->setText(QStringLiteral("fox"));
        dlg->FindNextButton()->click();
    });
    QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(dialogShown) << "Ctrl+F opened no Find dialog";
    EXPECT_EQ(selection(), "fox three[0,3)");
    // The offscreen platform does not hand the window back its activation when the
    // dialog closes, as a desktop does.
    ShowAndFocus(frame);
    QTest::keyClick(frame.ActiveView(), Qt::Key_F3);
    EXPECT_EQ(selection(), "four fox[5,8)");
    // Up from there: back over the match it stands on to the one before.
    QTest::keyClick(frame.ActiveView(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(selection(), "fox three[0,3)");
    QTest::keyClick(frame.ActiveView(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(selection(), "one fox[4,7)");
    // Shift+F3 flipped the direction for itself alone: F3 goes down again.
    QTest::keyClick(frame.ActiveView(), Qt::Key_F3);
    EXPECT_EQ(selection(), "fox three[0,3)");
    EXPECT_TRUE(prompts.Asked().empty());
}

}  // namespace
