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
    const QChar separator = TFormatSettings::Current().DecimalSeparator;
    if (separator == QLatin1Char('.')) {
        return text;
    }
    QString result = text;
    return result.replace(separator, QLatin1Char('.'));
}

// Digits with an optional sign and an optional point between digits, short enough never to overflow
// a double: always a valid number.
bool IsPlainDecimal(QStringView text) {
    if (text.size() > 300) {
        return false;
    }
    qsizetype i = !text.isEmpty() && (text.front() == u'-' || text.front() == u'+') ? 1 : 0;
    const qsizetype intStart = i;
    while (i < text.size() && text.at(i).unicode() >= '0' && text.at(i).unicode() <= '9') {
        ++i;
    }
    if (i == intStart) {
        return false;
    }
    if (i == text.size()) {
        return true;
    }
    if (text.at(i) != u'.' || ++i == text.size()) {
        return false;
    }
    while (i < text.size() && text.at(i).unicode() >= '0' && text.at(i).unicode() <= '9') {
        ++i;
    }
    return i == text.size();
}
// Digits with an optional sign, at most 18 of them (never overflowing); empty for anything else.
std::optional<qint64> PlainInteger(QStringView text) {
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

bool TDBWriteExecutor::IsNullMarker(int fieldIndex, const QString& value) const {
    // A null text is how readers hand over a NULL; an empty text is a value of its own.
    // Sizes first: every value of every row passes here.
    if (value.isNull()) {
        return true;
    }
    if ((value.size() == 4 && value == QLatin1String("null")) ||
        (value.size() == 6 && value == QLatin1String("(null)"))) {
        CountNulled(fieldIndex);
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
    if (static_cast<size_t>(fieldIndex) >= counts.size()) {
        counts.resize(static_cast<size_t>(std::max<qsizetype>(FieldNames.size(), fieldIndex + 1)), 0);
    }
    ++counts[static_cast<size_t>(fieldIndex)];
}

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

void TDBWriteExecutor::AddFailedRow(const QString& row) {
    if (FFreshReport) {
        ClearFailedRows();
        FFreshReport = false;
    }
    FailedRows += kCRLF;
    FailedRows += row;
    ++FailedRowCount;
}

TValueClass ValueClassOf(TFieldType type) {
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftShortint:
    case ftByte:
    case ftLongWord:
        return TValueClass::Integer;
    case ftBoolean:
        return TValueClass::Boolean;
    case ftFloat:
    case ftCurrency:
    case ftSingle:
    case ftExtended:
        return TValueClass::Float;
    case ftBCD:
    case ftFMTBcd:
    case ftLargeint:
        return TValueClass::ExactNumber;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
    case ftOraTimeStamp:
    case ftTimeStampOffset:
        return TValueClass::Date;
    case ftVarBytes:
    case ftBlob:
    case ftGraphic:
    case ftOraBlob:
        return TValueClass::BinaryLob;
    case ftMemo:
    case ftFmtMemo:
    case ftOraClob:
    case ftWideMemo:
        return TValueClass::TextLob;
    default:
        return TValueClass::Text;
    }
}

bool IsNumericNullMark(const QString& trimmed) {
    return trimmed.isEmpty() || trimmed == QLatin1String("-") || trimmed == QLatin1String("--") ||
           trimmed.compare(QLatin1String("N/A"), Qt::CaseInsensitive) == 0;
}

bool BooleanOfText(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    bool ok = false;
    const double number = WithDecimalPoint(t).toDouble(&ok);
    return ok && number != 0;
}

QString InsideParentheses(const QString& text) {
    const int open = text.indexOf(QLatin1Char('('));
    if (open < 0) {
        return text;
    }
    const int close = text.indexOf(QLatin1Char(')'), open + 1);
    return close < 0 ? text.mid(open + 1) : text.mid(open + 1, close - open - 1);
}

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
    bool ok = false;
    const double value = WithDecimalPoint(text.trimmed()).toDouble(&ok);
    if (!ok) {
        throw Exception(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    }
    return value;
}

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
    if (!IsPlainDecimal(number)) {
        bool ok = false;
        number.toDouble(&ok);
        if (!ok) {
            throw Exception(QStringLiteral("'%1' is not a valid number").arg(text));
        }
    }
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

QByteArray BinaryTextBytes(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() > 0xFF) {
            return text.toUtf8();
        }
    }
    return text.toLatin1();
}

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
