/*
 * Fills the inherited name and type lists of a table structure, either from the live database or
 * from planned columns. The live path reads the dialect type texts from the factory's dictionary,
 * then runs a query that returns no rows to get the data-access names and types. The planned path
 * converts DDL types through the TDBHelper of the structure's database type. SetFactory must come
 * first, because both live paths dereference FFactory.
 */
#include "statements/UDBTableStruct.h"

#include "core/ULog.h"
#include "core/URttiUtil.h"
#include "dac/UUniQuery.h"
#include "logon/UDBDictionary.h"
#include "logon/UDBObjectFactory.h"
#include "model/UDBHelper.h"

void TDBTableStruct::SetFactory(TDBObjectFactory* factory) {
    FFactory = factory;
    SetDBType(factory->GetDBType());
}

void TDBTableStruct::FillStruct() {
    TLogger* log = TLog::GetGlobalLogger();
    log->Info(QStringLiteral("TDBTableStruct.FillStruct, DBType: ") + DBType());
    auto* dictionary = TRttiUtil::CastAs<TDBDictionary>(FFactory->GetDictionary());
    FieldDBTypes = dictionary->GetDBFieldTypes(SchemaName, TableName);
    log->Info(QStringLiteral("TDBTableStruct.FillStruct, GetFieldDBTypes: ") + SchemaName + QLatin1Char('.') +
              TableName);
    // The appended "where 1=0" makes the query return its columns without any row.
    const QString sql = dictionary->GetSelectAllSql(SchemaName, TableName) + QStringLiteral(" where 1=0");
    FetchFieldNamesAndTypes(sql);
    log->Info(QStringLiteral("TDBTableStruct.FillStruct, FetchFieldNamesAndTypes: ") + sql);
}

void TDBTableStruct::FetchFieldNamesAndTypes(const QString& sql) {
    // FieldDBTypes is not cleared here; FillStruct has just set it from the dictionary.
    SourceFieldNames.Clear();
    FieldNames.Clear();
    FieldTypes.Clear();
    TUniQuery query;
    query.Connection = FFactory->GetConnection();
    // A one-way cursor that fetches one row at a time and runs no record-count query keeps opening
    // the query cheap.
    query.UniDirectional = true;
    query.FetchRows = 1;
    query.Options.QueryRecCount = false;
    query.SetSQL(sql);
    query.Open();
    for (int i = 0; i < query.FieldCount(); ++i) {
        const TUniField* field = query.Fields(i);
        // The source names and the target names both start out as the query's own column names.
        SourceFieldNames.Add(field->FieldName());
        FieldNames.Add(field->FieldName());
        FieldTypes.SetType(field->FieldName(), field->DataType());
    }
    query.Close();
}

void TDBTableStruct::FillPlanned(const QStringList& names, const QStringList& ddlTypes) {
    TLog::GetGlobalLogger()->Info(QStringLiteral("TDBTableStruct.FillPlanned, DBType: ") + DBType() +
                                  QStringLiteral(", table to be created: ") + SchemaName + QLatin1Char('.') +
                                  TableName);
    const std::unique_ptr<TDBHelper> helper = TDBHelper::Create(DBType());
    FieldDBTypes.Clear();
    SourceFieldNames.Clear();
    FieldNames.Clear();
    FieldTypes.Clear();
    for (int i = 0; i < names.size(); ++i) {
        const QString& name = names.at(i);
        // value(i) yields an empty type when ddlTypes is shorter than names, so the helper is
        // still asked about every column.
        const QString type = ddlTypes.value(i);
        // Each entry is stored as name=dialect type, the form the dictionary would report once the
        // column exists.
        FieldDBTypes.Add(name + QLatin1Char('=') + helper->CreatedColumnDictionaryType(type));
        SourceFieldNames.Add(name);
        FieldNames.Add(name);
        FieldTypes.SetType(name, helper->CreatedColumnFieldType(type));
    }
}
