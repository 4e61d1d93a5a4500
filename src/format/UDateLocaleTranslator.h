#pragma once
// Recognises the user's local month abbreviations and AM/PM designators in date texts and turns
// them into the English forms the databases' conversion functions read.

#include <QString>
#include <QStringList>

class TDateLocaleTranslator {
public:
    // Takes the designators and month names from the process format settings.
    TDateLocaleTranslator();

    bool HasLocalAmPm(const QString& value) const;
    QString TranslateAmPm(const QString& value) const;
    bool HasLocalMonth(const QString& value) const;
    QString TranslateMonths(const QString& value) const;
    // Month names (local or English, any case) to month numbers: "01 Mar 2009" -> "01 3 2009".
    QString MonthsToNumbers(const QString& value) const;

    const QStringList& AmPm() const { return FAmPm; }
    const QStringList& LocalMonths() const { return FLocalMonths; }
    static const QStringList& EnglishMonths();

private:
    QStringList FAmPm;        // local AM, local PM
    QStringList FLocalMonths; // twelve local abbreviations
};
