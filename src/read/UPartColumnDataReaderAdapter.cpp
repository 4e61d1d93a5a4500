/*
 * Holds at most one column view, so a pointer returned by an earlier Wrap is invalid after the
 * next one.
 */
#include "read/UPartColumnDataReaderAdapter.h"

TPartColumnDataReader* TPartColumnDataReaderAdapter::Wrap(TDataReader* inner,
                                                          const TStringList* columnIndexes) {
    FReader.reset();
    FReader = std::make_unique<TPartColumnDataReader>(inner, columnIndexes);
    return FReader.get();
}
