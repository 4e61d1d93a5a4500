/*
 * Keeps an in-memory table as one row-major vector of values, FieldCount per row, so a cell lives
 * at row times FieldCount plus field. Adding a field re-lays out the existing rows, and AsString
 * turns a cell into text.
 */
#include "dac/UVirtualTable.h"

#include <QDateTime>

void TVirtualTable::AddField(const QString& name, TFieldType type, int size, bool required) {
    TFieldDef field;
    field.Name = name;
    field.DataType = type;
    field.Size = size;
    field.Required = required;
    // The rows so far get a null value for the new field.
    std::vector<QVariant> values;
    // The rows are copied into the new stride. At still uses the old field count here, so FFields
    // may grow only after the copy. Two rows of fields A,B go from [a0 b0 a1 b1] to [a0 b0 null a1
    // b1 null].
    values.reserve(static_cast<size_t>(FRowCount) * (FFields.size() + 1));
    for (int row = 0; row < FRowCount; ++row) {
        for (size_t f = 0; f < FFields.size(); ++f) {
            values.push_back(std::move(FValues[At(row, static_cast<int>(f))]));
        }
        values.emplace_back();
    }
    FValues = std::move(values);
    FFields.push_back(field);
}

void TVirtualTable::ClearFields() {
    Clear();
    FFields.clear();
    FActive = false;
}

int TVirtualTable::FieldIndex(const QString& name) const {
    for (int i = 0; i < FieldCount(); ++i) {
        if (FFields[i].Name.compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

void TVirtualTable::Append() {
    FValues.resize(FValues.size() + FFields.size());
    ++FRowCount;
}

void TVirtualTable::Clear() {
    FValues.clear();
    FRowCount = 0;
}

void TVirtualTable::DeleteLast() {
    FValues.resize(FValues.size() - FFields.size());
    --FRowCount;
}

// Returns an empty string both for an unknown field name and for a null cell.
QString TVirtualTable::AsString(int row, const QString& fieldName) const {
    const int field = FieldIndex(fieldName);
    if (field < 0) {
        return QString();
    }
    const QVariant& value = Value(row, field);
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return QString();
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    case QMetaType::QByteArray:
        return QString::fromLatin1(value.toByteArray());
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return value.toString();
    }
}
