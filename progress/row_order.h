// The order of a table's rows by one column: the rows that have a value in
// it sorted by that value, up or down, and the rows with none last either
// way; rows equal in the column keep their order.
#pragma once

#include <algorithm>
#include <vector>

namespace tivirim::progress {

// hasValue(row): whether the row has a value in the column; compare(a, b):
// below, equal or above 0 as a's value is below, equal to or above b's.
template <typename Row, typename HasValue, typename Compare>
void sortByColumn(std::vector<Row>& rows, HasValue hasValue, Compare compare, bool ascending)
{
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        const bool ha = hasValue(a);
        const bool hb = hasValue(b);
        if (ha != hb)
            return ha;
        if (!ha)
            return false;
        const int order = compare(a, b);
        return ascending ? order < 0 : order > 0;
    });
}

}  // namespace tivirim::progress
