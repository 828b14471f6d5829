// The filing cabinet in the main window, offscreen over a real data folder: its file
// appears on first use, items copied or cut into it while it is hidden are there when it
// is shown, it saves without a question, a clear cannot be undone, and an unreadable file
// is set aside before a new cabinet takes its place.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>

#include "config/CAppSettings.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/CommandActions.h"
#include "library/ui/list/CFileTreeListCtrl.h"
#include "library/ui/list/FileListModel.h"
#include "library/ui/pane/CFileViewControlBar.h"
#include "model/OutlineTestSupport.h"
#include "platform/MemorySettingsStore.h"
#include "document/COrvelleDoc.h"

using platform::CommandId;
using platform::PromptAnswer;
using modeltest::Node;

namespace {

class FilingCabinetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
        data = home.path() + "/data";
        QDir().mkpath(data);
        cabinetPath = data + "/FilingCabinet.xml";
    }
    QString MakeOutline(const QString& name, const std::vector<std::string>& lines) {
        COutlineMan o;
        modeltest::Load(o, lines);
        const QString path = data + "/" + name;
        EXPECT_EQ(o.Save(path), 1);
        return path;
    }
    // "text" per item, children in parentheses, an empty item as "_": "_ a(b) c".
    static std::string ShapeOf(const COutlineMan& o, const Node* parent = nullptr) {
        std::string out;
        for (const Node* n = o.GetFirstChild(parent); n; n = n->next) {
            if (!out.empty()) out += ' ';
            out += n->item.GetText().isEmpty() ? std::string("_") : n->item.GetText().toStdString();
            if (n->firstChild) out += "(" + ShapeOf(o, n) + ")";
        }
        return out;
    }
    // The outline of the cabinet's file on disk ("!" when it does not read).
    std::string OnDisk() {
        COutlineMan o;
        if (o.Open(cabinetPath) != 1) return "!";
        return ShapeOf(o);
    }
    static std::string Shape(COrvelleDoc* doc) { return doc ? ShapeOf(doc->GetOutline()) : "-"; }
    // The caret to the start of the outline, whatever row the file had selected.
    static void ToTop(CMainFrame& frame) { QTest::keyClick(frame.ActiveView(), Qt::Key_Home, Qt::ControlModifier); }
    bool Enabled(CMainFrame& frame, CommandId id) {
        frame.Actions().Update();
        return frame.Actions().Action(id)->isEnabled();
    }
    // Runs id as the ribbon would, with the active outline's window focused.
    void Run(CMainFrame& frame, CommandId id) { frame.Actions().Action(id)->trigger(); }

    QTemporaryDir home;
    QString data;
    QString cabinetPath;
    platform::ScriptedPrompter prompts;
};

TEST_F(FilingCabinetTest, FirstUseWritesAnEmptyCabinetThatNoListOrTabShows) {
    CMainFrame frame;
    frame.SetPrompter(&prompts);
    MakeOutline("Trip.orv", {"pack"});
    frame.SetDataFolder(data);
    frame.show();
    EXPECT_FALSE(QFile::exists(cabinetPath)) << "the cabinet waits for its first use";

    COrvelleDoc* cabinet = frame.GetFilingCabinet();
    ASSERT_NE(cabinet, nullptr);
    EXPECT_TRUE(cabinet->IsFilingCabinet());
    EXPECT_EQ(cabinet->Title(), QStringLiteral("Filing Cabinet"));
    EXPECT_FALSE(cabinet->IsModified());
    EXPECT_EQ(OnDisk(), "_") << "one empty item";
    EXPECT_EQ(frame.GetFilingCabinet(), cabinet) << "one cabinet per window";
    EXPECT_TRUE(frame.Documents().empty()) << "hidden: no tab";
    frame.FilesList()->RefreshPane();
    EXPECT_FALSE(frame.FilesList()->List()->Model()->IndexOfPath(cabinetPath).isValid());
    EXPECT_TRUE(frame.FilesList()->List()->Model()->IndexOfPath(data + "/Trip.orv").isValid());
    EXPECT_TRUE(prompts.Texts().empty());
}

