#pragma once
// Base of the options that say where the rows of one conversion item go: the destination field names
// in row order with their date formats, NULLIF values and per-row flags, the writer in use, and the
// many-to-one flags that let one writer serve all items of a session.

#include "core/UDataConvertModel.h"

#include <QHash>
#include <QSet>
#include <QStringList>

class TDataWriter;

class TDestOptions : public TDataConvertModel {
    PD_CLASS(TDestOptions)
public:
    // Compares the field names, date formats and NULLIF values.
    bool SameAs(const TDataConvertModel& other) const override;

    // "DB: <caption>, Table: [schema.]table" (what GetSummary shows).
    virtual QString GetFullDescription() const = 0;
    // Short name of the current item: the trimmed destination table name.
    virtual QString GetShortName() const = 0;
    // False when nothing is to be written (for example a structure-only load).
    virtual bool HasData() const { return true; }
    // Before an item runs: refresh and choose the writer.
    virtual void PrepareConvert() = 0;

    // Appends a destination field as stored; empty texts record nothing for it.
    void AddField(const QString& name, const QString& dateFormat, const QString& nullIf, bool marked);
    // Appends a field chosen for the item (field lists, column maps): its date format is kept only
    // when KeepsDateFormat says so.
    void AddDestField(const QString& name, const QString& dateFormat, const QString& nullIf, bool marked);
    // Whether a field's date format is worth keeping (every field unless overridden).
    virtual bool KeepsDateFormat(const QString&) { return true; }
    void ClearFields();
    const QStringList& FieldNames() const { return FFieldNames; }
    QString DateFormat(const QString& fieldName) const { return FDateFormats.value(fieldName.toLower()); }
    QString NullIf(const QString& fieldName) const { return FNullIfs.value(fieldName.toLower()); }
    bool IsMarked(const QString& fieldName) const { return FMarked.contains(fieldName.toLower()); }

    TDataWriter* DataWriter() const { return FDataWriter; }
    void SetDataWriter(TDataWriter* writer) { FDataWriter = writer; }

    // Set before each item of a session whose items each prepare their own writer: false for the
    // run's first item. Output files an earlier item of the run started are continued, not replaced.
    void SetContinuesRun(bool continues);
    bool ContinuesRun() const { return FContinuesRun; }

    bool ManyToOne = false;
    bool FirstItem = false;
    bool LastItem = false;

protected:
    // The run starts anew: no output file of an earlier run may be continued.
    virtual void ForgetRunFiles() {}

private:
    QStringList FFieldNames;
    QHash<QString, QString> FDateFormats; // by lower-cased field name
    QHash<QString, QString> FNullIfs;
    QSet<QString> FMarked;
    TDataWriter* FDataWriter = nullptr;
    bool FContinuesRun = false;
};
