// Turns the user guide, written in Markdown, into the PDF that the program's help button
// opens from the program's own folder.
//
//   guide-pdf GUIDE.md OUT.pdf [VERSION]
//
// The first heading is the title; VERSION, when given, goes on a line under it. Pages
// are A4 with the guide's name and the page number in the footer. A heading never
// ends a page, and a short list is never cut in two.
//
// The PDF is written to a temporary file and renamed over OUT.pdf only when complete,
// so a failed run leaves the previous guide in place. Exit code 1 and a message on
// any failure.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QUrl>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

namespace {

constexpr int kResolution = 600;  // dots per inch of the PDF's coordinates; text stays vector
const QColor kAccent(0x1f, 0x4e, 0x8c);
const QColor kMuted(0x5f, 0x6b, 0x7a);
const QColor kRule(0xb8, 0xc2, 0xcf);
const QColor kTableHead(0xe8, 0xee, 0xf6);

// A build has no session, so Qt's note that it lacks a runtime folder is only noise.
void QuietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR"))) return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

int fail(const QString& message) {
    std::fprintf(stderr, "guide-pdf: %s\n", qPrintable(message));
    return 1;
}

// Lengths in text formats (margins, indents, borders, padding) count in pixels of a
// 96 dpi screen, which the layout scales to the device; the page and the footer are
// drawn in the PDF's own dots.
qreal px(qreal points) { return points * 96.0 / 72.0; }
qreal dots(qreal points) { return points * kResolution / 72.0; }

QFont BodyFont() {
    // The program's own default face; Carlito stands in for it where it is not installed.
    QFont font(QStringLiteral("Calibri"));
    font.setFamilies({QStringLiteral("Calibri"), QStringLiteral("Carlito"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("DejaVu Sans")});
    font.setPointSizeF(10.5);
    return font;
}

// Applies a character format change to every fragment of a block, dropping the
// relative size the Markdown reader gives headings so that the explicit size counts.
void RestyleFragments(const QTextBlock& block, QTextDocument& doc, const std::function<void(QTextCharFormat&)>& change) {
    QTextCursor cursor(&doc);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid()) continue;
        QTextCharFormat format = fragment.charFormat();
        format.clearProperty(QTextFormat::FontSizeAdjustment);
        change(format);
        cursor.setPosition(fragment.position());
        cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
}

void StyleHeading(QTextDocument& doc, const QTextBlock& block, int level) {
    QTextBlockFormat format = block.blockFormat();
    const qreal size = level == 1 ? 26 : level == 2 ? 15 : 11.5;
    format.setTopMargin(px(level == 1 ? 0 : level == 2 ? 16 : 9));
    format.setBottomMargin(px(level == 1 ? 4 : level == 2 ? 5 : 3));
    QTextCursor(block).setBlockFormat(format);
    RestyleFragments(block, doc, [&](QTextCharFormat& f) {
        f.setFontPointSize(size);
        f.setFontWeight(level == 1 ? QFont::Normal : QFont::Bold);
        f.setForeground(level <= 2 ? kAccent : QColor(0x22, 0x2b, 0x36));
    });
}

void StyleTable(QTextTable* table) {
    QTextTableFormat format = table->format();
    format.setBorder(0);
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(px(2));
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    if (table->columns() == 2) {
        // The names in the first column are short; key combinations need a little more.
        const bool keys = table->cellAt(0, 0).firstCursorPosition().block().text() == QLatin1String("Keys");
        const qreal first = keys ? 32 : 20;
        format.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, first),
                                          QTextLength(QTextLength::PercentageLength, 100 - first)});
    }
    format.setHeaderRowCount(1);
    format.setTopMargin(px(3));
    format.setBottomMargin(px(6));
    table->setFormat(format);
    // Rules between the rows only; the shaded first row heads every page the table spans.
    for (int row = 0; row < table->rows(); ++row) {
        for (int column = 0; column < table->columns(); ++column) {
            QTextTableCell cell = table->cellAt(row, column);
            QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
            cellFormat.setTopPadding(px(2.5));
            cellFormat.setBottomPadding(px(2.5));
            cellFormat.setLeftPadding(px(4));
            cellFormat.setRightPadding(px(4));
            cellFormat.setLeftBorder(0);
            cellFormat.setRightBorder(0);
            cellFormat.setTopBorder(px(0.75));
            cellFormat.setBottomBorder(px(0.75));
            cellFormat.setTopBorderBrush(kRule);
            cellFormat.setBottomBorderBrush(kRule);
            cellFormat.setTopBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            cellFormat.setBottomBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            if (row == 0) cellFormat.setBackground(kTableHead);
            cell.setFormat(cellFormat);
        }
    }
}

