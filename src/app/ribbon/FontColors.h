#pragma once
// The named colours of the font colour gallery, in the order the gallery shows them: the
// ten theme colours, five rows of their shades, the ten standard colours. Data only, so
// the names and values are checked without a screen.

#include <vector>

#include <QColor>
#include <QString>

namespace ribbon {

struct NamedColor {
    QString name;  // the tooltip and accessible name of its box
    QColor color;
};

// A run of entries under one caption; the shades have none (empty caption).
struct ColorGroup {
    QString caption;
    int first = 0;
    int count = 0;
};

class FontColors {
public:
    static constexpr int kColumns = 10;
    static constexpr int kBoxSize = 17;

    // All 70 entries, row by row (ten to a row).
    static const std::vector<NamedColor>& Entries();
    // "Theme Colors", the unnamed shades, "Standard Colors".
    static const std::vector<ColorGroup>& Groups();
    // The colour of the "Automatic" button.
    static QColor AutomaticColor() { return QColor(240, 240, 240); }
    // The index of the first entry of exactly that colour; -1 when none has it.
    static int IndexOf(const QColor& color);
};

}  // namespace ribbon
