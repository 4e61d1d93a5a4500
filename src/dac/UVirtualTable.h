#pragma once
// In-memory table: field definitions and rows of values (invalid QVariant = null). Used for bulk
// loading and for metadata results.

#include "core/UObject.h"
#include "dac/UUniProvider.h"

#include <QVariant>
#include <utility>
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
    void Clear();  // removes all rows; the memory stays for the next rows
    int RecordCount() const { return FRowCount; }
    void SetValue(int row, int field, const QVariant& value) { FValues[At(row, field)] = value; }
    void SetValue(int field, const QVariant& value) { FValues[At(FRowCount - 1, field)] = value; }
    void SetValue(int field, QVariant&& value) { FValues[At(FRowCount - 1, field)] = std::move(value); }
    const QVariant& Value(int row, int field) const { return FValues[At(row, field)]; }
    QString AsString(int row, const QString& fieldName) const;
    void DeleteLast();

private:
    size_t At(int row, int field) const { return static_cast<size_t>(row) * FFields.size() + field; }

    std::vector<TFieldDef> FFields;
    // The rows one after another, FieldCount values each: a bulk load fills and clears thousands of
    // rows per batch, and one block keeps them from taking an allocation each.
    std::vector<QVariant> FValues;
    int FRowCount = 0;
    bool FActive = false;
};
