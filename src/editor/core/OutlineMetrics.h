#pragma once
// The horizontal layout of an outline view in pixels: margins, the cells of a row and the
// columns of each level. Printing uses the same measures on paper.

#include <array>
#include <cstddef>
#include <cstdint>

#include <QRect>

struct OutlineMetrics {
    static constexpr int kLevels = 10;
    static constexpr int kTextGap = 7;       // between the number column and the text
    static constexpr int kTitleBand = 42;    // height of the title band above the rows
    static constexpr int kGlyphWidth = 16;
    static constexpr int kGlyphHeight = 15;

    int width = 0;
    bool checkboxesShown = true;
    bool marksShown = true;
    int leftMargin = 10;
    int rightMargin = 10;
    int indent = 20;
    int checkboxCell = 20;
    int markCell = 20;
    int noteCell = 20;
    int pictureCell = 20;
    std::array<int, kLevels> markLeft{};
    std::array<int, kLevels> checkboxLeft{};
    std::array<int, kLevels> numberWidth{1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    std::array<int, kLevels> numberLeft{};
    std::array<int, kLevels> textLeft{};

    void ComputeColumns();

    int TextStart(int level) const { return textLeft[static_cast<std::size_t>(level)] + kTextGap; }
    int TextRight(bool hasNote, bool hasPicture) const {
        return width - rightMargin - (hasPicture ? pictureCell : 0) - (hasNote ? noteCell : 0);
    }
    int WrapWidth(int level, bool hasNote, bool hasPicture) const {
        return TextRight(hasNote, hasPicture) - TextStart(level);
    }
    int PictureCellLeft() const { return width - rightMargin - pictureCell; }
    int NoteCellLeft(bool hasPicture) const { return hasPicture ? PictureCellLeft() - noteCell : PictureCellLeft(); }
    int CheckboxCellWidth() const { return checkboxesShown ? checkboxCell : 0; }
    int MarkCellWidth() const { return marksShown ? markCell : 0; }
    // A glyph centred in a cell of a row: where it is drawn and where a click finds it.
    static QRect GlyphRect(int cellLeft, int cellWidth, int top, int lineHeight) {
        return QRect(cellLeft + (cellWidth - kGlyphWidth) / 2, top + (lineHeight - kGlyphHeight) / 2, kGlyphWidth,
                     kGlyphHeight);
    }
};
