// Every command of both ribbon tabs clicked with the mouse on the real ribbon of the real
// window, with an outline open: the command does what it says, and the outline keeps the
// keyboard focus (as with a tool bar), so its commands answer, typing goes on where it
// was and its selection stays painted; Find in All Outlines alone hands the keys to the
// words' box of its pane.

#include <gtest/gtest.h>

#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDockWidget>
#include <QMenu>
#include <QSlider>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/frame/CMainFrame.h"
#include "app/frame/CommandActions.h"
#include "app/ribbon/RibbonBar.h"
#include "app/ribbon/RibbonTable.h"
#include "library/ui/search/CFindAllPane.h"
#include "model/OutlineTestSupport.h"
#include "document/COrvelleDoc.h"

using platform::CommandId;
using platform::PromptAnswer;

namespace {

// Closes whatever a click opens (a modal dialog, a menu) and remembers what it was.
class PopupCloser {
public:
    // Polls from the event loop while a click is handled; a modal dialog's exec() runs a nested
    // loop, so the timer still fires inside it and the click can return.
    PopupCloser() {
        // Every 30 ms, so it gets several chances during the 80 ms wait after a click.
        timer_.setInterval(30);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // An open menu is the active popup; it is recorded under the fixed word "menu", since
            // a menu's title is of no use here.
            if (QWidget* popup = QApplication::activePopupWidget()) {
                opened << QStringLiteral("menu");
                popup->close();
            }
            // A modal widget is recorded by its window title; a dialog with no title still adds an
            // entry, so the list is no longer empty.
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened << modal->windowTitle();
                // reject() ends the dialog's exec(), which lets the click that opened it return;
                // other modal widgets are just closed.
                if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
                else modal->close();
            }
            // Also catches dialogs shown without being modal; a dialog rejected above is hidden by
            // then, so it is not counted twice.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) {
                    opened << d->windowTitle();
                    d->reject();
                }
        });
        // Runs from construction until the closer is destroyed at the end of its scope.
        timer_.start();
    }
    // What the click opened, in the order found: "menu" for a popup, otherwise a dialog's title.
    QStringList opened;

private:
    QTimer timer_;
};

// view() and doc() ask the frame each time, so after a command that changes the active document
// (Show Cabinet) they give the new one.
struct Fixture {
    CMainFrame& frame;
    COrvelleView* view() const { return frame.ActiveView(); }
    COrvelleDoc* doc() const { return frame.ActiveDocument(); }
    // The outline's shape as text, which is what the shapeIs checks compare against.
    std::string shape() const { return modeltest::ShapeOf(doc()->GetOutline()); }
};

// One ribbon command to click, the outline it starts from, what to do first and how to check the
// result.
struct Case {
    CommandId id;
    // This default applies only when a case leaves the field out; the {} that Cases() passes
    // yields an empty list, which the test replaces with the same three rows.
    std::vector<std::string> lines = {"alpha", "beta", "gamma"};
    // Before the click, with the caret at the end of "beta" and the outline focused.
    std::function<void(Fixture&)> before = [](Fixture&) {};
    // The effect, checked after the click.
    std::function<void(Fixture&, const QStringList& opened)> check;
    // Where the keys are after the click, when a command takes them from the outline on
    // purpose (none: the outline keeps them).
    std::function<QWidget*(Fixture&)> focus = {};
};

// Gives "(none)" when there is no cabinet, which contains neither "beta" nor "kept": the cut and
// copy checks then fail and the clear check passes.
std::string CabinetShape(CMainFrame& frame) {
    COrvelleDoc* cab = frame.GetFilingCabinet();
    return cab ? modeltest::ShapeOf(cab->GetOutline()) : std::string("(none)");
}

