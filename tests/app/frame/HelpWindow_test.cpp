// The user guide in its own window, offscreen: F1 and the help button open it on the
// guide's title with its pictures, the contents jump to a chapter, the search finds and
// marks a word, and a guide that cannot be read gives a message instead of a window.

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>

#include "app/frame/CHelpWindow.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/CommandActions.h"
#include "app/ribbon/RibbonBar.h"
#include "platform/Prompter.h"

namespace {

class HelpWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    }
    void ShowActive(CMainFrame& frame) {
        frame.resize(1000, 700);
        frame.show();
        QApplication::setActiveWindow(&frame);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    }
    QTemporaryDir home;
    platform::ScriptedPrompter prompts;
};

QTreeWidgetItem* EntryNamed(QTreeWidget* tree, const QString& text) {
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

TEST_F(HelpWindowTest, F1AndTheHelpButtonShowTheGuideWithItsPicturesInOneWindow) {
    CMainFrame frame;
    frame.SetPrompter(&prompts);
    ShowActive(frame);
    ASSERT_EQ(frame.HelpWindow(), nullptr);
    QTest::keyClick(&frame, Qt::Key_F1);
    CHelpWindow* help = frame.HelpWindow();
    ASSERT_NE(help, nullptr) << "F1 opened no help window";
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->Title(), QStringLiteral("Orvelle User Guide"));
    EXPECT_EQ(help->windowTitle(), QStringLiteral("Orvelle User Guide"));
    EXPECT_TRUE(prompts.Asked().empty());

    // Every picture the guide names is found, and none is wider than the page.
    int pictures = 0;
    QTextDocument* doc = help->Browser()->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextImageFormat image = it.fragment().charFormat().toImageFormat();
            if (!image.isValid()) continue;
            ++pictures;
            const QVariant data = help->Browser()->loadResource(QTextDocument::ImageResource, QUrl(image.name()));
            QImage picture;
            if (!picture.loadFromData(data.toByteArray())) picture = data.value<QImage>();
            EXPECT_FALSE(picture.isNull()) << image.name().toStdString();
            // A picture without a width is shown at its own.
            const qreal shown = image.width() > 0 ? image.width() : picture.width();
            EXPECT_LE(shown, 640) << image.name().toStdString();
        }
    EXPECT_GE(pictures, 3);

    // The help button brings the same window back rather than opening another.
    help->hide();
    frame.Ribbon()->HelpButton()->click();
    EXPECT_EQ(frame.HelpWindow(), help);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(frame.findChildren<CHelpWindow*>().size(), 1);
}

TEST_F(HelpWindowTest, TheContentsJumpToAChapterAndTheSearchFindsAndMarksAWord) {
    CHelpWindow help(prompts);
    ASSERT_TRUE(help.Load(CHelpWindow::BuiltInGuide()));
    help.resize(900, 600);
    help.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));

    // The contents: the title, the chapters, in the guide's order.
    QTreeWidget* contents = help.Contents();
    ASSERT_GE(contents->topLevelItemCount(), 3);
    EXPECT_EQ(contents->topLevelItem(0)->text(0), QStringLiteral("Orvelle User Guide"));
    EXPECT_EQ(contents->topLevelItem(1)->text(0), QStringLiteral("The window"));
    QTreeWidgetItem* keyboard = EntryNamed(contents, QStringLiteral("Keyboard"));
    ASSERT_NE(keyboard, nullptr);
    QTextBrowser* page = help.Browser();
    EXPECT_EQ(page->verticalScrollBar()->value(), 0);
    QTest::mouseClick(contents->viewport(), Qt::LeftButton, Qt::NoModifier,
                      contents->visualItemRect(keyboard).center());
    EXPECT_EQ(page->textCursor().block().text(), QStringLiteral("Keyboard"));
    // The chapter's heading is at the top of the page (or the page is scrolled to its end).
    const QScrollBar* bar = page->verticalScrollBar();
    EXPECT_GT(bar->value(), 0);
    const QRectF heading = page->document()->documentLayout()->blockBoundingRect(page->textCursor().block());
    EXPECT_TRUE(bar->value() == bar->maximum() || std::abs(bar->value() - heading.top()) < 2)
        << bar->value() << " " << heading.top();

    // Typing in the search box goes to the first place and marks them all; Return goes
    // on to the next one, and after the last back to the first.
    QLineEdit* search = help.SearchBox();
    QTest::keyClicks(search, "Conflicts");
    const QList<QTextEdit::ExtraSelection> marks = page->extraSelections();
    ASSERT_GE(marks.size(), 2);
    for (const auto& mark : marks) EXPECT_EQ(mark.cursor.selectedText().toLower(), QStringLiteral("conflicts"));
    EXPECT_EQ(page->textCursor().position(), marks[0].cursor.position());
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(page->textCursor().position(), marks[1].cursor.position());
    for (int i = 2; i <= marks.size(); ++i) QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(page->textCursor().position(), marks[0].cursor.position()) << "round again from the top";

    // A word that is not in the guide marks nothing and leaves the page where it was.
    const int at = page->textCursor().position();
    EXPECT_FALSE(help.Find(QStringLiteral("zebrafish")));
    EXPECT_TRUE(page->extraSelections().isEmpty());
    EXPECT_EQ(page->textCursor().position(), at);
}

TEST_F(HelpWindowTest, AGuideThatCannotBeReadGivesAMessageAndNoWindow) {
    const QString empty = home.path() + "/empty.md";
    {
        QFile f(empty);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("  \n");
    }
    for (const QString& path : {home.path() + "/missing.md", empty}) {
        CMainFrame frame;
        frame.SetPrompter(&prompts);
        prompts.Clear();
        frame.SetGuidePath(path);
        frame.show();
        frame.Actions().Action(platform::CommandId::Help)->trigger();
        EXPECT_EQ(frame.HelpWindow(), nullptr) << path.toStdString();
        ASSERT_EQ(prompts.Texts().size(), 1u) << path.toStdString();
        EXPECT_TRUE(prompts.Texts().front().startsWith(QStringLiteral("The user guide could not be opened")));
        EXPECT_TRUE(prompts.Texts().front().contains(path));
    }
}

TEST_F(HelpWindowTest, PrintWithoutThePdfBesideTheProgramSaysSo) {
    ASSERT_FALSE(QFile::exists(CHelpWindow::PrintableGuide())) << "the test program has no PDF beside it";
    CHelpWindow help(prompts);
    ASSERT_TRUE(help.Load(CHelpWindow::BuiltInGuide()));
    QPushButton* print = nullptr;
    for (QPushButton* b : help.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("&Print...")) print = b;
    ASSERT_NE(print, nullptr);
    print->click();
    ASSERT_EQ(prompts.Texts().size(), 1u);
    EXPECT_TRUE(prompts.Texts().front().contains(CHelpWindow::PrintableGuide()));
}

}  // namespace
