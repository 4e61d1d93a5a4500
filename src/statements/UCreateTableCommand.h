#pragma once

#include "core/UStringList.h"

#include <functional>
#include <memory>

class TDBDictionary;
class TTableCreateHelper;
class TTableCreator;
class TTableInfo;

// What the table commands need of the create-table dialog; the front end supplies it.
class ICreateTableDialog {
public:
    virtual ~ICreateTableDialog() = default;
    virtual void SetCreator(TTableCreator* creator) = 0;
    virtual void SetDictionary(TDBDictionary* dictionary) = 0;
    virtual void SetTableName(const QString& name) = 0;
    virtual void SetFields(const TStringList& fields) = 0; // name=column type
    virtual void ShowTable(TTableInfo* info) = 0;
    virtual void SetReadOnly(bool readOnly) = 0;
    virtual QString GetTableName() const = 0;
    virtual bool Execute() = 0; // modal; true when a table was created
};

using TCreateTableDialogFactory = std::function<std::unique_ptr<ICreateTableDialog>()>;
// Installed once by the front end; without one, no dialog can be shown.
void SetCreateTableDialogFactory(TCreateTableDialogFactory factory);
std::unique_ptr<ICreateTableDialog> CreateCreateTableDialog();

// Drives the create-table dialog: fills it from a table description or from a column list and
// shows it modally. The creator, dictionary and helper are borrowed.
class TCreateTableCommand {
public:
    TCreateTableCommand(TTableCreator* creator, TDBDictionary* dictionary, TTableCreateHelper* helper);
    ~TCreateTableCommand();

    bool CreateFromDescription(TTableInfo* info);
    bool CreateFromFields();
    QString GetTableName() const;

    // The dialog's column list: the mapped types when there are any, else the plain names with
    // the default type ("Field_" + index for an empty name, "_2", "_3", ... for a repeated one).
    TStringList GetDialogFields() const;

private:
    std::unique_ptr<ICreateTableDialog> NewDialog();

    TTableCreator* FCreator;
    TDBDictionary* FDictionary;
    TTableCreateHelper* FHelper;
    std::unique_ptr<ICreateTableDialog> FDialog;
};
