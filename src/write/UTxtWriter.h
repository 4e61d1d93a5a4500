#pragma once

#include "write/UFlatFileWriter.h"

// A delimited text file sink: one line per row, values quoted (inner quotes doubled) and, by
// default, kept on one line (CR becomes a blank, LF is dropped).
class TTxtWriter : public TFlatFileWriter {
    PD_CLASS(TTxtWriter)
public:
    QString Delimiter = QStringLiteral(",");
    QString Quote = QStringLiteral("\"");
    bool WriteHeader = false;
    bool TrailingDelimiter = false;
    bool QuoteAll = true;         // when false, numeric source columns go unquoted
    bool SingleLineValues = true; // CR becomes a blank, LF is removed

    // Opens the file and writes the header line when WriteHeader is set.
    void Open() override;
    void BeforeWork() override { Open(); }
    void AfterWork() override { Close(); }
    void BeginRecord() override;
    void SetValue(int index, const QString& value) override;
    void Write() override;
    QString GetDestDesc() override { return QStringLiteral("To File: ") + FileName; }

private:
    void AppendDelimiterAfter(int index);

    QString CurrentLine;
};
