/*
 * Keeps one process-wide create-table dialog factory that the front end installs.
 * TCreateTableCommand builds a fresh dialog for each request, binds it to the borrowed creator and
 * dictionary, fills it from a table description or from the helper's columns, and runs it modally.
 * The last dialog stays in FDialog, so GetTableName reads the name entered in it after Execute
 * returns.
 */
#include "statements/UCreateTableCommand.h"

#include "core/UException.h"
#include "statements/UTableCreateHelper.h"
#include "statements/UTableCreator.h"

namespace {
TCreateTableDialogFactory& DialogFactory() {
    // A function-local static is built on first use; it holds an empty function until
    // SetCreateTableDialogFactory is called.
    static TCreateTableDialogFactory factory;
    return factory;
}
} // namespace

void SetCreateTableDialogFactory(TCreateTableDialogFactory factory) {
    DialogFactory() = std::move(factory);
}

std::unique_ptr<ICreateTableDialog> CreateCreateTableDialog() {
    if (!DialogFactory()) {
        throw Exception(QStringLiteral("No create-table dialog is available"));
    }
    return DialogFactory()();
}

TCreateTableCommand::TCreateTableCommand(TTableCreator* creator, TDBDictionary* dictionary,
                                         TTableCreateHelper* helper)
    : FCreator(creator), FDictionary(dictionary), FHelper(helper) {}

TCreateTableCommand::~TCreateTableCommand() = default;

std::unique_ptr<ICreateTableDialog> TCreateTableCommand::NewDialog() {
    auto dialog = CreateCreateTableDialog();
    dialog->SetCreator(FCreator);
    dialog->SetDictionary(FDictionary);
    return dialog;
}

bool TCreateTableCommand::CreateFromDescription(TTableInfo* info) {
    // Each call replaces the previous dialog, so GetTableName always reads the latest one.
    FDialog = NewDialog();
    FDialog->ShowTable(info);
    return FDialog->Execute();
}

TStringList TCreateTableCommand::GetDialogFields() const {
    // Mapped field types, when present, are used unchanged and take precedence over the plain
    // names.
    if (!FHelper->GetFieldTypes().IsEmpty()) {
        return FHelper->GetFieldTypes();
    }
    TStringList fields;
    const QStringList& names = FHelper->GetFieldNames();
    for (int i = 0; i < names.size(); ++i) {
        // Names ["", "A", "A"] give "Field_0=T", "A=T" and "A_2=T", where T is the default type;
        // if "A_2" were already taken, the counter would go on to "A_3".
        QString name = names[i].isEmpty() ? QStringLiteral("Field_") + QString::number(i) : names[i];
        if (fields.HasName(name)) {
            const QString stem = name;
            for (int n = 2; fields.HasName(name); ++n) {
                name = stem + QLatin1Char('_') + QString::number(n);
            }
        }
        fields.Add(name + QLatin1Char('=') + FCreator->GetDefaultType());
    }
    return fields;
}

bool TCreateTableCommand::CreateFromFields() {
    FDialog = NewDialog();
    FDialog->SetTableName(FHelper->TableName);
    FDialog->SetFields(GetDialogFields());
    return FDialog->Execute();
}

QString TCreateTableCommand::GetTableName() const {
    // Before any dialog was shown, the name is empty.
    return FDialog ? FDialog->GetTableName() : QString();
}
