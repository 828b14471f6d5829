/*
 * Places each level's columns left to right (mark, checkbox, number, text), each level one indent
 * further right.
 */
#include "editor/core/OutlineMetrics.h"

void OutlineMetrics::ComputeColumns() {
    for (std::size_t l = 0; l < kLevels; ++l) {
        markLeft[l] = leftMargin + static_cast<int>(l) * indent;
        checkboxLeft[l] = markLeft[l] + MarkCellWidth();
        numberLeft[l] = checkboxLeft[l] + CheckboxCellWidth();
        textLeft[l] = numberLeft[l] + numberWidth[l];
    }
}
