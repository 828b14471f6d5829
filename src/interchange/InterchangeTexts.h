#pragma once
// The messages of reading and writing other programs' formats, in one place. The ones
// with "%1" take the file's path.

#include <QString>

namespace interchange::texts {

inline const QString kNotOpml = QStringLiteral("%1: not an OPML file");
inline const QString kNotXml = QStringLiteral("%1: not an OPML file (not well-formed XML)");
inline const QString kNotText = QStringLiteral("%1: not a text file");
inline const QString kNoItems = QStringLiteral("%1: holds no items to import");
inline const QString kCannotRead = QStringLiteral("%1: cannot read file");
inline const QString kTooLarge = QStringLiteral("%1: too large to import");
inline const QString kCannotWrite = QStringLiteral("%1: cannot write file");
inline const QString kCannotReadOutline = QStringLiteral("%1: cannot read outline");
inline const QString kUnknownFormat = QStringLiteral("%1: unknown format (OPML .opml, Markdown .md or text .txt)");
inline const QString kNoFreeName = QStringLiteral("%1: no free file name in the library");
inline const QString kFlattened =
    QStringLiteral("%1: %2 items nested deeper than 10 levels were placed at the tenth level");

}  // namespace interchange::texts
