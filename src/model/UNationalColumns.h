#pragma once
// Destination columns that keep text in the national character set.

#include <QString>

// True for NCHAR, NVARCHAR2 and NCLOB (a dictionary type name, any case, with or without a size).
inline bool IsNationalTextType(const QString& dbType) {
    const QString type = dbType.trimmed();
    for (const char* prefix : {"nchar", "nvarchar2", "nclob"}) {
        if (type.startsWith(QLatin1String(prefix), Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}
