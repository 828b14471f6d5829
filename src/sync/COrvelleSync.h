#pragma once
// The desktop's sync: the listener, the announcement and the session with its three
// modes (Synchronize, Desktop overwrites Handheld, Handheld overwrites Desktop). One
// object lives for the whole run of the program; every session runs on the listener
// thread, one connection after another, and reaches the user interface only through
// the host.
//
// Failure model of a session. A connection that closes, fails, stays silent past the
// time-out or goes too slowly ends the session as a failure: the data folder goes back to
// exactly what it held before the session in the modes that change it (Synchronize,
// Handheld overwrites Desktop), the one-time mode is kept so the same mode runs next
// time, and the listener serves the next connection. A received file that cannot be
// stored fails the session the same way.
//
// Crashes. The session keeps a journal beside its backup (SyncJournal): a session cut off
// by a crash is finished (when the handheld had confirmed it) or undone (otherwise) by
// RecoverUnfinishedSessions, which the program runs at its start and every session runs
// before it touches anything. A backup is deleted only after its session completed or
// its restore did; a restore that fails keeps the backup and its journal, and no session
// runs until a later attempt restores it.
//
// A new handheld's first sync is Handheld overwrites Desktop for that handheld alone: the
// one-time mode other handhelds use is neither set nor spent by it. A new handheld whose
// first sync does not complete leaves no user and no folder behind. It never deletes an
// outline: those already in the folder are kept in "Conflicts".
//
// Who is served. The standalone user (who uses the program without a handheld) is no
// handheld's: a peer presenting its ID, or any ID of the standalone form, is refused. A
// handheld never seen before is served only when the host allows it (the user, asked in
// the window; a serving desktop by its option). A refused peer is told "EndConnection" and
// leaves no user, folder or setting behind.

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>

#include <QSet>
#include <QString>
#include <QStringList>

#include "sync/CSync.h"
#include "sync/CSyncListener.h"
#include "sync/CSyncTransport.h"
#include "sync/SyncJournal.h"

class CAppSettings;
class CSyncAnnouncement;
class CSyncListener;
class CUserItem;
class CUserList;
class ISyncHost;

class COrvelleSync : public CSync {
public:
    // How a session ended, for the log of a serving desktop and for tests.
    enum class Outcome {
        Ok,                 // the mode ran to its final "EndConnection"
        StoppedByHandheld,  // "SyncHasToStop"
        HandheldFailed,     // the handheld reported a failure of its own
        DesktopFailed,      // processing on this side failed ("ProcessFailure", "SyncFailed")
        ConnectionLost,     // closed, failed or silent past the time-out
        TooSlow,            // the connection moved too little for too long, or lasted too long
        DiskFull,           // an announced file would not fit on the disk; data restored
        StoreFailed,        // a received file could not be stored; data restored
        RestoreFailed,      // the session failed and its backup could not be put back yet
        RestorePending,     // refused: an earlier session's backup is still to be put back
        NoDeviceID,         // the handheld gave no device ID
        BadIdentity,        // the identity exchange was not the protocol's
        UserNotCurrent,     // the handheld's user could not be made current
        BackupFailed,       // the data folder could not be backed up; nothing was changed
        SaveFailed,         // an open outline could not be saved first; nothing was exchanged
        UnknownMode,        // "SyncDirection" holds no mode this program knows
        NotAHandheld,       // refused: the ID is the standalone user's (or of its form)
        NewNotAllowed,      // refused: a new handheld that was not allowed to become a user
    };
    struct SessionReport {
        QString deviceName;
        QString deviceId;
        int mode = -1;  // the mode the session ran (or would have run); -1 before it was known
        Outcome outcome = Outcome::ConnectionLost;
        // A new handheld's first sync found these outlines in its folder and moved them to
        // "Conflicts" (their names there) rather than letting the handheld's replace them.
        QStringList keptInConflicts;
    };
    static QString OutcomeText(Outcome outcome);  // "ok", "stopped by the handheld", ...
    static QString ModeName(int mode);            // "Synchronize", ...

    // Finishes or undoes every session that a crash cut off, as its journal says: a
    // confirmed session has its Modified flags cleared, any other has its data folder put
    // back as it was and the user it created for a new handheld removed (from users too
    // when given). The program calls it at its start, before anything reads the library;
    // each session calls it first. false when a backup could not be put back (it is kept
    // and the next call tries again); notes, when given, receives what was done.
    static bool RecoverUnfinishedSessions(CAppSettings& settings, CUserList* users, QStringList* notes = nullptr);

    // settings, users and host must outlive this object. The listener is not started
    // here: the owner calls StartListener once it has chosen the port.
    COrvelleSync(CAppSettings& settings, CUserList& users, ISyncHost& host);
    // Stops the listener (a running session fails at once) and withdraws the announcement.
    ~COrvelleSync() override;
    COrvelleSync(const COrvelleSync&) = delete;
    COrvelleSync& operator=(const COrvelleSync&) = delete;

