#include "interchange/MarkdownFormat.h"

#include <QUrl>

#include "interchange/TextLines.h"

namespace interchange {

namespace {

bool IsAsciiPunct(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x21 && u <= 0x2F) || (u >= 0x3A && u <= 0x40) || (u >= 0x5B && u <= 0x60) ||
           (u >= 0x7B && u <= 0x7E);
}

// One line of text as Markdown reads it back as the same characters: the characters of
// inline markup escaped, and a start that would begin a block (heading, list, quote)
// escaped too. Blanks at the start of a line would be read as its indentation: they are
// left out.
QString EscapeLine(const QString& line) {
    // "#" too: a heading's closing "#"s would otherwise be read off the end of a title.
    static const QString kInline = QStringLiteral("\\`*_[]<>&~#");
    QString out;
    out.reserve(line.size() + 8);
    qsizetype from = 0;
    while (from < line.size() && (line[from] == u' ' || line[from] == u'\t')) ++from;
    for (const QChar c : QStringView(line).mid(from)) {
        if (kInline.contains(c)) out += QLatin1Char('\\');
        out += c;
    }
    if (!out.isEmpty() && QStringLiteral("+-=|").contains(out[0])) {
        out.prepend(QLatin1Char('\\'));
    } else {
        qsizetype digits = 0;
        while (digits < out.size() && out[digits].isDigit() && out[digits].unicode() < 128) ++digits;
        if (digits > 0 && digits < out.size() && (out[digits] == u'.' || out[digits] == u')'))
            out.insert(digits, QLatin1Char('\\'));
    }
    return out;
}

QString Unescape(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size() && IsAsciiPunct(text[i + 1])) ++i;
        out += text[i];
    }
    return out;
}

int TrailingBackslashes(QStringView line) {
    int n = 0;
    for (qsizetype i = line.size() - 1; i >= 0 && line[i] == u'\\'; --i) ++n;
    return n;
}

// The lines of one paragraph as text: a line ending in a hard break (an unescaped "\",
// or two spaces before another line) ends in a line break, a soft break between lines
// reads as a space.
QString JoinLines(const std::vector<QStringView>& lines) {
    QString out;
    for (size_t i = 0; i < lines.size(); ++i) {
        QStringView line = lines[i];
        const bool last = i + 1 == lines.size();
        if (TrailingBackslashes(line) % 2 == 1) {
            out += Unescape(line.chopped(1));
            out += QLatin1Char('\n');
        } else if (last) {
            out += Unescape(line);
        } else if (line.endsWith(QLatin1String("  "))) {
            out += Unescape(line.trimmed());
            out += QLatin1Char('\n');
        } else {
            out += Unescape(line.trimmed());
            out += QLatin1Char(' ');
        }
    }
    return out;
}

struct Marker {
    qsizetype length = 0;  // the marker and the blanks after it; 0 when none
};

// A list item's marker at the start of text: "-", "*" or "+", or up to nine digits and
// "." or ")", followed by a blank or the end of the line.
Marker ListMarker(QStringView text) {
    qsizetype i = 0;
    if (!text.isEmpty() && (text[0] == u'-' || text[0] == u'*' || text[0] == u'+')) {
        i = 1;
    } else {
        while (i < text.size() && i < 9 && text[i].unicode() >= '0' && text[i].unicode() <= '9') ++i;
        if (i == 0 || i >= text.size() || (text[i] != u'.' && text[i] != u')')) return {};
        ++i;
    }
    if (i < text.size() && text[i] != u' ' && text[i] != u'\t') return {};
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    return {i};
}

// "---", "***", "___" (three or more, blanks between allowed): a rule, not text.
bool IsThematicBreak(QStringView text) {
    const QChar mark = text.isEmpty() ? QChar() : text[0];
    if (mark != u'-' && mark != u'*' && mark != u'_') return false;
    int count = 0;
    for (const QChar c : text) {
        if (c == mark) ++count;
        else if (c != u' ' && c != u'\t') return false;
    }
    return count >= 3;
}

