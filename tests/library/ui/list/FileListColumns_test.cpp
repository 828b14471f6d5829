/*
 * Tests the stored column layout of the file list and the per-user sort and filter settings.
 * FromBytes reads a blob of 9-byte records, a little-endian 4-byte id, a little-endian 4-byte
 * width and one flag byte, and falls back to the default Title and Category columns when the data
 * gives no usable layout; ShownIds lists the visible, known columns in stored order. TakeWidths
 * writes the list's widths back by position, and Save and Load keep the blob and the view settings
 * in a FileList section under each user's key in CAppSettings, backed here by an in-memory store.
 */
#include "library/ui/list/FileListColumns.h"

#include <gtest/gtest.h>

#include "config/CAppSettings.h"
#include "platform/MemorySettingsStore.h"

namespace {

// Builds one record by hand, low byte first: rec(1, 230, 1) is 01 00 00 00 E6 00 00 00 01.
QByteArray rec(int32_t id, int32_t width, uint8_t flag) {
    QByteArray b;
    for (int i = 0; i < 4; ++i) b += static_cast<char>((static_cast<uint32_t>(id) >> (8 * i)) & 0xFF);
    for (int i = 0; i < 4; ++i) b += static_cast<char>((static_cast<uint32_t>(width) >> (8 * i)) & 0xFF);
    b += static_cast<char>(flag);
    return b;
}

// The default layout: Title (id 1) at width 230 and Category (id 4) at 65, both visible.
const std::vector<FileListColumn> kDefault{{1, 230, true}, {4, 65, true}};

struct StoredCase {
    const char* name;
    std::optional<QByteArray> stored;
    std::vector<FileListColumn> records;
    std::vector<int32_t> shown;
};

class StoredColumns : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredColumns, ReadAsTheListShowsThem) {
    const auto& c = GetParam();
    const FileListColumns columns = FileListColumns::FromBytes(c.stored);
    EXPECT_EQ(columns.Records(), c.records);
    EXPECT_EQ(columns.ShownIds(), c.shown);
}

