// The main window, offscreen: every command of the table has its action and a target
// that handles it; closing asks about changes; a failed save keeps the document open and
// modified; the tab and window texts follow the documents; the tool bar controls drive
// the outline.

#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontComboBox>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QContextMenuEvent>
#include <QTimer>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "config/CPreferences.h"
#include "app/ribbon/ListGallery.h"
#include "library/CRootList.h"
#include "library/ui/categories/CComboCat.h"
#include "library/ui/list/CFileTreeListCtrl.h"
#include "library/ui/list/FileListColumns.h"
#include "library/ui/list/FileListModel.h"
#include "library/ui/pane/CFileViewControlBar.h"
#include "app/ribbon/RibbonBar.h"

#include "app/frame/CMainFrame.h"
#include "config/CAppSettings.h"
#include "app/frame/CommandActions.h"
#include "model/OutlineTestSupport.h"
#include "platform/MemorySettingsStore.h"
#include "storage/COutlineDatabase.h"
#include "document/COrvelleDoc.h"
#include "document/DocumentTexts.h"

using platform::CommandId;
using platform::PromptAnswer;

namespace {

// Fixture for the window tests: a fresh temporary home per test and a scripted prompter that
// frames are given with SetPrompter. A test queues answers with Push before a question is asked
// and reads what was shown from Texts.
class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An invalid temporary folder would send the environment below to a path that does not
        // exist, so the test stops here.
        ASSERT_TRUE(home.isValid());
        // HOME and XDG_CONFIG_HOME both point into the temporary folder, so whatever the program
        // writes under the user's home or config folder stays out of the real one and is removed
        // with the folder.
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    }
    // A saved outline of the listing at name under the temporary home.
    QString MakeFile(const QString& name, const std::vector<std::string>& lines) {
        COutlineMan o;
        modeltest::Load(o, lines);
        const QString path = home.path() + "/" + name;
        // EXPECT rather than ASSERT: gtest's ASSERT macros return from the enclosing function, so
        // they only fit functions returning void. A failed save is still reported, and the path is
        // still returned.
        EXPECT_EQ(o.Save(path), 1);
        return path;
    }
    // QTemporaryDir deletes the folder and everything in it when the fixture is destroyed after
    // each test.
    QTemporaryDir home;
    platform::ScriptedPrompter prompts;
};

// Each entry of the command table must appear once and have an action with a text and a handler.
// InfoOf must give back that very entry.
TEST_F(MainFrameTest, EveryCommandHasAnActionAndATargetThatHandlesIt) {
    CMainFrame frame;
    frame.SetPrompter(&prompts);
    // The commands are checked with a new outline open.
    ASSERT_TRUE(frame.NewFile());
    std::set<int> seen;
    for (const platform::CommandInfo& info : platform::AllCommands()) {
        SCOPED_TRACE(info.text.toStdString());
        // set::insert returns false for an id already seen, so a duplicate entry fails here with
        // its text in the trace.
        EXPECT_TRUE(seen.insert(int(info.id)).second) << "listed twice";
        QAction* a = frame.Actions().Action(info.id);
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->text().isEmpty());
        EXPECT_NE(frame.Router().Handler(info.id), nullptr);
        // Comparing addresses checks that InfoOf finds this entry of the table itself, not an
        // equal one.
        EXPECT_EQ(platform::InfoOf(info.id), &info);
    }
}

// The router gives a command to the focused view's editor before the frame: MoveUp goes to the
// editor, while New goes to the frame.
TEST_F(MainFrameTest, TheViewAnswersBeforeTheWindowAndUndoNamesItsStep) {
    CMainFrame frame;
    frame.SetPrompter(&prompts);
    ASSERT_TRUE(frame.OpenFile(MakeFile("a.orv", {"one", "two"})));
    frame.show();
    QApplication::setActiveWindow(&frame);
    frame.ActiveView()->setFocus();
    // processEvents lets the focus change be delivered, so that the editor's selection reports
    // focus.
    QCoreApplication::processEvents();
    ASSERT_TRUE(frame.ActiveView()->Editor().Selection().HasFocus());
    // The file keeps the caret on its second row.
    EXPECT_EQ(frame.Router().Handler(CommandId::MoveUp), &frame.ActiveView()->Editor());
    EXPECT_EQ(frame.Router().Handler(CommandId::New), &frame);
    // Insert switches overwrite on and a second Insert switches it off. The status indicator is
    // enabled only while overwrite is on.
    QTest::keyClick(frame.ActiveView(), Qt::Key_Insert);
    EXPECT_TRUE(frame.OverwriteIndicator()->isEnabled());
    QTest::keyClick(frame.ActiveView(), Qt::Key_Insert);
    EXPECT_FALSE(frame.OverwriteIndicator()->isEnabled());
    // With the caret on "two", moving it up swaps the two rows: "one two" becomes "two one".
    frame.Actions().Action(CommandId::MoveUp)->trigger();
    EXPECT_EQ(modeltest::ShapeOf(frame.ActiveDocument()->GetOutline()), "two one");
    // Update refreshes the actions' texts and states, so Undo now names the step just done.
    frame.Actions().Update();
    EXPECT_EQ(frame.Actions().Action(CommandId::Undo)->text(), QStringLiteral("&Undo Move up"));
    EXPECT_TRUE(frame.Actions().Action(CommandId::Undo)->isEnabled());
    // Tab and window follow the modified document.
    EXPECT_TRUE(frame.windowTitle().startsWith(frame.ActiveDocument()->Title() + "*"));
    // With no document the item commands are off and the window's own still on.
    prompts.Push(PromptAnswer::No);
    // No answers the save question for the modified outline, so it closes without saving.
    EXPECT_TRUE(frame.CloseActive());
    // processEvents lets any work queued by the close run before the actions are updated.
    QCoreApplication::processEvents();
    frame.Actions().Update();
    EXPECT_FALSE(frame.Actions().Action(CommandId::MoveUp)->isEnabled());
    EXPECT_FALSE(frame.Actions().Action(CommandId::Save)->isEnabled());
    EXPECT_TRUE(frame.Actions().Action(CommandId::New)->isEnabled());
}

