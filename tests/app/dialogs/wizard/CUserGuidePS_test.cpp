// The first start's wizard driven as a person would, with the sync's calls coming from
// the test's thread or from a thread of their own, as the listener makes them.

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/dialogs/wizard/CUserGuidePS.h"
#include "sync/CUserItem.h"
#include "support/DialogAccess.h"

namespace {

// How a wizard button appears: not visible, visible but disabled, or visible and enabled.
enum class Shown { Hidden, Greyed, Enabled };

// Turns a state into a word so that EXPECT_STREQ failures print "greyed" rather than a number.
const char* ToText(Shown s) {
    switch (s) {
        case Shown::Hidden: return "hidden";
        case Shown::Greyed: return "greyed";
        case Shown::Enabled: return "enabled";
    }
    // Reached only for a value outside the three enumerators.
    return "?";
}

// A shown wizard and the hands that drive it.
struct Wizard {
    // Shows the wizard and waits for it to be exposed, so clicks and visibility checks act on real
    // widgets.
    Wizard() {
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    }

    // Visibility is checked first: a hidden button reports Hidden whatever its enabled state.
    Shown state(QWizard::WizardButton which) const {
        QAbstractButton* b = w.button(which);
        if (!b->isVisible()) return Shown::Hidden;
        return b->isEnabled() ? Shown::Enabled : Shown::Greyed;
    }
    void click(QWizard::WizardButton which) { QTest::mouseClick(w.button(which), Qt::LeftButton); }
    // A text or picture of the page that shows.
    QLabel* label(const char* name) const { return w.currentPage()->findChild<QLabel*>(QLatin1String(name)); }
    QPushButton* standaloneButton() const { return w.findChild<QPushButton*>(QStringLiteral("standaloneButton")); }

    // N presses Next, B presses Back, U is a created user reported on the wizard's thread.
    void play(const std::string& steps) {
        // Steps run in order on the test's thread, and characters other than N, B and U are
        // ignored; a click on a disabled button does nothing, which "NN" relies on.
        for (char c : steps) {
            if (c == 'N') click(QWizard::NextButton);
            if (c == 'B') click(QWizard::BackButton);
            if (c == 'U') w.OnUserCreated();
        }
    }

