/*
 * Shared groundwork of the write strategies: NULL detection with per-column counts of texts stored
 * as NULL and of empty texts, error wrapping, a per-batch transaction that leaves one already open
 * to its owner, and the failed-row report. Free functions turn value texts into integers, floats,
 * exact number texts, booleans and binary bytes, and rows into bad-row lines. The float,
 * exact-number and boolean conversions first replace the process decimal separator by a point.
 */
#include "write/UDBWriteExecutor.h"

#include <algorithm>

#include "core/UException.h"
#include "core/UFormatSettings.h"
#include "dac/UUniConnection.h"
#include "dac/UUniQuery.h"
#include "model/UDBHelper.h"
#include "model/UTableStruct.h"
#include "statements/USqlCreator.h"

#include <optional>

namespace {
const QString kCRLF = QStringLiteral("\r\n");

// The process decimal separator replaced by a point.
QString WithDecimalPoint(const QString& text) {
    // Example: with a comma separator "1,5" becomes "1.5"; with a point separator the text is
    // returned as it is.
    const QChar separator = TFormatSettings::Current().DecimalSeparator;
    if (separator == QLatin1Char('.')) {
        return text;
    }
    QString result = text;
    return result.replace(separator, QLatin1Char('.'));
}

// Digits with an optional sign, at most 18 of them (never overflowing); empty for anything else.
std::optional<qint64> PlainInteger(QStringView text) {
    // Empty text, a lone sign or more than 18 digits gives no value; 18 digits stay below 10^18,
    // inside qint64, so the loop cannot overflow. Example: "-042" gives -42, while " 1" and "1.0"
    // give none.
    qsizetype i = !text.isEmpty() && (text.front() == u'-' || text.front() == u'+') ? 1 : 0;
    if (i == text.size() || text.size() - i > 18) {
        return std::nullopt;
    }
    qint64 value = 0;
    for (qsizetype k = i; k < text.size(); ++k) {
        const char16_t c = text[k].unicode();
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        value = value * 10 + (c - u'0');
    }
    return text.front() == u'-' ? -value : value;
}
} // namespace

// Marker texts are checked first, then the field's configured NULL text, which is looked up under
// an empty name when the index has no field name.
bool TDBWriteExecutor::IsNullMarker(int fieldIndex, const QString& value) const {
    // A null text is how readers hand over a NULL; an empty text is a value of its own.
    if (IsNullMarkText(value)) {
        if (!value.isNull()) {
            CountNulled(fieldIndex);
        }
        return true;
    }
    const bool configured = fieldIndex < 0 || fieldIndex >= FieldNames.size()
                                ? SqlCreator->IsNullValue(QString(), value)
                                : SqlCreator->IsNullValue(FieldNames.at(fieldIndex), value); // no name copy
    if (configured) {
        CountNulled(fieldIndex);
    }
    return configured;
}

void TDBWriteExecutor::CountNulled(int fieldIndex) const {
    if (fieldIndex >= 0) {
        CountIn(FNulledCounts, fieldIndex);
    }
}

void TDBWriteExecutor::CountIn(std::vector<int>& counts, int fieldIndex) const {
    // fieldIndex must not be negative, and the callers check it. The first count grows the vector
    // to the whole field count at once.
    if (static_cast<size_t>(fieldIndex) >= counts.size()) {
        counts.resize(static_cast<size_t>(std::max<qsizetype>(FieldNames.size(), fieldIndex + 1)), 0);
    }
    ++counts[static_cast<size_t>(fieldIndex)];
}

// Only counts above 0 are listed, in field order; an index past FieldNames gets an empty name.
QList<QPair<QString, int>> TDBWriteExecutor::TakeCounts(std::vector<int>& counts) const {
    QList<QPair<QString, int>> taken;
    for (size_t i = 0; i < counts.size(); ++i) {
        if (counts[i] > 0) {
            taken.append({FieldNames.value(static_cast<qsizetype>(i)), counts[i]});
        }
    }
    counts.clear();
    return taken;
}

QList<QPair<QString, int>> TDBWriteExecutor::TakeNulledValues() {
    return TakeCounts(FNulledCounts);
}

QList<QPair<QString, int>> TDBWriteExecutor::TakeEmptyTexts() {
    return TakeCounts(FEmptyCounts);
}

void TDBWriteExecutor::RaiseSetValueError(int fieldIndex, const std::exception& e) const {
    throw Exception(ClassName() + QStringLiteral(".SetValue ") + FieldNames.value(fieldIndex) + kCRLF +
                    ExceptionMessage(e));
}

void TDBWriteExecutor::RaiseStatementError(const QString& sql, const std::exception& e) {
    throw Exception(sql + kCRLF + ExceptionMessage(e));
}

