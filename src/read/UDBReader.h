#pragma once

#include "read/UDataReader.h"

#include <QStringList>

class TLobConvertOptions;

// A reader over a SELECT statement on a database; the source options set what it reads.
class TDBReader : public TDataReader {
    PD_CLASS(TDBReader)
public:
    QString SourceType;                       // "Table" or "Query"
    TLobConvertOptions* LobOptions = nullptr; // borrowed
    QString Sql;
    QString SchemaName; // table sources only
    QString TableName;

    int GetRecordCount() override;
    int GetFieldCount() override;
    QString GetSourceDesc() override;
    // <documents>/Pendrake/<table in lower case>_bad.csv; the folder is created when missing.
    QString GetBadFileName() override;
    virtual void SetFetchRows(int value) = 0;
    virtual int GetFetchRows() = 0;

    const QStringList& GetFieldNames() const { return FieldNames; }

protected:
    int RecordCount = 0; // -1 when counting failed
    QStringList FieldNames;
};

// A text of more than 256 characters shortened to its first 40 and last 20 characters.
QString AbbreviateSql(const QString& text);

// <documents>/Pendrake, created when missing.
QString BadFileFolder();
