/*
 * Builds a temporary data folder through the list fixture and checks the tree a FileListModel
 * exposes over its roots. That tree has root rows for outlines, templates and conflicts, with
 * numbered file rows beneath them. The parameterised cases refresh the model, replay user steps
 * (header clicks and category choices), then compare the one-text-per-row dump from ShownRows. The
 * standalone tests cover number padding, refreshing after files are added or roots are rebuilt,
 * out-of-range columns and indexes, the roles, fonts and icons a view reads, and a sort state that
 * survives rebuilt roots.
 */
#include "library/ui/list/FileListModel.h"

#include <QFile>
#include <QFont>
#include <QIcon>
#include <gtest/gtest.h>

#include "ListFixture.h"
#include "library/ui/list/FileListColumns.h"

namespace {

using listtest::DataFolder;
using listtest::DiskFile;
using listtest::ShownRows;

// A user's step: "sort N" clicks header N, anything else is chosen in the category combo.
struct ListCase {
    // Passed to the instantiation's name generator as the test's suffix, so it must stay a valid
    // gtest name (letters, digits, underscores).
    const char* name;
    std::vector<DiskFile> files;
    std::vector<QString> steps;
    // Expected ShownRows output: a root row shows only its title, and a file row shows "  N.
    // Title|file name|Category".
    QStringList rows;
};

class ListRows : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListRows, ShowTheFilteredSortedFilesNumberedPerRoot) {
    const auto& c = GetParam();
    DataFolder data;
    data.build(c.files);
    FileListModel model(&data.roots());
    // Three columns, so header positions in "sort N" steps count in this list: 0 is title, 1 is
    // file name, 2 is category.
    model.SetColumnIds({FileListColumns::kTitle, FileListColumns::kFileName, FileListColumns::kCategory});
    model.Refresh();
    for (const QString& step : c.steps) {
        // mid(5) drops the five characters of "sort " and toInt reads the header position; for
        // example, "sort 2" clicks the category header.
        if (step.startsWith("sort ")) model.SortByColumn(step.mid(5).toInt());
        else model.ChooseFilter(step);
    }
    EXPECT_EQ(ShownRows(model), c.rows);
}

// Titles and categories mix letter case, and the disk names do not follow title order (b.orv is
// Beta, c.orv is Gamma). "Work" beside "work" tells the exact-case filter apart from the
// case-blind sort, and the file under Conflicts/ makes the third root appear.
const std::vector<DiskFile> kMixed{
    {"b.orv", "Beta", "Work"},      {"a.orv", "alpha", "Home"},    {"c.orv", "Gamma", "work"},
    {"d.orv", "Delta", "Work"},     {"t2.ort", "Plan", "Home"},    {"t1.ort", "Agenda", "Work"},
    {"Conflicts/x.orv", "Xray", "Home"},
};

