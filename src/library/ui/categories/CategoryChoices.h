#pragma once
// What the category box and the "Edit Categories" dialog decide, without their widgets:
// the box's entries and which one is selected, the outline files list's filter, the
// application's current category, and what New, Rename and Delete do to the category
// list, to the outline files on disk and to the open documents. The widgets only show
// these values and hand the user's choices back.

#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

#include "storage/CCategoryDatabase.h"
#include "storage/OutlineUID.h"

class CRootList;

namespace categories {

// ---- Texts -----------------------------------------------------------------------------

inline constexpr char16_t kAllText[] = u"All";
inline constexpr char16_t kEditCategoriesText[] = u"Edit Categories ...";
inline constexpr char16_t kEditDialogTitle[] = u"Edit Categories";
inline constexpr char16_t kNewText[] = u"&New";
inline constexpr char16_t kRenameText[] = u"Rename";
inline constexpr char16_t kDeleteText[] = u"&Delete";
inline constexpr char16_t kDoneText[] = u"D&one";
inline constexpr char16_t kNameDialogTitle[] = u"Edit Category";
inline constexpr char16_t kNameLabel[] = u"Category Name";
inline constexpr char16_t kOkText[] = u"&OK";
inline constexpr char16_t kCancelText[] = u"&Cancel";
inline constexpr char16_t kDeleteQuestion[] = u"Are you sure you want to delete the category \"%1\"?";
// Added to the question when outlines are filed in the category.
inline constexpr char16_t kDeleteMovesOne[] = u" The outline filed in it becomes Unfiled.";
inline constexpr char16_t kDeleteMovesSeveral[] = u" The %1 outlines filed in it become Unfiled.";

// The identifiers the box's two extra entries carry, so they never pass for a category.
inline constexpr OutlineUID kAllMarkerUID = {0, 0, 0, 0, 0, 0, 0xFF, 0xFE};
inline constexpr OutlineUID kEditMarkerUID = {0, 0, 0, 0, 0, 0, 0xFF, 0xFD};

inline constexpr int kNoEntry = -1;

// ---- The category box ------------------------------------------------------------------

struct ComboEntry {
    QString text;
    OutlineUID uid{};
    bool operator==(const ComboEntry&) const = default;
};

// "All" (when withAll), each category in list order, then "Edit Categories ...".
std::vector<ComboEntry> ComboEntries(const CCategoryList& list, bool withAll);

// The entry whose text equals text without regard to letter case, else the first entry
// (kNoEntry when there are no entries).
int IndexForText(const std::vector<ComboEntry>& entries, const QString& text);

// The outline files list's filter: all categories, or the outlines of one name.
struct ListFilter {
    bool all = true;
    QString name;
    bool operator==(const ListFilter&) const = default;
};

// The box's state: its entries, the selection, the entry the user last settled on, the
// list's filter and the application's current category. Each change that others must
// follow is told through the callbacks, which may be left empty.
class CategoryChoices {
public:
    explicit CategoryChoices(CCategoryList& list);

    // The outline files list applies a new filter (and its first sort).
    std::function<void(const ListFilter&)> onFilterChanged;
    // The outline files list is refreshed without keeping its selection.
    std::function<void()> onRefreshList;
    // The entries or the selection were set anew by fill, refill or reselect: the box
    // shows them (CComboCat takes this one).
    std::function<void()> onEntriesChanged;

    CCategoryList& List() const { return list_; }
    const std::vector<ComboEntry>& Entries() const { return entries_; }
    int SelectedIndex() const { return selected_; }
    int SettledIndex() const { return settled_; }
    const ListFilter& Filter() const { return filter_; }
    // The category new outlines get; null when the chosen name is no longer listed.
    CCategoryItem* CurrentCategory() const { return current_; }
    // Empty when there is no current category.
    QString CurrentCategoryName() const { return current_ ? current_->name : QString(); }
    // For the application at start-up and after a user switch.
    void SetCurrentCategory(CCategoryItem* item) { current_ = item; }
    void SetFilter(const ListFilter& filter) { filter_ = filter; }