void StyleDocument(QTextDocument& doc, const QString& version) {
    doc.setIndentWidth(px(16));
    bool titleSeen = false;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level > 0) {
            StyleHeading(doc, block, level);
            if (level == 1 && !titleSeen && !version.isEmpty()) {
                titleSeen = true;
                QTextCursor cursor(block);
                cursor.movePosition(QTextCursor::EndOfBlock);
                QTextBlockFormat line;
                line.setBottomMargin(px(14));
                line.setHeadingLevel(0);
                QTextCharFormat text;
                text.setFont(BodyFont());
                text.setFontPointSize(11);
                text.setForeground(kMuted);
                cursor.insertBlock(line, text);
                cursor.insertText(QStringLiteral("Version %1").arg(version), text);
                block = cursor.block();
            }
            continue;
        }
        QTextCursor cursor(block);
        RestyleFragments(block, doc, [](QTextCharFormat& f) {
            // Inline code and commands: a monospaced face a little smaller than the text.
            if (f.fontFixedPitch()) f.setFontPointSize(9.5);
        });
        if (cursor.currentTable()) continue;
        QTextBlockFormat format = block.blockFormat();
        format.setLineHeight(108, QTextBlockFormat::ProportionalHeight);
        format.setTopMargin(0);
        const QTextList* list = block.textList();
        const bool inList = list && list->item(list->count() - 1) != block;
        format.setBottomMargin(px(inList ? 2 : 6));
        cursor.setBlockFormat(format);
    }
    for (QTextFrame* frame : doc.rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame)) StyleTable(table);
}

// Whether a block should start the next page instead of where it is: a heading with too
// little room below it for the text it introduces, or the first item of a short list
// (steps, choices) that would otherwise be cut in two.
bool StartsNextPage(const QTextDocument& doc, const QTextBlock& block, qreal pageHeight) {
    const auto pageOf = [&](qreal y) { return std::floor(y / pageHeight); };
    const QRectF box = doc.documentLayout()->blockBoundingRect(block);
    if (block.blockFormat().headingLevel() > 1)
        return (pageOf(box.top()) + 1) * pageHeight - box.bottom() < dots(60);
    const QTextList* list = block.textList();
    if (!list || list->item(0) != block || list->count() > 4) return false;
    const QRectF last = doc.documentLayout()->blockBoundingRect(list->item(list->count() - 1));
    return pageOf(box.top()) != pageOf(last.bottom() - 1);
}

// Moves such blocks to the top of the next page. Every move shifts what follows, so the
// blocks are looked at again from the start after each one.
void KeepTogether(QTextDocument& doc, qreal pageHeight) {
    for (bool moved = true; moved;) {
        moved = false;
        // A changed block format is laid out again only in part; lay out everything so
        // that every block below it has its new place.
        doc.markContentsDirty(0, doc.characterCount());
        doc.documentLayout()->documentSize();
        for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
            if (block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) continue;
            if (!StartsNextPage(doc, block, pageHeight)) continue;
            QTextBlockFormat format = block.blockFormat();
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(block).setBlockFormat(format);
            moved = true;
            break;
        }
    }
}

