/*
 * A dialog over CategoryEditor. The list widget holds one CategoryEntry per listed category, each
 * pointing at its CCategoryItem; New, Rename and Delete ask for a name or a confirmation, call the
 * editor, and then patch the list in place rather than refilling it. Rename and Delete act only on
 * the current item while it is selected, and UpdateButtons enables them from the selection. Done
 * saves the editor's whole list into the data folder, calls onDone and closes.
 */
#include "library/ui/categories/CEditCategoryDlg.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "library/ui/categories/CEditCatName.h"
#include "platform/Prompter.h"
#include "storage/CCategoryDatabase.h"

using namespace categories;

namespace {

// The list keeps names in alphabetical order whatever their letter case, as a person
// reads them; names that differ in case only keep a fixed order among themselves.
class CategoryEntry : public QListWidgetItem {
public:
    explicit CategoryEntry(CCategoryItem* item) : QListWidgetItem(item->name), category(item) {}
    // Example: "alpha" sorts before "Beta" by letters alone; "ABC" and "abc" are equal ignoring
    // case, so the case-sensitive compare decides and "ABC" comes first.
    bool operator<(const QListWidgetItem& other) const override {
        const int byLetters = text().compare(other.text(), Qt::CaseInsensitive);
        return byLetters != 0 ? byLetters < 0 : text() < other.text();
    }
    // Not owned: the item belongs to the category list and is destroyed by DeleteCategory.
    CCategoryItem* category;
};

CCategoryItem* CategoryOf(QListWidgetItem* entry) {
    // The cast holds because every item put in this list comes from AddEntry as a CategoryEntry.
    return entry ? static_cast<CategoryEntry*>(entry)->category : nullptr;
}

}  // namespace

CEditCategoryDlg::CEditCategoryDlg(CategoryEditor& editor, const QString& dataFolder, platform::Prompter& prompter,
                                   QWidget* parent)
    : QDialog(parent), editor_(editor), prompter_(prompter), dataFolder_(dataFolder) {
    setWindowTitle(QString::fromUtf16(kEditDialogTitle));
    list_ = new QListWidget(this);
    list_->setAccessibleName(QStringLiteral("Categories"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // With sorting on, each added entry is placed by CategoryEntry's operator<.
    list_->setSortingEnabled(true);
    new_ = new QPushButton(QString::fromUtf16(kNewText), this);
    rename_ = new QPushButton(QString::fromUtf16(kRenameText), this);
    delete_ = new QPushButton(QString::fromUtf16(kDeleteText), this);
    done_ = new QPushButton(QString::fromUtf16(kDoneText), this);
    // Auto-default is turned off so that Return always presses Done, whichever button has focus.
    for (QPushButton* b : {new_, rename_, delete_, done_}) b->setAutoDefault(false);
    done_->setDefault(true);
    rename_->setAccessibleName(QStringLiteral("Rename"));

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(new_);
    buttons->addWidget(rename_);
    buttons->addWidget(delete_);
    buttons->addStretch();
    buttons->addWidget(done_);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    resize(360, 260);

    connect(list_, &QListWidget::itemSelectionChanged, this, &CEditCategoryDlg::UpdateButtons);
    connect(new_, &QPushButton::clicked, this, &CEditCategoryDlg::OnNew);
    connect(rename_, &QPushButton::clicked, this, &CEditCategoryDlg::OnRename);
    connect(delete_, &QPushButton::clicked, this, &CEditCategoryDlg::OnDelete);
    connect(done_, &QPushButton::clicked, this, &CEditCategoryDlg::OnDoneClicked);

    FillList();
    UpdateButtons();
}

void CEditCategoryDlg::FillList() {
    list_->clear();
    for (CCategoryItem* item : editor_.ListedCategories()) AddEntry(item);
    // Nothing is current or selected after a fill, so Rename and Delete start disabled.
    list_->setCurrentRow(-1);
    list_->clearSelection();
}

QListWidgetItem* CEditCategoryDlg::AddEntry(CCategoryItem* item) {
    auto* entry = new CategoryEntry(item);
    list_->addItem(entry);
    return entry;
}

void CEditCategoryDlg::UpdateButtons() {
    const bool selected = !list_->selectedItems().isEmpty();
    rename_->setEnabled(selected);
    delete_->setEnabled(selected);
}

void CEditCategoryDlg::OnNew() {
    const std::optional<QString> name = CEditCatName::Ask(this, QString());
    if (!name) return;
    // AddCategory gives null for an empty or duplicate name, and then nothing is added and nothing
    // is said.
    if (CCategoryItem* item = editor_.AddCategory(*name)) AddEntry(item);
    UpdateButtons();
}

void CEditCategoryDlg::OnRename() {
    QListWidgetItem* entry = list_->currentItem();
    CCategoryItem* item = CategoryOf(entry);
    // A current item can be left unselected, for instance after clearSelection; then nothing
    // happens.
    if (!item || !entry->isSelected()) return;
    const std::optional<QString> name = CEditCatName::Ask(this, item->name);
    if (!name || !editor_.RenameCategory(item, *name)) return;
    entry->setText(item->name);
    // A changed text does not move an entry, so the list is sorted again, and the renamed entry is
    // made current at its new place.
    list_->sortItems();
    list_->setCurrentItem(entry);
    UpdateButtons();
}

void CEditCategoryDlg::OnDelete() {
    QListWidgetItem* entry = list_->currentItem();
    CCategoryItem* item = CategoryOf(entry);
    if (!item || !entry->isSelected()) return;
    if (prompter_.Ask(editor_.DeleteQuestion(item), platform::PromptButtons::YesNo, platform::PromptIcon::Question) !=
        platform::PromptAnswer::Yes) {
        return;
    }
    // The row is read while the entry is still in the list; DeleteCategory destroys the
    // CCategoryItem, so entry->category must not be used afterwards.
    const int row = list_->row(entry);
    if (editor_.DeleteCategory(item)) {
        delete list_->takeItem(row);
        // Example: with rows 0..2, deleting row 0 leaves two rows and row 0 (the next name)
        // becomes current; deleting row 2 leaves two rows, RowAfterDelete(2, 2) is kNoEntry, and
        // nothing is selected.
        const int next = RowAfterDelete(row, list_->count());
        if (next == kNoEntry) {
            list_->setCurrentRow(-1);
            list_->clearSelection();
        } else {
            list_->setCurrentRow(next);
        }
    }
    UpdateButtons();
}

void CEditCategoryDlg::OnDoneClicked() {
    // The only place the store is written: closing any other way keeps the in-memory changes
    // unsaved.
    CCategoryDatabase::SaveCategories(dataFolder_, editor_.List());
    if (onDone) onDone();
    accept();
}
