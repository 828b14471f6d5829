/*
 * Keeps the category box's logic apart from any widget. ComboEntries builds the entry list;
 * CategoryChoices tracks the selected and settled entries, the list filter and the current
 * category, and reports changes through its callbacks; CategoryEditor applies New, Rename and
 * Delete to the category list and then carries each rename or deletion into the outline roots, the
 * choices and the open documents. Reselect and ForgetCategory are the editor's hooks into the
 * choices, called in an order that keeps the current category from pointing at a destroyed item.
 */
#include "library/ui/categories/CategoryChoices.h"

#include "library/CFileInfo.h"
#include "library/CFileTreeRoot.h"
#include "library/CRootList.h"

namespace categories {

std::vector<ComboEntry> ComboEntries(const CCategoryList& list, bool withAll) {
    std::vector<ComboEntry> entries;
    // Two extra slots for the "All" and "Edit Categories ..." entries.
    entries.reserve(static_cast<size_t>(list.GetCount()) + 2);
    if (withAll) entries.push_back({QString::fromUtf16(kAllText), kAllMarkerUID});
    for (int i = 0; i < list.GetCount(); ++i) {
        const CCategoryItem* item = list.GetAt(i);
        entries.push_back({item->name, item->uid});
    }
    entries.push_back({QString::fromUtf16(kEditCategoriesText), kEditMarkerUID});
    return entries;
}

int IndexForText(const std::vector<ComboEntry>& entries, const QString& text) {
    for (size_t i = 0; i < entries.size(); ++i) {
        // Example: text "work" matches an entry "Work".
        if (entries[i].text.compare(text, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    }
    // Entries built by ComboEntries always end with the edit entry, so with them the fallback is
    // entry 0, which is "All" whenever withAll was set.
    return entries.empty() ? kNoEntry : 0;
}

namespace {

// The exact (letter case aside) entry, else the first that begins with text, else the
// first entry: a renamed filter name still finds its entry when another differs in case.
int IndexForTextOrPrefix(const std::vector<ComboEntry>& entries, const QString& text) {
    if (entries.empty()) return kNoEntry;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].text.compare(text, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        // Example: filter name "Home" with entries "All", "Homework", "Edit Categories ...": no
        // exact match, so the prefix search gives 1.
        if (entries[i].text.startsWith(text, Qt::CaseInsensitive)) return static_cast<int>(i);
    }
    return 0;
}

}  // namespace

CategoryChoices::CategoryChoices(CCategoryList& list) : list_(list) {}

void CategoryChoices::Fill(bool withAll) {
    entries_ = ComboEntries(list_, withAll);
    // The selection is cleared, but settled_ is kept, so choosing "Edit Categories ..." later can
    // still go back to it.
    selected_ = kNoEntry;
    EntriesChanged();
}

CategoryChoices::Outcome CategoryChoices::Choose(int index) {
    if (index < 0 || index >= static_cast<int>(entries_.size())) return Outcome::OutOfRange;
    if (entries_[index].uid == kEditMarkerUID) {
        // Back to what the user had before, counting down past any marker entry.
        int back = settled_;
        // Example: settled_ is 5 but only 4 entries remain, so back starts at 3; if that is the
        // edit entry it steps to 2. With settled_ at kNoEntry the loop is skipped and entry 0 is
        // selected.
        if (back >= static_cast<int>(entries_.size())) back = static_cast<int>(entries_.size()) - 1;
        while (back >= 0 && entries_[back].uid == kEditMarkerUID) --back;
        selected_ = back >= 0 ? back : 0;
        // The filter, the current category and settled_ stay untouched here.
        return Outcome::EditCategories;
    }
    selected_ = index;
    settled_ = index;
    // The filter is applied and reported before the current category is set.
    ApplyFilterOf(index);
    SetCurrentFrom(index);
    return Outcome::Applied;
}

void CategoryChoices::Refill() {
    // The old text is read before Fill replaces the entries.
    const QString previous = selected_ >= 0 && selected_ < static_cast<int>(entries_.size())
                                 ? entries_[selected_].text
                                 : QString();
    // Fill reports its empty selection; the box is told again below once the selection is
    // restored. "All" is always included here, whatever the earlier fill used.
    Fill(true);
    selected_ = IndexForText(entries_, previous);
    // The filter is not applied again here; only the current category follows the restored entry,
    // and the list is refreshed.
    SetCurrentFrom(selected_);
    EntriesChanged();
    if (onRefreshList) onRefreshList();
}

void CategoryChoices::Reselect(const QString& oldName, const QString& replacement) {
    Fill(true);
    if (filter_.all) {
        selected_ = entries_.empty() ? kNoEntry : 0;
    } else {
        // Example: the filter is on "Work" and Work is renamed to "Jobs", so "Jobs" is looked up;
        // a deletion of Work passes "Unfiled" as the replacement.
        const QString name = filter_.name == oldName ? replacement : filter_.name;
        selected_ = IndexForTextOrPrefix(entries_, name);
    }
    EntriesChanged();
    if (selected_ != kNoEntry) {
        settled_ = selected_;
        // Unlike Choose, the current category is left as it is: a renamed item keeps its pointer,
        // and ForgetCategory has already dealt with a deleted one.
        ApplyFilterOf(selected_);
    }
}

void CategoryChoices::ForgetCategory(const CCategoryItem* item) {
    // FindByName can return null when no "Unfiled" category is listed, leaving no current
    // category.
    if (current_ == item) current_ = list_.FindByName(QString::fromUtf16(kUnfiledCategoryName));
}

void CategoryChoices::ApplyFilterOf(int index) {
    const ComboEntry& entry = entries_[index];
    // Only the "All" marker gives an all filter; every other entry filters by its text.
    filter_ = entry.uid == kAllMarkerUID ? ListFilter{true, QString()} : ListFilter{false, entry.text};
    if (onFilterChanged) onFilterChanged(filter_);
}

void CategoryChoices::SetCurrentFrom(int index) {
    if (index < 0 || index >= static_cast<int>(entries_.size())) return;
    const ComboEntry& entry = entries_[index];
    // "All" is not a category, so choosing it makes "Unfiled" the category new outlines get.
    const QString name = entry.uid == kAllMarkerUID ? QString::fromUtf16(kUnfiledCategoryName) : entry.text;
    // Null when no category of that name is listed.
    current_ = list_.FindByName(name);
}

bool CategoryForCommand(const CCategoryList& list, int id, QString* name, OutlineUID* uid) {
    // The id minus the first id is the category's position: id 257 stands for the third category.
    const CCategoryItem* item = list.GetAt(id - kCategoriesMenuFirstId);
    if (id < kCategoriesMenuFirstId || !item) return false;
    if (name) *name = item->name;
    if (uid) *uid = item->uid;
    return true;
}

CategoryEditor::CategoryEditor(CCategoryList& list, CRootList* roots, CategoryChoices* choices)
    : list_(list), roots_(roots), choices_(choices) {}

std::vector<CCategoryItem*> CategoryEditor::ListedCategories() const {
    std::vector<CCategoryItem*> items;
    const QString unfiled = QString::fromUtf16(kUnfiledCategoryName);
    for (int i = 0; i < list_.GetCount(); ++i) {
        CCategoryItem* item = list_.GetAt(i);
        // The comparison with "Unfiled" is exact and case-sensitive.
        if (item->name != unfiled) items.push_back(item);
    }
    return items;
}

CCategoryItem* CategoryEditor::AddCategory(const QString& name) {
    if (name.isEmpty() || list_.FindByName(name)) return nullptr;
    return list_.Add(GenerateUID(), name);
}

bool CategoryEditor::RenameCategory(CCategoryItem* item, const QString& newName) {
    // Example: renaming "Work" to "Work" returns false; renaming it to a name that another
    // category already has is still carried out.
    if (!item || list_.IndexOf(item) < 0 || newName.isEmpty() || newName == item->name) return false;
    const QString oldName = item->name;
    // The name changes before the notifications, so Reselect's Fill already lists the new name.
    item->name = newName;
    if (roots_) roots_->ReplaceCategory(oldName, newName);
    if (choices_) choices_->Reselect(oldName, newName);
    if (onReplaceInOpenDocuments) onReplaceInOpenDocuments(oldName, newName);
    return true;
}

QString CategoryEditor::DeleteQuestion(const CCategoryItem* item) const {
    if (!item) return {};
    int filed = 0;
    if (roots_) {
        for (int r = 0; r < roots_->GetCount(); ++r) {
            const CFileTreeRoot* root = roots_->GetAt(r);
            // Only roots of kind Outlines are counted, and only their direct entries.
            if (!root || root->GetKind() != RootKind::Outlines) continue;
            for (int i = 0; i < root->GetCount(); ++i)
                if (const CTreeData* file = root->GetAt(i); file && file->GetCategory() == item->name) ++filed;
        }
    }
    QString question = QString::fromUtf16(kDeleteQuestion).arg(item->name);
    // Example: no outlines filed adds nothing, one adds the singular sentence, and three give "
    // The 3 outlines filed in it become Unfiled."
    if (filed == 1) question += QString::fromUtf16(kDeleteMovesOne);
    if (filed > 1) question += QString::fromUtf16(kDeleteMovesSeveral).arg(filed);
    return question;
}

bool CategoryEditor::DeleteCategory(CCategoryItem* item) {
    const QString unfiled = QString::fromUtf16(kUnfiledCategoryName);
    if (!item || list_.IndexOf(item) < 0 || item->name == unfiled) return false;
    const QString oldName = item->name;
    // The choices drop the item before Remove destroys it, and oldName is copied first for the
    // same reason.
    if (choices_) choices_->ForgetCategory(item);
    list_.Remove(item);
    if (roots_) roots_->ReplaceCategory(oldName);
    // Reselect runs after removal, so the refilled entries no longer contain the deleted name.
    if (choices_) choices_->Reselect(oldName, unfiled);
    if (onReplaceInOpenDocuments) onReplaceInOpenDocuments(oldName, unfiled);
    return true;
}

}  // namespace categories
