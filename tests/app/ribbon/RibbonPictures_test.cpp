// The pictures of the ribbon keep their drawing in the dark look: each one, drawn on its
// panel, shows about as many edges dark as it does light (a clock whose hands vanish into
// its face, or a sheet whose rules vanish into the paper, loses most of its edges).

#include <gtest/gtest.h>

#include <map>

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "config/ConfigTable.h"
#include "app/frame/CMainFrame.h"
#include "app/ribbon/RibbonBar.h"
#include "platform/ColorContrast.h"

using platform::CommandId;

namespace {

// Neighbouring pixel pairs that a person tells apart, once the picture is on its panel.
int Edges(const QIcon& icon, int size, const QColor& panel) {
    QImage img(size, size, QImage::Format_RGB32);
    img.fill(panel);
    {
        QPainter p(&img);
        p.drawPixmap(0, 0, icon.pixmap(size, size));
    }
    int edges = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const QColor c = img.pixelColor(x, y);
            if (x + 1 < size && platform::Contrast(c, img.pixelColor(x + 1, y)) >= 1.8) ++edges;
            if (y + 1 < size && platform::Contrast(c, img.pixelColor(x, y + 1)) >= 1.8) ++edges;
        }
    return edges;
}

std::map<QString, QIcon> Pictures(RibbonBar* ribbon) {
    std::map<QString, QIcon> out;
    for (QToolButton* b : ribbon->findChildren<QToolButton*>())
        if (const QVariant name = b->property("ribbonIcon"); name.isValid() && !b->icon().isNull())
            out[name.toString()] = b->icon();
    return out;
}

TEST(RibbonPictures, EveryPictureKeepsItsDrawingInTheDarkLook) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    qunsetenv("ORVELLE_COLOR_SCHEME");
    CMainFrame frame;
    frame.resize(1400, 800);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    ASSERT_TRUE(frame.ExecuteCommand(CommandId::SchemeLight));
    QCoreApplication::processEvents();
    const QColor lightPanel = frame.Ribbon()->palette().color(QPalette::Window);
    const std::map<QString, QIcon> light = Pictures(frame.Ribbon());
    ASSERT_GT(light.size(), 40u);

    ASSERT_TRUE(frame.ExecuteCommand(CommandId::SchemeDark));
    QCoreApplication::processEvents();
    const QColor darkPanel = frame.Ribbon()->palette().color(QPalette::Window);
    ASSERT_LT(darkPanel.lightness(), 90);
    const std::map<QString, QIcon> dark = Pictures(frame.Ribbon());
    for (const auto& [name, icon] : light) {
        ASSERT_TRUE(dark.count(name)) << name.toStdString();
        for (int size : {16, 32}) {
            const int before = Edges(icon, size, lightPanel), after = Edges(dark.at(name), size, darkPanel);
            EXPECT_GE(after * 10, before * 7) << name.toStdString() << " at " << size << ": " << after << " edges dark, "
                                              << before << " light";
        }
    }
}

}  // namespace
