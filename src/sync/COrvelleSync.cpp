#include "sync/COrvelleSync.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <thread>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "config/CAppSettings.h"
#include "config/CPreferences.h"
#include "config/ConfigTable.h"
#include "config/DataFolders.h"
#include "config/SaveFlags.h"
#include "platform/SettingsStore.h"
#include "storage/OutlineHeader.h"
#include "sync/CSyncAnnouncement.h"
#include "sync/CSyncListener.h"
#include "sync/CSyncMerge.h"
#include "sync/CUserItem.h"
#include "sync/CUserList.h"
#include "sync/ISyncHost.h"
#include "sync/SyncFolders.h"
#include "sync/SyncJournal.h"
#include "sync/SyncTexts.h"

using namespace synctext;

namespace {

QString Text(const char* text) { return QString::fromLatin1(text); }

// While a library travels to the handheld the desktop mostly waits for acknowledgements.
// Meanwhile this reads the outlines' headers on a thread of its own and picks out those
// whose Modified flag is already clear, so finalizing need not open them again. An outline
// changed after its check keeps its flag set, which only means it travels again next time.
class UnmodifiedScan {
public:
    explicit UnmodifiedScan(QStringList outlines)
        : thread_([this, outlines = std::move(outlines)] {
              for (const QString& path : outlines) {
                  if (stop_) return;
                  if (OutlineHeader::ModifiedReadsClear(path)) clear_.insert(path);
              }
          }) {}
    ~UnmodifiedScan() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    UnmodifiedScan(const UnmodifiedScan&) = delete;
    UnmodifiedScan& operator=(const UnmodifiedScan&) = delete;
    // Waits for the scan to end and hands over what it found.
    QSet<QString> Take() {
        if (thread_.joinable()) thread_.join();
        return std::move(clear_);
    }

private:
    std::atomic<bool> stop_{false};
    QSet<QString> clear_;
    std::thread thread_;  // last: starts once the members it uses exist
};

QString Clean(const QString& path) { return QDir::cleanPath(path); }

// inner is folder itself or lies somewhere below it.
bool IsAtOrBelow(const QString& inner, const QString& folder) {
    const QString a = Clean(inner), b = Clean(folder);
    return a == b || a.startsWith(b + QLatin1Char('/'));
}

bool IsUsableDataFolder(const QString& folder) {
    return !folder.isEmpty() && QDir::isAbsolutePath(folder) && Clean(folder) != QLatin1String("/");
}

// Replaces target by a copy of source; a link is copied as a link, never followed.
bool CopyEntry(const QFileInfo& source, const QString& target, FileCopy how = FileCopy::Bytes) {
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) RemoveFile(target);
    if (source.isSymLink()) return QFile::link(source.symLinkTarget(), target);
    return how == FileCopy::LinkWherePossible ? LinkOrCopyFile(source.filePath(), target)
                                              : CopyFileQuick(source.filePath(), target);
}

// Copies what a sync can change in a data folder: every file directly in it (the merge
// may touch any file that reads as an outline) and the "Images" and "Conflicts" folders.
// Other subfolders are the user's own and the sync never enters them, so a data folder
// that holds other things (a whole documents folder, say) is not copied whole.
bool CopyLibrary(const QString& from, const QString& to, FileCopy how) {
    if (!QDir().mkpath(to)) return false;
    const QDir source(from);
    if (!source.exists()) return false;
    bool ok = true;
    const auto entries = source.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& info : entries) {
        const QString name = info.fileName();
        const QString target = to + QLatin1Char('/') + name;
        if (info.isSymLink() || info.isFile()) {
            ok = CopyEntry(info, target, how) && ok;
        } else if (info.isDir() && (name == config::kImagesFolder || name == config::kConflictsFolder)) {
            ok = CopyFolder(info.filePath(), target, how) && ok;
        }
    }
    return ok;
}

bool HasExtension(const QString& name, const QString& extension) {
    return name.endsWith(QLatin1Char('.') + extension, Qt::CaseInsensitive);
}

}  // namespace

QString COrvelleSync::OutcomeText(Outcome outcome) {
    switch (outcome) {
    case Outcome::Ok: return QStringLiteral("ok");
    case Outcome::StoppedByHandheld: return QStringLiteral("stopped by the handheld");
    case Outcome::HandheldFailed: return QStringLiteral("failed on the handheld");
    case Outcome::DesktopFailed: return QStringLiteral("failed on the desktop, data restored");
    case Outcome::ConnectionLost: return QStringLiteral("connection lost");
    case Outcome::TooSlow: return QStringLiteral("connection too slow");
    case Outcome::DiskFull: return QStringLiteral("not enough disk space, data restored");
    case Outcome::StoreFailed: return QStringLiteral("a received file could not be stored, data restored");
    case Outcome::RestoreFailed: return QStringLiteral("failed, data NOT restored yet: the backup is kept and restoring is retried");
    case Outcome::RestorePending: return QStringLiteral("refused: an earlier sync's data are not restored yet");
    case Outcome::NoDeviceID: return QStringLiteral("no device ID");
    case Outcome::BadIdentity: return QStringLiteral("not a handheld's identity, refused");
    case Outcome::UserNotCurrent: return QStringLiteral("user could not be made current");
    case Outcome::BackupFailed: return QStringLiteral("backup failed, nothing changed");
    case Outcome::SaveFailed: return QStringLiteral("an open outline could not be saved, nothing exchanged");
    case Outcome::UnknownMode: return QStringLiteral("unknown sync mode");
    case Outcome::NotAHandheld: return QStringLiteral("refused: the ID is not a handheld's");
    case Outcome::NewNotAllowed: return QStringLiteral("refused: a new handheld not allowed");
    }
    return QString();
}