// Each case is listed in the field order id, lines, before, check, focus; {} leaves the lines
// empty (the default rows) or the before-step empty (skipped).
std::vector<Case> Cases() {
    // The wanted shape is captured by value, since the returned check runs long after this call.
    auto shapeIs = [](std::string want) {
        return [want](Fixture& f, const QStringList&) { EXPECT_EQ(f.shape(), want); };
    };
    // Any entry counts, whether a dialog title or "menu".
    auto dialogOpened = [](Fixture&, const QStringList& opened) { EXPECT_FALSE(opened.isEmpty()); };
    auto menuOpened = [](Fixture&, const QStringList& opened) { EXPECT_TRUE(opened.contains("menu")) << opened.join(QLatin1Char(',')).toStdString(); };
    // Refreshes the actions' states before reading one, so the checked mark reflects the
    // formatting that the click just applied.
    auto checkedNow = [](CommandId id) {
        return [id](Fixture& f, const QStringList&) {
            f.frame.Actions().Update();
            EXPECT_TRUE(f.frame.Actions().Action(id)->isChecked());
        };
    };
    // With the caret at the end of "beta", Shift+Home selects back to the start of the row, so the
    // selection is exactly "beta".
    auto selectBeta = [](Fixture& f) {
        QTest::keyClick(f.view(), Qt::Key_Home, Qt::ShiftModifier);
        // ASSERT returns from this lambda only; the test itself goes on to the click.
        ASSERT_TRUE(f.view()->Editor().Selection().HasSelection());
    };
    return {
        {CommandId::Paste, {"alpha", "beta", "gamma"},
         [](Fixture&) { QApplication::clipboard()->setText(QStringLiteral("zz")); }, shapeIs("alpha betazz gamma")},
        {CommandId::Cut, {"alpha", "beta", "gamma"}, selectBeta,
         [](Fixture& f, const QStringList&) {
             // The row is emptied but stays in place, hence the two spaces between "alpha" and
             // "gamma".
             EXPECT_EQ(f.shape(), "alpha  gamma");
             EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("beta"));
         }},
        {CommandId::Copy, {"alpha", "beta", "gamma"}, selectBeta,
         [](Fixture&, const QStringList&) { EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("beta")); }},
        {CommandId::SelectAll, {"alpha", "beta", "gamma"}, {},
         [](Fixture& f, const QStringList&) { EXPECT_TRUE(f.view()->Editor().Selection().IsMultiSelection()); }},
        {CommandId::Bold, {}, {}, checkedNow(CommandId::Bold)},
        {CommandId::Italic, {}, {}, checkedNow(CommandId::Italic)},
        {CommandId::Underline, {}, {}, checkedNow(CommandId::Underline)},
        {CommandId::Strikeout, {}, {}, checkedNow(CommandId::Strikeout)},
        {CommandId::FontColor, {}, [](Fixture& f) { f.frame.SetChosenColor(QColor(200, 15, 18)); },
         [](Fixture& f, const QStringList&) { EXPECT_EQ(f.view()->Editor().Layout().TextColor(), QColor(200, 15, 18)); }},
        {CommandId::HideCheckboxes, {}, [](Fixture& f) { f.view()->Editor().Layout().SetCheckMode(CheckMode::ShowCheckboxes); },
         [](Fixture& f, const QStringList&) { EXPECT_EQ(f.view()->Editor().Layout().CheckMode(), CheckMode::HideCheckboxes); }},
        {CommandId::ShowCheckboxes, {}, [](Fixture& f) { f.view()->Editor().Layout().SetCheckMode(CheckMode::HideCheckboxes); },
         [](Fixture& f, const QStringList&) { EXPECT_EQ(f.view()->Editor().Layout().CheckMode(), CheckMode::ShowCheckboxes); }},
        {CommandId::HideCheckedItems, {}, [](Fixture& f) { f.view()->Editor().Layout().SetCheckMode(CheckMode::ShowCheckboxes); },
         [](Fixture& f, const QStringList&) { EXPECT_EQ(f.view()->Editor().Layout().CheckMode(), CheckMode::HideCheckedItems); }},
        // The slider's steps are the window's tests' (the offscreen groove does not page);
        // here it must leave the outline its focus.
        {CommandId::HeadingLevel, {"alpha", " beta", "  gamma"}, {},
         [](Fixture& f, const QStringList&) { EXPECT_FALSE(f.frame.HeadingLevelSlider()->hasFocus()); }},
        {CommandId::Find, {}, {}, dialogOpened},
        {CommandId::FindReplace, {}, {}, dialogOpened},
        {CommandId::FindInAllOutlines, {}, {},
         [](Fixture& f, const QStringList&) { EXPECT_TRUE(f.frame.FindAllDock()->isVisible()); },
         [](Fixture& f) -> QWidget* { return f.frame.FindAll()->QueryBox(); }},
        {CommandId::FindPrevious, {"gamma", "beta", "alpha"},
         [](Fixture& f) { f.view()->Editor().Find().SetSearch(QStringLiteral("gamma"), 0); },
         [](Fixture& f, const QStringList&) {
             // With rows gamma, beta, alpha and the caret in "beta", searching backwards has to
             // land on the first row.
             ASSERT_TRUE(f.view()->Editor().Selection().HasSelection());
             EXPECT_EQ(f.view()->Editor().Selection().SelectionStart().node->item.GetText(), QStringLiteral("gamma"));
         }},
        {CommandId::FindNext, {}, [](Fixture& f) { f.view()->Editor().Find().SetSearch(QStringLiteral("gamma"), 0); },
         [](Fixture& f, const QStringList&) {
             // With the default rows and the caret at the end of "beta", searching forwards lands
             // on the third row.
             ASSERT_TRUE(f.view()->Editor().Selection().HasSelection());
             EXPECT_EQ(f.view()->Editor().Selection().SelectionStart().node->item.GetText(), QStringLiteral("gamma"));
             // The match is painted in the highlight colour.
             const QImage img = f.view()->viewport()->grab().toImage();
             // The painter's colour at index 4 is what the test takes as the highlight.
             const QColor highlight = f.view()->Editor().Painter().GetColor(4);
             // Only pixels exactly equal to that colour count.
             int lit = 0;
             for (int y = 0; y < img.height(); ++y)
                 for (int x = 0; x < img.width(); ++x) lit += img.pixelColor(x, y) == highlight;
             // More than 20 such pixels means a painted area, not a few stray pixels that happen
             // to match.
             EXPECT_GT(lit, 20);
         }},
        {CommandId::InsertDate, {}, {}, dialogOpened},
        {CommandId::InsertTime, {}, {}, dialogOpened},
        {CommandId::WindowList, {}, {}, menuOpened},
        {CommandId::NewItem, {}, {}, shapeIs("alpha beta  gamma")},
        {CommandId::DuplicateItem, {}, {}, shapeIs("alpha beta beta gamma")},
        {CommandId::DeleteItem, {}, {}, shapeIs("alpha gamma")},
        {CommandId::MoveLeft, {"alpha", " beta", "gamma"}, {}, shapeIs("alpha beta gamma")},
        {CommandId::MoveRight, {}, {}, shapeIs("alpha(beta) gamma")},
        {CommandId::MoveUp, {}, {}, shapeIs("beta alpha gamma")},
        {CommandId::MoveDown, {}, {}, shapeIs("alpha gamma beta")},
        {CommandId::DeleteChecked, {"alpha", "*beta", "gamma"}, {}, shapeIs("alpha gamma")},
        {CommandId::UncheckChecked, {"alpha", "*beta", "gamma"}, {}, shapeIs("alpha beta gamma")},
        {CommandId::LineScheme, {}, {}, menuOpened},
        {CommandId::LineDivider, {}, {}, menuOpened},
        {CommandId::AttachNote, {}, {}, dialogOpened},
        {CommandId::AttachDrawing, {}, {}, dialogOpened},
        {CommandId::ShowCabinet, {}, {},
         [](Fixture& f, const QStringList&) { EXPECT_TRUE(f.doc()->IsFilingCabinet()); }},
        {CommandId::CutToCabinet, {}, {},
         [](Fixture& f, const QStringList&) {
             // Cutting to the cabinet removes "beta" from the outline and leaves no empty row,
             // unlike Cut.
             EXPECT_EQ(f.shape(), "alpha gamma");
             EXPECT_NE(CabinetShape(f.frame).find("beta"), std::string::npos);
         }},
        {CommandId::CopyToCabinet, {}, {},
         [](Fixture& f, const QStringList&) {
             // Copying leaves the outline as it was.
             EXPECT_EQ(f.shape(), "alpha beta gamma");
             EXPECT_NE(CabinetShape(f.frame).find("beta"), std::string::npos);
         }},
        {CommandId::ClearCabinet, {}, [](Fixture& f) { f.frame.AppendToCabinet(QStringLiteral("kept")); },
         [](Fixture& f, const QStringList&) { EXPECT_EQ(CabinetShape(f.frame).find("kept"), std::string::npos); }},
        {CommandId::SortAscending, {"gamma", "alpha", "beta"}, {}, shapeIs("alpha beta gamma")},
        {CommandId::SortDescending, {"gamma", "alpha", "beta"}, {}, shapeIs("gamma beta alpha")},
    };
}

