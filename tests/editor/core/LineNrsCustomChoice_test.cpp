// The custom numbering dialog's choices: what each level shows for its code, and the
// codes OK gives back.

#include <gtest/gtest.h>

#include "editor/core/LineNrsCustomChoice.h"

namespace {

// Codes holds one value past the nine levels the dialog shows; only levels 0 to 8 are compared.
struct OpenCase {
    const char* name;
    numbering::LevelCodes codes;
    std::array<const char*, 9> shown;  // "" when no entry is selected
};

class OpenTable : public ::testing::TestWithParam<OpenCase> {};

// Selected gives an index into Entries, or a negative value when the level's code matches no
// entry, and that negative value compares as an empty string.
TEST_P(OpenTable, EachLevelShowsTheEntryOfItsCode) {
    const LineNrsCustomChoice choice(GetParam().codes);
    for (int l = 0; l < 9; ++l) {
        const int e = choice.Selected(l);
        const QString shown = e < 0 ? QString() : LineNrsCustomChoice::Entries()[size_t(e)].text;
        EXPECT_EQ(shown, QString::fromUtf8(GetParam().shown[size_t(l)])) << "level " << l + 1;
    }
}

// Entries lists codes in the order 0, 4, 3, 2, 1, 6, 5, so code 4 on the first level selects entry
// 1, the numeric one; codes 7 and 200 match no entry and select nothing.
INSTANTIATE_TEST_SUITE_P(
    Open, OpenTable,
    ::testing::Values(
        OpenCase{"EveryKind",
                 {4, 3, 2, 1, 6, 5, 0, 0, 0, 0},
                 {"Numeric (1, 2, 3)", "Alpha Uppercase (A, B, C)", "Alpha Lowercase (a, b, c)",
                  "Legal (1.,2., 2.1, 2.2, 2.1.1, etc.)", "Roman Uppercase (I, II, III)", "Roman Lowercase (i, ii, iii)",
                  "None", "None", "None"}},
        OpenCase{"UnknownCodesSelectNothing",
                 {7, 200, 4, 0, 0, 0, 0, 0, 0, 0},
                 {"", "", "Numeric (1, 2, 3)", "None", "None", "None", "None", "None", "None"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Select takes an entry index, and Result turns it into that entry's code: entry 5 gives 6 and
// entry 4 gives 1. Level 0's unmatched 7, level 8's out-of-range choice and the tenth value 9 come
// back as they went in.
TEST(LineNrsCustomChoiceTest, OkTakesTheChosenCodesAndKeepsLevelsWithoutAChoice) {
    LineNrsCustomChoice choice({7, 4, 0, 0, 0, 0, 0, 0, 0, 9});
    choice.Select(1, 5);   // Roman Uppercase
    choice.Select(2, 4);   // Legal
    choice.Select(8, 99);  // out of range: no choice
    const numbering::LevelCodes out = choice.Result();
    const numbering::LevelCodes expected{7, 6, 1, 0, 0, 0, 0, 0, 0, 9};
    EXPECT_EQ(out, expected);
}

TEST(LineNrsCustomChoiceTest, TheEntriesInTheirOrderWithTheirCodes) {
    const auto& e = LineNrsCustomChoice::Entries();
    const std::array<int, 7> codes{0, 4, 3, 2, 1, 6, 5};
    for (size_t i = 0; i < e.size(); ++i) EXPECT_EQ(e[i].code, codes[i]) << i;
    EXPECT_EQ(LineNrsCustomChoice::ComboIds().front(), 1065);
    EXPECT_EQ(LineNrsCustomChoice::ComboIds().back(), 1082);
}

}  // namespace
