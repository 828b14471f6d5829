// The ribbon in the real main window at the widths of common screens: panels that do not
// fit fold, from the right, into drop-down buttons; nothing is cut off, no label is
// shortened, every command stays reachable and works from a folded panel's menu.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "app/frame/CMainFrame.h"
#include "app/frame/CommandActions.h"
#include "app/ribbon/RibbonBar.h"
#include "app/ribbon/RibbonTable.h"
#include "model/OutlineTestSupport.h"

using platform::CommandId;

namespace {

// Each test gets a temporary home and a shared prompter; both are members, so they outlive the
// windows made inside the tests.
class RibbonFitTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    }
    // The window at a width, showing the category; the scroller of its page.
    static QScrollArea* ShowAt(CMainFrame& frame, int width, int height, int category) {
        // Resizes before showing, so the first layout already happens at the wanted width.
        frame.resize(width, height);
        frame.show();
        frame.Ribbon()->Tabs()->setCurrentIndex(category);
        // Gives the ribbon time to fold or unfold panels for the new width before anything is
        // measured.
        QTest::qWait(30);
        QCoreApplication::processEvents();
        // The page stack is found by object name; each of its pages is expected to be a scroll
        // area.
        auto* pages = frame.Ribbon()->findChild<QStackedWidget*>(QStringLiteral("ribbonPages"));
        // Null if the current page is not a scroll area, which the callers assert against.
        return qobject_cast<QScrollArea*>(pages->currentWidget());
    }
    // Drops each mnemonic '&' that is not followed by another '&': "&Sort" becomes "Sort", and
    // "&&" becomes "&".
    static QString Plain(QString text) { return text.remove(QRegularExpression(QStringLiteral("&(?!&)"))); }

    QTemporaryDir home;
    platform::ScriptedPrompter prompts;
};

// One screen size and whether the Home page is expected to fold at it.
struct Width {
    int width, height;
    bool folds;  // some panel of the Home page folds at this width
};

TEST_F(RibbonFitTest, PanelsFitFoldFromTheRightAndNoLabelIsCut) {
    // Only 1024 px is narrow enough for a Home panel to fold; 1280 and 1900 are not.
    for (const Width& w : std::vector<Width>{{1024, 768, true}, {1280, 800, false}, {1900, 1000, false}}) {
        CMainFrame frame;
        frame.SetPrompter(&prompts);
        ASSERT_TRUE(frame.NewFile());
        RibbonBar* ribbon = frame.Ribbon();
        for (int category = 0; category < int(ribbon::Categories().size()); ++category) {
            SCOPED_TRACE(std::to_string(w.width) + " category " + std::to_string(category));
            QScrollArea* scroller = ShowAt(frame, w.width, w.height, category);
            ASSERT_NE(scroller, nullptr);
            // With no horizontal scroll bar, folding is the only way a page can fit its width.
            EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible()) << "the page scrolls";
            QWidget* page = scroller->widget();
            // The visible part of the page; every panel has to lie wholly inside it.
            const QRect shown = scroller->viewport()->rect();
            // No panel reaches past the page.
            int folded = 0;
            // Panels and fold buttons are told apart by their object names; other widgets are
            // skipped.
            for (QWidget* p : page->findChildren<QWidget*>()) {
                if (!p->isVisible()) continue;
                const bool panel = p->objectName() == QLatin1String("ribbonPanel");
                const bool button = p->objectName() == QLatin1String("ribbonFoldedPanel");
                if (!panel && !button) continue;
                // Counts the visible fold buttons, which show which panels have folded.
                folded += button;
                // The widget's rectangle in viewport coordinates, so nesting inside the page does
                // not matter.
                const QRect r(p->mapTo(scroller->viewport(), QPoint(0, 0)), p->size());
                EXPECT_TRUE(shown.contains(r)) << p->accessibleName().toStdString() << " cut off";
            }
            // Folding is checked only on the Home page, which the widths were chosen for.
            if (category == 0) EXPECT_EQ(folded > 0, w.folds);
            // No text is shortened: every line fits the control that shows it.
            for (QToolButton* b : page->findChildren<QToolButton*>()) {
                // Icon-only buttons show no text, so they have nothing to cut.
                if (!b->isVisible() || b->toolButtonStyle() == Qt::ToolButtonIconOnly) continue;
                // Labels can span two lines; each line has to fit the button's width on its own.
                for (const QString& line : Plain(b->text()).split(QLatin1Char('\n')))
                    EXPECT_LE(b->fontMetrics().horizontalAdvance(line), b->width()) << line.toStdString();
                // A button narrower than its size hint would be squeezed even where each line
                // seems to fit.
                EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
            }
            for (QLabel* l : page->findChildren<QLabel*>())
                if (l->isVisible()) EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
            // Every command is on the page or in the menu of a folded panel that shows.
            for (const ribbon::Entry& e : ribbon::RibbonEntries()) {
                if (e.category != ribbon::Categories()[size_t(category)].name) continue;
                QWidget* control = ribbon->ControlFor(e.id);
                ASSERT_NE(control, nullptr);
                // A non-null fold button means the control's panel is folded into that button's
                // menu.
                if (QToolButton* b = ribbon->FoldedButtonOf(control)) {
                    EXPECT_TRUE(b->isVisible()) << e.label.toStdString();
                    // A folded control is hidden until its button's menu is opened.
                    EXPECT_FALSE(control->isVisible());
                } else {
                    EXPECT_TRUE(control->isVisible()) << e.label.toStdString();
                    // An unfolded control has to lie wholly within the visible page.
                    EXPECT_TRUE(shown.contains(QRect(control->mapTo(scroller->viewport(), QPoint(0, 0)), control->size())))
                        << e.label.toStdString();
                }
            }
        }
    }
}

