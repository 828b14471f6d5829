/*
 * A tree view over FileListModel whose top-level rows are roots and whose child rows are files. It
 * passes sorting, column choice and the list font to the model, opens a file on an unmodified
 * click or on Return by emitting openRequested, and turns right-clicks into requests the owner
 * answers: a command list for the tree column and a category menu for an outline's Category
 * column. Drags carry the selected rows as text lines in the model's MIME type, and a drop is
 * checked against the filelist rules before filesDropped is emitted. While bulk_ is set,
 * RefreshList and SelectFile do nothing.
 */
#include "library/ui/list/CFileTreeListCtrl.h"

#include <algorithm>
#include <utility>

#include <QContextMenuEvent>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>

#include "library/CFileTreeRoot.h"
#include "library/ui/list/FileListModel.h"

CFileTreeListCtrl::CFileTreeListCtrl(FileListModel* model, QWidget* parent) : QTreeView(parent), model_(model) {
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
    // The sort indicator is shown only once the model reports a sort column (see ShowSortMark).
    head->setSortIndicatorShown(false);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    // Drags are started by startDrag and drops are checked and handled by the overrides below, not
    // by the model.
    setDragDropMode(QAbstractItemView::DragDrop);
    connect(head, &QHeaderView::sectionClicked, this, &CFileTreeListCtrl::OnHeaderClicked);
    // Every model reset runs OnRowsRebuilt, which expands the roots, fits the columns, restores
    // the sort mark and moves to the first row.
    connect(model, &QAbstractItemModel::modelReset, this, &CFileTreeListCtrl::OnRowsRebuilt);
    connect(this, &QAbstractItemView::clicked, this, &CFileTreeListCtrl::OnClicked);
    // Pushes the initial columns_ into the model and sets their widths.
    SetColumns(columns_);
}

CFileTreeListCtrl::~CFileTreeListCtrl() = default;

void CFileTreeListCtrl::SetListFont(const QFont& font) {
    QFont use = font;
    // An empty family counts as no font chosen: the default font at 12 points is used instead.
    if (use.family().isEmpty()) {
        use = QFont();
        use.setPointSize(12);
    }
    setFont(use);
    model_->SetListFont(use);
}

void CFileTreeListCtrl::SetColumns(const FileListColumns& columns) {
    columns_ = columns;
    // ShownIds maps each view position to a column id: view column i shows ids[i].
    const std::vector<int32_t> ids = columns.ShownIds();
    model_->SetColumnIds(ids);
    for (size_t i = 0; i < ids.size(); ++i) setColumnWidth(static_cast<int>(i), columns.WidthOf(ids[i]));
}

FileListColumns CFileTreeListCtrl::ColumnsWithWidths() const {
    FileListColumns columns = columns_;
    std::vector<int> widths;
    for (int i = 0; i < model_->columnCount(); ++i) widths.push_back(columnWidth(i));
    // Widths are handed over in view-column order, the same order SetColumns used to set them.
    columns.TakeWidths(widths);
    return columns;
}

void CFileTreeListCtrl::RefreshList() {
    // During bulk work the refresh is skipped, so the caller must refresh once the bulk work ends.
    if (bulk_) return;
    model_->Refresh();
}

void CFileTreeListCtrl::OnRowsRebuilt() {
    // Only top-level rows are expanded, so after each reset every root shows its files one level
    // deep.
    for (int r = 0; r < model_->rowCount(); ++r) expand(model_->index(r, 0));
    FitColumnsToContents();
    ShowSortMark();
    const QModelIndex first = model_->index(0, 0);
    if (!first.isValid()) return;
    setCurrentIndex(first);
    scrollTo(first);
}

void CFileTreeListCtrl::FitColumnsToContents() {
    // A column never clips its header, and the columns beside the tree never clip what
    // they show; one the user made wider stays so. The tree column keeps its width: titles
    // may be as long as a sentence, and elide.
    const QFontMetrics text(font());
    // Example: with a focus-frame margin of 2 pixels the pad is 2 * 2 + 8 = 12.
    const int pad = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 8;
    for (int column = 0; column < model_->columnCount(); ++column) {
        int needed = header()->sectionSizeHint(column);
        // Example: header hint 60 and widest text 70 give 82, so a column 50 wide grows to 82
        // while one 100 wide stays at 100.
        if (column > 0) needed = std::max(needed, model_->WidestText(column, text) + pad);
        if (columnWidth(column) < needed) setColumnWidth(column, needed);
    }
}

