// The looks: what each applies to the application, that each stays readable light and
// dark, what is stored, and how the desktop's colour scheme is followed (the portal is
// played on a private bus).

#include <gtest/gtest.h>

#include <map>
#include <set>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTest>
#include <QThread>

#include "config/CAppSettings.h"
#include "config/ConfigTable.h"
#include "app/frame/AppLook.h"
#include "platform/ColorContrast.h"
#include "platform/MemorySettingsStore.h"

using namespace looks;

namespace {

const QString kWorkspace = QStringLiteral("Workspace");
const QString kLookName = QStringLiteral("ApplicationLook");

// Each test sees the colour scheme it sets, whatever the machine's desktop prefers.
class SchemeEnv {
public:
    // Keeps the old value and, apart from it, whether the variable was set at all, because qgetenv
    // gives the same empty result for an unset variable as for one set to nothing. A null value
    // unsets the variable for the object's lifetime.
    explicit SchemeEnv(const char* value) : old_(qgetenv("ORVELLE_COLOR_SCHEME")), had_(qEnvironmentVariableIsSet("ORVELLE_COLOR_SCHEME")) {
        if (value) qputenv("ORVELLE_COLOR_SCHEME", value);
        else qunsetenv("ORVELLE_COLOR_SCHEME");
    }
    // Puts back exactly what was there before, set or unset, so one test's scheme never reaches
    // the next test or the machine's later runs.
    ~SchemeEnv() {
        if (had_) qputenv("ORVELLE_COLOR_SCHEME", old_);
        else qunsetenv("ORVELLE_COLOR_SCHEME");
    }

private:
    QByteArray old_;
    bool had_;
};

// Each test gets fresh settings in memory and the environment pinned to "light", so the desktop of
// the machine running the tests decides nothing unless a test changes it.
class LookTest : public ::testing::Test {
protected:
    // Gives -1 when no look has been stored, so a test can tell "nothing written" from any real
    // id.
    int stored() const { return settings.FindInt(kWorkspace, kLookName).value_or(-1); }

    SchemeEnv scheme{"light"};
    platform::MemorySettingsStore store;
    // Declared after store because it takes store by reference; members are built in declaration
    // order, so swapping the two lines would hand it an object not yet built.
    CAppSettings settings{store};
};

// Ids run without gaps from 210 in menu order: index 0 is 210 and index 8 is 218. The labels keep
// their '&' mnemonic markers.
TEST_F(LookTest, TableListsTheNineLooksInMenuOrder) {
    const char* const labels[] = {"Windows &2000", "Office &XP", "&Windows XP", "Office 200&3",
                                  "Visual Studio.NET 200&5", "Office 2007 (&Blue Style)", "Office 2007 (B&lack Style)",
                                  "Office 2007 (&Silver Style)", "Office 2007 (&Aqua Style)"};
    const auto& table = LookTable();
    ASSERT_EQ(table.size(), std::size(labels));
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(int(table[i].id), 210 + int(i));
        EXPECT_EQ(table[i].name, QString::fromLatin1(labels[i]));
    }
}

TEST_F(LookTest, StoredValuesOutsideTheLooksMeanOffice2007Blue) {
    // Pairs of stored value and the look it becomes: 210 to 218 pass through unchanged, and
    // everything else, just below (209), just above (219), zero, far off or negative, becomes 215,
    // the sixth entry of the table.
    const std::pair<int, int> cases[] = {{210, 210}, {214, 214}, {218, 218}, {209, 215},
                                         {219, 215}, {0, 215},   {300, 215}, {-1, 215}};
    for (auto [in, out] : cases) EXPECT_EQ(NormalizedLook(in), out) << in;
}