// Cancel at the save question leaves everything as it was. Yes saves before closing.
TEST_F(MainFrameTest, ClosingAModifiedDocumentAsksAndCancelKeepsIt) {
    CMainFrame frame;
    frame.SetPrompter(&prompts);
    const QString file = MakeFile("plans.orv", {"one"});
    ASSERT_TRUE(frame.OpenFile(file));
    frame.show();
    COrvelleDoc* doc = frame.ActiveDocument();
    // The keystroke goes in at the caret, at the start of "one", which gives "xone".
    QTest::keyClicks(frame.ActiveView(), "x");
    ASSERT_TRUE(doc->IsModified());
    prompts.Push(PromptAnswer::Cancel);
    EXPECT_FALSE(frame.CloseActive());
    QCoreApplication::processEvents();
    ASSERT_EQ(prompts.Texts().size(), 1u);
    // The question names the outline by its title, filled into the document texts' template.
    EXPECT_EQ(prompts.Texts()[0], doctexts::kSaveChanges.arg(doc->Title()));
    // The same outline is still open and still has its change, which is still unsaved.
    ASSERT_EQ(frame.Documents().size(), 1u);
    EXPECT_EQ(frame.ActiveDocument(), doc);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(modeltest::ShapeOf(doc->GetOutline()), "xone");
    {
        // A separate outline read from the file shows that the change never reached the disk.
        COutlineMan onDisk;
        ASSERT_EQ(onDisk.Open(file), 1);
        EXPECT_EQ(modeltest::ShapeOf(onDisk), "one");
    }
    // Yes saves, then closes.
    const QString path = frame.ActiveDocument()->PathName();
    prompts.Push(PromptAnswer::Yes);
    EXPECT_TRUE(frame.CloseActive());
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.ActiveDocument(), nullptr);
    // The file is read back from the path kept before the close, since the document is gone by
    // now. The Yes answer wrote "xone" to it.
    COutlineMan o;
    ASSERT_EQ(o.Open(path), 1);
    EXPECT_EQ(modeltest::ShapeOf(o), "xone");
}

// The save is made to fail by taking away the outline's folder after the file was opened from it.
TEST_F(MainFrameTest, AFailedSaveLeavesTheDocumentOpenAndModifiedWithTheMessage) {
    CMainFrame frame;
    frame.SetPrompter(&prompts);
    QDir(home.path()).mkdir("gone");
    ASSERT_TRUE(frame.OpenFile(MakeFile("gone/a.orv", {"one"})));
    frame.show();
    QTest::keyClicks(frame.ActiveView(), "x");
    // Its folder becomes a plain file: nothing can be written there any more.
    ASSERT_TRUE(QDir(home.path() + "/gone").removeRecursively());
    // A plain file under the folder's old name means no file can be created at gone/a.orv,
    // whatever the permissions.
    QFile blocker(home.path() + "/gone");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Ok dismisses the message about the failed save.
    prompts.Push(PromptAnswer::Ok);
    EXPECT_FALSE(frame.SaveActive());
    ASSERT_FALSE(prompts.Texts().empty());
    EXPECT_TRUE(prompts.Texts().back().startsWith(QStringLiteral("The outline could not be saved")));
    EXPECT_TRUE(frame.ActiveDocument()->IsModified());
    // Closing still asks; a failed save on the way keeps the window.
    prompts.Push(PromptAnswer::Yes);
    // Yes asks for a save, which fails again, and Ok dismisses its message. CloseActive then
    // returns false with the outline still open.
    prompts.Push(PromptAnswer::Ok);
    EXPECT_FALSE(frame.CloseActive());
    EXPECT_NE(frame.ActiveDocument(), nullptr);
    // No is left queued for any further question about the unsaved change, so that it is answered
    // without saving.
    prompts.Push(PromptAnswer::No);
}

// Two windows of one program: each one's questions go to the prompter it was given.
TEST_F(MainFrameTest, TwoWindowsAskTheirOwnPrompters) {
    // Each frame has its own prompter. A question or message landing in the other one's list would
    // break the counts checked below.
    CMainFrame first;
    CMainFrame second;
    platform::ScriptedPrompter secondPrompts;
    first.SetPrompter(&prompts);
    second.SetPrompter(&secondPrompts);
    ASSERT_TRUE(second.OpenFile(MakeFile("b.orv", {"two"})));
    second.show();
    QTest::keyClicks(second.ActiveView(), "x");
    secondPrompts.Push(PromptAnswer::Cancel);
    EXPECT_FALSE(second.CloseActive());
    const QString missing = home.path() + "/missing.orv";
    // Opening a missing file raises a message in the first window only.
    first.Open(missing);
    ASSERT_EQ(secondPrompts.Texts().size(), 1u);
    EXPECT_TRUE(secondPrompts.Texts()[0].startsWith(QStringLiteral("Save changes to"))) << secondPrompts.Texts()[0].toStdString();
    ASSERT_FALSE(prompts.Texts().empty());
    EXPECT_EQ(prompts.Texts().back(), missing + QStringLiteral(" could not be opened."));
    // No is queued for the second window's next question about its unsaved change.
    secondPrompts.Push(PromptAnswer::No);
}

