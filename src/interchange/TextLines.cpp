/*
 * Shared helpers of the line-based readers: strict UTF-8 decoding, splitting on any line ending,
 * measuring indents, and a stack of open indents that turns columns into levels.
 */
#include "interchange/TextLines.h"

#include <QStringDecoder>

#include "interchange/MarkdownFormat.h"

namespace interchange {

bool DecodeText(const QByteArray& bytes, QString& text) {
    // A NUL byte marks the input as not text, even though it would decode as valid UTF-8.
    if (bytes.contains('\0')) return false;
    // The whole buffer is decoded in one stateless call, so hasError reports an invalid sequence
    // anywhere in it.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = decode(bytes);
    if (decode.hasError()) return false;
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return true;
}

namespace detail {

Indent IndentOf(QStringView line) {
    Indent at;
    for (; at.start < line.size(); ++at.start) {
        const QChar c = line[at.start];
        // A tab moves to the next multiple of four: columns 0 to 3 become 4 and column 4 becomes
        // 8, so two spaces then a tab give column 4.
        if (c == u' ') ++at.column;
        else if (c == u'\t') at.column = (at.column / 4 + 1) * 4;
        else break;
    }
    return at;
}

std::vector<QStringView> SplitLines(const QString& text) {
    std::vector<QStringView> lines;
    const QStringView all(text);
    qsizetype from = 0;
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all[i] != u'\n' && all[i] != u'\r') continue;
        lines.push_back(all.mid(from, i - from));
        // A CR directly followed by LF is one break, while a lone CR or LF ends a line by itself.
        // "a\r\rb" therefore gives three lines, the middle one empty.
        if (all[i] == u'\r' && i + 1 < all.size() && all[i + 1] == u'\n') ++i;
        from = i + 1;
    }
    // Text after the last break is a line of its own; a trailing break adds no empty line.
    if (from < all.size()) lines.push_back(all.mid(from));
    return lines;
}

int IndentLevels::Enter(int column, int item) {
    // Closing every open item at this column or deeper leaves only shallower ones, so the stack's
    // size is the new item's level.
    OwnerAt(column);
    const int level = static_cast<int>(open_.size());
    open_.push_back({column, item});
    return level;
}

int IndentLevels::OwnerAt(int column) {
    while (!open_.empty() && open_.back().column >= column) open_.pop_back();
    return open_.empty() ? -1 : open_.back().item;
}

}  // namespace detail
}  // namespace interchange
