// Outlines printed into PDF files and read back: pages, header and footer, the items in
// order across page breaks, numbers and checkboxes, notes and hidden items by the options,
// selections, page ranges and pictures.

#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>

#include "PrintTestSupport.h"

using printtest::Printed;

namespace {

#define REQUIRE_TOOLS() \
    if (!printtest::HaveTools()) GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext, pdftoppm) are not installed"

std::vector<std::string> Numbered(int count, const char* prefix = "Item ") {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%s%03d", prefix, i);
        lines.emplace_back(buf);
    }
    return lines;
}

// The item names in the order the pages show them.
QStringList ItemsShown(const QStringList& lines) {
    QStringList out;
    const QRegularExpression re(QStringLiteral("Item \\d{3}"));
    for (const QString& line : lines)
        for (auto it = re.globalMatch(line); it.hasNext();) out << it.next().captured(0);
    return out;
}

bool IsInk(QRgb c) { return qGray(c) < 160; }

}  // namespace

TEST(PrintPages, OneItemIsOnePageWithTitleAndFooter) {
    REQUIRE_TOOLS();
    Printed p({"Milk"});
    ASSERT_EQ(p.Print({}), 1);
    EXPECT_EQ(printtest::PdfPages(p.pdf()), 1);
    const QStringList lines = printtest::PdfLines(p.pdf());
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.first(), QStringLiteral("Groceries"));  // the header comes first
    EXPECT_EQ(lines.last(), QStringLiteral("Page 1/1"));    // the footer last
    EXPECT_TRUE(lines.contains(QStringLiteral("Milk")));
}

TEST(PrintPages, LongOutlinesBreakIntoPagesWithoutLosingOrRepeatingLines) {
    REQUIRE_TOOLS();
    // Many short items, and one long item that wraps over many lines so that a page break
    // falls inside it.
    std::vector<std::string> lines = Numbered(150);
    std::string words;
    for (int i = 0; i < 400; ++i) words += "w" + std::to_string(i) + " ";
    lines.insert(lines.begin() + 60, words);
    Printed p(lines);
    const int pages = p.Print({});
    ASSERT_GT(pages, 2);
    EXPECT_EQ(printtest::PdfPages(p.pdf()), pages);
    const QString text = printtest::PdfText(p.pdf());
    const QStringList shown = ItemsShown(text.split(QLatin1Char('\n')));
    QStringList expected;
    for (const std::string& s : Numbered(150)) expected << QString::fromStdString(s);
    EXPECT_EQ(shown, expected);
    // Every word of the long item once, in order.
    QStringList wordsShown;
    for (const QString& w : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        if (QRegularExpression(QStringLiteral("^w\\d+$")).match(w).hasMatch()) wordsShown << w;
    ASSERT_EQ(wordsShown.size(), 400);
    for (int i = 0; i < 400; ++i) ASSERT_EQ(wordsShown[i], QStringLiteral("w%1").arg(i));
    for (int n = 1; n <= pages; ++n)
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1/%2").arg(n).arg(pages))) << n;
    EXPECT_EQ(text.count(QStringLiteral("Groceries")), pages);
}

TEST(PrintPages, NumbersPrintBeforeTheTextOfTheirItems) {
    REQUIRE_TOOLS();
    Printed p({"Fruit", " Apples", " Pears", "Bread"});
    numbering::LevelCodes codes{};
    codes[0] = numbering::kLegal;
    codes[1] = numbering::kLegal;
    p.outline.SetNumbering(codes, numbering::Scheme::Legal);
    p.outline.SetDivider(numbering::kDividerDot);
    ASSERT_EQ(p.Print({}), 1);
    const QStringList lines = printtest::PdfLines(p.pdf());
    auto lineWith = [&](const char* text) {
        for (const QString& l : lines)
            if (l.endsWith(QString::fromLatin1(text))) return l;
        return QString();
    };
    EXPECT_TRUE(lineWith("Fruit").startsWith(QStringLiteral("1")));
    EXPECT_TRUE(lineWith("Apples").startsWith(QStringLiteral("1.1")));
    EXPECT_TRUE(lineWith("Pears").startsWith(QStringLiteral("1.2")));
    EXPECT_TRUE(lineWith("Bread").startsWith(QStringLiteral("2")));
}

TEST(PrintPages, CheckboxesPrintLeftOfTheTextOnlyWhenShown) {
    REQUIRE_TOOLS();
    struct Case { CheckMode checkMode; bool boxes; };
    for (const Case c : {Case{CheckMode::ShowCheckboxes, true}, Case{CheckMode::HideCheckboxes, false}}) {
        SCOPED_TRACE(static_cast<int>(c.checkMode));
        Printed p({"Milk"});
        p.outline.SetCheckMode(c.checkMode);
        ASSERT_EQ(p.Print({}), 1);
        // At 72 dots per inch a pixel is a point: find the item's row from the text's box,
        // then look for ink left of the text on that row.
        const QString box = printtest::Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), p.pdf(), QStringLiteral("-")});
        const QRegularExpressionMatch m = QRegularExpression(
            QStringLiteral("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\">Milk<")).match(box);
        ASSERT_TRUE(m.hasMatch()) << box.toStdString();
        const int textLeft = int(m.captured(1).toDouble()), top = int(m.captured(2).toDouble()),
                  bottom = int(m.captured(3).toDouble() + 0.5);
        const QImage page = printtest::PdfPage(p.pdf(), 1, 72, p.home.path());
        ASSERT_FALSE(page.isNull());
        int ink = 0;
        for (int y = top - 4; y <= bottom + 4; ++y)
            for (int x = 0; x < textLeft - 2; ++x) ink += IsInk(page.pixel(x, y));
        EXPECT_EQ(ink > 0, c.boxes) << ink;
    }
}