void CFileTreeListCtrl::SelectFile(const QString& path) {
    if (bulk_) return;
    // A path that is not in the list (for example filtered out) gives an invalid index, and then
    // nothing changes.
    const QModelIndex row = model_->IndexOfPath(path);
    if (!row.isValid()) return;
    setCurrentIndex(row);
    scrollTo(row);
}

QModelIndexList CFileTreeListCtrl::SelectedRows() const {
    QModelIndexList rows = selectionModel()->selectedRows(0);
    // Selection order is the order of clicks; the list's own order is what users expect
    // when several files are handled one after another.
    auto key = [this](const QModelIndex& i) {
        // Root rows get (row, -1) so they sort before their own files: (0, 3), (1, -1), (1, 0) is
        // root 0's fourth file, root 1, then root 1's first file.
        return model_->IsRootRow(i) ? std::pair(i.row(), -1) : std::pair(i.parent().row(), i.row());
    };
    std::sort(rows.begin(), rows.end(), [&](const QModelIndex& a, const QModelIndex& b) { return key(a) < key(b); });
    return rows;
}

std::vector<CTreeData*> CFileTreeListCtrl::SelectedFiles() const {
    std::vector<CTreeData*> files;
    for (const QModelIndex& row : SelectedRows()) {
        // FileAt gives null for root rows, so only files are returned.
        if (CTreeData* file = model_->FileAt(row)) files.push_back(file);
    }
    return files;
}

void CFileTreeListCtrl::OnHeaderClicked(int section) {
    model_->SortByColumn(section);
    ShowSortMark();
}

void CFileTreeListCtrl::ShowSortMark() {
    const int column = model_->SortColumn();
    // A negative sort column means the list is unsorted, and the indicator is hidden.
    header()->setSortIndicatorShown(column >= 0);
    if (column >= 0) header()->setSortIndicator(column, model_->SortAscending() ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void CFileTreeListCtrl::mousePressEvent(QMouseEvent* event) {
    // The clicked signal carries no modifiers, so they are remembered here for OnClicked.
    pressWithModifier_ = (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) != 0;
    // Kept in column 0 so startDrag compares whole rows; invalid when the press is on empty space.
    pressed_ = indexAt(event->position().toPoint()).siblingAtColumn(0);
    QTreeView::mousePressEvent(event);
}

void CFileTreeListCtrl::OnClicked(const QModelIndex& index) {
    // Shift or Ctrl clicks only change the selection and open nothing.
    if (!pressWithModifier_) OpenRow(index);
}

bool CFileTreeListCtrl::OpenRow(const QModelIndex& index) {
    const QString path = model_->data(index.siblingAtColumn(0), FileListModel::PathRole).toString();
    // Rows without a path open nothing and return false, so Return falls through to the base
    // class.
    if (path.isEmpty()) return false;
    const CFileTreeRoot* root = model_->RootAt(index);
    emit openRequested(path);
    // A file under a Conflicts root also emits conflictOpened, after openRequested.
    if (root && root->GetKind() == RootKind::Conflicts) emit conflictOpened(path);
    return true;
}

void CFileTreeListCtrl::keyPressEvent(QKeyEvent* event) {
    // Only keypad +, - and * are taken here; the same keys on the main keyboard go to the base
    // class.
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
            // Expands every level below the current row, not just one.
            if (row.isValid()) expandRecursively(row);
            return;
        default: break;
        }
    }
    // Return opens the current file as a click would, so the list works without a mouse.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
        // When nothing was opened the key goes on to the base class.
        if (OpenRow(currentIndex())) return;
    }
    QTreeView::keyPressEvent(event);
}

void CFileTreeListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Unselected rows are drawn as usual.
    if (!selectionModel()->isSelected(index)) {
        QTreeView::drawRow(painter, option, index);
        return;
    }
    // Selected rows carry a blue gradient from top to bottom instead of the flat highlight.
    QStyleOptionViewItem opt(option);
    QLinearGradient gradient(0, opt.rect.top(), 0, opt.rect.bottom());
    gradient.setColorAt(0, QColor(89, 144, 211));
    gradient.setColorAt(1, QColor(27, 87, 173));
    // The gradient replaces the highlight brush only; its colours are the same as CComboCat's
    // GradientTop and GradientBottom.
    opt.palette.setBrush(QPalette::Highlight, gradient);
    opt.palette.setColor(QPalette::HighlightedText, Qt::white);
    QTreeView::drawRow(painter, opt, index);
}

