/*
 * Holds a root's file infos and keeps them in step with its folder. CFileInfoArray owns the infos
 * and looks them up by index or by exact path. CFileTreeRoot fills the array by scanning the
 * folder, refreshes single paths and sorts. The sort order sits behind a pointer, either the
 * root's own or one shared across a library. Every sort entry point writes through it before
 * sorting, so Resort repeats whichever order a sharing root chose last.
 */
#include "library/CFileTreeRoot.h"

#include <algorithm>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include "library/FileNames.h"

CFileInfoArray::CFileInfoArray() { files_.reserve(100); }
CFileInfoArray::~CFileInfoArray() = default;

void CFileInfoArray::SetFolder(const QString& folder) {
    folder_ = folder;
    if (!folder_.endsWith(QLatin1Char('/'))) folder_ += QLatin1Char('/');
}

bool CFileInfoArray::Accepts(const QString& path) const {
    return ExtensionMatches(path, extensions_);
}

CTreeData* CFileInfoArray::GetAt(int i) const {
    // Both ends are checked, so a stale index yields null rather than a read outside the vector.
    if (i < 0 || i >= GetCount()) return nullptr;
    return files_[static_cast<size_t>(i)].get();
}

CTreeData* CFileInfoArray::Find(const QString& path) const {
    for (const auto& f : files_) {
        // Paths are compared exactly, letter case included, so a path that differs only in case or
        // in doubled slashes is not found.
        if (f->GetPath() == path) return f.get();
    }
    return nullptr;
}

int CFileInfoArray::IndexOf(const CTreeData* info) const {
    for (size_t i = 0; i < files_.size(); ++i) {
        if (files_[i].get() == info) return static_cast<int>(i);
    }
    return -1;
}

void CFileInfoArray::RemoveAll() { files_.clear(); }

bool CFileInfoArray::Remove(const QString& path) {
    for (auto it = files_.begin(); it != files_.end(); ++it) {
        if ((*it)->GetPath() == path) {
            // Erasing the unique_ptr deletes the info, so any pointer obtained earlier from GetAt
            // or Find for it dangles afterwards.
            files_.erase(it);
            return true;
        }
    }
    return false;
}

int CFileTreeRoot::Scan() {
    // The old infos are deleted before listing, so every pointer into this root is invalid after a
    // scan, even for files that are found again.
    RemoveAll();
    int count = 0;
    QDirIterator it(folder_, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        // Names starting with a dot are skipped, the same rule that sets kAttrHidden.
        if (name.startsWith(QLatin1Char('.'))) continue;  // hidden
        const QString path = folder_ + name;
        if (!Accepts(path)) continue;
        if (it.fileInfo().isDir()) continue;
        if (AddFile(path)) ++count;
    }
    return count;
}

CTreeData* CFileTreeRoot::AddFile(const QString& path) {
    auto info = std::make_unique<CTreeData>(path);
    // ReadHeader gets no prompter here, so unreadable files are left out without telling the user.
    // Categories found are registered in the root's list.
    if (!info->ReadHeader(nullptr, categories_)) return nullptr;
    files_.push_back(std::move(info));
    return files_.back().get();
}

bool CFileTreeRoot::Update(const QString& path) {
    if (!Accepts(path)) return false;
    // Dropping the info first makes Update cover deletion too: a vanished or unreadable file
    // simply ends up unlisted. A file that is listed again goes to the end until the next sort.
    Remove(path);
    const QFileInfo fi(path);
    if (fi.exists() && !fi.isDir() && !fi.fileName().startsWith(QLatin1Char('.'))) AddFile(path);
    return true;
}

void CFileTreeRoot::SortBy(SortOrder order) {
    using Info = std::unique_ptr<CTreeData>;
    // The key is a reference into the info, which stays alive for the whole sort; the default case
    // sorts by path.
    auto key = [order](const Info& i) -> const QString& {
        switch (order) {
        case SortOrder::TitleAscending:
        case SortOrder::TitleDescending: return i->GetTitle();
        case SortOrder::CategoryAscending:
        case SortOrder::CategoryDescending: return i->GetCategory();
        default: return i->GetPath();
        }
    };
    // Only the three ascending orders sort ascending; every other order compares descending.
    const bool ascending = order == SortOrder::TitleAscending || order == SortOrder::FileNameAscending ||
                           order == SortOrder::CategoryAscending;
    // Descending compares b < a: a comparator that also holds for equal keys breaks the
    // sort's contract and can run past the vector.
    std::stable_sort(files_.begin(), files_.end(), [&](const Info& a, const Info& b) {
        // Strict less or greater on a case-insensitive compare leaves equal keys unordered, and
        // stable_sort then keeps their previous order. Titles "alpha" and "Alpha", for example,
        // stay in the order they were scanned.
        const int c = QString::compare(key(a), key(b), Qt::CaseInsensitive);
        return ascending ? c < 0 : c > 0;
    });
}

void CFileTreeRoot::SortByTitle(bool ascending) {
    *lastSortOrder_ = ascending ? SortOrder::TitleAscending : SortOrder::TitleDescending;
    SortBy(*lastSortOrder_);
}

void CFileTreeRoot::SortByFileName(bool ascending) {
    *lastSortOrder_ = ascending ? SortOrder::FileNameAscending : SortOrder::FileNameDescending;
    SortBy(*lastSortOrder_);
}

void CFileTreeRoot::SortByCategory(bool ascending) {
    *lastSortOrder_ = ascending ? SortOrder::CategoryAscending : SortOrder::CategoryDescending;
    // The order is stored before returning, so a later Resort of the other roots still sorts by
    // category while Templates stays put.
    if (kind_ == RootKind::Templates) return;
    SortBy(*lastSortOrder_);
}

void CFileTreeRoot::Resort() {
    // Category orders are skipped on a Templates root for the same reason as in SortByCategory, so
    // a shared category order never reorders templates.
    switch (*lastSortOrder_) {
    case SortOrder::None: return;
    case SortOrder::CategoryAscending:
    case SortOrder::CategoryDescending:
        if (kind_ == RootKind::Templates) return;
        break;
    default: break;
    }
    SortBy(*lastSortOrder_);
}
