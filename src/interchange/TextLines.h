#pragma once
// What the line-based readers share: decoding text, splitting lines, measuring indents,
// and turning indents into levels.

#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace interchange::detail {

// The column where a line's text starts (tabs to the next multiple of four) and the
// index of its first character that is not a space or tab (the line's size when none).
struct Indent {
    int column = 0;
    qsizetype start = 0;
};
Indent IndentOf(QStringView line);

// The lines of text, each without its CR LF, CR or LF.
std::vector<QStringView> SplitLines(const QString& text);

// Levels from indents: a line indented deeper than the open item before it is its
// child; a shallower one closes every open item indented as much or more. Each indent is
// pushed and popped once, so a whole file costs linear time.
class IndentLevels {
public:
    // The level of an item at that column, which then becomes the innermost open item.
    int Enter(int column, int item);
    // Closes the open items indented at column or deeper; the innermost item still open
    // (-1 when none) owns what is indented at column.
    int OwnerAt(int column);
    // The shallowest open item's column, or no item when none is open.
    bool AnyOpenShallowerThan(int column) const { return !open_.empty() && open_.front().column < column; }
    void Clear() { open_.clear(); }

private:
    struct Open {
        int column;
        int item;
    };
    std::vector<Open> open_;
};

}  // namespace interchange::detail
