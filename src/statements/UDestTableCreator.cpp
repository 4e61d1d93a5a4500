/*
 * Wires a table creator for the target factory's type, a TTableCreateHelper and a
 * TCreateTableCommand together, so both actions end in the modal create-table dialog, with the
 * creator running its statements through the target factory's executor. FCreator and FHelper are
 * declared before FCommand, so they already exist when the command is given pointers to them.
 */
#include "statements/UDestTableCreator.h"

#include "logon/UDBObjectFactory.h"
#include "model/UTableInfo.h"
#include "statements/UCreateTableCommand.h"
#include "statements/UTableCreateHelper.h"
#include "statements/UTableCreator.h"
#include "statements/UTableInfoMapper.h"

TDestTableCreator::TDestTableCreator(TDBObjectFactory* targetFactory, TDBDictionary* sourceDictionary)
    : FFactory(targetFactory), FSourceDictionary(sourceDictionary),
      FCreator(TTableCreator::Create(targetFactory->GetDBType())),
      FHelper(std::make_unique<TTableCreateHelper>()),
      FCommand(std::make_unique<TCreateTableCommand>(FCreator.get(), targetFactory->GetDictionary(),
                                                     FHelper.get())) {
    FCreator->SetSqlExecutor(targetFactory->GetSqlExecutor());
}

TDestTableCreator::~TDestTableCreator() = default;

bool TDestTableCreator::CreateFromSourceTable(const QString& sourceType, const QString& sourceSchema,
                                              const QString& sourceTable, const QString& targetSchema,
                                              const QString& targetTable) {
    TTableInfoMapper mapper;
    mapper.SetSourceDictionary(FSourceDictionary);
    std::unique_ptr<TTableInfo> info =
        mapper.Map(sourceType, sourceSchema, sourceTable, FFactory->GetDBType(), targetSchema, targetTable);
    return FCommand->CreateFromDescription(info.get());
}

bool TDestTableCreator::CreateFromFieldKinds(const TStringList& fieldKinds, const QString& schema,
                                             const QString& table) {
    // The helper turns the field kinds into target types; CreateFromFields then reads the helper's
    // table name and columns to fill the dialog.
    FHelper->MapFieldKinds(fieldKinds, FFactory->GetDBType());
    FHelper->SchemaName = schema;
    FHelper->TableName = table;
    return FCommand->CreateFromFields();
}

QString TDestTableCreator::GetTableName() const {
    return FCommand->GetTableName();
}