    // Set before StartListener. Port 0: the system picks one (see Port()).
    void SetPort(std::uint16_t port) { port_ = port; }
    std::uint16_t Port() const;
    // How long one receive may wait for the handheld (60 s unless told otherwise).
    void SetTimeout(int milliseconds) { transport_.SetTimeout(milliseconds); }
    // The pace a handheld must keep (see CSyncTransport::Pace).
    void SetPace(const CSyncTransport::Pace& pace) { transport_.SetPace(pace); }
    // The 100 ms and 500 ms pauses for the progress window; off for a desktop without one.
    void SetProgressPauses(bool on) { pauses_ = on; }
    // Called on the listener thread at the end of every session.
    void SetReportSink(std::function<void(const SessionReport&)> sink) { reportSink_ = std::move(sink); }
    CSyncTransport& Transport() { return transport_; }

    // CSync.
    bool BackupData() override;
    void ClearWorkFolders() override;
    bool Prepare() override;
    bool FinalizeLocalFiles() override;
    void SyncHandheldOverwritesDesktop() override;
    void SyncDesktopOverwritesHandheld() override;
    void Synchronize() override;
    // Binds the port and starts the listener thread; false when binding failed.
    bool StartListener() override;
    // Sets the stop flag; the listener ends after the session it runs.
    void StopListener() override;
    // Stops the listener and waits for it; a running session fails at once.
    void StopListenerAndWait();
    // The DNS-SD announcement of the listener's port; false without a daemon.
    bool Announce() override;
    void ShowProgress() override;
    void CloseProgress() override;
    void NotifyViews() override;
    // "SyncDirection"; while a session runs, the mode it fixed when it resolved its user,
    // so a change made meanwhile applies to the next sync.
    int GetSyncDirection() override;

    // Puts the data folder back as the backup has it (files the failed sync added go).
    // false, with the message, when it could not: the backup and its journal are kept.
    bool RestoreBackup();
    // Removes what the library keeps in the data folder (outlines, templates, the XML side
    // files, "Images", "Conflicts", "TempData") and nothing else.
    void WipeDataFolder();
    // Finds or creates the handheld's user and makes it current. true when it is current.
    // A handheld never seen before becomes a user only when the host allows it; nothing of
    // it is made otherwise. The standalone user is never served.
    bool ResolveUser(const QString& deviceName, const QString& deviceId);
    // A new handheld's first sync: rather than emptying the folder, moves the outlines and
    // templates already in it to "Conflicts" (under a free name there, added to kept);
    // everything else stays. false when one could not be moved: the session is refused and
    // its backup puts everything back.
    bool SetAsideForFirstSync(QStringList& kept);

    // The folders of the session now: the work folder inside the data folder, and the
    // backup in the folder of all data folders (never a folder of the user's).
    QString WorkFolder() const;
    QString BackupFolder() const;

protected:
    void PauseForProgress(int milliseconds) override;

private:
    void RunSession(const HandheldIdentity& identity);
    bool LinkLost() const { return transport_.ConnectionFailed(); }
    // Ends a mode on a lost connection; restores in the modes that change the data folder.
    void LoseLink(bool restore);
    // The outcome of a failed connection, by the transport's reason.
    Outcome LinkOutcome() const;
    // The handheld has confirmed the sync: what the session wrote goes to disk and the
    // journal says the session stands, so a crash from here on finishes it.
    void Commit();
    // Starts writing what the session stored to disk while the link is busy, so the
    // commit finds it done.
    void FlushDataMeanwhile();
    // The session's end on disk: the user of a new handheld whose first sync did not
    // complete is taken back, the work folder removed, and the backup with its journal
    // unless they are still needed for a restore.
    void EndOnDisk();
    void ForgetNewUser();
    // "SyncHasToStop": "EndConnection", an acknowledgement, and the restore where needed.
    void StopOnRequest(bool restore);
    // Takes the handheld's files into work until "EndOfFiles", answer being the reply
    // already read; false when the link was lost or the handheld stopped the sync (the
    // mode has then been ended).
    bool ReceiveFilesUntilEnd(QByteArray answer, const QString& work);
    // Sends one file the handheld has been told of; a file that cannot be sent breaks the
    // link (the handheld would wait for data that never come).
    bool SendAnnouncedFile(CSendableFile& file);
    // FinalizeLocalFiles, leaving alone the outlines already known to be unmodified.
    bool FinalizeLocalFiles(const QSet<QString>& knownClear);
    void ResetOneTimeMode();
    void Finish(Outcome outcome);
    bool IsReservedFolder(const QString& folder) const;

    CSyncTransport transport_;
    CAppSettings& settings_;
    CUserList& users_;
    ISyncHost& host_;
    std::unique_ptr<CSyncListener> listener_;
    std::unique_ptr<CSyncAnnouncement> announcement_;
    std::uint16_t port_ = 5000;
    bool pauses_ = true;
    std::function<void(const SessionReport&)> reportSink_;

    // Session state, touched only on the listener's session thread.
    HandheldIdentity identity_;
    QString dataFolder_;   // fixed once the handheld's user is current
    int sessionMode_ = -1;
    bool inSession_ = false;
    bool prepared_ = false;  // Prepare has begun: the next clean-up ends the session
    SessionReport report_;
    bool outcomeSet_ = false;
    bool restoreFailed_ = false;
    std::optional<SyncJournal> journal_;
    std::future<bool> dataFlush_;
    CUserItem* newUser_ = nullptr;       // created by this session for a new handheld
    CUserItem* previousUser_ = nullptr;  // current before it
    bool newUserFolderExisted_ = true;
    Outcome refusal_ = Outcome::UserNotCurrent;  // why ResolveUser said no
    QStringList unsaved_;  // open outlines the save before the session could not write
};
