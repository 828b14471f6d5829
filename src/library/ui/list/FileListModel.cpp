/*
 * Presents the roots as top-level rows and their filtered files as child rows of a two-level Qt
 * item model. Refresh is the only place shown_ is rebuilt: inside a model reset it sorts every
 * non-empty root by the chosen column and direction, then keeps each file that passes the category
 * filter. Indexes encode their level in internalId, kRootRowId for a root row and the root's
 * position plus one for a file row, so parent and the lookups need no pointers. Cells, icons and
 * widths are computed when asked for, from the stored infos. ChooseFilter and SortByColumn change
 * state and refresh, while SetFilterState and SetSortState only set state for the next Refresh.
 */
#include "library/ui/list/FileListModel.h"

#include <algorithm>

#include <QApplication>
#include <QPainter>
#include <QFontMetrics>
#include <QPixmap>
#include <QSet>
#include <QStyle>

#include "library/CFileTreeRoot.h"
#include "library/CRootList.h"
#include "library/FileNames.h"
#include "library/ui/list/FileListColumns.h"

namespace {

// Positions in icons_; kIconCount sizes the cache.
enum IconIndex { kFolderIcon, kOutlineIcon, kTemplateIcon, kIconCount };

// A page with a folded corner and a few text lines; templates get a coloured band so the
// two kinds differ at a glance, not only by the extension.
QIcon DrawPage(bool isTemplate) {
    // 16 by 15 pixels; the page spans x 2 to 13 and y 0 to 14, its corner cut from (10,0) to
    // (13,3).
    QPixmap pix(16, 15);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    const QPolygon page({QPoint(2, 0), QPoint(10, 0), QPoint(13, 3), QPoint(13, 14), QPoint(2, 14)});
    p.setPen(QColor(96, 96, 96));
    p.setBrush(Qt::white);
    p.drawPolygon(page);
    // These two lines draw the fold's inner edge, so the corner looks turned over.
    p.drawLine(10, 0, 10, 3);
    p.drawLine(10, 3, 13, 3);
    // The band covers x 3 to 5, which is why template text lines start at x 7 instead of 4.
    if (isTemplate) p.fillRect(3, 1, 3, 13, QColor(230, 160, 40));
    p.setPen(isTemplate ? QColor(120, 120, 120) : QColor(40, 90, 170));
    // Four text lines, at y 5, 7, 9 and 11.
    for (int y = 5; y <= 11; y += 2) p.drawLine(isTemplate ? 7 : 4, y, 11, y);
    return QIcon(pix);
}

QString FileNameWithoutExtension(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const qsizetype from = slash + 1;
    // Only '/' counts as a separator, and a dot only after the last slash: "x/y.z" has slash 1 and
    // dot 3, so from 2 and length 1 give "y"; "a.b/c" has its dot before the slash, so the rest,
    // "c", is kept whole. With no slash, from is 0.
    return path.mid(from, dot > slash ? dot - from : -1);
}

}  // namespace

FileListModel::FileListModel(CRootList* roots, QObject* parent)
    : QAbstractItemModel(parent), roots_(roots), columnIds_(FileListColumns().ShownIds()) {
    boldFont_.setBold(true);
}

FileListModel::~FileListModel() = default;

void FileListModel::SetColumnIds(std::vector<int32_t> ids) {
    // A reset, since the number and meaning of every column change; shown_ itself stays as it was.
    beginResetModel();
    columnIds_ = std::move(ids);
    endResetModel();
}

void FileListModel::SetListFont(const QFont& font) {
    boldFont_ = font;
    boldFont_.setBold(true);
    // Only column 0 of the top-level rows is announced, rows 0 to shown_.size() - 1, since only
    // root rows answer FontRole.
    if (!shown_.empty()) emit dataChanged(index(0, 0), index(static_cast<int>(shown_.size()) - 1, 0), {Qt::FontRole});
}

bool FileListModel::Passes(const CFileTreeRoot* root, const CTreeData* file) const {
    // Only Outlines roots are filtered; any other root shows every file whatever its category.
    if (allCategories_ || root->GetKind() != RootKind::Outlines) return true;
    // An exact, case-sensitive QString comparison.
    return file->GetCategory() == category_;
}

void FileListModel::Refresh() {
    beginResetModel();
    shown_.clear();
    // A null roots_ gives an empty list.
    const int count = roots_ ? roots_->GetCount() : 0;
    shown_.reserve(static_cast<size_t>(count));
    for (int r = 0; r < count; ++r) {
        ShownRoot shown;
        shown.root = roots_->GetAt(r);
        // Empty roots skip the sort but still get a row.
        if (shown.root->GetCount() > 0) SortRoot(shown.root);
        shown.files.reserve(static_cast<size_t>(shown.root->GetCount()));
        for (int i = 0; i < shown.root->GetCount(); ++i) {
            CTreeData* file = shown.root->GetAt(i);
            if (Passes(shown.root, file)) shown.files.push_back(file);
        }
        shown_.push_back(std::move(shown));
    }
    endResetModel();
}

