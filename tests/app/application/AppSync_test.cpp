// The program object with its real main window (offscreen) while the handheld simulator,
// a process of its own, syncs over loopback: the open outlines show what the sync wrote,
// a hang-up leaves the library as it was, and the window's event loop keeps turning
// (the longest pause is printed). Also a later start handing its files to the first.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>

#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QAbstractButton>
#include <QMessageBox>
#include <QMdiArea>
#include <QProcess>
#include <QStatusBar>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>

#include "app/application/COrvelleApp.h"
#include "app/application/SingleInstance.h"
#include "config/ConfigTable.h"
#include "app/dialogs/sync/CSyncProgressDlg.h"
#include "app/frame/CMainFrame.h"
#include "model/OutlineTestSupport.h"
#include "platform/Prompter.h"
#include "platform/QtSettingsStore.h"
#include "storage/COutlineDatabase.h"
#include "document/COrvelleDoc.h"
#include "sync/COrvelleSync.h"
#include "sync/CUserItem.h"

namespace {

// An outline file with its identity, Modified flag, title and one item.
void Outline(const QString& path, const QString& uid, int modified, const QString& title) {
    QDir().mkpath(QFileInfo(path).path());
    COutlineDatabase db;
    db.Init();
    db.SetDocUID(uid);
    db.SetModified(modified);
    db.SetTitle(title);
    db.GetRecords()->AddNew()->text = title + QStringLiteral(" item");
    ASSERT_TRUE(db.Save(path, 1));
}

QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class AppSync : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
        const QString run = home.path() + "/run";
        QDir().mkpath(run);
        QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", run.toUtf8());
        qputenv("ORVELLE_SYNC_PORT", "0");
        store = std::make_unique<platform::QtSettingsStore>();
        app = std::make_unique<COrvelleApp>(*store);
        // A handheld user of this desktop, current, with two outlines it knows.
        user = app->Users().CreateUser("Anna's iPhone", "DEV-A");
        config::SetFirstSync(app->Settings(), 0);
        config::SetCurrentUserID(app->Settings(), "DEV-A");
        data = user->GetDefaultDataFolder();
    }
    void TearDown() override {
        if (app && app->Frame()) {
            for (COrvelleDoc* d : app->Frame()->Documents()) d->SetModified(false);
            app->Frame()->close();
        }
        if (app) app->Exit();
        app.reset();
    }

    // Runs the simulator against the program while the event loop turns; the longest
    // pause between two ticks of a 5 ms timer goes to longestPause. meanwhile, when
    // given, is called on every turn until it answers true (the user acting during the sync).
    int RunHandheld(const QStringList& extra, const std::function<bool()>& meanwhile = {}) {
        const QString sim = QStringLiteral(ORVELLE_HANDHELD_SIM);
        QProcess handheld;
        handheld.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        handheld.start(sim, QStringList{"--port", QString::number(app->Sync().Port()), "--id", "DEV-A", "--name",
                                        "Anna's iPhone", "--timeout-ms", "5000"} +
                                extra);
        EXPECT_TRUE(handheld.waitForStarted(5000));
        QElapsedTimer clock, sinceTick;
        clock.start();
        sinceTick.start();
        longestPause = 0;
        QTimer ticker;
        sawProgress = false;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longestPause = std::max(longestPause, sinceTick.elapsed());
            sinceTick.restart();
            if (app->Progress() && app->Progress()->isVisible()) sawProgress = true;
        });
        ticker.start(5);
        int shown = 0, closed = 0;
        QObject::connect(app.get(), &COrvelleApp::progressShown, &ticker, [&] { ++shown; });
        QObject::connect(app.get(), &COrvelleApp::progressClosed, &ticker, [&] { ++closed; });
        bool acted = !meanwhile;
        while (handheld.state() != QProcess::NotRunning && clock.elapsed() < 120000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (!acted) acted = meanwhile();
            handheld.waitForFinished(1);
        }
        // The session's last calls to the window (the refresh, closing the progress) come
        // after the handheld has hung up; on a loaded machine they can take seconds.
        // A session refused before it began shows no progress at all.
        const qint64 quiet = clock.elapsed() + 500, end = clock.elapsed() + 60000;
        while (clock.elapsed() < end && (shown > closed || (shown == 0 && clock.elapsed() < quiet)))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const qint64 settle = clock.elapsed() + 100;
        while (clock.elapsed() < settle) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(acted) << "the sync ended before the user could act";
        return handheld.exitCode();
    }

    // The open document of path, its view made the active one.
    COrvelleDoc* Activate(const QString& path) {
        auto* area = app->Frame()->findChild<QMdiArea*>();
        for (QMdiSubWindow* w : area->subWindowList()) {
            auto* view = qobject_cast<COrvelleView*>(w->widget());
            if (view && view->Document() && view->Document()->PathName() == path) {
                area->setActiveSubWindow(w);
                return view->Document();
            }
        }
        ADD_FAILURE() << "no window for " << path.toStdString();
        return nullptr;
    }
    COrvelleDoc* DocumentOf(const QString& path) const {
        for (COrvelleDoc* d : app->Frame()->Documents())
            if (d->PathName() == path) return d;
        return nullptr;
    }

    QTemporaryDir home;
    std::unique_ptr<platform::QtSettingsStore> store;
    std::unique_ptr<COrvelleApp> app;
    CUserItem* user = nullptr;
    QString data;
    qint64 longestPause = 0;
    bool sawProgress = false;
};