// "# Heading #": the heading's text, or nothing when the line is no heading.
bool HeadingText(QStringView text, QStringView* heading) {
    qsizetype level = 0;
    while (level < text.size() && text[level] == u'#') ++level;
    if (level == 0 || level > 6) return false;
    if (level < text.size() && text[level] != u' ' && text[level] != u'\t') return false;
    QStringView rest = text.mid(level).trimmed();
    qsizetype end = rest.size();
    while (end > 0 && rest[end - 1] == u'#') --end;
    if (end < rest.size() && (end == 0 || rest[end - 1] == u' ' || rest[end - 1] == u'\t')) rest = rest.first(end);
    *heading = rest.trimmed();
    return true;
}

// "![alt](link)" or "![alt](<link>)" and nothing else: the link, percent escapes undone.
bool ImageOnly(QStringView text, QString* link) {
    text = text.trimmed();
    if (!text.startsWith(QLatin1String("![")) || !text.endsWith(u')')) return false;
    const qsizetype close = text.indexOf(QLatin1String("]("));
    if (close < 0) return false;
    QStringView target = text.mid(close + 2).chopped(1).trimmed();
    if (target.startsWith(u'<') && target.endsWith(u'>')) target = target.mid(1).chopped(1);
    else if (target.contains(u' ')) return false;
    if (target.isEmpty()) return false;
    *link = QUrl::fromPercentEncoding(target.toUtf8());
    return true;
}

void AppendParagraphLines(QString& out, const QString& indent, const QStringList& lines) {
    // Within a paragraph every line but the last ends in a hard break.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        out += indent;
        out += EscapeLine(lines[i]);
        if (i + 1 < lines.size()) out += QLatin1Char('\\');
        out += QLatin1Char('\n');
    }
}

}  // namespace

QByteArray WriteMarkdown(const ExchangeOutline& outline, const std::function<QString(const QString&)>& pictureLink) {
    QString out;
    if (!outline.title.isEmpty()) out += QStringLiteral("# ") + EscapeLine(outline.title) + QStringLiteral("\n\n");
    for (const ExchangeItem& item : outline.items) {
        const QString indent(2 * std::max(item.level, 0), QLatin1Char(' '));
        const QString inner = indent + QStringLiteral("  ");
        out += indent + QStringLiteral("- ");
        if (outline.checkboxes || item.checked) out += item.checked ? QStringLiteral("[x] ") : QStringLiteral("[ ] ");
        // Every line but the last ends in a hard break; an empty last line is that break.
        QStringList lines = item.text.split(QLatin1Char('\n'));
        const bool endsInBreak = lines.size() > 1 && lines.back().isEmpty();
        if (endsInBreak) lines.removeLast();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0) out += inner;
            out += EscapeLine(lines[i]);
            if (i + 1 < lines.size() || endsInBreak) out += QLatin1Char('\\');
            out += QLatin1Char('\n');
        }
        const QString link = item.picture.isEmpty() || !pictureLink ? QString() : pictureLink(item.picture);
        if (!link.isEmpty()) {
            out += QLatin1Char('\n') + inner + QStringLiteral("![picture](") +
                   QString::fromUtf8(QUrl::toPercentEncoding(link, "/:~")) + QStringLiteral(")\n");
        }
        // The note's paragraphs, as many blank lines between them as it has empty lines.
        const QString note = item.note;
        if (!note.trimmed().isEmpty()) {
            QStringList paragraph;
            const QStringList noteLines = note.split(QLatin1Char('\n'));
            qsizetype first = 0, last = noteLines.size();
            while (first < last && noteLines[first].trimmed().isEmpty()) ++first;
            while (last > first && noteLines[last - 1].trimmed().isEmpty()) --last;
            out += QLatin1Char('\n');
            for (qsizetype i = first; i < last; ++i) {
                if (noteLines[i].trimmed().isEmpty()) {
                    AppendParagraphLines(out, inner, paragraph);
                    paragraph.clear();
                    out += QLatin1Char('\n');
                } else {
                    paragraph << noteLines[i];
                }
            }
            AppendParagraphLines(out, inner, paragraph);
        }
        if (!link.isEmpty() || !note.trimmed().isEmpty()) out += QLatin1Char('\n');
    }
    return out.toUtf8();
}

