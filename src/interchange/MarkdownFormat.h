#pragma once
// Markdown: the outline as a nested list, and lists and task lists read back as items.

#include <functional>

#include <QByteArray>
#include <QString>

#include "interchange/ExchangeOutline.h"
#include "interchange/OpmlFormat.h"

namespace interchange {

// The title as a heading, then one list item per item ("- ", two spaces deeper per
// level) with "[ ] " or "[x] " when the outline shows check boxes (a checked item gets
// "[x] " always). Text that Markdown would read as markup is escaped; the lines of a text
// end in a hard break ("\"). A picture is an image paragraph below its item, linking to
// pictureLink(file name) (none when that is empty); the note follows as indented
// paragraphs.
QByteArray WriteMarkdown(const ExchangeOutline& outline,
                         const std::function<QString(const QString&)>& pictureLink = {});

// Reads list items ("-", "*", "+", "1." or "1)") nested by their indentation (spaces, or
// tabs to the next multiple of four), task boxes "[ ]", "[x]" and "[X]", the lines that
// continue an item's text, indented paragraphs below an item as its note (an image alone
// in a paragraph as its picture link), a heading before the first item as the title,
// and other paragraphs and headings as top-level items. Backslash escapes are undone;
// other markup stays as written. Linear in the input. Fails (NotText, NoItems) for
// input that is not UTF-8 text or holds nothing.
ExchangeOutline ReadMarkdown(const QByteArray& bytes, ReadError* error);

// Decodes bytes as UTF-8 text (a byte order mark dropped); false for bytes that are not
// text (a NUL byte, or not UTF-8).
bool DecodeText(const QByteArray& bytes, QString& text);

}  // namespace interchange