TEST_F(LookTest, EachLookAppliesItsOwnPaletteAndSheet) {
    LookManager manager(settings);
    QSignalSpy changed(&manager, &LookManager::lookChanged);
    // Keyed by the window colour, so two looks with the same colour would collapse into one entry
    // and the size check below would fail.
    std::map<QRgb, int> windows;
    std::set<QString> sheets;
    for (const LookInfo& look : LookTable()) {
        const int id = int(look.id);
        SCOPED_TRACE(id);
        // Each switch must store the id, apply the palette and sheet the look functions build for
        // the light variant, and emit lookChanged once; the spy should count nine.
        ASSERT_TRUE(manager.SwitchTo(id));
        EXPECT_EQ(manager.Current(), id);
        EXPECT_EQ(stored(), id);
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), LookPalette(id, false).color(QPalette::Window));
        EXPECT_EQ(qApp->styleSheet(), LookStyleSheet(id, false));
        EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("#ribbonPanel")));
        windows[QApplication::palette().color(QPalette::Window).rgb()] = id;
        sheets.insert(qApp->styleSheet());
    }
    EXPECT_EQ(windows.size(), LookTable().size()) << "two looks share a window colour";
    EXPECT_EQ(sheets.size(), LookTable().size());
    EXPECT_EQ(changed.count(), int(LookTable().size()));
    // With the sheet cleared, the widget style underneath must be Fusion, the one every sheet was
    // drawn against.
    qApp->setStyleSheet(QString());  // what is left is the style the sheets were drawn on
    EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
}

// What the outline view, the lists and the dialogs draw with must read, light and dark.
TEST_F(LookTest, EveryLookIsReadableLightAndDark) {
    struct Pair {
        const char* what;
        QPalette::ColorRole fg, bg;
        double least;
    };
    // Body text on windows and pages must reach a contrast of 7; buttons, selections and tooltips
    // must reach 4.5. Across both variants and nine looks that makes 90 checks.
    const Pair pairs[] = {
        {"text on window", QPalette::WindowText, QPalette::Window, 7.0},
        {"text on page", QPalette::Text, QPalette::Base, 7.0},
        {"button text", QPalette::ButtonText, QPalette::Button, 4.5},
        {"selected text", QPalette::HighlightedText, QPalette::Highlight, 4.5},
        {"tooltips", QPalette::ToolTipText, QPalette::ToolTipBase, 4.5},
    };
    for (bool dark : {false, true}) {
        for (const LookInfo& look : LookTable()) {
            const QPalette p = LookPalette(int(look.id), dark);
            for (const Pair& pair : pairs) {
                EXPECT_GE(platform::Contrast(p.color(pair.fg), p.color(pair.bg)), pair.least)
                    << int(look.id) << (dark ? " dark: " : " light: ") << pair.what;
            }
        }
    }
}

TEST_F(LookTest, EveryPartOfEverySheetIsReadable) {
    for (bool dark : {false, true}) {
        for (const LookInfo& look : LookTable()) {
            // LookTextPairs lists, for each part of a look's sheet, the text and background
            // colours it paints with; every such pair must reach 4.5 in both variants.
            for (const TextOnBackground& pair : LookTextPairs(int(look.id), dark)) {
                EXPECT_GE(platform::Contrast(pair.text, pair.background), 4.5)
                    << int(look.id) << (dark ? " dark: " : " light: ") << pair.part.toStdString() << " "
                    << pair.text.name().toStdString() << " on " << pair.background.name().toStdString();
            }
        }
    }
}

TEST_F(LookTest, DarkVariantsAreDarkWithLightTextAndKeepTheirOwnSheet) {
    std::set<QString> sheets;
    for (const LookInfo& look : LookTable()) {
        const int id = int(look.id);
        const QPalette p = LookPalette(id, true);
        // Every surface: the window and the pages of the lists, the fields and the outlines.
        for (QPalette::ColorRole surface : {QPalette::Window, QPalette::Base, QPalette::AlternateBase, QPalette::Button})
            EXPECT_LT(p.color(surface).lightness(), 90) << id << " role " << int(surface);
        EXPECT_GT(p.color(QPalette::WindowText).lightness(), 200) << id;
        EXPECT_GT(p.color(QPalette::Text).lightness(), 200) << id;
        // The dark sheet must differ from the same look's light sheet and from every other look's
        // dark sheet, so nine distinct dark sheets are expected.
        EXPECT_NE(LookStyleSheet(id, true), LookStyleSheet(id, false)) << id;
        sheets.insert(LookStyleSheet(id, true));
    }
    EXPECT_EQ(sheets.size(), LookTable().size());
}

TEST_F(LookTest, TheEnvironmentChoosesTheDarkVariant) {
    // Matching ignores case, so "DARK" counts as dark. With nothing stored, ApplyStored falls back
    // to 215.
    for (const char* value : {"dark", "DARK", "light"}) {
        SchemeEnv env(value);
        LookManager manager(settings);
        manager.ApplyStored();
        const bool dark = QByteArray(value).toLower() == "dark";
        EXPECT_EQ(manager.IsDark(), dark) << value;
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), LookPalette(215, dark).color(QPalette::Window));
    }
}

