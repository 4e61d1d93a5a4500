#pragma once

#include "model/UDBFieldTypeMap.h"

#include <memory>

class TDBDictionary;
class TTableInfo;

// Derives the description of a target table from a source table: column types, default values,
// keys and indexes adjusted to what the target database accepts.
class TTableInfoMapper {
public:
    TTableInfoMapper();
    ~TTableInfoMapper();

    // The dictionary the source table is read from (borrowed).
    void SetSourceDictionary(TDBDictionary* dictionary) { FSourceDictionary = dictionary; }
    // Whether Map gives the table and its columns the names the target stores for their unquoted
    // spelling (Oracle: upper case), so that users can query them without quotes.
    void SetFoldNames(bool fold) { FFoldNames = fold; }

    // New description of the target table; the caller owns it.
    std::unique_ptr<TTableInfo> Map(const QString& sourceType, const QString& sourceSchema,
                                    const QString& sourceTable, const QString& targetType,
                                    const QString& targetSchema, const QString& targetTable);
    // The same on a description already read (the source schema and table names are replaced).
    void MapInfo(TTableInfo& info, const QString& sourceType, const QString& targetType);

    static QString SimplifyDefaultValue(const QString& value);

private:
    static bool IsMysqlKey(const QString& type);
    static void KeepExactMysqlTypes(TTableInfo& info, const TStringList& columnTypes);
    void SimplifyAndConvertBySource(TTableInfo& info) const;
    void ConvertDefaultValuesByDestDBType(TTableInfo& info) const;
    void DropFunctionDefaults(TTableInfo& info) const;
    void AdjustIndexesAndKeys(TTableInfo& info) const;
    void FoldNames(TTableInfo& info) const;
    bool IsLobType(const QString& type) const;
    QString IndexRefusal(const TTableInfo& info, const QString& index) const;
    bool TypesDiffer() const { return FSourceKey != FTargetKey; }

    TDBFieldTypeMap FTypeMap;
    QString FSourceType;
    QString FTargetType;
    QString FSourceKey;
    QString FTargetKey;
    TDBDictionary* FSourceDictionary = nullptr;
    bool FFoldNames = false;
};
