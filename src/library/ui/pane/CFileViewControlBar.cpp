/*
 * Builds the library pane: a category box over a tree list, both fed from one root list and one
 * category list that the pane owns. SetLibrary empties and reloads the categories of a data
 * folder, and RefreshPane builds and scans the roots, refills the box and redraws the list;
 * RefreshPane does nothing until a data folder is set. The list's signals (open, context menu,
 * category menu, drop) come here and become calls on the FileListCommands object, whose
 * CommandResult Apply turns into a redraw and a selection. A filter handed to SetViewState waits
 * in pendingFilter_ until the box lists its category.
 */
#include "library/ui/pane/CFileViewControlBar.h"

#include <QMenu>
#include <QVBoxLayout>

#include "library/CFileTreeRoot.h"
#include "library/ui/categories/CCategoriesMenu.h"
#include "library/ui/categories/CComboCat.h"
#include "library/ui/categories/CEditCategoryDlg.h"
#include "library/ui/categories/CategoryChoices.h"
#include "library/ui/list/CFileTreeListCtrl.h"
#include "library/ui/list/CRenameDlg.h"
#include "library/ui/list/FileListChoices.h"
#include "library/ui/list/FileListModel.h"
#include "platform/Prompter.h"

using filelist::ListCommand;

CFileViewControlBar::CFileViewControlBar(filelist::FileListDocuments& documents, platform::Prompter& prompter,
                                         QWidget* parent)
    : QWidget(parent), documents_(documents), prompter_(prompter) {
    setObjectName(QStringLiteral("filesListPane"));
    roots_.SetCategoryList(&categories_);
    categories_.ResetToUnfiled();
    choices_ = std::make_unique<categories::CategoryChoices>(categories_);
    commands_ = std::make_unique<filelist::FileListCommands>(
        roots_, documents_, prompter_, [this](const QString& caption, const QString& initial) {
            return CRenameDlg::Ask(this, caption, initial);
        });

    // The model is parented to the pane; the list and the box are reparented to it by the layout
    // below, so the pane's destruction deletes all three.
    model_ = new FileListModel(&roots_, this);
    // Starts on Unfiled, the same category the list was reset to above, until the box reports
    // another filter.
    model_->SetFilterState(true, QStringLiteral("Unfiled"));
    list_ = new CFileTreeListCtrl(model_);
    combo_ = new CComboCat(*choices_);
    // Commands over many files switch the list's bulk mode on and off through this hook.
    commands_->onBulk = [this](bool on) { list_->SetBulk(on); };
    // Any new filter in the box re-filters the model before the list is redrawn.
    choices_->onFilterChanged = [this](const categories::ListFilter& filter) {
        model_->SetFilterState(filter.all, filter.name);
        list_->RefreshList();
    };
    choices_->onRefreshList = [this] { list_->RefreshList(); };
    choices_->Fill();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);
    column->addWidget(combo_);
    // Stretch 1 gives the list all spare height; the box keeps its own.
    column->addWidget(list_, 1);

    connect(list_, &CFileTreeListCtrl::openRequested, this, [this](const QString& path) { documents_.Open(path); });
    connect(list_, &CFileTreeListCtrl::conflictOpened, this, [this](const QString&) {
        prompter_.Ask(filelist::ConflictMessage(), platform::PromptButtons::Ok, platform::PromptIcon::Information);
    });
    connect(list_, &CFileTreeListCtrl::contextMenuRequested, this,
            [this](const QModelIndex& row, const QPoint& at, const QList<int>& commands) {
                // MakeMenu builds the menu from the command ids the list offers, each action
                // carrying its id in data(), which RunCommand switches on; a dismissed menu runs
                // nothing, and the unique_ptr deletes the menu either way.
                std::unique_ptr<QMenu> menu(CFileTreeListCtrl::MakeMenu(commands, this));
                if (QAction* chosen = menu->exec(at)) RunCommand(chosen->data().toInt(), row);
            });
    connect(list_, &CFileTreeListCtrl::categoryMenuRequested, this, [this](const QModelIndex&, const QPoint& at) {
        CCategoriesMenu menu(this);
        menu.Build(categories_);
        // CommandOf turns the chosen action back into the command id that
        // ChangeCategoryOfSelection expects.
        if (QAction* chosen = menu.exec(at)) ChangeCategoryOfSelection(CCategoriesMenu::CommandOf(chosen));
    });
    connect(list_, &CFileTreeListCtrl::filesDropped, this, [this](const QStringList& paths, CFileTreeRoot* target) {
        // A drop outside any root does nothing.
        if (!target) return;
        std::optional<QString> filter;
        // Drop is given the box's category only when one category is filtered; with All it gets
        // std::nullopt.
        if (!choices_->Filter().all) filter = choices_->Filter().name;
        Apply(commands_->Drop(paths, *target, filter));
    });
    connect(combo_, &CComboCat::editCategoriesRequested, this, &CFileViewControlBar::EditCategories);
    // The user's own choice replaces a remembered one still waiting for its category.
    connect(combo_, &CComboCat::categoryChosen, this, [this] { pendingFilter_.reset(); });
}

