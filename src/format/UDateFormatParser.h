#pragma once
// Turns date texts of a destination column into what the destination's conversion function reads:
// the mask of a column (detected or chosen) becomes the database's format string, and every value
// is cleaned to fit it. The generic parser keeps masks as they are; dialects derive from it.
// Owns its detector and locale translator.

#include "core/UObject.h"
#include "dac/UDataTypes.h"
#include "format/UDateFormatDetector.h"
#include "format/UDateLocaleTranslator.h"
#include "format/USampleRows.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <memory>
#include <utility>

class TDateFormatParser : public TObject {
    PD_CLASS(TDateFormatParser)
public:
    TDateFormatParser();
    ~TDateFormatParser() override;
    // The composed class name of the parser registered for a database type.
    static QString ClassNameFor(const QString& dbType);

    // Forgets the masks remembered to carry local month names or AM/PM designators.
    void Reset();
    QString GetDefaultDbFormat();
    QString DetectMask(const QString& value);
    QString DetectColumnFormat(const TSampleRows& rows, int columnIndex);
    QString DetectColumnMask(const TSampleRows& rows, int columnIndex);
    QString ConvertValue(const QString& value, const QString& columnFormat);
    // The wall-clock value the text denotes in the mask's layout; 1 January 1900 when it does not
    // fit. The result carries Qt::UTC only so that no daylight-saving gap can shift its fields.
    QDateTime ParseDateTime(const QString& value, const QString& mask);
    QString GetIsoDbFormat(const QString& format);
    // A time of day ("hh:mm:ss", fractions allowed) for a column without a layout of its own, on the
    // day a time-only mask parses to (1 January 1900) where the destination's date columns need a
    // day; any other text unchanged.
    QString WithDayForTime(const QString& value) const;
    static bool HasNoLayout(const QString& columnFormat);

    // Virtual operations, in this order.
protected:
    virtual void InitSupportedMasks() {}
    virtual void FixValue() {}
    virtual void AfterConvert() {}
    virtual bool TimeNeedsDay() const { return false; }

public:
    virtual QString MaskToDbFormat(const QString& mask) { return mask; }
    virtual QString DetectDbFormat(const QString& value);
    virtual QString GetSqlExpression(const QString& format, TFieldType fieldType);

    const TDateFormatDetector& Detector() const { return *FDetector; }
    const TDateLocaleTranslator& Translator() const { return *FTranslator; }
    // "Auto Detect" followed by the database formats of the detector's masks, in table order.
    const QStringList& FormatChoices() const { return FFormatChoices; }
    // The mask of a database format (compared without case); empty when unknown.
    QString DbFormatToMask(const QString& format) const;
    // The detector's pattern of a mask (compared without case); empty when unknown.
    QString MaskToPattern(const QString& mask) const;
    bool IsSupportedMask(const QString& mask) const;
    const QString& CurrentMask() const { return FCurrentMask; }

protected:
    struct TDeferredInit {};
    // For dialects: they call Initialize() at the end of their own constructor, once their virtual
    // operations are in place.
    explicit TDateFormatParser(TDeferredInit);
    void Initialize();
    void AddSupportedMask(const QString& mask);
    static bool SameText(const QString& a, const char* b) {
        return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
    }

    // Clean-up steps of the dialects' AfterConvert; each looks at the current mask and value.
    void TranslateAmPmStep();
    void TranslateMonthsStep();
    void StripIsoDateStep();
    void StripTimeZoneStep();
    void StripDayNameStep();

    QString FColumnFormat;
    QString FCurrentMask;
    QString FCurrentValue;

private:
    const TDatePattern* PatternRowOf(const QString& mask) const;
    struct TColumnMask {
        QString Mask;
        bool Supported = false;
        // No step of the conversion changes a text of digits, "-", ":", "." and blanks under this
        // mask: it names no dialect rule, spreadsheet serial, month, AM/PM, ISO date, zone or day.
        bool KeepsPlainText = false;
    };
    const TColumnMask& MaskOfColumnFormat(const QString& columnFormat);
    QDateTime ParseByPattern(const QString& value, const TDatePattern& row, const QString& mask) const;

    std::unique_ptr<TDateFormatDetector> FDetector;
    std::unique_ptr<TDateLocaleTranslator> FTranslator;
    QHash<QString, int> FMaskToPattern;      // lower-cased mask -> detector row
    QHash<QString, QString> FDbFormatToMask; // lower-cased database format -> mask
    QStringList FFormatChoices;
    QSet<QString> FSupportedMasks; // lower-cased
    QSet<QString> FMonthNameMasks;
    QSet<QString> FAmPmMasks;
    // Column format -> (mask, supported): a row's date columns take turns with their formats.
    QHash<QString, TColumnMask> FColumnMasks;
};

// Text of a spreadsheet serial number (days since 30 December 1899): a time below 1, a date and time
// when the text has a fraction, else a date. Raises "'<n>' is not a valid date and time" out of range.
QString SpreadsheetSerialToText(const QString& value);
// The date-time of a serial number (0 when the text is not a number); raises as above.
QDateTime SpreadsheetSerialToDateTime(const QString& value);