QString COrvelleSync::ModeName(int mode) {
    switch (mode) {
    case config::kSyncSynchronize: return QStringLiteral("Synchronize");
    case config::kSyncDesktopOverwritesHandheld: return QStringLiteral("Desktop overwrites Handheld");
    case config::kSyncHandheldOverwritesDesktop: return QStringLiteral("Handheld overwrites Desktop");
    default: return mode < 0 ? QStringLiteral("-") : QStringLiteral("mode %1").arg(mode);
    }
}

bool COrvelleSync::RecoverUnfinishedSessions(CAppSettings& settings, CUserList* users, QStringList* notes) {
    auto note = [notes](const QString& text) {
        if (notes) notes->append(text);
    };
    bool allWell = true;
    const QString parent = config::UsersParentFolder();
    for (const QString& name : {config::kBackupFolder, config::kBackupFolder + QLatin1Char('~')}) {
        const QString backupFolder = config::JoinFolder(parent, name);
        const QString path = SyncJournal::PathFor(backupFolder);
        if (!QFileInfo::exists(path)) continue;
        std::optional<SyncJournal> journal = SyncJournal::Load(path);
        if (!journal || !IsUsableDataFolder(journal->dataFolder) || journal->backupFolder != backupFolder) {
            // Without a journal we can read there is no telling what the backup is for:
            // keep it, and keep every session away from it.
            note(QStringLiteral("the journal %1 cannot be read; the backup beside it is kept").arg(path));
            allWell = false;
            continue;
        }
        const QString data = journal->dataFolder;
        const QString work = config::JoinFolder(data, config::kTempDataFolder);
        switch (journal->state) {
        case SyncJournal::State::Committed: {
            // Confirmed by the handheld: finish it.
            QStringList outlines;
            ListFolderFiles(outlines, data, QStringLiteral("*.orv"));
            ListFolderFiles(outlines, data, QStringLiteral("*.ort"));
            for (const QString& outline : outlines) CSyncMerge::ClearModifiedFlag(outline);
            note(QStringLiteral("finished the sync that was cut off in %1").arg(data));
            break;
        }
        case SyncJournal::State::BackedUp:
            if (!RestoreLibraryFrom(backupFolder, data, journal->hadImages, journal->hadConflicts) ||
                !FlushFileSystem(data)) {
                note(QStringLiteral("could not restore %1 from %2; the backup is kept and restoring is retried")
                         .arg(data, backupFolder));
                allWell = false;
                continue;
            }
            journal->state = SyncJournal::State::Restored;
            journal->Save();
            note(QStringLiteral("restored %1 as it was before the sync that was cut off").arg(data));
            break;
        case SyncJournal::State::Started:
        case SyncJournal::State::Restored: break;
        }
        if (QFileInfo::exists(work)) DeleteFolderTree(work);
        if (!journal->newUserId.isEmpty() && journal->state != SyncJournal::State::Committed) {
            // The first sync of this handheld did not complete: it leaves no user behind.
            const CUserItem gone(UserRecord{QString(), journal->newUserId, CUserItem::HandheldKind()});
            if (CUserItem* listed = users ? users->FindByID(journal->newUserId) : nullptr) users->RemoveUser(listed);
            else settings.RemoveSection(gone.GetUserKeyName());
            if (config::GetCurrentUserID(settings) == journal->newUserId)
                config::SetCurrentUserID(settings, journal->previousUserId);
            if (!journal->newUserFolderExisted) DeleteFolderTree(gone.GetDefaultDataFolder());
            settings.Store().Flush();
            note(QStringLiteral("removed the user of %1, whose first sync did not complete").arg(journal->newUserId));
        }
        ClearReadOnly(backupFolder);
        DeleteFolderTree(backupFolder);
        journal->Remove();
    }
    return allWell;
}

COrvelleSync::COrvelleSync(CAppSettings& settings, CUserList& users, ISyncHost& host)
    : settings_(settings), users_(users), host_(host) {
    listener_ = std::make_unique<CSyncListener>(transport_,
                                                [this](const HandheldIdentity& who) { RunSession(who); });
    announcement_ = std::make_unique<CSyncAnnouncement>(host_);
}

