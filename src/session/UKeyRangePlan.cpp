/*
 * Plans a parallel read of one table by primary-key ranges. PlanKeyRanges looks the key up in
 * information_schema, accepts it only when it is a single column of an integer type, reads the
 * key's minimum, maximum and the row count, and hands them to SplitKeys for about one range per
 * chunkRows rows. Row runs each query and returns its first row as strings. After the ranges are
 * read, CountRowsOutside counts the rows whose keys fall outside the planned bounds.
 */
#include "session/UKeyRangePlan.h"

#include "dac/UUniConnection.h"
#include "dac/UUniQuery.h"
#include "model/UDBHelper.h"
#include "session/UTableSourceOptions.h"

#include <QStringList>

namespace {
// Base type names only: the type is compared after its display width and any modifier such as
// "unsigned" are cut off.
const QStringList IntegerTypes = {QStringLiteral("tinyint"), QStringLiteral("smallint"),
                                  QStringLiteral("mediumint"), QStringLiteral("int"),
                                  QStringLiteral("bigint")};

// Returns the fields of the first row, with SQL NULL as a null QString, or an empty list when the
// query yields no row; callers check the size or use value(), which gives an empty string past the
// end.
QStringList Row(TUniConnection& connection, const QString& sql) {
    TUniQuery query;
    query.Connection = &connection;
    query.SetSQL(sql);
    query.Open();
    QStringList values;
    if (!query.Eof()) {
        for (int i = 0; i < query.FieldCount(); ++i) {
            values.append(query.Fields(i)->IsNull() ? QString() : query.Fields(i)->AsString());
        }
    }
    return values;
}
} // namespace

QString TKeyRangePlan::Description() const {
    return QStringLiteral("%1 is read in %2 key ranges of %3 from %4 to %5 (%6 rows at the start).")
        .arg(Table)
        .arg(Ranges.size())
        .arg(Column)
        .arg(Min)
        .arg(Max)
        .arg(Rows);
}

// For example, min 1, max 10 and count 3 give span 9 and width 9 / 3 + 1 = 4, so the ranges are
// [1,4], [5,8] and [9,10]. The +1 keeps parts × width above the span, so no more than count ranges
// are made; with a narrow span there may be fewer: min 0, max 1 and count 5 give [0,0] and [1,1].
std::vector<std::pair<qint64, qint64>> SplitKeys(qint64 min, qint64 max, qint64 count) {
    // Unsigned arithmetic: the span of a BIGINT key may exceed what a signed number holds.
    const quint64 span = static_cast<quint64>(max) - static_cast<quint64>(min);
    // A count of zero or less is treated as one range.
    const quint64 parts = static_cast<quint64>(qMax<qint64>(1, count));
    const quint64 width = span / parts + 1;
    std::vector<std::pair<qint64, qint64>> ranges;
    quint64 low = 0;
    for (quint64 i = 0; i < parts && low <= span; ++i) {
        // The remaining span is compared rather than computing low + width, so the sum is only
        // formed when it stays within the span.
        const quint64 high = span - low < width ? span : low + width - 1;
        ranges.emplace_back(static_cast<qint64>(static_cast<quint64>(min) + low),
                            static_cast<qint64>(static_cast<quint64>(min) + high));
        // Stops on the last range before low = high + 1 is computed, because at the top of the
        // unsigned range that sum would wrap to 0 and low <= span would stay true.
        if (high == span) {
            break;
        }
        low = high + 1;
    }
    return ranges;
}

// A source that already carries a key range is one part of a split read and is not planned again.
std::optional<TKeyRangePlan> PlanKeyRanges(TUniConnection& connection, const TTableSourceOptions& source,
                                           qint64 chunkRows) {
    if (chunkRows <= 0 || source.KeyRange().Column.size() > 0) {
        return std::nullopt;
    }
    const auto helper = TDBHelper::Create(connection.ProviderName);
    // An empty source schema means the connection's database.
    const QString schema = source.Schema.Schema.isEmpty() ? connection.Database : source.Schema.Schema;
    const QString keys =
        QStringLiteral("select group_concat(k.column_name), group_concat(c.column_type), count(*) "
                       "from information_schema.key_column_usage k join information_schema.columns c "
                       "on c.table_schema = k.table_schema and c.table_name = k.table_name and "
                       "c.column_name = k.column_name where k.constraint_name = 'PRIMARY' and "
                       "k.table_schema = ") +
        helper->ScriptTextLiteral(schema) + QStringLiteral(" and k.table_name = ") +
        helper->ScriptTextLiteral(source.Table.Table);
    const QStringList key = Row(connection, keys);
    // Exactly one primary-key column is required: a table without a primary key counts "0", and a
    // composite key counts more than one and joins its names and types with commas.
    if (key.size() < 3 || key.at(2) != QLatin1String("1")) {
        return std::nullopt;
    }
    const QString type = key.at(1).toLower();
    // For example, "bigint(20) unsigned" becomes "bigint", and "int unsigned" becomes "int".
    if (!IntegerTypes.contains(type.section(QLatin1Char('('), 0, 0).section(QLatin1Char(' '), 0, 0))) {
        return std::nullopt;
    }
    TKeyRangePlan plan;
    plan.Table = source.QualifiedTableName();
    plan.Column = key.at(0);
    const QString column = helper->QuoteName(plan.Column);
    const QStringList bounds =
        Row(connection, QStringLiteral("select min(%1), max(%1), count(*) from %2").arg(column, plan.Table));
    bool minOk = false;
    bool maxOk = false;
    // On an empty table, min and max are NULL, so the conversion fails.
    plan.Min = bounds.value(0).toLongLong(&minOk);
    plan.Max = bounds.value(1).toLongLong(&maxOk);
    plan.Rows = bounds.value(2).toLongLong();
    // Keys beyond a signed 64-bit number (BIGINT UNSIGNED) are not split.
    if (!minOk || !maxOk || plan.Rows <= chunkRows) {
        return std::nullopt;
    }
    // The number of ranges is the row count divided by chunkRows, rounded up: 2500 rows in chunks
    // of 1000 give 3. The key span is split evenly, not the rows, so a range holds more or fewer
    // rows depending on how the keys are spread.
    plan.Ranges = SplitKeys(plan.Min, plan.Max, (plan.Rows + chunkRows - 1) / chunkRows);
    // A single range gives nothing to read in parallel. This happens when the key span is too
    // narrow for the count, for example.
    if (plan.Ranges.size() < 2) {
        return std::nullopt;
    }
    return plan;
}

// The ranges together cover exactly Min to Max, so rows below Min or above Max are the ones that
// no range read. An empty result counts as 0.
qint64 CountRowsOutside(TUniConnection& connection, const TKeyRangePlan& plan) {
    const auto helper = TDBHelper::Create(connection.ProviderName);
    const QString column = helper->QuoteName(plan.Column);
    return Row(connection, QStringLiteral("select count(*) from %1 where %2 < %3 or %2 > %4")
                               .arg(plan.Table, column)
                               .arg(plan.Min)
                               .arg(plan.Max))
        .value(0)
        .toLongLong();
}
