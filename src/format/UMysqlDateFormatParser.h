#pragma once
// Date parsing for a MySQL destination: masks become str_to_date formats, and values lose what
// str_to_date cannot read (time-zone offsets, day names, a seventh fraction digit).

#include "format/UDateFormatParser.h"

class TMysqlDateFormatParser : public TDateFormatParser {
    PD_CLASS(TMysqlDateFormatParser)
public:
    TMysqlDateFormatParser();

    QString MaskToDbFormat(const QString& mask) override;
    QString GetSqlExpression(const QString& format, TFieldType fieldType) override;

protected:
    void InitSupportedMasks() override;
    void FixValue() override;
    void AfterConvert() override;

private:
    void MoveDesignatorToEnd();
    void MoveYearBeforeZone();
};