void FileListModel::SetFilterState(bool allCategories, const QString& category) {
    // No reset and no signal: the change shows on the next Refresh.
    allCategories_ = allCategories;
    category_ = category;
}

void FileListModel::ChooseFilter(const QString& entry) {
    // "All" keeps category_, which CurrentCategory still returns.
    if (entry == QLatin1String("All")) {
        allCategories_ = true;
    } else {
        allCategories_ = false;
        category_ = entry;
    }
    Refresh();
}

void FileListModel::SortByColumn(int column) {
    if (column < 0 || column >= static_cast<int>(columnIds_.size())) return;
    // The display position becomes the column id, which is what the sort state keeps. With columns
    // {1, 4} sorted by title ascending, a click on column 1 sorts by category ascending, and a
    // second click on it makes that descending.
    const int32_t id = columnIds_[static_cast<size_t>(column)];
    if (id == sortColumnId_) {
        sortAscending_ = !sortAscending_;
    } else {
        sortColumnId_ = id;
        sortAscending_ = true;
    }
    Refresh();
}

void FileListModel::SetSortState(int32_t columnId, bool ascending) {
    sortColumnId_ = columnId;
    sortAscending_ = ascending;
}

int FileListModel::SortColumn() const {
    // Sorting by a column that is not shown gives -1.
    const auto at = std::find(columnIds_.begin(), columnIds_.end(), sortColumnId_);
    return at == columnIds_.end() ? -1 : static_cast<int>(at - columnIds_.begin());
}

// Roots are built anew from their folders (a new library, a scan), in the folder's order:
// every refresh puts them in the list's order again.
void FileListModel::SortRoot(CFileTreeRoot* root) const {
    // Any id other than File name and Category, unknown ids included, sorts by title.
    switch (sortColumnId_) {
    case FileListColumns::kFileName: root->SortByFileName(sortAscending_); break;
    case FileListColumns::kCategory: root->SortByCategory(sortAscending_); break;
    default: root->SortByTitle(sortAscending_); break;
    }
}

CTreeData* FileListModel::FileAt(const QModelIndex& index) const {
    // Indexes of other models are rejected, as are root rows.
    if (!index.isValid() || index.model() != this || index.internalId() == kRootRowId) return nullptr;
    // internalId minus one is the root's position in shown_.
    const auto& files = shown_[index.internalId() - 1].files;
    return files[static_cast<size_t>(index.row())];
}

CFileTreeRoot* FileListModel::RootAt(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this) return nullptr;
    // A root row's own row is its position; a file row takes it from internalId - 1.
    const size_t r = index.internalId() == kRootRowId ? static_cast<size_t>(index.row()) : index.internalId() - 1;
    return shown_[r].root;
}

bool FileListModel::IsRootRow(const QModelIndex& index) const {
    return index.isValid() && index.model() == this && index.internalId() == kRootRowId;
}

QModelIndex FileListModel::IndexOfPath(const QString& path) const {
    for (size_t r = 0; r < shown_.size(); ++r) {
        const auto& files = shown_[r].files;
        for (size_t i = 0; i < files.size(); ++i) {
            // A linear search over every shown file; a file hidden by the filter gives an invalid
            // index. Column 0 and id r + 1 match what index makes for file rows.
            if (files[i]->GetPath() == path) return createIndex(static_cast<int>(i), 0, r + 1);
        }
    }
    return {};
}

QModelIndex FileListModel::index(int row, int column, const QModelIndex& parent) const {
    // The column is checked against columnIds_, so a model with no columns has no indexes at all.
    if (row < 0 || column < 0 || column >= columnCount()) return {};
    if (!parent.isValid()) {
        if (row >= static_cast<int>(shown_.size())) return {};
        // Top-level rows carry kRootRowId, 0, which is why file rows use position plus one and
        // never 0.
        return createIndex(row, column, kRootRowId);
    }
    // Only a root row can be a parent; a file row has no children.
    if (parent.internalId() != kRootRowId || parent.row() >= static_cast<int>(shown_.size())) return {};
    if (row >= static_cast<int>(shown_[static_cast<size_t>(parent.row())].files.size())) return {};
    return createIndex(row, column, static_cast<quintptr>(parent.row()) + 1);
}

QModelIndex FileListModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == kRootRowId) return {};
    // A file row's parent is its root row, in column 0.
    return createIndex(static_cast<int>(child.internalId() - 1), 0, kRootRowId);
}

int FileListModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return static_cast<int>(shown_.size());
    // Only column 0 of a root row has children.
    if (parent.column() != 0 || parent.internalId() != kRootRowId) return 0;
    return static_cast<int>(shown_[static_cast<size_t>(parent.row())].files.size());
}

int FileListModel::columnCount(const QModelIndex&) const { return static_cast<int>(columnIds_.size()); }

