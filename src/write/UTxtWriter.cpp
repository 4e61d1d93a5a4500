/*
 * Writes each row as one CRLF-terminated delimited line: BeginRecord empties the line, SetValue
 * appends each value with its delimiter, and Write sends the line. Open also writes a header of
 * quoted field names when WriteHeader is set.
 */
#include "write/UTxtWriter.h"

#include "model/UFieldTypeUtil.h"

void TTxtWriter::Open() {
    TFlatFileWriter::Open();
    if (!WriteHeader) {
        return;
    }
    QString header;
    for (int i = 0; i < FieldNames.size(); ++i) {
        header += Quote + FieldNames.at(i) + Quote;
        // With three fields, i = 0 and 1 always get a delimiter, and i = 2 gets one only when
        // TrailingDelimiter is set.
        if (i < FieldNames.size() - 1 || TrailingDelimiter) {
            header += Delimiter;
        }
    }
    WriteText(header + QStringLiteral("\r\n"));
}

void TTxtWriter::BeginRecord() {
    CurrentLine.resize(0);
}

void TTxtWriter::AppendDelimiterAfter(int index) {
    if (index < FieldNames.size() - 1 || TrailingDelimiter) {
        CurrentLine += Delimiter;
    }
}

void TTxtWriter::SetValue(int index, const QString& value) {
    // Numeric source columns are written bare only when QuoteAll is off; their value goes in
    // unchanged, with no quote doubling or line cleanup.
    if (!QuoteAll && IsNumericFieldType(SourceFieldType(index))) {
        CurrentLine += value;
        AppendDelimiterAfter(index);
        return;
    }
    QString text = value; // shared until changed: most values need no change
    if (Quote == QLatin1String("\"") && text.contains(QLatin1Char('"'))) {
        text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    }
    if (SingleLineValues) {
        text.replace(QLatin1Char('\r'), QLatin1Char(' '));
        text.remove(QLatin1Char('\n'));
    }
    CurrentLine += Quote;
    CurrentLine += text;
    CurrentLine += Quote;
    AppendDelimiterAfter(index);
}

void TTxtWriter::Write() {
    CurrentLine += QStringLiteral("\r\n");
    WriteText(CurrentLine);
}