TEST_F(AppSync, ASynchronizeRefreshesTheOpenOutlinesAndTheWindowKeepsAnswering) {
    Outline(data + "/A.orv", "A000000000000001", 0, "A on the desktop");
    Outline(data + "/B.orv", "A000000000000002", 0, "B on the desktop");
    const QString handheld = home.path() + "/handheld";
    Outline(handheld + "/A.orv", "A000000000000001", 0, "A from the handheld");
    Outline(handheld + "/B.orv", "A000000000000002", 0, "B from the handheld");
    // Many more outlines come along, so the session lasts a while.
    for (int i = 0; i < 1000; ++i)
        Outline(handheld + QString("/Many %1.orv").arg(i), QString("C%1").arg(i, 15, 10, QChar('0')), 0,
                QString("many %1").arg(i));
    ASSERT_EQ(app->Start({data + "/A.orv", data + "/B.orv"}), -1);
    ASSERT_EQ(app->Frame()->Documents().size(), 2u);

    RunHandheld({"--files", handheld});

    ASSERT_EQ(app->Frame()->Documents().size(), 2u);
    std::vector<std::string> shapes;
    for (COrvelleDoc* d : app->Frame()->Documents()) shapes.push_back(modeltest::ShapeOf(d->GetOutline()));
    EXPECT_EQ(shapes, (std::vector<std::string>{"A from the handheld item", "B from the handheld item"}));
    EXPECT_TRUE(QFile::exists(data + "/Many 999.orv"));
    // The progress window showed while the session ran, and is gone at its end.
    EXPECT_TRUE(sawProgress);
    EXPECT_FALSE(app->Progress()->isVisible());
    std::printf("longest pause of the window's event loop during a sync of 1,002 outlines: %lld ms\n",
                static_cast<long long>(longestPause));
}

