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
    bool operator<(const QListWidgetItem& other) const override {
        const int byLetters = text().compare(other.text(), Qt::CaseInsensitive);
        return byLetters != 0 ? byLetters < 0 : text() < other.text();
    }
    CCategoryItem* category;
};

CCategoryItem* categoryOf(QListWidgetItem* entry) {
    return entry ? static_cast<CategoryEntry*>(entry)->category : nullptr;
}

}  // namespace

CEditCategoryDlg::CEditCategoryDlg(CategoryEditor& editor, const QString& dataFolder, platform::Prompter& prompter,
                                   QWidget* parent)
    : QDialog(parent), m_editor(editor), m_prompter(prompter), m_dataFolder(dataFolder) {
    setWindowTitle(QString::fromUtf16(kEditDialogTitle));
    m_list = new QListWidget(this);
    m_list->setAccessibleName(QStringLiteral("Categories"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSortingEnabled(true);
    m_new = new QPushButton(QString::fromUtf16(kNewText), this);
    m_rename = new QPushButton(QString::fromUtf16(kRenameText), this);
    m_delete = new QPushButton(QString::fromUtf16(kDeleteText), this);
    m_done = new QPushButton(QString::fromUtf16(kDoneText), this);
    for (QPushButton* b : {m_new, m_rename, m_delete, m_done}) b->setAutoDefault(false);
    m_done->setDefault(true);
    m_rename->setAccessibleName(QStringLiteral("Rename"));

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_new);
    buttons->addWidget(m_rename);
    buttons->addWidget(m_delete);
    buttons->addStretch();
    buttons->addWidget(m_done);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(360, 260);

    connect(m_list, &QListWidget::itemSelectionChanged, this, &CEditCategoryDlg::updateButtons);
    connect(m_new, &QPushButton::clicked, this, &CEditCategoryDlg::onNew);
    connect(m_rename, &QPushButton::clicked, this, &CEditCategoryDlg::onRename);
    connect(m_delete, &QPushButton::clicked, this, &CEditCategoryDlg::onDelete);
    connect(m_done, &QPushButton::clicked, this, &CEditCategoryDlg::onDoneClicked);

    fillList();
    updateButtons();
}

void CEditCategoryDlg::fillList() {
    m_list->clear();
    for (CCategoryItem* item : m_editor.listedCategories()) addEntry(item);
    m_list->setCurrentRow(-1);
    m_list->clearSelection();
}

QListWidgetItem* CEditCategoryDlg::addEntry(CCategoryItem* item) {
    auto* entry = new CategoryEntry(item);
    m_list->addItem(entry);
    return entry;
}

void CEditCategoryDlg::updateButtons() {
    const bool selected = !m_list->selectedItems().isEmpty();
    m_rename->setEnabled(selected);
    m_delete->setEnabled(selected);
}

void CEditCategoryDlg::onNew() {
    const std::optional<QString> name = CEditCatName::ask(this, QString());
    if (!name) return;
    if (CCategoryItem* item = m_editor.addCategory(*name)) addEntry(item);
    updateButtons();
}

void CEditCategoryDlg::onRename() {
    QListWidgetItem* entry = m_list->currentItem();
    CCategoryItem* item = categoryOf(entry);
    if (!item || !entry->isSelected()) return;
    const std::optional<QString> name = CEditCatName::ask(this, item->name);
    if (!name || !m_editor.renameCategory(item, *name)) return;
    entry->setText(item->name);
    m_list->sortItems();
    m_list->setCurrentItem(entry);
    updateButtons();
}

void CEditCategoryDlg::onDelete() {
    QListWidgetItem* entry = m_list->currentItem();
    CCategoryItem* item = categoryOf(entry);
    if (!item || !entry->isSelected()) return;
    if (m_prompter.ask(m_editor.deleteQuestion(item), platform::PromptButtons::YesNo, platform::PromptIcon::Question) !=
        platform::PromptAnswer::Yes) {
        return;
    }
    const int row = m_list->row(entry);
    if (m_editor.deleteCategory(item)) {
        delete m_list->takeItem(row);
        const int next = RowAfterDelete(row, m_list->count());
        if (next == kNoEntry) {
            m_list->setCurrentRow(-1);
            m_list->clearSelection();
        } else {
            m_list->setCurrentRow(next);
        }
    }
    updateButtons();
}

void CEditCategoryDlg::onDoneClicked() {
    CCategoryDatabase::SaveCategories(m_dataFolder, m_editor.list());
    if (onDone) onDone();
    accept();
}