// The scheme box, the size box and the heading level slider act on the active outline. The
// controls are then set back from the view's own state.
TEST_F(MainFrameTest, ControlsDriveTheOutlineAndFollowTheView) {
    CMainFrame frame;
    frame.SetPrompter(&prompts);
    ASSERT_TRUE(frame.OpenFile(MakeFile("c.orv", {"a", " b", "  c"})));
    frame.show();
    frame.ActiveView()->setFocus();
    COutlineMan& outline = frame.ActiveDocument()->GetOutline();
    const int legal = static_cast<int>(numbering::Scheme::Legal);
    // The index is set and then activated is emitted, as a choice made by the user would send. The
    // box's index for a scheme is the scheme's enum value.
    frame.SchemeBox()->SetCurrentIndex(legal);
    emit frame.SchemeBox()->activated(legal);
    numbering::LevelCodes codes;
    numbering::Scheme scheme = numbering::Scheme::None;
    // The scheme starts at None, so a value left untouched by GetNumbering would fail the check.
    outline.GetNumbering(codes, scheme);
    EXPECT_EQ(scheme, numbering::Scheme::Legal);
    // A size of 0 is out of range: the frame says so through the prompter instead of applying it.
    frame.SizeBox()->setCurrentText(QStringLiteral("0"));
    emit frame.SizeBox()->activated(0);
    ASSERT_FALSE(prompts.Texts().empty());
    EXPECT_EQ(prompts.Texts().back(), QStringLiteral("The number must be between 1 and 1638."));
    // At 90 the item "b" is open, and at 10 it is closed, so the slider's value opens and closes
    // items.
    frame.HeadingLevelSlider()->setValue(90);
    EXPECT_TRUE(outline.IsOpen(modeltest::Find(outline, "b")));
    frame.HeadingLevelSlider()->setValue(10);
    EXPECT_FALSE(outline.IsOpen(modeltest::Find(outline, "b")));
    // Focus on the view shows its state in the controls.
    frame.SchemeBox()->SetCurrentIndex(0);
    // PublishControlState pushes the view's scheme and level back into the controls, overwriting
    // the index 0 just set.
    frame.ActiveView()->Editor().Commands().PublishControlState();
    EXPECT_EQ(frame.SchemeBox()->CurrentIndex(), legal);
    EXPECT_EQ(frame.HeadingLevelSlider()->value(), 10);
}

// Settings kept across windows, as the program keeps them across starts.
class RememberingFrameTest : public MainFrameTest {
protected:
    // Settings are kept in memory and shared by every frame a test builds, so a later frame reads
    // what an earlier one wrote.
    platform::MemorySettingsStore store;
    CAppSettings settings{store};
    // The user key under which the frames keep their per-user sections.
    const QString user = QStringLiteral("Standalone - Standalone_123456789");
};

TEST_F(RememberingFrameTest, SaveAllIsOnOnlyWithAModifiedDocumentAndSavesThemAllSilently) {
    CMainFrame frame(&settings, user);
    frame.SetPrompter(&prompts);
    ASSERT_TRUE(frame.OpenFile(MakeFile("a.orv", {"one"})));
    // b.orv, opened last, is the active outline, so it is the one the keystroke below changes.
    ASSERT_TRUE(frame.OpenFile(MakeFile("b.orv", {"two"})));
    frame.show();
    QAction* saveAll = frame.Actions().Action(CommandId::SaveAll);
    // With both outlines unchanged, Save All is off.
    frame.Actions().Update();
    EXPECT_FALSE(saveAll->isEnabled());
    QTest::keyClicks(frame.ActiveView(), "x");
    frame.Actions().Update();
    EXPECT_TRUE(saveAll->isEnabled());
    // Triggering Save All asks nothing. It leaves Save All off again, because no modified outline
    // is left.
    saveAll->trigger();
    EXPECT_TRUE(prompts.Texts().empty());
    EXPECT_FALSE(saveAll->isEnabled());
    COutlineMan o;
    ASSERT_EQ(o.Open(home.path() + "/b.orv"), 1);
    EXPECT_EQ(modeltest::ShapeOf(o), "xtwo");
}

// Open files are written to the user's "Open Files" section on close. The next frame reopens them
// from the highest number down and skips files that are gone.
TEST_F(RememberingFrameTest, OpenDocumentsAreRememberedAndReopenedLastNumberFirstSkippingMissingFiles) {
    const QString a = MakeFile("a.orv", {"one"}), b = MakeFile("b.orv", {"two"}), c = MakeFile("c.orv", {"three"});
    {
        CMainFrame frame(&settings, user);
        frame.SetPrompter(&prompts);
        ASSERT_TRUE(frame.NewFile());  // untitled: not remembered
        ASSERT_TRUE(frame.OpenFile(a));
        ASSERT_TRUE(frame.OpenFile(b));
        ASSERT_TRUE(frame.OpenFile(c));
        // No answers the question about the untitled outline, so the window closes without saving
        // it.
        prompts.Push(PromptAnswer::No);
        EXPECT_TRUE(frame.close());
    }
    const QString section = CAppSettings::UserSection(user, QStringLiteral("Open Files"));
    // Three files were open, not counting the untitled one: File0 is a, File1 is b and File2 is c,
    // in the order they were opened.
    EXPECT_EQ(settings.GetInt(section, QStringLiteral("Amount"), -1), 3);
    EXPECT_EQ(settings.GetString(section, QStringLiteral("File0"), {}), a);
    EXPECT_EQ(settings.GetString(section, QStringLiteral("File2"), {}), c);
    // With b removed, reopening walks File2, File1 and then File0: c opens, b is skipped and a
    // opens, which gives {c, a}.
    ASSERT_TRUE(QFile::remove(b));
    CMainFrame again(&settings, user);
    // ReopenDocuments reports whether anything opened.
    EXPECT_TRUE(again.ReopenDocuments());
    std::vector<QString> opened;
    for (COrvelleDoc* doc : again.Documents()) opened.push_back(doc->PathName());
    EXPECT_EQ(opened, (std::vector<QString>{c, a}));
    // Nothing left to open: nothing remained.
    ASSERT_TRUE(QFile::remove(a) && QFile::remove(c));
    CMainFrame third(&settings, user);
    EXPECT_FALSE(third.ReopenDocuments());
}

