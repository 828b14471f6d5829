// The font colour gallery driven as a person would: clicks, the keyboard, the colour
// dialog (answered by the test), and what its boxes paint at a device pixel ratio of 2.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include "app/ribbon/ColorGallery.h"
#include "app/ribbon/FontColors.h"

using ribbon::FontColors;

namespace {

class ColorGalleryTest : public ::testing::Test {
protected:
    // Pops the gallery up and waits until it is exposed, so clicks and focus reach real windows.
    void open() {
        gallery.popup(QPoint(40, 40));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&gallery));
    }
    // The colour of the last colorChosen signal, or an invalid colour when none was emitted.
    QColor chosen() const { return spy.isEmpty() ? QColor() : spy.last().at(0).value<QColor>(); }
    // Maps the focus widget to -1 for Automatic, the box index for a colour box, or -2 for
    // anything else.
    int focusedBox() const {
        QWidget* f = QApplication::focusWidget();
        if (f == gallery.AutomaticBox()) return -1;
        for (int i = 0; i < gallery.BoxCount(); ++i) {
            if (gallery.BoxAt(i) == f) return i;
        }
        return -2;
    }

    ColorGallery gallery;
    // Declared after gallery because the spy connects to it when built.
    QSignalSpy spy{&gallery, &ColorGallery::colorChosen};
};

