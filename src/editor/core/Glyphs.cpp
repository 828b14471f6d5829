/*
 * Turns the character-per-pixel art below into images once per process: each glyph is rendered at
 * 1x and at 2x, and the two expand marks also in a light variant for dark pages. GlyphImage builds
 * the whole set on its first call through a function-local static. After that it only picks an
 * image by device pixel ratio and background, so every caller shares the same images.
 */
#include "editor/core/Glyphs.h"

#include <array>
#include <cstring>

#include <QColor>

#include "editor/core/OutlineMetrics.h"

namespace {

using Art = std::array<const char*, OutlineMetrics::kGlyphHeight>;

// One character per pixel: '.' is transparent, the others name a colour below.
const std::array<Art, static_cast<size_t>(Glyph::Count)> kArt = {{
    {{"................",
      "..gggggggggggg..",
      "..gwwwwwwwwwwg..",
      "..gwwwwwwwwwwg..",
      "..gwwwwwwwwwwg..",
      "..gwwwwwwwwwwg..",
      "..gwwwwwwwwwwg..",
      "..gwwwwwwwwwwg..",
      "..gwwwwwwwwwwg..",
      "..gwwwwwwwwwwg..",
      "..gwwwwwwwwwwg..",
      "..gwwwwwwwwwwg..",
      "..gggggggggggg..",
      "................",
      "................"}},
    {{"................",
      "..gggggggggggg..",
      "..gwwwwwwwwwwg..",
      "..gwwwwwwwwbwg..",
      "..gwwwwwwwbbwg..",
      "..gwwwwwwbbbwg..",
      "..gwbwwwbbbwwg..",
      "..gwbbwbbbwwwg..",
      "..gwbbbbbwwwwg..",
      "..gwwbbbwwwwwg..",
      "..gwwwbwwwwwwg..",
      "..gwwwwwwwwwwg..",
      "..gggggggggggg..",
      "................",
      "................"}},
    {{"................",
      "................",
      "................",
      "......k.........",
      "......kk........",
      "......kkk.......",
      "......kkkk......",
      "......kkkkk.....",
      "......kkkk......",
      "......kkk.......",
      "......kk........",
      "......k.........",
      "................",
      "................",
      "................"}},
    {{"................",
      "................",
      "................",
      "................",
      "................",
      "...kkkkkkkkk....",
      "....kkkkkkk.....",
      ".....kkkkk......",
      "......kkk.......",
      ".......k........",
      "................",
      "................",
      "................",
      "................",
      "................"}},
    {{"................",
      "................",
      "................",
      "................",
      "................",
      "................",
      "......gggg......",
      "......gggg......",
      "......gggg......",
      "......gggg......",
      "................",
      "................",
      "................",
      "................",
      "................"}},
    {{"................",
      "...oooooooo.....",
      "...oyyyyyyoo....",
      "...oykkkkyoyo...",
      "...oyyyyyyoooo..",
      "...oykkkkkkkyo..",
      "...oyyyyyyyyyo..",
      "...oykkkkkkkyo..",
      "...oyyyyyyyyyo..",
      "...oykkkkkkkyo..",
      "...oyyyyyyyyyo..",
      "...oykkkkkyyyo..",
      "...oyyyyyyyyyo..",
      "...ooooooooooo..",
      "................"}},
    {{"................",
      "................",
      ".kkkkkkkkkkkkkk.",
      ".kssssssssssssk.",
      ".kssssssssyyssk.",
      ".kssssssssyyssk.",
      ".kssssssssssssk.",
      ".ksssssGssssssk.",
      ".kssssGGGsssssk.",
      ".ksssGGGGGsGssk.",
      ".kssGGGGGGGGGsk.",
      ".ksGGGGGGGGGGGk.",
      ".kkkkkkkkkkkkkk.",
      "................",
      "................"}},
}};

// Maps an art letter to its colour, and only 'k' depends on light. Any letter not listed, '.'
// included, falls to the fully transparent default, which Render skips.
QColor ColourOf(char c, bool light) {
    switch (c) {
    case 'k': return light ? QColor(200, 200, 200) : QColor(64, 64, 64);
    case 'g': return QColor(128, 128, 128);
    case 'w': return QColor(255, 255, 255);
    case 'b': return QColor(0, 90, 180);
    case 'o': return QColor(190, 150, 40);
    case 'y': return QColor(255, 236, 140);
    case 's': return QColor(160, 205, 255);
    case 'G': return QColor(60, 150, 60);
    default: return QColor(0, 0, 0, 0);
    }
}

// Each art pixel becomes a scale x scale block, so at scale 2 a 16 x 15 glyph fills 32 x 30
// pixels. Setting the device pixel ratio to scale makes Qt paint it back at 16 x 15 logical
// pixels, the same pixels doubled.
QImage Render(const Art& art, int scale, bool light = false) {
    QImage img(OutlineMetrics::kGlyphWidth * scale, OutlineMetrics::kGlyphHeight * scale,
               QImage::Format_ARGB32_Premultiplied);
    // Pixels never written stay transparent, which covers '.' cells and the tail of any row
    // shorter than the glyph width.
    img.fill(Qt::transparent);
    for (int y = 0; y < OutlineMetrics::kGlyphHeight; ++y) {
        const char* row = art[static_cast<size_t>(y)];
        const int len = static_cast<int>(std::strlen(row));
        // The strlen bound keeps a short row from being read past its end.
        for (int x = 0; x < OutlineMetrics::kGlyphWidth && x < len; ++x) {
            const QColor c = ColourOf(row[x], light);
            if (c.alpha() == 0) continue;
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx) img.setPixelColor(x * scale + dx, y * scale + dy, c);
        }
    }
    img.setDevicePixelRatio(scale);
    return img;
}

// Only these two glyphs differ on a dark page; every other index reuses the normal image.
bool IsMark(size_t i) { return i == size_t(Glyph::Collapsed) || i == size_t(Glyph::Expanded); }

struct GlyphSet {
    std::array<QImage, static_cast<size_t>(Glyph::Count)> one, two, darkOne, darkTwo;
    // kArt is indexed by Glyph's value, so its entries must keep the enum's order and count.
    GlyphSet() {
        for (size_t i = 0; i < kArt.size(); ++i) {
            one[i] = Render(kArt[i], 1);
            two[i] = Render(kArt[i], 2);
            darkOne[i] = IsMark(i) ? Render(kArt[i], 1, true) : one[i];
            darkTwo[i] = IsMark(i) ? Render(kArt[i], 2, true) : two[i];
        }
    }
};

}  // namespace

// Any ratio above 1.5 takes the 2x image: 1.25 gets the 1x one, while 1.75 and 2 get the 2x one.
// The returned reference stays valid for the whole run because the set is static and never
// rebuilt.
const QImage& GlyphImage(Glyph glyph, qreal devicePixelRatio, bool onDark) {
    static const GlyphSet set;
    const size_t i = static_cast<size_t>(glyph);
    if (onDark) return devicePixelRatio > 1.5 ? set.darkTwo[i] : set.darkOne[i];
    return devicePixelRatio > 1.5 ? set.two[i] : set.one[i];
}
