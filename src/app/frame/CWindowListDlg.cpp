/*
 * A dialog that lists the MDI area's sub-windows and lets the user bring one forward, save the
 * selected ones or close them. Each list item stores a pointer to its window under Qt::UserRole,
 * and WindowOf reads it back. Fill rebuilds the list from the area, and it runs again after each
 * save or close so that the list shows the area as it now is. UpdateButtons follows the selection:
 * Activate needs exactly one selected item, while Save and Close need at least one.
 */
#include "app/frame/CWindowListDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/COrvelleView.h"
#include "document/COrvelleDoc.h"

namespace {

QMdiSubWindow* WindowOf(QListWidgetItem* item) {
    // A null item gives null. Otherwise the static_cast relies on Fill having stored only
    // QMdiSubWindow pointers in Qt::UserRole.
    return item ? static_cast<QMdiSubWindow*>(item->data(Qt::UserRole).value<QObject*>()) : nullptr;
}

}  // namespace

CWindowListDlg::CWindowListDlg(QMdiArea* area, QWidget* parent) : QDialog(parent), area_(area) {
    setWindowTitle(QStringLiteral("Windows"));
    auto* column = new QVBoxLayout(this);
    auto* caption = new QLabel(QStringLiteral("&Select window:"));
    list_ = new QListWidget;
    list_->setAccessibleName(QStringLiteral("Open windows"));
    // With extended selection, save and close can act on several windows at once, while Activate
    // ignores any selection that is not exactly one item.
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    caption->setBuddy(list_);
    column->addWidget(caption);
    auto* row = new QHBoxLayout;
    row->addWidget(list_, 1);
    auto* buttons = new QVBoxLayout;
    activate_ = new QPushButton(QStringLiteral("&Activate"));
    save_ = new QPushButton(QStringLiteral("&Save"));
    close_ = new QPushButton(QStringLiteral("&Close Window(s)"));
    auto* done = new QPushButton(QStringLiteral("OK"));
    // As the default button, Activate is what Enter triggers while the list has focus.
    activate_->setDefault(true);
    for (QPushButton* b : {activate_, save_, close_, done}) buttons->addWidget(b);
    buttons->addStretch(1);
    row->addLayout(buttons);
    column->addLayout(row);
    connect(activate_, &QPushButton::clicked, this, &CWindowListDlg::Activate);
    connect(save_, &QPushButton::clicked, this, &CWindowListDlg::SaveSelected);
    connect(close_, &QPushButton::clicked, this, &CWindowListDlg::CloseSelected);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    connect(list_, &QListWidget::itemDoubleClicked, this, &CWindowListDlg::Activate);
    connect(list_, &QListWidget::itemSelectionChanged, this, &CWindowListDlg::UpdateButtons);
    // Fill runs last because it ends in UpdateButtons, which needs all three buttons to exist
    // already.
    Fill();
    resize(420, 280);
}

void CWindowListDlg::Fill() {
    list_->clear();
    for (QMdiSubWindow* w : area_->subWindowList()) {
        auto* item = new QListWidgetItem(w->windowTitle(), list_);
        item->setData(Qt::UserRole, QVariant::fromValue<QObject*>(w));
        // The active window becomes the current item, so the dialog opens with the window the user
        // is working in.
        if (w == area_->activeSubWindow()) list_->setCurrentItem(item);
    }
    // If no sub-window is active, the first row is made current instead, so the list never opens
    // with nothing marked.
    if (!list_->currentItem() && list_->count() > 0) list_->setCurrentRow(0);
    UpdateButtons();
}

void CWindowListDlg::UpdateButtons() {
    const int n = int(list_->selectedItems().size());
    activate_->setEnabled(n == 1);
    save_->setEnabled(n > 0);
    close_->setEnabled(n > 0);
}

void CWindowListDlg::Activate() {
    const auto selected = list_->selectedItems();
    // Double-clicks also come here, so a double-click while several items are selected does
    // nothing.
    if (selected.size() != 1) return;
    if (QMdiSubWindow* w = WindowOf(selected.front())) area_->setActiveSubWindow(w);
    // The dialog is accepted even when the item holds no window.
    accept();
}

void CWindowListDlg::SaveSelected() {
    for (QListWidgetItem* item : list_->selectedItems()) {
        QMdiSubWindow* w = WindowOf(item);
        auto* view = w ? qobject_cast<COrvelleView*>(w->widget()) : nullptr;
        // Only windows whose widget is a COrvelleView with a document are saved; any other window
        // is skipped without a message.
        if (view && view->Document()) view->Document()->SaveWithTitle();
    }
    // The list is refilled because saving can change window titles.
    Fill();
}

void CWindowListDlg::CloseSelected() {
    // Each window asks about its own changes; one that stays stays listed.
    for (QListWidgetItem* item : list_->selectedItems())
        if (QMdiSubWindow* w = WindowOf(item)) w->close();
    // Each window decides for itself whether it closes, so refilling from the area keeps any
    // window that stayed open.
    Fill();
}
