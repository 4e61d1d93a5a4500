/*
 * Builds a table creator for the factory's database type and connects it to the factory's SQL
 * executor. It then leaves creating the table from fields, and reporting the table's name, to a
 * create-table command that borrows the creator, the dictionary and the helper.
 */
#include "schema/UNewTableCreator.h"

#include "db/UDBObjectFactory.h"
#include "schema/UCreateTableCommand.h"
#include "schema/UTableCreateHelper.h"
#include "schema/UTableCreator.h"

TNewTableCreator::TNewTableCreator(TDBObjectFactory* factory)
    : FCreator(TTableCreator::Create(factory->GetDBType())), FHelper(std::make_unique<TTableCreateHelper>()),
      FCommand(
          std::make_unique<TCreateTableCommand>(FCreator.get(), factory->GetDictionary(), FHelper.get())) {
    FCreator->SetSqlExecutor(factory->GetSqlExecutor());
}

TNewTableCreator::~TNewTableCreator() = default;

bool TNewTableCreator::Execute() {
    return FCommand->CreateFromFields();
}

QString TNewTableCreator::GetTableName() const {
    return FCommand->GetTableName();
}
