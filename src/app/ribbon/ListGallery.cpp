/*
 * A tool button that drops down a menu of checkable, mutually exclusive entries and keeps track of
 * the current one. SetCurrentIndex checks one action and sets the tooltip. Choosing an entry makes
 * it current and then emits activated. Count and EntryText read the menu's actions, so menu order
 * is index order.
 */
#include "app/ribbon/ListGallery.h"

#include <QActionGroup>
#include <QMenu>

ListGallery::ListGallery(const QString& label, const std::vector<QString>& entries, QWidget* parent)
    : QToolButton(parent), label_(label), menu_(new QMenu(this)), group_(new QActionGroup(this)) {
    setObjectName(QStringLiteral("ribbonGallery"));
    setText(label);
    setAccessibleName(label);
    setPopupMode(QToolButton::InstantPopup);
    setMenu(menu_);
    group_->setExclusive(true);
    for (int i = 0; i < int(entries.size()); ++i) {
        QAction* a = menu_->addAction(entries[size_t(i)]);
        a->setCheckable(true);
        group_->addAction(a);
        // A chosen entry is current before anyone hears of it, so the command reads it.
        connect(a, &QAction::triggered, this, [this, i] {
            SetCurrentIndex(i);
            emit activated(i);
        });
    }
    // The first entry starts as current; with no entries the index becomes -1.
    SetCurrentIndex(0);
}

void ListGallery::SetCurrentIndex(int index) {
    const QList<QAction*> actions = menu_->actions();
    // An index out of range, -1 included, clears the choice: no action is checked and the tooltip
    // is just the label. Otherwise the tooltip reads, for example, "Style: Title".
    current_ = index >= 0 && index < actions.size() ? index : -1;
    for (int i = 0; i < actions.size(); ++i) actions[i]->setChecked(i == current_);
    setToolTip(current_ >= 0 ? QStringLiteral("%1: %2").arg(label_, actions[current_]->text()) : label_);
}

int ListGallery::Count() const { return int(menu_->actions().size()); }

QString ListGallery::EntryText(int index) const {
    const QList<QAction*> actions = menu_->actions();
    return index >= 0 && index < actions.size() ? actions[index]->text() : QString();
}