TEST_F(ColorGalleryTest, BoxesAreNamedSizedAndInTenColumns) {
    const auto& entries = FontColors::Entries();
    ASSERT_EQ(size_t(gallery.BoxCount()), entries.size());
    for (int i = 0; i < gallery.BoxCount(); ++i) {
        QAbstractButton* box = gallery.BoxAt(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(box->toolTip(), entries[size_t(i)].name);
        EXPECT_EQ(box->accessibleName(), entries[size_t(i)].name);
        EXPECT_EQ(box->size(), QSize(17, 17));
        EXPECT_NE(box->focusPolicy() & Qt::TabFocus, 0);
        // Box i sits in column i % 10: box 23 has the x of box 3, the y of box 22, and is at least
        // 17 below box 13. The gap of more than 16 to its left neighbour keeps 17-pixel boxes from
        // overlapping.
        const int col = i % 10;
        EXPECT_EQ(box->x(), gallery.BoxAt(col)->x());
        if (col > 0) {
            EXPECT_EQ(box->y(), gallery.BoxAt(i - 1)->y());
            EXPECT_GT(box->x(), gallery.BoxAt(i - 1)->x() + 16);
        }
        if (i >= 10) EXPECT_GE(box->y(), gallery.BoxAt(i - 10)->y() + 17);
    }
    EXPECT_EQ(gallery.AutomaticBox()->text(), QStringLiteral("Automatic"));
    EXPECT_LT(gallery.AutomaticBox()->y(), gallery.BoxAt(0)->y());
    EXPECT_EQ(gallery.MoreColorsAction()->text(), QStringLiteral("&More Colors..."));
    EXPECT_EQ(gallery.MoreShadingColorsAction()->text(), QStringLiteral("More Shading Colors"));
}

TEST_F(ColorGalleryTest, ClickingABoxChoosesItsColourAndCloses) {
    // The first box, both ends of a row and the first and last boxes of the last row; a click
    // closes the gallery, so each index opens it again.
    const int indexes[] = {0, 1, 19, 59, 60, 69};
    for (int index : indexes) {
        SCOPED_TRACE(index);
        open();
        QTest::mouseClick(gallery.BoxAt(index), Qt::LeftButton);
        EXPECT_EQ(chosen(), FontColors::Entries()[size_t(index)].color);
        EXPECT_FALSE(gallery.isVisible());
        EXPECT_EQ(gallery.CurrentColor(), chosen());
    }
    EXPECT_EQ(spy.count(), int(std::size(indexes)));
}

TEST_F(ColorGalleryTest, AutomaticChoosesLightGrey) {
    open();
    QTest::mouseClick(gallery.AutomaticBox(), Qt::LeftButton);
    ASSERT_EQ(spy.count(), 1);
    // Automatic answers with a light grey of 240, 240, 240 rather than an invalid colour.
    EXPECT_EQ(chosen(), QColor(240, 240, 240));
}

TEST_F(ColorGalleryTest, ArrowsMoveBetweenBoxesAndEnterOrSpaceChooses) {
    struct Step {
        Qt::Key key;
        int focused;  // -1: "Automatic"
    };
    // Opened with "Red, Accent 2" (index 5) current: focus starts on it.
    const Step steps[] = {
        {Qt::Key_Right, 6}, {Qt::Key_Down, 16}, {Qt::Key_Down, 26}, {Qt::Key_Left, 25},
        {Qt::Key_Up, 15},   {Qt::Key_Up, 5},    {Qt::Key_Up, -1},   {Qt::Key_Down, 0},
        {Qt::Key_Left, 0},  {Qt::Key_Right, 1}, {Qt::Key_Down, 11}, {Qt::Key_Left, 10},
        {Qt::Key_Left, 9},  // the end of the row above
    };
    gallery.SetCurrentColor(QColor(192, 80, 77));
    open();
    ASSERT_EQ(focusedBox(), 5);
    for (const Step& s : steps) {
        QTest::keyClick(QApplication::focusWidget(), s.key);
        ASSERT_EQ(focusedBox(), s.focused) << "after key " << s.key;
    }
    EXPECT_TRUE(spy.isEmpty());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(chosen(), QColor(245, 150, 70));
    EXPECT_FALSE(gallery.isVisible());

    open();
    EXPECT_EQ(focusedBox(), 9);  // the colour just chosen is current now
    // From box 9, Down moves to box 19, and Space chooses it just as Return does.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(chosen(), QColor(255, 234, 218));
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(ColorGalleryTest, DownFromTheLastRowLeavesTheBoxesForTheMenu) {
    int asked = 0;
    // Replaces the colour dialog with a stub that counts its calls and answers 1, 2, 3.
    gallery.SetPicker([&](const QColor&, QWidget*) {
        ++asked;
        return QColor(1, 2, 3);
    });
    gallery.SetCurrentColor(QColor(114, 50, 157));  // "Purple", the last box
    open();
    ASSERT_EQ(focusedBox(), 69);
    // Down from the last row moves into the menu's More Colors entry, and Return there asks the
    // picker.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(gallery.activeAction(), gallery.MoreColorsAction());
    QTest::keyClick(&gallery, Qt::Key_Return);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(chosen(), QColor(1, 2, 3));
}

TEST_F(ColorGalleryTest, BothDialogEntriesAskFromTheCurrentColour) {
    struct Case {
        const char* entry;
        QColor answer;  // invalid: the person cancels
    };
    const Case cases[] = {
        {"more", QColor(12, 34, 56)},
        {"shading", QColor(200, 100, 0)},
        {"more", QColor()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        spy.clear();
        const QColor before(31, 73, 125);
        gallery.SetCurrentColor(before);
        QColor asked;
        gallery.SetPicker([&](const QColor& initial, QWidget*) {
            asked = initial;
            return c.answer;
        });
        // Triggers the entry directly, without opening the gallery; the picker must receive the
        // current colour as its starting colour either way.
        QAction* entry = QByteArray(c.entry) == "more" ? gallery.MoreColorsAction() : gallery.MoreShadingColorsAction();
        entry->trigger();
        EXPECT_EQ(asked, before);
        // An invalid answer is a cancel: no signal is emitted and the current colour is kept.
        if (c.answer.isValid()) {
            ASSERT_EQ(spy.count(), 1);
            EXPECT_EQ(chosen(), c.answer);
            EXPECT_EQ(gallery.CurrentColor(), c.answer);
        } else {
            EXPECT_TRUE(spy.isEmpty());
            EXPECT_EQ(gallery.CurrentColor(), before);
        }
    }
}

// Every edge falls on whole device pixels: the border, the frame of the current colour
// and the colour itself keep their exact values at a device pixel ratio of 2.
TEST_F(ColorGalleryTest, BoxesPaintExactColoursAtDevicePixelRatioTwo) {
    auto render = [](QWidget* w) {
        // Twice the widget's size at ratio 2, so a 17-pixel box covers device pixels 0 to 33 and
        // each logical pixel is two device pixels.
        QImage img(w->size() * 2, QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(2);
        img.fill(Qt::transparent);
        w->render(&img);
        return img;
    };
    const QColor border(197, 197, 197), currentFrame(226, 90, 28), inner(255, 226, 148);
    gallery.SetCurrentColor(QColor(0, 175, 84));  // "Green", index 65

    const QImage plain = render(gallery.BoxAt(64));  // "Light Green"
    // The border fills device pixels 0 and 1, one whole logical pixel; the colour starts at 2 and
    // runs to the centre at 17; 33 is the border again.
    EXPECT_EQ(plain.pixelColor(0, 0), border);
    EXPECT_EQ(plain.pixelColor(1, 1), border);
    EXPECT_EQ(plain.pixelColor(2, 2), QColor(138, 207, 87));
    EXPECT_EQ(plain.pixelColor(17, 17), QColor(138, 207, 87));
    EXPECT_EQ(plain.pixelColor(33, 33), border);

    const QImage marked = render(gallery.BoxAt(65));
    // On the current box the frame takes device pixel 1 and the inner highlight 2 and 3, so the
    // colour starts at 4.
    EXPECT_EQ(marked.pixelColor(1, 1), currentFrame);
    EXPECT_EQ(marked.pixelColor(2, 2), inner);
    EXPECT_EQ(marked.pixelColor(3, 3), inner);
    EXPECT_EQ(marked.pixelColor(4, 4), QColor(0, 175, 84));
    EXPECT_EQ(marked.pixelColor(17, 17), QColor(0, 175, 84));

    // The column of shades is one strip: no edge between a shade and the next.
    const QImage shade = render(gallery.BoxAt(10));
    // Box 10's bottom row has its own colour rather than a border and box 20's top row has its
    // colour, so the boxes of a column join; only the top of box 10 and the bottom of box 50 carry
    // the border.
    EXPECT_EQ(shade.pixelColor(17, 33), QColor(242, 242, 242));
    EXPECT_EQ(shade.pixelColor(17, 1), border);
    EXPECT_EQ(render(gallery.BoxAt(20)).pixelColor(17, 1), QColor(215, 215, 215));
    EXPECT_EQ(render(gallery.BoxAt(50)).pixelColor(17, 33), border);
}

TEST_F(ColorGalleryTest, CurrentColourMarksOneBoxOrAutomatic) {
    // Renders at ratio 1 and reads the top-left pixel, where the frame of the current colour
    // shows.
    auto corner = [](QWidget* w) {
        QImage img(w->size(), QImage::Format_ARGB32_Premultiplied);
        w->render(&img);
        return img.pixelColor(0, 0);
    };
    const QColor currentFrame(226, 90, 28);
    // Black marks box 1 alone; the grey that Automatic gives marks Automatic; a colour found in no
    // box, 1, 2, 3, marks nothing.
    gallery.SetCurrentColor(QColor(0, 0, 0));
    EXPECT_EQ(corner(gallery.BoxAt(1)), currentFrame);
    EXPECT_NE(corner(gallery.BoxAt(68)), currentFrame);
    EXPECT_NE(corner(gallery.AutomaticBox()), currentFrame);

    gallery.SetCurrentColor(QColor(240, 240, 240));
    EXPECT_NE(corner(gallery.BoxAt(1)), currentFrame);
    EXPECT_EQ(corner(gallery.AutomaticBox()), currentFrame);

    gallery.SetCurrentColor(QColor(1, 2, 3));
    for (int i = 0; i < gallery.BoxCount(); ++i) EXPECT_NE(corner(gallery.BoxAt(i)), currentFrame) << i;
    EXPECT_NE(corner(gallery.AutomaticBox()), currentFrame);
}

}  // namespace