// Template rows show an empty category cell. In CategoryLeavesTemplatesInTheirOrder, "sort 0"
// turns title descending and "sort 2" switches to category ascending. Home then comes before Work
// and work, compared without case, and the tied rows keep the previous descending title order
// (Gamma, Delta, Beta). The templates keep Plan, Agenda.
INSTANTIATE_TEST_SUITE_P(
    FileList, ListRows,
    ::testing::Values(
        ListCase{"OneFilePerRoot",
                 {{"only.orv", "Only", "Unfiled"}, {"t.ort", "Form", "Work"}},
                 {},
                 {"Outlines", "  1. Only|only|Unfiled", "Templates", "  1. Form|t|"}},
        // Before any click the list is sorted by title, never in the folder's own order.
        ListCase{"StartsByTitleAscendingIgnoringLetterCase",
                 kMixed,
                 {},
                 {"Outlines", "  1. alpha|a|Home", "  2. Beta|b|Work", "  3. Delta|d|Work", "  4. Gamma|c|work",
                  "Templates", "  1. Agenda|t1|", "  2. Plan|t2|", "Conflicts", "  1. Xray|x|Home"}},
        ListCase{"TheSortedHeaderClickedIsDescending",
                 kMixed,
                 {"sort 0"},
                 {"Outlines", "  1. Gamma|c|work", "  2. Delta|d|Work", "  3. Beta|b|Work", "  4. alpha|a|Home",
                  "Templates", "  1. Plan|t2|", "  2. Agenda|t1|", "Conflicts", "  1. Xray|x|Home"}},
        ListCase{"FileNameColumnSortsByPath",
                 kMixed,
                 {"sort 1"},
                 {"Outlines", "  1. alpha|a|Home", "  2. Beta|b|Work", "  3. Gamma|c|work", "  4. Delta|d|Work",
                  "Templates", "  1. Agenda|t1|", "  2. Plan|t2|", "Conflicts", "  1. Xray|x|Home"}},
        ListCase{"CategoryLeavesTemplatesInTheirOrder",
                 kMixed,
                 {"sort 0", "sort 2"},
                 {"Outlines", "  1. alpha|a|Home", "  2. Gamma|c|work", "  3. Delta|d|Work", "  4. Beta|b|Work",
                  "Templates", "  1. Plan|t2|", "  2. Agenda|t1|", "Conflicts", "  1. Xray|x|Home"}},
        ListCase{"AnotherHeaderAfterDescendingIsAscending",
                 kMixed,
                 {"sort 2", "sort 2", "sort 0"},
                 {"Outlines", "  1. alpha|a|Home", "  2. Beta|b|Work", "  3. Delta|d|Work", "  4. Gamma|c|work",
                  "Templates", "  1. Agenda|t1|", "  2. Plan|t2|", "Conflicts", "  1. Xray|x|Home"}},
        ListCase{"FilterIsExactCaseOnOutlinesOnlyAndSortsFirstColumn",
                 kMixed,
                 {"Work"},
                 {"Outlines", "  1. Beta|b|Work", "  2. Delta|d|Work", "Templates", "  1. Agenda|t1|", "  2. Plan|t2|",
                  "Conflicts", "  1. Xray|x|Home"}},
        ListCase{"NumbersSkipHiddenRows",
                 kMixed,
                 {"sort 0", "work"},
                 {"Outlines", "  1. Gamma|c|work", "Templates", "  1. Plan|t2|", "  2. Agenda|t1|", "Conflicts",
                  "  1. Xray|x|Home"}},
        ListCase{"FilterKeepsTheChosenSort",
                 kMixed,
                 {"sort 0", "Work"},
                 {"Outlines", "  1. Delta|d|Work", "  2. Beta|b|Work", "Templates", "  1. Plan|t2|", "  2. Agenda|t1|",
                  "Conflicts", "  1. Xray|x|Home"}},
        ListCase{"AllShowsEveryOutlineAgain",
                 kMixed,
                 {"Home", "All"},
                 {"Outlines", "  1. alpha|a|Home", "  2. Beta|b|Work", "  3. Delta|d|Work", "  4. Gamma|c|work",
                  "Templates", "  1. Agenda|t1|", "  2. Plan|t2|", "Conflicts", "  1. Xray|x|Home"}},
        ListCase{"CategoryNobodyHasEmptiesOutlines",
                 kMixed,
                 {"Unfiled"},
                 {"Outlines", "Templates", "  1. Agenda|t1|", "  2. Plan|t2|", "Conflicts", "  1. Xray|x|Home"}},
        ListCase{"NoConflictsFolderNoConflictsRoot",
                 {{"a.orv", "A", "Unfiled"}},
                 {},
                 {"Outlines", "  1. A|a|Unfiled", "Templates"}},
        ListCase{"FileNameDropsOnlyTheLastExtension",
                 {{"x.v1.orv", "T", "Unfiled"}},
                 {},
                 {"Outlines", "  1. T|x.v1|Unfiled", "Templates"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Numbers are padded to three characters ("  1.", " 10."), but a four-digit number widens instead
// of being cut, so row 999 reads "1000." with no leading space.
TEST(FileListModel, WideNumbersKeepTheirDigits) {
    DataFolder data;
    std::vector<DiskFile> files;
    // Zero-padding to four digits makes title order equal creation order, so the row at index 9
    // holds T0009 and shows number 10.
    for (int i = 0; i < 1001; ++i) files.push_back({QString("f%1.orv").arg(i, 4, 10, QChar('0')), QString("T%1").arg(i, 4, 10, QChar('0')), "Unfiled"});
    data.build(files);
    FileListModel model(&data.roots());
    model.Refresh();
    // The first top-level row is the Outlines root.
    const QModelIndex outlines = model.index(0, 0);
    ASSERT_EQ(model.rowCount(outlines), 1001);
    EXPECT_EQ(model.data(model.index(9, 0, outlines)).toString(), " 10. T0009");
    EXPECT_EQ(model.data(model.index(999, 0, outlines)).toString(), "1000. T0999");
}

// Without SetColumnIds the columns are Title and Category, so each row has two cells. The click
// comes before any Refresh and turns the starting title-ascending order descending. Files added
// afterwards follow that order: Echo, Delta, Charlie, Beta.
TEST(FileListModel, RefreshKeepsTheLastOrderForFilesAddedSince) {
    DataFolder data;
    data.build({{"b.orv", "Beta", "Unfiled"}, {"d.orv", "Delta", "Unfiled"}});
    FileListModel model(&data.roots());
    model.SortByColumn(0);  // descending
    data.write({"c.orv", "Charlie", "Unfiled"});
    data.write({"e.orv", "Echo", "Unfiled"});
    // Each new file is passed to UpdateFile before Refresh, which then lists it.
    data.roots().UpdateFile(data.path("c.orv"));
    data.roots().UpdateFile(data.path("e.orv"));
    model.Refresh();
    EXPECT_EQ(ShownRows(model), (QStringList{"Outlines", "  1. Echo|Unfiled", "  2. Delta|Unfiled", "  3. Charlie|Unfiled",
                                             "  4. Beta|Unfiled", "Templates"}));
}

// Each of the three roots holds a file here, so top-level rows 0, 1 and 2 are Outlines, Templates
// and Conflicts.
TEST(FileListModel, RowsTellTheirKindPathAndLook) {
    DataFolder data;
    data.build({{"a.orv", "A", "Work"}, {"t.ort", "T", "Work"}, {"Conflicts/c.orv", "C", "Work"}});
    FileListModel model(&data.roots());
    QFont font("Sans", 13);
    // The list font is set before Refresh. Root rows return it as a bold copy at the same 13 point
    // size, while file rows return no font at all.
    model.SetListFont(font);
    model.Refresh();

    const QModelIndex outlines = model.index(0, 0), templates = model.index(1, 0), conflicts = model.index(2, 0);
    EXPECT_TRUE(model.IsRootRow(outlines));
    EXPECT_EQ(model.RootAt(conflicts), data.roots().FindRoot(RootKind::Conflicts));
    // A root row has no file behind it, so FileAt gives null.
    EXPECT_EQ(model.FileAt(outlines), nullptr);
    EXPECT_EQ(model.data(conflicts, FileListModel::RootKindRole).toInt(), static_cast<int>(RootKind::Conflicts));
    const QFont rootFont = model.data(outlines, Qt::FontRole).value<QFont>();
    EXPECT_TRUE(rootFont.bold());
    EXPECT_EQ(rootFont.pointSize(), 13);

    // The first file row under each of the three roots.
    const QModelIndex a = model.index(0, 0, outlines), t = model.index(0, 0, templates), c = model.index(0, 0, conflicts);
    EXPECT_FALSE(model.IsRootRow(a));
    EXPECT_FALSE(model.data(a, Qt::FontRole).isValid());
    EXPECT_EQ(model.FileAt(t), data.roots().FindFile(data.path("t.ort")));
    EXPECT_EQ(model.RootAt(c), data.roots().FindRoot(RootKind::Conflicts));
    EXPECT_EQ(model.data(c, FileListModel::PathRole).toString(), data.path("Conflicts/c.orv"));
    EXPECT_EQ(model.parent(c), conflicts);
    EXPECT_EQ(model.IndexOfPath(data.path("Conflicts/c.orv")), c);
    // "A.orv" differs from "a.orv" only in letter case, and it still yields an invalid index.
    EXPECT_FALSE(model.IndexOfPath(data.path("A.orv")).isValid()) << "paths match exactly";

    // The icons are rendered to 16x15 images so they can be compared pixel by pixel.
    const QImage outlineIcon = model.data(a, Qt::DecorationRole).value<QIcon>().pixmap(16, 15).toImage();
    const QImage templateIcon = model.data(t, Qt::DecorationRole).value<QIcon>().pixmap(16, 15).toImage();
    const QIcon folder = model.data(outlines, Qt::DecorationRole).value<QIcon>();
    EXPECT_FALSE(outlineIcon.isNull());
    EXPECT_NE(outlineIcon, templateIcon);
    EXPECT_NE(folder.pixmap(16, QIcon::Normal, QIcon::Off).toImage(), folder.pixmap(16, QIcon::Normal, QIcon::On).toImage())
        << "collapsed and expanded roots look different";
    // Only the first column carries an icon.
    EXPECT_FALSE(model.data(model.index(0, 1, outlines), Qt::DecorationRole).isValid());

    // These are the default columns' headers.
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Title");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Category");
}

TEST(FileListModel, UnknownColumnsAndIndexesAreHarmless) {
    DataFolder data;
    data.build({{"a.orv", "A", "Work"}});
    FileListModel model(&data.roots());
    model.Refresh();
    // Positions 5 and -1 lie outside the two default columns, so both clicks leave the order at
    // title ascending.
    model.SortByColumn(5);
    model.SortByColumn(-1);
    EXPECT_EQ(model.SortColumn(), 0) << "still by title";
    EXPECT_TRUE(model.SortAscending());
    const QModelIndex outlines = model.index(0, 0);
    // Row 1 is past the single file, and column 2 is past the two columns.
    EXPECT_FALSE(model.index(1, 0, outlines).isValid());
    EXPECT_FALSE(model.index(0, 2, outlines).isValid());
    // There is no Conflicts folder here, so only the Outlines and Templates roots exist.
    EXPECT_FALSE(model.index(3, 0).isValid());
    EXPECT_EQ(model.rowCount(model.index(0, 1)), 0) << "only the first column carries the tree";
    // An invalid index yields null from both lookups.
    EXPECT_EQ(model.FileAt(QModelIndex()), nullptr);
    EXPECT_EQ(model.RootAt(QModelIndex()), nullptr);
}

TEST(FileListModel, AnOrderSetOrChosenOutlivesRootsBuiltAnew) {
    // Roots come from the folder in its own order whenever the library is read again (a
    // start, a sync, a user switch): the list keeps its order through that.
    DataFolder data;
    data.build({{"b.orv", "Beta", "Work"}, {"a.orv", "Alpha", "Zoo"}, {"c.orv", "Gamma", "Arts"}});
    const QString folder = data.roots().GetDataFolder();
    FileListModel model(&data.roots());
    // The sort is given by column id, not by position. SortColumn then reports 1, the category's
    // position among Title and Category.
    model.SetSortState(FileListColumns::kCategory, false);
    EXPECT_EQ(model.SortColumn(), 1);
    model.Refresh();
    // Categories descending: Zoo, Work, Arts.
    const QStringList byCategoryDown{"Outlines", "  1. Alpha|Zoo", "  2. Beta|Work", "  3. Gamma|Arts", "Templates"};
    EXPECT_EQ(ShownRows(model), byCategoryDown);
    // The roots are rebuilt from the same folder in its own order, and the list keeps the order
    // that was set.
    data.roots().BuildRoots(folder);
    data.roots().ScanAll();
    model.Refresh();
    EXPECT_EQ(ShownRows(model), byCategoryDown);
    // A different header sorts ascending. Title ascending gives the same rows as category
    // descending here, so only the column-id check below tells the two apart.
    model.SortByColumn(0);
    data.roots().BuildRoots(folder);
    data.roots().ScanAll();
    model.Refresh();
    EXPECT_EQ(ShownRows(model), (QStringList{"Outlines", "  1. Alpha|Zoo", "  2. Beta|Work", "  3. Gamma|Arts", "Templates"}));
    EXPECT_EQ(model.SortColumnId(), FileListColumns::kTitle);
}

TEST(FileListModel, RootsRebuiltElsewhereShowAfterRefresh) {
    DataFolder data;
    data.build({{"a.orv", "A", "Work"}});
    FileListModel model(&data.roots());
    model.Refresh();
    // Written after the first Refresh; path("") is the folder with a trailing slash, which
    // BuildRoots is given below.
    data.write({"Conflicts/c.orv", "C", "Work"});
    data.roots().BuildRoots(data.path(""));
    data.roots().ScanAll();
    model.Refresh();
    EXPECT_EQ(ShownRows(model), (QStringList{"Outlines", "  1. A|Work", "Templates", "Conflicts", "  1. C|Work"}));
}

}  // namespace