QVariant FileListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int32_t columnId = columnIds_[static_cast<size_t>(index.column())];
    if (index.internalId() == kRootRowId) {
        const CFileTreeRoot* root = shown_[static_cast<size_t>(index.row())].root;
        switch (role) {
        case Qt::DisplayRole:
        // A root shows its name in the first column only; the other cells stay empty but bold.
        case Qt::AccessibleTextRole: return index.column() == 0 ? root->GetName() : QString();
        case Qt::DecorationRole:
            if (index.column() == 0) return Icon(kFolderIcon);
            return {};
        case Qt::FontRole: return boldFont_;
        case RootKindRole: return static_cast<int>(root->GetKind());
        // An empty PathRole marks a root row for callers that read the path.
        case PathRole: return QString();
        default: return {};
        }
    }
    const auto r = static_cast<size_t>(index.internalId() - 1);
    const CTreeData* file = shown_[r].files[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    // Title cells hold the row number, so their text depends on the file's place among the shown
    // files.
    case Qt::AccessibleTextRole: return FileCell(file, index.row(), columnId);
    case Qt::DecorationRole:
        // The icon kind follows the path through IsTemplateFile, not the root the file is in.
        if (index.column() == 0) return Icon(IsTemplateFile(file->GetPath()) ? kTemplateIcon : kOutlineIcon);
        return {};
    case Qt::ToolTipRole: return file->GetPath();
    case PathRole: return file->GetPath();
    case RootKindRole: return static_cast<int>(shown_[r].root->GetKind());
    default: return {};
    }
}

int FileListModel::WidestText(int column, const QFontMetrics& metrics) const {
    if (column < 0 || column >= columnCount()) return 0;
    const int32_t id = columnIds_[static_cast<size_t>(column)];
    QSet<QString> measured;  // a category recurs in many rows
    int widest = 0;
    for (const ShownRoot& shown : shown_) {
        // Template rows show an empty category cell, so they are skipped rather than measured.
        if (id == FileListColumns::kCategory && shown.root->GetKind() == RootKind::Templates) continue;  // shown empty
        for (size_t i = 0; i < shown.files.size(); ++i) {
            // Categories straight from the info: a cell's own text costs a path check per row.
            const QString cell = id == FileListColumns::kCategory
                                     ? shown.files[i]->GetCategory()
                                     : FileCell(shown.files[i], static_cast<int>(i), id).toString();
            // Each distinct text is measured once; an empty text never widens the result.
            if (cell.isEmpty() || measured.contains(cell)) continue;
            measured.insert(cell);
            widest = std::max(widest, metrics.horizontalAdvance(cell));
        }
    }
    return widest;
}

QVariant FileListModel::FileCell(const CTreeData* file, int row, int32_t columnId) const {
    switch (columnId) {
    // Row numbers count from 1 and are padded to three places: row 0 gives "  1. " and row 99
    // gives "100. ".
    case FileListColumns::kTitle: return QString::asprintf("%3d. ", row + 1) + file->GetTitle();
    case FileListColumns::kFileName: return FileNameWithoutExtension(file->GetPath());
    // Template files show no category, whatever their info holds.
    case FileListColumns::kCategory: return IsTemplateFile(file->GetPath()) ? QString() : file->GetCategory();
    default: return QString();
    }
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    // Header text follows the column id and is empty for an unknown id.
    if (role == Qt::DisplayRole) return FileListColumns::HeaderText(columnIds_[static_cast<size_t>(section)]);
    return {};
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Roots take drops but never move themselves.
    if (index.internalId() == kRootRowId) return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

QString FileListModel::MimeType() { return QStringLiteral("application/x-orvelle-file-list-rows"); }

QStringList FileListModel::mimeTypes() const { return {MimeType()}; }

const QIcon& FileListModel::Icon(int which) const {
    // Built once, on the first request rather than in the constructor; the folder icon comes from
    // the application's style.
    if (icons_.empty()) {
        icons_.resize(kIconCount);
        // Off is the collapsed folder, On the expanded one: the view picks by the row's state.
        const QStyle* style = QApplication::style();
        QIcon folder;
        // Both sizes are added so the view can pick a sharp pixmap at 16 or at 32 pixels.
        for (const QSize size : {QSize(16, 16), QSize(32, 32)}) {
            folder.addPixmap(style->standardIcon(QStyle::SP_DirClosedIcon).pixmap(size), QIcon::Normal, QIcon::Off);
            folder.addPixmap(style->standardIcon(QStyle::SP_DirOpenIcon).pixmap(size), QIcon::Normal, QIcon::On);
        }
        icons_[kFolderIcon] = folder;
        icons_[kOutlineIcon] = DrawPage(false);
        icons_[kTemplateIcon] = DrawPage(true);
    }
    // which must be one of the IconIndex values; it is not range-checked.
    return icons_[static_cast<size_t>(which)];
}
