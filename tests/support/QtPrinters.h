#pragma once
// Readable GoogleTest output for Qt texts (also inside containers).

#include <QString>
#include <QStringList>
#include <ostream>

inline std::ostream& operator<<(std::ostream& os, const QString& text) {
    return os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << text;
}
