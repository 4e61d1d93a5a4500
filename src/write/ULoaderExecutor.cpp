#include "write/ULoaderExecutor.h"

#include "core/UException.h"
#include "dac/UUniConnection.h"
#include "dac/UUniLoader.h"
#include "dac/UUniQuery.h"
#include "dac/UVirtualTable.h"
#include "format/UCanonicalDateText.h"
#include "format/UDateFormatParser.h"
#include "model/UTableStruct.h"
#include "statements/USqlCreator.h"

namespace {
const QString kCRLF = QStringLiteral("\r\n");

// The number between "(" and ")" of a declared type such as varchar(20); 0 when there is none.
int DeclaredSize(const QString& typeName) {
    const int open = typeName.indexOf(QLatin1Char('('));
    const int close = typeName.indexOf(QLatin1Char(')'), open + 1);
    if (open < 0 || close < 0) {
        return 0;
    }
    return typeName.mid(open + 1, close - open - 1).trimmed().toInt();
}

// value.trimmed(), without the call for the usual value that starts and ends with a visible ASCII
// character (none of them is a space).
QString Trimmed(const QString& value) {
    if (!value.isEmpty()) {
        const char16_t first = value.front().unicode();
        const char16_t last = value.back().unicode();
        if (first > u' ' && first < 0x7F && last > u' ' && last < 0x7F) {
            return value;
        }
    }
    return value.trimmed();
}

// The mask the parser reads a date format as (a mask or a database format, without case); empty
// when it knows neither.
QString ResolvedMask(const TDateFormatParser& parser, const QString& format) {
    if (!parser.MaskToPattern(format).isEmpty()) {
        return format.toLower();
    }
    const QString mask = parser.DbFormatToMask(format);
    return parser.MaskToPattern(mask).isEmpty() ? QString() : mask.toLower();
}
} // namespace

TLoaderExecutor::TLoaderExecutor() : Loader(std::make_unique<TUniLoader>()) {
    for (TBatch& batch : FBatches) {
        batch.Table = std::make_unique<TVirtualTable>();
    }
}

TLoaderExecutor::~TLoaderExecutor() = default;

void TLoaderExecutor::SetQuery(TUniQuery* query) {
    TDBWriteExecutor::SetQuery(query);
    Loader->Connection = query->Connection;
}

void TLoaderExecutor::Prepare() {
    BatchSize = 2000;
    Loader->TableName = SqlCreator->GetTableName();
    // Prepare forgets the formats the builder cached; the configured formats of the table stay.
    SqlCreator->Prepare();
    FieldTypes.clear();
    DateMasks.assign(FieldNames.size(), std::nullopt);
    for (int i = 0; i < FieldNames.size(); ++i) {
        FieldTypes.push_back(SqlCreator->GetFieldType(i));
    }
    Worker.Abandon(); // nothing of an earlier run stays in flight
    FLoading.clear();
    for (TBatch& batch : FBatches) {
        PrepareBatch(batch);
    }
    FCurrent = 0;
    Current().Table->Append();
    Worker.SetConcurrent(Query->Connection != nullptr && Query->Connection->AllowsWorkerThread());
}

void TLoaderExecutor::PrepareBatch(TBatch& batch) {
    TVirtualTable& table = *batch.Table;
    table.ClearFields();
    for (int i = 0; i < FieldNames.size(); ++i) {
        const TFieldType type = FieldTypes[i];
        const bool text = type == ftString || type == ftWideString;
        table.AddField(FieldNames.at(i), type, text ? DeclaredSize(SqlCreator->GetFieldTypeName(i)) : 0);
    }
    table.Open();
    ForgetRowTexts(batch);
    batch.RowEnds.reserve(BatchSize);
}

void TLoaderExecutor::SetValue(int, int fieldIndex, const QString& value) {
    TBatch& batch = Current();
    if (fieldIndex == 0) {
        const size_t rowStart = batch.WrittenValues();
        if (batch.TextEnds.size() > rowStart) {
            // A row abandoned before its Write: the record and the texts keep nothing of it.
            for (int i = 0; i < FieldNames.size(); ++i) {
                batch.Table->SetValue(i, QVariant());
            }
            batch.TextEnds.resize(rowStart);
            batch.Texts.resize(rowStart == 0 ? 0 : batch.TextEnds.back());
        }
    }
    const QStringView text(value);
    batch.Texts.append(text.utf16(), static_cast<size_t>(text.size()));
    batch.TextEnds.push_back(batch.Texts.size());
    if (IsNullMarker(fieldIndex, value)) {
        return;
    }
    try {
        batch.Table->SetValue(fieldIndex, ValueOf(FieldTypes[fieldIndex], fieldIndex, value));
    } catch (const std::exception& e) {
        RaiseSetValueError(fieldIndex, e);
    }
}

QStringList TLoaderExecutor::TBatch::RowTexts(int row) const {
    const size_t first = row == 0 ? 0 : RowEnds[row - 1];
    QStringList texts;
    for (size_t i = first; i < RowEnds[row]; ++i) {
        const size_t start = i == 0 ? 0 : TextEnds[i - 1];
        texts.append(QString::fromUtf16(Texts.data() + start, static_cast<qsizetype>(TextEnds[i] - start)));
    }
    return texts;
}

