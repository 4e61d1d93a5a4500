#pragma once

#include "core/UObject.h"
#include "model/UFieldInfo.h"

#include <QStringList>
#include <memory>

class TDBHelper;
class TSqlExecutor;
class TTableInfo;

// Turns a table description into CREATE TABLE and CREATE INDEX statements of one dialect and runs
// them; also cleans and checks table, column and index names and offers the type choices of the
// create-table dialog. Owns its dialect helper; the description and the executor are borrowed.
class TTableCreator : public TObject {
    PD_CLASS(TTableCreator)
public:
    TTableCreator();
    ~TTableCreator() override;
    // The creator registered for the database type ("Oracle", "Mysql" or a provider name).
    static std::unique_ptr<TTableCreator> Create(const QString& dbType);

    virtual void BeforeExecute();
    virtual void AfterExecute();
    virtual std::unique_ptr<TDBHelper> CreateDialectHelper() const = 0;
    virtual QString GetQualifiedTableName() const;
    virtual QString GetColumnTypeText(const QString& type) const;
    virtual QString GetDefaultClause() const = 0; // for the current column
    virtual QString GetAutoIncrementClause() const = 0;
    virtual QString GetTableOptions() const;
    virtual bool IndexNamesPerDatabase() const;
    virtual void FillDataTypes() = 0;
    virtual void FillLobTypes() = 0;
    virtual void SetSqlExecutor(TSqlExecutor* executor);
    virtual int GetMaxTableNameLength() const;
    virtual int GetMaxFieldNameLength() const;
    virtual QString NormalizeNameCase(const QString& name) const;
    virtual bool ShowAutoIncrement() const;
    virtual bool ShowDefaultValue() const;
    virtual bool ShowNotNull() const;
    virtual bool ShowIndexes() const;

    void SetTableInfo(TTableInfo* info) { FTableInfo = info; }
    TTableInfo* GetTableInfo() const { return FTableInfo; }
    void BuildSql();
    bool CreateTable();
    bool CreateTableOnly();
    void CreateIndexes();
    QString GetSqlText() const;
    const QString& GetCreateTableSql() const { return FSql; }
    const QStringList& GetIndexSqls() const { return FIndexSqls; }

    QString NormalizeTableName(const QString& name) const;
    QString NormalizeFieldName(const QString& name) const;
    QString ValidateTableName(const QString& name) const;
    QString ValidateFieldName(const QString& name) const;
    QString ValidateIndexName(const QString& name) const;

    TDBHelper* GetHelper() const { return FHelper.get(); }
    const QStringList& GetDataTypes() const { return FDataTypes; }
    const QStringList& GetFieldTypeModes() const { return FFieldTypeModes; }
    const QStringList& GetLobTypes() const { return FLobTypes; }
    const QString& GetDefaultType() const { return FDefaultType; }
    const QStringList& GetFinalFieldNames() const { return FFinalNames; }

protected:
    // Runs the construction steps that need the subclass (call at the end of its constructor).
    void Initialize();
    const TFieldInfo& CurrentField() const { return FField; }
    // Default value of the current column as a quoted, escaped literal: " DEFAULT '...' ".
    QString QuotedDefaultClause() const;
    // " DEFAULT " + value + " " when the value is a plain number or boolean word, else quoted.
    QString PlainDefaultClause() const;

    QStringList FDataTypes;
    QStringList FLobTypes;
    QString FDefaultType;

private:
    void PrepareNotNull();
    void BuildFinalNames();
    void LoadField(int index);
    void BuildTableSql();
    void BuildIndexSqls();
    QString IndexName(const QString& name, QStringList& used) const;
    QString CleanName(const QString& name, int maxLength) const;
    QString CheckName(const QString& name, int maxLength, const QString& what) const;
    bool Run(const QString& sql);

    QString FSql;
    QStringList FIndexSqls;
    QStringList FRemovedChars;
    QStringList FInvalidRemovedChars;
    QStringList FInvalidReplacedChars;
    QStringList FReplacedChars;
    TTableInfo* FTableInfo = nullptr;
    TFieldInfo FField;
    TSqlExecutor* FExecutor = nullptr;
    std::unique_ptr<TDBHelper> FHelper;
    QStringList FFinalNames;
    QStringList FFieldTypeModes;
};
