#pragma once
// The list of the outline files pane: the library's roots with their files beneath,
// drawn from a FileListModel. A click on a header sorts by that column (again: the other
// way), a plain click on a file asks for it to be opened, several rows can be selected
// with Shift and Ctrl, and the keypad's plus, minus and asterisk expand and collapse.
//
// The view owns neither the model nor the roots. After anything changed the library,
// callers run RefreshList() (and SelectFile() for the file they want shown).

#include <QList>
#include <QString>
#include <QTreeView>

#include "library/ui/list/FileListChoices.h"
#include "library/ui/list/FileListColumns.h"

class QMenu;
class QMimeData;

class FileListModel;
class CTreeData;
class CFileTreeRoot;

class CFileTreeListCtrl : public QTreeView {
    Q_OBJECT
public:
    explicit CFileTreeListCtrl(FileListModel* model, QWidget* parent = nullptr);
    ~CFileTreeListCtrl() override;

    FileListModel* Model() const { return model_; }

    // The list font of the preferences (root rows in its bold variant); an unusable font
    // (no family) gives a 12-point default face.
    void SetListFont(const QFont& font);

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
    void SetBulk(bool bulk) { bulk_ = bulk; }
    bool IsBulk() const { return bulk_; }

    // The selected rows (column 0), in list order; root rows included.
    QModelIndexList SelectedRows() const;
    // The file infos of the selected file rows, in list order.
    std::vector<CTreeData*> SelectedFiles() const;

    // What the decisions need to know of a row.
    filelist::RowRef RefOf(const QModelIndex& index) const;

    // The menu of these commands, each action carrying its command id as data.
    static QMenu* MakeMenu(const QList<int>& commands, QWidget* parent);

    // What a drag of these rows carries, and the picture it shows: for one row the row as
    // drawn, for several one line of text per DragLines entry.
    QMimeData* MimeFor(const QModelIndexList& rows) const;
    QPixmap DragPicture(const QModelIndexList& rows) const;
    static QString MimeType();

signals:
    // A plain click on a file row (neither Shift nor Ctrl held).
    void openRequested(const QString& path);
    // After openRequested, when the file lies in the Conflicts root: the file is not synced
    // and the user is told so once it is open.
    void conflictOpened(const QString& path);

    // A right click in the first column that has a menu (commands: the ListCommand ids).
    void contextMenuRequested(const QModelIndex& row, const QPoint& globalPos, const QList<int>& commands);
    // A right click in the Category column of an outline: the categories popup.
    void categoryMenuRequested(const QModelIndex& row, const QPoint& globalPos);
    // Files dropped on another root: the paths in list order and the root they go to.
    void filesDropped(const QStringList& paths, CFileTreeRoot* target);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void OnRowsRebuilt();
    // Widens each column that is narrower than its header or its widest cell.
    void FitColumnsToContents();
    void OnHeaderClicked(int section);
    void OnClicked(const QModelIndex& index);
    // Asks to open the file of a file row; false for a root row.
    bool OpenRow(const QModelIndex& index);
    void ShowSortMark();
    // The rows a drag carries, back from its data; false when the data is not a drag of
    // this list's rows or names a row no longer shown.
    bool RowsFromMime(const QMimeData* mime, QModelIndexList* rows) const;
    bool AcceptsDrop(const QMimeData* mime, const QPoint& pos) const;

    FileListModel* model_;
    FileListColumns columns_;
    bool bulk_ = false;
    bool pressWithModifier_ = false;
    QModelIndex pressed_;
};
