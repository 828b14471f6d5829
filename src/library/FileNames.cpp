/*
 * Splits slash-separated paths and builds file names from them. CMyFile breaks a path into
 * directory, name and extension, and JoinPath puts such parts back together. The naming helpers
 * combine the two with FileExists checks on disk. MakeFileTitle turns free text into a title no
 * longer than kMaxFileTitleLength. MakeUniquePath first cuts a path's name to that length and,
 * only when the path or its twin in a second folder is taken, hands over to the numbering search
 * that MakeNumberedName also uses. The extension helpers read the extension through CMyFile, so
 * they match only what follows the last dot.
 */
#include "library/FileNames.h"

#include <QFileInfo>
#include <QStringList>

void CMyFile::SetPath(const QString& path) {
    drive_.clear();
    // With no slash, slash is -1, so the directory is empty and mid(0) keeps the whole path as the
    // file name; "a/b.c.txt" gives directory "a/", name "b.c" and extension ".txt".
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    directory_ = slash >= 0 ? path.left(slash + 1) : QString();
    const QString file = path.mid(slash + 1);
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        name_ = file.left(dot);
        extension_ = file.mid(dot);
    } else {
        name_ = file;
        extension_.clear();
    }
}

bool FileExists(const QString& path) {
    return !path.isEmpty() && QFileInfo::exists(path);
}

QString JoinPath(const QString& folder, const QString& name, const QString& extension) {
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/'))) return folder + name + extension;
    return folder + QLatin1Char('/') + name + extension;
}

namespace {

QString CutToLength(const QString& text, int max) {
    if (text.size() <= max) return text;
    int n = max;
    // When the cut would end on the first half of a surrogate pair, the whole pair is dropped:
    // with max 27 and a high surrogate at unit 26, only 26 units are kept.
    if (n > 0 && text[n - 1].isHighSurrogate()) --n;
    return text.left(n);
}

}  // namespace

QString MakeFileTitle(const QString& text) {
    static const QString kForbidden = QStringLiteral("\\/:*?\"<>|");
    QString out;
    const QString trimmed = text.trimmed();
    out.reserve(trimmed.size());
    for (QChar c : trimmed) {
        if (kForbidden.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7F) continue;
        if (out.isEmpty() && c == QLatin1Char('.')) continue;
        out += c;
    }
    out = CutToLength(out, kMaxFileTitleLength);
    // A result of blanks alone also falls back: "*  *" loses both stars and leaves two spaces,
    // which trim to nothing.
    if (out.trimmed().isEmpty()) return QStringLiteral("Unfiled");
    return out;
}

namespace {

// The numbering of MakeNumberedName; a candidate whose twin in secondFolder exists is
// taken as well, so a search over two folders moves on instead of offering the same
// candidate again and again.
QString NumberedName(const QString& path, const QString& excluded, const QString& secondFolder) {
    const CMyFile file(path);
    const QString& name = file.Name();
    const qsizetype length = name.size();
    // The number replaces the tail of the name so the name keeps its length: "report" (6 units)
    // with n = 1 keeps 6 - 1 - 1 = 4 units, giving "repo-1"; once keep reaches 0 the base is empty
    // and the name is just "-<n>".
    for (int n = 1; n <= 1000000; ++n) {
        const qsizetype digits = QString::number(n).size();
        const qsizetype keep = length - digits - 1;
        const QString base = keep > 0 ? CutToLength(name, static_cast<int>(keep)) : QString();
        const QString numbered = base + QLatin1Char('-') + QString::number(n);
        const QString candidate = file.Drive() + file.Directory() + numbered + file.Extension();
        if (!excluded.isEmpty() && candidate == excluded) return candidate;
        if (FileExists(candidate)) continue;
        // The twin is checked under the numbered name in secondFolder, so the candidate returned
        // is free in both folders.
        if (!secondFolder.isEmpty() && FileExists(JoinPath(file.Drive() + secondFolder, numbered, file.Extension())))
            continue;
        return candidate;
    }
    return QString();
}

}  // namespace

QString MakeNumberedName(const QString& path, const QString& excluded) {
    return NumberedName(path, excluded, QString());
}

QString MakeUniquePath(const QString& path, const QString& secondFolder, const QString& excluded) {
    CMyFile file(path);
    QString p = path;
    // Cutting first means the free check and the numbering both work on the shortened name.
    if (file.Name().size() > kMaxFileTitleLength) {
        p = JoinPath(file.Drive() + file.Directory(), CutToLength(file.Name(), kMaxFileTitleLength), file.Extension());
        file.SetPath(p);
    }
    const bool hasTwin = !secondFolder.isEmpty();
    const QString twin = JoinPath(file.Drive() + secondFolder, file.Name(), file.Extension());
    if (!FileExists(p) && !(hasTwin && FileExists(twin))) return p;
    // One call finds a name free in both folders (or the excluded path), so no loop over
    // the twin is needed.
    return NumberedName(p, excluded, secondFolder);
}

bool IsTemplateFile(const QString& path) {
    return CMyFile(path).ExtensionWithoutDot().compare(QLatin1String("ort"), Qt::CaseInsensitive) == 0;
}

bool ExtensionMatches(const QString& path, const QStringList& extensions) {
    const QString ext = CMyFile(path).ExtensionWithoutDot();
    // A name without a dot also has an empty ExtensionWithoutDot, so this check keeps an empty
    // entry in extensions from matching an extensionless path.
    if (CMyFile(path).Extension().isEmpty()) return false;
    for (const QString& e : extensions) {
        if (ext.compare(e, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}
