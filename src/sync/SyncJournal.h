#pragma once
// What a sync session has done to a data folder, kept on disk beside its backup, so that a
// session cut off by a crash or a power loss is finished or undone before anything else
// touches the library again.
//
// The journal is written at a few points of a session, each time durably (a temporary
// file flushed to disk, renamed over the journal, the folder flushed):
//   Started    a user is about to be created for a new handheld (nothing changed yet);
//   BackedUp   the backup is whole on disk; from here on the data folder may change;
//   Committed  the handheld confirmed the sync: finishing it is right, undoing it is not;
//   Restored   the data folder is back as it was; only the clean-up is left.
// The backup is deleted only once the journal says Committed or Restored, and the journal
// after the backup. A journal left behind names everything its recovery needs.

#include <optional>

#include <QString>

class SyncJournal {
public:
    enum class State { Started, BackedUp, Committed, Restored };

    State state = State::Started;
    int mode = -1;
    QString dataFolder;
    QString backupFolder;
    bool hadImages = false;     // the data folder had "Images" when it was backed up
    bool hadConflicts = false;  // ... and "Conflicts"
    // A handheld user this session created (empty when its user existed before), the
    // user that was current before it, and whether the new user's folder existed before.
    QString newUserId;
    QString previousUserId;
    bool newUserFolderExisted = true;

    // Where the journal of a backup folder lives: beside it, never inside.
    static QString PathFor(const QString& backupFolder);
    // Writes the journal of backupFolder durably; false when it could not be.
    bool Save() const;
    // The journal at path; nullopt when there is none or it cannot be read whole.
    static std::optional<SyncJournal> Load(const QString& path);
    // Removes the journal of backupFolder (and a temporary one left by a cut-off save).
    bool Remove() const;
};

// Makes dataFolder hold exactly what backupFolder holds of the library: the files directly
// in it, and "Images" and "Conflicts" (removed where the backup had none; images and
// conflicts tell whether it did); "TempData" goes. Files the session added are removed,
// other subfolders (the user's own) are left alone. Every file is put in place by a link
// to the backup's file (a copy where no link can be made) under a temporary name and a
// rename, never written into; the backup is only read, so the restore can be run again
// after a crash until it succeeds. false when anything could not be put back.
bool RestoreLibraryFrom(const QString& backupFolder, const QString& dataFolder, bool images, bool conflicts);

// Writes everything cached for the file system that holds path to disk; false on failure.
bool FlushFileSystem(const QString& path);

// Makes a backup made of links durable: its folders are flushed, which is all a link
// needs. Where a file of it is a copy (no link could be made), the whole file system is
// flushed instead. false on failure.
bool FlushBackup(const QString& backupFolder);
