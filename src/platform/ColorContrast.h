#pragma once
// How well one colour reads on another, by the relative luminance and contrast ratio of
// the accessibility guidelines (1 for equal colours, 21 for black on white).

#include <QColor>

namespace platform {

double Luminance(const QColor& c);
double Contrast(const QColor& a, const QColor& b);

// c as it must be shown on background to read at ratio: unchanged when it already does;
// otherwise the same hue with its lightness turned to the far side of the background
// (a black text becomes a light grey on a dark page), then stepped further out until it
// reads, ending at black or white.
QColor ReadableOn(const QColor& c, const QColor& background, double ratio = 4.5);

}  // namespace platform
