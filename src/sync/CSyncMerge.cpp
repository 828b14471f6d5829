#include "sync/CSyncMerge.h"

#include <cstdio>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QSet>

#include "library/FileNames.h"
#include "storage/CDeletedOutlinesDatabase.h"
#include "storage/COutlineDatabase.h"
#include "storage/OutlineHeader.h"
#include "sync/ISyncHost.h"
#include "sync/SyncFolders.h"
#include "sync/SyncTexts.h"

namespace {

QString FileName(const QString& path) { return QFileInfo(path).fileName(); }

// Replaces target by a copy of source; false when the copy could not be made.
bool CopyReplacing(const QString& source, const QString& target) {
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) RemoveFile(target);
    return CopyFileQuick(source, target);
}

// Puts source in target's place, replacing what is there. A rename within the data folder
// moves no bytes and makes no new file; where it cannot be done the file is copied and
// the source removed. false when target could not be made (source is then left).
bool MoveReplacing(const QString& source, const QString& target) {
    if (::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0) return true;
    if (!CopyReplacing(source, target)) return false;
    QFile::remove(source);
    return true;
}

// Files this side's version of an outline changed on both sides into "Conflicts" under its
// own file name, where the window looks for it. A conflict of that name kept from an
// earlier sync is moved aside under a numbered name first: it may be the only copy of
// what the user wrote then.
bool FileConflict(const QString& mine, const QString& conflicts) {
    const QString target = conflicts + QLatin1Char('/') + QFileInfo(mine).fileName();
    if (QFileInfo(target).exists() || QFileInfo(target).isSymLink()) {
        const QString aside = MakeUniquePath(target);
        if (aside.isEmpty() || ::rename(QFile::encodeName(target).constData(), QFile::encodeName(aside).constData()) != 0)
            return false;
    }
    return MoveReplacing(mine, target);
}

}  // namespace

bool CSyncMerge::IsPictureName(const QString& path) {
    // The file name only: a folder called "Holiday.jpg" must not turn outlines into pictures.
    const QString name = FileName(path);
    for (const char* ext : {".png", ".jpg", ".jpeg", ".gif", ".bmp", ".tiff"})
        if (name.contains(QLatin1String(ext))) return true;
    return false;
}

bool CSyncMerge::IsStrayName(const QString& path) { return FileName(path).contains(QLatin1String(".DS_Store")); }

bool CSyncMerge::IsSafePictureName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

bool CSyncMerge::ProcessDeletedFiles() {
    QStringList local;
    ListFolderFiles(local, dataFolder_, QString());
    CDeletedOutlinesDatabase received;
    bool receivedOpen = false;
    for (const QString& path : local) {
        OutlineHeader outline;
        if (!outline.Read(path, OutlineHeader::Extent::WholeFile)) continue;  // not an outline: nothing to match
        const QString& uid = outline.DocUID();
        if (!receivedOpen) {
            if (!received.Open(workFolder_ + QStringLiteral("/DeletedFiles.xml"), 0)) return false;
            receivedOpen = true;
        }
        if (uid.isEmpty()) continue;  // an outline without identity matches no entry
        if (received.Contains(uid)) {
            if (!RemoveFile(path)) host_.ShowMessage(QString::fromLatin1(synctext::kDeleteFailed), QString());
        }
    }
    return true;
}

