/*
 * Orders the dialog's two page fields and cuts the range down to the pages a print really has.
 */
#include "print/PageRangeChoice.h"

#include <algorithm>
#include <utility>

PageRangeChoice PageRangeChoice::FromFields(int from, int to) {
    PageRangeChoice r{from, to};
    if (r.last < r.first) std::swap(r.first, r.last);
    // For example, fields 0 and 0 give 1 to 1, so the range counts as chosen.
    if (r.last <= 0) r.first = r.last = 1;
    return r;
}

// Pages 3 to 5 of 4 give 3 to 4 and pages 6 to 8 of 4 give false. With no range chosen, 0 pages
// also gives false.
bool PageRangeChoice::Clip(int pageCount, int* from, int* to) const {
    int a = 1, b = pageCount;
    if (IsChosen()) {
        a = first;
        b = std::min(last, pageCount);
    }
    if (b < a || b < 1) return false;
    *from = std::max(1, a);
    *to = b;
    return *from <= *to;
}
