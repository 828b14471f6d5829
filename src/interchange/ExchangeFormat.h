#pragma once
// The formats outlines go out in and come in from, and the whole trips between a file
// of one of them and an outline file: what the export and import commands and the
// window's Export and Import do.

#include <optional>

#include <QByteArray>
#include <QString>

#include "interchange/ExchangeOutline.h"
#include "interchange/OpmlFormat.h"

class COutlineMan;
class OutlinePreferences;

namespace interchange {

enum class Format { Opml, Markdown, PlainText };

// "opml", "md" (or "markdown"), "txt" (or "text").
std::optional<Format> FormatFromName(const QString& name);
// By the file's extension, letter case ignored: .opml (.xml), .md (.markdown), .txt.
std::optional<Format> FormatFromPath(const QString& path);
// The extension a file of the format gets, without its dot.
QString ExtensionOf(Format format);

// The outline in the format. picturesFolder is where the outline's pictures are (the
// user's "Images" folder); Markdown links to them relative to linkBase (the folder the
// file is written to), or by their absolute paths when linkBase is empty.
QByteArray ExportBytes(COutlineMan& outline, Format format, const QString& picturesFolder,
                       const QString& linkBase);

// Reads bytes of the format; on failure the message names source.
struct ReadOutcome {
    ExchangeOutline outline;
    QString error;  // empty on success
};
ReadOutcome ReadBytes(const QByteArray& bytes, Format format, const QString& source);

// Import of a file into a new outline file. A file larger than this is refused.
inline constexpr qint64 kMaxImportBytes = qint64(512) << 20;
struct ImportOutcome {
    QString path;    // the outline file written; empty on failure
    QString error;   // the message on failure
    QString notice;  // something the user should know of a written outline, or empty
};
// Reads source (its format by its extension), builds a new outline titled as the source
// says (else after the source file's name) and saves it at target; when target is empty,
// in folder under the source's name with ".orv", numbered when that name is taken.
// Markdown pictures that lie in picturesFolder become the items' pictures. Nothing is
// written on failure.
ImportOutcome ImportFile(const QString& source, const QString& target, const QString& folder,
                         const QString& picturesFolder, const OutlinePreferences* prefs = nullptr);

}  // namespace interchange
