/*
 * Holds the custom numbering dialog's choices apart from its widgets. The constructor maps each of
 * the nine given level codes to the first entry carrying that code. Select records the user's
 * picks, and Result writes the picked entries' codes over a copy of the codes first given.
 */
#include "editor/core/LineNrsCustomChoice.h"

const std::array<LineNrsCustomChoice::Entry, LineNrsCustomChoice::kEntries>& LineNrsCustomChoice::Entries() {
    static const std::array<Entry, kEntries> entries = {{
        {QStringLiteral("None"), 0},
        {QStringLiteral("Numeric (1, 2, 3)"), 4},
        {QStringLiteral("Alpha Uppercase (A, B, C)"), 3},
        {QStringLiteral("Alpha Lowercase (a, b, c)"), 2},
        {QStringLiteral("Legal (1.,2., 2.1, 2.2, 2.1.1, etc.)"), 1},
        {QStringLiteral("Roman Uppercase (I, II, III)"), 6},
        {QStringLiteral("Roman Lowercase (i, ii, iii)"), 5},
    }};
    return entries;
}

const std::array<int, LineNrsCustomChoice::kLevels>& LineNrsCustomChoice::ComboIds() {
    static const std::array<int, kLevels> ids = {1065, 1075, 1076, 1077, 1078, 1079, 1080, 1081, 1082};
    return ids;
}

LineNrsCustomChoice::LineNrsCustomChoice(const numbering::LevelCodes& codes) : codes_(codes) {
    for (int l = 0; l < kLevels; ++l) {
        int found = -1;
        // The first entry whose code matches wins. A level whose code matches no entry stays at
        // -1, and Result then leaves that level's original code in place.
        for (int e = 0; e < kEntries && found < 0; ++e)
            if (Entries()[static_cast<size_t>(e)].code == codes[static_cast<size_t>(l)]) found = e;
        selected_[static_cast<size_t>(l)] = found;
    }
}

void LineNrsCustomChoice::Select(int level, int entry) {
    if (level < 0 || level >= kLevels) return;
    // An out-of-range entry clears the level's choice, so Result never indexes Entries() with a
    // value outside 0 to kEntries - 1.
    selected_[static_cast<size_t>(level)] = (entry >= 0 && entry < kEntries) ? entry : -1;
}

numbering::LevelCodes LineNrsCustomChoice::Result() const {
    numbering::LevelCodes out = codes_;
    for (int l = 0; l < kLevels; ++l) {
        const int e = selected_[static_cast<size_t>(l)];
        if (e >= 0) out[static_cast<size_t>(l)] = Entries()[static_cast<size_t>(e)].code;
    }
    return out;
}
