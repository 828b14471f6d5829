// The named colours of the font colour gallery: every name and value, in gallery order.

#include <gtest/gtest.h>

#include "app/ribbon/FontColors.h"

using ribbon::FontColors;

namespace {

// One row of the expected gallery: the name shown for the colour and its red, green and blue
// parts, each from 0 to 255.
struct Expected {
    const char* name;
    int r, g, b;
};

// Row by row, as the gallery shows them.
const Expected kGallery[] = {
    {"White, Background 1", 255, 255, 255}, {"Black, Text 1", 0, 0, 0},
    {"Tan, Background 2", 238, 236, 225}, {"Dark Blue, Text 2", 31, 73, 125},
    {"Blue, Accent 1", 79, 129, 189}, {"Red, Accent 2", 192, 80, 77},
    {"Olive Green, Accent 3", 155, 187, 89}, {"Purple, Accent 4", 128, 100, 162},
    {"Aqua, Accent 5", 75, 172, 198}, {"Orange, Accent 6", 245, 150, 70},

    {"White, Background 1, Darker 5%", 242, 242, 242}, {"Black, Text 1, Lighter 50%", 127, 127, 127},
    {"Tan, Background 2, Darker 10%", 214, 212, 202}, {"Dark Blue, Text 2, Lighter 80%", 210, 218, 229},
    {"Blue, Accent 1, Lighter 80%", 217, 228, 240}, {"Red, Accent 2, Lighter 80%", 244, 219, 218},
    {"Olive Green, Accent 3, Lighter 80%", 234, 241, 221}, {"Purple, Accent 4, Lighter 80%", 229, 223, 235},
    {"Aqua, Accent 5, Lighter 80%", 216, 237, 242}, {"Orange, Accent 6, Lighter 80%", 255, 234, 218},

    {"White, Background 1, Darker 15%", 215, 215, 215}, {"Black, Text 1, Lighter 35%", 89, 89, 89},
    {"Tan, Background 2, Darker 25%", 177, 176, 167}, {"Dark Blue, Text 2, Lighter 60%", 161, 180, 201},
    {"Blue, Accent 1, Lighter 60%", 179, 202, 226}, {"Red, Accent 2, Lighter 60%", 233, 184, 182},
    {"Olive Green, Accent 3, Lighter 60%", 213, 226, 188}, {"Purple, Accent 4, Lighter 60%", 203, 191, 215},
    {"Aqua, Accent 5, Lighter 60%", 176, 220, 231}, {"Orange, Accent 6, Lighter 60%", 255, 212, 181},

    {"White, Background 1, Darker 25%", 190, 190, 190}, {"Black, Text 1, Lighter 25%", 65, 65, 65},
    {"Tan, Background 2, Darker 35%", 118, 117, 112}, {"Dark Blue, Text 2, Lighter 40%", 115, 143, 175},
    {"Blue, Accent 1, Lighter 40%", 143, 177, 213}, {"Red, Accent 2, Lighter 40%", 222, 149, 147},
    {"Olive Green, Accent 3, Lighter 40%", 192, 213, 155}, {"Purple, Accent 4, Lighter 40%", 177, 160, 197},
    {"Aqua, Accent 5, Lighter 40%", 137, 203, 218}, {"Orange, Accent 6, Lighter 40%", 255, 191, 145},

    {"White, Background 1, Darker 35%", 163, 163, 163}, {"Black, Text 1, Lighter 15%", 42, 42, 42},
    {"Tan, Background 2, Darker 50%", 61, 61, 59}, {"Dark Blue, Text 2, Darker 25%", 20, 57, 92},
    {"Blue, Accent 1, Darker 25%", 54, 96, 139}, {"Red, Accent 2, Darker 25%", 149, 63, 60},
    {"Olive Green, Accent 3, Darker 25%", 114, 139, 71}, {"Purple, Accent 4, Darker 25%", 97, 76, 119},
    {"Aqua, Accent 5, Darker 25%", 41, 128, 146}, {"Orange, Accent 6, Darker 25%", 190, 112, 59},

    {"White, Background 1, Darker 50%", 126, 126, 126}, {"Black, Text 1, Lighter 5%", 20, 20, 20},
    {"Tan, Background 2, Darker 90%", 29, 29, 28}, {"Dark Blue, Text 2, Darker 50%", 17, 40, 64},
    {"Blue, Accent 1, Darker 50%", 38, 66, 94}, {"Red, Accent 2, Darker 50%", 100, 44, 43},
    {"Olive Green, Accent 3, Darker 50%", 77, 93, 49}, {"Purple, Accent 4, Darker 50%", 67, 53, 81},
    {"Aqua, Accent 5, Darker 50%", 31, 86, 99}, {"Orange, Accent 6, Darker 50%", 126, 77, 42},

    {"Dark Red", 200, 15, 18}, {"Red", 255, 20, 24}, {"Orange", 255, 191, 40}, {"Yellow", 255, 255, 49},
    {"Light Green", 138, 207, 87}, {"Green", 0, 175, 84}, {"Light Blue", 0, 174, 238},
    {"Blue", 0, 111, 189}, {"Black", 0, 36, 95}, {"Purple", 114, 50, 157},
};

// Walks the expected table and the real one side by side, so both a wrong value and a shifted
// position fail at the entry where they occur.
TEST(FontColors, EveryEntryHasItsNameAndValueInGalleryOrder) {
    const auto& entries = FontColors::Entries();
    // Stops the test on a size mismatch before the loop below indexes past the end of the shorter
    // table.
    ASSERT_EQ(entries.size(), std::size(kGallery));
    for (size_t i = 0; i < entries.size(); ++i) {
        // Names the failing entry in any failure message, which an index alone would not make
        // readable among 70 rows.
        SCOPED_TRACE(kGallery[i].name);
        // The expected names are plain ASCII, including the '%' of the shades, so a Latin-1
        // conversion gives the exact QString.
        EXPECT_EQ(entries[i].name, QString::fromLatin1(kGallery[i].name));
        // QColor(r, g, b) is fully opaque, so an entry also has to carry full alpha to compare
        // equal.
        EXPECT_EQ(entries[i].color, QColor(kGallery[i].r, kGallery[i].g, kGallery[i].b));
    }
}

// Groups must tile the entry table in order: each starts where the one before ended, holds whole
// rows, and together they reach the end.
TEST(FontColors, GroupsCoverTheTableUnderTheirCaptions) {
    const auto& groups = FontColors::Groups();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].caption, QStringLiteral("Theme Colors"));
    EXPECT_EQ(groups[1].caption, QString());
    EXPECT_EQ(groups[2].caption, QStringLiteral("Standard Colors"));
    // Running start of the next group; it begins at 0, so the first group has to start at the
    // table's first entry.
    int next = 0;
    for (const auto& g : groups) {
        // A gap or an overlap between groups makes this start differ from the running total.
        EXPECT_EQ(g.first, next);
        // Each group fills whole rows of the gallery, so no row is split between two captions.
        EXPECT_EQ(g.count % FontColors::kColumns, 0);
        next += g.count;
    }
    // With 70 entries and 50 in the middle group, the captioned first and last groups share the
    // other 20.
    EXPECT_EQ(size_t(next), FontColors::Entries().size());
    EXPECT_EQ(groups[1].count, 50);
}

