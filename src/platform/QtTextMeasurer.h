#pragma once
// TextMeasurer over Qt's font metrics. Measures for the screen by default, or for a
// given paint device (a printer) so that printed rows wrap to the printer's metrics.
// Needs a QGuiApplication. Keeps the metrics of the last font asked about, since a wrap
// asks about one font many times in a row.

#include <array>
#include <optional>

#include <QFont>
#include <QFontMetricsF>

#include "platform/TextMeasurer.h"

class QPaintDevice;

namespace platform {

class QtTextMeasurer : public TextMeasurer {
public:
    // device: not owned, must outlive this object; null measures for the screen.
    explicit QtTextMeasurer(QPaintDevice* device = nullptr);

    TextMetrics Metrics(const QFont& font) override;
    void CharWidths(const QFont& font, char16_t first, char16_t last, int32_t* out) override;
    void CharWidthsFine(const QFont& font, char16_t first, char16_t last, int32_t* out) override;
    int32_t TabbedTextExtent(const QFont& font, const char16_t* text, int32_t count,
                             int32_t tabWidth) override;

private:
    const QFontMetricsF& MetricsFor(const QFont& font);
    // The advance of a run without tabs: the sum of the characters' own advances where
    // the font is known to lay such a run out as that sum, else Qt's measure of the run.
    qreal RunAdvance(const QFontMetricsF& fm, const char16_t* text, int32_t count);

    QPaintDevice* device_;
    QFont font_;
    std::optional<QFontMetricsF> metrics_;
    // For the font of metrics_: whether a run of plain Latin-1 characters measures as the
    // sum of their advances (no kerning, no shaping that changes an advance), found out on
    // the first run measured; and those advances.
    enum class Additive { Unknown, Yes, No } additive_ = Additive::Unknown;
    std::array<qreal, 256> advances_{};
};

}  // namespace platform
