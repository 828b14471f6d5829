#include "library/ui/categories/CategoryChoices.h"

#include "library/CFileInfo.h"
#include "library/CFileTreeRoot.h"
#include "library/CRootList.h"

namespace categories {

std::vector<ComboEntry> ComboEntries(const CCategoryList& list, bool withAll) {
    std::vector<ComboEntry> entries;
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
        if (entries[i].text.compare(text, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    }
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
        if (entries[i].text.startsWith(text, Qt::CaseInsensitive)) return static_cast<int>(i);
    }
    return 0;
}

}  // namespace

CategoryChoices::CategoryChoices(CCategoryList& list) : m_list(list) {}

void CategoryChoices::fill(bool withAll) {
    m_entries = ComboEntries(m_list, withAll);
    m_selected = kNoEntry;
    entriesChanged();
}

CategoryChoices::Outcome CategoryChoices::choose(int index) {
    if (index < 0 || index >= static_cast<int>(m_entries.size())) return Outcome::OutOfRange;
    if (m_entries[index].uid == kEditMarkerUID) {
        // Back to what the user had before, counting down past any marker entry.
        int back = m_settled;
        if (back >= static_cast<int>(m_entries.size())) back = static_cast<int>(m_entries.size()) - 1;
        while (back >= 0 && m_entries[back].uid == kEditMarkerUID) --back;
        m_selected = back >= 0 ? back : 0;
        return Outcome::EditCategories;
    }
    m_selected = index;
    m_settled = index;
    applyFilterOf(index);
    setCurrentFrom(index);
    return Outcome::Applied;
}

void CategoryChoices::refill() {
    const QString previous = m_selected >= 0 && m_selected < static_cast<int>(m_entries.size())
                                 ? m_entries[m_selected].text
                                 : QString();
    fill(true);
    m_selected = IndexForText(m_entries, previous);
    setCurrentFrom(m_selected);
    entriesChanged();
    if (onRefreshList) onRefreshList();
}

void CategoryChoices::reselect(const QString& oldName, const QString& replacement) {
    fill(true);
    if (m_filter.all) {
        m_selected = m_entries.empty() ? kNoEntry : 0;
    } else {
        const QString name = m_filter.name == oldName ? replacement : m_filter.name;
        m_selected = IndexForTextOrPrefix(m_entries, name);
    }
    entriesChanged();
    if (m_selected != kNoEntry) {
        m_settled = m_selected;
        applyFilterOf(m_selected);
    }
}

void CategoryChoices::forgetCategory(const CCategoryItem* item) {
    if (m_current == item) m_current = m_list.FindByName(QString::fromUtf16(kUnfiledCategoryName));
}

void CategoryChoices::applyFilterOf(int index) {
    const ComboEntry& entry = m_entries[index];
    m_filter = entry.uid == kAllMarkerUID ? ListFilter{true, QString()} : ListFilter{false, entry.text};
    if (onFilterChanged) onFilterChanged(m_filter);
}

void CategoryChoices::setCurrentFrom(int index) {
    if (index < 0 || index >= static_cast<int>(m_entries.size())) return;
    const ComboEntry& entry = m_entries[index];
    const QString name = entry.uid == kAllMarkerUID ? QString::fromUtf16(kUnfiledCategoryName) : entry.text;
    m_current = m_list.FindByName(name);
}

bool CategoryForCommand(const CCategoryList& list, int id, QString* name, OutlineUID* uid) {
    const CCategoryItem* item = list.GetAt(id - kCategoriesMenuFirstId);
    if (id < kCategoriesMenuFirstId || !item) return false;
    if (name) *name = item->name;
    if (uid) *uid = item->uid;
    return true;
}

CategoryEditor::CategoryEditor(CCategoryList& list, CRootList* roots, CategoryChoices* choices)
    : m_list(list), m_roots(roots), m_choices(choices) {}

std::vector<CCategoryItem*> CategoryEditor::listedCategories() const {
    std::vector<CCategoryItem*> items;
    const QString unfiled = QString::fromUtf16(kUnfiledCategoryName);
    for (int i = 0; i < m_list.GetCount(); ++i) {
        CCategoryItem* item = m_list.GetAt(i);
        if (item->name != unfiled) items.push_back(item);
    }
    return items;
}

CCategoryItem* CategoryEditor::addCategory(const QString& name) {
    if (name.isEmpty() || m_list.FindByName(name)) return nullptr;
    return m_list.Add(GenerateUID(), name);
}

bool CategoryEditor::renameCategory(CCategoryItem* item, const QString& newName) {
    if (!item || m_list.IndexOf(item) < 0 || newName.isEmpty() || newName == item->name) return false;
    const QString oldName = item->name;
    item->name = newName;
    if (m_roots) m_roots->ReplaceCategory(oldName, newName);
    if (m_choices) m_choices->reselect(oldName, newName);
    if (onReplaceInOpenDocuments) onReplaceInOpenDocuments(oldName, newName);
    return true;
}

QString CategoryEditor::deleteQuestion(const CCategoryItem* item) const {
    if (!item) return {};
    int filed = 0;
    if (m_roots) {
        for (int r = 0; r < m_roots->GetCount(); ++r) {
            const CFileTreeRoot* root = m_roots->GetAt(r);
            if (!root || root->GetKind() != RootKind::Outlines) continue;
            for (int i = 0; i < root->GetCount(); ++i)
                if (const CTreeData* file = root->GetAt(i); file && file->GetCategory() == item->name) ++filed;
        }
    }
    QString question = QString::fromUtf16(kDeleteQuestion).arg(item->name);
    if (filed == 1) question += QString::fromUtf16(kDeleteMovesOne);
    if (filed > 1) question += QString::fromUtf16(kDeleteMovesSeveral).arg(filed);
    return question;
}

bool CategoryEditor::deleteCategory(CCategoryItem* item) {
    const QString unfiled = QString::fromUtf16(kUnfiledCategoryName);
    if (!item || m_list.IndexOf(item) < 0 || item->name == unfiled) return false;
    const QString oldName = item->name;
    if (m_choices) m_choices->forgetCategory(item);
    m_list.Remove(item);
    if (m_roots) m_roots->ReplaceCategory(oldName);
    if (m_choices) m_choices->reselect(oldName, unfiled);
    if (onReplaceInOpenDocuments) onReplaceInOpenDocuments(oldName, unfiled);
    return true;
}

}  // namespace categories
