/*
 * Inserts every row of an in-memory table with a single INSERT whose parameters are bound as
 * arrays, one per field. If execution fails, the statement's per-row errors are folded into one
 * error.
 */
#include "dac/oracle/UOracleLoader.h"

#include "dac/UUniError.h"
#include "dac/UUniQuery.h"
#include "dac/UVirtualTable.h"
#include "dac/oracle/UOracleStatement.h"

void TOracleLoader::Load(const QString& tableName, const TVirtualTable& table) {
    const int rows = table.RecordCount();
    // An empty table, or one without fields, writes nothing.
    if (rows == 0 || table.FieldCount() == 0) {
        return;
    }
    QStringList columns;
    QStringList placeholders;
    std::vector<std::unique_ptr<TUniParam>> owned;
    std::vector<TUniParam*> params;
    std::vector<TParamOccurrence> occurrences;
    for (int f = 0; f < table.FieldCount(); ++f) {
        const TFieldDef& field = table.Field(f);
        // Names are wrapped in double quotes, so a name containing one is refused.
        if (field.Name.contains(QLatin1Char('"'))) {
            throw EUniError(0, QStringLiteral("Invalid column name: %1").arg(field.Name));
        }
        // Field n binds as :Pn, so three fields give VALUES (:P1, :P2, :P3).
        const QString name = QStringLiteral("P%1").arg(f + 1);
        columns << QStringLiteral("\"%1\"").arg(field.Name);
        placeholders << QLatin1Char(':') + name;
        auto param = std::make_unique<TUniParam>(name);
        param->DataType = field.DataType;
        param->SetValueCount(rows);
        for (int r = 0; r < rows; ++r) {
            param->SetItem(r, table.Value(r, f));
        }
        params.push_back(param.get());
        occurrences.push_back({name, 0, 0});
        owned.push_back(std::move(param));
    }
    TOracleStatement statement(FConnection);
    // The table name goes into the text as given, without quoting.
    statement.Prepare(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(tableName, columns.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", "))),
        occurrences);
    try {
        statement.Execute(params, rows, 0, 0);
    } catch (const EUniError& e) {
        const auto errors = statement.RowErrors();
        // Without per-row errors, the original failure is raised unchanged.
        if (errors.empty()) {
            throw;
        }
        // Example: failures at 0-based indexes 3 and 7 of 10 rows give "Row 4: ... (2 of 10 rows
        // failed)".
        throw EUniError(e.ErrorCode(), QStringLiteral("Row %1: %2 (%3 of %4 rows failed)")
                                           .arg(errors.front().first + 1)
                                           .arg(errors.front().second)
                                           .arg(errors.size())
                                           .arg(rows));
    }
}
