#pragma once
// Date parsing for an Oracle destination: masks become Oracle format models, and the SQL expression
// wraps fractions and time zones so that DATE and TIMESTAMP columns accept them.

#include "format/UDateFormatParser.h"

class TOracleDateFormatParser : public TDateFormatParser {
    PD_CLASS(TOracleDateFormatParser)
public:
    TOracleDateFormatParser();

    QString MaskToDbFormat(const QString& mask) override;
    QString GetSqlExpression(const QString& format, TFieldType fieldType) override;

protected:
    void InitSupportedMasks() override;
    void FixValue() override;
    void AfterConvert() override;
    // A DATE or TIMESTAMP holds no time without a day.
    bool TimeNeedsDay() const override { return true; }

private:
    void ReplaceSysdate();
};

// The date-time written in an Oracle format model (YYYY, MM, MON, DD, DY, HH24, HH, MI, SS, FFn, AM,
// TZH, TZM and quoted literals; mask-language letters in lower case are read alike). Fractions are
// written as zeros.
QString FormatOracleDateTime(const QString& format, const QDateTime& value);
