/*
 * Prepares one conversion item. It gets the source's reader and, unless a shared many-to-one
 * writer is already open, the destination's writer. When the rows selection is in part mode it
 * puts a row window around the reader, and it lets a newly set-up writer learn the source
 * structure and sample rows. SkipsWriterSetup and SkipsWriterFinish decide, from the many-to-one
 * flags, which items set up and finish a shared writer.
 */
#include "session/UConvertItem.h"

#include "core/UException.h"
#include "core/ULog.h"
#include "read/UDataReader.h"
#include "read/UPartRowDataReader.h"
#include "session/UConvertRowsSelectOptions.h"
#include "session/UConvertTypeOptions.h"
#include "session/UDestOptions.h"
#include "session/USourceOptions.h"
#include "write/UBadFileCreator.h"
#include "write/UDataWriter.h"

namespace {
// Each step goes to both the global log and the "cmdline" log.
void LogStep(const QString& text) {
    TLog::GetGlobalLogger()->Debug(text);
    TLog::GetLogger(QStringLiteral("cmdline"))->Debug(text);
}
} // namespace

TConvertItem::TConvertItem() : FBadFileCreator(std::make_unique<TBadFileCreator>()) {}

TConvertItem::~TConvertItem() = default;

void TConvertItem::Assign(bool isMultiItem, TConvertTypeOptions* convertTypeOptions,
                          TSourceOptions* sourceOptions, TDestOptions* destOptions,
                          TConvertRowsSelectOptions* rowsSelectOptions, TConvertMiscOptions* miscOptions) {
    FIsMultiItem = isMultiItem;
    FConvertTypeOptions = convertTypeOptions;
    FSourceOptions = sourceOptions;
    FDestOptions = destOptions;
    FRowsSelectOptions = rowsSelectOptions;
    FMiscOptions = miscOptions;
}

bool TConvertItem::SkipsWriterSetup() const {
    // Only a many-to-one item whose shared writer has already done its setup skips it.
    return FDestOptions->ManyToOne && FSharedWriterOpen;
}

bool TConvertItem::SkipsWriterFinish() const {
    // In many-to-one mode, every item except the one marked last leaves finishing to a later item.
    return FDestOptions->ManyToOne && !FDestOptions->LastItem;
}

void TConvertItem::PrepareWriterBySource() {
    TLogger* logger = TLog::GetGlobalLogger();
    if (FDataWriter->NeedInitBySourceTableStruct()) {
        logger->Debug(QStringLiteral("FDataWriter.InitBySourceTableStruct"));
        FDataWriter->InitBySourceTableStruct(FSourceOptions->GetTableStruct());
    }
    // The sample is read only for multi-item runs or a "Table" destination, and only when the
    // writer asks for it.
    if ((FIsMultiItem || FConvertTypeOptions->DestType == QLatin1String("Table")) &&
        FDataWriter->NeedReadSourceSample()) {
        logger->Debug(QStringLiteral("FDataWriter.ReadSourceSample"));
        FSourceOptions->ReadPreviewRows();
        // Column i of every sample row is what the writer receives as column i.
        FDataWriter->ReadSourceSample(FSourceOptions->SelectedPreviewRows());
    }
}

void TConvertItem::Prepare() {
    TLogger* logger = TLog::GetGlobalLogger();
    LogStep(QStringLiteral("SourceOptions.PrepareConvert"));
    FSourceOptions->PrepareConvert();
    LogStep(QStringLiteral("SourceOptions.DataReader"));
    // The previous item's window is released before FDataReader is replaced, because FDataReader
    // may point at that window.
    FRowWindow.reset();
    FDataReader = FSourceOptions->CreateDataReader();
    // When setup is skipped, FDataWriter keeps the shared writer from the earlier item.
    if (!SkipsWriterSetup()) {
        LogStep(QStringLiteral("DestOptions.PrepareConvert"));
        FDestOptions->PrepareConvert();
        LogStep(QStringLiteral("DestOptions.DataWriter"));
        FDataWriter = FDestOptions->DataWriter();
    }
    // This also covers a skipped setup with no writer left from an earlier item.
    if (FDataReader == nullptr || FDataWriter == nullptr) {
        throw Exception(QStringLiteral("TConvertItem.Prepare: no data reader or data writer"));
    }
    logger->Debug(QStringLiteral("ConfigDataReaderWithConvertRowsSelectOptions"));
    if (FRowsSelectOptions != nullptr && FRowsSelectOptions->IsPartMode()) {
        // The window receives the source's reader, and from here on FDataReader points at the
        // window that FRowWindow owns.
        FRowWindow = CreateRowWindow(FDataReader, FRowsSelectOptions->SkipRows, FRowsSelectOptions->LoadRows);
        FDataReader = FRowWindow.get();
    }
    // A writer shared with an earlier item already learned its columns and is writing: changing
    // them now would change the statements of rows written after this point.
    if (!SkipsWriterSetup()) {
        PrepareWriterBySource();
    }
    logger->Debug(FSourceOptions->GetDescription());
    logger->Debug(FDestOptions->GetDescription());
    logger->Debug(FDataReader->GetDescription());
    logger->Debug(FDataWriter->ClassName());
}
