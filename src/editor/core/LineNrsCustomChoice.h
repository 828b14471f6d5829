#pragma once
// The choices of the custom line numbering dialog without its widgets: nine levels, each
// choosing one of seven numbering kinds by its level code. The dialog shows Entries()
// in every combo, selects Selected(level) and reports the user's picks with Select; on
// OK the codes come from Result(), on Cancel the caller keeps its own.

#include <array>

#include <QString>

#include "model/LineNumbering.h"

class LineNrsCustomChoice {
public:
    static constexpr int kLevels = 9;
    static constexpr int kEntries = 7;

    struct Entry {
        QString text;
        uint8_t code;
    };
    static const std::array<Entry, kEntries>& Entries();
    // The dialog's combo ids for levels 1 to 9 (tests name the controls by them).
    static const std::array<int, kLevels>& ComboIds();

    explicit LineNrsCustomChoice(const numbering::LevelCodes& codes);

    // The entry shown for level (0-based), -1 when the level's code matches none.
    int Selected(int level) const { return selected_[static_cast<size_t>(level)]; }
    // -1 leaves the level without a choice.
    void Select(int level, int entry);
    // The codes after OK: each level's code is its chosen entry's, unchanged when none
    // is chosen; the tenth level is never touched.
    numbering::LevelCodes Result() const;

private:
    numbering::LevelCodes codes_;
    std::array<int, kLevels> selected_{};
};