TEST_F(FilingCabinetTest, ItemsCopiedAndCutWhileHiddenShowAtTheEndAndEachSideUndoesItsOwnStep) {
    CMainFrame frame;
    frame.SetPrompter(&prompts);
    const QString source = MakeOutline("Trip.orv", {"pack", " socks", "go"});
    frame.SetDataFolder(data);
    frame.show();
    ASSERT_TRUE(frame.OpenFile(source));
    ToTop(frame);
    COrvelleDoc* doc = frame.ActiveDocument();
    EXPECT_TRUE(Enabled(frame, CommandId::CopyToCabinet));

    // The caret's item goes with its subtree; the outline stays as it was.
    Run(frame, CommandId::CopyToCabinet);
    COrvelleDoc* cabinet = frame.FilingCabinet();
    ASSERT_NE(cabinet, nullptr);
    EXPECT_EQ(Shape(cabinet), "_ pack(socks)");
    EXPECT_TRUE(cabinet->IsModified());
    EXPECT_EQ(Shape(doc), "pack(socks) go");
    EXPECT_FALSE(doc->IsModified());

    // A cut of the last item takes it out of the outline as one step of the outline's.
    QTest::keyClick(frame.ActiveView(), Qt::Key_End, Qt::ControlModifier);
    Run(frame, CommandId::CutToCabinet);
    EXPECT_EQ(Shape(cabinet), "_ pack(socks) go");
    EXPECT_EQ(Shape(doc), "pack(socks)");
    EXPECT_TRUE(doc->IsModified());
    Run(frame, CommandId::Undo);
    EXPECT_EQ(Shape(doc), "pack(socks) go");
    EXPECT_EQ(Shape(cabinet), "_ pack(socks) go") << "the outline's Undo leaves the cabinet alone";
    EXPECT_EQ(frame.Documents().size(), 1u);

    // Shown, the cabinet has a tab of its own; its own Undo takes back the last copy.
    Run(frame, CommandId::ShowCabinet);
    ASSERT_EQ(frame.ActiveDocument(), cabinet);
    EXPECT_EQ(frame.Documents().size(), 2u);
    EXPECT_FALSE(Enabled(frame, CommandId::CopyToCabinet));
    EXPECT_FALSE(Enabled(frame, CommandId::CutToCabinet));
    ASSERT_TRUE(Enabled(frame, CommandId::Undo));
    Run(frame, CommandId::Undo);
    EXPECT_EQ(Shape(cabinet), "_ pack(socks)");
    // Showing it again only brings its tab forward.
    Run(frame, CommandId::ShowCabinet);
    EXPECT_EQ(frame.Documents().size(), 2u);
    // A category renamed in the library leaves the cabinet's alone.
    QString before, after;
    cabinet->GetOutline().GetCategory(before);
    cabinet->SetModified(false);
    frame.FilesList()->onCategoryReplaced(before, QStringLiteral("Office"));
    cabinet->GetOutline().GetCategory(after);
    EXPECT_EQ(after, before);
    EXPECT_FALSE(cabinet->IsModified());
    EXPECT_TRUE(prompts.Texts().empty());
}

TEST_F(FilingCabinetTest, ClosingSavesAChangedCabinetWithoutAQuestion) {
    // {shown}: a hidden cabinet is saved like a shown one.
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        QFile::remove(cabinetPath);
        prompts.Clear();
        const QString source = MakeOutline("Notes.orv", {"keep me"});
        {
            CMainFrame frame;
            frame.SetPrompter(&prompts);
            frame.SetDataFolder(data);
            frame.show();
            ASSERT_TRUE(frame.OpenFile(source));
            ToTop(frame);
    ToTop(frame);
            Run(frame, CommandId::CopyToCabinet);
            if (shown) Run(frame, CommandId::ShowCabinet);
            ASSERT_TRUE(frame.FilingCabinet()->IsModified());
            EXPECT_TRUE(frame.close());
        }
        EXPECT_TRUE(prompts.Texts().empty());
        EXPECT_EQ(OnDisk(), "_ keep me");
    }
}