COrvelleSync::~COrvelleSync() {
    StopListenerAndWait();
    announcement_->Withdraw();
}

std::uint16_t COrvelleSync::Port() const { return listener_->IsRunning() ? listener_->Port() : port_; }

bool COrvelleSync::StartListener() { return listener_->Start(port_); }

void COrvelleSync::StopListener() { listener_->RequestStop(); }

void COrvelleSync::StopListenerAndWait() { listener_->Stop(); }

bool COrvelleSync::Announce() { return announcement_->Announce(Port()); }

void COrvelleSync::ShowProgress() { host_.ShowProgress(); }

void COrvelleSync::CloseProgress() { host_.CloseProgress(); }

void COrvelleSync::NotifyViews() {
    if (!host_.HasMainWindow()) return;
    host_.RefreshListPane();
    host_.RefreshAllViews();
}

int COrvelleSync::GetSyncDirection() {
    if (inSession_ && sessionMode_ >= 0) return sessionMode_;
    return config::GetSyncDirection(settings_);
}

void COrvelleSync::PauseForProgress(int milliseconds) {
    if (pauses_) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void COrvelleSync::RunSession(const HandheldIdentity& identity) {
    inSession_ = true;
    prepared_ = false;
    sessionMode_ = -1;
    report_ = SessionReport{};
    report_.deviceName = identity.name;
    report_.deviceId = identity.id;
    outcomeSet_ = false;
    restoreFailed_ = false;
    journal_.reset();
    newUser_ = previousUser_ = nullptr;
    identity_ = identity;
    switch (identity.status) {
    case HandheldIdentity::Status::Proper:
        // The settings file may have changed since this process last read it (the mode
        // chosen with `orvelle --sync-mode`, a hand edit): the session goes by the file.
        settings_.Store().Flush();
        // Nothing of this session may touch a library that an earlier one left half done.
        if (!RecoverUnfinishedSessions(settings_, &users_)) {
            Finish(Outcome::RestorePending);
            transport_.SendCommand(kEndConnection);
            transport_.ReceiveReply(CSyncTransport::kAckCapacity);
            break;
        }
        dataFolder_ = host_.DataFolder();
        Run();
        break;
    case HandheldIdentity::Status::NoDeviceID: Finish(Outcome::NoDeviceID); break;
    case HandheldIdentity::Status::Improper: Finish(Outcome::BadIdentity); break;
    case HandheldIdentity::Status::Lost: Finish(Outcome::ConnectionLost); break;
    }
    if (!outcomeSet_) Finish(LinkOutcome());
    if (restoreFailed_) report_.outcome = Outcome::RestoreFailed;
    if (report_.outcome != Outcome::Ok) report_.keptInConflicts.clear();  // the restore put them back
    if (dataFlush_.valid()) dataFlush_.wait();
    dataFlush_ = {};
    // What the session stored (the one-time mode spent, a new user) goes to the file now,
    // or a late write of ours would undo a mode another process chooses before the next sync.
    settings_.Store().Flush();
    inSession_ = false;
    // Said once the session is over (the progress window closed), so the user reads it.
    if (!report_.keptInConflicts.isEmpty())
        host_.ShowMessage(QString::fromUtf8(kFirstSyncKept)
                              .arg(report_.deviceName.isEmpty() ? report_.deviceId : report_.deviceName,
                                   report_.keptInConflicts.join(QStringLiteral(", "))),
                          QString());
    if (reportSink_) reportSink_(report_);
}

COrvelleSync::Outcome COrvelleSync::LinkOutcome() const {
    switch (transport_.FailureReason()) {
    case CSyncTransport::Failure::TooSlow:
    case CSyncTransport::Failure::TooLong: return Outcome::TooSlow;
    case CSyncTransport::Failure::NoSpace: return Outcome::DiskFull;
    default: return Outcome::ConnectionLost;
    }
}

void COrvelleSync::Finish(Outcome outcome) {
    if (outcomeSet_) return;
    report_.outcome = outcome;
    outcomeSet_ = true;
}

QString COrvelleSync::WorkFolder() const {
    if (!IsUsableDataFolder(dataFolder_)) return QString();
    return config::JoinFolder(dataFolder_, config::kTempDataFolder);
}

bool COrvelleSync::IsReservedFolder(const QString& folder) const {
    // The backup must never be a folder the user keeps data in, nor hold one.
    if (IsUsableDataFolder(dataFolder_) && IsAtOrBelow(dataFolder_, folder)) return true;
    for (CUserItem* user : users_.GetUsers()) {
        if (IsAtOrBelow(user->GetDefaultDataFolder(), folder)) return true;
        const QString path = settings_.GetString(
            CAppSettings::UserSection(user->GetUserKeyName(), config::kPreferencesSubkey), CPreferences::kPath,
            QString());
        if (IsUsableDataFolder(path) && IsAtOrBelow(path, folder)) return true;
    }
    return false;
}

QString COrvelleSync::BackupFolder() const {
    const QString parent = config::UsersParentFolder();
    const QString backup = config::JoinFolder(parent, config::kBackupFolder);
    if (!IsReservedFolder(backup)) return backup;
    // A device whose ID is "Backup" has its data folder there. Device folder names never
    // hold a bare "~", so this name is nobody's.
    return config::JoinFolder(parent, config::kBackupFolder + QLatin1Char('~'));
}

void COrvelleSync::ClearWorkFolders() {
    if (prepared_) return EndOnDisk();
    const QString work = WorkFolder();
    if (!work.isEmpty()) {
        ClearReadOnly(work);
        DeleteFolderTree(work);
    }
    // A backup without a journal was cut off while it was being made, before anything
    // changed; one with a journal is never deleted here (recovery has seen to it).
    const QString backup = BackupFolder();
    if (QFileInfo::exists(SyncJournal::PathFor(backup))) return;
    ClearReadOnly(backup);
    DeleteFolderTree(backup);
}

void COrvelleSync::EndOnDisk() {
    // A session that ended without a restore it needed (no path should) gets it here.
    if (journal_ && journal_->state == SyncJournal::State::BackedUp && !restoreFailed_) RestoreBackup();
    const bool completed = outcomeSet_ && report_.outcome == Outcome::Ok;
    if (newUser_ && !completed) ForgetNewUser();
    const QString work = WorkFolder();
    if (!work.isEmpty() && QFileInfo::exists(work)) {
        ClearReadOnly(work);
        DeleteFolderTree(work);
    }
    if (journal_ && journal_->state == SyncJournal::State::BackedUp) return;  // kept for the retry
    const QString backup = journal_ ? journal_->backupFolder : BackupFolder();
    ClearReadOnly(backup);
    DeleteFolderTree(backup);
    if (journal_) journal_->Remove();
}

void COrvelleSync::ForgetNewUser() {
    CUserItem* user = std::exchange(newUser_, nullptr);
    {
        config::NoListRefreshScope noRefresh(host_.Saving());
        config::SilentSaveScope silent(host_.Saving());
        host_.SwitchUser(previousUser_);
    }
    const QString folder = user->GetDefaultDataFolder();
    users_.RemoveUser(user);
    if (!newUserFolderExisted_) DeleteFolderTree(folder);
    if (host_.HasMainWindow()) host_.RefillUsers();
}

bool COrvelleSync::BackupData() {
    // The backup shares the files' data with the library where it can: from here to the
    // end of the session the sync replaces, renames and removes files but writes into
    // none that has another link, so each link keeps the bytes it had.
    SyncJournal journal = journal_.value_or(SyncJournal{});
    journal.mode = sessionMode_;
    journal.dataFolder = dataFolder_;
    journal.backupFolder = BackupFolder();
    journal.hadImages = QFileInfo(config::JoinFolder(dataFolder_, config::kImagesFolder)).exists();
    journal.hadConflicts = QFileInfo(config::JoinFolder(dataFolder_, config::kConflictsFolder)).exists();
    journal.state = SyncJournal::State::BackedUp;
    // The journal may say "backed up" only once the backup is on the disk whole: a restore
    // removes what the backup does not hold.
    if (CopyLibrary(dataFolder_, journal.backupFolder, FileCopy::LinkWherePossible) &&
        FlushBackup(journal.backupFolder) && journal.Save()) {
        journal_ = journal;
        return true;
    }
    host_.ShowMessage(Text(kBackupFailed), QString());
    return false;
}

bool COrvelleSync::RestoreBackup() {
    if (!journal_ || journal_->state != SyncJournal::State::BackedUp) return true;  // nothing was changed
    if (RestoreLibraryFrom(journal_->backupFolder, dataFolder_, journal_->hadImages, journal_->hadConflicts) &&
        FlushFileSystem(dataFolder_)) {
        journal_->state = SyncJournal::State::Restored;
        // Should this fail, the journal still says "backed up" and the next start restores
        // once more, which changes nothing.
        journal_->Save();
        return true;
    }
    host_.ShowMessage(Text(kRestoreFailed), QString());
    restoreFailed_ = true;
    return false;
}

void COrvelleSync::FlushDataMeanwhile() {
    dataFlush_ = std::async(std::launch::async, [folder = dataFolder_] { return FlushFileSystem(folder); });
}

void COrvelleSync::Commit() {
    SyncJournal journal = journal_.value_or(SyncJournal{});
    if (!journal_) {
        // Desktop overwrites Handheld changes nothing before this point and keeps no backup.
        journal.mode = sessionMode_;
        journal.dataFolder = dataFolder_;
        journal.backupFolder = BackupFolder();
    } else if (dataFlush_.valid()) {
        dataFlush_.get();
    } else {
        FlushFileSystem(dataFolder_);
    }
    journal.state = SyncJournal::State::Committed;
    journal.Save();
    journal_ = journal;
}

void COrvelleSync::WipeDataFolder() {
    if (!IsUsableDataFolder(dataFolder_)) return;
    ClearReadOnly(dataFolder_);
    const QDir dir(dataFolder_);
    const auto entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& info : entries) {
        const QString name = info.fileName();
        if (info.isDir() && !info.isSymLink()) {
            if (name == config::kImagesFolder || name == config::kConflictsFolder || name == config::kTempDataFolder)
                DeleteFolderTree(info.filePath());
            continue;
        }
        const bool owned = HasExtension(name, config::kOutlineExtension) ||
                           HasExtension(name, config::kTemplateExtension) || name == config::kCategoriesFile ||
                           name == config::kDeletedFilesFile || name == config::kFilingCabinetFile ||
                           name == config::kImagesFolder || name == config::kConflictsFolder ||
                           name == config::kTempDataFolder;
        if (!owned) continue;
        RemoveFile(info.filePath());
    }
    QDir().mkpath(dataFolder_);
}

