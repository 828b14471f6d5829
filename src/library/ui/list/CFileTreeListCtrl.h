#pragma once
// The list of the outline files pane: the library's roots with their files beneath,
// drawn from a FileListModel. A click on a header sorts by that column (again: the other
// way), a plain click on a file asks for it to be opened, several rows can be selected
// with Shift and Ctrl, and the keypad's plus, minus and asterisk expand and collapse.
//
// The view owns neither the model nor the roots. After anything changed the library,
// callers run RefreshList() (and SelectFile() for the file they want shown).

#include <QString>
#include <QTreeView>

#include "library/ui/list/FileListColumns.h"

class FileListModel;
class CTreeData;
class CFileTreeRoot;

class CFileTreeListCtrl : public QTreeView {
    Q_OBJECT
public:
    explicit CFileTreeListCtrl(FileListModel* model, QWidget* parent = nullptr);
    ~CFileTreeListCtrl() override;

    FileListModel* Model() const { return m_model; }

    // Shows the visible records as the list's columns, at their widths.
    void SetColumns(const FileListColumns& columns);
    // The records last set, each taking the width of the list column at its position:
    // what is written back to the settings when the list goes.
    FileListColumns ColumnsWithWidths() const;

    // Rebuilds the rows from the roots, expands every root and selects the Outlines root.
    // Nothing happens while the bulk flag is set.
    void RefreshList();
    // Selects the row of exactly this path and scrolls it into view; nothing while the
    // bulk flag is set or when no shown row has that path.
    void SelectFile(const QString& path);

    // Set while several files are changed in a row, so that each change does not rebuild.
    void SetBulk(bool bulk) { m_bulk = bulk; }
    bool IsBulk() const { return m_bulk; }

    // The selected rows (column 0), in list order; root rows included.
    QModelIndexList SelectedRows() const;
    // The file infos of the selected file rows, in list order.
    std::vector<CTreeData*> SelectedFiles() const;

signals:
    // A plain click on a file row (neither Shift nor Ctrl held).
    void openRequested(const QString& path);
    // After openRequested, when the file lies in the Conflicts root: the file is not synced
    // and the user is told so once it is open.
    void conflictOpened(const QString& path);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void OnRowsRebuilt();
    void OnHeaderClicked(int section);
    void OnClicked(const QModelIndex& index);
    void ShowSortMark();

    FileListModel* m_model;
    FileListColumns m_columns;
    bool m_bulk = false;
    bool m_pressWithModifier = false;
};
