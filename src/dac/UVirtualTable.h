#pragma once
// In-memory table: field definitions and rows of values (invalid QVariant = null). Used for bulk
// loading and for metadata results.

#include "core/UObject.h"
#include "dac/UUniProvider.h"

#include <QVariant>
#include <vector>

class TVirtualTable : public TComponent {
    PD_CLASS(TVirtualTable)
public:
    explicit TVirtualTable(TComponent* owner = nullptr) : TComponent(owner) {}

    void AddField(const QString& name, TFieldType type, int size = 0, bool required = false);
    void ClearFields(); // drops rows too
    int FieldCount() const { return static_cast<int>(FFields.size()); }
    const TFieldDef& Field(int index) const { return FFields[index]; }
    int FieldIndex(const QString& name) const; // case-insensitive, -1 when missing

    void Open() { FActive = true; }
    void Close() { FActive = false; }
    bool Active() const { return FActive; }

    void Append(); // adds an all-null row and makes it current
    void Clear();  // removes all rows
    int RecordCount() const { return static_cast<int>(FRows.size()); }
    void SetValue(int row, int field, const QVariant& value) { FRows[row][field] = value; }
    void SetValue(int field, const QVariant& value) { FRows.back()[field] = value; }
    const QVariant& Value(int row, int field) const { return FRows[row][field]; }
    QString AsString(int row, const QString& fieldName) const;
    void DeleteLast() { FRows.pop_back(); }

private:
    std::vector<TFieldDef> FFields;
    std::vector<std::vector<QVariant>> FRows;
    bool FActive = false;
};
