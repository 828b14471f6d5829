#pragma once
// The "Outline Files List" pane: the category box over the list of the current user's
// library. It owns the library's roots and categories for the data folder it is given,
// carries out the list's menu commands and drops, and asks the window (through
// FileListDocuments) for what concerns open documents.

#include <functional>
#include <memory>
#include <optional>

#include <QWidget>

#include "library/CRootList.h"
#include "library/ui/list/FileListColumns.h"
#include "library/ui/list/FileListCommands.h"
#include "storage/CCategoryDatabase.h"

class CComboCat;
class CFileTreeListCtrl;
class CTreeData;
class FileListModel;
namespace categories {
class CategoryChoices;
}

class CFileViewControlBar : public QWidget {
    Q_OBJECT
public:
    // documents: the window's side of the commands; prompter: whom the pane and its
    // commands ask and tell. Both must outlive the pane.
    CFileViewControlBar(filelist::FileListDocuments& documents, platform::Prompter& prompter,
                        QWidget* parent = nullptr);
    ~CFileViewControlBar() override;

    // The library of dataFolder: its roots built and scanned, its categories read; the
    // list shows it.
    void SetLibrary(const QString& dataFolder);
    // Scans the roots again and shows them (after a sync, a save, a switch of user).
    void RefreshPane();
    // Shows the roots as they are now (after a change the roots already know of).
    void RefreshList();

    // The main window's Delete: the selected files, or "Please select a file!".
    void DeleteSelection();
    // A choice in the categories popup (command 255 + position): every selected outline
    // gets that category, in its file and its open document. Other ids do nothing.
    void ChangeCategoryOfSelection(int command);
    // "Edit Categories ...": the dialog over the categories of the library.
    void EditCategories();

    // A category was renamed (or deleted: newName is then "Unfiled"): every open outline
    // of oldName follows.
    std::function<void(const QString& oldName, const QString& newName)> onCategoryReplaced;

    CRootList& Roots() { return roots_; }
    CCategoryList& Categories() { return categories_; }
    const QString& DataFolder() const { return dataFolder_; }
    // The category the user works in now (new outlines get it).
    QString CurrentCategory() const;
    CFileTreeListCtrl* List() const { return list_; }
    CComboCat* CategoryBox() const { return combo_; }
    // The order and the filter as the user left them, and as they are now. The filter is
    // chosen in the category box as soon as the box lists its category (at once, or when
    // the next library is shown); until then the filter stays as it is.
    void SetViewState(const FileListView& view);
    FileListView ViewState() const;

    // The list font of the preferences, for the list and the category box alike.
    void SetListFont(const QFont& font);

private:
    void RunCommand(int command, const QModelIndex& row);
    // Chooses the pending filter in the box, when the box lists it.
    void ApplyPendingFilter();
    void Apply(const filelist::CommandResult& result);
    CTreeData* FileAt(const QModelIndex& row) const;

    filelist::FileListDocuments& documents_;
    platform::Prompter& prompter_;
    QString dataFolder_;
    CRootList roots_;
    CCategoryList categories_;
    std::unique_ptr<categories::CategoryChoices> choices_;
    std::unique_ptr<filelist::FileListCommands> commands_;
    FileListModel* model_ = nullptr;
    CFileTreeListCtrl* list_ = nullptr;
    CComboCat* combo_ = nullptr;
    std::optional<FileListView> pendingFilter_;
};