// What the user chose stands over what the desktop says (the environment plays the
// desktop here); following the desktop, or a stored value that is no scheme, takes its word.
TEST_F(LookTest, TheChosenSchemeOutweighsTheDesktopAndIsKept) {
    const QString kSchemeName = QStringLiteral("ColorScheme");
    // Stored scheme 0 follows the desktop, 1 forces light and 2 forces dark; a value that is no
    // scheme, such as 7, follows the desktop as if nothing had been stored.
    struct Case {
        int stored;  // -1: nothing stored
        const char* desktop;
        bool dark;
    };
    const Case cases[] = {
        {1, "dark", false}, {2, "light", true}, {0, "dark", true}, {0, "light", false},
        {-1, "dark", true}, {-1, "light", false}, {7, "dark", true},
    };
    for (const Case& c : cases) {
        SchemeEnv desktop(c.desktop);
        // Clears whatever the previous case wrote, so each case starts from only its own stored
        // value.
        settings.RemoveSection(kWorkspace);
        if (c.stored >= 0) settings.WriteInt(kWorkspace, kSchemeName, c.stored);
        LookManager manager(settings);
        manager.ApplyStored();
        EXPECT_EQ(manager.IsDark(), c.dark) << "stored " << c.stored << ", desktop " << c.desktop;
        EXPECT_EQ(QApplication::palette().color(QPalette::Base), LookPalette(215, c.dark).color(QPalette::Base));
    }

    SchemeEnv desktop("light");
    settings.RemoveSection(kWorkspace);
    {
        LookManager manager(settings);
        manager.ApplyStored();
        // Choosing dark under a light desktop applies the dark sheet of the current look at once;
        // 3 is no scheme, so it is refused and the choice stays 2.
        ASSERT_TRUE(manager.SetScheme(2));
        EXPECT_TRUE(manager.IsDark());
        EXPECT_EQ(qApp->styleSheet(), LookStyleSheet(215, true));
        EXPECT_FALSE(manager.SetScheme(3));
        EXPECT_EQ(manager.Scheme(), 2);
    }
    // Checked after the manager is gone: the choice must be in the settings by then, so the next
    // manager reads 2 and starts dark even though the environment still says light.
    EXPECT_EQ(settings.FindInt(kWorkspace, kSchemeName), std::optional<int32_t>(2));
    LookManager again(settings);
    again.ApplyStored();
    EXPECT_TRUE(again.IsDark());
    // Scheme 0 hands the decision back to the environment, which says light.
    ASSERT_TRUE(again.SetScheme(0));
    EXPECT_FALSE(again.IsDark());
}

TEST_F(LookTest, SwitchingToWhatIsNoLookChangesNothing) {
    LookManager manager(settings);
    ASSERT_TRUE(manager.SwitchTo(213));
    const QString sheet = qApp->styleSheet();
    // Each id lies just outside 210 to 218 or far from it; a refused switch must leave the current
    // look, the stored value and the sheet exactly as they were.
    for (int id : {0, 209, 219, 300}) {
        EXPECT_FALSE(manager.SwitchTo(id)) << id;
        EXPECT_EQ(manager.Current(), 213);
        EXPECT_EQ(stored(), 213);
        EXPECT_EQ(qApp->styleSheet(), sheet);
    }
}

TEST_F(LookTest, AStoredValueOutsideTheLooksAppliesBlueAndWritesNothing) {
    for (int value : {300, 0, 209}) {
        // A stored value that is no look is shown as 215 but left in the settings as it was;
        // ApplyStored must not rewrite it.
        settings.WriteInt(kWorkspace, kLookName, value);
        LookManager manager(settings);
        manager.ApplyStored();
        EXPECT_EQ(manager.Current(), 215) << value;
        EXPECT_EQ(qApp->styleSheet(), LookStyleSheet(215, false));
        EXPECT_EQ(stored(), value);
    }
    // With nothing stored at all, 215 is applied and still nothing is written.
    settings.RemoveSection(kWorkspace);
    LookManager manager(settings);
    manager.ApplyStored();
    EXPECT_EQ(manager.Current(), 215);
    EXPECT_FALSE(settings.FindInt(kWorkspace, kLookName).has_value());
}

