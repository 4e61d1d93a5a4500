#pragma once
// Decides the layout of one date or time text: an ordered table of regular expressions, each paired
// with a mask of the date mask language; the first expression that matches gives the mask.

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <vector>

// One row of the detection table.
struct TDatePattern {
    QString Mask;
    QString Pattern;
    QRegularExpression Regex;
    QStringList GroupPatterns; // texts of the capturing groups of Pattern, in order
};

class TDateFormatDetector {
public:
    // Mask returned when no row matches.
    static QString CannotDetect() { return QStringLiteral("Cannot Detect"); }

    QString Detect(const QString& value) const;

    int Count() const { return static_cast<int>(Table().size()); }
    const TDatePattern& Row(int index) const { return Table().at(index); }

    // The table, built once for the process (compiled expressions are shared read-only).
    static const std::vector<TDatePattern>& Table();
    // The pattern the construction rule gives for a mask (most rows of the table follow it).
    static QString RulePattern(const QString& mask);
    // The capturing groups of a pattern text: every match of \([^\(]*\), in order.
    static QStringList GroupPatternsOf(const QString& pattern);
};
