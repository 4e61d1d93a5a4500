#include "dac/UVirtualTable.h"

#include <QDateTime>

void TVirtualTable::AddField(const QString& name, TFieldType type, int size, bool required) {
    TFieldDef field;
    field.Name = name;
    field.DataType = type;
    field.Size = size;
    field.Required = required;
    FFields.push_back(field);
    for (std::vector<QVariant>& row : FRows) {
        row.emplace_back();
    }
}

void TVirtualTable::ClearFields() {
    FRows.clear();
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
    FRows.emplace_back(FFields.size());
}

void TVirtualTable::Clear() {
    FRows.clear();
}

QString TVirtualTable::AsString(int row, const QString& fieldName) const {
    const int field = FieldIndex(fieldName);
    if (field < 0) {
        return QString();
    }
    const QVariant& value = FRows[row][field];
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