CFileViewControlBar::~CFileViewControlBar() = default;

void CFileViewControlBar::SetListFont(const QFont& font) {
    list_->SetListFont(font);
    combo_->SetListFont(font);
}

void CFileViewControlBar::SetLibrary(const QString& dataFolder) {
    dataFolder_ = dataFolder;
    // Categories are emptied before loading, so names of the previous library do not stay behind.
    categories_.RemoveAll();
    CCategoryDatabase::LoadCategories(dataFolder, categories_);
    RefreshPane();
}

void CFileViewControlBar::RefreshPane() {
    // Before any SetLibrary there is no folder to scan.
    if (dataFolder_.isEmpty()) return;
    roots_.BuildRoots(dataFolder_);
    roots_.ScanAll();
    // The box is refilled before the pending filter is looked for, because ApplyPendingFilter
    // searches the box's entries.
    choices_->Refill();
    ApplyPendingFilter();
    RefreshList();
}

void CFileViewControlBar::SetViewState(const FileListView& view) {
    model_->SetSortState(view.sortColumnId, view.ascending);
    // The sort applies at once; the filter is only chosen now when a library is loaded, otherwise
    // at the next RefreshPane.
    pendingFilter_ = view;
    if (!dataFolder_.isEmpty()) ApplyPendingFilter();
    list_->RefreshList();
}

FileListView CFileViewControlBar::ViewState() const {
    FileListView view;
    view.sortColumnId = model_->SortColumnId();
    view.ascending = model_->SortAscending();
    // A filter not yet applied is still the one the user chose.
    const categories::ListFilter filter =
        pendingFilter_ ? categories::ListFilter{pendingFilter_->allCategories, pendingFilter_->category}
                       : choices_->Filter();
    // An empty name counts as all categories, and the category is saved empty whenever all is set:
    // {all=false, name=""} is saved as allCategories=true, category="".
    view.allCategories = filter.all || filter.name.isEmpty();
    view.category = view.allCategories ? QString() : filter.name;
    return view;
}

void CFileViewControlBar::ApplyPendingFilter() {
    if (!pendingFilter_) return;
    const std::vector<categories::ComboEntry>& entries = choices_->Entries();
    int index = categories::kNoEntry;
    // Takes the first entry that fits: with allCategories, the one whose uid is kAllMarkerUID;
    // otherwise a non-All entry whose text equals the saved category, e.g. "Work" in [All,
    // Unfiled, Work] gives index 2.
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        const bool all = entries[i].uid == categories::kAllMarkerUID;
        if (pendingFilter_->allCategories ? all : !all && entries[i].text == pendingFilter_->category) {
            index = i;
            break;
        }
    }
    // Not listed (yet): the library being shown may not be the user's; the next one is asked.
    if (index == categories::kNoEntry) return;
    // Once found, the pending filter is dropped, so later refills leave the user's choice alone.
    pendingFilter_.reset();
    choices_->Choose(index);
    combo_->ShowChoices();
}