QVariant TLoaderExecutor::ValueOf(TFieldType type, int fieldIndex, const QString& value) {
    switch (ValueClassOf(type)) {
    case TValueClass::BinaryLob:
        return BinaryTextBytes(value);
    case TValueClass::Integer:
        return static_cast<qlonglong>(
            IntegerOfNumberText(SqlCreator->ParseNumber(fieldIndex, Trimmed(value), QStringLiteral("DB"))));
    case TValueClass::Boolean:
        return BooleanOfText(value);
    case TValueClass::Float:
        return FloatOfNumberText(SqlCreator->ParseNumber(fieldIndex, Trimmed(value), QStringLiteral("DB")));
    case TValueClass::ExactNumber:
        return ExactNumberText(SqlCreator->ParseNumber(fieldIndex, Trimmed(value), QStringLiteral("DB")),
                               MaxNumberDigits);
    case TValueClass::Date:
        return DateOf(fieldIndex, value);
    default:
        return value;
    }
}

QVariant TLoaderExecutor::DateOf(int fieldIndex, const QString& value) {
    const QString v = Trimmed(value);
    if (v.isEmpty()) {
        CountNulled(fieldIndex); // a blank text, not a NULL: those never get here
        return QVariant();
    }
    if (const QDateTime fast = CanonicalDateOf(fieldIndex, v); fast.isValid()) {
        return fast;
    }
    const QDateTime result = SqlCreator->ParseDate(fieldIndex, v);
    // The parser answers 1 January 1900 for a text that fits no layout; that is no date to store.
    const QDateTime notMatched(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC);
    if (!result.isValid() || (result == notMatched && !v.contains(QLatin1String("1900")))) {
        throw Exception(QStringLiteral("'%1' is not a valid date").arg(value));
    }
    return result;
}

QDateTime TLoaderExecutor::CanonicalDateOf(int fieldIndex, const QString& value) {
    const QLatin1StringView mask = CanonicalDateMask(value);
    if (mask.isEmpty()) {
        return {};
    }
    std::optional<QString>& fieldMask = DateMasks[fieldIndex];
    if (!fieldMask) {
        // The field's format stays unknown until the parser has detected it from the first value.
        const TTableStruct& table = *SqlCreator->TableStruct();
        const QString format = table.DateFormats.Values(table.FieldNames[fieldIndex]);
        if (format.isEmpty()) {
            return {};
        }
        fieldMask = ResolvedMask(*table.DateFormatParser(), format);
    }
    // Only the field's own layout reads the text as written; any other format is the parser's.
    return *fieldMask == mask ? CanonicalDateValue(value) : QDateTime();
}

void TLoaderExecutor::Write(int rowIndex) {
    TBatch& batch = Current();
    batch.RowEnds.push_back(batch.TextEnds.size());
    ++batch.FilledRows;
    if ((rowIndex + 1) % BatchSize == 0) {
        try {
            Load();
        } catch (...) {
            NextRecord(); // later rows go on in a fresh batch
            throw;
        }
    }
    NextRecord();
}

void TLoaderExecutor::NextRecord() {
    TBatch& batch = Current();
    batch.Table->Append();
}

void TLoaderExecutor::Finish() {
    Current().Table->DeleteLast(); // the empty record waiting for the next row
    // One report for the load in flight and the last one: the caller hears of both at once.
    ClearFailedRows();
    QString errors;
    try {
        if (Current().FilledRows > 0) {
            SendCurrent();
        }
        while (Worker.Pending() > 0) {
            errors += CompleteOldest();
        }
    } catch (...) {
        Worker.Abandon();
        CloseTables();
        throw;
    }
    CloseTables();
    if (!errors.isEmpty()) {
        errors.chop(kCRLF.size());
        throw Exception(errors);
    }
}

void TLoaderExecutor::CloseTables() {
    for (TBatch& batch : FBatches) {
        batch.Table->Close();
        batch.Table->ClearFields();
        ForgetRowTexts(batch);
    }
}

void TLoaderExecutor::Load() {
    StartFailureReport();
    SendCurrent();
    // The load just sent stays in flight while the next batch collects in the other table, which the
    // load before it frees here.
    const int keep = Worker.Concurrent() ? 1 : 0;
    QString errors;
    while (Worker.Pending() > keep) {
        errors += CompleteOldest();
    }
    if (!errors.isEmpty()) {
        errors.chop(kCRLF.size());
        throw Exception(errors);
    }
}

void TLoaderExecutor::SendCurrent() {
    TBatch& batch = Current();
    FCurrent = 1 - FCurrent;
    FLoading.push_back(&batch);
    Worker.Start([this, &batch] { LoadBatch(batch); });
}

void TLoaderExecutor::LoadBatch(TBatch& batch) {
    bool started = false;
    try {
        started = BeginBatchTransaction();
        Loader->LoadFromDataSet(*batch.Table);
        CommitBatchTransaction(started);
    } catch (...) {
        RollbackBatchTransaction(started);
        throw;
    }
}

QString TLoaderExecutor::CompleteOldest() {
    if (FLoading.empty()) {
        return {};
    }
    TBatch& batch = *FLoading.front();
    FLoading.pop_front();
    QString error;
    try {
        Worker.Wait();
    } catch (const std::exception& e) {
        for (int i = 0; i < batch.FilledRows; ++i) {
            AddFailedRow(QuotedRowText(batch.RowTexts(i)));
        }
        error = QStringLiteral("load into ") + Loader->TableName + kCRLF + ExceptionMessage(e) + kCRLF;
    }
    // Freed here, where the rows were made: the allocator is slow to take memory back across threads.
    batch.Table->Clear();
    ForgetRowTexts(batch);
    return error;
}

// The buffers keep their capacity for the next batch.
void TLoaderExecutor::ForgetRowTexts(TBatch& batch) {
    batch.Texts.clear();
    batch.TextEnds.clear();
    batch.RowEnds.clear();
    batch.FilledRows = 0;
}
