/*
 * Keeps the destination field list and its per-field lookups, and lets a subclass forget its
 * output files when a run starts anew.
 */
#include "session/UDestOptions.h"

bool TDestOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TDestOptions*>(&other);
    return o != nullptr && o->ClassName() == ClassName() && o->FFieldNames == FFieldNames &&
           o->FDateFormats == FDateFormats && o->FNullIfs == FNullIfs;
}

void TDestOptions::AddField(const QString& name, const QString& dateFormat, const QString& nullIf,
                            bool marked) {
    FFieldNames.append(name);
    // Lookups are keyed by the lower-cased name, so "OrderDate" and "orderdate" share one entry
    // and the later value wins, while FieldNames keeps both.
    const QString key = name.toLower();
    if (!name.isEmpty() && !dateFormat.isEmpty()) {
        FDateFormats.insert(key, dateFormat);
    }
    if (!nullIf.isEmpty()) {
        FNullIfs.insert(key, nullIf);
    }
    if (marked) {
        FMarked.insert(key);
    }
}

void TDestOptions::AddDestField(const QString& name, const QString& dateFormat, const QString& nullIf,
                                bool marked) {
    const bool keep = !name.isEmpty() && KeepsDateFormat(name);
    AddField(name, keep ? dateFormat : QString(), nullIf, marked);
}

void TDestOptions::ClearFields() {
    FFieldNames.clear();
    FDateFormats.clear();
    FNullIfs.clear();
    FMarked.clear();
}

void TDestOptions::SetContinuesRun(bool continues) {
    FContinuesRun = continues;
    // Only a fresh run calls ForgetRunFiles; a continuing run keeps the files an earlier item
    // started.
    if (!continues) {
        ForgetRunFiles();
    }
}