TEST_F(FilingCabinetTest, SaveAllAndCloseAllKeepTheHiddenCabinet) {
    CMainFrame frame;
    frame.SetPrompter(&prompts);
    const QString source = MakeOutline("Notes.orv", {"one", "two"});
    frame.SetDataFolder(data);
    frame.show();
    ASSERT_TRUE(frame.OpenFile(source));
    ToTop(frame);
    Run(frame, CommandId::CopyToCabinet);
    ASSERT_TRUE(frame.SaveAll());
    EXPECT_EQ(OnDisk(), "_ one");
    EXPECT_FALSE(frame.FilingCabinet()->IsModified());

    QTest::keyClick(frame.ActiveView(), Qt::Key_End, Qt::ControlModifier);
    Run(frame, CommandId::CopyToCabinet);
    ASSERT_TRUE(frame.CloseAllDocuments());
    EXPECT_EQ(frame.FilingCabinet(), nullptr);
    EXPECT_EQ(OnDisk(), "_ one two");
    // The next use reads it back from its file.
    ASSERT_NE(frame.GetFilingCabinet(), nullptr);
    EXPECT_EQ(Shape(frame.FilingCabinet()), "_ one two");
    EXPECT_TRUE(prompts.Texts().empty());
}

TEST_F(FilingCabinetTest, ClearEmptiesTheShownCabinetForGood) {
    CMainFrame frame;
    frame.SetPrompter(&prompts);
    const QString source = MakeOutline("Notes.orv", {"one", " two", "three"});
    frame.SetDataFolder(data);
    frame.show();
    ASSERT_TRUE(frame.OpenFile(source));
    ToTop(frame);
    Run(frame, CommandId::CopyToCabinet);
    Run(frame, CommandId::ShowCabinet);
    COrvelleDoc* cabinet = frame.ActiveDocument();
    ASSERT_TRUE(cabinet && cabinet->IsFilingCabinet());

    Run(frame, CommandId::ClearCabinet);
    EXPECT_EQ(Shape(cabinet), "_");
    EXPECT_FALSE(Enabled(frame, CommandId::Undo)) << "a clear cannot be undone";
    // The cabinet's window goes on working over its new item.
    QTest::keyClicks(frame.ActiveView(), "new");
    EXPECT_EQ(Shape(cabinet), "new");
    frame.SaveAll();
    EXPECT_EQ(OnDisk(), "new");
}

TEST_F(FilingCabinetTest, AnUnreadableCabinetIsSetAsideAndReplacedAfterTheMessage) {
    const QByteArray garbage = "<OrvelleDoc><Broken";
    {
        QFile f(cabinetPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(garbage);
    }
    CMainFrame frame;
    frame.SetPrompter(&prompts);
    frame.SetDataFolder(data);
    prompts.Push(PromptAnswer::Ok);
    ASSERT_NE(frame.GetFilingCabinet(), nullptr);
    ASSERT_EQ(prompts.Texts().size(), 1u);
    EXPECT_EQ(prompts.Texts()[0], QStringLiteral("The Filing cabinet is corrupted"));
    EXPECT_EQ(OnDisk(), "_") << "a new, empty cabinet in its place";
    QFile kept(data + "/FilingCabinet.unreadable.xml");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << "the unreadable file is kept, not written over";
    EXPECT_EQ(kept.readAll(), garbage);
}

TEST_F(FilingCabinetTest, TheCabinetCommandsWaitForALibrary) {
    CMainFrame frame;
    EXPECT_FALSE(Enabled(frame, CommandId::ShowCabinet));
    EXPECT_FALSE(Enabled(frame, CommandId::ClearCabinet));
    EXPECT_EQ(frame.GetFilingCabinet(), nullptr);
    frame.SetDataFolder(data);
    EXPECT_TRUE(Enabled(frame, CommandId::ShowCabinet));
    EXPECT_TRUE(Enabled(frame, CommandId::ClearCabinet));
}

}  // namespace
