#pragma once
// Which pages a print covers. The dialog's "From:" and "To:" are taken as typed and put in
// order (5 to 3 prints 3 to 5; an end of 0 or less prints page 1); the range is then
// clipped to the pages the outline makes.

struct PageRangeChoice {
    int first = 0;  // 0 and 0: no range chosen, every page
    int last = 0;

    bool IsChosen() const { return first != 0 || last != 0; }

    // The range the dialog's OK makes of the two fields.
    static PageRangeChoice FromFields(int from, int to);

    // Pages [*from, *to] (1-based) to print of pageCount; false when nothing is printed.
    bool Clip(int pageCount, int* from, int* to) const;
};