    // Held by value, so the wizard lives exactly as long as its driver, and the constructor has
    // shown it by the time any test uses it.
    CUserGuidePS w;
};

// A handheld user with a fixed default device id, so only the name varies from test to test.
CUserItem MakeUser(const QString& name, const QString& deviceId = QStringLiteral("8f2c41d0-77aa")) {
    return CUserItem(UserRecord{name, deviceId, CUserItem::HandheldKind()});
}

TEST(UserGuide, EveryControlOfItsPagesIsNamedAndReachedByTab) {
    CUserGuidePS w;
    // Visits at most four pages and stops when Next cannot be pressed, as on the create-user page
    // before any user exists.
    for (int page = 0; page < 4 && w.currentPage(); ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(dialogaccess::Unnamed(&w), std::vector<std::string>{});
        EXPECT_EQ(dialogaccess::KeysLeadingNowhere(&w), std::vector<std::string>{});
        EXPECT_EQ(dialogaccess::NotReachedByTab(&w), std::vector<std::string>{});
        QAbstractButton* next = w.button(QWizard::NextButton);
        if (!next || !next->isVisible() || !next->isEnabled()) break;
        // click() rather than a mouse click, since this wizard is never shown.
        next->click();
    }
}

TEST(UserGuide, ButtonsAndStepsFollowThePageAndTheCreatedUser) {
    struct Case {
        const char* name;
        std::string steps;
        int page;
        Shown back, next, finish, cancel;
    };
    const auto H = Shown::Hidden, G = Shown::Greyed, E = Shown::Enabled;
    // Next on the create-user page stays greyed until a user is reported, before or after reaching
    // it, and that survives Back and Next; the finish page hides Back, Next and Cancel and offers
    // only Finish.
    const Case cases[] = {
        {"welcome", "", 0, G, E, H, E},
        {"welcome after a sync", "U", 0, G, E, H, E},
        {"create user, waiting", "N", 1, E, G, H, E},
        {"next refused while waiting", "NN", 1, E, G, H, E},
        {"sync while create user shows", "NU", 1, E, E, H, E},
        {"sync on welcome, then on", "UN", 1, E, E, H, E},
        {"back before any sync", "NB", 0, G, E, H, E},
        {"back and return before any sync", "NBN", 1, E, G, H, E},
        {"back and return after a sync", "NUBN", 1, E, E, H, E},
        {"finish", "NUN", 2, H, H, E, H},
    };
    // Step labels in page order, so label i must be enabled only while page i shows.
    const char* const steps[] = {"stepWelcome", "stepCreateUser", "stepFinish"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Wizard wiz;
        wiz.play(c.steps);
        EXPECT_EQ(wiz.w.currentId(), c.page);
        EXPECT_STREQ(ToText(wiz.state(QWizard::BackButton)), ToText(c.back));
        EXPECT_STREQ(ToText(wiz.state(QWizard::NextButton)), ToText(c.next));
        EXPECT_STREQ(ToText(wiz.state(QWizard::FinishButton)), ToText(c.finish));
        EXPECT_STREQ(ToText(wiz.state(QWizard::CancelButton)), ToText(c.cancel));
        for (int i = 0; i < 3; ++i) {
            QLabel* step = wiz.label(steps[i]);
            ASSERT_NE(step, nullptr);
            EXPECT_EQ(step->isEnabled(), i == c.page) << steps[i];
        }
    }
}

TEST(UserGuide, EveryTextStandsWholeInItsFont) {
    struct Text {
        const char* name;
        const char* text;
        bool bold;
    };
    const Text step[] = {
        {"stepsTitle", "Steps:", false},
        {"stepWelcome", "1. Welcome", true},
        {"stepCreateUser", "2. Create User", true},
        {"stepFinish", "3. Finish!", true},
    };
    const Text welcome[] = {
        {"welcomeTitle", "Welcome to the Orvelle Setup Wizard!", true},
        {"beforeYouBegin", "Before you begin, please ensure:", false},
        {"ensureAppRunning", "1. Orvelle is running on your iPhone or iPod touch.", false},
        {"ensureWifi", "2. iPhone or iPod touch is connected to Wi-Fi.", false},
        {"ensureNetwork", "3. This computer running the wizard is also connected to ", false},
        {"ensureNetworkMore", "  the same local network connection (Wi-Fi or Wired)", false},
        // A handheld is not needed, and the page says where to go without one.
        {"handheldOptional", "No handheld? Orvelle works on this computer alone: press Next and", false},
        {"handheldOptionalMore", "  choose \"Use Orvelle without a handheld\".", false},
    };
    const Text createUser[] = {
        {"createUserTitle", "Create Orvelle user account on the desktop:", true},
        {"syncStepTools", "1. Open the Tools menu in Orvelle on your iPhone or iPod touch", false},
        {"syncStepSelect", "2. Select \"Sync\"", false},
        {"syncStepChoose", "3. Choose the name of the desktop computer you want to sync with", false},
        {"syncStepTap", "4. Tap on \"Start Sync\" button", false},
        {"ipAddressNote", "Note: IP address displayed is that of the desktop computer", false},
    };
    const Text finish[] = {
        {"finishText", "Congratulations! You have created Anna's iPhone", true},
        {"tipsTitle", "Tips on Getting Started:", false},
        {"tipSameProcedure", "1. Follow the same procedure to synchronize Orvelle documents between", false},
        {"tipSameProcedureMore", " the desktop and the handheld. Sync settings are found in the File menu option",
         false},
    };
    struct Page {
        std::string reach;
        const Text* texts;
        size_t count;
    };
    // Played one after another on the same wizard: from the create-user page, "NUN" has its first
    // N refused, U enables Next, and the last N reaches the finish page.
    const Page pages[] = {
        {"", welcome, std::size(welcome)},
        {"N", createUser, std::size(createUser)},
        {"NUN", finish, std::size(finish)},
    };
    Wizard wiz;
    CUserItem anna = MakeUser(QStringLiteral("Anna's iPhone"));
    // Set before the finish page is reached, so its text names this user.
    wiz.w.SetFinishText(&anna);
    EXPECT_EQ(wiz.w.windowTitle(), QStringLiteral("Orvelle Setup Wizard"));
    auto check = [&](const Text& t) {
        SCOPED_TRACE(t.name);
        QLabel* l = wiz.label(t.name);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->text(), QString::fromUtf8(t.text));
        EXPECT_EQ(l->font().family(), QStringLiteral("Arial"));
        // A pixel size rather than points keeps the text the same size whatever the screen
        // density.
        EXPECT_EQ(l->font().pixelSize(), 15);
        EXPECT_EQ(l->font().weight(), t.bold ? QFont::Bold : QFont::Normal);
        // Shown whole: the window holds the text at its full size.
        EXPECT_TRUE(l->isVisible());
        EXPECT_GE(l->width(), l->sizeHint().width());
        EXPECT_GE(l->height(), l->sizeHint().height());
        // The label's rectangle, mapped into the wizard, must lie inside the window, so no text is
        // cut off at its edge.
        EXPECT_TRUE(wiz.w.rect().contains(QRect(l->mapTo(&wiz.w, QPoint(0, 0)), l->size())));
    };
    const QSize size = wiz.w.size();
    for (const Page& page : pages) {
        wiz.play(page.reach);
        // Every page must fit the size the wizard opened at, without resizing.
        EXPECT_EQ(wiz.w.size(), size) << "the window keeps its size from page to page";
        for (size_t i = 0; i < page.count; ++i) check(page.texts[i]);
        // The step list is checked again on every page.
        for (const Text& t : step) check(t);
    }
}

