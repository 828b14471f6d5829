#pragma once
// "Edit Categories": the categories other than "Unfiled" in a sorted list, with New,
// Rename, Delete and Done. Each change reaches the category list, the outline files on
// disk, the category box and the open documents at once (through CategoryEditor); the
// store file is written on Done only, so Esc or the close box keep the changes everywhere
// but in "Categories.xml" until the dialog next closes with Done.

#include <functional>

#include <QDialog>
#include <QString>

#include "library/ui/categories/CategoryChoices.h"
#include "platform/Prompter.h"

class QListWidget;
class QListWidgetItem;
class QPushButton;

class CEditCategoryDlg : public QDialog {
    Q_OBJECT
public:
    // editor and its category list must outlive the dialog, and so must prompter, which
    // Delete asks; dataFolder is where Done writes "Categories.xml".
    CEditCategoryDlg(categories::CategoryEditor& editor, const QString& dataFolder, platform::Prompter& prompter,
                     QWidget* parent = nullptr);

    // Done was pressed and the store written: the main window refreshes the files pane
    // (and with it the category box).
    std::function<void()> onDone;

    QListWidget* List() const { return list_; }
    QPushButton* NewButton() const { return new_; }
    QPushButton* RenameButton() const { return rename_; }
    QPushButton* DeleteButton() const { return delete_; }
    QPushButton* DoneButton() const { return done_; }

private:
    void FillList();
    QListWidgetItem* AddEntry(CCategoryItem* item);
    void UpdateButtons();
    void OnNew();
    void OnRename();
    void OnDelete();
    void OnDoneClicked();

    categories::CategoryEditor& editor_;
    platform::Prompter& prompter_;
    QString dataFolder_;
    QListWidget* list_ = nullptr;
    QPushButton* new_ = nullptr;
    QPushButton* rename_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* done_ = nullptr;
};
