#pragma once

#include <QString>

// The one column the table creator is writing at a time.
class TFieldInfo {
public:
    QString Name;
    QString DataType; // dialect type text
    bool NotNull = false;
    bool PrimaryKey = false;
    bool AutoIncrement = false;
    QString DefaultValue; // trimmed

    void Clear() { *this = TFieldInfo(); }
};
