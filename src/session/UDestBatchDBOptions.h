#pragma once
// The load type every item of a many-to-many session uses: "Replace", "Append" or "Struct Only"
// (tables created, no rows written); and the SQL script file all items write into instead of the
// destination tables, when one is set.

#include "core/UDataConvertModel.h"

class TDestBatchDBOptions : public TDataConvertModel {
    PD_CLASS(TDestBatchDBOptions)
public:
    void SaveToFile(const QString& fileName, const QString& section) override;
    // The older values "0" and "1" read as "Replace" and "Append"; a missing key reads as "Append".
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;

    bool IsStructOnly() const { return LoadType.toLower() == QLatin1String("struct only"); }

    QString LoadType = QStringLiteral("Append");
    QString SqlFile;
    QString SqlFileEncoding;
    // An SQL script for SQL*Plus or SQLcl ends at its first failed statement and rolls back
    // [SqlFileStopOnError, "0" turns it off; written only then].
    bool SqlFileStopOnError = true;
};