TEST_F(LookTest, TheLookSurvivesANewManager) {
    {
        LookManager first(settings);
        first.ApplyStored();
        first.SwitchTo(217);
    }
    // Clears the sheet the first manager left, so the check below only passes if the second
    // manager applies 217 again from the stored value.
    qApp->setStyleSheet(QString());
    LookManager second(settings);
    second.ApplyStored();
    EXPECT_EQ(second.Current(), 217);
    EXPECT_EQ(qApp->styleSheet(), LookStyleSheet(217, false));
}

// The sheet reaches windows that already exist: the status bar of a shown window changes
// colour with the look.
TEST_F(LookTest, SwitchingRepaintsWindowsThatAreOpen) {
    QMainWindow window;
    window.statusBar()->addPermanentWidget(new QLabel(QStringLiteral("OVR")));
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    LookManager manager(settings);
    auto statusColour = [&] {
        QApplication::processEvents();
        const QImage shot = window.grab().toImage();
        // Samples a pixel 5 from the left edge at the status bar's vertical centre, after pending
        // events have run so the new sheet has been painted.
        return shot.pixelColor(5, window.statusBar()->geometry().center().y());
    };
    manager.SwitchTo(210);
    EXPECT_EQ(statusColour(), QColor(0xD4, 0xD0, 0xC8));
    manager.SwitchTo(216);
    // Look 216 is expected to paint the status bar dark even in the light variant.
    EXPECT_LT(statusColour().lightness(), 100);
    manager.SetDark(true);
    EXPECT_TRUE(manager.IsDark());
    EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 90);
}

TEST(LookScheme, DecidesFromEnvironmentThenPortalThenPalette) {
    QPalette lightDesk, darkDesk;
    lightDesk.setColor(QPalette::Window, QColor(239, 239, 239));
    darkDesk.setColor(QPalette::Window, QColor(40, 40, 40));
    struct Case {
        const char* env;
        std::optional<uint> portal;
        bool darkDesktop;
        bool dark;
    };
    // The environment decides first, trimmed and case-insensitive, as in " Dark "; a value it does
    // not know ("sepia") passes on to the portal. Portal 1 means dark and 2 means light; 0, an
    // unknown 7 or no answer pass on to the desktop palette, whose window colour of 40 grey counts
    // as dark and 239 as light.
    const Case cases[] = {
        {"dark", 2u, false, true},      {"light", 1u, true, false},  {" Dark ", std::nullopt, false, true},
        {"", 1u, false, true},          {"", 2u, true, false},       {"", 0u, true, true},
        {"", 0u, false, false},         {"", std::nullopt, true, true}, {"", std::nullopt, false, false},
        {"sepia", 1u, false, true},     {"", 7u, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecideDark(QString::fromLatin1(c.env), c.portal, c.darkDesktop ? darkDesk : lightDesk), c.dark)
            << "env '" << c.env << "' portal " << (c.portal ? int(*c.portal) : -1) << " dark desktop " << c.darkDesktop;
    }
}

// --- the desktop portal, played on a bus of the test's own --------------------------------

class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // Atomic because the test thread writes it while the portal's own thread reads it to answer.
    std::atomic<uint> scheme{1};
public slots:
    // Answers as the portal does: the value in a variant, in a variant.
    QDBusVariant Read(const QString& group, const QString& key) {
        // Any other group or key gets a string instead of a number, so a reader asking for the
        // wrong setting gets no scheme.
        if (group != QLatin1String("org.freedesktop.appearance") || key != QLatin1String("color-scheme"))
            return QDBusVariant(QVariant::fromValue(QDBusVariant(QString())));
        return QDBusVariant(QVariant::fromValue(QDBusVariant(uint(scheme))));
    }
};