    // Empties the entries and adds them anew; nothing is selected afterwards.
    void Fill(bool withAll = true);
    // The user chose entry index. "Edit Categories ..." puts the selection back on the
    // entry settled on before and nothing else changes: the caller posts the Edit
    // Categories command. Any other entry is remembered and sets the filter and the
    // current category.
    enum class Outcome { OutOfRange, Applied, EditCategories };
    Outcome Choose(int index);
    // After the category list changed: the same entry again by its text (or the first
    // one), the current category from it, and the list refreshed.
    void Refill();
    // After a rename or a deletion in the dialog: the filter's name, or replacement when
    // the filter was on oldName, selected again and applied as a user choice would.
    void Reselect(const QString& oldName, const QString& replacement);
    // Drops the current category when it is item (about to be destroyed): "Unfiled"
    // becomes current.
    void ForgetCategory(const CCategoryItem* item);

private:
    void EntriesChanged() {
        if (onEntriesChanged) onEntriesChanged();
    }
    void ApplyFilterOf(int index);
    void SetCurrentFrom(int index);

    CCategoryList& list_;
    std::vector<ComboEntry> entries_;
    int selected_ = kNoEntry;
    int settled_ = kNoEntry;
    ListFilter filter_;
    CCategoryItem* current_ = nullptr;
};

// ---- The categories popup menu ---------------------------------------------------------

// Entry i of the popup carries the command id kCategoriesMenuFirstId + i.
inline constexpr int kCategoriesMenuFirstId = 255;

// The category a popup command id stands for: false when id is outside
// kCategoriesMenuFirstId .. kCategoriesMenuFirstId + count - 1.
bool CategoryForCommand(const CCategoryList& list, int id, QString* name, OutlineUID* uid);

// ---- The Edit Categories dialog --------------------------------------------------------

// The name dialog's OK: enabled exactly when the text is not empty (used as typed).
inline bool NameAcceptable(const QString& text) { return !text.isEmpty(); }

// The selection a list box of count Entries (after a deletion) shows at row: that row
// when it still exists, else none.
inline int RowAfterDelete(int row, int count) { return row >= 0 && row < count ? row : kNoEntry; }

// The changes the dialog makes, carried to the category list, the outline files on
// disk, the box and the open documents at once; the store file is written by the caller
// after "Done" only.
class CategoryEditor {
public:
    // roots: whose ReplaceCategory rewrites the outline files (may be null: nothing on
    // disk changes). choices: the box to Reselect (may be null).
    CategoryEditor(CCategoryList& list, CRootList* roots, CategoryChoices* choices);

    // Every open document (except the filing cabinet and templates) replaces its
    // category oldName by newName.
    std::function<void(const QString& oldName, const QString& newName)> onReplaceInOpenDocuments;

    CCategoryList& List() const { return list_; }
    // Every category except "Unfiled", in list order (the list box sorts them itself).
    std::vector<CCategoryItem*> ListedCategories() const;
    // A new category of that name, appended to the list; null when a category of
    // exactly that name exists or the name is empty.
    CCategoryItem* AddCategory(const QString& name);
    // Gives item the new name (no check for an existing one) and carries the change
    // into the outline files, the box and the open documents. False when item is not in
    // the list or the name is empty or unchanged.
    bool RenameCategory(CCategoryItem* item, const QString& newName);
    // Removes and destroys item; its outlines on disk and in open documents become
    // "Unfiled", and so does the current category when it was item. False when item is
    // not in the list or is "Unfiled".
    bool DeleteCategory(CCategoryItem* item);
    // The question asked before item is deleted: it names the category and counts the
    // outlines of the data folder that would become "Unfiled".
    QString DeleteQuestion(const CCategoryItem* item) const;

private:
    CCategoryList& list_;
    CRootList* roots_;
    CategoryChoices* choices_;
};

}  // namespace categories
