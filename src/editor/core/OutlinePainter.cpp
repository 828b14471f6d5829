/*
 * Paints one frame top to bottom: a title band when scrolled to the very top, then rows walked
 * through the row index from the first visible item and row, each row's background filled before
 * its content. An item's first row carries its checkbox, expand mark, number, and note and picture
 * glyphs; every row carries its wrapped text, with selected columns drawn over a highlight.
 * Colours come from the application palette through GetColor, and ink is adjusted to read on the
 * page colour. Any height left under the last item is filled with the page colour.
 */
#include "editor/core/OutlinePainter.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <algorithm>

#include "editor/core/OutlineEditor.h"
#include "editor/core/Glyphs.h"
#include "platform/ColorContrast.h"
#include "platform/Document.h"
#include "platform/QtFont.h"
#include "platform/QtTextMeasurer.h"
#include "text/TextMeasure.h"

namespace {

constexpr int kBand = OutlineMetrics::kTitleBand;

}  // namespace

// Index 0 is the page colour, so the ink is checked against what every row is filled with.
QColor OutlinePainter::ShownTextColor() const { return platform::ReadableOn(s_.textColor, GetColor(0)); }

// Indexes 0 to 5 come from the application palette, or a default palette when no QGuiApplication
// exists; the rest are fixed colours, and any index not listed, such as 10, gets the default.
QColor OutlinePainter::GetColor(int index) const {
    const QPalette pal = qGuiApp ? QGuiApplication::palette() : QPalette();
    switch (index) {
    case 0: case 1: return pal.color(QPalette::Active, QPalette::Base);
    case 5: return pal.color(QPalette::Active, QPalette::HighlightedText);
    case 2: return pal.color(QPalette::Active, QPalette::Text);
    case 3: return pal.color(QPalette::Active, QPalette::Button);
    case 4: return pal.color(QPalette::Active, QPalette::Highlight);
    case 6: return QColor(0, 0, 255);
    case 7: return QColor(128, 128, 128);
    case 8: return QColor(128, 0, 0);
    case 9: return QColor(0, 0, 0);
    case 11: return QColor(0, 128, 192);
    default: return QColor(255, 0, 0);
    }
}