TEST(PrintOptions, HiddenItemsAndNotesFollowTheOptions) {
    REQUIRE_TOOLS();
    // "Shelf" is collapsed: its child is hidden on screen. "Paid" is checked, and checked
    // items are hidden in check mode HideCheckedItems.
    struct Case { bool hidden; bool notes; bool childShown; bool noteShown; };
    for (const Case c : {Case{false, false, false, false}, Case{true, false, true, false}, Case{false, true, false, true},
                         Case{true, true, true, true}}) {
        SCOPED_TRACE(testing::Message() << "hidden " << c.hidden << " notes " << c.notes);
        Printed p({"-Shelf", " Jam", "*Paid", "Milk"});
        p.outline.SetCheckMode(CheckMode::HideCheckedItems);
        p.Find("Milk")->item.note = QStringLiteral("semi skimmed\nfrom the farm");
        ASSERT_EQ(p.Print({c.hidden, c.notes, false}), 1);
        const QStringList lines = printtest::PdfLines(p.pdf());
        EXPECT_EQ(lines.contains(QStringLiteral("Jam")), c.childShown);
        EXPECT_EQ(lines.contains(QStringLiteral("Paid")), c.childShown);
        EXPECT_EQ(lines.contains(QStringLiteral("semi skimmed")), c.noteShown);
        if (c.noteShown) {
            // Below its item, line by line.
            EXPECT_EQ(lines.indexOf(QStringLiteral("semi skimmed")), lines.indexOf(QStringLiteral("Milk")) + 1);
            EXPECT_EQ(lines.indexOf(QStringLiteral("from the farm")), lines.indexOf(QStringLiteral("Milk")) + 2);
        }
    }
}

TEST(PrintOptions, SelectionPrintsFromTheFirstToTheLastSelectedItem) {
    REQUIRE_TOOLS();
    Printed p({"Alpha", "Beta", "Gamma", "Delta"});
    p.view.OpenOutline(&p.outline);
    p.view.Selection().SetSelection(ItemPos{0, 0, p.Find("Beta")}, ItemPos{2, 0, p.Find("Gamma")});
    ASSERT_EQ(p.Print({false, false, true}), 1);
    const QStringList lines = printtest::PdfLines(p.pdf());
    EXPECT_FALSE(lines.contains(QStringLiteral("Alpha")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Beta")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Gamma")));
    EXPECT_FALSE(lines.contains(QStringLiteral("Delta")));
}

TEST(PrintOptions, PageRangesPrintTheirPagesInOrder) {
    REQUIRE_TOOLS();
    // Ends past the outline are given relative to its page count n.
    constexpr int kN = 1000, kPastN = 2000;
    struct Case { int from, to; int first, last; };
    const std::vector<Case> cases = {
        {3, 2, 2, 3},         // typed the wrong way round
        {0, 0, 1, 1},         // nothing typed
        {2, kPastN, 2, kN},   // past the end: to the last page
        {kPastN, kPastN + 3, 0, -1},  // after the last page: nothing
    };
    for (const Case& c : cases) {
        Printed p(Numbered(200));
        const int all = p.Print({});
        ASSERT_GE(all, 4);
        auto resolve = [&](int v) { return v == kN ? all : v >= kPastN ? all + 1 + (v - kPastN) : v; };
        const int from = resolve(c.from), to = resolve(c.to), first = resolve(c.first), last = resolve(c.last);
        SCOPED_TRACE(testing::Message() << from << " to " << to << " of " << all);
        QFile::remove(p.pdf());
        const int printed = p.Print({}, PageRangeChoice::FromFields(from, to));
        ASSERT_EQ(printed, std::max(0, last - first + 1));
        if (printed == 0) {
            EXPECT_FALSE(QFile::exists(p.pdf()));  // nothing printed, nothing written
            continue;
        }
        EXPECT_EQ(printtest::PdfPages(p.pdf()), printed);
        const QString text = printtest::PdfText(p.pdf());
        for (int n = 1; n <= all; ++n)
            EXPECT_EQ(text.contains(QStringLiteral("Page %1/%2").arg(n).arg(all)), n >= first && n <= last) << n;
    }
}

