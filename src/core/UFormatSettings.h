#pragma once
// The user's number and date conventions (decimal separator, AM/PM designators, abbreviated month
// names), read from one place so that value parsing never depends on the machine it runs on.
// Taken from the system locale on first use; tests and callers may replace them.

#include <QChar>
#include <QLocale>
#include <QString>
#include <QStringList>

struct TFormatSettings {
    QChar DecimalSeparator = QLatin1Char('.');
    QString TimeAMString = QStringLiteral("AM");
    QString TimePMString = QStringLiteral("PM");
    QStringList ShortMonthNames; // twelve entries, January first

    static TFormatSettings FromLocale(const QLocale& locale);

    // The settings in force for the whole process.
    static const TFormatSettings& Current();
    static void SetCurrent(const TFormatSettings& settings);
};

// Replaces the process settings for the lifetime of the object and restores the previous ones.
class TFormatSettingsScope {
public:
    explicit TFormatSettingsScope(const TFormatSettings& settings);
    ~TFormatSettingsScope();
    TFormatSettingsScope(const TFormatSettingsScope&) = delete;
    TFormatSettingsScope& operator=(const TFormatSettingsScope&) = delete;

private:
    TFormatSettings FSaved;
};
