#include "library/ui/list/CFileTreeListCtrl.h"

#include <algorithm>
#include <utility>

#include <QHeaderView>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>

#include "library/CFileTreeRoot.h"
#include "library/ui/list/FileListModel.h"

CFileTreeListCtrl::CFileTreeListCtrl(FileListModel* model, QWidget* parent) : QTreeView(parent), m_model(model) {
    setObjectName(QStringLiteral("fileList"));
    setAccessibleName(QStringLiteral("Outline Files List"));
    setModel(model);
    // Every row is one line of the list font: the view then never asks a row off screen
    // for its size, which keeps a large library as cheap as a small one.
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(16, 15));
    setTextElideMode(Qt::ElideRight);

    QHeaderView* head = header();
    head->setAccessibleName(QStringLiteral("Outline Files List columns"));
    head->setSectionsClickable(true);
    head->setSectionsMovable(false);
    head->setStretchLastSection(false);
    head->setSortIndicatorShown(false);
    connect(head, &QHeaderView::sectionClicked, this, &CFileTreeListCtrl::OnHeaderClicked);
    connect(model, &QAbstractItemModel::modelReset, this, &CFileTreeListCtrl::OnRowsRebuilt);
    connect(this, &QAbstractItemView::clicked, this, &CFileTreeListCtrl::OnClicked);
    SetColumns(m_columns);
}

CFileTreeListCtrl::~CFileTreeListCtrl() = default;

void CFileTreeListCtrl::SetColumns(const FileListColumns& columns) {
    m_columns = columns;
    const std::vector<int32_t> ids = columns.ShownIds();
    m_model->SetColumnIds(ids);
    for (size_t i = 0; i < ids.size(); ++i) setColumnWidth(static_cast<int>(i), columns.WidthOf(ids[i]));
}

FileListColumns CFileTreeListCtrl::ColumnsWithWidths() const {
    FileListColumns columns = m_columns;
    std::vector<int> widths;
    for (int i = 0; i < m_model->columnCount(); ++i) widths.push_back(columnWidth(i));
    columns.TakeWidths(widths);
    return columns;
}

void CFileTreeListCtrl::RefreshList() {
    if (m_bulk) return;
    m_model->Refresh();
}

void CFileTreeListCtrl::OnRowsRebuilt() {
    for (int r = 0; r < m_model->rowCount(); ++r) expand(m_model->index(r, 0));
    ShowSortMark();
    const QModelIndex first = m_model->index(0, 0);
    if (!first.isValid()) return;
    setCurrentIndex(first);
    scrollTo(first);
}

void CFileTreeListCtrl::SelectFile(const QString& path) {
    if (m_bulk) return;
    const QModelIndex row = m_model->IndexOfPath(path);
    if (!row.isValid()) return;
    setCurrentIndex(row);
    scrollTo(row);
}

QModelIndexList CFileTreeListCtrl::SelectedRows() const {
    QModelIndexList rows = selectionModel()->selectedRows(0);
    // Selection order is the order of clicks; the list's own order is what users expect
    // when several files are handled one after another.
    auto key = [this](const QModelIndex& i) {
        return m_model->IsRootRow(i) ? std::pair(i.row(), -1) : std::pair(i.parent().row(), i.row());
    };
    std::sort(rows.begin(), rows.end(), [&](const QModelIndex& a, const QModelIndex& b) { return key(a) < key(b); });
    return rows;
}

std::vector<CTreeData*> CFileTreeListCtrl::SelectedFiles() const {
    std::vector<CTreeData*> files;
    for (const QModelIndex& row : SelectedRows()) {
        if (CTreeData* file = m_model->FileAt(row)) files.push_back(file);
    }
    return files;
}

void CFileTreeListCtrl::OnHeaderClicked(int section) {
    m_model->SortByColumn(section);
    ShowSortMark();
}

void CFileTreeListCtrl::ShowSortMark() {
    const int column = m_model->SortColumn();
    header()->setSortIndicatorShown(column >= 0);
    if (column >= 0) header()->setSortIndicator(column, m_model->SortAscending() ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void CFileTreeListCtrl::mousePressEvent(QMouseEvent* event) {
    m_pressWithModifier = (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) != 0;
    QTreeView::mousePressEvent(event);
}

void CFileTreeListCtrl::OnClicked(const QModelIndex& index) {
    if (m_pressWithModifier) return;
    const QString path = m_model->data(index, FileListModel::PathRole).toString();
    if (path.isEmpty()) return;
    const CFileTreeRoot* root = m_model->RootAt(index);
    emit openRequested(path);
    if (root && root->GetKind() == kRootConflicts) emit conflictOpened(path);
}

void CFileTreeListCtrl::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() & Qt::KeypadModifier) {
        const QModelIndex row = currentIndex().siblingAtColumn(0);
        switch (event->key()) {
        case Qt::Key_Plus:
            if (row.isValid()) expand(row);
            return;
        case Qt::Key_Minus:
            if (row.isValid()) collapse(row);
            return;
        case Qt::Key_Asterisk:
            if (row.isValid()) expandRecursively(row);
            return;
        default: break;
        }
    }
    QTreeView::keyPressEvent(event);
}

void CFileTreeListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (!selectionModel()->isSelected(index)) {
        QTreeView::drawRow(painter, option, index);
        return;
    }
    // Selected rows carry a blue gradient from top to bottom instead of the flat highlight.
    QStyleOptionViewItem opt(option);
    QLinearGradient gradient(0, opt.rect.top(), 0, opt.rect.bottom());
    gradient.setColorAt(0, QColor(89, 144, 211));
    gradient.setColorAt(1, QColor(27, 87, 173));
    opt.palette.setBrush(QPalette::Highlight, gradient);
    opt.palette.setColor(QPalette::HighlightedText, Qt::white);
    QTreeView::drawRow(painter, opt, index);
}
