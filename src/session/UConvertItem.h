#pragma once
// Working context of the item being converted: the option objects configured for it (borrowed from the
// session) and the reader and writer the row loop uses.

#include "core/UObject.h"

class TConvertTypeOptions;
class TSourceOptions;
class TDestOptions;
class TConvertRowsSelectOptions;
class TConvertMiscOptions;
class TDataReader;
class TDataWriter;

class TConvertItem : public TObject {
    PD_CLASS(TConvertItem)
public:
    void Assign(bool isMultiItem, TConvertTypeOptions* convertTypeOptions, TSourceOptions* sourceOptions,
                TDestOptions* destOptions, TConvertRowsSelectOptions* rowsSelectOptions,
                TConvertMiscOptions* miscOptions);

    bool IsMultiItem() const { return FIsMultiItem; }
    TConvertTypeOptions* ConvertTypeOptions() const { return FConvertTypeOptions; }
    TSourceOptions* SourceOptions() const { return FSourceOptions; }
    TDestOptions* DestOptions() const { return FDestOptions; }
    TConvertRowsSelectOptions* RowsSelectOptions() const { return FRowsSelectOptions; }
    TConvertMiscOptions* MiscOptions() const { return FMiscOptions; }

    TDataReader* DataReader() const { return FDataReader; }
    void SetDataReader(TDataReader* reader) { FDataReader = reader; }
    TDataWriter* DataWriter() const { return FDataWriter; }
    void SetDataWriter(TDataWriter* writer) { FDataWriter = writer; }

private:
    bool FIsMultiItem = false;
    TConvertTypeOptions* FConvertTypeOptions = nullptr;
    TSourceOptions* FSourceOptions = nullptr;
    TDestOptions* FDestOptions = nullptr;
    TConvertRowsSelectOptions* FRowsSelectOptions = nullptr;
    TConvertMiscOptions* FMiscOptions = nullptr;
    TDataReader* FDataReader = nullptr;
    TDataWriter* FDataWriter = nullptr;
};
