/*
 * Keeps a sync session's journal on disk and restores or flushes the backup it names. Save writes
 * a line-based text (the magic line, one "key value" line per field with paths percent-encoded,
 * then "end") to a temporary file, flushes it, renames it over the journal and flushes the folder.
 * Load accepts a text only when it has the magic line, a known state and the closing "end".
 * RestoreLibraryFrom puts the backup back through MirrorFolder and PlaceFrom, which replace each
 * target by a rename and never write into an existing file, so a cut-off restore can simply be run
 * again. FlushBackup fsyncs the backup's folders and syncs the whole file system when a file there
 * has no other hard link.
 */
#include "sync/SyncJournal.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "sync/SyncFolders.h"

namespace {

// The first line every journal carries; Load rejects a file whose first line differs.
constexpr const char* kMagic = "OrvelleSyncJournal 1";
const QString kImages = QStringLiteral("Images");
const QString kConflicts = QStringLiteral("Conflicts");
const QString kWork = QStringLiteral("TempData");
// One file is put back at a time, so one temporary name per folder serves them All (and
// stays short whatever the file's own name is).
const QString kPlacing = QStringLiteral("~orvelle-restoring~.tmp");

// Listings include hidden and system entries, so a restore or flush leaves none of them out; "."
// and ".." are excluded.
const QDir::Filters kEverything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

// Percent-encoding keeps spaces and line breaks of a path out of the line format: "a b" is stored
// as "a%20b", so the first space of a line ends its key.
QByteArray Encoded(const QString& text) { return text.toUtf8().toPercentEncoding(); }
QString Decoded(const QByteArray& text) { return QString::fromUtf8(QByteArray::fromPercentEncoding(text)); }

// Load maps a state back by comparing with these same strings, so a renamed state makes journals
// holding the old name fail to load.
const char* StateName(SyncJournal::State state) {
    switch (state) {
    case SyncJournal::State::Started: return "Started";
    case SyncJournal::State::BackedUp: return "BackedUp";
    case SyncJournal::State::Committed: return "Committed";
    case SyncJournal::State::Restored: return "Restored";
    }
    return "";
}

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// Loops because write may accept only part of the bytes; EINTR is retried, and any other result of
// zero or less fails instead of looping forever.
bool WriteAll(int fd, const QByteArray& bytes) {
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

// An fsync on the folder itself makes a rename or a new entry in it durable, not only the files'
// contents.
bool FlushFolder(const QString& folder) {
    const int fd = ::open(Native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Compares device and inode of the entries themselves (lstat), so two hard links of one file match
// while a symbolic link and its target do not.
bool SameFile(const QString& a, const QString& b) {
    struct stat sa {}, sb {};
    return ::lstat(Native(a).constData(), &sa) == 0 && ::lstat(Native(b).constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool Exists(const QString& path) {
    struct stat st {};
    // lstat does not follow links, so a dangling link still counts as existing.
    return ::lstat(Native(path).constData(), &st) == 0;
}

bool IsRealFolder(const QString& path) {
    struct stat st {};
    // A symbolic link to a folder does not count as a folder here.
    return ::lstat(Native(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Removes whatever is at path: a file, a link, or a folder with everything in it.
bool RemoveEntry(const QString& path) {
    // Nothing there counts as removed, so a repeated restore does not fail on it.
    if (!Exists(path)) return true;
    return IsRealFolder(path) ? DeleteFolderTree(path) : RemoveFile(path);
}

// Puts the backup's file (or link) source at target: a link to it (or a copy) under the
// folder's temporary name, then a rename over target.
bool PlaceFrom(const QString& source, const QString& target) {
    // Already the same inode: an earlier run of the restore placed this link, and nothing is left
    // to do.
    if (SameFile(source, target)) return true;
    const QString temp = QFileInfo(target).path() + QLatin1Char('/') + kPlacing;
    // A temporary left by a cut-off earlier run is cleared, since linkat and symlink fail on a
    // name that exists.
    RemoveEntry(temp);
    // With flags 0 linkat links the entry itself, so a symbolic link in the backup gets a hard
    // link to the link, not to its target.
    bool made = ::linkat(AT_FDCWD, Native(source).constData(), AT_FDCWD, Native(temp).constData(), 0) == 0;
    if (!made) {
        // A link that cannot be hard-linked is recreated with the same target text; readlink adds
        // no terminating NUL, hence the length-bounded QByteArray.
        if (QFileInfo(source).isSymLink()) {
            char raw[4096];
            const ssize_t n = ::readlink(Native(source).constData(), raw, sizeof raw - 1);
            made = n > 0 && ::symlink(QByteArray(raw, n).constData(), Native(temp).constData()) == 0;
        } else {
            made = CopyFileQuick(source, temp);
        }
    }
    if (!made) return false;
    // rename cannot put a file over a non-empty folder, so a folder of that name is deleted first;
    // if that fails the temporary is removed.
    if (IsRealFolder(target) && !DeleteFolderTree(target)) {
        RemoveEntry(temp);
        return false;
    }
    // rename swaps the new entry in at once: target holds either its old entry or the backup's,
    // never a partly written file.
    if (::rename(Native(temp).constData(), Native(target).constData()) == 0) return true;
    RemoveEntry(temp);
    return false;
}

// Makes to hold what from holds: files directly in it and, when whole, its subfolders
// too. What to holds beyond that goes first, which also frees room for copies. Without
// whole, subfolders of to are left alone.
bool MirrorFolder(const QString& from, const QString& to, bool whole) {
    // A backup folder that is missing or only a link gives false before anything in to is removed.
    if (!IsRealFolder(from)) return false;
    // A file or link where the folder belongs is removed so mkpath can create the folder.
    if (Exists(to) && !IsRealFolder(to) && !RemoveFile(to)) return false;
    if (!QDir().mkpath(to)) return false;
    bool ok = true;
    // kept holds every name in from; the entries of to that are not in it are the ones removed
    // below.
    QSet<QString> kept;
    const QFileInfoList sources = QDir(from).entryInfoList(kEverything);
    for (const QFileInfo& info : sources) kept.insert(info.fileName());
    for (const QFileInfo& info : QDir(to).entryInfoList(kEverything)) {
        if (kept.contains(info.fileName())) continue;
        // The "ok = step && ok" form runs every step even after a failure, so the mirror gets as
        // far as it can and reports the failure at the end.
        if (info.isSymLink() || !info.isDir()) ok = RemoveFile(info.filePath()) && ok;
        else if (whole) ok = DeleteFolderTree(info.filePath()) && ok;
    }
    for (const QFileInfo& info : sources) {
        const QString target = to + QLatin1Char('/') + info.fileName();
        // Without whole, subfolders of from are skipped; RestoreLibraryFrom handles Images and
        // Conflicts itself.
        if (info.isSymLink() || !info.isDir()) ok = PlaceFrom(info.filePath(), target) && ok;
        else if (whole) ok = MirrorFolder(info.filePath(), target, true) && ok;
    }
    return ok;
}

}  // namespace

// The journal is a sibling: "/data/Backup" gives "/data/Backup.journal", so deleting the backup
// folder leaves its journal.
QString SyncJournal::PathFor(const QString& backupFolder) { return backupFolder + QStringLiteral(".journal"); }

bool SyncJournal::Save() const {
    // Booleans are written as 1 or 0 and mode as a decimal number, one field per line.
    QByteArray text = kMagic;
    text += "\nstate ";
    text += StateName(state);
    text += "\nmode " + QByteArray::number(mode);
    text += "\ndata " + Encoded(dataFolder);
    text += "\nbackup " + Encoded(backupFolder);
    text += "\nimages " + QByteArray::number(hadImages ? 1 : 0);
    text += "\nconflicts " + QByteArray::number(hadConflicts ? 1 : 0);
    text += "\nnewuser " + Encoded(newUserId);
    text += "\nprevious " + Encoded(previousUserId);
    text += "\nnewfolder " + QByteArray::number(newUserFolderExisted ? 1 : 0);
    text += "\nend\n";

    const QString path = PathFor(backupFolder);
    const QString temp = path + QStringLiteral(".tmp");
    // Readable and writable by the owner only; O_TRUNC discards a temporary left by a cut-off
    // save.
    const int fd = ::open(Native(temp).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // The text is flushed before the rename, so after a crash the journal's name never holds a
    // partly written text.
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    // rename replaces the previous journal in one step; on any failure the previous journal stays
    // as it was and the temporary is unlinked.
    if (ok) ok = ::rename(Native(temp).constData(), Native(path).constData()) == 0;
    if (!ok) {
        ::unlink(Native(temp).constData());
        return false;
    }
    // Flushing the folder makes the rename itself durable; without it a crash could bring back the
    // previous journal.
    return FlushFolder(QFileInfo(path).path());
}

std::optional<SyncJournal> SyncJournal::Load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // Reads at most 1 MiB and splits it at each newline; the first line must equal kMagic exactly.
    const QList<QByteArray> lines = file.read(1 << 20).split('\n');
    if (lines.isEmpty() || lines.first() != kMagic) return std::nullopt;
    SyncJournal journal;
    bool ended = false, stated = false;
    // Lines after "end" are ignored, as are unknown keys; a key missing from the text keeps its
    // default.
    for (const QByteArray& line : lines.mid(1)) {
        if (line == "end") {
            ended = true;
            break;
        }
        // A line without a space gives the whole line as key and an empty value.
        const qsizetype space = line.indexOf(' ');
        const QByteArray key = line.left(space);
        const QByteArray value = space < 0 ? QByteArray() : line.mid(space + 1);
        if (key == "state") {
            // A value matching no state name leaves stated false, and the journal is rejected
            // below.
            for (State s : {State::Started, State::BackedUp, State::Committed, State::Restored}) {
                if (value == StateName(s)) {
                    journal.state = s;
                    stated = true;
                }
            }
        } else if (key == "mode") {
            // toInt gives 0 for a value that is not a number.
            journal.mode = value.toInt();
        } else if (key == "data") {
            journal.dataFolder = Decoded(value);
        } else if (key == "backup") {
            journal.backupFolder = Decoded(value);
        } else if (key == "images") {
            journal.hadImages = value == "1";
        } else if (key == "conflicts") {
            journal.hadConflicts = value == "1";
        } else if (key == "newuser") {
            journal.newUserId = Decoded(value);
        } else if (key == "previous") {
            journal.previousUserId = Decoded(value);
        } else if (key == "newfolder") {
            // Only an explicit "0" gives false, like the field's default of true when the line is
            // missing.
            journal.newUserFolderExisted = value != "0";
        }
    }
    // A text without "end" was cut off, and one without a known state cannot say what recovery is
    // due; both count as no journal.
    if (!ended || !stated) return std::nullopt;
    return journal;
}

bool SyncJournal::Remove() const {
    const QString path = PathFor(backupFolder);
    ::unlink(Native(path + QStringLiteral(".tmp")).constData());
    // A journal already gone counts as removed, so Remove can be repeated.
    if (::unlink(Native(path).constData()) != 0 && errno != ENOENT) return false;
    // The folder is flushed so the removal persists; its result does not change the answer.
    FlushFolder(QFileInfo(path).path());
    return true;
}

bool RestoreLibraryFrom(const QString& backupFolder, const QString& dataFolder, bool images, bool conflicts) {
    // A backup that is not there is never mirrored: that would empty the library.
    if (!IsRealFolder(backupFolder)) return false;
    // Checked before anything changes: a backup that had Images or Conflicts must still hold an
    // entry of that name (a link counts), or nothing is touched.
    for (const auto& [name, had] : {std::pair{kImages, images}, std::pair{kConflicts, conflicts}})
        if (had && !Exists(backupFolder + QLatin1Char('/') + name)) return false;

    // TempData is removed outright; the mirror below would keep it, being a folder.
    bool ok = RemoveEntry(dataFolder + QLatin1Char('/') + kWork);
    // Without whole, only the data folder's direct files are replaced or removed; its subfolders,
    // including the user's own, stay.
    ok = MirrorFolder(backupFolder, dataFolder, false) && ok;
    for (const auto& [name, had] : {std::pair{kImages, images}, std::pair{kConflicts, conflicts}}) {
        const QString from = backupFolder + QLatin1Char('/') + name;
        const QString to = dataFolder + QLatin1Char('/') + name;
        // A folder the backup did not have is removed from the data folder.
        if (!had) ok = RemoveEntry(to) && ok;
        else if (!IsRealFolder(from)) ok = PlaceFrom(from, to) && ok;  // a link, kept as a link
        else ok = MirrorFolder(from, to, true) && ok;
    }
    return ok;
}

bool FlushFileSystem(const QString& path) {
    const int fd = ::open(Native(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // syncfs writes out every cached change of the file system holding the opened entry, a wider
    // step than the fsync of one file or folder.
    const bool ok = ::syncfs(fd) == 0;
    ::close(fd);
    return ok;
}

namespace {

// Flushes folder and every folder below it; *copies tells whether a file held no other link.
bool FlushFolders(const QString& folder, bool* copies) {
    // Flushing each folder makes its entries, and so each hard link, durable; a regular file with
    // a link count below 2 has no other link, so its data may still be only cached.
    bool ok = FlushFolder(folder);
    for (const QFileInfo& info : QDir(folder).entryInfoList(kEverything)) {
        struct stat st {};
        // An entry that cannot be stat'ed stops the walk with false.
        if (::lstat(Native(info.filePath()).constData(), &st) != 0) return false;
        if (S_ISDIR(st.st_mode)) ok = FlushFolders(info.filePath(), copies) && ok;
        else if (S_ISREG(st.st_mode) && st.st_nlink < 2) *copies = true;
    }
    return ok;
}

}  // namespace

bool FlushBackup(const QString& backupFolder) {
    bool copies = false;
    if (!FlushFolders(backupFolder, &copies)) return false;
    // With no such file the folder flushes suffice; with any, syncfs writes that data too.
    return !copies || FlushFileSystem(backupFolder);
}