// The files pane's visibility and the chosen look are in the settings once the frame is gone, and
// the next frame with the same settings reads them back.
TEST_F(RememberingFrameTest, TheFilesPaneKeepsItsVisibilityAndTheLookItsChoice) {
    {
        CMainFrame frame(&settings, user);
        frame.show();
        EXPECT_TRUE(frame.FilesPane()->isVisible());
        // The files pane starts visible, and the show/hide command hides it.
        frame.Actions().Action(CommandId::ShowHideFilesList)->trigger();
        EXPECT_FALSE(frame.FilesPane()->isVisible());
        frame.Actions().Action(CommandId::LookOffice2007Silver)->trigger();
    }
    // The pane's visibility is stored as 0 under the pane's own subsection of the workspace
    // section.
    EXPECT_EQ(settings.GetInt(CAppSettings::WorkspaceSection() + "\\BasePane-1002", "IsVisible", -1), 0);
    CMainFrame again(&settings, user);
    again.show();
    EXPECT_FALSE(again.FilesPane()->isVisible());
    // The look comes back as the id of its command. Its action is checked, and the blue one's is
    // not.
    EXPECT_EQ(again.CurrentLook(), int(CommandId::LookOffice2007Silver));
    again.Actions().Update();
    EXPECT_TRUE(again.Actions().Action(CommandId::LookOffice2007Silver)->isChecked());
    EXPECT_FALSE(again.Actions().Action(CommandId::LookOffice2007Blue)->isChecked());
    EXPECT_FALSE(again.Actions().Action(CommandId::ShowHideFilesList)->isChecked());
    // A stored look the program does not have is the blue one, and stays unwritten.
    settings.WriteInt(CAppSettings::WorkspaceSection(), "ApplicationLook", 300);
    CMainFrame odd(&settings, user);
    EXPECT_EQ(odd.CurrentLook(), 215);
    EXPECT_EQ(settings.GetInt(CAppSettings::WorkspaceSection(), "ApplicationLook", 0), 300);
}

// Only b.orv, the active one, is changed, so each Close All asks one question.
TEST_F(MainFrameTest, CloseAllAsksForEachChangedDocumentAndCancelKeepsThemAll) {
    CMainFrame frame;
    frame.SetPrompter(&prompts);
    ASSERT_TRUE(frame.OpenFile(MakeFile("a.orv", {"one"})));
    ASSERT_TRUE(frame.OpenFile(MakeFile("b.orv", {"two"})));
    frame.show();
    QTest::keyClicks(frame.ActiveView(), "x");
    // Cancel stops the whole close, and both outlines stay open.
    prompts.Push(PromptAnswer::Cancel);
    EXPECT_FALSE(frame.CloseAllDocuments());
    EXPECT_EQ(frame.Documents().size(), 2u);
    // No drops the change, and every outline closes.
    prompts.Push(PromptAnswer::No);
    EXPECT_TRUE(frame.CloseAllDocuments());
    EXPECT_TRUE(frame.Documents().empty());
    frame.Actions().Update();
    // With nothing open there is nothing to close, so the command is off.
    EXPECT_FALSE(frame.Actions().Action(CommandId::CloseAllDocuments)->isEnabled());
}

// The timer is set in minutes: 5 gives an interval of 5 × 60000 = 300000 ms. AutoSave saves
// without a question, and 0 stops the timer.
TEST_F(MainFrameTest, AutoSaveSavesChangedDocumentsWithoutAskingAndStopsAtZero) {
    CMainFrame frame;
    frame.SetPrompter(&prompts);
    const QString path = MakeFile("a.orv", {"one"});
    ASSERT_TRUE(frame.OpenFile(path));
    frame.show();
    frame.StartAutoSaveTimer(5);
    EXPECT_TRUE(frame.AutoSaveTimer().isActive());
    EXPECT_EQ(frame.AutoSaveTimer().interval(), 5 * 60000);
    QTest::keyClicks(frame.ActiveView(), "x");
    // AutoSave is called directly instead of waiting out the interval.
    frame.AutoSave();
    EXPECT_TRUE(prompts.Texts().empty());
    EXPECT_FALSE(frame.ActiveDocument()->IsModified());
    COutlineMan o;
    ASSERT_EQ(o.Open(path), 1);
    EXPECT_EQ(modeltest::ShapeOf(o), "xone");
    frame.StartAutoSaveTimer(0);
    EXPECT_FALSE(frame.AutoSaveTimer().isActive());
}

// RefreshAllViews reads every open outline again from its file. a.orv was rewritten with new
// content, and b.orv was cut to an unfinished start that no longer reads.
TEST_F(MainFrameTest, AfterASyncEveryOutlineIsReadAgainAndOneThatNoLongerReadsCloses) {
    CMainFrame frame;
    frame.SetPrompter(&prompts);
    const QString a = MakeFile("a.orv", {"one"}), b = MakeFile("b.orv", {"two"});
    ASSERT_TRUE(frame.OpenFile(a));
    ASSERT_TRUE(frame.OpenFile(b));
    frame.show();
    MakeFile("a.orv", {"changed on the handheld"});
    QFile broken(b);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("<OrvelleDoc><Items>");
    broken.close();
    frame.RefreshAllViews();
    // The outline whose file no longer reads is closed. a's outline shows the new content and is
    // not marked modified.
    ASSERT_EQ(frame.Documents().size(), 1u);
    EXPECT_EQ(modeltest::ShapeOf(frame.Documents()[0]->GetOutline()), "changed on the handheld");
    EXPECT_FALSE(frame.Documents()[0]->IsModified());
}