bool CSyncMerge::ProcessModifiedFiles() {
    QStringList received, local;
    ListFolderFiles(received, workFolder_, QString());
    ListFolderFiles(local, dataFolder_, QString());
    const QString conflicts = dataFolder_ + QStringLiteral("/Conflicts");
    const QString images = dataFolder_ + QStringLiteral("/Images");
    QDir().mkpath(conflicts);
    QDir().mkpath(images);

    // Every local outline is read once, not once per received outline: DocUID -> the
    // local files holding it, in listing order. A local file leaves the index when it is
    // deleted or a received file takes its name, which is what made the old rescans see
    // a file "no longer there".
    struct Local {
        QString path;
        bool modified;
    };
    QHash<QString, QList<Local>> byUid;
    QSet<QString> gone;
    bool indexed = false;
    auto index = [&]() -> bool {
        for (const QString& mine : local) {
            if (IsPictureName(mine) || IsStrayName(mine)) continue;
            OutlineHeader existing;
            if (!existing.Read(mine, OutlineHeader::Extent::WholeFile)) return false;
            const QString& uid = existing.DocUID();
            if (!uid.isEmpty()) byUid[uid].append(Local{mine, existing.Modified() != 0});
        }
        indexed = true;
        return true;
    };

    for (const QString& in : received) {
        if (IsStrayName(in)) continue;
        if (IsPictureName(in)) {
            // The work folder is removed after the merge, so its files are moved, not copied.
            // One that cannot be put in place would be lost with it: the step fails instead.
            const QString picture = images + QLatin1Char('/') + FileName(in);
            const int mode = FileMode(picture);
            if (!MoveReplacing(in, picture)) return false;
            SetFileMode(picture, mode);
            continue;
        }
        OutlineHeader incoming;
        if (!incoming.Read(in, OutlineHeader::Extent::WholeFile)) return false;
        if (!indexed && !index()) return false;
        const QString& uid = incoming.DocUID();
        const QString target = dataFolder_ + QLatin1Char('/') + FileName(in);
        // The received version takes the place of the local outline, and its permissions.
        int mode = FileMode(target);
        if (!uid.isEmpty()) {
            for (const Local& mine : byUid.value(uid)) {
                if (gone.contains(mine.path)) continue;
                if (const int own = FileMode(mine.path); own >= 0) mode = own;
                const bool moved =
                    mine.modified && FileConflict(mine.path, conflicts);
                if (mine.modified && !moved)
                    host_.ShowMessage(QString::fromLatin1(synctext::kCopyFileFailed), QString());
                if (!moved) RemoveFile(mine.path);
                gone.insert(mine.path);
                break;
            }
        }
        if (!MoveReplacing(in, target)) return false;
        SetFileMode(target, mode);
        gone.insert(target);
    }
    return true;
}

void CSyncMerge::CollectModifiedFiles(QStringList& list, const QString& pattern) const {
    QStringList files;
    ListFolderFiles(files, dataFolder_, pattern);
    for (const QString& path : files) {
        OutlineHeader header;
        if (!header.Read(path, OutlineHeader::Extent::WholeFile) || header.Modified() == 0) continue;
        list.append(path);
        COutlineDatabase outline;
        if (!outline.Open(path, 1)) continue;
        const COutlineRecordset* records = outline.GetRecords();
        for (int i = 0; records && i < records->GetCount(); ++i) {
            const QString& drawing = records->GetAt(i)->drawing;
            if (!IsSafePictureName(drawing)) continue;
            const QString picture = dataFolder_ + QStringLiteral("/Images/") + drawing;
            // A missing picture would leave the handheld waiting for a file that never comes.
            if (QFileInfo(picture).isFile()) list.append(picture);
        }
    }
}

bool CSyncMerge::ClearModifiedFlag(const QString& path) {
    using InPlace = OutlineHeader::InPlaceClear;
    // A file we may not write is reported as such, so its read-only mark is only looked
    // at for files that have one.
    InPlace result = OutlineHeader::ClearModifiedInPlace(path);
    if (result == InPlace::NotWritable) {
        ClearReadOnly(path);
        result = OutlineHeader::ClearModifiedInPlace(path);
    }
    if (result == InPlace::Done) return true;
    ClearReadOnly(path);
    COutlineDatabase outline;
    if (!outline.Open(path, 0)) return true;
    if (outline.GetModified() == 0) return true;  // already clear: nothing to write
    outline.SetModified(0);
    return outline.Save(path, 0);
}
