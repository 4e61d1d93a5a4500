#pragma once
// The chosen items (tables) of a source set.

#include "core/UDataConvertModel.h"

#include <QStringList>

class TSourceItemsOptions : public TDataConvertModel {
    PD_CLASS(TSourceItemsOptions)
public:
    // SelectedItems: comma-separated, names with blanks or commas in double quotes.
    void SaveToFile(const QString& fileName, const QString& section) override;
    // Older files: "Tables", "Collections", then the included entries of "TableMaps", read in turn
    // while the list is still empty.
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;

    QStringList Items;
};
