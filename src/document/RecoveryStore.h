#pragma once
// Recovery copies of outlines with unsaved changes, so that a crash, a kill or a power
// cut loses at most the last few seconds of typing. Each copy is two files in the user's
// recovery folder: "<id>.orv", the outline exactly as a save would write it (it opens as
// any outline does), and "<id>.json", its index entry (whose outline it is, for which
// user, when it was written).
//
// Contracts:
// - Write replaces both files through temporary files renamed over the old ones, index
//   first: a write cut off at any point leaves the previous copy whole, and a copy file
//   never exists without its index entry.
// - An index entry without its copy is a copy being removed or never finished: List drops
//   it silently. An entry that does not read is reported and set aside, never a failure of
//   the whole list. Files of other names in the folder are left alone.
// - Nothing here throws; failures come back as false with a text for the user.

#include <string>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace recovery {

struct RecoveryCopy {
    QString id;            // the name of the copy's files, without extension
    QString userKey;       // the user whose outline it is
    QString originalPath;  // the outline's file; empty for an outline never saved
    QString title;         // the outline's title when the copy was written
    QDateTime written;     // when the copy was written (UTC)
    QString copyPath;      // the copy itself (filled in by List)
};

class RecoveryStore {
public:
    // folder: where the copies are kept (made on the first write).
    explicit RecoveryStore(QString folder) : folder_(std::move(folder)) {}

    // The program's recovery folders: "orvelle/recovery" in $XDG_STATE_HOME, or in
    // ~/.local/state when that is unset or not an absolute path.
    static QString StateFolder();
    // The folder of one user's copies; every user has one of their own, so a copy is only
    // ever offered while its user is current.
    static QString FolderForUser(const QString& userKey);
    // A fresh copy id.
    static QString NewId();

    const QString& Folder() const { return folder_; }
    QString CopyPath(const QString& id) const;
    QString IndexPath(const QString& id) const;

    // Writes (or replaces) the copy info.id with outline. False (with error set) when it
    // could not be written whole; the previous copy is then untouched.
    bool Write(const RecoveryCopy& info, const std::string& outline, QString* error = nullptr);
    // Removes the copy; true when neither of its files is left.
    bool Remove(const QString& id);
    // Every copy, oldest first. Entries that cannot be read are set aside (see SetAside)
    // and described in problems.
    std::vector<RecoveryCopy> List(QStringList* problems = nullptr) const;
    // Moves a copy that cannot be used out of the way under "<id>.unreadable.*", so it is
    // neither offered again nor lost; returns the new path of its outline file (of its
    // index entry when there is no outline file), empty when nothing could be moved.
    QString SetAside(const QString& id) const;

private:
    QString folder_;
};

}  // namespace recovery