class PortalTest : public LookTest {
protected:
    void SetUp() override {
        // Starts a private session bus and reads its address from the first line it prints; the
        // tests run on two connections to it, "portal" and "app", so every call really crosses the
        // bus.
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) GTEST_SKIP() << "no dbus-daemon";
        daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                      QStringLiteral("--print-address")});
        ASSERT_TRUE(daemon.waitForStarted());
        ASSERT_TRUE(daemon.waitForReadyRead(5000));
        address = QString::fromUtf8(daemon.readLine().trimmed());
        portalBus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, QStringLiteral("portal")));
        ASSERT_TRUE(portalBus->isConnected());
        ASSERT_TRUE(portalBus->registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
        // The portal answers from a thread of its own while the test waits on its call,
        // and goes with that thread.
        portal = new FakePortal;
        portal->moveToThread(&portalThread);
        QObject::connect(&portalThread, &QThread::finished, portal, &QObject::deleteLater);
        portalThread.start();
        // Exports Read under the object path and service name that the manager's calls are
        // addressed to.
        ASSERT_TRUE(portalBus->registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), portal,
                                              QDBusConnection::ExportAllSlots));
        appBus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, QStringLiteral("app")));
        ASSERT_TRUE(appBus->isConnected());
    }
    void TearDown() override {
        // Connections close before the portal object is unregistered and its thread stops; the
        // thread's finished signal deletes the portal, and the daemon is killed last.
        appBus.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("app"));
        if (portalBus) portalBus->unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
        portalBus.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
        portalThread.quit();
        portalThread.wait();
        daemon.kill();
        daemon.waitForFinished();
    }
    // The bus has taken the manager's match rule once it answered a later call.
    void settle() { appBus->interface()->serviceOwner(QStringLiteral("org.freedesktop.DBus")); }
    // Sends SettingChanged with group, key and the value wrapped in a variant, as the portal does.
    void announce(const QString& group, const QString& key, uint value) {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                         QStringLiteral("org.freedesktop.portal.Settings"),
                                                         QStringLiteral("SettingChanged"));
        signal << group << key << QVariant::fromValue(QDBusVariant(value));
        ASSERT_TRUE(portalBus->send(signal));
    }

    QProcess daemon;
    QString address;
    QThread portalThread;
    FakePortal* portal = nullptr;
    std::unique_ptr<QDBusConnection> portalBus, appBus;
};

TEST_F(PortalTest, ReadsTheColourScheme) {
    for (uint value : {1u, 2u, 0u}) {
        // Each value must come back unchanged within the 2000 ms limit, including 0.
        portal->scheme = value;
        EXPECT_EQ(ReadPortalColorScheme(*appBus, 2000), std::optional<uint>(value));
    }
}

TEST_F(PortalTest, WithoutAPortalThereIsNoAnswer) {
    // Without the service name on the bus the call has no recipient; a connection named "nowhere"
    // was never opened. Both must yield no answer within the limit rather than block.
    portalBus->unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
    EXPECT_EQ(ReadPortalColorScheme(*appBus, 500), std::nullopt);
    EXPECT_EQ(ReadPortalColorScheme(QDBusConnection(QStringLiteral("nowhere")), 500), std::nullopt);
}

TEST_F(PortalTest, AChangeOfSchemeReappliesTheLook) {
    // Unsets the environment so the portal's signals are what decide.
    SchemeEnv unset(nullptr);
    LookManager manager(settings);
    manager.SetDark(false);
    ASSERT_TRUE(manager.FollowPortal(*appBus));
    // Waits until the bus has the subscription, so the announcement below is not sent before
    // anyone listens.
    settle();
    manager.SwitchTo(218);
    // Value 1 means dark: the manager must switch to the dark sheet of look 218 and keep 218 as
    // its look.
    announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return manager.IsDark(); }, 5000));
    EXPECT_EQ(qApp->styleSheet(), LookStyleSheet(218, true));
    EXPECT_EQ(manager.Current(), 218);

    // A different key in the same group comes first; then value 2 must bring back the light
    // palette.
    announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"), 2);
    announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !manager.IsDark(); }, 5000));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), LookPalette(218, false).color(QPalette::Window));
}

TEST_F(PortalTest, AChosenSchemeLetsTheDesktopsChangesPass) {
    SchemeEnv unset(nullptr);
    LookManager manager(settings);
    // Scheme 1 is the user's choice of light, so the dark announcement must be passed over; there
    // is no change to wait for, so the test waits a fixed 200 ms and checks.
    ASSERT_TRUE(manager.SetScheme(1));
    ASSERT_TRUE(manager.FollowPortal(*appBus));
    settle();
    manager.SwitchTo(215);
    announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 1);
    QTest::qWait(200);
    EXPECT_FALSE(manager.IsDark());
}

TEST_F(PortalTest, TheEnvironmentOutweighsTheDesktop) {
    // The environment says light, so the portal's dark must not take effect either.
    SchemeEnv fixed("light");
    LookManager manager(settings);
    ASSERT_TRUE(manager.FollowPortal(*appBus));
    settle();
    manager.SwitchTo(215);
    announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 1);
    QTest::qWait(200);
    EXPECT_FALSE(manager.IsDark());
}

}  // namespace

#include "AppLook_test.moc"
