/*
 * Builds the library's roots from one data folder and carries out file operations on its
 * documents. Every root gets the library's category list and points at the library's sort order,
 * so a rebuild of the roots keeps the last order. Operations that make a copy use QFile::copy,
 * then edit the copy through COutlineDatabase in AdjustCopy, which deletes a copy it cannot
 * finish. Afterwards UpdateFile refreshes each touched path in the root that lists its folder and
 * extension. The observer hears of moves and renames once the files are in place.
 */
#include "library/CRootList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "config/DataFolders.h"
#include "library/FileNames.h"
#include "storage/CDeletedOutlinesDatabase.h"
#include "storage/COutlineDatabase.h"
#include "storage/OutlineUID.h"

namespace {

QString CleanFolder(const QString& folder) {
    // cleanPath removes "." and ".." and doubled slashes. The trailing slash makes the result
    // comparable with the root folders built from cleaned paths in BuildRoots.
    QString f = QDir::cleanPath(folder);
    if (!f.endsWith(QLatin1Char('/'))) f += QLatin1Char('/');
    return f;
}

void AddOwnerWrite(const QString& path) {
    QFile f(path);
    const auto perms = f.permissions();
    // Only the owner write bit is added, and only when it is missing, so the other permission bits
    // stay as they were.
    if (!(perms & QFileDevice::WriteOwner)) f.setPermissions(perms | QFileDevice::WriteOwner);
}

// Opens a copy the library just made; on success sets what the operation changes and
// saves it in place. The copy is removed when it cannot be read or written, so a failed
// operation leaves nothing behind.
template <typename Change>
bool AdjustCopy(const QString& path, Change change) {
    COutlineDatabase db;
    // A copy that does not open as an outline document is removed, so the target name is free
    // again.
    if (!db.Open(path, 0)) {
        QFile::remove(path);
        return false;
    }
    change(db);
    db.SetModified(1);
    if (!db.Save(path, 0)) {
        QFile::remove(path);
        return false;
    }
    return true;
}

}  // namespace

CRootList::CRootList() = default;
CRootList::~CRootList() = default;

void CRootList::SetCategoryList(CCategoryList* categories) {
    categories_ = categories;
    // Roots already built follow the new list, as do those AddRoot makes later.
    for (auto& r : roots_) r->SetCategoryList(categories);
}

CFileTreeRoot* CRootList::AddRoot(const QString& name, const QString& folder, const QString& extension, RootKind kind) {
    auto root = std::make_unique<CFileTreeRoot>();
    root->SetName(name);
    root->SetFolder(folder);
    root->SetExtensions({extension});
    root->SetKind(kind);
    root->SetCategoryList(categories_);
    // Every root points at lastSortOrder_, which this object owns, so the shared order outlives
    // each root it holds.
    root->ShareSortOrder(&lastSortOrder_);
    // mkdir creates one level only, so a missing parent leaves the root without a folder.
    if (!FileExists(folder)) QDir().mkdir(folder);
    roots_.push_back(std::move(root));
    return roots_.back().get();
}

void CRootList::BuildRoots(const QString& dataFolder) {
    ClearRoots();
    dataFolder_ = dataFolder;
    // An empty folder would make the working folder (or "/") the library.
    if (dataFolder.trimmed().isEmpty()) return;
    const QString folder = CleanFolder(dataFolder);
    AddRoot(QStringLiteral("Outlines"), folder, config::kOutlineExtension, RootKind::Outlines);
    AddRoot(QStringLiteral("Templates"), folder, config::kTemplateExtension, RootKind::Templates);
    const QString conflicts = folder + config::kConflictsFolder;
    // Conflicts becomes a root only when its folder already exists; unlike the other two roots,
    // its folder is never created.
    if (QFileInfo(conflicts).isDir()) {
        conflictsFolder_ = conflicts;
        AddRoot(QStringLiteral("Conflicts"), conflicts, config::kOutlineExtension, RootKind::Conflicts);
    }
}

