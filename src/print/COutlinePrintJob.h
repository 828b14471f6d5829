#pragma once
// One print of an outline: what the outline window lends the printer (the outline, its
// title, font, numbering and screen layout), the printer's scaling and fonts, the pages
// as lists of line runs, and the painting of one page at a time.
//
// The printed lines are the screen's lines laid out again at printer resolution: the
// screen's measures scaled by printer pixels per inch over screen pixels per inch, the
// document's font at the same scale, and each item's text wrapped as a copy, so the
// window's own rows are never touched. Pages hold only runs (item, first line, lines,
// kind); a page's lines are wrapped again when that page is painted, so the memory a print
// needs grows with the page list alone.

#include <cstdint>
#include <memory>
#include <vector>

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include "editor/core/OutlineMetrics.h"
#include "model/LineNumbering.h"
#include "model/OutlineNode.h"
#include "print/CAppPrinterSettings.h"
#include "print/PageRangeChoice.h"

class COutlineMan;
class OutlineEditor;
class CTextCtrl;
class CTextFont;
class QPainter;
class QPaintDevice;
class QPagedPaintDevice;
class QImage;
namespace platform {
class TextMeasurer;
}

// What the outline window lends to a print.
struct PrintSource {
    COutlineMan* outline = nullptr;  // not owned, must outlive the print
    QString title;
    QFont font;                      // the window's font, sized for the screen
    QColor textColor = Qt::black;
    OutlineMetrics metrics;          // the window's layout, number widths measured
    numbering::Numbering numbering;
    const COutlineNode* selectionFirst = nullptr;  // the selected items, when there are
    const COutlineNode* selectionLast = nullptr;
    QString imagesFolder;            // where the items' pictures are
    double screenDpiX = 96;
    double screenDpiY = 96;

    // Everything from an open window; dataFolder: the current user's data folder.
    static PrintSource FromView(OutlineEditor& view, const QString& title, const QString& dataFolder);
};

struct PrintOptions {
    bool hiddenItems = false;  // also the items the window does not show
    bool notes = false;        // each item's note below it
    bool selection = false;    // only the selected items
};

class COutlinePrintJob {
public:
    enum RunKind : uint8_t { kItemText = 0, kNoteText = 1, kPicture = 2 };
    // Lines of an item's text or note; for a picture, count is its printed height in
    // device pixels and first is 0.
    struct Run {
        const COutlineNode* node = nullptr;
        int32_t first = 0;
        int32_t count = 0;
        RunKind kind = kItemText;
    };
    using Page = std::vector<Run>;

    COutlinePrintJob(PrintSource source, PrintOptions options, const CAppPrinterSettings& settings);
    ~COutlinePrintJob();
    COutlinePrintJob(const COutlinePrintJob&) = delete;
    COutlinePrintJob& operator=(const COutlinePrintJob&) = delete;

    // Begin printing on a device whose painter coordinates cover `printable` (device
    // pixels): the scaling factors, the printer fonts and the scaled layout. The device
    // must outlive the job or the next Begin.
    void Begin(QPaintDevice* device, const QRect& printable);
    // Lays the runs out in pages (once; later calls return the same count). 0: nothing
    // to print.
    int Paginate();
    int PageCount() const { return static_cast<int>(pages_.size()); }
    const std::vector<Page>& Pages() const { return pages_; }
    // Paints page n (1-based) with its header and footer; nothing for a page that does
    // not exist.
    void PrintPage(QPainter& painter, int n);
    // Releases the fonts, the layout and the pages.
    void End();

    // The pages of `range` on a printer or PDF writer, one sheet each. The number of pages
    // printed; 0 when there was nothing to print (then nothing is written), -1 when the
    // device could not be painted on.
    int PrintTo(QPagedPaintDevice& device, const PageRangeChoice& range);

    QString HeaderText() const { return source_.title; }
    QString FooterText(int n) const;

    // After Begin: the band of the runs, the header and the footer, and the measures.
    QRect PageRect() const { return pageRect_; }
    QRect HeaderRect() const { return headerRect_; }
    QRect FooterRect() const { return footerRect_; }
    int LineHeight() const { return lineHeight_; }
    const OutlineMetrics& PrintMetrics() const { return metrics_; }
    const QFont& PrinterFont() const { return font_; }
    double ScaleX() const { return scaleX_; }
    double ScaleY() const { return scaleY_; }

    // The printed size of a picture of `size` screen pixels: scaled to the printer and,
    // only when larger than the box in both directions, reduced to fit it keeping its
    // proportions.
    static QSize PictureSize(QSize imageSize, double scaleX, double scaleY, QSize box);

private:
    const COutlineNode* FirstItem() const;
    const COutlineNode* NextItem(const COutlineNode* node) const;
    int WrapWidth(int level) const;
    // node's text or note as a copy wrapped for the page.
    void WrapCopy(const COutlineNode* node, RunKind kind, CTextCtrl& out) const;
    QString PicturePath(const COutlineNode* node) const;
    QSize PrintedPictureSize(const COutlineNode* node) const;
    QSize PictureBox() const;
    void DrawLines(QPainter& p, const Run& run, int* y);
    void DrawPicture(QPainter& p, const Run& run, int* y);

    PrintSource source_;
    PrintOptions options_;
    CAppPrinterSettings settings_;

    QPaintDevice* device_ = nullptr;
    std::unique_ptr<platform::TextMeasurer> measurer_;
    std::unique_ptr<CTextFont> textFont_;
    QFont font_;
    QFont boldFont_;
    double scaleX_ = 1;
    double scaleY_ = 1;
    OutlineMetrics metrics_;
    int lineHeight_ = 1;
    int textHeight_ = 1;
    int ascent_ = 0;
    QRect pageRect_, headerRect_, footerRect_;
    bool paginated_ = false;
    std::vector<Page> pages_;
    // The text last wrapped for drawing: an item that runs over many pages is wrapped
    // once, not once for every page it covers.
    std::unique_ptr<CTextCtrl> drawn_;
    const COutlineNode* drawnNode_ = nullptr;
    RunKind drawnKind_ = kItemText;
};
