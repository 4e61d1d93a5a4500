#pragma once

#include "core/UObject.h"
#include "dac/UDataTypes.h"
#include "format/UValueClass.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <vector>

class TSqlCreator;
class TUniQuery;

// A write strategy: turns the value texts of one destination row into database work. The writer
// creates one per table in BeforeWork and hands it every SetValue and Write with the row number;
// Finish completes the last batch.
class TDBWriteExecutor : public TObject {
    PD_CLASS(TDBWriteExecutor)
public:
    QString FailedRows;     // value lists of the rows the last failed batch could not write
    int FailedRowCount = 0; // how many rows FailedRows holds
    // The last failure of a strategy that writes row by row lost rows written before it (the
    // database rolled back their transaction): FailedRows holds them, the current row included.
    bool LostWrittenRows = false;
    TUniQuery* Query = nullptr;
    int BatchSize = 0;
    QStringList FieldNames;
    TSqlCreator* SqlCreator = nullptr; // borrowed from the writer
    int MaxNumberDigits = 0;           // exact numbers with more significant digits are refused; 0: no limit
    bool EmptyTextIsNull = false;      // the destination stores '' as NULL (Oracle)

    virtual void Prepare() = 0;
    virtual void Finish() = 0;
    virtual void Write(int rowIndex) = 0;
    virtual void SetValue(int rowIndex, int fieldIndex, const QString& value) = 0;
    virtual void SetQuery(TUniQuery* query) { Query = query; }
    // Per column name: source texts stored as NULL since the last call, which clears them.
    QList<QPair<QString, int>> TakeNulledValues();
    // Per column name: empty texts written where the destination stores them as NULL, since the last
    // call, which clears them.
    QList<QPair<QString, int>> TakeEmptyTexts();

protected:
    // A null text (a NULL read from the source), "null" or "(null)" (exact case), or the field's
    // configured NULL text. A marker text (not a NULL) is counted as a value stored as NULL.
    bool IsNullMarker(int fieldIndex, const QString& value) const;
    // Counts a source text that the strategy stores as NULL (a null marker, an empty date or number
    // mark such as "N/A" or 1900-01-01).
    void CountNulled(int fieldIndex) const;
    // Counts an empty text bound to a text column when the destination stores it as NULL.
    void CountEmptyText(int fieldIndex, const QString& value) {
        if (EmptyTextIsNull && value.isEmpty() && fieldIndex >= 0) {
            CountIn(FEmptyCounts, fieldIndex);
        }
    }
    // Wraps a conversion failure as "<class>.SetValue <field>" + CR LF + message.
    [[noreturn]] void RaiseSetValueError(int fieldIndex, const std::exception& e) const;
    // Statement text + CR LF + message.
    [[noreturn]] static void RaiseStatementError(const QString& sql, const std::exception& e);
    // Starts a transaction for one batch unless one is open already; true when it started one.
    bool BeginBatchTransaction();
    void CommitBatchTransaction(bool started);
    void RollbackBatchTransaction(bool started);
    void ClearFailedRows();
    // The next AddFailedRow replaces what FailedRows holds: the rows of a failure stay readable until
    // the next one, and one failure may gather rows of two batches.
    void StartFailureReport() { FFreshReport = true; }
    // Adds one row to FailedRows: CR LF + the row.
    void AddFailedRow(const QString& row);

private:
    bool FFreshReport = false;
    void CountIn(std::vector<int>& counts, int fieldIndex) const;
    QList<QPair<QString, int>> TakeCounts(std::vector<int>& counts) const;

    mutable std::vector<int> FNulledCounts; // by field index; grown at the first count
    std::vector<int> FEmptyCounts;
};

// True for "True" (any case) or a number other than 0; false for anything else.
bool BooleanOfText(const QString& text);
// Number texts in the database form of TSqlCreator::ParseNumber (process decimal separator).
qint64 IntegerOfNumberText(const QString& text);
double FloatOfNumberText(const QString& text);
// The same number with a decimal point, checked to be a number: exact text for the server. With
// maxDigits above 0, a number with more significant digits is refused instead of being rounded.
QString ExactNumberText(const QString& text, int maxDigits = 0);
// Digits from the first to the last non-zero digit of a number text, exponent not counted.
int SignificantDigits(QStringView number);
// Bytes of a binary value read as text: one byte per character when every character fits (the form
// in which readers give binary columns), else the UTF-8 bytes.
QByteArray BinaryTextBytes(const QString& text);
// A row of value texts as a line of the bad-row file: every value double-quoted, quotes doubled, and
// kept on its line as the file keeps single rows (CR becomes a blank, LF is dropped).
QString QuotedRowText(const QStringList& values);
// CR becomes a blank, LF is dropped.
QString SingleLineText(QString text);