TEST(UserGuide, FinishTextNamesTheCreatedUserOrJustUser) {
    CUserItem phone = MakeUser(QStringLiteral("Jörg’s iPod touch"));
    struct Case {
        const char* name;
        CUserItem* user;
        QString text;
    };
    const Case cases[] = {
        {"a handheld's user", &phone, QStringLiteral("Congratulations! You have created Jörg’s iPod touch")},
        {"no user", nullptr, QStringLiteral("Congratulations! You have created User")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Wizard wiz;
        // "NU" makes the finish page reachable; the finish text is set afterwards, and null gives
        // the word "User".
        wiz.play("NU");
        wiz.w.SetFinishText(c.user);
        wiz.play("N");
        EXPECT_EQ(wiz.label("finishText")->text(), c.text);
        // CreatedUser returns the pointer handed to SetFinishText, null included.
        EXPECT_EQ(wiz.w.CreatedUser(), c.user);
    }
}

TEST(UserGuide, CallsFromTheSyncThreadTakeEffectOnTheWizardsThread) {
    Wizard wiz;
    wiz.play("N");
    CUserItem user = MakeUser(QStringLiteral("Kitchen iPhone"));
    std::thread listener([&] {
        // Both calls come from another thread, as the listener makes them.
        wiz.w.OnUserCreated();
        wiz.w.SetFinishText(&user);
    });
    listener.join();
    // Nothing has changed until the wizard's own thread runs its events.
    EXPECT_STREQ(ToText(wiz.state(QWizard::NextButton)), ToText(Shown::Greyed));
    EXPECT_EQ(wiz.w.CreatedUser(), nullptr);
    // qWaitFor runs events until the calls take effect; Next also takes the focus, so the keyboard
    // can continue at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return wiz.state(QWizard::NextButton) == Shown::Enabled; }));
    EXPECT_TRUE(wiz.w.button(QWizard::NextButton)->hasFocus());
    EXPECT_EQ(wiz.w.CreatedUser(), &user);
    wiz.play("N");
    EXPECT_EQ(wiz.label("finishText")->text(), QStringLiteral("Congratulations! You have created Kitchen iPhone"));
}

TEST(UserGuide, RunEndsByFinishOrByCancelFromAnyPage) {
    struct Case {
        const char* name;
        std::string steps;
        std::function<void(CUserGuidePS&)> leave;
        int result;
        int marker;
    };
    // Makes an action that clicks the given button of whichever wizard it is handed.
    auto press = [](QWizard::WizardButton which) {
        return [which](CUserGuidePS& w) { QTest::mouseClick(w.button(which), Qt::LeftButton); };
    };
    auto closeWindow = [](CUserGuidePS& w) { w.close(); };
    auto escape = [](CUserGuidePS& w) { QTest::keyClick(&w, Qt::Key_Escape); };
    const Case cases[] = {
        {"finish", "NUN", press(QWizard::FinishButton), CUserGuidePS::Finished, 0},
        {"cancel on welcome", "", press(QWizard::CancelButton), CUserGuidePS::Cancelled, 16},
        {"cancel while waiting", "N", press(QWizard::CancelButton), CUserGuidePS::Cancelled, 16},
        {"cancel after a sync", "NU", press(QWizard::CancelButton), CUserGuidePS::Cancelled, 16},
        {"escape while waiting", "N", escape, CUserGuidePS::Cancelled, 16},
        {"window closed on welcome", "", closeWindow, CUserGuidePS::Cancelled, 16},
        {"window closed on finish", "NUN", closeWindow, CUserGuidePS::Cancelled, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CUserGuidePS w;
        bool driven = false;
        // Run blocks until the wizard closes, so the steps are driven from a zero-delay timer
        // inside Run's own event loop.
        QTimer::singleShot(0, &w, [&] {
            driven = QTest::qWaitForWindowExposed(&w);
            for (char s : c.steps) {
                if (s == 'N') QTest::mouseClick(w.button(QWizard::NextButton), Qt::LeftButton);
                if (s == 'U') w.OnUserCreated();
            }
            c.leave(w);
            // A way out that failed would leave the loop running: end it as Finish
            // would not, with a result no case expects.
            if (w.isVisible()) static_cast<QDialog&>(w).done(-1);
        });
        // Only Finish yields Finished; closing the window, even on the finish page, counts as
        // Cancelled.
        EXPECT_EQ(w.Run(), c.result);
        EXPECT_TRUE(driven);
        // CancelMarker is 0 after Finish and 16 after every way of cancelling listed here.
        EXPECT_EQ(w.CancelMarker(), c.marker);
        EXPECT_FALSE(w.isVisible());
    }
}

TEST(UserGuide, StandaloneButtonMakesTheUserThroughTheOwner) {
    CUserItem standalone(UserRecord{QStringLiteral("Standalone"), CUserItem::MakeStandaloneDeviceID(),
                                    CUserItem::StandaloneKind()});
    struct Case {
        const char* name;
        bool withCreator;
        CUserItem* made;
        int page;
        CUserItem* kept;
        Shown next;
    };
    const Case cases[] = {
        {"owner makes the user", true, &standalone, 2, &standalone, Shown::Hidden},
        {"owner fails", true, nullptr, 1, nullptr, Shown::Greyed},
        {"no owner", false, nullptr, 1, nullptr, Shown::Greyed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Wizard wiz;
        int calls = 0;
        // Without SetStandaloneCreator the button has nothing to call.
        if (c.withCreator)
            wiz.w.SetStandaloneCreator([&] {
                ++calls;
                return c.made;
            });
        wiz.play("N");
        QPushButton* button = wiz.standaloneButton();
        ASSERT_NE(button, nullptr);
        // Alt+W reaches it from the keyboard; screen readers hear the text without the mark.
        EXPECT_EQ(button->text(), QStringLiteral("Use Orvelle &without a handheld"));
        EXPECT_EQ(button->accessibleName(), QStringLiteral("Use Orvelle without a handheld"));
        QTest::mouseClick(button, Qt::LeftButton);
        // The creator runs once per click, and never when none was set.
        EXPECT_EQ(calls, c.withCreator ? 1 : 0);
        // Only a user returned by the creator moves the wizard to the finish page; a null one
        // keeps the create-user page with Next greyed.
        EXPECT_EQ(wiz.w.currentId(), c.page);
        EXPECT_EQ(wiz.w.CreatedUser(), c.kept);
        EXPECT_STREQ(ToText(wiz.state(QWizard::NextButton)), ToText(c.next));
        if (c.kept) {
            EXPECT_EQ(wiz.label("finishText")->text(), QStringLiteral("Congratulations! You have created Standalone"));
            EXPECT_STREQ(ToText(wiz.state(QWizard::BackButton)), ToText(Shown::Hidden));
            EXPECT_STREQ(ToText(wiz.state(QWizard::CancelButton)), ToText(Shown::Hidden));
        }
    }
}

TEST(UserGuide, PicturesPaintSharpAtTwiceTheScale) {
    struct Picture {
        const char* name;
        std::string reach;
    };
    const Picture pictures[] = {
        {"handheldPicture", ""},    {"wifiPicture", ""},          {"desktopPicture", ""},
        {"syncScreenPicture", "N"}, {"finishPicture", "NUN"},
    };
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.name);
        Wizard wiz;
        wiz.play(p.reach);
        QLabel* picture = wiz.label(p.name);
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(picture->isVisible());
        EXPECT_FALSE(picture->accessibleName().isEmpty());
        // Twice the label's size with a device pixel ratio of 2, so the label paints as it would
        // on a screen at twice the scale.
        QImage image(picture->size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        // Starts fully transparent, so any pixel left untouched counts as unpainted.
        image.fill(Qt::transparent);
        // Renders only the label and its children at the image's origin.
        picture->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        // Drawn, not an empty box; and drawn for the finer grid, so some edge pixel
        // is neither clear nor solid.
        int painted = 0, partial = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const int a = qAlpha(image.pixel(x, y));
                painted += a > 0;
                partial += a > 0 && a < 255;
            }
        }
        // More than an eighth of the pixels must carry some alpha, so an empty or nearly empty
        // label fails.
        EXPECT_GT(painted, image.width() * image.height() / 8);
        // At least one partly transparent pixel shows the edges were smoothed for the finer grid,
        // not merely scaled up.
        EXPECT_GT(partial, 0);
    }
}

}  // namespace