// Each test gets its own temporary home, so settings and saved outlines never touch the user's
// files and are removed with the folder.
class RibbonClicksTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        // HOME and XDG_CONFIG_HOME both point into the temporary folder, so settings written by
        // the frame land there.
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    }
    // Builds an outline from the rows, saves it as a new file under data and returns its path.
    QString MakeFile(const std::vector<std::string>& lines) {
        COutlineMan o;
        modeltest::Load(o, lines);
        // ++files numbers the files from 1, so every case opens a fresh file: clicked1.orv,
        // clicked2.orv and so on.
        const QString path = home.path() + QStringLiteral("/data/clicked%1.orv").arg(++files);
        // Save reports success with 1; the "data" folder has to exist already, which the test
        // creates before its first case.
        EXPECT_EQ(o.Save(path), 1);
        return path;
    }
    QTemporaryDir home;
    int files = 0;
};

// Where a click on the control lands: the button's face (left of a split button's arrow),
// or for the slider right of its handle.
QPoint ClickPoint(QWidget* w) {
    // Clicks 4 px from the slider's right end, at half its height, so the press lands on the
    // groove to the right of the handle and not on the handle.
    if (qobject_cast<QSlider*>(w)) return QPoint(w->width() - 4, w->height() / 2);
    // The left 4 px of a split button hit its face, which runs the command, not the arrow, which
    // would open the menu.
    if (auto* b = qobject_cast<QToolButton*>(w); b && b->popupMode() == QToolButton::MenuButtonPopup)
        return QPoint(4, w->height() / 2);
    return w->rect().center();
}

