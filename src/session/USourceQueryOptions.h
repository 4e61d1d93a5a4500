#pragma once
// The query text of a query source. In the file the query stays on one line: its line breaks travel
// as "{<br>}".

#include "core/UDataConvertModel.h"

class TSourceQueryOptions : public TDataConvertModel {
    PD_CLASS(TSourceQueryOptions)
public:
    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    // Compares the trimmed texts (line breaks of any platform count as equal).
    bool SameAs(const TDataConvertModel& other) const override;

    QString Sql;

    // Every line break (CR LF, LF or CR) becomes "{<br>}", so the value never spans lines.
    static QString EncodeLineBreaks(const QString& text);
    // Every "{<br>}" becomes CR LF.
    static QString DecodeLineBreaks(const QString& text);
};