void CFileViewControlBar::RefreshList() { list_->RefreshList(); }

QString CFileViewControlBar::CurrentCategory() const { return choices_->CurrentCategoryName(); }

CTreeData* CFileViewControlBar::FileAt(const QModelIndex& row) const { return model_->FileAt(row); }

void CFileViewControlBar::Apply(const filelist::CommandResult& result) {
    // A result without refresh changes nothing; the file is selected only after the redraw, so its
    // row is there.
    if (!result.refresh) return;
    list_->RefreshList();
    if (!result.select.isEmpty()) list_->SelectFile(result.select);
}

void CFileViewControlBar::RunCommand(int command, const QModelIndex& row) {
    // Either can be null for the clicked row, and each case checks only the ones it needs.
    CFileTreeRoot* root = model_->RootAt(row);
    CTreeData* file = FileAt(row);
    switch (ListCommand(command)) {
    case ListCommand::Rename:
        if (file && root) Apply(commands_->Rename(*file, *root));
        break;
    case ListCommand::Duplicate:
        if (file && root) Apply(commands_->Duplicate(*file, *root));
        break;
    case ListCommand::Delete: {
        const std::vector<CTreeData*> selected = list_->SelectedFiles();
        // With more than one file selected, Delete covers the selection; otherwise only the
        // clicked row's file.
        if (selected.size() > 1) Apply(commands_->DeleteSeveral({selected.begin(), selected.end()}));
        else if (file) Apply(commands_->Delete(*file));
        break;
    }
    case ListCommand::SaveAsTemplate:
        if (file) Apply(commands_->SaveAsTemplate(*file));
        break;
    case ListCommand::NewFromTemplate:
        // The new outline is given the category the box shows now.
        if (file) Apply(commands_->NewFromTemplate(*file, CurrentCategory()));
        break;
    case ListCommand::New:
        if (root) commands_->New(*root);
        break;
    case ListCommand::MoveToOutlines:
        if (file) {
            // Moving to the outlines is a drop of the one path on that root, with no category;
            // without such a root nothing happens.
            if (CFileTreeRoot* outlines = roots_.FindRoot(RootKind::Outlines))
                Apply(commands_->Drop({file->GetPath()}, *outlines, std::nullopt));
        }
        break;
    }
}

void CFileViewControlBar::ChangeCategoryOfSelection(int command) {
    QString name;
    // Ids that name no category make this false and end here.
    if (!categories::CategoryForCommand(categories_, command, &name, nullptr)) return;
    const std::vector<CTreeData*> selected = list_->SelectedFiles();
    const std::vector<const CTreeData*> files(selected.begin(), selected.end());
    // An empty selection changes nothing.
    if (files.empty()) return;
    Apply(commands_->ChangeCategory(files, name));
}

void CFileViewControlBar::DeleteSelection() {
    const std::vector<CTreeData*> selected = list_->SelectedFiles();
    // The command is also given the number of selected rows, not only the files found in them.
    Apply(commands_->DeleteSelection({selected.begin(), selected.end()}, int(list_->SelectedRows().size())));
}

void CFileViewControlBar::EditCategories() {
    // The editor works on the pane's categories, roots and choices; renames in open documents are
    // passed on only when the window set onCategoryReplaced.
    categories::CategoryEditor editor(categories_, &roots_, choices_.get());
    editor.onReplaceInOpenDocuments = [this](const QString& oldName, const QString& newName) {
        if (onCategoryReplaced) onCategoryReplaced(oldName, newName);
    };
    CEditCategoryDlg dialog(editor, dataFolder_, prompter_, this);
    // onDone rescans the pane while the dialog is up; after exec the box is refilled and the list
    // redrawn whatever the dialog's outcome.
    dialog.onDone = [this] { RefreshPane(); };
    dialog.exec();
    choices_->Refill();
    RefreshList();
}
