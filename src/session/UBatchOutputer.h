#pragma once
// Per-item view of a set session: told each item's source, result ("Success", "Partly", "Failed"),
// rows and destination, and the run's start, item count and end.

#include "core/UObject.h"

class TBatchOutputer : public TObject {
    PD_CLASS(TBatchOutputer)
public:
    virtual void SetSource(const QString& text) = 0;
    virtual void SetStatus(const QString& text) = 0;
    virtual void SetRows(int rows) = 0;
    virtual void SetDest(const QString& text) = 0;
    virtual void Start() = 0;
    virtual void SetItemCount(int count) = 0;
    virtual void End(int totalRows) = 0;
    virtual void ShowMessage(const QString& text) = 0;
};
