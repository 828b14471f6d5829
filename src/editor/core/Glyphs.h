#pragma once
// The seven 16 x 15 glyphs of an outline row, drawn as our own pixel art and kept once for
// every view: crisp at 1x, and at 2x as the same pixels doubled (never smoothed).

#include <QImage>

enum class Glyph { Unchecked = 0, Checked, Collapsed, Expanded, NoChildren, Note, Picture, Count };

// The glyph for a device pixel ratio (1 or 2; anything above 1.5 takes the 2x image),
// with its devicePixelRatio set so that it paints 16 x 15 logical pixels. On a dark page
// the expand marks, drawn in near black, come in a light grey instead.
const QImage& GlyphImage(Glyph glyph, qreal devicePixelRatio = 1.0, bool onDark = false);