// The automatic colour, 240,240,240, appears nowhere in the table, so IndexOf reports it as absent
// with -1.
TEST(FontColors, AutomaticIsLightGreyAndNoEntry) {
    EXPECT_EQ(FontColors::AutomaticColor(), QColor(240, 240, 240));
    EXPECT_EQ(FontColors::IndexOf(FontColors::AutomaticColor()), -1);
}

// IndexOf matches on the colour value and returns the entry's position in gallery order, or -1
// when nothing matches.
TEST(FontColors, IndexOfFindsAColourByValue) {
    struct Case {
        QColor color;
        int index;
    };
    // 0,0,0 is entry 1 and 0,36,95 is entry 68 (the 60 theme rows and shades, then Black, the
    // ninth standard colour); 59 is the last shade; an unlisted value and an invalid QColor both
    // give -1.
    const Case cases[] = {
        {QColor(0, 0, 0), 1},          // the theme's black, not the standard "Black"
        {QColor(0, 36, 95), 68},       // the standard "Black"
        {QColor(126, 77, 42), 59},     // the last shade
        {QColor(1, 2, 3), -1},
        {QColor(), -1},
    };
    // The colour's name() is streamed with each failure so that the case which failed can be told
    // apart.
    for (const Case& c : cases) EXPECT_EQ(FontColors::IndexOf(c.color), c.index) << c.color.name().toStdString();
}

}  // namespace