void CRootList::ClearRoots() {
    roots_.clear();
    // conflictsFolder_ is cleared together with the roots, so GetConflictsFolder is empty exactly
    // when no Conflicts root exists.
    conflictsFolder_.clear();
}

void CRootList::ScanAll() {
    for (auto& r : roots_) r->Scan();
}

CFileTreeRoot* CRootList::GetAt(int i) const {
    if (i < 0 || i >= GetCount()) return nullptr;
    return roots_[static_cast<size_t>(i)].get();
}

CFileTreeRoot* CRootList::FindRoot(RootKind kind) const {
    for (const auto& r : roots_) {
        if (r->GetKind() == kind) return r.get();
    }
    return nullptr;
}

CFileTreeRoot* CRootList::FindRootOf(const QString& path) const {
    // Outlines and Templates share one folder, so the extension decides which of them lists the
    // path.
    const QString folder = CleanFolder(CMyFile(path).Folder());
    for (const auto& r : roots_) {
        if (r->GetFolder() == folder && r->Accepts(path)) return r.get();
    }
    return nullptr;
}

CTreeData* CRootList::FindFile(const QString& path) const {
    for (const auto& r : roots_) {
        if (CTreeData* info = r->Find(path)) return info;
    }
    return nullptr;
}

void CRootList::UpdateFile(const QString& path) {
    const QString folder = CleanFolder(CMyFile(path).Folder());
    for (const auto& r : roots_) {
        // Update returns false for an extension the root does not accept, so the loop moves on to
        // the next root of that folder. A path in no root's folder is ignored.
        if (r->GetFolder() == folder && r->Update(path)) return;
    }
}

bool CRootList::IsConflictFile(const QString& path) const {
    const QString folder = CleanFolder(CMyFile(path).Folder());
    for (const auto& r : roots_) {
        // The first root with the path's folder decides. The Conflicts root has a folder of its
        // own, so only paths inside it answer true.
        if (r->GetFolder() == folder) return r->GetKind() == RootKind::Conflicts;
    }
    return false;
}

QString CRootList::MakeFilePath(const QString& rootFolder, const QString& title, RootKind kind,
                                const QString& excluded) const {
    QString extension;
    if (kind == RootKind::Outlines) extension = QStringLiteral(".") + config::kOutlineExtension;
    else if (kind == RootKind::Templates) extension = QStringLiteral(".") + config::kTemplateExtension;
    else return QString();
    // RenameFile passes the file's own path as excluded. A result equal to that path means the
    // file keeps its name.
    return MakeUniquePath(JoinPath(rootFolder, title, extension), QString(), excluded);
}

bool CRootList::DuplicateFile(const QString& source, const QString& target, const QString& title) {
    // An existing target is refused before copying, so no file is overwritten.
    if (target.isEmpty() || FileExists(target) || !QFile::copy(source, target)) return false;
    const bool ok = AdjustCopy(target, [&](COutlineDatabase& db) { db.SetTitle(title); });
    // UpdateFile runs even on failure, when AdjustCopy has already removed the copy, so the roots
    // show no stale entry for target.
    UpdateFile(target);
    return ok;
}

bool CRootList::CopyAsNew(const QString& source, const QString& target, const std::optional<QString>& category) {
    if (target.isEmpty() || FileExists(target) || !QFile::copy(source, target)) return false;
    const bool ok = AdjustCopy(target, [&](COutlineDatabase& db) {
        if (category) db.SetCategory(*category);
        // A fresh DocUID makes the copy a separate document rather than a second file of the same
        // one.
        db.SetDocUID(UIDToHex(GenerateUID()));
    });
    UpdateFile(target);
    return ok;
}

