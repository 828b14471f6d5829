// Columns, hit testing at pixel positions and painting of the outline view, measured
// with fixed character widths (10 px) so that every pixel position is known.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "EditorTestSupport.h"
#include "editor/core/Glyphs.h"

using editortest::Fixture;

namespace {

TEST(OutlineMetricsTest, ColumnsFollowTheCellsAndHiddenCheckboxesMoveNumbersLeft) {
    OutlineMetrics m;
    m.numberWidth.fill(30);
    m.ComputeColumns();
    EXPECT_EQ(m.markLeft[0], 10);
    EXPECT_EQ(m.checkboxLeft[0], 30);
    EXPECT_EQ(m.numberLeft[0], 50);
    EXPECT_EQ(m.TextStart(0), 87);
    EXPECT_EQ(m.markLeft[9], 190);
    m.checkboxesShown = false;
    m.ComputeColumns();
    EXPECT_EQ(m.markLeft[2], 50);  // the mark keeps its place
    EXPECT_EQ(m.numberLeft[2], 70);
    m.width = 500;
    EXPECT_EQ(m.PictureCellLeft(), 470);
    EXPECT_EQ(m.NoteCellLeft(true), 450);
    EXPECT_EQ(m.NoteCellLeft(false), 470);
    EXPECT_EQ(m.TextRight(true, true), 450);
}

TEST(OutlineLayoutTest, RowsAreNineteenPixelsAndNarrowWindowsKeepTenWideCharacters) {
    Fixture f({"a", " b"}, 100, 200);
    EXPECT_EQ(f.view.Layout().LineHeight(), 19);
    const OutlineMetrics& m = f.view.Layout().Metrics();
    // Ten "W" at level 9 plus the cells: the document is wider than the window.
    EXPECT_EQ(f.view.Layout().DocumentWidth(), 100 + m.textLeft[9] + 7 + 40);
    EXPECT_GE(m.WrapWidth(9, false, false), 100);
    EXPECT_GT(f.view.Layout().HorizontalMax(), 0);
}

TEST(OutlineLayoutTest, NoNumberingLeavesTheTextSevenPixelsAfterTheCheckbox) {
    Fixture f({"a"});
    const OutlineMetrics& m = f.view.Layout().Metrics();
    EXPECT_EQ(m.numberWidth[0], 0);
    EXPECT_EQ(m.TextStart(0), m.checkboxLeft[0] + 20 + 7);
}

struct HitCase {
    const char* name;
    int x, y;
    HitResult::Kind kind;
    const char* node;
    int col, row;
    bool inText;
};

class HitTestTable : public ::testing::TestWithParam<HitCase> {};

// Rows: band 0..41, "hello world" 42..60 (level 0, text from x 57), "x" 61..79 with a note
// and a picture (level 1, text from x 77), nothing below 80. Width 400: picture cell
// 370..389, note cell 350..369.
TEST_P(HitTestTable, FindsWhatLiesUnderThePoint) {
    const HitCase& c = GetParam();
    Fixture f({"hello world", " x"});
    COutlineNode* x = modeltest::Find(f.outline, "x");
    f.outline.SetNote(x, QStringLiteral("note"));
    x->item.drawingWidth = 10;
    f.view.Layout().RebuildIndex();
    f.view.Layout().WrapOnScreen();
    const HitResult hit = f.view.Layout().HitTest(QPoint(c.x, c.y));
    EXPECT_EQ(hit.kind, c.kind);
    if (c.node) {
        ASSERT_NE(hit.node, nullptr);
        EXPECT_EQ(hit.node->item.GetText().toStdString(), c.node);
        EXPECT_EQ(hit.row, c.row);
    }
    if (c.kind == HitResult::Text) {
        EXPECT_EQ(hit.col, c.col);
        EXPECT_EQ(hit.inText, c.inText);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Points, HitTestTable,
    ::testing::Values(HitCase{"TitleBand", 100, 20, HitResult::TitleBand, nullptr, 0, 0, false},
                      HitCase{"Mark", 18, 50, HitResult::Mark, "hello world", 0, 0, false},
                      HitCase{"Checkbox", 38, 50, HitResult::Checkbox, "hello world", 0, 0, false},
                      HitCase{"TextStart", 57, 50, HitResult::Text, "hello world", 0, 0, true},
                      HitCase{"TextMiddle", 88, 50, HitResult::Text, "hello world", 3, 0, true},
                      HitCase{"BeyondText", 300, 50, HitResult::Text, "hello world", 11, 0, false},
                      HitCase{"Note", 360, 70, HitResult::Note, "x", 0, 0, false},
                      HitCase{"Picture", 380, 70, HitResult::Picture, "x", 0, 0, false},
                      HitCase{"LeftMargin", 3, 50, HitResult::Elsewhere, "hello world", 0, 0, false},
                      HitCase{"BelowLastRow", 100, 200, HitResult::Nothing, nullptr, 0, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OutlineLayoutTest, ScrolledOneRowTheBandGoesAndRowsStartAtTheTop) {
    std::vector<std::string> lines;
    for (int i = 0; i < 40; ++i) lines.push_back("item" + std::to_string(i));
    Fixture f(lines, 400, 200);
    EXPECT_EQ(f.view.Layout().CaretPoint(f.view.Selection().Caret()).y(), 42);
    f.view.Layout().SetVerticalPos(1);
    const HitResult hit = f.view.Layout().HitTest(QPoint(100, 5));
    EXPECT_EQ(hit.kind, HitResult::Text);
    EXPECT_EQ(hit.node->item.GetText(), QStringLiteral("item1"));
    EXPECT_EQ(f.view.Layout().VerticalMax(), 39);
}

QImage PaintOf(Fixture& f) {
    f.view.Layout().WrapOnScreen();
    QImage img(f.view.Layout().PaintWidth(), f.view.Layout().ClientHeight(), QImage::Format_ARGB32);
    img.fill(Qt::magenta);
    QPainter p(&img);
    f.view.Painter().Paint(p, img.width(), img.height());
    return img;
}

TEST(OutlinePaintTest, BandRowsGlyphsAndSelectionAtTheirPixels) {
    Fixture f({"abc def", "second"});
    f.Keys("S-Right S-Right");
    const QImage img = PaintOf(f);
    const QColor window = f.view.Painter().GetColor(0);
    const QColor highlight = f.view.Painter().GetColor(4);
    EXPECT_EQ(img.pixelColor(200, 41), window);  // the band ends at 42
    // The selected run "ab" starts at x 57 on the first row (42..60).
    EXPECT_EQ(img.pixelColor(58, 43), highlight);
    EXPECT_EQ(img.pixelColor(58, 59), highlight);
    EXPECT_EQ(img.pixelColor(58, 61), window);  // 19-pixel rows: the second row is not selected
    EXPECT_NE(img.pixelColor(90, 50), highlight);
    // The unchecked box of the first row, centred in its cell (30..49) and row (42..60):
    // its grey frame starts two pixels into the 16 x 15 glyph at (32, 44).
    EXPECT_EQ(img.pixelColor(34, 45), QColor(128, 128, 128));
}

TEST(OutlinePaintTest, HiddenCheckboxesMoveTheNumbersTwentyPixelsLeft) {
    Fixture f({"a", "b"});
    numbering::LevelCodes codes{};
    codes.fill(numbering::kNumeric);
    f.outline.SetNumbering(codes, numbering::Scheme::Numeric);
    f.view.OpenOutline(&f.outline);
    const int shown = f.view.Layout().Metrics().numberLeft[0];
    f.view.Layout().SetCheckMode(CheckMode::HideCheckboxes);
    EXPECT_EQ(f.view.Layout().Metrics().numberLeft[0], shown - 20);
    // The number "1" is drawn at the new place: some pixel of its column is not window.
    const QImage img = PaintOf(f);
    bool inked = false;
    for (int x = shown - 20; x < shown - 10; ++x)
        for (int y = 42; y < 61; ++y) inked |= img.pixelColor(x, y) != f.view.Painter().GetColor(0);
    EXPECT_TRUE(inked);
}

TEST(GlyphTest, EveryGlyphIsSixteenByFifteenAndCrispAtTwiceTheDensity) {
    for (int g = 0; g < static_cast<int>(Glyph::Count); ++g) {
        const QImage& one = GlyphImage(static_cast<Glyph>(g), 1.0);
        const QImage& two = GlyphImage(static_cast<Glyph>(g), 2.0);
        EXPECT_EQ(one.size(), QSize(16, 15));
        EXPECT_EQ(two.size(), QSize(32, 30));
        EXPECT_EQ(two.deviceIndependentSize(), QSizeF(16, 15));
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 16; ++x) ASSERT_EQ(two.pixel(2 * x + 1, 2 * y + 1), one.pixel(x, y));
    }
}

}  // namespace