// An outline changed in the window while a sync ran keeps its changes, whatever the sync
// did to its file; when the sync brought another version, that version is kept in
// "Conflicts", and the user hears of what happened. Its next save writes the changes.
TEST_F(MainFrameTest, AnOutlineChangedDuringASyncKeepsItsChangesWhateverTheSyncDidToItsFile) {
    // How the sync treated the outline's file while the window held a change to it.
    enum class Sync { LeftItAlone, ClearedItsFlag, Replaced, BroughtItRenamed, Removed };
    struct Case {
        const char* label;
        Sync sync;
        const char* file;      // the document's file afterwards
        const char* conflict;  // the name of the sync's version in Conflicts, or none
        const char* told;      // a text of the message, or none
    };
    // Each case pairs a sync with the file the document ends up in, the name of the copy expected
    // in Conflicts, and a piece of the message expected.
    const Case cases[] = {
        {"LeftItAlone", Sync::LeftItAlone, "a.orv", nullptr, nullptr},
        {"ClearedItsModifiedFlag", Sync::ClearedItsFlag, "a.orv", nullptr, nullptr},
        {"ReplacedIt", Sync::Replaced, "a.orv", "a.orv", "the handheld's version is in the \"Conflicts\" folder"},
        {"BroughtItUnderAnotherName", Sync::BroughtItRenamed, "b.orv", "b.orv", "\"Conflicts\" folder"},
        {"RemovedIt", Sync::Removed, "a.orv", nullptr, "the sync removed their files"},
    };
    // What the sync writes: the outline as the handheld has it, its flag clear.
    auto handheldVersion = [](const QString& from, const QString& to) {
        // The database is opened from one path and saved to another, so one helper can both
        // replace the file and bring it under a new name.
        COutlineDatabase db;
        ASSERT_TRUE(db.Open(from, 1));
        // The first record's text is the marker that the check on the Conflicts copy looks for.
        db.GetRecords()->GetAt(0)->text = "from the handheld";
        db.SetModified(0);
        ASSERT_TRUE(db.Save(to, 1));
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets its own data folder, data1 to data5, so a Conflicts folder left by one
        // case cannot be seen by the next.
        const QString data = home.path() + QString("/data%1").arg(++n);
        QDir().mkpath(data);
        CMainFrame frame;
        frame.SetPrompter(&prompts);
        prompts.Clear();
        // The data folder is where Conflicts is made, and the outline lives inside it.
        frame.SetDataFolder(data);
        const QString a = MakeFile(QString("data%1/a.orv").arg(n), {"one"});
        ASSERT_TRUE(frame.OpenFile(a));
        frame.show();
        // Saves are held, as while a sync runs, before the change is typed.
        frame.HoldSavesForSync(true);
        QTest::keyClicks(frame.ActiveView(), "x");
        switch (c.sync) {
        case Sync::LeftItAlone: break;
        case Sync::ClearedItsFlag: {
            COutlineDatabase db;
            ASSERT_TRUE(db.Open(a, 0));
            db.SetModified(1);
            ASSERT_TRUE(db.Save(a, 0));  // as the save before the sync left it ...
            frame.HoldSavesForSync(false);
            frame.HoldSavesForSync(true);
            ASSERT_TRUE(db.Open(a, 0));
            db.SetModified(0);  // ... and as the sync's end leaves it
            ASSERT_TRUE(db.Save(a, 0));
            break;
        }
        case Sync::Replaced: handheldVersion(a, a); break;
        case Sync::BroughtItRenamed:
            handheldVersion(a, data + "/b.orv");
            // The file under the old name is taken away, leaving the content only at b.orv, which
            // is where the document must end up.
            QFile::remove(a);
            break;
        case Sync::Removed: QFile::remove(a); break;
        }

        // RefreshAllViews stands for the end of the sync, when the open outlines are checked
        // against their files.
        frame.RefreshAllViews();

        ASSERT_EQ(frame.Documents().size(), 1u);
        COrvelleDoc* doc = frame.Documents()[0];
        // In every case the window keeps its change: the outline is still modified and reads
        // "xone".
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(modeltest::ShapeOf(doc->GetOutline()), "xone");
        EXPECT_EQ(doc->PathName(), data + "/" + c.file);
        if (c.conflict) {
            COutlineDatabase conflict;
            ASSERT_TRUE(conflict.Open(data + "/Conflicts/" + c.conflict, 1));
            EXPECT_EQ(conflict.GetRecords()->GetAt(0)->text, "from the handheld");
        } else {
            // Where the sync brought no other version, no Conflicts folder is made.
            EXPECT_FALSE(QFile::exists(data + "/Conflicts"));
        }
        const auto texts = prompts.Texts();
        if (c.told) {
            // Where the user is told, exactly one message is shown.
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_TRUE(texts[0].contains(c.told)) << texts[0].toStdString();
        } else {
            EXPECT_TRUE(texts.empty());
        }
        // Once the sync is over, saving writes the changes where the outline now lives.
        frame.HoldSavesForSync(false);
        // With the hold lifted, the save goes ahead to the path the outline lives at now.
        ASSERT_TRUE(frame.SaveActive());
        COutlineDatabase saved;
        ASSERT_TRUE(saved.Open(data + "/" + c.file, 1));
        EXPECT_EQ(saved.GetRecords()->GetAt(0)->text, "xone");
        // The saved file carries its modified flag set.
        EXPECT_EQ(saved.GetModified(), 1);
    }
}

// The scheme box shows the scheme of whichever outline's tab is active.
TEST_F(MainFrameTest, TheNumberingGalleriesFollowTheActiveOutline) {
    CMainFrame frame;
    frame.SetPrompter(&prompts);
    ASSERT_TRUE(frame.OpenFile(MakeFile("a.orv", {"a", " b"})));
    frame.show();
    const int roman = static_cast<int>(numbering::Scheme::Roman);
    frame.SchemeBox()->SetCurrentIndex(roman);
    emit frame.SchemeBox()->activated(roman);
    ASSERT_TRUE(frame.OpenFile(MakeFile("b.orv", {"c"})));
    // The new outline starts with a scheme other than the Roman one just set on a.orv.
    const int fresh = frame.SchemeBox()->CurrentIndex();
    EXPECT_NE(fresh, roman);
    auto* area = frame.findChild<QMdiArea*>();
    // Making the first tab active again brings its Roman scheme back into the box. The last tab
    // shows the new outline's scheme.
    area->setActiveSubWindow(area->subWindowList().front());
    EXPECT_EQ(frame.SchemeBox()->CurrentIndex(), roman);
    area->setActiveSubWindow(area->subWindowList().back());
    EXPECT_EQ(frame.SchemeBox()->CurrentIndex(), fresh);
}