bool COrvelleSync::SetAsideForFirstSync(QStringList& kept) {
    if (!IsUsableDataFolder(dataFolder_)) return false;
    QStringList outlines;
    ListFolderFiles(outlines, dataFolder_, QStringLiteral("*.orv"));
    ListFolderFiles(outlines, dataFolder_, QStringLiteral("*.ort"));
    // The desktop's old deletions are no record of this handheld's: sent on its next sync
    // they could remove its outlines.
    RemoveFile(config::JoinFolder(dataFolder_, config::kDeletedFilesFile));
    if (outlines.isEmpty()) return true;
    const QString conflicts = config::JoinFolder(dataFolder_, config::kConflictsFolder);
    QDir().mkpath(conflicts);
    for (const QString& path : outlines) {
        const QFileInfo info(path);
        QString name = info.fileName();
        for (int n = 2; QFileInfo::exists(conflicts + QLatin1Char('/') + name) ||
                        QFileInfo(conflicts + QLatin1Char('/') + name).isSymLink();
             ++n)
            name = QStringLiteral("%1 (%2).%3").arg(info.completeBaseName()).arg(n).arg(info.suffix());
        const QString target = conflicts + QLatin1Char('/') + name;
        // A rename within the folder moves no bytes; the backup holds the outline besides.
        if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) != 0 &&
            !(CopyEntry(info, target) && RemoveFile(path)))
            return false;  // left where it is, a received outline of its name would replace it
        kept << name;
    }
    return true;
}

