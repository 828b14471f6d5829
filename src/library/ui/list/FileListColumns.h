#pragma once
// The columns of the outline files list as the user left them: records in display order,
// each a column id, a width in pixels and a visible flag, kept in the user's settings as
// one binary value of 9-byte records (id and width little-endian 32-bit, then one flag
// byte). No widgets here, so the rules are testable on their own.

#include <cstdint>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

class CAppSettings;

struct FileListColumn {
    int32_t id = 0;
    int32_t width = 0;
    bool visible = false;
    bool operator==(const FileListColumn&) const = default;
};

// How the user left the list: the column it is sorted by (a column id) and the direction,
// and the category filter. A person who has not chosen yet sees every outline sorted by
// title, so that the list never starts in the folder's own, random-looking order.
struct FileListView {
    int32_t sortColumnId = 1;  // FileListColumns::kTitle
    bool ascending = true;
    bool allCategories = true;
    QString category;  // the filter's category when allCategories is false
    bool operator==(const FileListView&) const = default;

    // The user's "FileList" values; an unknown column id reads as Title, an empty
    // category as no filter.
    static FileListView Load(const CAppSettings& settings, const QString& userKey);
    bool Save(CAppSettings& settings, const QString& userKey) const;
};

class FileListColumns {
public:
    static constexpr int32_t kTitle = 1;
    static constexpr int32_t kFileName = 2;
    static constexpr int32_t kCategory = 4;

    // Title 230 and Category 65, both visible.
    FileListColumns();

    // The records of a stored value; the default set when the value is missing, holds no
    // visible record, or lacks the Title or the Category record. Bytes after the last whole
    // record are ignored.
    static FileListColumns FromBytes(const std::optional<QByteArray>& bytes);
    QByteArray ToBytes() const;

    // The user's "FileList" / "Columns" value, read and written through the settings.
    static FileListColumns Load(const CAppSettings& settings, const QString& userKey);
    bool Save(CAppSettings& settings, const QString& userKey) const;

    const std::vector<FileListColumn>& Records() const { return records_; }
    // The ids of the records that become list columns, in display order: visible ones
    // whose id the list knows.
    std::vector<int32_t> ShownIds() const;
    // The list's column i had widths[i]: that width goes into record i, the record at the
    // same position, whether or not that record is the one shown there.
    void TakeWidths(const std::vector<int>& widths);

    // "Title", "File name", "Category"; empty for an unknown id.
    static QString HeaderText(int32_t id);
    // The stored width of the shown column with this id, or 0.
    int WidthOf(int32_t id) const;

private:
    explicit FileListColumns(std::vector<FileListColumn> records) : records_(std::move(records)) {}
    std::vector<FileListColumn> records_;
};
