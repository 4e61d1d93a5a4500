#pragma once
// Working context of the item being converted: the option objects configured for it (borrowed from the
// session), the reader and writer the row loop uses, and the item's bad-row file.

#include "core/UObject.h"

#include <memory>
#include <utility>

class TConvertTypeOptions;
class TSourceOptions;
class TDestOptions;
class TConvertRowsSelectOptions;
class TConvertMiscOptions;
class TDataReader;
class TDataWriter;
class TPartRowDataReader;
class TBadFileCreator;

class TConvertItem : public TObject {
    PD_CLASS(TConvertItem)
public:
    TConvertItem();
    ~TConvertItem() override;

    void Assign(bool isMultiItem, TConvertTypeOptions* convertTypeOptions, TSourceOptions* sourceOptions,
                TDestOptions* destOptions, TConvertRowsSelectOptions* rowsSelectOptions,
                TConvertMiscOptions* miscOptions);
    // Before the item runs: the source and (unless a many-to-one item after the first) the destination
    // prepare their reader and writer, the rows selection wraps the reader in a row window, and the
    // writer learns the source structure and sample rows when it asks for them.
    void Prepare();

    bool IsMultiItem() const { return FIsMultiItem; }
    TConvertTypeOptions* ConvertTypeOptions() const { return FConvertTypeOptions; }
    TSourceOptions* SourceOptions() const { return FSourceOptions; }
    TDestOptions* DestOptions() const { return FDestOptions; }
    TConvertRowsSelectOptions* RowsSelectOptions() const { return FRowsSelectOptions; }
    TConvertMiscOptions* MiscOptions() const { return FMiscOptions; }

    // The reader in use: the source's, or the row window around it.
    TDataReader* DataReader() const { return FDataReader; }
    TDataWriter* DataWriter() const { return FDataWriter; }
    TBadFileCreator* BadFileCreator() const { return FBadFileCreator.get(); }
    // Whether the writer is shared with earlier items and set up or finished elsewhere. A shared
    // writer is set up by the first item that gets that far (not always the first item) and
    // finished by the last item, or after the run when the last item did not reach its end.
    bool SkipsWriterSetup() const;
    bool SkipsWriterFinish() const;
    // Many to one: the shared writer did its BeforeWork and not yet its AfterWork.
    bool SharedWriterOpen() const { return FSharedWriterOpen; }
    void SetSharedWriterOpen(bool open) { FSharedWriterOpen = open; }
    // The shared writer's AfterWork failed inside an item; read once by the executor.
    void SetSharedWriterError(const QString& message) { FSharedWriterError = message; }
    QString TakeSharedWriterError() { return std::exchange(FSharedWriterError, QString()); }

private:
    // The writer learns the source columns and sample rows when it asks for them.
    void PrepareWriterBySource();

    bool FIsMultiItem = false;
    TConvertTypeOptions* FConvertTypeOptions = nullptr;
    TSourceOptions* FSourceOptions = nullptr;
    TDestOptions* FDestOptions = nullptr;
    TConvertRowsSelectOptions* FRowsSelectOptions = nullptr;
    TConvertMiscOptions* FMiscOptions = nullptr;
    TDataReader* FDataReader = nullptr;
    TDataWriter* FDataWriter = nullptr;
    std::unique_ptr<TPartRowDataReader> FRowWindow;
    std::unique_ptr<TBadFileCreator> FBadFileCreator;
    bool FSharedWriterOpen = false;
    QString FSharedWriterError;
};
