// The pages a print covers: the dialog's two fields put in order, then clipped to the
// outline's pages.

#include <gtest/gtest.h>

#include "print/PageRangeChoice.h"

TEST(PageRangeChoice, FieldsAreOrderedAndClippedToThePages) {
    struct Case { const char* name; int from, to, pages; bool prints; int first, last; };
    const Case cases[] = {
        {"as typed", 2, 3, 5, true, 2, 3},
        {"the wrong way round", 5, 3, 9, true, 3, 5},
        {"nothing typed prints page 1", 0, 0, 4, true, 1, 1},
        {"ends below 1 print page 1", -3, -1, 4, true, 1, 1},
        {"a start of 0 starts at page 1", 0, 2, 4, true, 1, 2},
        {"an end past the pages stops at the last", 2, 99, 4, true, 2, 4},
        {"a start past the pages prints nothing", 6, 8, 4, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // FromFields orders the two fields, so 5 and 3 become 3 to 5. Clip then raises a start
        // below 1 to 1 and lowers an end past the count to the last page, so -3 to -1 on 4 pages
        // prints page 1 alone.
        const PageRangeChoice r = PageRangeChoice::FromFields(c.from, c.to);
        EXPECT_TRUE(r.IsChosen());
        int first = 0, last = 0;
        // Clip returns false when the start lies past the last page, as 6 to 8 of 4 pages does,
        // and first and last are then left unchecked.
        ASSERT_EQ(r.Clip(c.pages, &first, &last), c.prints);
        if (c.prints) {
            EXPECT_EQ(first, c.first);
            EXPECT_EQ(last, c.last);
        }
    }
}

TEST(PageRangeChoice, NoRangePrintsEveryPageAndNothingOfNoPages) {
    int first = 0, last = 0;
    // A default PageRangeChoice has no range chosen and clips to every page, 1 to 7 here. With
    // zero pages neither kind of choice prints.
    ASSERT_TRUE(PageRangeChoice{}.Clip(7, &first, &last));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 7);
    EXPECT_FALSE(PageRangeChoice{}.Clip(0, &first, &last));
    EXPECT_FALSE(PageRangeChoice::FromFields(1, 2).Clip(0, &first, &last));
}
