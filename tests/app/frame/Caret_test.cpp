// The caret in the real window under every look, light and dark, painted at 1x and 2x:
// it shows at its place in a colour that stands out from the outline's background while
// on, is gone while off, and blinks at the desktop's rate.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>

#include "app/frame/CMainFrame.h"
#include "model/OutlineTestSupport.h"
#include "document/COrvelleDoc.h"
#include "platform/ColorContrast.h"

using platform::CommandId;

namespace {

using platform::Contrast;

// The outline's window painted as the screen would show it at dpr.
QImage Painted(QWidget* viewport, qreal dpr) {
    QImage img(viewport->size() * dpr, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::magenta);
    viewport->render(&img);
    return img;
}

// The device pixels of the caret's place (a 2-pixel bar one line high), its ends left out
// where a neighbouring row's antialiasing may reach.
std::vector<QColor> PixelsAt(const QImage& img, QRect caret, qreal dpr) {
    std::vector<QColor> out;
    const QRect device(int(caret.x() * dpr), int(caret.y() * dpr), int(caret.width() * dpr), int(caret.height() * dpr));
    for (int y = device.top() + 2; y <= device.bottom() - 2; ++y)
        for (int x = device.left(); x <= device.right(); ++x) out.push_back(img.pixelColor(x, y));
    return out;
}

class CaretTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
        qputenv("ORVELLE_COLOR_SCHEME", GetParam() ? "dark" : "light");
    }
    void TearDown() override { qunsetenv("ORVELLE_COLOR_SCHEME"); }
    QTemporaryDir home;
};

TEST_P(CaretTest, ShowsInEveryLookAtOneAndTwoTimesAndBlinksAtTheDesktopsRate) {
    CMainFrame frame;
    platform::ScriptedPrompter prompts;
    frame.SetPrompter(&prompts);
    COutlineMan o;
    modeltest::Load(o, {"alpha", "beta"});
    const QString path = home.path() + "/caret.orv";
    ASSERT_EQ(o.Save(path), 1);
    ASSERT_TRUE(frame.OpenFile(path));
    frame.resize(900, 600);
    frame.show();
    QApplication::setActiveWindow(&frame);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    COrvelleView* view = frame.ActiveView();
    view->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(view->hasFocus());
    // At the end of a row, where nothing but the caret marks the place.
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_End);
    QWidget* caret = view->CaretWidget();
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    ASSERT_GT(flash, 0);

    for (int look = 210; look <= 218; ++look) {
        SCOPED_TRACE(look);
        ASSERT_TRUE(frame.ExecuteCommand(CommandId(look)));
        view->setFocus();
        QElapsedTimer clock;
        clock.start();
        QTest::keyClick(view, Qt::Key_End);  // a key shows the caret at once, for half a blink
        QCoreApplication::processEvents();
        ASSERT_TRUE(caret->isVisible());
        const QColor background = view->Editor().Painter().GetColor(0);
        const QRect place = caret->geometry();
        EXPECT_EQ(place.topLeft(), view->Editor().Layout().CaretPoint(view->Editor().Selection().Caret()));
        for (qreal dpr : {1.0, 2.0}) {
            SCOPED_TRACE(dpr);
            const std::vector<QColor> on = PixelsAt(Painted(view->viewport(), dpr), place, dpr);
            ASSERT_FALSE(on.empty());
            for (const QColor& c : on) {
                ASSERT_GE(Contrast(c, background), 3.0) << c.name().toStdString() << " on " << background.name().toStdString();
            }
        }
        // Off half a blink after the key, at the desktop's rate.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !caret->isVisible(); }, flash * 2));
        EXPECT_GE(clock.elapsed(), flash / 2 - 50);
        for (qreal dpr : {1.0, 2.0}) {
            for (const QColor& c : PixelsAt(Painted(view->viewport(), dpr), place, dpr))
                ASSERT_EQ(c, background) << dpr;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return caret->isVisible(); }, flash * 2));
    }
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, CaretTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });

}  // namespace