ExchangeOutline ReadMarkdown(const QByteArray& bytes, ReadError* error) {
    ExchangeOutline result;
    *error = ReadError::None;
    QString text;
    if (!DecodeText(bytes, text)) {
        *error = ReadError::NotText;
        return result;
    }
    enum class Kind { None, Text, Note };
    struct Pending {
        Kind kind = Kind::None;
        int item = -1;
        int blanksBefore = 0;
        std::vector<QStringView> lines;
    } pending;
    auto flush = [&] {
        if (pending.kind == Kind::None) return;
        ExchangeItem& item = result.items[static_cast<size_t>(pending.item)];
        QString link;
        if (pending.kind == Kind::Text) {
            item.text = JoinLines(pending.lines);
        } else if (pending.lines.size() == 1 && item.picture.isEmpty() && ImageOnly(pending.lines[0], &link)) {
            item.picture = link;
        } else {
            const QString paragraph = JoinLines(pending.lines);
            if (item.note.isEmpty()) item.note = paragraph;
            else item.note += QString(pending.blanksBefore + 1, QLatin1Char('\n')) + paragraph;
        }
        pending = Pending();
    };
    auto addItem = [&](int level, QStringView firstLine, bool checked) {
        ExchangeItem item;
        item.level = level;
        item.checked = checked;
        result.items.push_back(std::move(item));
        pending.kind = Kind::Text;
        pending.item = static_cast<int>(result.items.size()) - 1;
        pending.lines = {firstLine};
    };

    detail::IndentLevels levels;
    int blanks = 0;
    for (const QStringView line : detail::SplitLines(text)) {
        const detail::Indent indent = detail::IndentOf(line);
        const QStringView content = line.mid(indent.start);
        if (content.isEmpty()) {
            ++blanks;
            continue;
        }
        const int blanksBefore = blanks;
        blanks = 0;
        if (IsThematicBreak(content)) {
            flush();
            continue;
        }
        if (const Marker marker = ListMarker(content); marker.length > 0) {
            flush();
            QStringView rest = content.mid(marker.length);
            bool checked = false;
            if (rest.size() >= 3 && rest[0] == u'[' && rest[2] == u']' &&
                (rest[1] == u' ' || rest[1] == u'x' || rest[1] == u'X') &&
                (rest.size() == 3 || rest[3] == u' ' || rest[3] == u'\t')) {
                checked = rest[1] != u' ';
                result.checkboxes = true;
                rest = rest.mid(3);
                while (!rest.isEmpty() && (rest[0] == u' ' || rest[0] == u'\t')) rest = rest.mid(1);
            }
            addItem(levels.Enter(indent.column, static_cast<int>(result.items.size())), rest, checked);
            continue;
        }
        if (pending.kind != Kind::None && blanksBefore == 0) {
            // A line right below an item's text or a note's paragraph goes on with it.
            pending.lines.push_back(content);
            continue;
        }
        flush();
        if (indent.column > 0 && levels.AnyOpenShallowerThan(indent.column)) {
            // Indented below an item after a blank line: a paragraph of its note.
            pending.kind = Kind::Note;
            pending.item = levels.OwnerAt(indent.column);
            pending.blanksBefore = blanksBefore;
            pending.lines = {content};
            continue;
        }
        // A paragraph outside every list: the first heading before any item is the title,
        // anything else a top-level item of its own, which a list right below nests in.
        levels.Clear();
        QStringView heading;
        const bool isHeading = HeadingText(content, &heading);
        if (isHeading && result.items.empty() && result.title.isEmpty()) {
            result.title = Unescape(heading);
            continue;
        }
        addItem(levels.Enter(-1, static_cast<int>(result.items.size())), isHeading ? heading : content, false);
        if (isHeading) flush();
    }
    flush();
    if (result.items.empty()) *error = ReadError::NoItems;
    return result;
}

}  // namespace interchange
