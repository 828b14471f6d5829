/*
 * Prints an outline. PrintSource snapshots what a view shows, and COutlinePrintJob lays that out
 * for a paint device. Begin scales the screen font and columns to the device's DPI and carves
 * header, body and footer rectangles inside the margins. Paginate walks the items and splits each
 * item's wrapped text, note and picture into Runs per page. PrintPage paints one page. PrintTo
 * drives the whole sequence, and End frees the device-bound state, so Begin must come before
 * Paginate and PrintPage.
 */
#include "print/COutlinePrintJob.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QScreen>

#include "config/DataFolders.h"
#include "editor/core/OutlineEditor.h"
#include "editor/core/Glyphs.h"
#include "text/CTextCtrl.h"
#include "text/CTextFont.h"
#include "text/TextMeasure.h"
#include "model/OutlineMan.h"
#include "platform/Document.h"
#include "platform/QtTextMeasurer.h"
#include "print/PrintTexts.h"

namespace {

// Screen measures that a print scales: the glyph's height sets the smallest line.
constexpr int kItemSpacing = OutlineMetrics::kGlyphHeight;
// The side of the picture box in screen pixels, scaled for the device.
constexpr int kPictureBox = 120;

// Rounds to the nearest pixel. For example, Scaled(16, 6.25) gives 100.
int Scaled(int v, double f) { return static_cast<int>(std::lround(v * f)); }

}  // namespace

// --- the source -------------------------------------------------------------------------

PrintSource PrintSource::FromView(OutlineEditor& view, const QString& title, const QString& dataFolder) {
    // The title falls back to the outline's own title when none is given.
    PrintSource s;
    s.outline = view.Outline();
    s.title = title;
    if (s.title.isEmpty() && s.outline) s.outline->GetTitle(s.title);
    s.font = view.Layout().Font().Font();
    s.textColor = view.Layout().TextColor();
    s.metrics = view.Layout().Metrics();
    if (s.outline) s.numbering = s.outline->GetValidNumbering();
    // Both ends are recorded only when the view has a selection.
    if (view.Selection().HasSelection()) {
        s.selectionFirst = view.Selection().SelectionStart().node;
        s.selectionLast = view.Selection().SelectionEnd().node;
    }
    if (!dataFolder.isEmpty()) s.imagesFolder = dataFolder + QLatin1Char('/') + config::kImagesFolder;
    // Without a GUI application or screen, the source's DPI fields keep their initial values.
    if (qGuiApp && QGuiApplication::primaryScreen()) {
        s.screenDpiX = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
        s.screenDpiY = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    }
    return s;
}

// --- the job ----------------------------------------------------------------------------

COutlinePrintJob::COutlinePrintJob(PrintSource source, PrintOptions options, const CAppPrinterSettings& settings)
    : source_(std::move(source)), options_(options), settings_(settings) {
    // A selection printed needs both of its ends.
    if (!source_.selectionFirst || !source_.selectionLast) options_.selection = false;
}

COutlinePrintJob::~COutlinePrintJob() = default;