TEST_F(RibbonFitTest, ACommandRunsFromAFoldedPanelsMenuAndThePanelReturnsWhenThereIsRoom) {
    CMainFrame frame;
    frame.SetPrompter(&prompts);
    ASSERT_TRUE(frame.NewFile());
    RibbonBar* ribbon = frame.Ribbon();
    // Four Yes answers are queued for any questions the sort may ask.
    for (int i = 0; i < 4; ++i) prompts.Push(platform::PromptAnswer::Yes);
    // At 1024 px on the second page, the Sort panel folds.
    ShowAt(frame, 1024, 768, 1);
    QApplication::setActiveWindow(&frame);
    frame.ActiveView()->setFocus();
    QCoreApplication::processEvents();
    // Refreshes the enabled states, so the sort action can run when it is clicked.
    frame.Actions().Update();
    // Sort: the rightmost panel of its page folds at this width.
    QWidget* control = ribbon->ControlFor(CommandId::SortDescending);
    QToolButton* folded = ribbon->FoldedButtonOf(control);
    ASSERT_NE(folded, nullptr);
    // A dark look draws the pictures anew, in a panel folded away as well.
    auto* button = qobject_cast<QToolButton*>(control);
    ASSERT_NE(button, nullptr);
    // Only the button text colour changes between the two palettes, so any change in the icon
    // comes from redrawing it.
    const QPalette light = ribbon->palette();
    const QImage before = button->icon().pixmap(16).toImage();
    QPalette dark = light;
    dark.setColor(QPalette::ButtonText, Qt::white);
    ribbon->setPalette(dark);
    // The icon is redrawn although its panel is folded and the button is hidden.
    EXPECT_NE(button->icon().pixmap(16).toImage(), before);
    // The light palette is restored before the sort runs.
    ribbon->setPalette(light);
    QSignalSpy triggered(frame.Actions().Action(CommandId::SortDescending), &QAction::triggered);
    QMenu* menu = folded->menu();
    // Opens the folded panel's menu just below its button, as a click on the button would.
    menu->popup(folded->mapToGlobal(QPoint(0, folded->height())));
    QTest::qWait(50);
    // Inside the open menu the control becomes visible and can be clicked.
    ASSERT_TRUE(control->isVisible());
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
    QTest::qWait(50);
    // One click triggers the action exactly once.
    EXPECT_EQ(triggered.count(), 1);
    // The menu closes once its command has run.
    EXPECT_FALSE(menu->isVisible());
    // Focus goes back to the outline, as it does with a click on the page.
    EXPECT_EQ(frame.focusWidget(), frame.ActiveView());
    // Wide again: the panel is back on the page.
    ShowAt(frame, 1900, 1000, 1);
    EXPECT_EQ(ribbon->FoldedButtonOf(control), nullptr);
    EXPECT_TRUE(control->isVisible());
    // The fold button hides once its panel is back on the page.
    EXPECT_FALSE(folded->isVisible());
}

// Each key tip has to point at a visible widget, and no tip's letters may begin another's.
TEST_F(RibbonFitTest, KeyTipsReachFoldedPanelsAndNeverClash) {
    // At 400 and 1024 px some panel folds; at 1900 px none does.
    for (int width : {400, 1024, 1900}) {
        CMainFrame frame;
        frame.SetPrompter(&prompts);
        ASSERT_TRUE(frame.NewFile());
        RibbonBar* ribbon = frame.Ribbon();
        for (int category = 0; category < int(ribbon::Categories().size()); ++category) {
            SCOPED_TRACE(std::to_string(width) + " category " + std::to_string(category));
            ShowAt(frame, width, 768, category);
            QApplication::setActiveWindow(&frame);
            frame.ActiveView()->setFocus();
            QCoreApplication::processEvents();
            QWidget* view = frame.ActiveView();
            // Pressing and releasing Alt by itself shows the category tips.
            QTest::keyPress(view, Qt::Key_Alt, Qt::AltModifier);
            QTest::keyRelease(view, Qt::Key_Alt, Qt::NoModifier);
            ASSERT_TRUE(ribbon->KeyTipsShown());
            // Typing the category's first key-tip letter opens that page's tips, which stay shown.
            QTest::keyClick(view, Qt::Key(ribbon::Categories()[size_t(category)].keyTip[0].unicode()));
            ASSERT_TRUE(ribbon->KeyTipsShown());
            const auto& tips = ribbon->Tips();
            int folded = 0;
            for (size_t i = 0; i < tips.size(); ++i) {
                // The tip's target widget has to still exist.
                ASSERT_FALSE(tips[i].target.isNull());
                EXPECT_TRUE(tips[i].target->isVisible()) << tips[i].letters.toStdString();
                // A tip on a fold button is how a folded panel's commands are reached.
                folded += tips[i].target->objectName() == QLatin1String("ribbonFoldedPanel");
                // Comparing every tip with every other one also catches two equal tips, since a
                // string starts with itself.
                for (size_t j = 0; j < tips.size(); ++j)
                    if (i != j)
                        EXPECT_FALSE(tips[j].letters.startsWith(tips[i].letters))
                            << tips[i].letters.toStdString() << " / " << tips[j].letters.toStdString();
            }
            // On every page, a tip on a fold button is expected exactly at widths below 1280.
            EXPECT_EQ(folded > 0, width < 1280);
            // Escape leaves key-tip mode.
            QTest::keyClick(view, Qt::Key_Escape);
            EXPECT_FALSE(ribbon->KeyTipsShown());
        }
    }
}

}  // namespace