// What the user types while a sync runs is kept: an outline changed in the window stays
// as the user left it (modified) instead of being read again, the sync's version of it
// goes to "Conflicts" with one message naming the outlines, and a save asked for meanwhile
// (Ctrl+S, closing) waits until the sync has ended instead of writing under its feet.
// What was typed before the sync into an outline the handheld changed too goes to
// "Conflicts" by the merge, and the user hears of that as well.
TEST_F(AppSync, WhatIsTypedDuringASyncIsKeptAndTheHandheldsVersionGoesToConflicts) {
    Outline(data + "/A.orv", "A000000000000001", 0, "Alpha");
    Outline(data + "/B.orv", "A000000000000002", 0, "Beta");
    Outline(data + "/C.orv", "A000000000000003", 0, "Gamma");
    Outline(data + "/D.orv", "A000000000000004", 0, "Delta");
    const QString handheld = home.path() + "/handheld";
    Outline(handheld + "/A.orv", "A000000000000001", 0, "Alpha from the handheld");
    Outline(handheld + "/B.orv", "A000000000000002", 0, "Beta from the handheld");
    Outline(handheld + "/C.orv", "A000000000000003", 0, "Gamma from the handheld");
    Outline(handheld + "/D.orv", "A000000000000004", 0, "Delta from the handheld");
    const QByteArray aBefore = Bytes(data + "/A.orv");
    ASSERT_EQ(app->Start({data + "/A.orv", data + "/B.orv", data + "/C.orv", data + "/D.orv"}), -1);
    platform::ScriptedPrompter prompts;
    CMainFrame* frame = app->Frame();
    frame->SetPrompter(&prompts);
    // D: typed into before the sync, so changed on both sides.
    Activate(data + "/D.orv");
    QTest::keyClicks(frame->ActiveView(), "typed in D ");

    QString statusWhileHeld;
    bool closedWhileHeld = true;
    QByteArray aWhileHeld;
    RunHandheld({"--files", handheld, "--delay-ms", "150"}, [&] {
        if (!frame->SavesHeldForSync()) return false;
        // A: typed into, saved with Ctrl+S, then closed.
        COrvelleDoc* a = Activate(data + "/A.orv");
        QTest::keyClicks(frame->ActiveView(), "typed in A ");
        frame->SaveActive();
        statusWhileHeld = frame->statusBar()->currentMessage();
        frame->CloseActive();
        closedWhileHeld = DocumentOf(data + "/A.orv") == nullptr;
        aWhileHeld = Bytes(data + "/A.orv");
        EXPECT_TRUE(a->IsModified());
        // C: typed into only.
        Activate(data + "/C.orv");
        QTest::keyClicks(frame->ActiveView(), "typed in C ");
        return true;
    });

    EXPECT_FALSE(closedWhileHeld) << "closing would have dropped the typing";
    EXPECT_EQ(aWhileHeld, aBefore) << "a save reached the data folder while the sync ran";
    EXPECT_TRUE(statusWhileHeld.contains("will be saved when the sync with the handheld ends"))
        << statusWhileHeld.toStdString();
    ASSERT_EQ(frame->Documents().size(), 4u);

    // A: the save that waited was made after the sync; it carries the typing and is
    // marked for the next sync.
    COrvelleDoc* a = DocumentOf(data + "/A.orv");
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->IsModified());
    EXPECT_EQ(modeltest::ShapeOf(a->GetOutline()), "typed in A Alpha item");
    {
        COutlineDatabase onDisk;
        ASSERT_TRUE(onDisk.Open(data + "/A.orv", 1));
        EXPECT_EQ(onDisk.GetModified(), 1);
        EXPECT_EQ(onDisk.GetRecords()->GetAt(0)->text, "typed in A Alpha item");
    }
    // B: not touched in the window, so it shows what the sync brought.
    COrvelleDoc* b = DocumentOf(data + "/B.orv");
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->IsModified());
    EXPECT_EQ(modeltest::ShapeOf(b->GetOutline()), "Beta from the handheld item");
    // C: still modified with the typing; the handheld's version stays in its file too.
    COrvelleDoc* c = DocumentOf(data + "/C.orv");
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->IsModified());
    EXPECT_EQ(modeltest::ShapeOf(c->GetOutline()), "typed in C Gamma item");
    // The handheld's versions of both changed outlines are in Conflicts.
    for (const char* name : {"A", "C"}) {
        COutlineDatabase conflict;
        ASSERT_TRUE(conflict.Open(data + "/Conflicts/" + name + ".orv", 0)) << name;
        EXPECT_TRUE(conflict.GetTitle().endsWith(" from the handheld")) << name;
    }
    EXPECT_FALSE(QFile::exists(data + "/Conflicts/B.orv"));
    // D: the sync's merge kept the desktop's version, typed before the sync, in Conflicts,
    // and the window shows the handheld's.
    COrvelleDoc* d = DocumentOf(data + "/D.orv");
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->IsModified());
    EXPECT_EQ(modeltest::ShapeOf(d->GetOutline()), "Delta from the handheld item");
    {
        COutlineDatabase mine;
        ASSERT_TRUE(mine.Open(data + "/Conflicts/D.orv", 1));
        EXPECT_EQ(mine.GetRecords()->GetAt(0)->text, "typed in D Delta item");
    }
    // One message names the outlines changed during the sync, another the one changed
    // before it.
    int duringNamed = 0, beforeNamed = 0;
    for (const QString& text : prompts.Texts()) {
        if (text.contains("while the sync ran")) {
            ++duringNamed;
            EXPECT_TRUE(text.contains("Alpha") && text.contains("Gamma") && !text.contains("Beta") &&
                        !text.contains("Delta"))
                << text.toStdString();
        } else if (text.contains("changed both here and on the handheld")) {
            ++beforeNamed;
            EXPECT_TRUE(text.contains("Delta") && !text.contains("Alpha")) << text.toStdString();
        }
    }
    EXPECT_EQ(duringNamed, 1);
    EXPECT_EQ(beforeNamed, 1);
}