bool COrvelleSync::ResolveUser(const QString& deviceName, const QString& deviceId) {
    CUserItem* user = users_.FindByID(deviceId);
    if ((user && user->IsStandalone()) || CUserItem::IsStandaloneLikeID(deviceId)) {
        refusal_ = Outcome::NotAHandheld;
        return false;
    }
    if (!user && !host_.AskNewHandheld(deviceName.isEmpty() ? deviceId : deviceName)) {
        refusal_ = Outcome::NewNotAllowed;
        return false;
    }
    if (!user) {
        // Journalled first, so a crash from here on takes the new user back again.
        previousUser_ = host_.CurrentUser();
        newUserFolderExisted_ = QFileInfo::exists(config::DefaultDataFolderFor(deviceId));
        SyncJournal journal;
        journal.state = SyncJournal::State::Started;
        journal.backupFolder = BackupFolder();
        journal.dataFolder = config::DefaultDataFolderFor(deviceId);
        journal.newUserId = deviceId;
        journal.previousUserId = previousUser_ ? previousUser_->GetDeviceID() : QString();
        journal.newUserFolderExisted = newUserFolderExisted_;
        journal.Save();
        journal_ = journal;
        user = users_.CreateUser(deviceName, deviceId);
        newUser_ = user;
    }
    {
        config::NoListRefreshScope noRefresh(host_.Saving());
        config::SilentSaveScope silent(host_.Saving());
        CUserItem* current = host_.CurrentUser();
        if (current && current->GetDeviceID() == deviceId) unsaved_ = host_.SaveModifiedDocuments();
        else host_.SwitchUser(user);  // also without a main window: the sync must not run on another user's folder
    }
    if (host_.HasMainWindow()) host_.RefillUsers();
    CUserItem* current = host_.CurrentUser();
    return current && current->GetDeviceID() == deviceId;
}

