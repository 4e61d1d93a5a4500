/*
 * Supplies the Oracle details of table creation. A date or timestamp column defaults to the
 * current time, boolean-like number(1) defaults become 0 or 1, numeric defaults stay unquoted, and
 * no auto-increment clause is added. Names are upper-cased and limited to 30 characters. The type
 * and LOB lists feed the designer's type choices and its primary-key check.
 */
#include "statements/oracle/UOracleTableCreator.h"

#include "model/oracle/UOracleDBHelper.h"

namespace {
constexpr int MaxNameLength = 30;
}

TOracleTableCreator::TOracleTableCreator() {
    Initialize();
}

std::unique_ptr<TDBHelper> TOracleTableCreator::CreateDialectHelper() const {
    return std::make_unique<TOracleDBHelper>();
}

QString TOracleTableCreator::GetDefaultClause() const {
    const TFieldInfo& field = CurrentField();
    // This is an exact match, so only plain date takes sysdate, while every type containing
    // "timestamp" (with or without time zone) takes CURRENT_TIMESTAMP.
    if (field.DataType == QLatin1String("date")) {
        return QStringLiteral(" DEFAULT sysdate ");
    }
    if (field.DataType.contains(QStringLiteral("timestamp"))) {
        return QStringLiteral(" DEFAULT CURRENT_TIMESTAMP ");
    }
    // This test must come before the general number branch below, which would otherwise take it: a
    // default of "True" becomes DEFAULT 1, "false" becomes DEFAULT 0, and anything else goes
    // through unchanged.
    if (field.DataType == QLatin1String("number(1)")) {
        if (field.DefaultValue.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0) {
            return QStringLiteral(" DEFAULT 0 ");
        }
        if (field.DefaultValue.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0) {
            return QStringLiteral(" DEFAULT 1 ");
        }
        return PlainDefaultClause();
    }
    // A number in quotes is converted with the inserting session's decimal character: under a comma
    // locale an insert relying on DEFAULT '4.99' would fail.
    if (field.DataType.startsWith(QLatin1String("number")) ||
        field.DataType.startsWith(QLatin1String("float")) ||
        field.DataType.startsWith(QLatin1String("binary_"))) {
        return PlainDefaultClause();
    }
    return QuotedDefaultClause();
}

// Empty, so nothing is appended for an auto-increment column.
QString TOracleTableCreator::GetAutoIncrementClause() const {
    return {};
}

bool TOracleTableCreator::IndexNamesPerDatabase() const {
    return false;
}

void TOracleTableCreator::FillDataTypes() {
    FDataTypes = {QStringLiteral("binary_double"),
                  QStringLiteral("binary_float"),
                  QStringLiteral("blob"),
                  QStringLiteral("clob"),
                  QStringLiteral("char(255)"),
                  QStringLiteral("date"),
                  QStringLiteral("long"),
                  QStringLiteral("long raw"),
                  QStringLiteral("nclob"),
                  QStringLiteral("number"),
                  QStringLiteral("nvarchar2(255)"),
                  QStringLiteral("raw(2000)"),
                  QStringLiteral("timestamp"),
                  QStringLiteral("timestamp with local time zone"),
                  QStringLiteral("timestamp with time zone"),
                  QStringLiteral("varchar2(255)")};
    // Columns without a type get the national character type.
    FDefaultType = QStringLiteral("nvarchar2(255)");
}

void TOracleTableCreator::FillLobTypes() {
    FLobTypes = {QStringLiteral("blob"), QStringLiteral("clob"), QStringLiteral("long"),
                 QStringLiteral("long raw"), QStringLiteral("nclob")};
}

int TOracleTableCreator::GetMaxTableNameLength() const {
    return MaxNameLength;
}

int TOracleTableCreator::GetMaxFieldNameLength() const {
    return MaxNameLength;
}

QString TOracleTableCreator::NormalizeNameCase(const QString& name) const {
    return name.toUpper();
}
