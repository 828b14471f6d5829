// Who the program's sync serves, with the real program object and its window (offscreen)
// and the handheld simulator as a process of its own: a new handheld is asked about in the
// window (No, no answer, Yes), the standalone user's ID is refused to any peer, and the
// standalone user stays a user, current again after restarts, once a handheld has synced.

#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include "app/application/COrvelleApp.h"
#include "config/ConfigTable.h"
#include "config/DataFolders.h"
#include "app/frame/CMainFrame.h"
#include "platform/QtSettingsStore.h"
#include "storage/COutlineDatabase.h"
#include "document/COrvelleDoc.h"
#include "sync/COrvelleSync.h"
#include "sync/CUserItem.h"

namespace {

void Outline(const QString& path, const QString& uid, const QString& title) {
    QDir().mkpath(QFileInfo(path).path());
    COutlineDatabase db;
    db.Init();
    db.SetDocUID(uid);
    db.SetModified(0);
    db.SetTitle(title);
    db.GetRecords()->AddNew()->text = title + QStringLiteral(" item");
    ASSERT_TRUE(db.Save(path, 1));
}

QStringList Files(const QString& folder) {
    QStringList list;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) list << it.next();
    list.sort();
    return list;
}

class AppPeers : public ::testing::Test {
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
        handheld = home.path() + "/handheld";
        Outline(handheld + "/Bo.orv", "B000000000000001", "Bo's list");
        StartProgram();
    }
    void TearDown() override { EndProgram(); }

    // A program that has been through its first start without a handheld: the standalone
    // user is made at start-up and is current.
    void StartProgram() {
        store = std::make_unique<platform::QtSettingsStore>();
        app = std::make_unique<COrvelleApp>(*store);
        config::SetFirstSync(app->Settings(), 0);
        ASSERT_EQ(app->Start({}), -1);
    }
    void EndProgram() {
        if (!app) return;
        if (app->Frame()) {
            for (COrvelleDoc* d : app->Frame()->Documents()) d->SetModified(false);
            app->Frame()->close();
        }
        app->Exit();
        app.reset();
        store.reset();
    }

    // One sync of the simulator while the window runs; each new-handheld question is
    // recorded and answered: Yes, No, or nothing (left to its time-out).
    enum class Answer { Yes, No, None };
    QString RunHandheld(const QString& id, const QString& name, Answer answer) {
        QProcess sim;
        sim.start(QStringLiteral(ORVELLE_HANDHELD_SIM),
                  {"--port", QString::number(app->Sync().Port()), "--id", id, "--name", name, "--files", handheld,
                   "--timeout-ms", "20000"});
        EXPECT_TRUE(sim.waitForStarted(5000));
        QTimer answerer;
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible() || box->windowTitle() != "New handheld") continue;
                if (questions.isEmpty() || questions.last() != box->text() || box != lastBox) questions << box->text();
                lastBox = box;
                if (answer == Answer::Yes) box->button(QMessageBox::Yes)->click();
                if (answer == Answer::No) box->button(QMessageBox::No)->click();
            }
        });
        answerer.start(50);
        QElapsedTimer clock;
        clock.start();
        while (sim.state() != QProcess::NotRunning && clock.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            sim.waitForFinished(1);
        }
        // The session's last calls to the window come after the handheld has hung up.
        const qint64 end = clock.elapsed() + 500;
        while (clock.elapsed() < end) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        lastBox = nullptr;
        return QString::fromUtf8(sim.readAllStandardOutput()).trimmed();
    }
    CUserItem* Standalone() const { return app->Users().FindStandalone(); }

    QTemporaryDir home;
    QString handheld;
    std::unique_ptr<platform::QtSettingsStore> store;
    std::unique_ptr<COrvelleApp> app;
    QStringList questions;
    QMessageBox* lastBox = nullptr;
};