bool COrvelleSync::Prepare() {
    prepared_ = true;
    host_.SetStatus(Text(kPreparing));
    PauseForProgress(100);
    host_.SetStatus(Text(kGettingUser));
    // The listener has asked who is calling; an ID was given, or the session would not run.
    const QString name = identity_.name;
    const QString id = identity_.id;
    auto refuse = [this](Outcome outcome) {
        Finish(outcome);
        transport_.SendCommand(kEndConnection);
        transport_.ReceiveReply(CSyncTransport::kAckCapacity);
        return false;
    };
    if (id.isEmpty()) return refuse(Outcome::NoDeviceID);
    unsaved_.clear();
    refusal_ = Outcome::UserNotCurrent;
    if (!ResolveUser(name, id)) return refuse(refusal_);
    if (!unsaved_.isEmpty()) {
        // The window still holds changes the disk does not: a sync now would back up, send
        // and finally show an older state than the user's. The handheld is waiting for the
        // mode; the word that ends every session tells it that none comes.
        host_.ShowMessage(Text(kSaveBeforeSyncFailed).arg(unsaved_.join(QLatin1Char('\n'))), QString());
        return refuse(Outcome::SaveFailed);
    }
    const QString folder = host_.DataFolder();
    if (!IsUsableDataFolder(folder)) return refuse(Outcome::UserNotCurrent);
    dataFolder_ = folder;
    QDir().mkpath(dataFolder_);
    host_.SetUserTitle(name);

    // A new handheld's first sync brings its outlines to the desktop.
    sessionMode_ = newUser_ ? config::kSyncHandheldOverwritesDesktop : config::GetSyncDirection(settings_);
    report_.mode = sessionMode_;
    switch (sessionMode_) {
    case config::kSyncSynchronize:
        if (!BackupData()) return refuse(Outcome::BackupFailed);
        break;
    case config::kSyncHandheldOverwritesDesktop:
        // Never empty a data folder whose copy is not whole.
        if (!BackupData()) return refuse(Outcome::BackupFailed);
        // A first sync fills a folder nobody chose to overwrite: what is there is kept.
        if (!newUser_) WipeDataFolder();
        else if (!SetAsideForFirstSync(report_.keptInConflicts)) return refuse(Outcome::StoreFailed);
        break;
    case config::kSyncDesktopOverwritesHandheld:
        break;
    default:
        return refuse(Outcome::UnknownMode);
    }
    return true;
}

bool COrvelleSync::FinalizeLocalFiles() { return FinalizeLocalFiles(QSet<QString>()); }

bool COrvelleSync::FinalizeLocalFiles(const QSet<QString>& knownClear) {
    bool result = true;
    const int mode = GetSyncDirection();
    if (mode == config::kSyncHandheldOverwritesDesktop) {
        const QString images = config::JoinFolder(dataFolder_, config::kImagesFolder);
        QDir().mkpath(images);
        QStringList received;
        ListFolderFiles(received, WorkFolder(), QString());
        for (const QString& path : received) {
            const QFileInfo info(path);
            const QString target = CSyncMerge::IsPictureName(path)
                                       ? images + QLatin1Char('/') + info.fileName()
                                       : config::JoinFolder(dataFolder_, info.fileName());
            // The work folder lies in the data folder: a rename moves no bytes and needs no room.
            if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) != 0 &&
                !CopyEntry(info, target))
                result = false;
            // The wiped file of that name is in the backup: the received one takes its permissions.
            else if (journal_)
                SetFileMode(target, FileMode(config::JoinFolder(journal_->backupFolder,
                                                        QDir(dataFolder_).relativeFilePath(target))));
        }
    } else if (mode != config::kSyncSynchronize && mode != config::kSyncDesktopOverwritesHandheld) {
        return true;
    }
    QStringList outlines;
    ListFolderFiles(outlines, dataFolder_, QStringLiteral("*.orv"));
    ListFolderFiles(outlines, dataFolder_, QStringLiteral("*.ort"));
    for (const QString& path : outlines)
        if (!knownClear.contains(path)) CSyncMerge::ClearModifiedFlag(path);
    return result;
}

void COrvelleSync::ResetOneTimeMode() {
    if (newUser_) return;  // a new handheld's first sync is not the one the mode was chosen for
    config::SetSyncDirection(settings_, config::GetSyncDefaultDirection(settings_));
}

bool COrvelleSync::ReceiveFilesUntilEnd(QByteArray answer, const QString& work) {
    CSyncTransport& t = transport_;
    while (answer != kEndOfFiles) {
        if (LinkLost()) {
            LoseLink(true);
            return false;
        }
        if (answer == kSyncHasToStop) {
            StopOnRequest(true);
            return false;
        }
        if (answer == kFileSend) {
            const QByteArray name = t.ReceiveReply(CSyncTransport::kNameCapacity);
            t.SendCommand(kOK);
            t.ReceiveFile(work, QString::fromUtf8(name));
        }
        answer = t.ReceiveReply(CSyncTransport::kReplyCapacity);
        t.SendCommand(kOK);
    }
    return true;
}

void COrvelleSync::LoseLink(bool restore) {
    if (restore) RestoreBackup();
    Finish(LinkOutcome());
}

void COrvelleSync::StopOnRequest(bool restore) {
    transport_.SendCommand(kEndConnection);
    transport_.ReceiveReply(CSyncTransport::kAckCapacity);
    if (restore) RestoreBackup();
    Finish(Outcome::StoppedByHandheld);
}

