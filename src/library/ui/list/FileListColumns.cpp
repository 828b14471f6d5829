/*
 * Keeps the outline list's column layout and its sort and category view in the user's settings
 * section. Columns are stored as one binary value of fixed 9-byte little-endian records, which
 * FromBytes parses and checks and ToBytes writes back; Load and Save wrap these around the
 * settings. FileListView reads and writes the sort column, sort direction and category filter as
 * separate values and falls back to defaults on unknown or missing ones.
 */
#include "library/ui/list/FileListColumns.h"

#include <QtEndian>

#include "config/CAppSettings.h"
#include "config/ConfigTable.h"

namespace {

// A record is a 4-byte id, a 4-byte width and 1 visibility byte; two records make 18 bytes.
constexpr int kRecordSize = 9;

// Only the three column ids the list can show; other ids are skipped by ShownIds and refused as a
// sort column.
bool IsKnown(int32_t id) {
    return id == FileListColumns::kTitle || id == FileListColumns::kFileName || id == FileListColumns::kCategory;
}

}  // namespace

FileListColumns::FileListColumns()
    : records_{{kTitle, 230, true}, {kCategory, 65, true}} {}

FileListColumns FileListColumns::FromBytes(const std::optional<QByteArray>& bytes) {
    if (!bytes) return {};
    std::vector<FileListColumn> records;
    const auto* data = reinterpret_cast<const uchar*>(bytes->constData());
    // Bytes short of a full record at the end are ignored: 20 bytes give two records and drop the
    // last 2.
    for (qsizetype at = 0; at + kRecordSize <= bytes->size(); at += kRecordSize) {
        FileListColumn c;
        c.id = qFromLittleEndian<qint32>(data + at);
        c.width = qFromLittleEndian<qint32>(data + at + 4);
        c.visible = data[at + 8] != 0;
        records.push_back(c);
    }
    bool anyVisible = false, hasTitle = false, hasCategory = false;
    for (const auto& c : records) {
        anyVisible = anyVisible || c.visible;
        hasTitle = hasTitle || c.id == kTitle;
        hasCategory = hasCategory || c.id == kCategory;
    }
    // Nothing visible, or no Title or Category record (shown or not), discards every record and
    // gives the defaults, as absent bytes do.
    if (!anyVisible || !hasTitle || !hasCategory) return {};
    return FileListColumns(std::move(records));
}

QByteArray FileListColumns::ToBytes() const {
    // Zero-filled at exactly records × 9 bytes, so FromBytes reads back the same records.
    QByteArray out(static_cast<qsizetype>(records_.size()) * kRecordSize, '\0');
    auto* data = reinterpret_cast<uchar*>(out.data());
    for (size_t i = 0; i < records_.size(); ++i) {
        uchar* at = data + i * kRecordSize;
        qToLittleEndian<qint32>(records_[i].id, at);
        qToLittleEndian<qint32>(records_[i].width, at + 4);
        at[8] = records_[i].visible ? 1 : 0;
    }
    return out;
}

FileListColumns FileListColumns::Load(const CAppSettings& settings, const QString& userKey) {
    return FromBytes(settings.GetBinary(CAppSettings::UserSection(userKey, config::kFileListSubkey),
                                        config::kFileListColumns));
}

bool FileListColumns::Save(CAppSettings& settings, const QString& userKey) const {
    return settings.WriteBinary(CAppSettings::UserSection(userKey, config::kFileListSubkey),
                                config::kFileListColumns, ToBytes());
}

FileListView FileListView::Load(const CAppSettings& settings, const QString& userKey) {
    const QString section = CAppSettings::UserSection(userKey, config::kFileListSubkey);
    FileListView view;
    // The stored id is kept only when it is a known column; otherwise the default already in
    // sortColumnId stays.
    const int32_t id = settings.GetInt(section, config::kFileListSortColumn, view.sortColumnId);
    if (IsKnown(id)) view.sortColumnId = id;
    view.ascending = settings.GetInt(section, config::kFileListSortAscending, 1) != 0;
    view.category = settings.GetString(section, config::kFileListCategory, QString());
    // An empty stored category forces all-categories mode, which then clears the category, so
    // category is non-empty exactly while a filter is on.
    view.allCategories = settings.GetInt(section, config::kFileListAllCategories, 1) != 0 || view.category.isEmpty();
    if (view.allCategories) view.category.clear();
    return view;
}

bool FileListView::Save(CAppSettings& settings, const QString& userKey) const {
    const QString section = CAppSettings::UserSection(userKey, config::kFileListSubkey);
    bool ok = settings.WriteInt(section, config::kFileListSortColumn, sortColumnId);
    // Each write is tried even after an earlier one failed; ok ends false if any of them did.
    ok = settings.WriteInt(section, config::kFileListSortAscending, ascending ? 1 : 0) && ok;
    ok = settings.WriteInt(section, config::kFileListAllCategories, allCategories ? 1 : 0) && ok;
    // In all-categories mode an empty category is stored, matching what Load produces.
    ok = settings.WriteString(section, config::kFileListCategory, allCategories ? QString() : category) && ok;
    return ok;
}

std::vector<int32_t> FileListColumns::ShownIds() const {
    std::vector<int32_t> ids;
    for (const auto& c : records_) {
        // A visible record with an unknown id is left out, so the list never gets a column it
        // cannot show.
        if (c.visible && IsKnown(c.id)) ids.push_back(c.id);
    }
    return ids;
}

void FileListColumns::TakeWidths(const std::vector<int>& widths) {
    // Widths pair with records by position, hidden records included; extra widths or extra records
    // are left as they are.
    for (size_t i = 0; i < widths.size() && i < records_.size(); ++i) records_[i].width = widths[i];
}

QString FileListColumns::HeaderText(int32_t id) {
    switch (id) {
    case kTitle: return QStringLiteral("Title");
    case kFileName: return QStringLiteral("File name");
    case kCategory: return QStringLiteral("Category");
    default: return {};
    }
}

int FileListColumns::WidthOf(int32_t id) const {
    for (const auto& c : records_) {
        // The first visible record with this id wins; a hidden or absent id gives 0.
        if (c.visible && c.id == id) return c.width;
    }
    return 0;
}