// The files pane lists the library under an "Outlines" root. A click on a file opens it, and a
// save shows up in its row.
TEST_F(MainFrameTest, TheFilesPaneListsTheLibraryAndAClickOpensAnOutline) {
    CMainFrame frame;
    frame.SetPrompter(&prompts);
    const QString data = home.path() + "/data";
    QDir().mkpath(data);
    MakeFile("data/Trip.orv", {"pack", "go"});
    MakeFile("data/Chores.orv", {"dishes"});
    frame.SetDataFolder(data);
    frame.show();
    CFileTreeListCtrl* list = frame.FilesList()->List();
    FileListModel* model = list->Model();
    // The Outlines root with its two files, numbered.
    QModelIndex outlines;
    // The root row is found by its text among the model's top rows.
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, 0).data().toString() == "Outlines") outlines = model->index(r, 0);
    ASSERT_TRUE(outlines.isValid());
    ASSERT_EQ(model->rowCount(outlines), 2);
    const QModelIndex trip = model->IndexOfPath(data + "/Trip.orv");
    ASSERT_TRUE(trip.isValid());
    EXPECT_EQ(trip.parent(), outlines);
    // The row is scrolled into view first, so that its rectangle lies inside the viewport for the
    // click.
    list->scrollTo(trip);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(trip).center());
    ASSERT_NE(frame.ActiveDocument(), nullptr);
    EXPECT_EQ(frame.ActiveDocument()->PathName(), data + "/Trip.orv");
    // A save of the open outline shows in the list at once: its row carries the title
    // just given, with nothing else asked of the list.
    auto titleCell = [&] { return model->IndexOfPath(data + "/Trip.orv").data().toString(); };
    EXPECT_FALSE(titleCell().endsWith(QStringLiteral("Journey"))) << titleCell().toStdString();
    ASSERT_TRUE(frame.ActiveView()->Editor().Editing().ApplyTitle(QStringLiteral("Journey")));
    QTest::keyClicks(frame.ActiveView(), "x");
    ASSERT_TRUE(frame.SaveActive());
    EXPECT_TRUE(titleCell().endsWith(QStringLiteral("Journey"))) << titleCell().toStdString();
    const QModelIndex saved = model->IndexOfPath(data + "/Trip.orv");
    ASSERT_TRUE(saved.isValid());
    // There are two rows under the root, as before the save: the saved file's row is updated in
    // place, not added again.
    EXPECT_EQ(model->rowCount(saved.parent()), 2) << "one row for the file, as before";
    frame.Actions().Update();
    EXPECT_TRUE(frame.Actions().Action(CommandId::DeleteOutline)->isEnabled());
}

// The files list's columns are kept per user key. Switching the key stores the current user's
// widths and loads the other user's.
TEST_F(MainFrameTest, TheFilesListKeepsItsColumnsPerUserAndNewOutlinesTakeTheChosenCategory) {
    platform::MemorySettingsStore store;
    CAppSettings settings(store);
    const QString data = home.path() + "/data";
    QDir().mkpath(data);
    {
        QFile f(data + "/Categories.xml");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The categories file gives the library two categories, so the category box has "Work" to
        // choose.
        f.write("<OrvelleCategories><Version>1</Version><Categories>"
                "<Item><UID>000000000000FFFF</UID><Name>Unfiled</Name></Item>"
                "<Item><UID>0102030405060708</UID><Name>Work</Name></Item>"
                "</Categories></OrvelleCategories>");
    }
    // The width of the first column record, the title column.
    auto titleWidth = [](CMainFrame& f) { return f.FilesList()->List()->ColumnsWithWidths().Records().at(0).width; };
    {
        CMainFrame frame(&settings, QStringLiteral("Anna"));
        frame.SetPrompter(&prompts);
        frame.SetDataFolder(data);
        frame.show();
        // The first user widens the title column to 321.
        frame.FilesList()->List()->setColumnWidth(0, 321);
        // Another user finds the default columns; Anna's are written as she goes.
        frame.SetUserKey(QStringLiteral("Ben"));
        // The second user gets the default width, not 321, and then sets 123.
        EXPECT_NE(titleWidth(frame), 321);
        frame.FilesList()->List()->setColumnWidth(0, 123);
        frame.SetUserKey(QStringLiteral("Anna"));
        EXPECT_EQ(titleWidth(frame), 321);

        // The category chosen in the box is the one a new outline gets when first saved.
        CComboCat* box = frame.FilesList()->CategoryBox();
        const int work = box->findText(QStringLiteral("Work"));
        ASSERT_GE(work, 0);
        // Emitting activated picks "Work" as a user's choice would.
        emit box->activated(work);
        ASSERT_TRUE(frame.NewFile());
        // Typing gives the new outline content, and its first save writes it with the chosen
        // category.
        QTest::keyClicks(frame.ActiveView(), "plan");
        ASSERT_TRUE(frame.SaveActive());
        COutlineMan saved;
        ASSERT_EQ(saved.Open(frame.ActiveDocument()->PathName()), 1);
        QString category;
        saved.GetCategory(category);
        EXPECT_EQ(category, QStringLiteral("Work"));
        EXPECT_TRUE(frame.close());
    }
    // Each user's columns come back with the next window.
    CMainFrame again(&settings, QStringLiteral("Ben"));
    again.SetPrompter(&prompts);
    // A new frame for the second user starts with the 123 kept for that key, and switching the key
    // restores the first user's 321.
    EXPECT_EQ(titleWidth(again), 123);
    again.SetUserKey(QStringLiteral("Anna"));
    EXPECT_EQ(titleWidth(again), 321);
}