// Returns false, which turns the commit and rollback below into no-ops, when the destination takes
// no transactions or one is open already; that one is left to whoever opened it.
bool TDBWriteExecutor::BeginBatchTransaction() {
    TUniConnection* connection = Query->Connection;
    if (!SqlCreator->Helper()->UseTransactions() || connection->InTransaction()) {
        return false;
    }
    connection->StartTransaction();
    return true;
}

void TDBWriteExecutor::CommitBatchTransaction(bool started) {
    if (started) {
        Query->Connection->Commit();
    }
}

void TDBWriteExecutor::RollbackBatchTransaction(bool started) {
    if (!started) {
        return;
    }
    try {
        Query->Connection->Rollback();
    } catch (const std::exception&) {
        // The batch failed already; its error is the one to report.
    }
}

void TDBWriteExecutor::ClearFailedRows() {
    FailedRows.clear();
    FailedRowCount = 0;
    LostWrittenRows = false;
}

// Each row is preceded by CR LF. After StartFailureReport, the first row clears the old report,
// LostWrittenRows included.
void TDBWriteExecutor::AddFailedRow(const QString& row) {
    if (FFreshReport) {
        ClearFailedRows();
        FFreshReport = false;
    }
    FailedRows += kCRLF;
    FailedRows += row;
    ++FailedRowCount;
}

// Examples: " true " gives true, "0,5" with a comma separator gives true, and "0", "yes" and ""
// give false.
bool BooleanOfText(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    bool ok = false;
    const double number = WithDecimalPoint(t).toDouble(&ok);
    return ok && number != 0;
}

// Other texts go to toLongLong on the trimmed text, which refuses decimals and overflow; no
// separator is replaced here, so "1,0" is refused.
qint64 IntegerOfNumberText(const QString& text) {
    if (const std::optional<qint64> plain = PlainInteger(text)) {
        return *plain; // the common case, without the general conversion
    }
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok) {
        throw Exception(QStringLiteral("'%1' is not a valid integer value").arg(text));
    }
    return value;
}

double FloatOfNumberText(const QString& text) {
    const QString number = WithDecimalPoint(text.trimmed());
    RequireNumberText(number, TValueClass::Float, text); // the conversion would take "nan" and "inf"
    return number.toDouble();
}

// Only digit positions count, so sign and point are skipped. Example: "0.001230" gives 3, "1200"
// gives 2, "1.5e10" gives 2 and "0.0" gives 0.
int SignificantDigits(QStringView number) {
    int first = -1;
    int last = -1;
    int position = 0;
    for (const QChar c : number) {
        const char16_t u = c.unicode();
        if (u == u'e' || u == u'E') {
            break; // the exponent only moves the point
        }
        if (u < u'0' || u > u'9') {
            continue;
        }
        if (u != u'0') {
            if (first < 0) {
                first = position;
            }
            last = position;
        }
        ++position;
    }
    return first < 0 ? 0 : last - first + 1;
}

QString ExactNumberText(const QString& text, int maxDigits) {
    const QString number = WithDecimalPoint(text.trimmed());
    RequireNumberText(number, TValueClass::ExactNumber, text);
    // A text of at most maxDigits characters cannot hold more significant digits, so counting is
    // skipped. Example with 5: "123.4500" passes with 4 digits, and "1234567" is refused with 7.
    if (maxDigits > 0 && number.size() > maxDigits) {
        const int digits = SignificantDigits(number);
        if (digits > maxDigits) {
            throw Exception(
                QStringLiteral("'%1' has %2 significant digits; the destination keeps %3 and would "
                               "round it (RoundLongNumbers=1 in section [DBImport] of config.ini "
                               "allows rounding)")
                    .arg(text)
                    .arg(digits)
                    .arg(maxDigits));
        }
    }
    return number;
}

// Example: "AÿB" gives three bytes; one character above 0xFF sends the whole text through UTF-8.
QByteArray BinaryTextBytes(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() > 0xFF) {
            return text.toUtf8();
        }
    }
    return text.toLatin1();
}

// Example: the values a"b and x, CR LF, y give the line "a""b","x y".
QString QuotedRowText(const QStringList& values) {
    QString line;
    for (int i = 0; i < values.size(); ++i) {
        if (i > 0) {
            line += QLatin1Char(',');
        }
        QString value = SingleLineText(values.at(i));
        line +=
            QLatin1Char('"') + value.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + QLatin1Char('"');
    }
    return line;
}

QString SingleLineText(QString text) {
    return text.replace(QLatin1Char('\r'), QLatin1Char(' ')).remove(QLatin1Char('\n'));
}
