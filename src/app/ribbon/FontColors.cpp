/*
 * Builds the gallery's 70 named colours from two constant tables and describes how they split into
 * groups. kTheme holds ten columns, each a base colour with five shades; kStandard holds ten more.
 * BuildEntries flattens them row by row, so index = row * 10 + column. Groups gives the matching
 * runs: theme bases 0–9, shades 10–59, standard 60–69. Entries and Groups are built once, on first
 * call, as function-local statics, and IndexOf searches Entries.
 */
#include "app/ribbon/FontColors.h"

#include <array>

namespace ribbon {

namespace {

struct Rgb {
    int r, g, b;
};

struct Shade {
    const char* word;
    Rgb rgb;
};

struct ThemeColumn {
    const char* name;
    Rgb rgb;
    std::array<Shade, 5> shades;  // top row first
};

// Each theme colour with the five shades of its column, lightest row on top.
const ThemeColumn kTheme[FontColors::kColumns] = {
    {"White, Background 1", {255, 255, 255},
     {{{"Darker 5%", {242, 242, 242}}, {"Darker 15%", {215, 215, 215}}, {"Darker 25%", {190, 190, 190}},
       {"Darker 35%", {163, 163, 163}}, {"Darker 50%", {126, 126, 126}}}}},
    {"Black, Text 1", {0, 0, 0},
     {{{"Lighter 50%", {127, 127, 127}}, {"Lighter 35%", {89, 89, 89}}, {"Lighter 25%", {65, 65, 65}},
       {"Lighter 15%", {42, 42, 42}}, {"Lighter 5%", {20, 20, 20}}}}},
    {"Tan, Background 2", {238, 236, 225},
     {{{"Darker 10%", {214, 212, 202}}, {"Darker 25%", {177, 176, 167}}, {"Darker 35%", {118, 117, 112}},
       {"Darker 50%", {61, 61, 59}}, {"Darker 90%", {29, 29, 28}}}}},
    {"Dark Blue, Text 2", {31, 73, 125},
     {{{"Lighter 80%", {210, 218, 229}}, {"Lighter 60%", {161, 180, 201}}, {"Lighter 40%", {115, 143, 175}},
       {"Darker 25%", {20, 57, 92}}, {"Darker 50%", {17, 40, 64}}}}},
    {"Blue, Accent 1", {79, 129, 189},
     {{{"Lighter 80%", {217, 228, 240}}, {"Lighter 60%", {179, 202, 226}}, {"Lighter 40%", {143, 177, 213}},
       {"Darker 25%", {54, 96, 139}}, {"Darker 50%", {38, 66, 94}}}}},
    {"Red, Accent 2", {192, 80, 77},
     {{{"Lighter 80%", {244, 219, 218}}, {"Lighter 60%", {233, 184, 182}}, {"Lighter 40%", {222, 149, 147}},
       {"Darker 25%", {149, 63, 60}}, {"Darker 50%", {100, 44, 43}}}}},
    {"Olive Green, Accent 3", {155, 187, 89},
     {{{"Lighter 80%", {234, 241, 221}}, {"Lighter 60%", {213, 226, 188}}, {"Lighter 40%", {192, 213, 155}},
       {"Darker 25%", {114, 139, 71}}, {"Darker 50%", {77, 93, 49}}}}},
    {"Purple, Accent 4", {128, 100, 162},
     {{{"Lighter 80%", {229, 223, 235}}, {"Lighter 60%", {203, 191, 215}}, {"Lighter 40%", {177, 160, 197}},
       {"Darker 25%", {97, 76, 119}}, {"Darker 50%", {67, 53, 81}}}}},
    {"Aqua, Accent 5", {75, 172, 198},
     {{{"Lighter 80%", {216, 237, 242}}, {"Lighter 60%", {176, 220, 231}}, {"Lighter 40%", {137, 203, 218}},
       {"Darker 25%", {41, 128, 146}}, {"Darker 50%", {31, 86, 99}}}}},
    {"Orange, Accent 6", {245, 150, 70},
     {{{"Lighter 80%", {255, 234, 218}}, {"Lighter 60%", {255, 212, 181}}, {"Lighter 40%", {255, 191, 145}},
       {"Darker 25%", {190, 112, 59}}, {"Darker 50%", {126, 77, 42}}}}},
};

// Listed in column order; these become the last row, indices 60 to 69.
const std::pair<const char*, Rgb> kStandard[FontColors::kColumns] = {
    {"Dark Red", {200, 15, 18}},    {"Red", {255, 20, 24}},   {"Orange", {255, 191, 40}},
    {"Yellow", {255, 255, 49}},     {"Light Green", {138, 207, 87}}, {"Green", {0, 175, 84}},
    {"Light Blue", {0, 174, 238}},  {"Blue", {0, 111, 189}},  {"Black", {0, 36, 95}},
    {"Purple", {114, 50, 157}},
};

QColor ToColor(Rgb c) { return QColor(c.r, c.g, c.b); }

// Order matters: the gallery places boxes by position, and its arrow keys assume ten to a row.
std::vector<NamedColor> BuildEntries() {
    std::vector<NamedColor> out;
    // 10 bases + 50 shades + 10 standard.
    out.reserve(70);
    for (const ThemeColumn& t : kTheme) out.push_back({QString::fromLatin1(t.name), ToColor(t.rgb)});
    for (int row = 0; row < 5; ++row) {
        for (const ThemeColumn& t : kTheme) {
            const Shade& s = t.shades[row];
            // A shade's name joins its column's name and the shade word. Row 0 of column 4 is
            // entry 10 + 0 * 10 + 4 = 14, "Blue, Accent 1, Lighter 80%".
            out.push_back({QString::fromLatin1(t.name) + QStringLiteral(", ") + QString::fromLatin1(s.word),
                           ToColor(s.rgb)});
        }
    }
    for (const auto& [name, rgb] : kStandard) out.push_back({QString::fromLatin1(name), ToColor(rgb)});
    return out;
}

}  // namespace

const std::vector<NamedColor>& FontColors::Entries() {
    // C++ initialises a function-local static once, on first use, even when several threads call
    // at the same time.
    static const std::vector<NamedColor> all = BuildEntries();
    return all;
}

const std::vector<ColorGroup>& FontColors::Groups() {
    // first and count must agree with BuildEntries: the shades start at 10 and span 50, and the
    // standard colours start at 60.
    static const std::vector<ColorGroup> all = {
        {QStringLiteral("Theme Colors"), 0, kColumns},
        {QString(), kColumns, 5 * kColumns},
        {QStringLiteral("Standard Colors"), 6 * kColumns, kColumns},
    };
    return all;
}

int FontColors::IndexOf(const QColor& color) {
    const std::vector<NamedColor>& all = Entries();
    // An invalid colour matches nothing.
    if (!color.isValid()) return -1;
    for (size_t i = 0; i < all.size(); ++i) {
        // QColor::rgb() reports alpha as opaque, so only red, green and blue must agree. The first
        // match wins.
        if (all[i].color.rgb() == color.rgb()) return int(i);
    }
    return -1;
}

}  // namespace ribbon
