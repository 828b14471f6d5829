#include "platform/ColorContrast.h"

#include <algorithm>
#include <cmath>

namespace platform {

double Luminance(const QColor& c) {
    auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor& c, const QColor& background, double ratio) {
    if (!c.isValid() || Contrast(c, background) >= ratio) return c;
    const bool lighten = Luminance(background) < 0.18;
    const QColor hsl = c.toHsl();
    const int hue = hsl.hslHue(), saturation = hsl.hslSaturation();
    // Mirrored lightness first, so dark red stays a red that reads as strongly on the dark
    // page as it did on paper; then further out in small steps.
    int lightness = 255 - hsl.lightness();
    lightness = lighten ? std::max(lightness, 128) : std::min(lightness, 127);
    for (;;) {
        const QColor candidate = QColor::fromHsl(hue, saturation, lightness);
        if (Contrast(candidate, background) >= ratio) return candidate.toRgb();
        if (lighten ? lightness >= 255 : lightness <= 0) return candidate.toRgb();
        lightness = lighten ? std::min(255, lightness + 8) : std::max(0, lightness - 8);
    }
}

}  // namespace platform