// A layout without a Title or a Category record, or with nothing visible, falls back to the
// default just like missing or empty data. Otherwise every record is kept in stored order, hidden
// ones and unknown ids included, while ShownIds lists only the visible known ones; any nonzero
// flag counts as visible, a trailing piece shorter than 9 bytes is dropped, and widths are taken
// as stored.
INSTANTIATE_TEST_SUITE_P(
    FileList, StoredColumns,
    ::testing::Values(
        StoredCase{"Missing", std::nullopt, kDefault, {1, 4}},
        StoredCase{"Empty", QByteArray(), kDefault, {1, 4}},
        StoredCase{"NothingVisible", rec(1, 100, 0) + rec(4, 50, 0), kDefault, {1, 4}},
        StoredCase{"WithoutCategory", rec(1, 100, 1) + rec(2, 80, 1), kDefault, {1, 4}},
        StoredCase{"WithoutTitle", rec(2, 80, 1) + rec(4, 50, 1), kDefault, {1, 4}},
        StoredCase{"AllThreeInStoredOrder", rec(4, 50, 1) + rec(1, 300, 1) + rec(2, 80, 1),
                   {{4, 50, true}, {1, 300, true}, {2, 80, true}}, {4, 1, 2}},
        StoredCase{"HiddenRecordsKeptButNotShown", rec(1, 200, 1) + rec(2, 80, 0) + rec(4, 70, 0),
                   {{1, 200, true}, {2, 80, false}, {4, 70, false}}, {1}},
        StoredCase{"UnknownIdKeptButNotShown", rec(1, 200, 1) + rec(3, 10, 1) + rec(4, 70, 1),
                   {{1, 200, true}, {3, 10, true}, {4, 70, true}}, {1, 4}},
        StoredCase{"AnyNonZeroFlagIsVisible", rec(1, 200, 2) + rec(4, 70, 1),
                   {{1, 200, true}, {4, 70, true}}, {1, 4}},
        StoredCase{"TrailingPartialRecordIgnored", rec(1, 200, 1) + rec(4, 70, 1) + QByteArray("\x02\x00\x00", 3),
                   {{1, 200, true}, {4, 70, true}}, {1, 4}},
        StoredCase{"NegativeAndLargeWidths", rec(1, -5, 1) + rec(4, 0x12345678, 1),
                   {{1, -5, true}, {4, 0x12345678, true}}, {1, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

// ToBytes writes records in the same form, so a stored layout survives a read and a write byte for
// byte, hidden records and large widths included.
TEST(FileListColumns, BytesAreNineBytesPerRecordLittleEndian) {
    EXPECT_EQ(FileListColumns().ToBytes(), rec(1, 230, 1) + rec(4, 65, 1));
    const QByteArray stored = rec(4, 50, 1) + rec(2, 80, 0) + rec(1, 0x01020304, 1);
    EXPECT_EQ(FileListColumns::FromBytes(stored).ToBytes(), stored);
}

TEST(FileListColumns, WidthsGoBackToTheRecordsAtTheSamePosition) {
    // The list's columns are the visible records only; a width lands on the record at the
    // column's position, which with a hidden record in front is not the one shown there.
    FileListColumns columns = FileListColumns::FromBytes(rec(2, 80, 0) + rec(1, 200, 1) + rec(4, 70, 1));
    // Two widths for the two shown columns: 250 lands on hidden record 2 at position 0 and 90 on
    // Title at position 1, while Category keeps 70.
    columns.TakeWidths({250, 90});
    EXPECT_EQ(columns.Records(),
              (std::vector<FileListColumn>{{2, 250, false}, {1, 90, true}, {4, 70, true}}));
    // Widths beyond the record count are dropped: 1, 2 and 3 fill the three records and 4 and 5 go
    // nowhere.
    columns.TakeWidths({1, 2, 3, 4, 5});
    EXPECT_EQ(columns.Records(), (std::vector<FileListColumn>{{2, 1, false}, {1, 2, true}, {4, 3, true}}));
}

TEST(FileListColumns, SavedUnderTheUsersFileListSection) {
    platform::MemorySettingsStore store;
    CAppSettings settings(store);
    EXPECT_EQ(FileListColumns::Load(settings, "IPhone - A").Records(), kDefault);

    FileListColumns columns = FileListColumns::FromBytes(rec(1, 200, 1) + rec(2, 80, 1) + rec(4, 70, 1));
    columns.TakeWidths({210, 90, 60});
    ASSERT_TRUE(columns.Save(settings, "IPhone - A"));
    // The blob is stored as Columns in the user's FileList section; a user with nothing saved,
    // before or after, loads the default.
    EXPECT_EQ(settings.GetBinary("IPhone - A\\FileList", "Columns"), columns.ToBytes());
    EXPECT_EQ(FileListColumns::Load(settings, "IPhone - A").Records(), columns.Records());
    EXPECT_EQ(FileListColumns::Load(settings, "IPhone - B").Records(), kDefault);
}

// FileListView holds the sort column id, the sort direction, whether all categories are shown, and
// the chosen category.
TEST(FileListView, OrderAndFilterAreKeptPerUser) {
    platform::MemorySettingsStore store;
    CAppSettings settings(store);
    const FileListView fresh;
    EXPECT_EQ(FileListView::Load(settings, "IPhone - A"), fresh);
    EXPECT_EQ(fresh.sortColumnId, FileListColumns::kTitle) << "a list nobody sorted yet is sorted by title";
    EXPECT_TRUE(fresh.ascending);
    EXPECT_TRUE(fresh.allCategories);

    const FileListView views[] = {
        {FileListColumns::kCategory, false, false, "Work"},
        {FileListColumns::kFileName, true, true, ""},
        {FileListColumns::kTitle, false, false, "Home & Garden"},
    };
    // Each view overwrites the previous save for the same user, while user B reads the defaults
    // every time.
    for (const FileListView& view : views) {
        ASSERT_TRUE(view.Save(settings, "IPhone - A"));
        EXPECT_EQ(FileListView::Load(settings, "IPhone - A"), view);
        EXPECT_EQ(FileListView::Load(settings, "IPhone - B"), fresh) << "another user has his own";
    }

    // Values a hand or an older program left: an unknown column sorts by title, a filter
    // without its category shows everything.
    settings.WriteInt("IPhone - C\\FileList", "SortColumn", 9);
    settings.WriteInt("IPhone - C\\FileList", "SortAscending", 0);
    settings.WriteInt("IPhone - C\\FileList", "AllCategories", 0);
    // Column 9 is not known, so the title is used; AllCategories 0 with no saved category still
    // loads as showing everything, while the stored descending order is kept.
    EXPECT_EQ(FileListView::Load(settings, "IPhone - C"), (FileListView{FileListColumns::kTitle, false, true, ""}));
}

TEST(FileListColumns, HeaderTexts) {
    EXPECT_EQ(FileListColumns::HeaderText(1), "Title");
    EXPECT_EQ(FileListColumns::HeaderText(2), "File name");
    EXPECT_EQ(FileListColumns::HeaderText(4), "Category");
    // Id 3 is not a known column and has no header text.
    EXPECT_EQ(FileListColumns::HeaderText(3), "");
}

}  // namespace
