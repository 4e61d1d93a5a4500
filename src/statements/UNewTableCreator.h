#pragma once

#include <QString>
#include <memory>

class TCreateTableCommand;
class TDBObjectFactory;
class TTableCreateHelper;
class TTableCreator;

// The new-table action of a database tree: shows the empty create-table dialog for the tree's
// database and creates the table on its connection.
class TNewTableCreator {
public:
    explicit TNewTableCreator(TDBObjectFactory* factory);
    ~TNewTableCreator();

    bool Execute();
    QString GetTableName() const;

private:
    std::unique_ptr<TTableCreator> FCreator;
    std::unique_ptr<TTableCreateHelper> FHelper;
    std::unique_ptr<TCreateTableCommand> FCommand;
};