void OutlinePainter::Paint(QPainter& p, int width, int height) {
    // Nothing is drawn until the state is ready, not even the background.
    if (!s_.ready) return;
    const QColor window = GetColor(0);
    const QColor highlight = GetColor(4);
    const QColor highlightText = GetColor(5);
    const QColor ink = ShownTextColor();
    // A dark page picks the mark glyphs drawn for dark backgrounds.
    const bool onDark = window.lightness() < 128;
    // Glyph images are made at the device's pixel ratio, 1.0 when the painter has no device.
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    int y = 0;
    const int64_t vpos = ed_.Layout().VerticalPos();
    // The band exists only at vertical position 0; scrolled down, rows start at y 0.
    if (vpos == 0) {
        p.fillRect(QRect(0, 0, width, kBand), window);
        platform::LogFont lf;
        lf.height = platform::LogHeightFromPoints(14);
        lf.SetFaceName(QStringLiteral("Calibri"));
        QFont titleFont = platform::FontFromLogFont(lf);
        p.setFont(titleFont);
        p.setPen(ink);
        QString title;
        s_.outline->GetTitle(title);
        // A non-empty document title replaces the outline's own.
        if (const auto* doc = ed_.Doc()) title = doc->Title().isEmpty() ? title : doc->Title();
        // Example: clientWidth 300 gives a box from x 15 that is 283 pixels wide; narrower clients
        // clamp the width to 0.
        const QRect r(15, 8, std::max(0, s_.clientWidth - 2 - 15), kBand - 8);
        const QString shown = QFontMetrics(titleFont).elidedText(title, Qt::ElideRight, r.width());
        p.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
        y = kBand;
    }
    // Painting may start partway into an item, at the row FirstVisible holds; with no node, e is
    // null and only the final fill runs.
    const ItemPos fv = ed_.Layout().FirstVisible();
    RowIndex::Entry* e = fv.node ? s_.index.Find(fv.node) : nullptr;
    int32_t row = fv.row;
    const platform::TextMetrics& fm = s_.font.Metrics();
    // Centres text in its row: lineHeight 20 and textHeight 14 give textTop 3.
    const int textTop = (s_.lineHeight - s_.textHeight) / 2;
    // A find highlight keeps the selection visible when the view has no focus.
    const bool showSelection = s_.hasFocus || s_.findHighlight;
    p.setFont(s_.font.Font());
    while (e && y < height) {
        Node* node = e->node;
        const COutlineItem& item = node->item;
        const size_t L = item.level;
        const bool hasNote = !item.note.isEmpty();
        const bool hasPicture = item.HasDrawing();
        const int textLeft = s_.metrics.TextStart(int(L));
        for (; row < e->rows && y < height; ++row, y += s_.lineHeight) {
            p.fillRect(QRect(0, y, width, s_.lineHeight), window);
            if (row == 0) {
                if (s_.metrics.checkboxesShown)
                    p.drawImage(OutlineMetrics::GlyphRect(s_.metrics.checkboxLeft[L], s_.metrics.checkboxCell, y, s_.lineHeight),
                                GlyphImage(item.checked ? Glyph::Checked : Glyph::Unchecked, dpr));
                if (s_.metrics.marksShown) {
                    // Items without visible children get their own mark whatever their expanded
                    // flag says.
                    const Glyph mark = !s_.outline->HasVisibleChildren(node) ? Glyph::NoChildren
                                       : item.expanded                     ? Glyph::Expanded
                                                                           : Glyph::Collapsed;
                    p.drawImage(OutlineMetrics::GlyphRect(s_.metrics.markLeft[L], s_.metrics.markCell, y, s_.lineHeight), GlyphImage(mark, dpr, onDark));
                }
                // A level whose number column has zero width draws no number even when numbering
                // is on.
                if (s_.numbering.levels[L] != numbering::kNone && s_.metrics.numberWidth[L] > 0) {
                    const QString number = s_.outline->FormatItemNumber(node, s_.numbering);
                    p.setPen(ink);
                    p.drawText(QPoint(s_.metrics.numberLeft[L], y + textTop + fm.ascent), number);
                }
                if (hasNote)
                    p.drawImage(OutlineMetrics::GlyphRect(s_.metrics.NoteCellLeft(hasPicture), s_.metrics.noteCell, y, s_.lineHeight),
                                GlyphImage(Glyph::Note, dpr));
                if (hasPicture)
                    p.drawImage(OutlineMetrics::GlyphRect(s_.metrics.PictureCellLeft(), s_.metrics.pictureCell, y, s_.lineHeight),
                                GlyphImage(Glyph::Picture, dpr));
            }
            const char16_t* text = nullptr;
            int32_t length = 0;
            item.text.GetRow(row, &text, &length);
            int32_t s = 0, en = 0;
            // SelectedColumns yields the selected columns of this row as [s, en).
            const bool selected = showSelection && ed_.Selection().SelectedColumns(node, row, &s, &en);
            if (length > 0) {
                // Each run is drawn piece by piece between TABs at the measured places, so
                // that what is drawn is what was measured.
                auto drawRun = [&](int32_t from, int32_t to, const QColor& colour) {
                    p.setPen(colour);
                    int32_t i = from;
                    while (i < to) {
                        int32_t j = i;
                        while (j < to && text[j] != u'\t') ++j;
                        if (j > i) {
                            const int x = textLeft + TextExtent(*s_.measurer, s_.font, text, i);
                            p.drawText(QPoint(x, y + textTop + fm.ascent),
                                       QString::fromUtf16(text + i, j - i));
                        }
                        i = j + 1;
                    }
                };
                // en is clamped to the row length for the highlight and the runs; the highlight is
                // at least one pixel wide.
                if (selected && en > s) {
                    const int x1 = textLeft + TextExtent(*s_.measurer, s_.font, text, s);
                    const int x2 = textLeft + TextExtent(*s_.measurer, s_.font, text, std::min(en, length));
                    p.fillRect(QRect(x1, y, std::max(x2 - x1, 1), s_.lineHeight), highlight);
                    // Three runs: before, inside and after the selection, the middle one in
                    // highlighted-text colour.
                    drawRun(0, s, ink);
                    drawRun(s, std::min(en, length), highlightText);
                    drawRun(std::min(en, length), length, ink);
                } else {
                    drawRun(0, length, ink);
                }
            } else if (selected) {
                // An empty selected row shows a block one average character wide, at least one
                // pixel.
                p.fillRect(QRect(textLeft, y, std::max(1, fm.aveCharWidth), s_.lineHeight), highlight);
            }
        }
        // Only the first painted item starts mid-item; every following item starts at its row 0.
        row = 0;
        e = RowIndex::Next(e);
    }
    // Fills the space below the last item's rows.
    if (y < height) p.fillRect(QRect(0, y, width, height - y), window);
}