bool COrvelleSync::SendAnnouncedFile(CSendableFile& file) {
    if (transport_.SendFile(file)) return true;
    if (!LinkLost()) {
        // The handheld now waits for a size or data we cannot give: end the link, so both
        // sides see a failure rather than waiting out the time-out.
        transport_.Interrupt();
        transport_.ReceiveReply(CSyncTransport::kAckCapacity);
    }
    return false;
}

namespace {

QByteArray WireName(const QString& path) { return QFileInfo(path).fileName().toUtf8(); }

}  // namespace

void COrvelleSync::Synchronize() {
    CSyncTransport& t = transport_;
    auto ack = [&t] { t.ReceiveReply(CSyncTransport::kAckCapacity); };
    auto reply = [&t] { return t.ReceiveReply(CSyncTransport::kReplyCapacity); };
    const QString work = WorkFolder();
    CSyncMerge merge(dataFolder_, work, host_);

    host_.SetMode(Text(kModeSynchronize));
    host_.SetStatus(Text(kStarting));
    t.SendCommand(kSyncModeSynchronization);
    ack();

    // The handheld's deletions.
    t.SendCommand(kSendDeletedFileList);
    QDir().mkpath(work);
    host_.SetStatus(Text(kProcessing));
    QByteArray answer = reply();
    t.SendCommand(kOK);
    if (LinkLost()) return LoseLink(true);
    if (answer == kFileSend) {
        host_.SetStatus(Text(kProcessingDeleted));
        const QByteArray name = t.ReceiveReply(CSyncTransport::kNameCapacity);
        t.SendCommand(kOK);
        t.ReceiveFile(work, QString::fromUtf8(name));
        reply();
        t.SendCommand(kOK);
        ack();
        if (LinkLost()) return LoseLink(true);
        const bool stored = !t.StoreFailed();
        if (stored && merge.ProcessDeletedFiles()) {
            t.SendCommand(kProcessSuccess);
            ack();
        } else {
            t.SendCommand(kProcessFailure);
            ack();
            t.SendCommand(kEndConnection);
            ack();
            RestoreBackup();
            return Finish(stored ? Outcome::DesktopFailed : Outcome::StoreFailed);
        }
    } else if (answer == kSyncHasToStop) {
        return StopOnRequest(true);
    } else {
        ack();
        t.SendCommand(kProcessSuccess);
        ack();
    }

    // The desktop's deletions, sent as they are: the list is not emptied.
    t.SendCommand(kRecieveDeletedFileList);
    ack();
    const QString deleted = config::JoinFolder(dataFolder_, config::kDeletedFilesFile);
    // Opened before it is offered, so "FileSend" is never followed by nothing.
    if (CSendableFile file(deleted); file.IsOpen()) {
        t.SendCommand(kFileSend);
        ack();
        t.SendCommand(WireName(deleted));
        ack();
        if (!SendAnnouncedFile(file)) return LoseLink(true);
    }
    t.SendCommand(kEndOfFiles);
    ack();

    bool completed = false;
    t.SendCommand(kOK);
    answer = reply();
    if (LinkLost()) return LoseLink(true);
    if (answer != kProcessSuccess) {
        host_.SetStatus(Text(kSyncFailed));
        RestoreBackup();
        Finish(Outcome::HandheldFailed);
    } else {
        // The handheld's changed outlines.
        host_.SetStatus(Text(kProcessingModified));
        t.SendCommand(kSendModifiedFiles);
        QDir().mkpath(work);
        answer = reply();
        t.SendCommand(kOK);
        if (!ReceiveFilesUntilEnd(answer, work)) return;
        ack();
        if (LinkLost()) return LoseLink(true);
        const bool stored = !t.StoreFailed();
        if (!stored || !merge.ProcessModifiedFiles()) {
            t.SendCommand(kProcessFailure);
            host_.SetStatus(Text(kSyncFailed));
            RestoreBackup();
            Finish(stored ? Outcome::DesktopFailed : Outcome::StoreFailed);
        } else {
            // The desktop's changed outlines with their pictures; meanwhile what the merge
            // stored goes to disk.
            FlushDataMeanwhile();
            t.SendCommand(kProcessSuccess);
            ack();
            t.SendCommand(kRecieveModifiedFiles);
            ack();
            QStringList list;
            merge.CollectModifiedFiles(list, QStringLiteral("*.orv"));
            merge.CollectModifiedFiles(list, QStringLiteral("*.ort"));
            for (const QString& entry : list) {
                CSendableFile file(entry);
                if (!file.IsOpen()) continue;
                t.SendCommand(kFileSend);
                answer = reply();
                if (LinkLost()) return LoseLink(true);
                if (answer == kSyncHasToStop) return StopOnRequest(true);
                t.SendCommand(WireName(entry));
                ack();
                if (!SendAnnouncedFile(file)) return LoseLink(true);
            }
            t.SendCommand(kEndOfFiles);
            answer = reply();
            host_.SetStatus(Text(kFinalizing));
            if (LinkLost()) return LoseLink(true);
            if (answer == kSyncHasToStop) return StopOnRequest(true);
            t.SendCommand(kOK);
            answer = reply();
            if (answer == kProcessSuccess) {
                Commit();
                FinalizeLocalFiles();
                completed = true;
            } else {
                if (LinkLost()) return LoseLink(true);
                host_.SetStatus(Text(kSyncFailed));
                RestoreBackup();
                Finish(Outcome::HandheldFailed);
            }
        }
    }

    // Once the handheld has confirmed, the sync is done on both sides: a link that breaks
    // now must not undo it.
    const bool said = t.SendCommand(kEndConnection) >= 0;
    ack();
    if (!said && !completed) return;  // the failure is recorded and the backup restored
    ResetOneTimeMode();
    Finish(Outcome::Ok);
}