TEST(PrintPictures, PicturePrintsBelowItsItemAndABrokenOneTakesNoRoom) {
    REQUIRE_TOOLS();
    Printed p({"Photo", "After"});
    QDir().mkpath(p.images());
    QImage red(300, 200, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    ASSERT_TRUE(red.save(p.images() + QStringLiteral("/red.png"), "PNG"));
    p.Find("Photo")->item.SetDrawing(QStringLiteral("red.png"));
    ASSERT_EQ(p.Print({}), 1);
    const QImage page = printtest::PdfPage(p.pdf(), 1, 72, p.home.path());
    ASSERT_FALSE(page.isNull());
    QRect found;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60) found |= QRect(x, y, 1, 1);
        }
    ASSERT_FALSE(found.isEmpty()) << "no red pixels on the page";
    // 300 x 200 screen pixels are larger than the 120 x 120 box both ways: the wider side
    // fits it, 120 x 80 screen pixels, i.e. 90 x 60 points.
    EXPECT_NEAR(found.width(), 90, 3);
    EXPECT_NEAR(found.height(), 60, 3);
    const QStringList lines = printtest::PdfLines(p.pdf());
    EXPECT_EQ(lines.indexOf(QStringLiteral("After")), lines.indexOf(QStringLiteral("Photo")) + 1);
    const QString box = printtest::Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), p.pdf(), QStringLiteral("-")});
    const auto yOf = [&](const char* word) {
        const auto m = QRegularExpression(QStringLiteral("yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"[\\d.]+\">%1<")
                                              .arg(QString::fromLatin1(word))).match(box);
        return m.hasMatch() ? m.captured(1).toDouble() : -1.0;
    };
    EXPECT_GT(found.top(), yOf("Photo"));
    EXPECT_LT(found.bottom(), yOf("After"));

    // The same picture name over a file that does not decode: nothing, and no gap.
    QFile broken(p.images() + QStringLiteral("/red.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("not a picture");
    broken.close();
    const double gapBefore = yOf("After") - yOf("Photo");
    ASSERT_EQ(p.Print({}), 1);
    const QString box2 = printtest::Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), p.pdf(), QStringLiteral("-")});
    const auto y2 = [&](const char* word) {
        const auto m = QRegularExpression(QStringLiteral("yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"[\\d.]+\">%1<")
                                              .arg(QString::fromLatin1(word))).match(box2);
        return m.hasMatch() ? m.captured(1).toDouble() : -1.0;
    };
    EXPECT_LT(y2("After") - y2("Photo"), gapBefore - 50);
    EXPECT_LT(y2("After") - y2("Photo"), 30);  // one line apart
}

TEST(PrintPictures, PrintedSizeShrinksOnlyWhenLargerThanTheBoxBothWays) {
    const QSize box(120, 120);
    struct Case { QSize image; QSize printed; };
    for (const Case& c : {Case{{300, 200}, {120, 80}}, Case{{200, 300}, {80, 120}}, Case{{100, 60}, {100, 60}},
                          Case{{1000, 100}, {1000, 100}}, Case{{0, 0}, {}}}) {
        EXPECT_EQ(COutlinePrintJob::PictureSize(c.image, 1, 1, box), c.printed) << c.image.width() << "x" << c.image.height();
    }
    // At printer scale both the picture and the box grow.
    EXPECT_EQ(COutlinePrintJob::PictureSize({300, 200}, 12.5, 12.5, QSize(1500, 1500)), QSize(1500, 1000));
}

TEST(PrintPages, PaintingAPageLeavesTheWindowsRowsAlone) {
    // Printing wraps copies at the printer's width: the window keeps its own rows.
    Printed p(Numbered(40));
    p.view.OpenOutline(&p.outline);
    const int screenRows = p.Find("Item 001")->item.text.RowCount();
    QImage sheet(850, 1100, QImage::Format_RGB32);
    sheet.setDotsPerMeterX(int(100 / 0.0254));
    sheet.setDotsPerMeterY(int(100 / 0.0254));
    COutlinePrintJob job(PrintSource::FromView(p.view, QStringLiteral("T"), QString()), {}, CAppPrinterSettings{});
    job.Begin(&sheet, sheet.rect());
    ASSERT_GE(job.Paginate(), 1);
    size_t runs = 0;
    for (const auto& page : job.Pages()) runs += page.size();
    EXPECT_EQ(runs, 40u);
    QPainter painter(&sheet);
    job.PrintPage(painter, 1);
    painter.end();
    EXPECT_EQ(p.Find("Item 001")->item.text.RowCount(), screenRows);
}