bool CRootList::MoveToRoot(const QString& source, QString& target, const QString& /*category*/) {
    const CMyFile from(source);
    const CMyFile to(target);
    // Write permission is added to both folders and to the source, so the copy can be created and
    // the source removed afterwards.
    AddOwnerWrite(QDir::cleanPath(to.Folder()));
    AddOwnerWrite(QDir::cleanPath(from.Folder()));
    AddOwnerWrite(source);

    // The target's own extension decides, not a ".orv" somewhere in its folder names.
    const RootKind kind = IsTemplateFile(target) ? RootKind::Templates : RootKind::Outlines;
    const QString final = MakeFilePath(to.Folder(), to.Name(), kind);
    if (final.isEmpty()) return false;
    // target is set before copying, so the caller sees the path that was tried even when a later
    // step fails.
    target = final;

    if (FileExists(final) || !QFile::copy(source, final)) return false;
    // On failure AdjustCopy has already deleted the copy, and UpdateFile lets the roots drop it.
    if (!AdjustCopy(final, [](COutlineDatabase& db) { db.SetDocUID(UIDToHex(GenerateUID())); })) {
        UpdateFile(final);
        return false;
    }
    if (!QFile::remove(source)) {
        // Two copies with different DocUIDs would both sync; keep the original only.
        QFile::remove(final);
        UpdateFile(final);
        return false;
    }
    // The observer is told only once the new copy is saved and the source is gone.
    if (observer_) observer_->OnFileMoved(source, final);
    // Both paths are refreshed: the source leaves its root and the copy appears in the target's
    // root.
    UpdateFile(source);
    UpdateFile(final);
    return true;
}

bool CRootList::RemoveFile(const QString& path) {
    COutlineDatabase db;
    if (!db.Open(path, 0)) return false;
    QString uid;
    db.GetText(QStringLiteral("//OrvelleDoc/Header/DocUID"), uid);
    // Surrounding whitespace is trimmed, so a blank DocUID counts as none.
    uid = uid.trimmed();
    // A document never saved has no DocUID and nothing for the handheld to delete.
    if (!uid.isEmpty() && !CDeletedOutlinesDatabase::RecordDeletion(dataFolder_, uid)) return false;
    // The deletion is recorded first, so a failed record leaves the file in place. UpdateFile then
    // drops the info when the remove succeeded.
    const bool removed = QFile::remove(path);
    UpdateFile(path);
    return removed;
}

bool CRootList::RenameFile(CTreeData* info, CFileTreeRoot* root, const QString& title) {
    if (!info || !root) return false;
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty() || trimmed == info->GetTitle()) return false;
    const QString oldPath = info->GetPath();  // info is replaced by UpdateFile below
    // When the path made here equals oldPath, the file keeps its name and only the title changes.
    const QString newPath = MakeFilePath(root->GetFolder(), MakeFileTitle(trimmed), root->GetKind(), oldPath);
    if (newPath.isEmpty()) return false;

    COutlineDatabase db;
    if (!db.Open(oldPath, 0)) return false;
    db.SetTitle(trimmed);
    db.SetModified(1);
    // The title is saved before any rename, so a failed rename leaves the new title inside the
    // file under its old name.
    if (!db.Save(oldPath, 0)) return false;

    bool ok = true;
    // An existing newPath is refused, so another document is never replaced by the rename.
    if (newPath != oldPath) ok = !FileExists(newPath) && QFile::rename(oldPath, newPath);
    // The observer is told even when the name stays the same, so an open document still takes the
    // new title.
    if (ok && observer_) observer_->OnFileRenamed(oldPath, newPath, trimmed);
    UpdateFile(oldPath);
    // Both paths are refreshed when the name changed; with an unchanged path one update covers it.
    if (newPath != oldPath) UpdateFile(newPath);
    return ok;
}

void CRootList::ReplaceCategory(const QString& oldName, const QString& newName) {
    ReplaceCategoryInFolder(dataFolder_, config::kOutlineExtension, oldName, newName);
    // The default data folder is covered only when set and, once cleaned, different from the data
    // folder, so no folder is processed twice.
    if (!defaultDataFolder_.isEmpty() && CleanFolder(defaultDataFolder_) != CleanFolder(dataFolder_)) {
        ReplaceCategoryInFolder(defaultDataFolder_, config::kOutlineExtension, oldName, newName);
    }
    // A full rescan follows, since any number of files may have changed category.
    ScanAll();
}
