#include "document/COrvelleDoc.h"

#include <algorithm>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include "config/DataFolders.h"
#include "config/SaveFlags.h"
#include "library/CRootList.h"
#include "library/FileNames.h"
#include "platform/DocTemplate.h"
#include "platform/Prompter.h"
#include "platform/ScreenInfo.h"
#include "platform/View.h"
#include "storage/CCategoryDatabase.h"
#include "storage/OutlineUID.h"
#include "document/DocumentHost.h"
#include "document/DocumentTexts.h"
#include "document/OutlineDocumentView.h"
#include "document/RecoveryStore.h"
#include "document/RecoveryWriter.h"

namespace {

// The characters a file name cannot carry on the system the files travel to.
bool IsForbiddenFileChar(QChar c) {
    static const QString kForbidden = QStringLiteral("\\/:*?\"<>|");
    return kForbidden.contains(c);
}

QString CleanPath(const QString& path) {
    return path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

}  // namespace

void COrvelleDoc::CDocOutline::OnModified(bool modified) { doc_->SetModified(modified); }

COrvelleDoc::COrvelleDoc(CDocumentHost& host)
    : host_(host), outline_(this), defaultFont_(platform::DefaultGuiFont()) {
    outline_.SetPreferences(host.OutlinePrefs());
}

// A document goes only once its changes were saved or given up (or it never had any).
COrvelleDoc::~COrvelleDoc() { DropRecoveryCopy(); }

// --- titles and flags -------------------------------------------------------------------

void COrvelleDoc::SetDocTitle(const QString& text) {
    if (isFilingCabinet_) docTitle_ = doctexts::kFilingCabinetTitle;
    else if (docTitle_.isEmpty()) docTitle_ = text;
    Document::SetTitle(docTitle_);
}

void COrvelleDoc::SetModified(bool flag) {
    if (isConflict_) return;
    Document::SetModified(flag);
    if (flag) ScheduleRecoveryCopy();
    else DropRecoveryCopy();
}

void COrvelleDoc::SetFilingCabinet(bool flag) {
    isFilingCabinet_ = flag;
    if (flag) SetDocTitle(doctexts::kFilingCabinetTitle);
}

bool COrvelleDoc::ChangeTitle(const QString& text) {
    if (isFilingCabinet_ || text.isEmpty() || text == docTitle_) return false;
    docTitle_ = text;
    outline_.SetTitle(text);
    Document::SetTitle(text);
    SetModified(true);
    return true;
}

void COrvelleDoc::TakeRenamedFile(const QString& title, const QString& path) {
    docTitle_ = title;
    outline_.SetTitle(title);
    Document::SetTitle(title);
    SetPathName(path);
    // A copy that names the old file would be restored to nowhere.
    if (IsModified()) ScheduleRecoveryCopy();
}

// --- new and open -----------------------------------------------------------------------

bool COrvelleDoc::NewDocument() {
    DropRecoveryCopy();
    docTitle_.clear();
    // The template titles the window before it asks for the new document; that title is
    // the default one the outline takes.
    QString defaultTitle = Title();
    if (!Document::NewDocument()) return false;
    if (defaultTitle.isEmpty())
        defaultTitle = Template() ? Template()->NextUntitledTitle() : doctexts::kUntitled;
    SetDocTitle(defaultTitle);

    outline_.InitNew(true);
    outline_.SetTitle(docTitle_);
    // Replaced at the first save (the outline is still new then); written now so that a
    // new outline never has an empty identifier while it is open.
    if (COutlineDatabase* db = outline_.GetDatabase()) db->SetDocUID(UIDToHex(GenerateUID()));
    isTemplate_ = false;
    isConflict_ = false;
    newFileFolder_.clear();
    outline_.SetCategory(doctexts::kUnfiled);
    return true;
}

bool COrvelleDoc::OpenDocument(const QString& path) {
    if (platform::DocTemplate* t = Template()) {
        platform::Document* other = t->FindOpenDocument(path);
        if (other && other != this) {
            if (platform::View* v = other->FirstView()) v->Activate();
            return false;
        }
    }
    // The outline clears itself before it reads; on failure it is left empty and the
    // caller discards (or closes) this document.
    if (!outline_.Open(path)) return false;
    isConflict_ = IsConflictPath(path);
    isTemplate_ = IsTemplateFile(path);
    newFileFolder_.clear();
    Document::SetModified(false);
    DropRecoveryCopy();
    SetPathName(path);
    QString title;
    outline_.GetTitle(title);
    docTitle_ = isFilingCabinet_ ? doctexts::kFilingCabinetTitle : title;
    Document::SetTitle(docTitle_);
    return true;
}

// --- saving -----------------------------------------------------------------------------

void COrvelleDoc::WriteViewSettings() {
    if (auto* v = dynamic_cast<OutlineDocumentView*>(FirstView())) v->WriteSettingsToHeader(outline_);
}

bool COrvelleDoc::SaveDocument(const QString& path) {
    saveHeld_ = false;
    if (path.isEmpty()) return false;
    if (host_.HoldsSaveTo(path)) {
        saveHeld_ = true;
        host_.SaveHeld(this);
        return false;
    }
    if (!isFilingCabinet_) WriteViewSettings();
    outline_.SetTitle(docTitle_);
    if (!outline_.Save(path)) return false;
    Document::SetModified(false);
    DropRecoveryCopy();
    outline_.SetIsNew(false);
    SetPathName(path);
    // The cabinet is no file the user chose, so it stays out of the recently used list.
    if (!isFilingCabinet_) host_.AddToRecentFiles(path);
    if (host_.IsSaveAllRunning()) UpdateLibrary(path);
    return true;
}

QString COrvelleDoc::DocumentExtension() const {
    const platform::DocTemplate* t = Template();
    return t && !t->DocumentExtension().isEmpty() ? t->DocumentExtension() : config::kOutlineExtension;
}

QString COrvelleDoc::TemplateExtension() const {
    const platform::DocTemplate* t = Template();
    return t && !t->TemplateExtension().isEmpty() ? t->TemplateExtension() : config::kTemplateExtension;
}

QString COrvelleDoc::FolderForNewFile() const {
    return newFileFolder_.isEmpty() ? host_.DataFolder() : newFileFolder_;
}

bool COrvelleDoc::MakePathFromTitle(QString& path, const QString& title, bool showErrors) {
    // MakeFileTitle always yields a usable name, so there is never an invalid file name
    // to report.
    (void)showErrors;
    const QString fileTitle = MakeFileTitle(title);
    const QString extension = QStringLiteral(".") + (isTemplate_ ? TemplateExtension() : DocumentExtension());
    const QString folder = path.isEmpty() ? FolderForNewFile() : CMyFile(path).Folder();
    // Without a folder the file would land wherever the process happens to run.
    if (folder.isEmpty()) return false;
    const QString unique = MakeUniquePath(JoinPath(folder, fileTitle, extension));
    if (unique.isEmpty()) return false;
    path = unique;
    return true;
}

QString COrvelleDoc::PathForSave() {
    QString path = PathName();
    // A saved outline keeps its file name whatever its title has become; renaming the
    // file is the library's business.
    if (!outline_.IsNew() && !path.isEmpty()) return path;
    if (!MakePathFromTitle(path, docTitle_, false)) return QString();
    return path;
}

void COrvelleDoc::EnsureCategoryListed() {
    CCategoryList* categories = host_.Categories();
    if (!categories) return;
    QString category;
    outline_.GetCategory(category);
    if (category.isEmpty() || categories->FindByName(category)) return;
    categories->Add(GenerateUID(), category);
    host_.RefreshCategoryUI();
}

void COrvelleDoc::UpdateLibrary(const QString& path) {
    if (CRootList* roots = host_.Roots()) roots->UpdateFile(path);
}

void COrvelleDoc::RefreshListAfterSave(const QString& path) {
    const config::SaveFlags* saving = host_.Saving();
    if (!saving || saving->IsRefreshListAfterSave()) host_.RefreshFileList(path);
}

void COrvelleDoc::ReportSaveFailure(const QString& path) {
    if (saveHeld_) return;  // nothing failed: the host has said when it will be saved
    host_.Prompter().Ask(doctexts::kSaveFailed.arg(QDir::toNativeSeparators(path)),
                          platform::PromptButtons::Ok, platform::PromptIcon::Error);
}

bool COrvelleDoc::SaveWithTitle() {
    saveHeld_ = false;
    const QString path = PathForSave();
    if (path.isEmpty()) {
        ReportSaveFailure(docTitle_);
        return false;
    }
    if (!IsTemplateFile(path)) EnsureCategoryListed();
    if (!SaveDocument(path)) {
        ReportSaveFailure(path);
        return false;
    }
    UpdateLibrary(path);
    SetPathName(path);
    RefreshListAfterSave(path);
    return true;
}

bool COrvelleDoc::SaveCabinet() {
    // Hidden files are told by their name here, so the cabinet keeps whatever name the
    // application gave it; there are no attributes to set around the write.
    return SaveDocument(PathName());
}

bool COrvelleDoc::SaveSilently() {
    if (isFilingCabinet_) return SaveCabinet();
    if (docTitle_.isEmpty()) {
        docTitle_ = doctexts::kUntitled;
        Document::SetTitle(docTitle_);
    }
    const QString path = PathForSave();
    if (path.isEmpty() || !SaveDocument(path)) return false;
    UpdateLibrary(path);
    SetPathName(path);
    RefreshListAfterSave(path);
    return true;
}

bool COrvelleDoc::IsBatchSaveRunning() const {
    const config::SaveFlags* saving = host_.Saving();
    return host_.IsSaveAllRunning() || host_.IsAutoSaveRunning() || host_.IsSyncRunning() ||
           (saving && saving->IsSilentSave());
}

bool COrvelleDoc::CanClose() {
    if (IsBatchSaveRunning()) {
        // A batch never asks; a save that fails keeps the document open with its changes.
        return !IsModified() || SaveSilently();
    }
    if (isFilingCabinet_) {
        if (SaveCabinet()) return true;
        ReportSaveFailure(PathName());
        return false;
    }
    if (!IsModified()) {
        if (!PathName().isEmpty()) WriteViewSettings();
        return true;
    }
    switch (host_.Prompter().Ask(doctexts::kSaveChanges.arg(docTitle_), platform::PromptButtons::YesNoCancel,
                                  platform::PromptIcon::Question)) {
    case platform::PromptAnswer::Yes: return SaveWithTitle();
    case platform::PromptAnswer::No: return true;
    default: return false;
    }
}

bool COrvelleDoc::SaveTo(const QString& path, bool replace) {
    saveHeld_ = false;
    QString target = path.isEmpty() ? PathName() : path;
    if (target.isEmpty()) {
        if (!replace) return false;
        // No file yet: the window title up to its first character a file name cannot
        // hold, in the folder new files go to, under a name no other file has (there is
        // no dialog that could have asked about overwriting).
        QString name = Title();
        for (int i = 0; i < name.size(); ++i) {
            if (IsForbiddenFileChar(name[i])) {
                name.truncate(i);
                break;
            }
        }
        name = MakeFileTitle(name.isEmpty() ? doctexts::kUntitled : name);
        const QString folder = FolderForNewFile();
        if (folder.isEmpty()) {
            ReportSaveFailure(name);
            return false;
        }
        target = MakeUniquePath(JoinPath(folder, name, QStringLiteral(".") + DocumentExtension()));
        if (target.isEmpty()) {
            ReportSaveFailure(name);
            return false;
        }
    }
    const bool existed = FileExists(target);
    const QString previousPath = PathName();
    const bool wasNew = outline_.IsNew();
    host_.BeginWaitCursor();
    const bool saved = SaveDocument(target);
    host_.EndWaitCursor();
    if (!saved) {
        // The store writes through a temporary file, so a failed save leaves no partial
        // file; should one appear anyway, only a file this save created is removed.
        if (path.isEmpty() && !existed && FileExists(target)) QFile::remove(target);
        ReportSaveFailure(target);
        return false;
    }
    // Without replace the file is a copy: the document stays with the file it had.
    if (replace) {
        SetPathName(target);
    } else {
        SetPathName(previousPath);
        outline_.SetIsNew(wasNew);
    }
    // The files list shows what is on disk, also right after a plain "Save".
    UpdateLibrary(target);
    if (!isFilingCabinet_) RefreshListAfterSave(target);
    return true;
}

// --- categories and templates -------------------------------------------------------------

void COrvelleDoc::ReplaceDocCategory(const QString& oldName, const QString& newName) {
    if (!FirstView() || isFilingCabinet_ || isTemplate_) return;
    CCategoryList* categories = host_.Categories();
    auto listed = [categories](const QString& name) {
        return categories && categories->FindByName(name) != nullptr;
    };
    QString category;
    outline_.GetCategory(category);
    if (category == oldName) {
        outline_.SetCategory(listed(newName) ? newName : doctexts::kUnfiled);
        const bool wasModified = IsModified();
        SetModified(true);
        if (!wasModified && !PathName().isEmpty()) SaveDocument(PathName());
    } else if (!listed(category)) {
        outline_.SetCategory(doctexts::kUnfiled);
    }
}

bool COrvelleDoc::SaveAsTemplate() {
    // The cabinet is a scratch pad with a fixed file, never a template.
    if (isFilingCabinet_) return false;
    const bool wasTemplate = isTemplate_;
    const bool wasNew = outline_.IsNew();
    isTemplate_ = true;

    // The template's name is the title's; when a file of that name is there already the
    // user decides whether it is replaced. The document's own file, or one another window
    // has open, is never the one replaced: a free numbered name is taken instead.
    const QString extension = QStringLiteral(".") + TemplateExtension();
    QString folder;
    if (PathName().isEmpty()) {
        folder = FolderForNewFile();
    } else {
        const CRootList* roots = host_.Roots();
        const CFileTreeRoot* templates = roots ? roots->FindRoot(RootKind::Templates) : nullptr;
        folder = templates ? templates->GetFolder() : host_.DataFolder();
    }
    QString path;
    if (!folder.isEmpty()) {
        path = JoinPath(folder, MakeFileTitle(docTitle_), extension);
        platform::Document* open = Template() ? Template()->FindOpenDocument(path) : nullptr;
        const bool own = !PathName().isEmpty() && CleanPath(path) == CleanPath(PathName());
        if (open || own) path = MakeUniquePath(path);
    }
    if (path.isEmpty()) {
        isTemplate_ = wasTemplate;
        return false;
    }
    if (FileExists(path)) {
        QString text = doctexts::kOverwriteTemplate;
        text.replace(QStringLiteral("%s"), CMyFile(path).FileName());
        if (host_.Prompter().Ask(text, platform::PromptButtons::YesNo, platform::PromptIcon::Question) !=
            platform::PromptAnswer::Yes) {
            isTemplate_ = wasTemplate;
            return false;
        }
    }

    // A template is a new document of its own: a new DocUID and the current category.
    // Should the write fail, the document keeps its own identity for its next save.
    COutlineDatabase* db = outline_.GetDatabase();
    const QString oldUID = db ? db->GetDocUID() : QString();
    const QString oldCategory = db ? db->GetCategory() : QString();
    outline_.SetIsNew(true);
    if (!SaveDocument(path)) {
        if (db) {
            db->SetDocUID(oldUID);
            db->SetCategory(oldCategory);
        }
        outline_.SetIsNew(wasNew);
        isTemplate_ = wasTemplate;
        ReportSaveFailure(path);
        return false;
    }
    SetPathName(path);
    UpdateLibrary(path);
    host_.RefreshFileList(path);
    host_.ReopenInPlace(this, path);  // may destroy this document
    return true;
}

void COrvelleDoc::FollowMovedFile(const QString& newPath) {
    isTemplate_ = IsTemplateFile(newPath);
    isConflict_ = IsConflictPath(newPath);
    SetPathName(newPath);
    if (!IsModified()) {
        auto* view = dynamic_cast<OutlineDocumentView*>(FirstView());
        if (view) view->ReloadDocument();
        else OpenDocument(newPath);
    } else if (COutlineDatabase* db = outline_.GetDatabase()) {
        // The moved file got an identity of its own; the changes still to be saved must
        // not take the old one back into it.
        COutlineDatabase moved;
        if (moved.Open(newPath, 0)) db->SetDocUID(moved.GetDocUID());
        ScheduleRecoveryCopy();
    }
    Document::SetTitle(docTitle_);
}

// --- recovery copies ----------------------------------------------------------------------

void COrvelleDoc::ScheduleRecoveryCopy() {
    // The cabinet is saved without a question whenever it closes, and a document from the
    // Conflicts folder never has changes.
    if (isFilingCabinet_ || isConflict_) return;
    recovery::RecoveryWriter* writer = host_.Recovery();
    if (!writer) return;
    // Started at the first change after a copy and not restarted by later ones: a copy
    // follows every change within the delay, however long the typing goes on, and no
    // outline is copied more often than once a delay.
    if (!recoveryTimer_) {
        recoveryTimer_ = std::make_unique<QTimer>();
        recoveryTimer_->setSingleShot(true);
        recoveryTimer_->callOnTimeout([this] { OnRecoveryTimer(); });
    }
    lastChange_.start();
    if (!recoveryTimer_->isActive()) {
        recoveryDue_.start();
        recoveryTimer_->start(std::max(writer->DelayMs(), recoveryIntervalMs_));
    }
}

namespace {
// A copy that takes this long is felt when it comes in the middle of typing.
constexpr qint64 kNoticeableCopyMs = 20;
// A pause in the typing, and the longest a due copy waits for one.
constexpr qint64 kTypingPauseMs = 1000;
constexpr qint64 kLongestWaitMs = 8000;
}  // namespace

void COrvelleDoc::OnRecoveryTimer() {
    if (recoveryCostMs_ >= kNoticeableCopyMs && lastChange_.isValid() && recoveryDue_.isValid()) {
        const qint64 quiet = lastChange_.elapsed();
        if (quiet < kTypingPauseMs && recoveryDue_.elapsed() < kLongestWaitMs) {
            recoveryTimer_->start(int(kTypingPauseMs - quiet));
            return;
        }
    }
    WriteRecoveryCopy();
}

void COrvelleDoc::WriteRecoveryCopy() {
    if (recoveryTimer_) recoveryTimer_->stop();
    recovery::RecoveryWriter* writer = host_.Recovery();
    if (!writer || !IsModified() || isFilingCabinet_ || isConflict_) return;
    if (recoveryId_.isEmpty()) recoveryId_ = recovery::RecoveryStore::NewId();
    // All copies of one document stay in one place.
    if (!recoveryWritten_) recoveryFolder_ = writer->Folder();
    QElapsedTimer clock;
    clock.start();
    outline_.SetTitle(docTitle_);
    std::string bytes;
    if (!outline_.SaveToBytes(bytes)) return;
    // Making the copy is the only part that holds the window up; a copy that takes long
    // is made less often (at most a fiftieth of the time goes to it).
    recoveryCostMs_ = clock.elapsed();
    recoveryIntervalMs_ = int(std::min<qint64>(recoveryCostMs_ * 50, 60000));
    recovery::RecoveryCopy info;
    info.id = recoveryId_;
    info.userKey = writer->UserKey();
    info.originalPath = outline_.IsNew() ? QString() : PathName();
    info.title = docTitle_;
    info.written = QDateTime::currentDateTimeUtc();
    writer->Write(recoveryFolder_, std::move(info), std::move(bytes));
    recoveryWritten_ = true;
}

void COrvelleDoc::DropRecoveryCopy() {
    if (recoveryTimer_) recoveryTimer_->stop();
    if (!recoveryWritten_) return;
    recoveryWritten_ = false;
    if (recovery::RecoveryWriter* writer = host_.Recovery()) writer->Remove(recoveryFolder_, recoveryId_);
    else recovery::RecoveryStore(recoveryFolder_).Remove(recoveryId_);
}

bool COrvelleDoc::OpenRecoveredCopy(const recovery::RecoveryCopy& copy) {
    if (!outline_.Open(copy.copyPath)) return false;
    const bool fileThere = !copy.originalPath.isEmpty() && QFileInfo::exists(copy.originalPath);
    isConflict_ = false;
    newFileFolder_.clear();
    if (fileThere) {
        isTemplate_ = IsTemplateFile(copy.originalPath);
        SetPathName(copy.originalPath);
        outline_.SetIsNew(false);
    } else {
        // An outline never saved, or one whose file has gone since: its next save makes a
        // file from its title.
        isTemplate_ = false;
        SetPathName(QString());
        outline_.SetIsNew(true);
    }
    QString title;
    outline_.GetTitle(title);
    if (title.isEmpty()) title = copy.title.isEmpty() ? doctexts::kUntitled : copy.title;
    docTitle_ = title;
    Document::SetTitle(docTitle_);
    // The copy on disk is this document's until its changes are saved or given up.
    recoveryId_ = copy.id;
    recoveryFolder_ = QFileInfo(copy.copyPath).absolutePath();
    recoveryWritten_ = true;
    Document::SetModified(true);
    return true;
}

void COrvelleDoc::DetachFromFile() {
    SetPathName(QString());
    outline_.SetIsNew(true);
    isTemplate_ = false;
    if (IsModified()) ScheduleRecoveryCopy();
}

// --- where a file lies --------------------------------------------------------------------

bool COrvelleDoc::IsConflictPath(const QString& path) const {
    if (const CRootList* roots = host_.Roots(); roots && roots->IsConflictFile(path)) return true;
    const QString dataFolder = host_.DataFolder();
    if (dataFolder.isEmpty()) return false;
    return CleanPath(QFileInfo(path).absolutePath()) ==
           CleanPath(config::JoinFolder(dataFolder, config::kConflictsFolder));
}
