#pragma once
// A large source table with a single-column integer primary key read in key ranges by several
// workers: the ranges are disjoint and cover the keys from the smallest to the largest the table held
// when the plan was made; rows whose keys lie outside (added meanwhile) are counted afterwards.

#include <QString>
#include <optional>
#include <utility>
#include <vector>

class TTableSourceOptions;
class TUniConnection;

struct TKeyRangePlan {
    QString Table;  // as the reader's SELECT names it
    QString Column; // the key column
    qint64 Min = 0;
    qint64 Max = 0;
    qint64 Rows = 0; // at the start
    std::vector<std::pair<qint64, qint64>> Ranges;

    // "<table> is read in <n> key ranges of <column> from <min> to <max> (<rows> rows at the start)."
    QString Description() const;
};

// The plan for the table of source: empty when the table is not one to split (no single-column
// integer primary key, chunkRows rows or fewer).
std::optional<TKeyRangePlan> PlanKeyRanges(TUniConnection& connection, const TTableSourceOptions& source,
                                           qint64 chunkRows);
// count ranges of about equal width from min to max, in order.
std::vector<std::pair<qint64, qint64>> SplitKeys(qint64 min, qint64 max, qint64 count);
// Rows of the table whose key lies outside the plan's ranges now.
qint64 CountRowsOutside(TUniConnection& connection, const TKeyRangePlan& plan);