// Pictures at their own size would run off the page: each is shrunk, keeping its shape,
// to the width of the text and half the height of a page. Sizes count in pixels of a
// 96 dpi screen, like the other lengths of the layout.
void fitPictures(QTextDocument& doc, qreal maxWidth, qreal maxHeight) {
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextImageFormat image = fragment.charFormat().toImageFormat();
            if (!image.isValid() || image.name().isEmpty()) continue;
            const QVariant data = doc.resource(QTextDocument::ImageResource, QUrl(image.name()));
            QImage picture = data.value<QImage>();
            if (picture.isNull()) picture.loadFromData(data.toByteArray());
            if (picture.isNull()) {
                const QUrl url = doc.baseUrl().resolved(QUrl(image.name()));
                picture.load(url.toLocalFile());
            }
            if (picture.isNull()) continue;
            const qreal scale = std::min({1.0, maxWidth / picture.width(), maxHeight / picture.height()});
            image.setWidth(picture.width() * scale);
            image.setHeight(picture.height() * scale);
            QTextCursor cursor(&doc);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(image);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Fonts and layout need a GUI application but never a screen; the build has none.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietMessages);
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3 || args.size() > 4) return fail(QStringLiteral("usage: guide-pdf GUIDE.md OUT.pdf [VERSION]"));
    const QString version = args.size() == 4 ? args.at(3) : QString();

    QFile input(args.at(1));
    if (!input.open(QIODevice::ReadOnly)) return fail(QStringLiteral("cannot read %1").arg(args.at(1)));
    const QString markdown = QString::fromUtf8(input.readAll());
    if (markdown.trimmed().isEmpty()) return fail(QStringLiteral("%1 is empty").arg(args.at(1)));

    QSaveFile output(args.at(2));
    if (!output.open(QIODevice::WriteOnly)) return fail(QStringLiteral("cannot write %1").arg(args.at(2)));

    QPdfWriter writer(&output);
    writer.setResolution(kResolution);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(22, 20, 22, 14),
                                     QPageLayout::Millimeter));
    writer.setTitle(QStringLiteral("Orvelle User Guide"));
    writer.setCreator(QStringLiteral("Orvelle"));

    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(&writer);
    doc.setDefaultFont(BodyFont());
    doc.setDocumentMargin(0);
    // The pictures the guide names are beside it.
    doc.setBaseUrl(QUrl::fromLocalFile(QFileInfo(args.at(1)).absoluteFilePath()));
    doc.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    StyleDocument(doc, version);

    const qreal width = writer.width();
    const qreal footerHeight = dots(26);
    const qreal bodyHeight = writer.height() - footerHeight;
    fitPictures(doc, width * 96.0 / kResolution, bodyHeight * 96.0 / kResolution / 2);
    doc.setPageSize(QSizeF(width, bodyHeight));
    KeepTogether(doc, bodyHeight);
    const int pages = doc.pageCount();

    QPainter painter;
    if (!painter.begin(&writer)) return fail(QStringLiteral("cannot start the PDF"));
    QFont footerFont = BodyFont();
    footerFont.setPointSizeF(8.5);
    for (int page = 0; page < pages; ++page) {
        if (page > 0) writer.newPage();
        painter.save();
        painter.setClipRect(QRectF(0, 0, width, bodyHeight));
        painter.translate(0, -page * bodyHeight);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, page * bodyHeight, width, bodyHeight);
        doc.documentLayout()->draw(&painter, context);
        painter.restore();

        const qreal top = bodyHeight + dots(10);
        painter.setPen(QPen(kRule, dots(0.5)));
        painter.drawLine(QPointF(0, top), QPointF(width, top));
        painter.setFont(footerFont);
        painter.setPen(kMuted);
        const QRectF band(0, top + dots(3), width, footerHeight - dots(13));
        painter.drawText(band, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Orvelle User Guide"));
        painter.drawText(band, Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages));
    }
    if (!painter.end()) return fail(QStringLiteral("cannot finish the PDF"));
    if (!output.commit()) return fail(QStringLiteral("cannot write %1").arg(args.at(2)));
    return 0;
}
