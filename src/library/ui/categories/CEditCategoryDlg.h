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

    QListWidget* list() const { return m_list; }
    QPushButton* newButton() const { return m_new; }
    QPushButton* renameButton() const { return m_rename; }
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* doneButton() const { return m_done; }

private:
    void fillList();
    QListWidgetItem* addEntry(CCategoryItem* item);
    void updateButtons();
    void onNew();
    void onRename();
    void onDelete();
    void onDoneClicked();

    categories::CategoryEditor& m_editor;
    platform::Prompter& m_prompter;
    QString m_dataFolder;
    QListWidget* m_list = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_rename = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_done = nullptr;
};
