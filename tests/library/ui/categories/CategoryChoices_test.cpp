/*
 * Tests the logic behind the category box and the category editor without opening the dialog. It
 * covers building the box's entries, choosing, refilling and reselecting them, mapping popup
 * command ids back to categories, the name and row rules the dialog relies on, and the editor
 * carrying a rename or a deletion into the list, the box and the outline files on disk. The Box
 * object records every filter change and list refresh the choices report. The Library object adds
 * outlines on disk, including a template and a category that differs only in case, to show which
 * files are left alone.
 */
#include "library/ui/categories/CategoryChoices.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "library/LibraryFixture.h"
#include "library/CRootList.h"
#include "storage/COutlineDatabase.h"

namespace {

using namespace categories;
using librarytest::outlineXml;
using librarytest::readFile;
using librarytest::writeFile;

QStringList Texts(const std::vector<ComboEntry>& entries) {
    QStringList out;
    for (const ComboEntry& e : entries) out << e.text;
    return out;
}

// ResetToUnfiled leaves only Unfiled, and the names are appended after it in the given order, so
// Unfiled is always position 0.
void FillList(CCategoryList& list, const QStringList& names) {
    list.ResetToUnfiled();
    for (const QString& n : names) list.Add(GenerateUID(), n);
}

// ---- The box's entries -----------------------------------------------------------------

TEST(CategoryComboEntries, AllCategoriesInListOrderBetweenTheMarkers) {
    // The entries keep the store's order, not a sorted one. With All they run All, Unfiled, the
    // categories, then the edit marker; without All, Unfiled comes first.
    struct Case {
        const char* name;
        QStringList categories;
        bool withAll;
        QStringList expected;
    } cases[] = {
        {"fresh library", {}, true, {"All", "Unfiled", "Edit Categories ..."}},
        {"store order, not sorted", {"Work", "Home", "Art"}, true,
         {"All", "Unfiled", "Work", "Home", "Art", "Edit Categories ..."}},
        {"without All", {"Work"}, false, {"Unfiled", "Work", "Edit Categories ..."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCategoryList list;
        FillList(list, c.categories);
        const auto entries = ComboEntries(list, c.withAll);
        EXPECT_EQ(Texts(entries), c.expected);
        EXPECT_EQ(entries.back().uid, kEditMarkerUID);
        // Unfiled sits at index 1 behind All, or at index 0 when All is left out.
        EXPECT_EQ(entries[c.withAll ? 1 : 0].uid, kUnfiledCategoryUID);
        if (c.withAll) {
            EXPECT_EQ(entries.front().uid, kAllMarkerUID);
        }
    }
}

// ---- Choosing, refilling and reselecting -----------------------------------------------

// A fresh box over All, Unfiled, Work, Home, Workshop, Edit Categories ... that records
// what it tells the list and the main window.
struct Box {
    // The callbacks are installed before Fill. The Reselect test's single recorded filter shows
    // that neither Fill nor SetFilter report a change; only Reselect does. The entries are 0 All,
    // 1 Unfiled, 2 Work, 3 Home, 4 Workshop, 5 Edit Categories ....
    Box() {
        FillList(list, {"Work", "Home", "Workshop"});
        choices.onFilterChanged = [this](const ListFilter& f) { filters.push_back(f); };
        choices.onRefreshList = [this] { ++refreshes; };
        choices.Fill(true);
    }
    QString selectedText() const {
        // A negative index means no entry is selected; it yields an empty string.
        const int i = choices.SelectedIndex();
        return i < 0 ? QString() : choices.Entries()[i].text;
    }

    CCategoryList list;
    CategoryChoices choices{list};
    std::vector<ListFilter> filters;
    int refreshes = 0;
};

// Choosing 3 and then 5 picks Home and then the edit marker. The marker returns EditCategories and
// leaves Home selected, filtered and current. Choosing the marker first falls back to entry 0,
// All, with no current category. All clears the filter but makes Unfiled the current category.
TEST(CategoryChoices, ChoosingAnEntrySetsFilterAndCurrentCategory) {
    struct Case {
        const char* name;
        std::vector<int> chosen;  // the user's choices in order
        QString selected;
        ListFilter filter;
        QString current;  // empty: none
        int editRequests;
    } cases[] = {
        {"a category filters on it", {2}, "Work", {false, "Work"}, "Work", 0},
        {"All clears the filter and makes Unfiled current", {3, 0}, "All", {true, ""}, "Unfiled", 0},
        {"Unfiled filters like any category", {1}, "Unfiled", {false, "Unfiled"}, "Unfiled", 0},
        {"Edit Categories keeps the previous entry", {3, 5}, "Home", {false, "Home"}, "Home", 1},
        {"Edit Categories before any choice selects the first entry", {5}, "All", {true, ""}, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Box box;
        int editRequests = 0;
        for (int i : c.chosen) {
            const auto outcome = box.choices.Choose(i);
            EXPECT_NE(outcome, CategoryChoices::Outcome::OutOfRange);
            if (outcome == CategoryChoices::Outcome::EditCategories) ++editRequests;
        }
        EXPECT_EQ(box.selectedText(), c.selected);
        EXPECT_EQ(box.choices.Filter(), c.filter);
        EXPECT_EQ(box.choices.CurrentCategoryName(), c.current);
        EXPECT_EQ(editRequests, c.editRequests);
        // The marker never reaches the list as a filter.
        for (const ListFilter& f : box.filters) EXPECT_NE(f.name, "Edit Categories ...");
    }
}

TEST(CategoryChoices, OutOfRangeChoiceChangesNothing) {
    Box box;
    box.choices.Choose(2);
    // Index 6 is one past the last entry, 5. It and -1 are refused without moving the selection
    // away from Work.
    EXPECT_EQ(box.choices.Choose(6), CategoryChoices::Outcome::OutOfRange);
    EXPECT_EQ(box.choices.Choose(-1), CategoryChoices::Outcome::OutOfRange);
    EXPECT_EQ(box.selectedText(), "Work");
}

// Refill matches the old selection by text, ignoring letter case, and adopts the new spelling, as
// in Home becoming HOME. A vanished entry falls back to All with Unfiled current. Each refill asks
// for exactly one list refresh.
TEST(CategoryChoices, RefillFindsTheSameTextAndSetsTheCurrentCategoryFromIt) {
    struct Case {
        const char* name;
        int chosen;
        std::function<void(CCategoryList&)> change;
        QString selected;
        QString current;
    } cases[] = {
        {"a category added keeps the entry", 3,
         [](CCategoryList& l) { l.Add(GenerateUID(), "Art"); }, "Home", "Home"},
        {"letter case aside", 3, [](CCategoryList& l) { l.FindByName("Home")->name = "HOME"; }, "HOME", "HOME"},
        {"a vanished entry falls back to All", 3, [](CCategoryList& l) { l.Remove(l.FindByName("Home")); }, "All",
         "Unfiled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Box box;
        box.choices.Choose(c.chosen);
        c.change(box.list);
        box.choices.Refill();
        EXPECT_EQ(box.selectedText(), c.selected);
        EXPECT_EQ(box.choices.CurrentCategoryName(), c.current);
        EXPECT_EQ(box.refreshes, 1);
    }
}

// Reselect moves a filter on the old name to the replacement and keeps any other filter. It
// matches ignoring case and takes the entry's spelling. A name that is only a prefix finds the
// first entry starting with it: "Wor" gives Work at index 2, not Workshop at 4. A name matching
// nothing falls back to All and clears the filter.
TEST(CategoryChoices, ReselectFollowsTheFilterOrItsReplacement) {
    struct Case {
        const char* name;
        ListFilter filter;
        QString oldName, replacement;
        QString selected;
        ListFilter after;
    } cases[] = {
        {"all categories stay on All", {true, ""}, "Work", "Office", "All", {true, ""}},
        {"the filter on the old name moves to the new", {false, "Work"}, "Work", "Unfiled", "Unfiled",
         {false, "Unfiled"}},
        {"another filter stays", {false, "Home"}, "Work", "Unfiled", "Home", {false, "Home"}},
        {"letter case aside", {false, "home"}, "Work", "Unfiled", "Home", {false, "Home"}},
        {"a prefix finds its first entry", {false, "Wor"}, "X", "Y", "Work", {false, "Work"}},
        {"nothing matching gives All", {false, "Gone"}, "X", "Y", "All", {true, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Box box;
        box.choices.SetFilter(c.filter);
        box.choices.Reselect(c.oldName, c.replacement);
        EXPECT_EQ(box.selectedText(), c.selected);
        EXPECT_EQ(box.choices.Filter(), c.after);
        ASSERT_EQ(box.filters.size(), 1u);
        EXPECT_EQ(box.filters.back(), c.after);
    }
}

// ---- The categories popup ---------------------------------------------------------------

TEST(CategoriesPopup, CommandIdsMapBackToTheCategoryAtTheirPosition) {
    // Command ids count from 255 for list position 0: 255 is Unfiled, 256 Work and 257 Home. So
    // 254 is below the range and 258 is past the three categories, and neither finds anything.
    CCategoryList list;
    FillList(list, {"Work", "Home"});
    struct Case {
        int id;
        bool found;
        QString name;
    } cases[] = {{254, false, ""}, {255, true, "Unfiled"}, {257, true, "Home"}, {258, false, ""}, {-1, false, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        QString name;
        OutlineUID uid{};
        EXPECT_EQ(CategoryForCommand(list, c.id, &name, &uid), c.found);
        EXPECT_EQ(name, c.name);
        // The uid is compared only on a match, because a failed lookup leaves it unspecified for
        // the test.
        if (c.found) {
            EXPECT_EQ(uid, list.FindByName(c.name)->uid);
        }
    }
}

// ---- The dialog's changes --------------------------------------------------------------

TEST(CategoryNameDialog, OkNeedsSomeText) {
    // Only an empty name is refused; a single space passes, because the name is taken as typed.
    EXPECT_FALSE(NameAcceptable(""));
    EXPECT_TRUE(NameAcceptable(" "));  // used as typed, not trimmed
    EXPECT_TRUE(NameAcceptable("Work"));
}

// The first argument is the deleted row and the second the number of entries left. The row stays
// selected while it is still below that count: row 1 with 3 left keeps row 1, while row 2 with 2
// left, or any row with none left, gives kNoEntry.
TEST(CategoryListBox, SelectionAfterDeleteStaysAtItsRowWhileThereIsOne) {
    EXPECT_EQ(RowAfterDelete(1, 3), 1);
    EXPECT_EQ(RowAfterDelete(2, 2), kNoEntry);
    EXPECT_EQ(RowAfterDelete(0, 0), kNoEntry);
}

// AddCategory refuses an exact duplicate, including Unfiled, and an empty name, but accepts a name
// differing only in case. An accepted item is appended at position 2, behind Unfiled and Work,
// with a uid of its own. Null roots and choices are enough for adding.
TEST(CategoryEditorList, NewNamesAndWhatTheDialogLists) {
    struct Case {
        const char* name;
        QString added;
        bool accepted;
    } cases[] = {
        {"a new name", "Art", true},
        {"the same letters and case", "Work", false},
        {"differing in case only", "work", true},
        {"Unfiled exists already", "Unfiled", false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCategoryList list;
        FillList(list, {"Work"});
        CategoryEditor editor(list, nullptr, nullptr);
        CCategoryItem* item = editor.AddCategory(c.added);
        EXPECT_EQ(item != nullptr, c.accepted);
        EXPECT_EQ(list.GetCount(), c.accepted ? 3 : 2);
        if (item) {
            EXPECT_EQ(list.GetAt(2), item);
            EXPECT_NE(item->uid, kUnfiledCategoryUID);
            EXPECT_NE(item->uid, list.FindByName("Work")->uid);
        }
        // ListedCategories, the dialog's view of the list, never includes Unfiled.
        for (CCategoryItem* listed : editor.ListedCategories()) EXPECT_NE(listed->name, "Unfiled");
    }
}

// ---- Carrying a rename or a deletion into the outline files ----------------------------

struct Header {
    QString category;
    // -1 differs from the 0 and 1 read from real files, so a file that could not be opened never
    // matches an expected header.
    int modified = -1;
    bool operator==(const Header&) const = default;
};
// GoogleTest calls PrintTo to show a Header in failure messages instead of raw bytes.
void PrintTo(const Header& h, std::ostream* os) { *os << h.category.toStdString() << " modified " << h.modified; }

Header HeaderOf(const QString& path) {
    COutlineDatabase db;
    if (!db.Open(path, 0)) return {};
    return {db.GetCategory(), db.GetModified()};
}

// Outlines on disk: a and c of "Work", b of "Home", a template of "Work" and w of "work";
// the box over All, Unfiled, Work, Home, Edit Categories ...
struct Library {
    // The box entries are All, Unfiled, Work, Home, Edit Categories ..., so index 2 is Work and 3
    // is Home. Every call meant for open documents is logged as "old>new".
    Library() {
        folder = dir.path();
        FillList(list, {"Work", "Home"});
        const struct {
            const char* file;
            const char* category;
        } files[] = {{"a.orv", "Work"}, {"b.orv", "Home"}, {"c.orv", "Work"}, {"t.ort", "Work"}, {"w.orv", "work"}};
        for (const auto& f : files) EXPECT_TRUE(writeFile(folder + "/" + f.file, outlineXml(f.file, f.category)));
        roots.BuildRoots(folder);
        roots.ScanAll();
        choices.Fill(true);
        editor.onReplaceInOpenDocuments = [this](const QString& o, const QString& n) { replaced << o + ">" + n; };
    }
    Header header(const char* file) const { return HeaderOf(folder + "/" + file); }

    QTemporaryDir dir;
    QString folder;
    CCategoryList list;
    CRootList roots;
    CategoryChoices choices{list};
    CategoryEditor editor{list, &roots, &choices};
    QStringList replaced;
};

// The template t.ort and the outline filed as lowercase "work" must stay byte for byte unchanged.
// Only .orv outlines whose category matches exactly are rewritten, and their modified value goes
// from 0 to 1. The item keeps its uid, open documents are told once, and the scanned roots report
// the new name.
TEST(CategoryEditorOnDisk, RenameRewritesEveryOutlineOfTheCategoryAndKeepsTheFilterOnIt) {
    Library lib;
    lib.choices.Choose(2);  // Work
    CCategoryItem* work = lib.list.FindByName("Work");
    const OutlineUID uid = work->uid;
    const QByteArray untouchedHome = readFile(lib.folder + "/b.orv");
    const QByteArray untouchedTemplate = readFile(lib.folder + "/t.ort");
    const QByteArray untouchedCase = readFile(lib.folder + "/w.orv");

    // ASSERT ends the test on failure, so nothing below inspects a rename that did not happen.
    ASSERT_TRUE(lib.editor.RenameCategory(work, "Office"));

    EXPECT_EQ(lib.header("a.orv"), (Header{"Office", 1}));
    EXPECT_EQ(lib.header("c.orv"), (Header{"Office", 1}));
    EXPECT_EQ(readFile(lib.folder + "/b.orv"), untouchedHome);
    EXPECT_EQ(readFile(lib.folder + "/t.ort"), untouchedTemplate);
    EXPECT_EQ(readFile(lib.folder + "/w.orv"), untouchedCase);
    EXPECT_EQ(work->uid, uid);
    EXPECT_EQ(Texts(lib.choices.Entries()), (QStringList{"All", "Unfiled", "Office", "Home", "Edit Categories ..."}));
    EXPECT_EQ(lib.choices.Entries()[lib.choices.SelectedIndex()].text, "Office");
    EXPECT_EQ(lib.choices.Filter(), (ListFilter{false, "Office"}));
    EXPECT_EQ(lib.replaced, QStringList{"Work>Office"});
    // The library shows the new category too.
    EXPECT_EQ(lib.roots.FindFile(lib.folder + "/a.orv")->GetCategory(), "Office");
}

// Deleting Work moves a and c to Unfiled and marks them modified, while b stays at 0. A filter on
// Work moves to Unfiled, a filter on Home stays, and All stays with Unfiled current.
TEST(CategoryEditorOnDisk, DeletingMovesItsOutlinesAndTheFilterToUnfiled) {
    struct Case {
        const char* name;
        int chosen;  // the box's entry before the deletion
        ListFilter after;
        QString current;
    } cases[] = {
        {"filtered and current", 2, {false, "Unfiled"}, "Unfiled"},
        {"another filter stays", 3, {false, "Home"}, "Home"},
        {"all categories", 0, {true, ""}, "Unfiled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Library lib;
        lib.choices.Choose(c.chosen);
        ASSERT_TRUE(lib.editor.DeleteCategory(lib.list.FindByName("Work")));
        EXPECT_EQ(lib.list.FindByName("Work"), nullptr);
        EXPECT_EQ(lib.header("a.orv"), (Header{"Unfiled", 1}));
        EXPECT_EQ(lib.header("c.orv"), (Header{"Unfiled", 1}));
        EXPECT_EQ(lib.header("b.orv"), (Header{"Home", 0}));
        EXPECT_EQ(lib.choices.Filter(), c.after);
        EXPECT_EQ(lib.choices.CurrentCategoryName(), c.current);
        EXPECT_EQ(lib.replaced, QStringList{"Work>Unfiled"});
        EXPECT_EQ(Texts(lib.choices.Entries()), (QStringList{"All", "Unfiled", "Home", "Edit Categories ..."}));
    }
}

// An item with the same name but not taken from the list is refused, as are Unfiled and an empty
// new name. Refusals write no file, change no count and notify no open document.
TEST(CategoryEditorOnDisk, UnfiledAndForeignCategoriesCannotBeDeletedOrRenamed) {
    Library lib;
    CCategoryItem stranger(GenerateUID(), "Work");
    EXPECT_FALSE(lib.editor.DeleteCategory(lib.list.FindByName("Unfiled")));
    EXPECT_FALSE(lib.editor.DeleteCategory(&stranger));
    EXPECT_FALSE(lib.editor.RenameCategory(&stranger, "Office"));
    EXPECT_FALSE(lib.editor.RenameCategory(lib.list.FindByName("Work"), ""));
    EXPECT_EQ(lib.header("a.orv"), (Header{"Work", 0}));
    EXPECT_EQ(lib.list.GetCount(), 3);
    EXPECT_TRUE(lib.replaced.isEmpty());
}

}  // namespace
