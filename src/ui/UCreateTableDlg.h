#pragma once
// "Create Table": the columns and indexes of a new table, checked and turned into DDL by the table
// creator of the target database, or (read-only) the structure of an existing table. The engine's
// table commands reach it through ICreateTableDialog.

#include "statements/UCreateTableCommand.h"

#include <QDialog>
#include <QHash>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class QStandardItem;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QToolButton;
class QPushButton;

// Installs the dialog as the engine's create-table dialog.
void InstallCreateTableDialog();

class TCreateTableDlg : public QDialog, public ICreateTableDialog {
    Q_OBJECT
public:
    enum TColumn { colName, colType, colDefault, colNotNull, colPrimaryKey, colAutoIncrement, colCount };
    enum TIndexColumn { idxName, idxColumns, idxType, idxCount };

    explicit TCreateTableDlg(QWidget* parent = nullptr);
    ~TCreateTableDlg() override;

    void SetCreator(TTableCreator* creator) override;
    void SetDictionary(TDBDictionary* dictionary) override;
    void SetTableName(const QString& name) override;
    void SetFields(const TStringList& fields) override;
    void ShowTable(TTableInfo* info) override;
    void SetReadOnly(bool readOnly) override;
    QString GetTableName() const override;
    bool Execute() override;

    bool Created() const { return FCreated; }
    QStandardItemModel* Columns() const { return FColumns; }
    QStandardItemModel* Indexes() const { return FIndexes; }
    // The dialog's content as a table description (what "View SQL" and OK build from).
    void BuildTableInfo(TTableInfo& info) const;
    // The first failing OK check's message (focus moved to its field or cell); empty when all pass.
    QString CheckInput();
    void InsertColumn();
    void DeleteColumn();
    void InsertIndex();
    void DeleteIndex();
    void ViewSql();
    void ViewForm();
    // OK: checks, creates, reports; closes when the table was created.
    void OkClick();

protected:
    // The result window after a creation (tests record it instead).
    virtual void ShowSqlMessage(const QString& message, const QString& sql, bool failed);

private:
    QWidget* BuildDesignPanel();
    void AddColumnRow(int row, const QString& name, const QString& type, const QString& defaultValue,
                      bool notNull, bool primaryKey, bool autoIncrement);
    void AddIndexRow(int row, const QString& name, const QString& columns, const QString& kind);
    QString UniqueColumnName(const QString& name, const QStringList& taken) const;
    void FillSchemas(const QString& schema);
    void ApplyCreatorSwitches();
    void OnColumnChanged(QStandardItem* item);
    void OnFieldTypeMode(int index);
    void FocusCell(QTableView* grid, int row, int column);

    TTableCreator* FCreator = nullptr;
    TDBDictionary* FDictionary = nullptr;
    QHash<QString, QString> FInitialTypes;
    bool FReadOnly = false;
    bool FCreated = false;
    bool FFilling = false;
    QComboBox* cbbSchema;
    QLineEdit* edtTableName;
    QComboBox* cbbFieldTypeMode;
    QTabWidget* FTabs;
    QTableView* grdColumns;
    QTableView* grdIndexes;
    QStandardItemModel* FColumns;
    QStandardItemModel* FIndexes;
    QStackedWidget* FPanels;
    QPlainTextEdit* FSqlView;
    QToolButton* FViewButton;
    QPushButton* btnInsertColumn;
    QPushButton* btnDeleteColumn;
    QPushButton* btnInsertIndex;
    QPushButton* btnDeleteIndex;
};
