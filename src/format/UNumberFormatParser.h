#pragma once
// Rewrites numeric source texts written in other conventions (decimal comma, trailing minus,
// currency sign, hexadecimal digits, yes/no words, NumberInt(...)/NumberLong(...)) into plain number
// texts. A column is classified once, from its first value, and every value is rewritten by that class.

#include <QChar>
#include <QString>

enum TNumberFormat {
    nfUndefined,
    nfNethedland,
    nfBoolean,
    nfHex,
    nfDollar,
    nfNumberInt,
    nfNumberLong,
    nfNormal
};

// "nfNethedland", ... as printed in the statement builder's log.
QString NumberFormatName(TNumberFormat format);

class TNumberFormatParser {
public:
    // Takes the decimal separator from the process format settings.
    TNumberFormatParser();

    TNumberFormat Detect(const QString& text) const;
    // Target "DB": a text for the locale's own string-to-number conversion; any other target: a SQL
    // literal with a decimal point. Raises for a hexadecimal text that is not a 64-bit number.
    QString Normalize(const QString& text, TNumberFormat format, const QString& target) const;

    QChar DecimalSeparator;

private:
    bool IsNethedland(const QString& text) const;
    QString NormalizeNethedland(QString text, bool db) const;
    QString NormalizeNormal(QString text, bool db) const;
    static bool IsDigitsSignsAndPoints(QStringView text);
};
