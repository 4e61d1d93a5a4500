#pragma once
// The destination table of an item and how rows are written into it.

#include "core/UDataConvertModel.h"

class TDestTableOptions : public TDataConvertModel {
    PD_CLASS(TDestTableOptions)
public:
    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;

    // Update and Upsert need the key fields.
    bool UsesUpdateKey() const;

    QString Schema; // copy, not persisted
    QString Table;
    // "Append", "Replace", "Update", "Upsert" (a set's items may also carry "Struct Only").
    QString LoadType = QStringLiteral("Append");
    QString UpdateKey;
    QString SqlFile;
    QString SqlFileEncoding;
    // An SQL script for SQL*Plus or SQLcl ends at its first failed statement and rolls back
    // [SqlFileStopOnError, "0" turns it off; written only then].
    bool SqlFileStopOnError = true;

    // 0 Append, 1 Replace, 2 Update, 3 Upsert; an empty or unknown load type is stored as 1.
    static int LoadTypeToIndex(const QString& loadType);
    // Numbers outside 0..3 read as "Append".
    static QString IndexToLoadType(int index);

private:
    static QString ReadLoadType(const TMyIniFile& ini, const QString& section);
};
