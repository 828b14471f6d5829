#pragma once
// Helpers for the format tests: an exchange outline as short lines to compare, and
// outlines made from a compact listing.

#include <string>
#include <vector>

#include <QString>

#include "interchange/ExchangeOutline.h"

namespace exchangetest {

// One line per item: two spaces per level, "[x] " when checked, the text, and " {note}"
// when there is a note, " <picture>" when there is a picture; line breaks as "/".
inline std::vector<std::string> Lines(const interchange::ExchangeOutline& outline) {
    std::vector<std::string> lines;
    for (const interchange::ExchangeItem& item : outline.items) {
        QString line(2 * item.level, QLatin1Char(' '));
        if (item.checked) line += QStringLiteral("[x] ");
        line += item.text;
        if (!item.note.isEmpty()) line += QStringLiteral(" {") + item.note + QLatin1Char('}');
        if (!item.picture.isEmpty()) line += QStringLiteral(" <") + item.picture + QLatin1Char('>');
        line.replace(QLatin1Char('\n'), QLatin1Char('/'));
        lines.push_back(line.toStdString());
    }
    return lines;
}

inline interchange::ExchangeItem Item(int level, const char* text, bool checked = false, const char* note = "",
                                      const char* picture = "") {
    interchange::ExchangeItem item;
    item.level = level;
    item.text = QString::fromUtf8(text);
    item.checked = checked;
    item.note = QString::fromUtf8(note);
    item.picture = QString::fromUtf8(picture);
    return item;
}

}  // namespace exchangetest