filelist::RowRef CFileTreeListCtrl::RefOf(const QModelIndex& index) const {
    filelist::RowRef ref;
    const CFileTreeRoot* root = model_->RootAt(index);
    // An index with no root gives a default RowRef.
    if (!root) return ref;
    ref.rootKind = root->GetKind();
    ref.isRoot = model_->IsRootRow(index);
    // rootIndex is the root's top-level row for a root row and for its files alike.
    ref.rootIndex = ref.isRoot ? index.row() : index.parent().row();
    return ref;
}

QMenu* CFileTreeListCtrl::MakeMenu(const QList<int>& commands, QWidget* parent) {
    auto* menu = new QMenu(parent);
    for (int id : commands) {
        QAction* action = menu->addAction(filelist::CommandText(static_cast<filelist::ListCommand>(id)));
        // The command id travels in the action's data, so the owner can tell which entry was
        // chosen.
        action->setData(id);
    }
    return menu;
}

void CFileTreeListCtrl::contextMenuEvent(QContextMenuEvent* event) {
    // From the keyboard (the menu key, Shift+F10) the menu is the current row's, shown
    // at that row.
    QModelIndex hit = indexAt(event->pos());
    QPoint global = event->globalPos();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        hit = currentIndex().siblingAtColumn(0);
        const QRect rect = visualRect(hit);
        // The menu appears at the row's bottom edge, shifted right by one row height from the
        // row's left.
        global = viewport()->mapToGlobal(QPoint(rect.left() + rect.height(), rect.bottom()));
    }
    // No menu for a click on empty space, or from the keyboard when there is no current row.
    if (!hit.isValid()) return;
    const QModelIndex row = hit.siblingAtColumn(0);
    const filelist::RowRef ref = RefOf(row);
    // ColumnIds is indexed by view column; the column is not negative because hit is valid here.
    const int32_t columnId = model_->ColumnIds()[static_cast<size_t>(hit.column())];
    if (hit.column() != 0) {
        if (columnId == FileListColumns::kCategory && !ref.isRoot && ref.rootKind == RootKind::Outlines) {
            // Right-clicking an unselected row moves the selection there unless several rows are
            // selected, in which case the selection is kept for the request.
            if (!selectionModel()->isSelected(row) && SelectedRows().size() < 2) setCurrentIndex(row);
            emit categoryMenuRequested(row, global);
        }
        // Every other column beside the tree shows no menu.
        return;
    }
    if (!selectionModel()->isSelected(row) && SelectedRows().size() < 2) setCurrentIndex(row);
    const std::vector<filelist::ListCommand> entries =
        filelist::MenuEntries(ref, static_cast<int>(SelectedRows().size()));
    // MenuEntries may offer nothing for this row and selection count, and then no menu is
    // requested.
    if (entries.empty()) return;
    QList<int> ids;
    for (auto c : entries) ids << static_cast<int>(c);
    emit contextMenuRequested(row, global, ids);
}

QString CFileTreeListCtrl::MimeType() { return FileListModel::MimeType(); }

QMimeData* CFileTreeListCtrl::MimeFor(const QModelIndexList& rows) const {
    // One line per row: "root <position>" or "file <path>", so a drop can tell a root row
    // that came along from a file.
    QStringList lines;
    for (const QModelIndex& row : rows) {
        // Root lines carry the root's top-level position; file lines carry the path, which is
        // looked up again when the drop arrives.
        if (model_->IsRootRow(row)) lines << QStringLiteral("root %1").arg(row.row());
        else lines << QStringLiteral("file ") + model_->data(row, FileListModel::PathRole).toString();
    }
    auto* mime = new QMimeData;
    mime->setData(MimeType(), lines.join(QLatin1Char('\n')).toUtf8());
    return mime;
}

bool CFileTreeListCtrl::RowsFromMime(const QMimeData* mime, QModelIndexList* rows) const {
    if (!mime || !mime->hasFormat(MimeType())) return false;
    // Empty lines are skipped, so a trailing newline adds no row.
    const QStringList lines = QString::fromUtf8(mime->data(MimeType())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        QModelIndex row;
        if (line.startsWith(QLatin1String("root "))) row = model_->index(line.mid(5).toInt(), 0);
        else if (line.startsWith(QLatin1String("file "))) row = model_->IndexOfPath(line.mid(5));
        // One line that no longer resolves, such as a file since removed from the list, rejects
        // the whole payload.
        if (!row.isValid()) return false;
        rows->append(row);
    }
    // A payload with no lines counts as no rows.
    return !rows->isEmpty();
}