void COutlinePrintJob::Begin(QPaintDevice* device, const QRect& printable) {
    // Drops the pages and wrap cache of any earlier device before the layout changes.
    End();
    device_ = device;
    const double dpiX = device->logicalDpiX(), dpiY = device->logicalDpiY();
    // For example, a 600-DPI printer over a 96-DPI screen gives 6.25. The max keeps a zero DPI
    // from dividing by zero.
    scaleX_ = dpiX / std::max(1.0, source_.screenDpiX);
    scaleY_ = dpiY / std::max(1.0, source_.screenDpiY);

    // The document's font at the printer's scale; a font sized in points needs none.
    font_ = source_.font;
    // Only a pixel-sized font is scaled, and never below 1 pixel.
    if (font_.pixelSize() > 0) font_.setPixelSize(std::max(1, Scaled(font_.pixelSize(), scaleY_)));
    // When the two scales differ, the horizontal stretch makes up the difference. For example,
    // scaleX 6.25 over scaleY 12.5 gives a stretch of 50.
    if (std::abs(scaleX_ - scaleY_) > 1e-6)
        font_.setStretch(std::clamp(static_cast<int>(std::lround(100.0 * scaleX_ / scaleY_)), 1, 4000));
    boldFont_ = font_;
    boldFont_.setWeight(QFont::Bold);

    measurer_ = std::make_unique<platform::QtTextMeasurer>(device);
    textFont_ = std::make_unique<CTextFont>(font_);
    textFont_->Measure(*measurer_, 32);
    const platform::TextMetrics& tm = textFont_->Metrics();
    textHeight_ = tm.height + tm.externalLeading;
    ascent_ = tm.ascent;
    // The tallest of the text height, the scaled glyph height plus 4, and 1. For example, a
    // 16-pixel glyph at 6.25 gives at least 104.
    lineHeight_ = std::max({textHeight_, Scaled(kItemSpacing, scaleY_) + 4, 1});

    // The window's columns on paper: no expand marks, no note or picture markers.
    const OutlineMetrics& sm = source_.metrics;
    // Starts from fresh metrics and copies only the scaled columns. The note and picture cells
    // stay zero.
    metrics_ = OutlineMetrics{};
    metrics_.checkboxesShown = sm.checkboxesShown;
    metrics_.marksShown = false;
    metrics_.leftMargin = Scaled(sm.leftMargin, scaleX_);
    metrics_.rightMargin = Scaled(sm.rightMargin, scaleX_);
    metrics_.indent = Scaled(sm.indent, scaleX_);
    metrics_.checkboxCell = Scaled(sm.checkboxCell, scaleX_);
    metrics_.markCell = Scaled(sm.markCell, scaleX_);
    metrics_.noteCell = 0;
    metrics_.pictureCell = 0;
    for (size_t l = 0; l < metrics_.numberWidth.size(); ++l) metrics_.numberWidth[l] = Scaled(sm.numberWidth[l], scaleX_);
    metrics_.ComputeColumns();

    // Printable area less the margins, then the header at the top and the footer below.
    QRect r = printable;
    // Margin twips to device pixels. For example, 720 twips at 600 DPI gives 300.
    r.adjust(CAppPrinterSettings::TwipsToPixels(settings_.left, int(dpiX)),
             CAppPrinterSettings::TwipsToPixels(settings_.top, int(dpiY)),
             -CAppPrinterSettings::TwipsToPixels(settings_.right, int(dpiX)),
             -CAppPrinterSettings::TwipsToPixels(settings_.bottom, int(dpiY)));
    const QFontMetricsF bold(boldFont_, device);
    // The header is one and a half bold lines tall.
    const int headerHeight = static_cast<int>(1.5 * (std::ceil(bold.height()) + std::max(0.0, bold.leading())));
    const int footerHeight = static_cast<int>(1.5 * lineHeight_);
    headerRect_ = QRect(r.left(), r.top(), r.width(), headerHeight);
    // QRect's bottom is inclusive, hence the +1.
    footerRect_ = QRect(r.left(), r.bottom() + 1 - footerHeight, r.width(), footerHeight);
    pageRect_ = QRect(r.left(), headerRect_.bottom() + 1, r.width(),
                      std::max(0, footerRect_.top() - headerRect_.bottom() - 1));
    metrics_.width = pageRect_.width();
    // The rectangles changed, so any earlier pagination no longer holds.
    paginated_ = false;
    pages_.clear();
}

void COutlinePrintJob::End() {
    pages_.clear();
    // Releases the pages' memory, not just their contents.
    pages_.shrink_to_fit();
    drawn_.reset();
    drawnNode_ = nullptr;
    paginated_ = false;
    textFont_.reset();
    measurer_.reset();
    device_ = nullptr;
}

// Numbers the footer with page n and the total page count.
QString COutlinePrintJob::FooterText(int n) const { return printtexts::kPageFooter.arg(n).arg(PageCount()); }

// --- which items --------------------------------------------------------------------------

const COutlineNode* COutlinePrintJob::FirstItem() const {
    COutlineMan* o = source_.outline;
    // With a selection, printing runs from its first item.
    if (options_.selection) return source_.selectionFirst;
    // With hidden items, every item in preorder from the first top-level child; otherwise only the
    // visible items.
    return options_.hiddenItems ? o->GetFirstChild(nullptr) : o->GetFirstVisibleItem();
}

const COutlineNode* COutlinePrintJob::NextItem(const COutlineNode* node) const {
    // The walk ends once the selection's last item has been returned.
    if (options_.selection && node == source_.selectionLast) return nullptr;
    COutlineMan* o = source_.outline;
    return options_.hiddenItems ? o->GetNextInPreorder(node) : o->GetNextDisplayed(node);
}

// --- lines and pictures -------------------------------------------------------------------

int COutlinePrintJob::WrapWidth(int level) const {
    // At least 1, so wrapping always has a width to work with.
    return std::max(1, metrics_.WrapWidth(level, false, false));
}

void COutlinePrintJob::WrapCopy(const COutlineNode* node, RunKind kind, CTextCtrl& out) const {
    // The item text is copied whole, while the note is set as plain text. Both then wrap at the
    // width for the item's level.
    if (kind == kItemText) out = node->item.text;
    else out.SetText(node->item.note);
    out.WrapAll(*measurer_, *textFont_, WrapWidth(node->item.level));
}

