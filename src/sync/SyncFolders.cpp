/*
 * File-system helpers for the sync, built on POSIX calls and Qt: a byte-for-byte copy of a regular
 * file with its permission bits, a hard link where one can be made, removal of read-only files,
 * reading and setting modes, listing a folder's files, and deleting or copying folder trees.
 * Symbolic links inside trees are removed or recreated as links, never followed. CopyFolder
 * chooses between CopyFileQuick and LinkOrCopyFile by FileCopy, and the tree helpers remove files
 * through RemoveFile, which clears the owner's write bit before its second try.
 */
#include "sync/SyncFolders.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QDir::Filters kEverything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

}  // namespace

bool CopyFileQuick(const QString& source, const QString& target) {
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    // fstat on the open descriptor checks the very file that will be read; directories, devices
    // and pipes are refused.
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return false;
    }
    const QByteArray targetName = QFile::encodeName(target);
    // O_EXCL fails when any entry of that name exists, a dangling link included, so the copy never
    // writes through an existing file or link; 07777 keeps the permission, setuid, setgid and
    // sticky bits only.
    const int out = ::open(targetName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
    if (out < 0) {
        ::close(in);
        return false;
    }
    // The creation mode passed the umask; the copy has the source's bits exactly.
    bool ok = ::fchmod(out, st.st_mode & 07777) == 0;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        // A read interrupted by a signal is simply retried.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) { ok = false; break; }
        if (n == 0) break;
        // write may take only part of the buffer, so this loops until all n bytes are written; a
        // return of 0 counts as failure so the loop cannot spin.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) { ok = false; break; }
            done += w;
        }
        if (!ok) break;
    }
    ::close(in);
    // The result of close is checked because a write error can first be reported there.
    if (::close(out) != 0) ok = false;
    // On any failure the partly written target is unlinked, so a failed copy leaves no file
    // behind.
    if (!ok) ::unlink(targetName.constData());
    return ok;
}

bool LinkOrCopyFile(const QString& source, const QString& target) {
    const QFileInfo info(source);
    // A hard link is tried only for a regular file that is not a link; link fails when the target
    // exists or lies on another file system, and the copy is used then. A linked target shares the
    // source's data, so later writes through either name show in both.
    if (!info.isSymLink() && info.isFile() &&
        ::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    return CopyFileQuick(source, target);
}

bool RemoveFile(const QString& path) {
    if (QFile::remove(path)) return true;
    // When the path is gone (and is not even a dangling link) there is nothing to retry.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) return false;
    ClearReadOnly(path);
    return QFile::remove(path);
}

void ClearReadOnly(const QString& path) {
    const QFileInfo info(path);
    // Links are skipped because setting permissions through one would change its target.
    if (info.isSymLink() || !info.exists()) return;
    // Called for every file a sync touches: a file that is writable already needs no chmod.
    const QFileDevice::Permissions permissions = info.permissions();
    if (permissions & QFileDevice::WriteOwner) return;
    QFile::setPermissions(path, permissions | QFileDevice::WriteOwner);
}

int FileMode(const QString& path) {
    struct stat st {};
    // lstat gives -1 for a link rather than its target's mode, and -1 too for missing or
    // non-regular paths.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return int(st.st_mode & 07777);
}

void SetFileMode(const QString& path, int mode) {
    // Nothing is done for a negative mode, a path that is not a regular file, or a mode already in
    // place.
    if (mode < 0 || FileMode(path) < 0 || FileMode(path) == mode) return;
    ::chmod(QFile::encodeName(path).constData(), mode_t(mode));
}

void ListFolderFiles(QStringList& list, const QString& folder, const QString& pattern) {
    QDir dir(folder);
    // An empty pattern or "*.*" applies no filter, so every file is listed.
    if (!pattern.isEmpty() && pattern != QLatin1String("*.*")) dir.setNameFilters({pattern});
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& info : entries) {
        const QString name = info.fileName();
        // These two names are left out whatever the pattern.
        if (name == QLatin1String("DeletedFiles.xml") || name == QLatin1String("Categories.xml")) continue;
        // Dangling links are dropped; a link to a file stays, listed as folder/name.
        if (info.isSymLink() && !info.isFile()) continue;
        list.append(folder + QLatin1Char('/') + name);
    }
}

bool DeleteFolderTree(const QString& folder) {
    const QFileInfo top(folder);
    // A link at the top is removed as a link, so the tree it points at is never walked.
    if (top.isSymLink()) return QFile::remove(folder);  // the link goes, never its target
    if (!top.isDir()) return false;
    QDir dir(folder);
    if (!dir.isReadable()) return false;
    for (const QFileInfo& info : dir.entryInfoList(kEverything)) {
        const QString path = info.filePath();
        bool ok;
        if (info.isSymLink()) ok = QFile::remove(path);
        else if (info.isDir()) ok = DeleteFolderTree(path);
        else ok = RemoveFile(path);
        // The walk stops at the first failure, leaving the rest in place; a subfolder is emptied
        // before its own rmdir.
        if (!ok) return false;
    }
    return QDir().rmdir(folder);
}

bool CopyFolder(const QString& sourceFolder, const QString& targetFolder, FileCopy how) {
    if (!QDir().mkpath(targetFolder)) return false;
    const QDir source(sourceFolder);
    if (!source.exists()) return false;
    bool ok = true;
    for (const QFileInfo& info : source.entryInfoList(kEverything)) {
        const QString target = targetFolder + QLatin1Char('/') + info.fileName();
        if (info.isSymLink()) {
            // Recreated as a link with the same target: copying through it could pull in
            // (or loop over) whatever it points at.
            QFile::remove(target);
            // The operation comes before "&& ok" so every entry is still tried after an earlier
            // failure; false comes back at the end.
            ok = QFile::link(info.symLinkTarget(), target) && ok;
        } else if (info.isDir()) {
            ok = CopyFolder(info.filePath(), target, how) && ok;
        } else {
            // An existing target, or a dangling link there, is removed first, because both
            // CopyFileQuick's O_EXCL open and link() fail on an existing name.
            if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) RemoveFile(target);
            ok = (how == FileCopy::LinkWherePossible ? LinkOrCopyFile(info.filePath(), target)
                                                     : CopyFileQuick(info.filePath(), target)) &&
                 ok;
        }
    }
    return ok;
}
