#pragma once
// The source table of a table source; schema and show-views flag are copies kept for the pages.

#include "core/UDataConvertModel.h"

class TSourceTableOptions : public TDataConvertModel {
    PD_CLASS(TSourceTableOptions)
public:
    void SaveToFile(const QString& fileName, const QString& section) override;
    // SourceTable, or the older key "Table" when it is missing or empty.
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;

    QString Table;
    QString Schema;         // not persisted
    bool ShowViews = false; // not persisted
};
