// The real outline window, offscreen: keys and clicks through Qt's event path reach the
// outline, the caret widget follows, and the painted widget shows the band and rows.

#include <gtest/gtest.h>

#include <QTest>

#include "ViewTestSupport.h"

namespace {

using viewtest::Window;

TEST(COrvelleViewTest, KeysEditTheOutlineAndTheCaretFollows) {
    Window w({"ab", "cd"});
    QTest::keyClicks(&w.view, "xy");
    QTest::keyClick(&w.view, Qt::Key_Return);
    QTest::keyClick(&w.view, Qt::Key_Tab);
    EXPECT_EQ(modeltest::ShapeOf(w.doc.GetOutline()), "xy(ab) cd");
    EXPECT_TRUE(w.doc.IsModified());
    QWidget* caret = w.view.CaretWidget();
    EXPECT_EQ(caret->width(), 2);
    EXPECT_EQ(caret->height(), w.view.Editor().Layout().LineHeight());
    EXPECT_EQ(caret->y(), 42 + w.view.Editor().Layout().LineHeight());  // second row, below the band
    QTest::keyClick(&w.view, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&w.view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(modeltest::ShapeOf(w.doc.GetOutline()), "xyab cd");
}

TEST(COrvelleViewTest, AClickPlacesTheCaretAndAGrabShowsBandRowsAndSelection) {
    Window w({"hello world", "second"});
    const int rowY = 42 + w.view.Editor().Layout().LineHeight() + w.view.Editor().Layout().LineHeight() / 2;
    const int textX = w.view.Editor().Layout().Metrics().TextStart(0);
    QTest::mouseClick(w.view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(textX + 1, rowY));
    EXPECT_EQ(w.view.Editor().Selection().Caret().node->item.GetText(), QStringLiteral("second"));
    QTest::keyClick(&w.view, Qt::Key_End, Qt::ShiftModifier);
    const QImage img = w.view.viewport()->grab().toImage();
    const QColor highlight = w.view.Editor().Painter().GetColor(4);
    // The top pixel row of the selected run lies above the glyphs: pure highlight.
    const int rowTop = 42 + w.view.Editor().Layout().LineHeight();
    EXPECT_EQ(img.pixelColor(textX + 2, rowTop), highlight);
    EXPECT_NE(img.pixelColor(textX + 2, rowTop - 1), highlight);
    EXPECT_EQ(img.pixelColor(300, 41), w.view.Editor().Painter().GetColor(0));
    EXPECT_GE(w.view.Editor().Layout().LineHeight(), 19);
}

}  // namespace