QString COutlinePrintJob::PicturePath(const COutlineNode* node) const {
    const QString name = node->item.GetDrawing();
    if (name.isEmpty() || source_.imagesFolder.isEmpty()) return QString();
    // A name is a file of the Images folder, never a way out of it.
    if (name.contains(QLatin1Char('/')) || name == QLatin1String("..")) return QString();
    return source_.imagesFolder + QLatin1Char('/') + name;
}

QSize COutlinePrintJob::PictureBox() const {
    return QSize(std::min(Scaled(kPictureBox, scaleX_), pageRect_.width()), Scaled(kPictureBox, scaleY_));
}

QSize COutlinePrintJob::PictureSize(QSize image, double scaleX, double scaleY, QSize box) {
    if (image.isEmpty()) return QSize();
    double w = image.width() * scaleX, h = image.height() * scaleY;
    // Shrinks only when both sides exceed the box, keeping the aspect ratio. For example, 300x200
    // at scale 1 in a 120x120 box gives f = 0.4 and 120x80. A picture of 200x100 stays unchanged.
    if (w > box.width() && h > box.height()) {
        const double f = w >= h ? box.width() / w : box.height() / h;
        w *= f;
        h *= f;
    }
    // Never smaller than 1x1.
    return QSize(std::max(1, static_cast<int>(std::lround(w))), std::max(1, static_cast<int>(std::lround(h))));
}

QSize COutlinePrintJob::PrintedPictureSize(const COutlineNode* node) const {
    const QString path = PicturePath(node);
    if (path.isEmpty()) return QSize();
    QImageReader reader(path);
    QSize size = reader.size();
    // The header alone says nothing of a broken file: only a picture that decodes prints.
    if (!size.isValid() || !reader.canRead()) size = QImage(path).size();
    return PictureSize(size, scaleX_, scaleY_, PictureBox());
}

// --- pagination ---------------------------------------------------------------------------

int COutlinePrintJob::Paginate() {
    // Paginates only once. Without a device or outline, it returns the current count.
    if (paginated_ || !device_ || !source_.outline) return PageCount();
    paginated_ = true;
    pages_.clear();
    const int pageHeight = pageRect_.height();
    Page current;
    int remaining = pageHeight;
    auto nextPage = [&] {
        pages_.push_back(std::move(current));
        current = Page();
        remaining = pageHeight;
    };
    auto addLines = [&](const COutlineNode* node, RunKind kind, int32_t rows) {
        int32_t first = 0;
        while (rows > 0) {
            // How many rows fit in the space left. For example, 500 pixels left at a 104-pixel
            // line height gives 4.
            int32_t fit = remaining / lineHeight_;
            // A page shorter than one line still takes one, or nothing would ever print.
            if (fit == 0 && current.empty()) fit = 1;
            const int32_t take = std::min(fit, rows);
            if (take > 0) {
                current.push_back(Run{node, first, take, kind});
                remaining -= take * lineHeight_;
                first += take;
                rows -= take;
            }
            // The remaining rows continue on a fresh page.
            if (rows > 0) nextPage();
        }
    };
    CTextCtrl scratch;
    for (const COutlineNode* n = FirstItem(); n; n = NextItem(n)) {
        WrapCopy(n, kItemText, scratch);
        // An item with empty text still takes one row.
        addLines(n, kItemText, std::max(1, scratch.RowCount()));
        // A note is printed only when notes are chosen and the note is not empty.
        if (options_.notes && !n->item.note.isEmpty()) {
            WrapCopy(n, kNoteText, scratch);
            addLines(n, kNoteText, std::max(1, scratch.RowCount()));
        }
        if (n->item.HasDrawing()) {
            const int h = PrintedPictureSize(n).height();
            // A picture that is missing, cannot be read, or is as tall as the page takes no space
            // and does not print.
            if (h <= 0 || h >= pageHeight) continue;
            // A picture is never split. If it does not fit, it starts the next page; that page is
            // never empty, since h is below pageHeight.
            if (h > remaining) nextPage();
            current.push_back(Run{n, 0, h, kPicture});
            remaining -= h;
        }
    }
    // The last, partly filled page.
    if (!current.empty()) pages_.push_back(std::move(current));
    return PageCount();
}

// --- painting -----------------------------------------------------------------------------

void COutlinePrintJob::PrintPage(QPainter& p, int n) {
    // Paginates lazily when a page is asked for before Paginate.
    if (!paginated_) Paginate();
    // Page numbers outside 1 to PageCount() are ignored.
    if (n < 1 || n > PageCount()) return;
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.setPen(source_.textColor);
    p.setFont(boldFont_);
    // The title is cut to the header's width.
    const QString title = QFontMetricsF(boldFont_, device_).elidedText(HeaderText(), Qt::ElideRight, headerRect_.width());
    p.drawText(headerRect_, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, title);
    p.setFont(font_);
    p.drawText(footerRect_, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine, FooterText(n));
    int y = pageRect_.top();
    // Runs paint from the top down, each one moving y.
    for (const Run& run : pages_[static_cast<size_t>(n - 1)]) {
        if (run.kind == kPicture) DrawPicture(p, run, &y);
        else DrawLines(p, run, &y);
    }
    p.restore();
}