// The documents folder on a small file system of the test's own, filled to the top, so
// the save before the sync fails. Needs a mount namespace of its own (root); skipped
// otherwise.
class AppSyncFullDisk : public AppSync {
protected:
    void SetUp() override {
        AppSync::SetUp();
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            GTEST_SKIP() << "a mount namespace of our own needs root";
        QDir().mkpath(data);
        if (::mount("tmpfs", data.toLocal8Bit().constData(), "tmpfs", 0, "size=2m") != 0)
            GTEST_SKIP() << "cannot mount a small file system";
        mounted = true;
    }
    void TearDown() override {
        AppSync::TearDown();
        if (mounted) ::umount2(data.toLocal8Bit().constData(), MNT_DETACH);
    }
    void FillToTheTop() {
        struct statvfs st {};
        ASSERT_EQ(::statvfs(data.toLocal8Bit().constData(), &st), 0);
        QFile filler(data + "/filler");
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    bool mounted = false;
};

// Whether the handheld's user is the current one (its outlines are saved before the sync)
// or another (the current one's are saved as the window switches users), an outline that
// cannot be saved keeps the sync from running, and the user is told which.
TEST_F(AppSyncFullDisk, AnOutlineThatCannotBeSavedStopsTheSyncAndStaysInTheWindow) {
    struct Case {
        const char* handheld;
        QString named;  // how the message names the outline
    };
    const Case cases[] = {{"DEV-A", "Trip (" + data + "/Trip.orv)"}, {"DEV-B", "Trip"}};
    CUserItem* bo = app->Users().CreateUser("Bo's iPhone", "DEV-B");
    Outline(data + "/Trip.orv", "A000000000000001", 0, "Trip");
    const QString handheld = home.path() + "/handheld";
    Outline(handheld + "/Trip.orv", "A000000000000001", 0, "Trip from the handheld");
    ASSERT_EQ(app->Start({data + "/Trip.orv"}), -1);
    platform::ScriptedPrompter prompts;
    app->Frame()->SetPrompter(&prompts);
    QTest::keyClicks(app->Frame()->ActiveView(), "typed ");
    const QByteArray before = Bytes(data + "/Trip.orv");
    FillToTheTop();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.handheld);
        prompts.Clear();
        EXPECT_EQ(RunHandheld({"--files", handheld, "--id", c.handheld}), 0) << "the handheld was told the sync ended";

        EXPECT_EQ(app->Current(), user);
        ASSERT_EQ(app->Frame()->Documents().size(), 1u);
        COrvelleDoc* trip = app->Frame()->Documents()[0];
        EXPECT_TRUE(trip->IsModified());
        EXPECT_EQ(modeltest::ShapeOf(trip->GetOutline()), "typed Trip item");
        EXPECT_EQ(Bytes(data + "/Trip.orv"), before) << "the sync ran";
        EXPECT_FALSE(QFile::exists(data + "/TempData"));
        EXPECT_FALSE(QFile::exists(data + "/Conflicts"));
        EXPECT_FALSE(QFile::exists(bo->GetDefaultDataFolder() + "/Trip.orv"));
        int told = 0;
        for (const QString& text : prompts.Texts())
            if (text.contains("could not be saved") && text.contains(c.named)) ++told;
        EXPECT_EQ(told, 1);
    }
}

