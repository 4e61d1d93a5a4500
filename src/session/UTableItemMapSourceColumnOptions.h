#pragma once
// Source side of a many-to-many table map: saves nothing; older files without a TableMaps key give
// the items from their chosen tables, every one included with an empty destination.

#include "core/UDataConvertModel.h"
#include "session/UItemMapItem.h"

class TTableItemMapSourceColumnOptions : public TDataConvertModel {
    PD_CLASS(TTableItemMapSourceColumnOptions)
public:
    void SaveToFile(const QString& /*fileName*/, const QString& /*section*/) override {}
    // From SelectedItems, else "SelectedTables", else "Tables" (comma-delimited).
    void LoadFromFile(const QString& fileName, const QString& section) override;

    QList<TItemMapItem>* Items = nullptr; // shared with the item map
};
