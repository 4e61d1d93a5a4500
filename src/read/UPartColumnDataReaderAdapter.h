#pragma once

#include "read/UPartColumnDataReader.h"

#include <memory>

// Keeps the column view that the source options hand out, replacing it on every Wrap.
class TPartColumnDataReaderAdapter : public TObject {
    PD_CLASS(TPartColumnDataReaderAdapter)
public:
    // Frees the view held so far and returns a new one over inner (owned by the adapter).
    TPartColumnDataReader* Wrap(TDataReader* inner, const TStringList* columnIndexes);
    TPartColumnDataReader* Reader() const { return FReader.get(); }

private:
    std::unique_ptr<TPartColumnDataReader> FReader;
};