void COrvelleSync::SyncDesktopOverwritesHandheld() {
    CSyncTransport& t = transport_;
    auto ack = [&t] { t.ReceiveReply(CSyncTransport::kAckCapacity); };
    auto reply = [&t] { return t.ReceiveReply(CSyncTransport::kReplyCapacity); };

    host_.SetMode(Text(kModeDesktopOverwrites));
    host_.SetStatus(Text(kStarting));
    t.SendCommand(kSyncModeDesktopOverides);
    ack();
    if (LinkLost()) return LoseLink(false);

    host_.SetStatus(Text(kSendingFiles));
    QStringList list;
    ListFolderFiles(list, dataFolder_, QStringLiteral("*.orv"));
    ListFolderFiles(list, dataFolder_, QStringLiteral("*.ort"));
    UnmodifiedScan scan(list);
    ListFolderFiles(list, config::JoinFolder(dataFolder_, config::kImagesFolder), QString());
    for (const QString& entry : list) {
        CSendableFile file(entry);
        if (!file.IsOpen()) continue;
        t.SendCommand(kFileSend);
        const QByteArray answer = reply();
        if (LinkLost()) return LoseLink(false);
        if (answer == kSyncHasToStop) return StopOnRequest(false);
        t.SendCommand(WireName(entry));
        ack();
        if (!SendAnnouncedFile(file)) return LoseLink(false);
    }
    t.SendCommand(kEndOfFiles);
    ack();
    const QByteArray answer = reply();
    if (LinkLost()) return LoseLink(false);
    const bool completed = answer == kSyncFinalize;
    if (completed) {
        host_.SetStatus(Text(kFinalizing));
        Commit();
        FinalizeLocalFiles(scan.Take());
        t.SendCommand(kSyncSuccess);
        ack();
    } else {
        Finish(Outcome::HandheldFailed);
    }
    const bool said = t.SendCommand(kEndConnection) >= 0;
    ack();
    if (!said && !completed) return;
    ResetOneTimeMode();
    Finish(Outcome::Ok);
}

void COrvelleSync::SyncHandheldOverwritesDesktop() {
    CSyncTransport& t = transport_;
    auto ack = [&t] { t.ReceiveReply(CSyncTransport::kAckCapacity); };
    auto reply = [&t] { return t.ReceiveReply(CSyncTransport::kReplyCapacity); };
    const QString work = WorkFolder();

    host_.SetMode(Text(kModeHandheldOverwrites));
    host_.SetStatus(Text(kStarting));
    t.SendCommand(kSyncModeIphoneOverides);
    ack();
    t.SendCommand(kOK);
    QByteArray answer = reply();
    t.SendCommand(kOK);

    host_.SetStatus(Text(kReceivingFiles));
    QDir().mkpath(work);
    if (!ReceiveFilesUntilEnd(answer, work)) return;
    if (LinkLost()) return LoseLink(true);

    host_.SetStatus(Text(kFinalizing));
    const bool stored = !t.StoreFailed();
    if (stored && FinalizeLocalFiles()) {
        FlushDataMeanwhile();
        t.SendCommand(kSyncFinalize);
        answer = reply();
        t.SendCommand(kOK);
        if (LinkLost()) return LoseLink(true);
        if (answer == kSyncFailedWord) {
            host_.SetStatus(Text(kSyncFailed));
            PauseForProgress(500);
            RestoreBackup();
            Finish(Outcome::HandheldFailed);
        } else {
            Commit();
            host_.OnUserCreated();
            host_.SetFinishText(host_.CurrentUser());
        }
    } else {
        host_.SetStatus(Text(kSyncFailed));
        PauseForProgress(500);
        RestoreBackup();
        t.SendCommand(kSyncFailedWord);
        ack();
        Finish(stored ? Outcome::DesktopFailed : Outcome::StoreFailed);
    }
    const bool completed = !outcomeSet_;
    const bool said = t.SendCommand(kEndConnection) >= 0;
    t.CloseConnection();
    if (!said && !completed) return;
    ResetOneTimeMode();
    Finish(Outcome::Ok);
}
