#pragma once
// The popup of categories that the outline files list offers for a file's category: one
// entry per category in list order, entry i carrying the command id 255 + i.

#include <QMenu>

#include "storage/CCategoryDatabase.h"

class CCategoriesMenu : public QMenu {
    Q_OBJECT
public:
    explicit CCategoriesMenu(QWidget* parent = nullptr);

    // Empties the menu and adds the categories of list.
    void Build(const CCategoryList& list);
    // The command id an action of this menu carries; -1 for any other action.
    static int CommandOf(const QAction* action);
};
