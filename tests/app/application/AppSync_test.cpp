// The program object with its real main window (offscreen) while the handheld simulator,
// a process of its own, syncs over loopback: the open outlines show what the sync wrote,
// a hang-up leaves the library as it was, and the window's event loop keeps turning
// (the longest pause is printed). Also a later start handing its files to the first.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QAbstractButton>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include "app/application/COrvelleApp.h"
#include "app/application/SingleInstance.h"
#include "app/config/ConfigTable.h"
#include "app/dialogs/sync/CSyncProgressDlg.h"
#include "app/frame/CMainFrame.h"
#include "model/OutlineTestSupport.h"
#include "platform/QtSettingsStore.h"
#include "storage/COutlineDatabase.h"
#include "storage/document/COrvelleDoc.h"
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
    // pause between two ticks of a 5 ms timer goes to longestPause.
    int RunHandheld(const QStringList& extra) {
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
        while (handheld.state() != QProcess::NotRunning && clock.elapsed() < 120000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            handheld.waitForFinished(1);
        }
        // The session's last calls to the window come after the handheld has hung up.
        const qint64 end = clock.elapsed() + 500;
        while (clock.elapsed() < end) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return handheld.exitCode();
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
    EXPECT_EQ(app->Frame()->Documents()[0]->pathName(), data + "/A.orv");
    EXPECT_EQ(app->Frame()->UserBox()->currentIndex(), 0);
}

TEST_F(AppSync, ALaterStartHandsItsFilesToTheFirst) {
    Outline(data + "/A.orv", "A000000000000001", 0, "A");
    Outline(data + "/B.orv", "A000000000000002", 0, "B");
    ASSERT_EQ(app->Start({data + "/A.orv"}), -1);
    // The second start runs in a thread of its own here, as it would in a process.
    bool handed = false;
    std::thread later([&] {
        SingleInstance second(platform::QtSettingsStore::defaultFilePath());
        EXPECT_FALSE(second.claim());
        handed = second.handOver({data + "/B.orv"}, 5000);
    });
    QElapsedTimer clock;
    clock.start();
    while (app->Frame()->Documents().size() < 2 && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    later.join();
    EXPECT_TRUE(handed);
    ASSERT_EQ(app->Frame()->Documents().size(), 2u);
    EXPECT_EQ(app->Frame()->Documents()[1]->pathName(), data + "/B.orv");
}

}  // namespace