// Clicks each command once on a fresh window and checks both its effect and where the keyboard
// focus ends up.
TEST_F(RibbonClicksTest, EveryCommandOfBothTabsWorksByMouseAndTheOutlineKeepsTheFocus) {
    const std::vector<Case> cases = Cases();
    // Every control of the table is covered but the combos, which take the focus on
    // purpose (a font name is typed into them).
    for (const ribbon::Entry& e : ribbon::RibbonEntries()) {
        if (e.kind == ribbon::Control::FontName || e.kind == ribbon::Control::FontSize ||
            e.kind == ribbon::Control::UserCombo)
            continue;
        EXPECT_TRUE(std::any_of(cases.begin(), cases.end(), [&](const Case& c) { return c.id == e.id; }))
            << "no case for " << e.label.toStdString();
    }
    // Created before the first MakeFile, which saves into this folder.
    QDir().mkpath(home.path() + "/data");
    for (const Case& c : cases) {
        const ribbon::Entry* entry = nullptr;
        // Finds the table entry for the case; it gives the category for the tab and the label for
        // messages.
        for (const ribbon::Entry& e : ribbon::RibbonEntries())
            if (e.id == c.id) entry = &e;
        ASSERT_NE(entry, nullptr) << int(c.id);
        SCOPED_TRACE(entry->label.toStdString());
        // A new window for each case, so one command's effects (clipboard aside) do not carry over
        // into the next.
        CMainFrame frame;
        platform::ScriptedPrompter prompts;
        frame.SetPrompter(&prompts);
        // Four Yes answers are queued for any questions the frame asks during the case.
        for (int i = 0; i < 4; ++i) prompts.Push(PromptAnswer::Yes);
        // At 1300 px, wider than the 1280 at which no panel folds, so each control sits on its
        // page and can be clicked directly.
        frame.resize(1300, 800);
        frame.SetDataFolder(home.path() + "/data");
        // An empty list, the value of every case given {}, means the three default rows.
        ASSERT_TRUE(frame.OpenFile(MakeFile(c.lines.empty() ? std::vector<std::string>{"alpha", "beta", "gamma"}
                                                            : c.lines)));
        frame.show();
        // The window has to be active for the outline's focus to be real focus; hasFocus() is
        // false in an inactive window.
        QApplication::setActiveWindow(&frame);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        Fixture f{frame};
        f.view()->setFocus();
        QCoreApplication::processEvents();
        ASSERT_TRUE(f.view()->hasFocus());
        // The caret at the end of "beta" (the second row of every fixture).
        QTest::keyClick(f.view(), Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(f.view(), Qt::Key_Down);
        QTest::keyClick(f.view(), Qt::Key_End);
        if (c.before) c.before(f);
        // Refreshes the enabled states after the before-step; commands such as Cut are enabled
        // only once there is a selection, which the assertion below relies on.
        frame.Actions().Update();

        RibbonBar* ribbon = frame.Ribbon();
        // The first category's page is tab 0; every other entry is on tab 1.
        ribbon->Tabs()->setCurrentIndex(entry->category == ribbon::Categories()[0].name ? 0 : 1);
        QWidget* control = ribbon->ControlFor(c.id);
        ASSERT_NE(control, nullptr);
        // Lets the tab switch show and lay out the page before the control's visibility is tested.
        QCoreApplication::processEvents();
        ASSERT_TRUE(control->isVisible());
        ASSERT_TRUE(control->isEnabled());
        QStringList opened;
        {
            PopupCloser closer;
            QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, ClickPoint(control));
            // Runs the event loop long enough for the command to finish and for the closer to
            // close what it opened.
            QTest::qWait(80);
            // Copied out before the closer is destroyed at the end of this block.
            opened = closer.opened;
        }
        ASSERT_NE(f.view(), nullptr);
        // The outline is the window's focus; once a dialog has gone the window is active
        // again (the window manager's part) and the outline has the keys.
        QWidget* keys = c.focus ? c.focus(f) : f.view();
        // The window's focus widget holds even while the window is inactive, so this check needs
        // no activation.
        EXPECT_EQ(frame.focusWidget(), keys);
        // After a dialog the window is made active again, as a window manager would do, before
        // real focus is checked.
        if (!opened.isEmpty()) QApplication::setActiveWindow(&frame);
        QCoreApplication::processEvents();
        EXPECT_TRUE(keys->hasFocus()) << "focus on "
                                          << (QApplication::focusWidget()
                                                  ? QApplication::focusWidget()->metaObject()->className()
                                                  : "nothing");
        // The effect is checked last, once the focus has been settled.
        c.check(f, opened);
        // The outlines and the cabinet are marked unmodified before the frame goes out of scope at
        // the end of the loop.
        for (COrvelleDoc* d : frame.Documents()) d->SetModified(false);
        if (frame.FilingCabinet()) frame.FilingCabinet()->SetModified(false);
    }
}

}  // namespace
