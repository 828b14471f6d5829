/*
 * Converts an outline to and from tab-indented plain text. Writing emits one line per item.
 * Reading decodes the bytes with DecodeText, splits them into lines, and hands each line's indent
 * column to an IndentLevels, which turns columns into levels.
 */
#include "interchange/PlainTextFormat.h"

#include "interchange/MarkdownFormat.h"
#include "interchange/TextLines.h"

namespace interchange {

QByteArray WritePlainText(const ExchangeOutline& outline) {
    QString out;
    for (const ExchangeItem& item : outline.items) {
        // A negative level is written with no tabs, so levels -1 and 0 both start at the first
        // column.
        out += QString(std::max(item.level, 0), QLatin1Char('\t'));
        QString text = item.text;
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        out += text;
        out += QLatin1Char('\n');
    }
    return out.toUtf8();
}

ExchangeOutline ReadPlainText(const QByteArray& bytes, ReadError* error) {
    ExchangeOutline result;
    *error = ReadError::None;
    QString text;
    if (!DecodeText(bytes, text)) {
        *error = ReadError::NotText;
        return result;
    }
    detail::IndentLevels levels;
    for (const QStringView line : detail::SplitLines(text)) {
        const detail::Indent indent = detail::IndentOf(line);
        const QStringView rest = line.mid(indent.start).trimmed();
        if (rest.isEmpty()) continue;
        ExchangeItem item;
        // The item's index is passed so the stack records which item opened each column. For
        // columns 0, 4, 2 the levels come out 0, 1, 1: entering column 2 closes the item at 4 but
        // keeps the one at 0.
        item.level = levels.Enter(indent.column, static_cast<int>(result.items.size()));
        item.text = rest.toString();
        result.items.push_back(std::move(item));
    }
    if (result.items.empty()) *error = ReadError::NoItems;
    return result;
}

}  // namespace interchange
