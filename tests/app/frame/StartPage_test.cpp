// The real main window, offscreen, while no outline is open: a start page stands in the
// outlines' place with New and Open (the window's own command actions) and the recent
// outlines as links that open them, each named for assistive tools; it goes when an
// outline opens and comes back when the last one closes.

#include <gtest/gtest.h>

#include <memory>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMdiArea>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/frame/CMainFrame.h"
#include "app/frame/CommandActions.h"
#include "app/frame/StartPage.h"
#include "model/OutlineTestSupport.h"
#include "platform/CommandIds.h"
#include "platform/Prompter.h"
#include "document/COrvelleDoc.h"

using platform::CommandId;

namespace {

class StartPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
        frame = std::make_unique<CMainFrame>();
        frame->SetPrompter(&prompts);
        frame->resize(1000, 700);
        frame->show();
        QCoreApplication::processEvents();
    }
    QString MakeFile(const QString& name, const std::vector<std::string>& lines) {
        COutlineMan o;
        modeltest::Load(o, lines);
        const QString path = home.path() + "/" + name;
        EXPECT_EQ(o.Save(path), 1);
        return path;
    }
    StartPage* Page() { return frame->findChild<StartPage*>(); }
    // The start page is what the window shows in its middle.
    bool PageShown() {
        StartPage* page = Page();
        return page && page->isVisible() && !frame->findChild<QMdiArea*>()->isVisible();
    }
    QTemporaryDir home;
    std::unique_ptr<CMainFrame> frame;
    platform::ScriptedPrompter prompts;
    void TearDown() override {
        frame.reset();
    }
};

TEST_F(StartPageTest, NewAndOpenAreTheWindowsOwnCommandsAndNamed) {
    ASSERT_TRUE(PageShown());
    StartPage* page = Page();
    EXPECT_EQ(page->NewButton()->accessibleName(), QStringLiteral("New outline"));
    EXPECT_EQ(page->OpenButton()->accessibleName(), QStringLiteral("Open an outline"));
    EXPECT_FALSE(page->accessibleName().isEmpty());

    // Open runs the window's Open command: its file dialog shows (and is cancelled here).
    QSignalSpy opens(frame->Actions().Action(CommandId::Open), &QAction::triggered);
    QString dialogTitle;
    QTimer::singleShot(0, [&] {
        if (auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            dialogTitle = dlg->windowTitle();
            dlg->reject();
        }
    });
    QTest::mouseClick(page->OpenButton(), Qt::LeftButton);
    EXPECT_EQ(opens.count(), 1);
    EXPECT_EQ(dialogTitle, QStringLiteral("Open"));
    EXPECT_TRUE(PageShown()) << "a cancelled Open leaves the page";

    // New makes an outline: the page gives way to it.
    QSignalSpy news(frame->Actions().Action(CommandId::New), &QAction::triggered);
    QTest::mouseClick(page->NewButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(news.count(), 1);
    ASSERT_EQ(frame->Documents().size(), 1u);
    EXPECT_FALSE(PageShown());
    EXPECT_TRUE(frame->ActiveView()->isVisible());

    // The last outline closed: the page is back.
    ASSERT_TRUE(frame->CloseActive());
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame->Documents().empty());
    EXPECT_TRUE(PageShown());
}

TEST_F(StartPageTest, RecentOutlinesAreLinksThatOpenThem) {
    const QString alpha = MakeFile("alpha.orv", {"a"});
    const QString beta = MakeFile("beta.orv", {"b"});
    ASSERT_TRUE(frame->OpenFile(alpha));
    ASSERT_TRUE(frame->OpenFile(beta));
    EXPECT_FALSE(PageShown());
    // Closing one of two keeps the outlines' tabs.
    ASSERT_TRUE(frame->CloseActive());
    QCoreApplication::processEvents();
    EXPECT_FALSE(PageShown());
    ASSERT_TRUE(frame->CloseActive());
    // The closed tabs go as the event loop would take them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    ASSERT_TRUE(PageShown());

    // Newest first, each named by its outline's file for assistive tools.
    const QList<QPushButton*> links = Page()->RecentButtons();
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links[0]->accessibleName(), QStringLiteral("Open beta"));
    EXPECT_EQ(links[1]->accessibleName(), QStringLiteral("Open alpha"));
    EXPECT_TRUE(links[1]->text().startsWith(QStringLiteral("alpha")));
    EXPECT_TRUE(links[1]->isVisible());
    // Laid out, so that the click lands on it.
    QCoreApplication::processEvents();
    ASSERT_FALSE(links[1]->geometry().isEmpty());
    QTest::mouseClick(links[1], Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(frame->Documents().size(), 1u);
    EXPECT_EQ(modeltest::ShapeOf(frame->ActiveDocument()->GetOutline()), "a");
    EXPECT_FALSE(PageShown());
    // The link list follows the recent list: alpha is the newest now.
    EXPECT_EQ(Page()->RecentButtons().first()->accessibleName(), QStringLiteral("Open alpha"));
    EXPECT_TRUE(prompts.Asked().empty());
}

}  // namespace