// The files list's sort column, sort direction and category filter are kept per user key.
TEST_F(MainFrameTest, TheFilesListKeepsItsOrderAndFilterPerUser) {
    platform::MemorySettingsStore store;
    CAppSettings settings(store);
    const QString data = home.path() + "/data";
    QDir().mkpath(data);
    {
        QFile f(data + "/Categories.xml");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<OrvelleCategories><Version>1</Version><Categories>"
                "<Item><UID>000000000000FFFF</UID><Name>Unfiled</Name></Item>"
                "<Item><UID>0102030405060708</UID><Name>Work</Name></Item>"
                "<Item><UID>0102030405060709</UID><Name>Home</Name></Item>"
                "</Categories></OrvelleCategories>");
    }
    // The visible state that is compared: the box's text, whether all categories show, the
    // filtered category (empty when all show), the sort column id and the direction.
    struct Shown {
        QString box;
        bool all;
        QString category;
        int32_t sortId;
        bool ascending;
        bool operator==(const Shown&) const = default;
    };
    auto shown = [](CMainFrame& f) {
        const FileListModel* model = f.FilesList()->List()->Model();
        return Shown{f.FilesList()->CategoryBox()->currentText(), model->AllCategories(),
                     model->AllCategories() ? QString() : model->CurrentCategory(), model->SortColumnId(),
                     model->SortAscending()};
    };
    // The first user's state after filtering to "Work" and clicking the Category header twice:
    // sorted by category, descending.
    const Shown annas{"Work", false, "Work", FileListColumns::kCategory, false};
    {
        // The way a person starts: a window for the user, then the user's library.
        CMainFrame frame(&settings, QStringLiteral("Anna"));
        frame.SetPrompter(&prompts);
        frame.SetDataFolder(data);
        frame.show();
        EXPECT_EQ(shown(frame), (Shown{"All", true, "", FileListColumns::kTitle, true})) << "sorted by title at first";
        CComboCat* box = frame.FilesList()->CategoryBox();
        // Choosing "Work" in the box filters the list to that category.
        emit box->activated(box->findText(QStringLiteral("Work")));
        QHeaderView* header = frame.FilesList()->List()->header();
        for (int click = 0; click < 2; ++click) emit header->sectionClicked(1);  // Category, then descending
        EXPECT_EQ(shown(frame), annas);
        EXPECT_TRUE(frame.close());
    }
    {
        // A new frame for the same user and library comes back with that state, and with the
        // header's indicator on column 1, Category.
        CMainFrame frame(&settings, QStringLiteral("Anna"));
        frame.SetPrompter(&prompts);
        frame.SetDataFolder(data);
        EXPECT_EQ(shown(frame), annas);
        EXPECT_EQ(frame.FilesList()->List()->header()->sortIndicatorSection(), 1);
        // Another user of the same library has an order and a filter of his own.
        frame.SetUserKey(QStringLiteral("Ben"));
        EXPECT_EQ(shown(frame), (Shown{"All", true, "", FileListColumns::kTitle, true}));
        CComboCat* box = frame.FilesList()->CategoryBox();
        // The second user filters to "Home", which leaves the first user's filter alone.
        emit box->activated(box->findText(QStringLiteral("Home")));
        frame.SetUserKey(QStringLiteral("Anna"));
        EXPECT_EQ(shown(frame), annas);
        frame.SetUserKey(QStringLiteral("Ben"));
        // Back on the second user, the "Home" filter returns, still sorted by title ascending.
        EXPECT_EQ(shown(frame), (Shown{"Home", false, "Home", FileListColumns::kTitle, true}));
        EXPECT_TRUE(frame.close());
    }
}

// A list font set in the preferences reaches both the files list and the category box.
TEST_F(MainFrameTest, TheFilesPaneUsesTheListFontOfThePreferences) {
    CMainFrame frame;
    CPreferences prefs;
    platform::LogFont font = CPreferences::DefaultListFont();
    font.SetFaceName(QStringLiteral("DejaVu Serif"));
    font.height = -21;  // 16 points at 96 dots per inch
    prefs.SetListFont(font);
    frame.SetPreferences(&prefs);
    EXPECT_EQ(frame.FilesList()->List()->font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(frame.FilesList()->CategoryBox()->font().family(), QStringLiteral("DejaVu Serif"));
}

// Renaming or moving a file through the root list carries the open outline's path and title with
// it.
TEST_F(MainFrameTest, OpenOutlinesFollowTheirFilesWhenTheListRenamesOrMovesThem) {
    CMainFrame frame;
    frame.SetPrompter(&prompts);
    const QString data = home.path() + "/data";
    QDir().mkpath(data);
    MakeFile("data/Trip.orv", {"pack"});
    frame.SetDataFolder(data);
    frame.show();
    ASSERT_TRUE(frame.OpenFile(data + "/Trip.orv"));
    COrvelleDoc* doc = frame.ActiveDocument();
    CRootList& roots = frame.FilesList()->Roots();

    // RenameFile takes the file's entry, its root and the new base name, and the extension stays.
    ASSERT_TRUE(roots.RenameFile(roots.FindFile(data + "/Trip.orv"), roots.FindRootOf(data + "/Trip.orv"), "Journey"));
    EXPECT_EQ(doc->PathName(), data + "/Journey.orv");
    EXPECT_EQ(doc->Title(), QStringLiteral("Journey"));
    // The next save goes to the renamed file; the old name does not come back.
    QTest::keyClicks(frame.ActiveView(), "x");
    ASSERT_TRUE(frame.SaveActive());
    // The save writes Journey.orv and does not bring Trip.orv back.
    EXPECT_FALSE(QFile::exists(data + "/Trip.orv"));
    COutlineMan saved;
    ASSERT_EQ(saved.Open(data + "/Journey.orv"), 1);
    EXPECT_EQ(modeltest::ShapeOf(saved), "xpack");

    QString target = data + "/Journey.ort";  // templates sit beside the outlines
    // MoveToRoot moves the file to the path given, here a template beside the outlines, and the
    // document follows it.
    ASSERT_TRUE(roots.MoveToRoot(data + "/Journey.orv", target));
    EXPECT_EQ(doc->PathName(), target);
}

// A right click on the Category cell of an outline pops up the categories; the choice
// goes into every selected outline's file and into the one that is open, and the list
// shows it.
TEST_F(MainFrameTest, TheCategoryPopupOfTheFilesListRefilesTheSelectedOutlines) {
    CMainFrame frame;
    frame.SetPrompter(&prompts);
    const QString data = home.path() + "/data";
    QDir().mkpath(data);
    {
        QFile f(data + "/Categories.xml");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<OrvelleCategories><Version>1</Version><Categories>"
                "<Item><UID>000000000000FFFF</UID><Name>Unfiled</Name></Item>"
                "<Item><UID>0102030405060708</UID><Name>Work</Name></Item>"
                "<Item><UID>0102030405060709</UID><Name>Home</Name></Item>"
                "</Categories></OrvelleCategories>");
    }
    MakeFile("data/Trip.orv", {"pack"});
    MakeFile("data/Chores.orv", {"dishes"});
    MakeFile("data/Notes.orv", {"misc"});
    frame.SetDataFolder(data);
    frame.show();
    ASSERT_TRUE(frame.OpenFile(data + "/Trip.orv"));
    COrvelleDoc* open = frame.ActiveDocument();
    CFileTreeListCtrl* list = frame.FilesList()->List();
    FileListModel* model = list->Model();
    const auto& ids = model->ColumnIds();
    // The Category column is found by its id among the model's columns. If the id is missing, find
    // gives the end, so the index equals the size and fails the check below.
    const int categoryColumn = int(std::find(ids.begin(), ids.end(), FileListColumns::kCategory) - ids.begin());
    ASSERT_LT(categoryColumn, int(ids.size()));
    auto categoryOnDisk = [&](const QString& name) {
        COutlineMan o;
        EXPECT_EQ(o.Open(data + "/" + name), 1);
        QString c;
        o.GetCategory(c);
        return c;
    };
    auto cell = [&](const QString& name) {
        return model->IndexOfPath(data + "/" + name).siblingAtColumn(categoryColumn).data().toString();
    };
    // Trip and Chores selected; the right click lands on Chores' Category cell.
    list->selectionModel()->clearSelection();
    // Whole rows of Trip and Chores are selected, and Notes stays out.
    list->selectionModel()->select(model->IndexOfPath(data + "/Trip.orv"),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list->selectionModel()->select(model->IndexOfPath(data + "/Chores.orv"),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QModelIndex target = model->IndexOfPath(data + "/Chores.orv").siblingAtColumn(categoryColumn);
    list->scrollTo(target);
    const QPoint at = list->visualRect(target).center();
    QStringList offered;
    // sendEvent does not return until the popup closes, so the choice is made from a zero timer
    // that runs once the popup is up and its event loop is turning.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "no popup";
        for (QAction* a : menu->actions()) offered << a->text();
        // Entry 1 is "Work", given the offered order Unfiled, Work, Home.
        menu->setActiveAction(menu->actions().at(1));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // A mouse context menu event at the centre of Chores' Category cell, with its global position
    // for placing the popup.
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &click);
    EXPECT_EQ(offered, QStringList({"Unfiled", "Work", "Home"}));
    EXPECT_EQ(categoryOnDisk("Trip.orv"), QStringLiteral("Work"));
    EXPECT_EQ(categoryOnDisk("Chores.orv"), QStringLiteral("Work"));
    // Notes was not selected, so its file keeps the category it was saved with.
    EXPECT_EQ(categoryOnDisk("Notes.orv"), QStringLiteral("Unfiled")) << "not selected";
    EXPECT_EQ(cell("Trip.orv"), QStringLiteral("Work"));
    EXPECT_EQ(cell("Chores.orv"), QStringLiteral("Work"));
    QString openCategory;
    // The open outline's category is read from the document in memory, not from its file.
    open->GetOutline().GetCategory(openCategory);
    EXPECT_EQ(openCategory, QStringLiteral("Work")) << "the open outline follows its file";
    // A later save of the open outline keeps the new category.
    QTest::keyClicks(frame.ActiveView(), "x");
    // The save writes the document in memory, so the new category survives only if it reached the
    // document as well.
    ASSERT_TRUE(frame.SaveActive());
    EXPECT_EQ(categoryOnDisk("Trip.orv"), QStringLiteral("Work"));

    // Ids outside the popup change nothing.
    for (int id : {254, 255 + 3, 510}) {
        frame.FilesList()->ChangeCategoryOfSelection(id);
        EXPECT_EQ(categoryOnDisk("Chores.orv"), QStringLiteral("Work")) << id;
    }
    // No question or message came up during any of the refiling.
    EXPECT_TRUE(prompts.Asked().empty());
}

TEST_F(MainFrameTest, EveryControlOfTheRibbonHasAnAccessibleName) {
    CMainFrame frame;
    // Every button, combo box and slider found in the ribbon, at any depth, must carry an
    // accessible name.
    for (QWidget* w : frame.Ribbon()->findChildren<QWidget*>()) {
        if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QSlider*>(w)) {
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className() << " " << w->objectName().toStdString();
        }
    }
}

}  // namespace

