/*
 * Tests the choices behind the file list: which context menu entries a clicked row and selection
 * size get, the command labels, the lines drawn while dragging, which drags and drops are allowed,
 * and how a drop is planned and then carried out on disk. Rows are given as RowRef constants, a
 * root row or a file row for each root kind. The drop cases build a real data folder with a
 * template, an outline and a conflict, plan with PlanDrop, apply with ApplyDrop, and compare the
 * files on disk, the roots' listing, the categories and the document UIDs with each case.
 */
#include "library/ui/list/FileListChoices.h"

#include <QFile>
#include <gtest/gtest.h>

#include "ListFixture.h"
#include "library/CFileTreeRoot.h"
#include "storage/COutlineDatabase.h"

namespace {

using namespace filelist;
using C = ListCommand;
using listtest::DataFolder;

// Root rows of each kind; the boolean is true here and false for the file rows below, and the menu
// and drag cases turn on that difference.
constexpr RowRef kOutlinesRoot{RootKind::Outlines, true, 0}, kTemplatesRoot{RootKind::Templates, true, 1},
    kConflictsRoot{RootKind::Conflicts, true, 2};
constexpr RowRef kOutline{RootKind::Outlines, false, 0}, kTemplate{RootKind::Templates, false, 1},
    kConflict{RootKind::Conflicts, false, 2};

// name becomes the test's name suffix, selected is how many rows are selected, and entries is the
// exact ordered list MenuEntries must return.
struct MenuCase {
    const char* name;
    RowRef row;
    int selected;
    std::vector<C> entries;
};

class ContextMenu : public ::testing::TestWithParam<MenuCase> {};

TEST_P(ContextMenu, OffersWhatFitsTheClickedRow) {
    EXPECT_EQ(MenuEntries(GetParam().row, GetParam().selected), GetParam().entries);
}

// A single file row gets the full menu for its kind, while more than one selected drops Rename,
// Duplicate and SaveAsTemplate but keeps Delete, New and, for templates, NewFromTemplate. The
// conflicts root gets no menu at any selection size and a conflict file only Delete; other root
// rows offer New however many rows are selected.
INSTANTIATE_TEST_SUITE_P(
    FileList, ContextMenu,
    ::testing::Values(MenuCase{"OutlinesRoot", kOutlinesRoot, 1, {C::New}},
                      MenuCase{"TemplatesRoot", kTemplatesRoot, 1, {C::New}},
                      MenuCase{"ConflictsRootNoMenu", kConflictsRoot, 1, {}},
                      MenuCase{"ConflictsRootNoMenuWithSeveral", kConflictsRoot, 3, {}},
                      MenuCase{"Outline", kOutline, 1, {C::Rename, C::SaveAsTemplate, C::Duplicate, C::Delete, C::New}},
                      MenuCase{"Template", kTemplate, 1, {C::Rename, C::NewFromTemplate, C::Duplicate, C::Delete, C::New}},
                      MenuCase{"Conflict", kConflict, 1, {C::Delete}},
                      MenuCase{"SeveralOutlines", kOutline, 2, {C::Delete, C::New}},
                      MenuCase{"SeveralTemplates", kTemplate, 4, {C::NewFromTemplate, C::Delete, C::New}},
                      MenuCase{"SeveralConflicts", kConflict, 2, {C::Delete}},
                      MenuCase{"RootWithSeveral", kTemplatesRoot, 2, {C::New}}),
    [](const auto& info) { return std::string(info.param.name); });

// Besides the labels, the test fixes the integer values behind two commands, so renumbering the
// enum fails here.
TEST(FileListChoices, CommandTexts) {
    EXPECT_EQ(CommandText(C::Rename), "Rename");
    EXPECT_EQ(CommandText(C::NewFromTemplate), "New outline from template");
    EXPECT_EQ(CommandText(C::SaveAsTemplate), "Save as Template");
    EXPECT_EQ(CommandText(C::Duplicate), "Duplicate");
    EXPECT_EQ(CommandText(C::Delete), "Delete");
    EXPECT_EQ(CommandText(C::New), "New");
    EXPECT_EQ(CommandText(C::MoveToOutlines), "Move to Outlines");
    EXPECT_EQ(static_cast<int>(C::Rename), 32813);
    EXPECT_EQ(static_cast<int>(C::NewFromTemplate), 32853);
}

TEST(FileListChoices, DragPictureLines) {
    struct Case {
        QStringList rows, lines;
    };
    // Up to three rows are drawn as they are; from four on only the first and last remain with a
    // dotted line between them, so five rows a to e give a, dots, e.
    const Case cases[] = {
        {{"a"}, {"a"}},
        {{"a", "b"}, {"a", "b"}},
        {{"a", "b", "c"}, {"a", "b", "c"}},
        {{"a", "b", "c", "d"}, {"a", ".............", "d"}},
        {{"a", "b", "c", "d", "e"}, {"a", ".............", "e"}},
    };
    for (const Case& c : cases) EXPECT_EQ(DragLines(c.rows), c.lines);
}

TEST(FileListChoices, WhatMayBeDraggedAndWhereItLands) {
    const RowRef otherOutline{RootKind::Outlines, false, 0};
    // DragAllowed takes the row the drag started on and the whole selection.
    EXPECT_TRUE(DragAllowed(kOutline, {kOutline, otherOutline}));
    EXPECT_TRUE(DragAllowed(kConflict, {kConflict}));
    EXPECT_FALSE(DragAllowed(kOutlinesRoot, {kOutlinesRoot})) << "roots cannot be dragged";
    EXPECT_FALSE(DragAllowed(kOutline, {kOutline, kTemplate})) << "one root at a time";
    EXPECT_TRUE(DragAllowed(kOutline, {kOutline, kOutlinesRoot})) << "its own root row comes along...";
    EXPECT_FALSE(DropAccepted({kOutline, kOutlinesRoot}, kTemplatesRoot)) << "...and stops the drop";

    // A template file row and the conflicts root accept drops, an outline file row and the
    // outlines root do not; the second argument is 0 in each case.
    EXPECT_TRUE(IsDropTarget(kTemplate, 0));
    EXPECT_TRUE(IsDropTarget(kConflictsRoot, 0));
    EXPECT_FALSE(IsDropTarget(kOutline, 0));
    EXPECT_FALSE(IsDropTarget(kOutlinesRoot, 0));

    // A template may land on an outline file row and outlines on the templates root; a target of
    // the source's own kind, or an empty selection, is refused.
    EXPECT_TRUE(DropAccepted({kTemplate}, kOutline));
    EXPECT_TRUE(DropAccepted({kOutline, otherOutline}, kTemplatesRoot));
    EXPECT_FALSE(DropAccepted({kTemplate}, kTemplatesRoot));
    EXPECT_FALSE(DropAccepted({}, kTemplatesRoot));
}

struct DropCase {
    const char* name;
    QString source;                  // relative to the data folder
    RootKind targetKind;
    // The category filter the list shows, handed to PlanDrop; nullopt means no filter.
    std::optional<QString> filter;
    std::vector<listtest::DiskFile> also;  // more files already there
    // Expected plan.copy; each copy case below also expects the source to remain.
    bool copy;
    std::optional<QString> category;       // the plan's
    // An empty target means the drop is refused: ApplyDrop returns an empty string and no file
    // appears.
    QString target;                        // relative; empty: nothing happens
    QString finalCategory;                 // of the resulting file
    bool sourceRemains;
};

// Lets gtest name a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class Drop : public ::testing::TestWithParam<DropCase> {};

// Returns the file's document UID, or an empty QString when it cannot be opened, so a result can
// be told apart from its source.
QString UidOf(const QString& path) {
    COutlineDatabase db;
    return db.Open(path, 0) ? db.GetDocUID() : QString();
}

TEST_P(Drop, CopiesTemplatesAndMovesTheRest) {
    const DropCase& c = GetParam();
    // Each case gets a fresh folder with a template, an outline and a conflict plus its own extra
    // files, so no case sees another's results.
    DataFolder data;
    std::vector<listtest::DiskFile> files{{"Plan.ort", "Plan", "Home"},
                                          {"Notes.orv", "Notes", "Home"},
                                          {"Conflicts/Clash.orv", "Clash", "Home"}};
    files.insert(files.end(), c.also.begin(), c.also.end());
    data.build(files);
    CRootList& roots = data.roots();
    const QString source = data.path(c.source);
    // Read before the drop, because a move removes the source.
    const QString uidBefore = UidOf(source);
    // The source root is found from the path itself, the target root by kind.
    const DropPlan plan =
        PlanDrop(roots, *roots.FindRootOf(source), *roots.FindRoot(c.targetKind), source, c.filter);
    EXPECT_EQ(plan.copy, c.copy);
    EXPECT_EQ(plan.category, c.category);

    const QString result = ApplyDrop(roots, source, plan);
    EXPECT_EQ(result, c.target.isEmpty() ? QString() : data.path(c.target));
    EXPECT_EQ(QFile::exists(source), c.sourceRemains);
    // A refused drop has no result file to inspect.
    if (c.target.isEmpty()) return;
    const CTreeData* info = roots.FindFile(result);
    ASSERT_NE(info, nullptr) << "the roots list the result";
    EXPECT_EQ(info->GetCategory(), c.finalCategory);
    EXPECT_NE(UidOf(result), uidBefore) << "the result is a document of its own";
    EXPECT_EQ(roots.FindFile(source) != nullptr, c.sourceRemains);
}

// Templates are copied into outlines: the copy takes the list's filter as its category, or Unfiled
// without one, and a name clash gives a new name such as Pl-1.orv for Plan. Outlines and conflicts
// are moved and keep their own category, and nothing, not even a template, lands on the conflicts
// root.
INSTANTIATE_TEST_SUITE_P(
    FileList, Drop,
    ::testing::Values(
        DropCase{"TemplateOnOutlinesUnfiltered", "Plan.ort", RootKind::Outlines, std::nullopt, {},
                 true, "Unfiled", "Plan.orv", "Unfiled", true},
        DropCase{"TemplateOnOutlinesTakesTheFilter", "Plan.ort", RootKind::Outlines, "Work", {},
                 true, "Work", "Plan.orv", "Work", true},
        DropCase{"TemplateOnOutlinesNextToItsNamesake", "Plan.ort", RootKind::Outlines, std::nullopt,
                 {{"Plan.orv", "Plan", "Home"}}, true, "Unfiled", "Pl-1.orv", "Unfiled", true},
        DropCase{"OutlineOnTemplatesMovesKeepingItsCategory", "Notes.orv", RootKind::Templates, "Work", {},
                 false, std::nullopt, "Notes.ort", "Home", false},
        DropCase{"ConflictBackToOutlines", "Conflicts/Clash.orv", RootKind::Outlines, std::nullopt, {},
                 false, std::nullopt, "Clash.orv", "Home", false},
        DropCase{"ConflictBackBesideItsNamesake", "Conflicts/Clash.orv", RootKind::Outlines, std::nullopt,
                 {{"Clash.orv", "Clash", "Home"}}, false, std::nullopt, "Cla-1.orv", "Home", false},
        DropCase{"NothingLandsOnConflicts", "Notes.orv", RootKind::Conflicts, std::nullopt, {},
                 false, std::nullopt, "", "", true},
        DropCase{"NoTemplateLandsOnConflicts", "Plan.ort", RootKind::Conflicts, std::nullopt, {},
                 true, std::nullopt, "", "", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
