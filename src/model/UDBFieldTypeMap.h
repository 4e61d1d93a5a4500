#pragma once

#include "core/UStringList.h"

#include <QHash>
#include <memory>

class TDBHelper;

// Turns a source column type text into a target column type text through neutral intermediate
// type names, with the size rules of the target dialect. Holds per database type one table into
// and one table out of the intermediate names.
class TDBFieldTypeMap {
public:
    TDBFieldTypeMap();
    ~TDBFieldTypeMap();

    void SetSourceDBType(const QString& name);
    void SetDestDBType(const QString& name); // also replaces the target dialect helper
    QString ConvertType(const QString& sourceType) const;
    // New name=type list with every value converted (or, for a same-type copy, only fixed up).
    TStringList ConvertTypes(const TStringList& fieldTypes) const;

    // Base name and suffix of a type text: "decimal(10,2)" gives "decimal" and "(10,2)".
    static QString BaseTypeName(const QString& typeText);
    static QString TypeSuffix(const QString& typeText, const QString& baseName);

private:
    struct TTypeTables {
        TStringList ToIntermediate;
        TStringList FromIntermediate;
    };
    const TTypeTables* FindTables(const QString& key) const;
    QString IntermediateType(const QString& base, QString& suffix) const;
    static QString MysqlIntermediateType(const QString& base, const QString& entry, QString& suffix);
    QString ApplySizeRules(const QString& type) const;
    TStringList SameTypeCopy(const TStringList& fieldTypes) const;

    QHash<QString, TTypeTables> FTables; // by type key: access, mssql, oracle, mysql, ...
    QString FSourceDBType;
    QString FSourceKey;
    QString FDestDBType;
    QString FDestKey;
    const TTypeTables* FSource = nullptr;
    const TTypeTables* FDest = nullptr;
    std::unique_ptr<TDBHelper> FDestHelper;
};