TEST_F(AppPeers, ANewHandheldIsAskedAboutInTheWindow) {
    CUserItem* desk = Standalone();
    ASSERT_NE(desk, nullptr);
    ASSERT_EQ(app->Current(), desk);
    const QString users = config::UsersParentFolder();
    const QString bo = config::DefaultDataFolderFor("DEV-BO");
    const QString question = "A new handheld, Bo's iPhone, wants to sync with this computer. Allow?";
    const QString section = "Software\\Varnholt\\Orvelle\\IPhone - DEV-BO";

    struct Case {
        const char* name;
        Answer answer;
        int askTimeoutMs;
    };
    const Case refusals[] = {{"No", Answer::No, 20000}, {"no answer", Answer::None, 1500}};
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.name);
        questions.clear();
        app->SetAskTimeout(c.askTimeoutMs);
        const QStringList before = Files(users);
        EXPECT_EQ(RunHandheld("DEV-BO", "Bo's iPhone", c.answer), "mode -1, 0 files received, ended by the desktop");
        EXPECT_EQ(questions, QStringList({question}));
        EXPECT_EQ(app->Users().GetCount(), 1);
        EXPECT_EQ(app->Current(), desk);
        EXPECT_FALSE(QFileInfo::exists(bo));
        EXPECT_FALSE(store->KeyExists(section));
        EXPECT_EQ(Files(users), before);
        EXPECT_EQ(app->Frame()->UserBox()->count(), 1);
    }

    questions.clear();
    EXPECT_EQ(RunHandheld("DEV-BO", "Bo's iPhone", Answer::Yes), "mode 2, 0 files received, ended by the desktop");
    EXPECT_EQ(questions, QStringList({question}));
    ASSERT_NE(app->Users().FindByID("DEV-BO"), nullptr);
    EXPECT_TRUE(QFile::exists(bo + "/Bo.orv"));
    EXPECT_EQ(app->Current()->GetDeviceID(), "DEV-BO");
    EXPECT_EQ(app->Frame()->UserBox()->count(), 2);

    // Known now: no question.
    questions.clear();
    EXPECT_EQ(RunHandheld("DEV-BO", "Bo's iPhone", Answer::No), "mode 0, 0 files received, ended by the desktop");
    EXPECT_TRUE(questions.isEmpty());
}

// A peer presenting the standalone user's ID, its own random one or the old fixed one, is
// refused by the window's listener without a question, and the library stays as it was.
TEST_F(AppPeers, TheWindowsListenerRefusesTheStandaloneUsersID) {
    CUserItem* desk = Standalone();
    ASSERT_NE(desk, nullptr);
    Outline(app->DataFolder() + "/Plans.orv", "P000000000000001", "the desk's plans");
    const QStringList before = Files(config::UsersParentFolder());
    for (const QString& id : {desk->GetDeviceID(), CUserItem::LegacyStandaloneDeviceID()}) {
        SCOPED_TRACE(id.toStdString());
        questions.clear();
        EXPECT_EQ(RunHandheld(id, "Desk", Answer::Yes), "mode -1, 0 files received, ended by the desktop");
        EXPECT_TRUE(questions.isEmpty());
        EXPECT_EQ(Files(config::UsersParentFolder()), before);
        EXPECT_EQ(app->Users().GetCount(), 1);
        EXPECT_EQ(app->Current(), desk);
    }
}

// After a handheld's first sync the standalone user is still a user: in the user box, with
// its remembered outlines, and current again after a restart when it was left current.
TEST_F(AppPeers, TheStandaloneUserOutlivesAHandheldsFirstSyncAndRestarts) {
    const QString deskId = Standalone()->GetDeviceID();
    const QString plans = app->DataFolder() + "/Plans.orv";
    Outline(plans, "P000000000000001", "the desk's plans");
    ASSERT_TRUE(app->Frame()->OpenFile(plans));
    ASSERT_EQ(RunHandheld("DEV-BO", "Bo's iPhone", Answer::Yes), "mode 2, 0 files received, ended by the desktop");
    ASSERT_EQ(app->Current()->GetDeviceID(), "DEV-BO");

    // Left as Bo: back as Bo, the standalone user still in the box.
    EndProgram();
    StartProgram();
    ASSERT_NE(app->Current(), nullptr);
    EXPECT_EQ(app->Current()->GetDeviceID(), "DEV-BO");
    ASSERT_EQ(app->Frame()->UserBox()->count(), 2);
    ASSERT_NE(Standalone(), nullptr);
    EXPECT_EQ(Standalone()->GetDeviceID(), deskId);

    // Back to the standalone user through the box: its outline comes back; left so, the
    // program restarts as it.
    const int index = app->Frame()->UserBox()->findText(Standalone()->GetName());
    ASSERT_GE(index, 0);
    emit app->Frame()->userChosen(index);
    EXPECT_EQ(app->Current(), Standalone());
    ASSERT_EQ(app->Frame()->Documents().size(), 1u);
    EXPECT_EQ(app->Frame()->Documents()[0]->PathName(), plans);
    EndProgram();
    StartProgram();
    ASSERT_NE(app->Current(), nullptr);
    EXPECT_EQ(app->Current()->GetDeviceID(), deskId);
    EXPECT_TRUE(app->Current()->IsStandalone());
    EXPECT_EQ(app->Frame()->UserBox()->count(), 2);
    EXPECT_EQ(app->Frame()->UserBox()->currentText(), Standalone()->GetName());
    ASSERT_EQ(app->Frame()->Documents().size(), 1u);
    EXPECT_EQ(app->Frame()->Documents()[0]->PathName(), plans);
    EXPECT_EQ(app->Users().GetCount(), 2) << "no second standalone user was made";
}

}  // namespace
