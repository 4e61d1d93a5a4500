#pragma once

#include "write/UDBWriteExecutor.h"
#include "write/UWriteWorker.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TUniLoader;
class TVirtualTable;

// Bulk load: rows collect in an in-memory table that the loader sends every 2000 rows and at Finish,
// each load in a transaction of its own. A load the database refuses is rolled back whole and all
// its rows are reported in FailedRows. Where the connection allows it, loads run on a worker thread
// while the next batch collects in a second table: a full batch is sent at once, queued behind the
// load in flight, and then the load before it is waited for. A load's failure is reported with the
// next load, or by Finish.
class TLoaderExecutor : public TDBWriteExecutor {
    PD_CLASS(TLoaderExecutor)
public:
    TLoaderExecutor();
    ~TLoaderExecutor() override;

    void SetQuery(TUniQuery* query) override;
    void Prepare() override;
    void Finish() override;
    void Write(int rowIndex) override;
    void SetValue(int rowIndex, int fieldIndex, const QString& value) override;

    std::unique_ptr<TUniLoader> Loader;

private:
    // One batch: its rows and their value texts, kept for FailedRows. The texts lie one after another
    // in one buffer: a text kept per value would stay allocated until the batch is done, and so many
    // allocations alive at once make every allocation of the conversion slow.
    struct TBatch {
        std::unique_ptr<TVirtualTable> Table;
        std::u16string Texts;
        std::vector<size_t> TextEnds; // where each value's text ends in Texts
        std::vector<size_t> RowEnds;  // per written row: the number of TextEnds up to its end
        int FilledRows = 0;           // rows written; the record after them takes the current row

        size_t WrittenValues() const { return RowEnds.empty() ? 0 : RowEnds.back(); }
        QStringList RowTexts(int row) const;
    };

    TBatch& Current() { return FBatches[FCurrent]; }
    QVariant ValueOf(TFieldType type, int fieldIndex, const QString& value);
    QVariant DateOf(int fieldIndex, const QString& value);
    // The value of a date text already in the field's own layout; invalid when the parser must read it.
    QDateTime CanonicalDateOf(int fieldIndex, const QString& value);
    void PrepareBatch(TBatch& batch);
    // Sends the current batch and waits for the load before it; raises the error of a refused load.
    void Load();
    void SendCurrent();
    // On the worker: loads the batch in a transaction.
    void LoadBatch(TBatch& batch);
    // Waits for the oldest load in flight; when it was refused, its rows go to FailedRows and its
    // message is returned.
    QString CompleteOldest();
    void NextRecord();
    static void ForgetRowTexts(TBatch& batch);
    void CloseTables();

    std::vector<TFieldType> FieldTypes;
    std::vector<std::optional<QString>> DateMasks; // the mask of each date field, once it is known
    TBatch FBatches[2];
    int FCurrent = 0;             // the batch collecting rows; the other one may be in flight
    std::deque<TBatch*> FLoading; // the batches sent and not yet waited for, oldest first
    TWriteWorker Worker;          // last member: it waits for its jobs before the batches go
};
