/*
 * Builds a target table either from a source table mapped by TTableInfoMapper or from a name=type
 * list, and hands the resulting TTableInfo to a TTableCreator bound to the given SQL executor.
 * FInfo holds the description of the last table built, so CreateIndexes and CreatedColumns always
 * act on the most recent table. A table made from a source table gets no indexes until
 * CreateIndexes is called, which lets the rows go in first.
 */
#include "statements/UCreateDestTableCommand.h"

#include "core/UTextUtil.h"
#include "logon/UDBObjectFactory.h"
#include "model/UTableInfo.h"
#include "statements/UTableCreator.h"
#include "statements/UTableInfoMapper.h"

TCreateDestTableCommand::TCreateDestTableCommand(const QString& targetType, TSqlExecutor* executor)
    : FExecutor(executor), FCreator(TTableCreator::Create(targetType)) {
    // FCreator is declared after FExecutor, so both are set by the time the creator is bound here.
    FCreator->SetSqlExecutor(FExecutor);
}

TCreateDestTableCommand::TCreateDestTableCommand(TDBObjectFactory* factory)
    : TCreateDestTableCommand(factory->GetDBType(), factory->GetSqlExecutor()) {}

TCreateDestTableCommand::~TCreateDestTableCommand() = default;

QString TCreateDestTableCommand::CreateFromSourceTable(const QString& sourceType, const QString& sourceSchema,
                                                       const QString& sourceTable, const QString& targetType,
                                                       const QString& targetSchema,
                                                       const QString& targetTable) {
    TTableInfoMapper mapper;
    mapper.SetSourceDictionary(FSourceDictionary);
    mapper.SetFoldNames(FFoldNames);
    // This replaces and frees the previous table's info; the creator is pointed at the new one on
    // the next line, and CreateIndexes later relies on it still reaching this object.
    FInfo = mapper.Map(sourceType, sourceSchema, sourceTable, targetType, targetSchema, targetTable);
    FCreator->SetTableInfo(FInfo.get());
    // Only the table is created here; its index statements wait for CreateIndexes.
    FCreator->CreateTableOnly();
    return FInfo->TableName;
}

void TCreateDestTableCommand::CreateIndexes() {
    // Before any table was created there is nothing to index, so the call does nothing.
    if (FInfo) {
        FCreator->CreateIndexes();
    }
}

QString TCreateDestTableCommand::CreateFromFieldList(const QString& schema, const QString& table,
                                                     const TStringList& fields) {
    FInfo = std::make_unique<TTableInfo>();
    FInfo->SchemaName = schema;
    FInfo->TableName = FCreator->NormalizeTableName(table);
    const QString no = BoolToText(false);
    for (const QString& entry : fields.Items()) {
        // The entry is split at its first '=': "Price=decimal(10,2)" gives name "Price" and type
        // "decimal(10,2)"; "Note" gives an empty type, which CreatedColumns reports as the
        // creator's default type.
        const int eq = entry.indexOf(QLatin1Char('='));
        const QString name = FCreator->NormalizeFieldName(eq < 0 ? entry : entry.left(eq));
        FInfo->FieldNames.Add(name);
        FInfo->FieldTypes.SetValues(name, eq < 0 ? QString() : entry.mid(eq + 1));
        // Every listed column is created nullable, with no key, no auto-increment and no index.
        FInfo->FieldNotNull.SetValues(name, no);
        FInfo->PrimaryKeyFields.SetValues(name, no);
        FInfo->AutoIncrementFields.SetValues(name, no);
        FInfo->IndexKinds.SetValues(name, QStringLiteral("no"));
    }
    FCreator->SetTableInfo(FInfo.get());
    FCreator->CreateTable();
    return FInfo->TableName;
}

void TCreateDestTableCommand::CreatedColumns(QStringList& names, QStringList& ddlTypes) const {
    names.clear();
    ddlTypes.clear();
    if (!FInfo) {
        return;
    }
    const QStringList& finalNames = FCreator->GetFinalFieldNames();
    // Final names are paired with the described fields by position, and the loop stops at the
    // shorter of the two lists.
    for (int i = 0; i < FInfo->FieldNames.Count() && i < finalNames.size(); ++i) {
        const QString type = FInfo->FieldTypes.Values(FInfo->FieldNames[i]);
        names.append(finalNames.at(i));
        ddlTypes.append(type.isEmpty() ? FCreator->GetDefaultType() : type);
    }
}
