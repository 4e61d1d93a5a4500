/*
 * Offers the create-table dialog for a new table on one factory's database, using the same
 * creator, helper and command wiring as the target-table action but with no source. Execute fills
 * the dialog from the helper alone.
 */
#include "statements/UNewTableCreator.h"

#include "logon/UDBObjectFactory.h"
#include "statements/UCreateTableCommand.h"
#include "statements/UTableCreateHelper.h"
#include "statements/UTableCreator.h"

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

// The name is read from the command's last dialog, so it stays empty until Execute has been
// called.
QString TNewTableCreator::GetTableName() const {
    return FCommand->GetTableName();
}
