#pragma once
// Value substitution of the SQL window before every run: "DEFINE name = value" lines give values to
// "&&name" anywhere in the text; what remains of the form "&name" is a macro the user is asked for.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class TDefinedValuesParser {
public:
    using TValues = QList<QPair<QString, QString>>;

    // The name=value pairs of every DEFINE in the text, in order of appearance.
    static TValues Defines(const QString& text);
    // Replaces each "&&name" that has a define by its value; other occurrences stay.
    static QString ApplyDefines(const QString& text, const TValues& defines);
    // Names of the macros ("&name" or an undefined "&&name") outside quoted texts, each once.
    static QStringList Macros(const QString& text);
    // Replaces each macro by its value (a missing name gives an empty value).
    static QString ApplyMacros(const QString& text, const TValues& values);
    // The text without its DEFINE lines, which no server understands.
    static QString WithoutDefineLines(const QString& text);
};
