/*
 * Maps format names and file extensions to the three exchange formats and drives export and import
 * through them. Export converts the outline to the exchange form and passes it to the writer for
 * that format; Markdown also gets a function that turns a picture name into a link. Import checks
 * the extension, the size and the contents, builds a new outline from the parsed items, and saves
 * it to the given path or to a fresh unique one. The result comes back through ImportOutcome's
 * error, path and notice.
 */
#include "interchange/ExchangeFormat.h"

#include <new>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "interchange/InterchangeTexts.h"
#include "interchange/MarkdownFormat.h"
#include "interchange/PlainTextFormat.h"
#include "library/FileNames.h"
#include "model/OutlineMan.h"

namespace interchange {

std::optional<Format> FormatFromName(const QString& name) {
    // The comparison ignores case, so "MD" and "Markdown" both give Markdown; any other name gives
    // nullopt.
    const QString n = name.toLower();
    if (n == QLatin1String("opml")) return Format::Opml;
    if (n == QLatin1String("md") || n == QLatin1String("markdown")) return Format::Markdown;
    if (n == QLatin1String("txt") || n == QLatin1String("text")) return Format::PlainText;
    return std::nullopt;
}

std::optional<Format> FormatFromPath(const QString& path) {
    const QString ext = QFileInfo(path).suffix().toLower();
    // Unlike FormatFromName, the "xml" extension is taken as OPML here, so "notes.XML" imports as
    // OPML.
    if (ext == QLatin1String("opml") || ext == QLatin1String("xml")) return Format::Opml;
    if (ext == QLatin1String("md") || ext == QLatin1String("markdown")) return Format::Markdown;
    if (ext == QLatin1String("txt") || ext == QLatin1String("text")) return Format::PlainText;
    return std::nullopt;
}

QString ExtensionOf(Format format) {
    switch (format) {
    case Format::Opml: return QStringLiteral("opml");
    case Format::Markdown: return QStringLiteral("md");
    case Format::PlainText: return QStringLiteral("txt");
    }
    // Reached only by a value outside the three enumerators.
    return QString();
}

QByteArray ExportBytes(COutlineMan& outline, Format format, const QString& picturesFolder,
                       const QString& linkBase) {
    const ExchangeOutline exchange = FromOutline(outline);
    switch (format) {
    case Format::Opml: return WriteOpml(exchange);
    case Format::PlainText: return WritePlainText(exchange);
    case Format::Markdown: {
        auto link = [&](const QString& name) {
            // Only a plain file name of the picture folder is linked: a name from another
            // device never leads elsewhere.
            if (picturesFolder.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('/')) ||
                name == QLatin1String(".") || name == QLatin1String(".."))
                return QString();
            const QString path = QDir(picturesFolder).absoluteFilePath(name);
            // Without a link base the absolute path is used; otherwise the path is made relative,
            // e.g. folder "/home/u/pics", base "/home/u/out" and "a.png" give "../pics/a.png".
            return linkBase.isEmpty() ? path : QDir(linkBase).relativeFilePath(path);
        };
        return WriteMarkdown(exchange, link);
    }
    }
    // Reached only by a value outside the three enumerators.
    return QByteArray();
}

ReadOutcome ReadBytes(const QByteArray& bytes, Format format, const QString& source) {
    ReadOutcome outcome;
    ReadError error = ReadError::None;
    switch (format) {
    case Format::Opml: outcome.outline = ReadOpml(bytes, &error); break;
    case Format::Markdown: outcome.outline = ReadMarkdown(bytes, &error); break;
    case Format::PlainText: outcome.outline = ReadPlainText(bytes, &error); break;
    }
    // Each reader error kind becomes a message with the source filled in.
    switch (error) {
    case ReadError::None: break;
    case ReadError::NotXml: outcome.error = texts::kNotXml.arg(source); break;
    case ReadError::NotOpml: outcome.error = texts::kNotOpml.arg(source); break;
    case ReadError::NotText: outcome.error = texts::kNotText.arg(source); break;
    case ReadError::NoItems: outcome.error = texts::kNoItems.arg(source); break;
    }
    // Any partly read outline is dropped on error, so callers get either items or an error, never
    // both.
    if (!outcome.error.isEmpty()) outcome.outline = ExchangeOutline();
    return outcome;
}

ImportOutcome ImportFile(const QString& source, const QString& target, const QString& folder,
                         const QString& picturesFolder, const OutlinePreferences* prefs) {
    ImportOutcome outcome;
    const std::optional<Format> format = FormatFromPath(source);
    if (!format) {
        outcome.error = texts::kUnknownFormat.arg(source);
        return outcome;
    }
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly)) {
        outcome.error = texts::kCannotRead.arg(source);
        return outcome;
    }
    // The size limit is checked after opening but before anything is read.
    if (file.size() > kMaxImportBytes) {
        outcome.error = texts::kTooLarge.arg(source);
        return outcome;
    }
    try {
        const QByteArray bytes = file.readAll();
        file.close();
        ReadOutcome read = ReadBytes(bytes, *format, source);
        if (!read.error.isEmpty()) {
            outcome.error = read.error;
            return outcome;
        }
        const QFileInfo info(source);
        // An empty title falls back to the file's complete base name, e.g. "notes.v2.md" gives
        // "notes.v2".
        if (read.outline.title.isEmpty()) read.outline.title = info.completeBaseName();

        // A picture link that leads to a file of the user's picture folder becomes that
        // item's picture; the link is read as the source file's own links are.
        const QString pictures = picturesFolder.isEmpty() ? QString() : QFileInfo(picturesFolder).canonicalFilePath();
        // The link resolves against the source file's folder. It is accepted only when it names a
        // file whose canonical folder equals the canonical picture folder, so subfolders and paths
        // leading elsewhere give an empty name, and only the bare file name is kept.
        auto pictureName = [&](const QString& link) {
            if (pictures.isEmpty()) return QString();
            const QFileInfo picture(info.absoluteDir(), link);
            if (!picture.isFile() || picture.canonicalPath() != pictures) return QString();
            return picture.fileName();
        };
        // The outline is built fully in memory before a path is chosen, so a failed build writes
        // no file.
        COutlineMan outline;
        outline.SetPreferences(prefs);
        BuildReport report;
        if (!BuildOutline(read.outline, outline, &report, pictureName)) {
            outcome.error = texts::kCannotRead.arg(source);
            return outcome;
        }
        QString path = target;
        if (path.isEmpty()) {
            // With no target, the name comes from the source's base name in folder with ".orv",
            // made unique; an empty result means no free name was found.
            path = MakeUniquePath(JoinPath(folder, MakeFileTitle(info.completeBaseName()), QStringLiteral(".orv")));
            if (path.isEmpty()) {
                outcome.error = texts::kNoFreeName.arg(source);
                return outcome;
            }
        }
        if (!outline.Save(path)) {
            outcome.error = texts::kCannotWrite.arg(path);
            return outcome;
        }
        outcome.path = path;
        // The notice is set only when items were flattened, with the source and their count filled
        // in.
        if (report.flattened > 0) outcome.notice = texts::kFlattened.arg(source).arg(report.flattened);
    } catch (const std::bad_alloc&) {
        // Input too large for the memory left is refused like an unreadable file.
        outcome = ImportOutcome();
        // The reset before this line drops any path or notice set before the failure, so only this
        // error remains.
        outcome.error = texts::kTooLarge.arg(source);
    }
    return outcome;
}

}  // namespace interchange
