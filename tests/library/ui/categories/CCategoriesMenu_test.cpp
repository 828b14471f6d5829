/*
 * Checks that CCategoriesMenu builds one action per category of a CCategoryList, in list order,
 * with command ids counting up from 255, and that building again replaces the old actions instead
 * of adding to them.
 */
#include "library/ui/categories/CCategoriesMenu.h"

#include <gtest/gtest.h>

#include "library/ui/categories/CategoryChoices.h"

namespace {

TEST(CategoriesMenu, OneEntryPerCategoryInListOrderRebuiltEachTime) {
    CCategoryList list;
    list.ResetToUnfiled();
    list.Add(GenerateUID(), "Work");
    list.Add(GenerateUID(), "R&D");
    CCategoriesMenu menu;
    menu.Build(list);
    menu.Build(list);  // a second build replaces the first

    const auto actions = menu.actions();
    ASSERT_EQ(actions.size(), 3);
    for (int i = 0; i < actions.size(); ++i) {
        const int id = CCategoriesMenu::CommandOf(actions[i]);
        // ResetToUnfiled leaves one category, so with Work and R&D added the ids are 255, 256 and
        // 257, and CategoryForCommand maps each one back to the category at the same place.
        EXPECT_EQ(id, 255 + i);
        QString name;
        ASSERT_TRUE(categories::CategoryForCommand(list, id, &name, nullptr));
        EXPECT_EQ(name, list.GetAt(i)->name);
        EXPECT_EQ(actions[i]->iconText(), name);  // what the entry shows
    }
    // An action the menu did not make has no command, so CommandOf gives -1.
    QAction stranger("x");
    EXPECT_EQ(CCategoriesMenu::CommandOf(&stranger), -1);
}

}  // namespace
