#pragma once
// Runs one conversion item through the product's row loop (TGridDataConverter) with a reader and a
// writer the test made, and gathers what a test of a writer asks: the messages the writer raised, the
// rows the loop counted as refused, the bad-row file and whether the link was lost.

#include "core/UException.h"
#include "read/UDataReader.h"
#include "session/UConvertItem.h"
#include "session/UConvertMiscOptions.h"
#include "session/UConvertTypeOptions.h"
#include "session/UDestOptions.h"
#include "session/UGridDataConverter.h"
#include "session/USourceOptions.h"
#include "write/UBadFileCreator.h"
#include "write/UDataWriter.h"

#include <QFile>
#include <functional>

struct TConvertRun {
    int Rows = 0;          // rows handed to the writer
    int Errors = 0;        // failed SetValue / Write / AfterWork calls
    int LostRows = 0;      // rows the loop counted as not written
    QStringList Messages;  // what the writer raised, in order
    QByteArray BadFile;    // the bad-row file's bytes; empty when none was left
    bool LinkLost = false; // the writer lost its connection
    QString ItemFailure;   // why the item failed; empty when it did not
};

struct TRunHooks {
    std::function<void(int)> BeforeRow;    // before each row, with its 1-based number
    std::function<void()> BeforeAfterWork; // after the last row, before AfterWork
};

// Passes every call on to the writer under test and keeps the messages it raises, which pass on to the
// row loop unchanged.
class TRecordingWriter : public TDataWriter {
public:
    TRecordingWriter(TDataWriter& inner, TConvertRun& result, const TRunHooks& hooks)
        : FInner(inner), FResult(result), FHooks(hooks) {}

    QStringList GetFieldNames() override { return FInner.GetFieldNames(); }
    void BeforeWork() override {
        Call([this] { FInner.BeforeWork(); });
    }
    void AfterWork() override {
        if (FHooks.BeforeAfterWork) {
            FHooks.BeforeAfterWork();
        }
        Call([this] { FInner.AfterWork(); });
    }
    void BeginRecord() override {
        if (FHooks.BeforeRow) {
            FHooks.BeforeRow(++FRow);
        }
        FInner.BeginRecord();
    }
    void SetValue(int index, const QString& value) override {
        Call([&] { FInner.SetValue(index, value); });
    }
    void Write() override {
        Call([this] { FInner.Write(); });
    }
    bool IsBatchWrite() override { return FInner.IsBatchWrite(); }
    QString GetFailedRows() override { return FInner.GetFailedRows(); }
    int GetFailedRowCount() override { return FInner.GetFailedRowCount(); }
    bool FailedRowsInText() override { return FInner.FailedRowsInText(); }
    bool IsConnectionLost() override { return FInner.IsConnectionLost(); }
    QString GetDestDesc() override { return FInner.GetDestDesc(); }
    bool NeedInitBySourceTableStruct() override { return FInner.NeedInitBySourceTableStruct(); }
    void InitBySourceTableStruct(TTableStruct* s) override { FInner.InitBySourceTableStruct(s); }
    bool NeedReadSourceSample() override { return FInner.NeedReadSourceSample(); }
    void ReadSourceSample(const TSampleRows& rows) override { FInner.ReadSourceSample(rows); }
    QList<QPair<QString, int>> TakeNulledValues() override { return FInner.TakeNulledValues(); }
    QList<QPair<QString, int>> TakeEmptyTexts() override { return FInner.TakeEmptyTexts(); }

private:
    template <class F> void Call(F call) {
        try {
            call();
        } catch (const std::exception& e) {
            ++FResult.Errors;
            FResult.Messages.append(ExceptionMessage(e));
            throw;
        }
    }

    TDataWriter& FInner;
    TConvertRun& FResult;
    const TRunHooks& FHooks;
    int FRow = 0;
};

// Options that hand the test's reader and writer to the conversion item.
class TGivenSourceOptions : public TSourceOptions {
public:
    explicit TGivenSourceOptions(TDataReader& reader) : FReader(reader) {}
    QString GetFullDescription() const override { return QStringLiteral("test source"); }
    void PrepareConvert() override {}
    TDataReader* CreateDataReader() override { return &FReader; }

private:
    TDataReader& FReader;
};

class TGivenDestOptions : public TDestOptions {
public:
    explicit TGivenDestOptions(TDataWriter& writer) : FWriter(writer) {}
    QString GetFullDescription() const override { return QStringLiteral("test destination"); }
    QString GetShortName() const override { return QStringLiteral("test"); }
    void PrepareConvert() override { SetDataWriter(&FWriter); }

private:
    TDataWriter& FWriter;
};

// One table-to-table item from reader to writer, without an error limit.
inline TConvertRun RunConverter(TDataReader& reader, TDataWriter& writer, const TRunHooks& hooks = {}) {
    TConvertRun result;
    TRecordingWriter recorder(writer, result, hooks);
    TGivenSourceOptions source(reader);
    TGivenDestOptions dest(recorder);
    TConvertTypeOptions type(QStringLiteral("TableToTable"));
    TConvertMiscOptions misc;
    TConvertItem item;
    item.Assign(false, &type, &source, &dest, nullptr, &misc);
    TGridDataConverter converter;
    converter.SetConvertItem(&item);
    try {
        converter.Execute();
    } catch (const std::exception& e) {
        result.ItemFailure = ExceptionMessage(e);
    }
    result.Rows = converter.Status().ReadRows;
    result.LostRows = converter.Status().ErrorCount;
    result.LinkLost = writer.IsConnectionLost();
    QFile file(item.BadFileCreator()->FileName());
    if (file.open(QIODevice::ReadOnly)) {
        result.BadFile = file.readAll();
    }
    return result;
}