TEST_F(AppSync, AHangUpInTheMiddleLeavesTheLibraryAsItWas) {
    Outline(data + "/A.orv", "A000000000000001", 1, "A changed on the desktop");
    const QString handheld = home.path() + "/handheld";
    for (int i = 0; i < 20; ++i)
        Outline(handheld + QString("/New %1.orv").arg(i), QString("D%1").arg(i, 15, 10, QChar('0')), 0, "new");
    const QByteArray before = Bytes(data + "/A.orv");
    ASSERT_EQ(app->Start({data + "/A.orv"}), -1);

    RunHandheld({"--files", handheld, "--hang-up-after", "30"});

    EXPECT_EQ(Bytes(data + "/A.orv"), before);
    EXPECT_FALSE(QFile::exists(data + "/New 0.orv"));
    ASSERT_EQ(app->Frame()->Documents().size(), 1u);
    EXPECT_EQ(modeltest::ShapeOf(app->Frame()->Documents()[0]->GetOutline()), "A changed on the desktop item");
}

TEST_F(AppSync, ANewHandheldBecomesAUserOfItsOwnAndTheWindowFollows) {
    Outline(data + "/A.orv", "A000000000000001", 0, "A");
    ASSERT_EQ(app->Start({data + "/A.orv"}), -1);
    const QString handheld = home.path() + "/handheld";
    Outline(handheld + "/Bo.orv", "E000000000000001", 0, "Bo's list");
    const QString sim = QStringLiteral(ORVELLE_HANDHELD_SIM);
    QProcess other;
    other.start(sim, {"--port", QString::number(app->Sync().Port()), "--id", "DEV-B", "--name", "Bo's iPhone",
                      "--files", handheld, "--timeout-ms", "5000"});
    ASSERT_TRUE(other.waitForStarted(5000));
    // The window asks whether the new handheld may sync; the user allows it.
    QStringList asked;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible() || box->windowTitle() != "New handheld") continue;
            asked << box->text();
            box->button(QMessageBox::Yes)->click();
        }
    });
    answerer.start(50);
    QElapsedTimer clock;
    clock.start();
    while ((other.state() != QProcess::NotRunning || !app->Current() || app->Current()->GetDeviceID() != "DEV-B") &&
           clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(asked, QStringList({"A new handheld, Bo's iPhone, wants to sync with this computer. Allow?"}));
    ASSERT_NE(app->Current(), nullptr);
    EXPECT_EQ(app->Current()->GetDeviceID(), "DEV-B");
    EXPECT_EQ(app->Frame()->UserBox()->count(), 2);
    EXPECT_EQ(app->Frame()->UserBox()->currentText(), "Bo's iPhone");
    EXPECT_EQ(app->Frame()->windowTitle(), app->Title());
    EXPECT_TRUE(app->Frame()->windowTitle().endsWith(" - Bo's iPhone"));
    // The first user's outline was put away for that user.
    EXPECT_TRUE(app->Frame()->Documents().empty());
    const QString section = CAppSettings::UserSection(user->GetUserKeyName(), config::kOpenFilesSubkey);
    EXPECT_EQ(app->Settings().GetString(section, "File0", {}), data + "/A.orv");

    // Back through the user box: Anna's outline comes back.
    emit app->Frame()->userChosen(0);
    EXPECT_EQ(app->Current(), user);
    ASSERT_EQ(app->Frame()->Documents().size(), 1u);
    EXPECT_EQ(app->Frame()->Documents()[0]->PathName(), data + "/A.orv");
    EXPECT_EQ(app->Frame()->UserBox()->currentIndex(), 0);
}

TEST_F(AppSync, ALaterStartHandsItsFilesToTheFirst) {
    Outline(data + "/A.orv", "A000000000000001", 0, "A");
    Outline(data + "/B.orv", "A000000000000002", 0, "B");
    ASSERT_EQ(app->Start({data + "/A.orv"}), -1);
    // The second start runs in a thread of its own here, as it would in a process.
    bool handed = false;
    std::thread later([&] {
        SingleInstance second(platform::QtSettingsStore::DefaultFilePath());
        EXPECT_FALSE(second.Claim());
        handed = second.HandOver({data + "/B.orv"}, 5000);
    });
    QElapsedTimer clock;
    clock.start();
    while (app->Frame()->Documents().size() < 2 && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    later.join();
    EXPECT_TRUE(handed);
    ASSERT_EQ(app->Frame()->Documents().size(), 2u);
    EXPECT_EQ(app->Frame()->Documents()[1]->PathName(), data + "/B.orv");
}

}  // namespace
