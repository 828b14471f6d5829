// The keys of the real main window with outlines open: no key sequence is bound twice
// anywhere in it (the command table's actions, the tabs' own menus, shortcuts made
// elsewhere), so none is left ambiguous; Close answers Ctrl+W; Ctrl+Tab in the outline
// types a TAB rather than moving to another outline.

#include <gtest/gtest.h>

#include <map>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTest>

#include "app/frame/CMainFrame.h"
#include "model/OutlineTestSupport.h"
#include "platform/CommandIds.h"
#include "storage/document/COrvelleDoc.h"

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
    platform::ScopedPrompter scoped(&prompts);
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
    for (const platform::CommandInfo& info : platform::commandTable())
        if (info.viewKey && !info.shortcut.isEmpty()) bound[QKeySequence(info.shortcut).toString()] << "outline key " + info.text;
    ASSERT_FALSE(bound.empty());
    for (const auto& [keys, owners] : bound) EXPECT_EQ(owners.size(), 1) << keys.toStdString() << ": " << owners.join(" / ").toStdString();
    ASSERT_TRUE(bound.count(QStringLiteral("Ctrl+W")));
}

TEST_F(WindowKeysTest, CtrlWClosesTheActiveOutline) {
    CMainFrame frame;
    platform::ScriptedPrompter prompts;
    platform::ScopedPrompter scoped(&prompts);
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
    platform::ScopedPrompter scoped(&prompts);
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

}  // namespace
