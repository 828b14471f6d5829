#include "library/ui/categories/CCategoriesMenu.h"

#include "library/ui/categories/CategoryChoices.h"

CCategoriesMenu::CCategoriesMenu(QWidget* parent) : QMenu(parent) {}

void CCategoriesMenu::Build(const CCategoryList& list) {
    clear();
    for (int i = 0; i < list.GetCount(); ++i) {
        // A name is shown as typed: an '&' in it is a letter, not a mnemonic.
        QAction* action = addAction(QString(list.GetAt(i)->name).replace(u'&', QStringLiteral("&&")));
        action->setData(categories::kCategoriesMenuFirstId + i);
    }
}

int CCategoriesMenu::CommandOf(const QAction* action) {
    bool ok = false;
    const int id = action ? action->data().toInt(&ok) : -1;
    return ok ? id : -1;
}
