#pragma once
// What the library knows of one file: its file-system facts (CFileInfo) and, for an
// outline document, the two header fields the list shows (CTreeData).

#include <cstdint>

#include <QDateTime>
#include <QString>

class CCategoryList;
namespace platform {
class Prompter;
}

// Attribute bits, as the attribute word holds them.
inline constexpr uint32_t kAttrReadOnly = 0x01;   // the owner may not write
inline constexpr uint32_t kAttrHidden = 0x02;     // the name starts with "."
inline constexpr uint32_t kAttrDirectory = 0x10;
inline constexpr uint32_t kAttrNormal = 0x80;     // none of the above

class CFileInfo {
public:
    CFileInfo() = default;
    // Reads the facts of path; a missing file leaves everything but the path empty.
    explicit CFileInfo(const QString& path);
    virtual ~CFileInfo() = default;

    // Re-reads the facts from the file system; false when the file is gone.
    bool Refresh();

    const QString& GetPath() const { return path_; }
    uint32_t GetAttributes() const { return attributes_; }
    int64_t GetSize() const { return size_; }
    // Local time, whole seconds; invalid when unknown.
    const QDateTime& GetCreated() const { return created_; }
    const QDateTime& GetAccessed() const { return accessed_; }
    const QDateTime& GetModified() const { return modified_; }
    bool IsReadOnly() const { return (attributes_ & kAttrReadOnly) != 0; }

protected:
    QString path_;
    uint32_t attributes_ = 0;
    int64_t size_ = 0;
    QDateTime created_;
    QDateTime accessed_;
    QDateTime modified_;
};

class CTreeData : public CFileInfo {
public:
    using CFileInfo::CFileInfo;

    // Reads Title and Category through the outline document store, looking at the header
    // only. A category not yet in categories (when given) is appended to it with a new
    // identifier; the list is not saved. False for a file that is unreadable, not an
    // outline document, cut short, or without Title or Category; tellUser (when given) is
    // then told "Unknown exception : file <path>". The file is never written.
    bool ReadHeader(platform::Prompter* tellUser, CCategoryList* categories = nullptr);

    const QString& GetCategory() const { return category_; }
    const QString& GetTitle() const { return title_; }
    void SetCategory(const QString& category) { category_ = category; }
    void SetTitle(const QString& title) { title_ = title; }

private:
    QString category_;
    QString title_;
};