void COutlinePrintJob::DrawLines(QPainter& p, const Run& run, int* y) {
    const COutlineItem& item = run.node->item;
    const size_t L = item.level;
    // One wrapped text is cached. The runs of a node and kind split across pages reuse it, as long
    // as pages print in order.
    if (!drawn_ || drawnNode_ != run.node || drawnKind_ != run.kind) {
        if (!drawn_) drawn_ = std::make_unique<CTextCtrl>();
        WrapCopy(run.node, run.kind, *drawn_);
        drawnNode_ = run.node;
        drawnKind_ = run.kind;
    }
    const CTextCtrl& text = *drawn_;
    const int left = pageRect_.left();
    const int textLeft = left + metrics_.TextStart(int(L));
    // Centres the text vertically in the line.
    const int textTop = (lineHeight_ - textHeight_) / 2;
    p.setFont(font_);
    p.setPen(source_.textColor);
    for (int32_t row = run.first; row < run.first + run.count; ++row, *y += lineHeight_) {
        const int baseline = *y + textTop + ascent_;
        // The check box and number go only on the first row of an item's text, never on continued
        // rows or notes.
        if (row == 0 && run.kind == kItemText) {
            if (metrics_.checkboxesShown) {
                const QSize g(Scaled(OutlineMetrics::kGlyphWidth, scaleX_), Scaled(OutlineMetrics::kGlyphHeight, scaleY_));
                const QRect r(left + metrics_.checkboxLeft[L] + (metrics_.checkboxCell - g.width()) / 2,
                              *y + (lineHeight_ - g.height()) / 2, g.width(), g.height());
                p.drawImage(r, GlyphImage(item.checked ? Glyph::Checked : Glyph::Unchecked, 2.0));
            }
            // A number is drawn only when its level is numbered and has a number column.
            if (source_.numbering.levels[L] != numbering::kNone && metrics_.numberWidth[L] > 0)
                p.drawText(QPoint(left + metrics_.numberLeft[L], baseline),
                           source_.outline->FormatItemNumber(run.node, source_.numbering));
        }
        const char16_t* chars = nullptr;
        int32_t length = 0;
        // A missing or empty row draws nothing but still advances y.
        if (!text.GetRow(row, &chars, &length) || length <= 0) continue;
        // Piece by piece between TABs at the measured places, as the window draws it.
        int32_t i = 0;
        while (i < length) {
            int32_t j = i;
            while (j < length && chars[j] != u'\t' && chars[j] != u'\n' && chars[j] != u'\r') ++j;
            if (j > i)
                p.drawText(QPoint(textLeft + TextExtent(*measurer_, *textFont_, chars, i), baseline),
                           QString::fromUtf16(chars + i, j - i));
            i = j + 1;
        }
    }
}

void COutlinePrintJob::DrawPicture(QPainter& p, const Run& run, int* y) {
    const QImage image(PicturePath(run.node));
    if (!image.isNull()) {
        const QSize size = PictureSize(image.size(), scaleX_, scaleY_, PictureBox());
        // The picture is drawn at its level's text indent, pulled left if needed to keep it inside
        // the page width.
        const int x = pageRect_.left() + std::min(metrics_.TextStart(run.node->item.level),
                                                  std::max(0, pageRect_.width() - size.width()));
        p.drawImage(QRect(QPoint(x, *y), size), image);
    }
    *y += run.count;
}

// --- the whole print ----------------------------------------------------------------------

int COutlinePrintJob::PrintTo(QPagedPaintDevice& device, const PageRangeChoice& range) {
    // The whole device is taken as the printable area.
    Begin(&device, QRect(0, 0, device.width(), device.height()));
    const int count = Paginate();
    int from = 0, to = 0;
    // Prints nothing and returns 0 for an empty outline or a range that Clip rejects.
    if (count == 0 || !range.Clip(count, &from, &to)) {
        End();
        return 0;
    }
    QPainter painter;
    if (!painter.begin(&device)) {
        End();
        return -1;
    }
    for (int n = from; n <= to; ++n) {
        // A new page is started only between pages.
        if (n > from) device.newPage();
        PrintPage(painter, n);
    }
    const bool ok = painter.end();
    End();
    // The number of pages printed, or -1 when the painter cannot finish.
    return ok ? to - from + 1 : -1;
}
