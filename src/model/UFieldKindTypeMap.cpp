/*
 * Picks a column type for a data-access field kind when a source has no dialect types. The
 * constructor fills kind=type lists for Oracle and MySQL from KindRows and gives every other known
 * key an empty list. SetDBType selects one list by normalised key. GetFieldType turns a name like
 * "ftString" into a kind word and looks it up there.
 */
#include "model/UFieldKindTypeMap.h"

#include "core/UConfigIni.h"
#include "core/UDBTypeUtil.h"

namespace {
struct TKindRow {
    const char* Kind;
    const char* Oracle;
    const char* Mysql;
};

// Each row gives a kind, its Oracle type and its MySQL type. The "unknown" row is the fallback for
// kinds that are not listed.
const TKindRow KindRows[] = {
    {"integer", "number", "bigint"},
    {"largeint", "number", "bigint"},
    {"bytes", "blob", "binary"},
    {"boolean", "number(1)", "boolean"},
    {"string", "varchar2(255)", "varchar(255)"},
    {"datetime", "date", "datetime"},
    {"date", "date", "date"},
    {"time", "date", "time"},
    {"float", "number", "float"},
    {"blob", "blob", "longblob"},
    {"widestring", "nvarchar2(255)", "varchar(255)"},
    {"memo", "clob", "longtext"},
    {"unknown", "varchar2(255)", "varchar(255)"},
    {"timestamp", "timestamp", "timestamp"},
};
} // namespace

TFieldKindTypeMap::TFieldKindTypeMap() {
    for (const char* key : {"access", "mssql", "oracle", "mysql", "db2", "postgres", "sqlite", "dbf"}) {
        FTables.insert(QString::fromLatin1(key), TStringList());
    }
    TStringList& oracle = FTables[QStringLiteral("oracle")];
    TStringList& mysql = FTables[QStringLiteral("mysql")];
    for (const TKindRow& row : KindRows) {
        oracle.Add(QString::fromLatin1(row.Kind) + QLatin1Char('=') + QString::fromLatin1(row.Oracle));
        mysql.Add(QString::fromLatin1(row.Kind) + QLatin1Char('=') + QString::fromLatin1(row.Mysql));
    }
}

// A name without a list leaves FTable null, and GetFieldType then returns empty.
void TFieldKindTypeMap::SetDBType(const QString& name) {
    auto it = FTables.constFind(NormalizeDBType(name).toLower());
    FTable = it == FTables.constEnd() ? nullptr : &it.value();
}

QString TFieldKindTypeMap::FieldKindWord(const QString& fieldTypeName) {
    // Removes each occurrence of "ft" after lower-casing, not only the leading one.
    return fieldTypeName.toLower().remove(QStringLiteral("ft"));
}

QString TFieldKindTypeMap::DefaultFieldTypeSetting() {
    return TConfigIni::ReadString(QStringLiteral("DBImport"), QStringLiteral("DefaultFieldType"));
}

QString TFieldKindTypeMap::GetFieldType(const QString& fieldTypeName) const {
    if (FTable == nullptr) {
        return {};
    }
    const QString key = FieldKindWord(fieldTypeName);
    // A string kind takes the config setting first, whatever the dialect.
    if (key == QLatin1String("string")) {
        const QString setting = DefaultFieldTypeSetting();
        if (!setting.isEmpty()) {
            return setting;
        }
    }
    const QString type = FTable->Values(key);
    // A kind that is not listed, e.g. "ftCurrency", falls to the "unknown" row: varchar2(255) for
    // Oracle, varchar(255) for MySQL.
    return type.isEmpty() ? FTable->Values(QStringLiteral("unknown")) : type;
}