namespace {

// The window's caption names the active outline before the program and its user, so the
// desktop's task switcher tells the windows' outlines apart; with none open, the program.
TEST_F(MainFrameTest, TheWindowTitleNamesTheActiveOutline) {
    CMainFrame frame;
    platform::ScriptedPrompter prompts;
    frame.SetPrompter(&prompts);
    // The base title is the text that follows the outline's title, and with no outline open it is
    // the whole caption.
    frame.SetBaseTitle(QStringLiteral("Orvelle 2.1 - Ann"));
    frame.resize(900, 600);
    frame.show();
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Orvelle 2.1 - Ann"));
    // A one-item outline saved under the temporary home with the given title, which the caption
    // shows in place of the file name.
    auto titled = [this](const QString& name, const QString& title) {
        COutlineMan o;
        modeltest::Load(o, {"item"});
        o.SetTitle(title);
        const QString path = home.path() + "/" + name;
        EXPECT_EQ(o.Save(path), 1);
        return path;
    };
    const QString alpha = QStringLiteral("Shopping");
    const QString beta = QStringLiteral("Garden plans");
    ASSERT_TRUE(frame.OpenFile(titled("alpha.orv", alpha)));
    ASSERT_TRUE(frame.OpenFile(titled("beta.orv", beta)));
    // The caption is the active outline's title, then " - ", then the base title. Here that is
    // "Garden plans", the outline opened last.
    EXPECT_EQ(frame.windowTitle(), beta + QStringLiteral(" - Orvelle 2.1 - Ann"));
    // Another tab made active names its outline; a change marks it.
    QMdiArea* mdi = frame.findChild<QMdiArea*>();
    mdi->setActiveSubWindow(mdi->subWindowList().first());
    // processEvents lets the activation reach the frame, which then updates its caption.
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.windowTitle(), alpha + QStringLiteral(" - Orvelle 2.1 - Ann"));
    QTest::keyClicks(frame.ActiveView(), "x");
    // An unsaved change puts "*" right after the title.
    EXPECT_EQ(frame.windowTitle(), alpha + QStringLiteral("* - Orvelle 2.1 - Ann"));
    // No answers the save question for the changed outline, so Close All goes through.
    prompts.Push(PromptAnswer::No);
    ASSERT_TRUE(frame.CloseAllDocuments());
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Orvelle 2.1 - Ann"));
    // Without a user's caption the program's name stands alone.
    frame.SetBaseTitle(QString());
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Orvelle"));
}

}  // namespace
