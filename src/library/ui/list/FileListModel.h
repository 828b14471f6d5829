#pragma once
// The library as the outline files list shows it: the roots as top-level rows (in
// root-list order), beneath each the files that pass the category filter, in the order
// the root was last sorted. Cells are computed when asked for, from the file infos; the
// model keeps only, per root, the infos it shows.
//
// The shown infos belong to the roots: after anything changes the roots (a scan, an
// UpdateFile, a file operation, BuildRoots) Refresh() must run before the list is asked
// for data again, as every caller of the list does after a change.

#include <cstdint>
#include <vector>

#include <QAbstractItemModel>
#include <QFont>
#include <QIcon>

class CRootList;
class QFontMetrics;
class CFileTreeRoot;
class CTreeData;

class FileListModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role {
        PathRole = Qt::UserRole + 1,  // a file row's path (empty on a root row)
        RootKindRole,                 // the kind of the row's root
    };

    // roots is not owned and must outlive the model. Shows Title and Category until
    // SetColumnIds says otherwise.
    explicit FileListModel(CRootList* roots, QObject* parent = nullptr);
    ~FileListModel() override;

    // The column ids shown, in display order (FileListColumns::ShownIds).
    void SetColumnIds(std::vector<int32_t> ids);
    const std::vector<int32_t>& ColumnIds() const { return columnIds_; }
    // Root rows are drawn in the bold variant of this font.
    void SetListFont(const QFont& font);

    // Rebuilds every row: each root with files is sorted again in the last chosen order,
    // then its files that pass the filter are listed.
    void Refresh();

    // What choosing an entry of the category combo does: "All" shows every outline, any
    // other text shows only outlines of exactly that category (letter case counts).
    // Templates and conflicts are always shown. Refreshes.
    void ChooseFilter(const QString& entry);
    // Sets the filter state without refreshing (the state the list starts in).
    void SetFilterState(bool allCategories, const QString& category);
    bool AllCategories() const { return allCategories_; }
    const QString& CurrentCategory() const { return category_; }

    // A click on a column header: the sorted column again reverses the direction, another
    // column becomes the sorted one, ascending. Every root is sorted by that column's key,
    // then the list refreshes. Out-of-range columns do nothing.
    void SortByColumn(int column);
    // Sets the order without refreshing (the order the list starts in); the list is
    // sorted by title, ascending, until told otherwise.
    void SetSortState(int32_t columnId, bool ascending);
    // The column sorted by (its position; -1 when that column is not shown) and its id.
    int SortColumn() const;
    int32_t SortColumnId() const { return sortColumnId_; }
    bool SortAscending() const { return sortAscending_; }

    // The width, in metrics, of the widest text the shown file rows have in column (each
    // distinct text measured once); 0 for an empty or out-of-range column.
    int WidestText(int column, const QFontMetrics& metrics) const;

    // The info of a file row, or null (root rows, invalid indexes).
    CTreeData* FileAt(const QModelIndex& index) const;
    // The root of a row of either kind, or null.
    CFileTreeRoot* RootAt(const QModelIndex& index) const;
    bool IsRootRow(const QModelIndex& index) const;
    // The row of the shown file with exactly this path (column 0), or an invalid index.
    QModelIndex IndexOfPath(const QString& path) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Rows travel between roots in the list's own format only.
    QStringList mimeTypes() const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction | Qt::CopyAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction | Qt::CopyAction; }
    static QString MimeType();

private:
    // internalId of a root row; a file row carries its root's position + 1.
    static constexpr quintptr kRootRowId = 0;

    struct ShownRoot {
        CFileTreeRoot* root = nullptr;
        std::vector<CTreeData*> files;
    };

    bool Passes(const CFileTreeRoot* root, const CTreeData* file) const;
    void SortRoot(CFileTreeRoot* root) const;
    QVariant FileCell(const CTreeData* file, int row, int32_t columnId) const;
    const QIcon& Icon(int which) const;

    CRootList* roots_;
    std::vector<ShownRoot> shown_;
    std::vector<int32_t> columnIds_;
    QFont boldFont_;
    bool allCategories_ = true;
    QString category_ = QStringLiteral("Unfiled");
    int32_t sortColumnId_ = 1;  // FileListColumns::kTitle
    bool sortAscending_ = true;
    mutable std::vector<QIcon> icons_;
};
