#pragma once
// One root of the library ("Outlines", "Templates" or "Conflicts"): a folder, the
// extensions it accepts, and the infos of the files found there, which it owns.

#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "library/CFileInfo.h"

class CCategoryList;

// What a root holds. The files list hands the number on as its root kind role.
enum class RootKind : int {
    Default = 1,
    Outlines = 2,
    Templates = 3,
    Conflicts = 6,
};

// The order a root was last sorted in, shared by the roots of one library.
enum class SortOrder {
    None,
    TitleAscending, TitleDescending,
    FileNameAscending, FileNameDescending,
    CategoryAscending, CategoryDescending,
};

class CFileInfoArray {
public:
    CFileInfoArray();
    virtual ~CFileInfoArray();
    CFileInfoArray(const CFileInfoArray&) = delete;
    CFileInfoArray& operator=(const CFileInfoArray&) = delete;

    // Stores the folder, with a "/" appended when it does not end with one.
    void SetFolder(const QString& folder);
    const QString& GetFolder() const { return folder_; }
    void SetExtensions(const QStringList& extensions) { extensions_ = extensions; }
    const QStringList& GetExtensions() const { return extensions_; }
    // The extension of path (after its dot) is one of this root's, letter case ignored.
    bool Accepts(const QString& path) const;

    int GetCount() const { return static_cast<int>(files_.size()); }
    CTreeData* GetAt(int i) const;  // null outside 0..GetCount()-1
    // The info of exactly that path, or null.
    CTreeData* Find(const QString& path) const;
    int IndexOf(const CTreeData* info) const;
    // Deletes every info.
    void RemoveAll();
    // Deletes the info of path; false when there is none.
    bool Remove(const QString& path);

protected:
    QString folder_;
    QStringList extensions_;
    std::vector<std::unique_ptr<CTreeData>> files_;
};

class CFileTreeRoot : public CFileInfoArray {
public:
    CFileTreeRoot() = default;

    void SetName(const QString& name) { name_ = name; }
    const QString& GetName() const { return name_; }
    void SetKind(RootKind kind) { kind_ = kind; }
    RootKind GetKind() const { return kind_; }
    // Header reads register unknown categories here (not owned; may be null).
    void SetCategoryList(CCategoryList* categories) { categories_ = categories; }

    // Replaces the infos by those of the accepted, visible files of the folder, in the
    // folder's listing order. Files whose header cannot be read are left out silently.
    // Returns the number listed.
    int Scan();
    // Appends the info of path when its header reads; null (nothing added) otherwise.
    CTreeData* AddFile(const QString& path);
    // False when this root does not accept path's extension; otherwise drops its info
    // and lists the file again if it exists (and reads), and returns true.
    bool Update(const QString& path);

    void SortByTitle(bool ascending);
    void SortByFileName(bool ascending);
    // A Templates root keeps its order (the order is remembered all the same).
    void SortByCategory(bool ascending);
    // Sorts again in LastSortOrder(); nothing before the first sort.
    void Resort();

    // The order this root or one sharing its order was last sorted in (None before).
    SortOrder LastSortOrder() const { return *lastSortOrder_; }
    // Keeps the last order in *shared (not owned; it must outlive the root), so that the
    // roots of one library follow each other's sort; by default a root keeps its own.
    void ShareSortOrder(SortOrder* shared) { lastSortOrder_ = shared ? shared : &ownSortOrder_; }

private:
    void SortBy(SortOrder order);

    QString name_;
    RootKind kind_ = RootKind::Default;
    CCategoryList* categories_ = nullptr;
    SortOrder ownSortOrder_ = SortOrder::None;
    SortOrder* lastSortOrder_ = &ownSortOrder_;
};