QPixmap CFileTreeListCtrl::DragPicture(const QModelIndexList& rows) const {
    if (rows.size() == 1) {
        const QRect rect = visualRect(rows.first());
        // A single row is shown as a grab of the viewport across its full width.
        QRect whole(0, rect.top(), viewport()->width(), rect.height());
        return viewport()->grab(whole);
    }
    QStringList texts;
    for (const QModelIndex& row : rows) texts << model_->data(row).toString();
    const QStringList lines = filelist::DragLines(texts);
    const QFontMetrics metrics(font());
    // Each line is at least one font line tall, even when rows are shorter.
    const int lineHeight = qMax(rowHeight(rows.first()), metrics.height());
    int width = 0;
    for (const QString& line : lines) width = qMax(width, metrics.horizontalAdvance(line));
    // Four pixels of margin on each side of the widest line give the extra 8.
    QPixmap picture(width + 8, lineHeight * static_cast<int>(lines.size()));
    picture.fill(palette().color(QPalette::Base));
    QPainter p(&picture);
    p.setFont(font());
    p.setPen(palette().color(QPalette::Text));
    for (int i = 0; i < lines.size(); ++i) {
        p.drawText(QRect(4, i * lineHeight, width, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
    }
    return picture;
}

void CFileTreeListCtrl::startDrag(Qt::DropActions) {
    // Without a recorded press row the current row stands in for it.
    const QModelIndex pressed = pressed_.isValid() ? pressed_ : currentIndex().siblingAtColumn(0);
    QModelIndexList rows = SelectedRows();
    std::vector<filelist::RowRef> refs;
    for (const QModelIndex& row : rows) refs.push_back(RefOf(row));
    // DragAllowed judges the pressed row together with every selected row.
    if (!pressed.isValid() || !filelist::DragAllowed(RefOf(pressed), refs)) {
        // A refused drag that began on a file makes that file current instead.
        if (pressed.isValid() && !model_->IsRootRow(pressed)) setCurrentIndex(pressed);
        return;
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(MimeFor(rows));
    drag->setPixmap(DragPicture(rows));
    // Move is the default action; exec returns only once the drag has ended.
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

bool CFileTreeListCtrl::AcceptsDrop(const QMimeData* mime, const QPoint& pos) const {
    QModelIndexList rows;
    if (!RowsFromMime(mime, &rows)) return false;
    const QModelIndex target = indexAt(pos);
    if (!target.isValid()) return false;
    // The target is judged against the root of the first dragged row only.
    return filelist::IsDropTarget(RefOf(target.siblingAtColumn(0)), RefOf(rows.first()).rootIndex);
}

void CFileTreeListCtrl::dragEnterEvent(QDragEnterEvent* event) {
    // Entering checks the format alone; dragMoveEvent decides at each position.
    if (event->mimeData()->hasFormat(MimeType())) event->acceptProposedAction();
    else event->ignore();
}

void CFileTreeListCtrl::dragMoveEvent(QDragMoveEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (AcceptsDrop(event->mimeData(), pos)) {
        // The target shows as the drop indicator's row; the base class draws it.
        QTreeView::dragMoveEvent(event);
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void CFileTreeListCtrl::dropEvent(QDropEvent* event) {
    QModelIndexList rows;
    const QModelIndex target = indexAt(event->position().toPoint()).siblingAtColumn(0);
    if (!target.isValid() || !RowsFromMime(event->mimeData(), &rows)) {
        event->ignore();
        return;
    }
    std::vector<filelist::RowRef> refs;
    for (const QModelIndex& row : rows) refs.push_back(RefOf(row));
    // All the dragged rows together with the target decide whether the drop is taken.
    if (!filelist::DropAccepted(refs, RefOf(target))) {
        event->ignore();
        return;
    }
    QStringList paths;
    for (const QModelIndex& row : rows) paths << model_->data(row, FileListModel::PathRole).toString();
    // The root under the target, whether the target is a root row or one of its files.
    CFileTreeRoot* root = model_->RootAt(target);
    event->acceptProposedAction();
    // The base class's drop handling is not called, so the view's drag state is ended here.
    setState(NoState);
    // The view itself moves nothing; whoever receives filesDropped files the paths under root.
    emit filesDropped(paths, root);
}
