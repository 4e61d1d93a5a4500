#pragma once
// The fake server's tables: a catalog of tables (columns with type, size, length unit, nullability and
// character set form; keys and indexes; stored rows) that the statements Pendrake emits read and change,
// and the dictionary views answer from. It is on when the script holds a "catalog" member:
//   "catalog": {"schema": current schema (default: the user, upper case),
//               "charset": "AL32UTF8" | "WE8MSWIN1252" | "US7ASCII", "ncharset": "AL16UTF16" | "AL32UTF8",
//               "numericCharacters": ".," (the session's default before ALTER SESSION),
//               "nationalFormCheck": false (let implicit-form binds into N-columns through, lossily),
//               "file": path the committed state is kept in (read at start when it exists, written
//                       at each commit and DDL: a later process, or a test, sees the rows),
//               "tables": [{"owner", "name", "columns": [{"name", "type": "NUMBER(10,2)" as in DDL,
//                            "nullable", "default"}], "primaryKey": [...], "unique": [[...]],
//                            "rows": [[text or null, ...]]}]}
// Statements the script answers keep precedence over the catalog.

#include "FakeOciSql.h"
#include "FakeOciState.h"

#include <QJsonObject>
#include <memory>

namespace fake {

enum class Kind {
    Varchar,
    Char,
    Number,
    Float,
    BinaryFloat,
    BinaryDouble,
    Date,
    Timestamp,
    TimestampTz,
    TimestampLtz,
    Raw,
    Clob,
    Blob,
    Long,
    LongRaw,
    IntervalYm,
    IntervalDs,
    Rowid
};

struct CatColumn {
    QString name; // as stored
    Kind kind = Kind::Varchar;
    int size = 0; // characters or bytes for character types, bytes for RAW
    bool charUnit = false;
    bool national = false;
    int precision = 0; // NUMBER: 0 is a plain NUMBER; FLOAT: binary precision
    int scale = 0;
    bool hasScale = false;
    int fsPrecision = 6;
    bool nullable = true;
    QString defaultText;              // as written in the DDL
    std::optional<Expr> defaultValue; // converted at each insert, under that session's settings
    QString TypeName() const;         // DATA_TYPE of the dictionary
    QString DdlType() const;          // "NUMBER(10,2)", "VARCHAR2(20 CHAR)", ...
    bool IsLob() const { return kind == Kind::Clob || kind == Kind::Blob; }
};

struct CatIndex {
    QString name;
    QStringList columns;
    bool unique = false;
    bool primary = false; // the index of the primary key
};

struct CatTable {
    QString owner;
    QString name;
    std::vector<CatColumn> columns;
    std::vector<CatIndex> indexes; // keys included
    std::vector<Row> rows;
    int ColumnIndex(const QString& stored) const;
};

enum class Charset { Al32Utf8, We8MsWin1252, Us7Ascii, Al16Utf16 };

class Catalog {
public:
    static Catalog& Get();
    bool Enabled() const { return enabled; }
    // Reads the catalog of the script (or its file); keeps the current one while another environment
    // of the process is alive, as connections to one server share its tables.
    void Load(const QJsonObject& script, bool keep);

    Charset DatabaseCharset() const { return charset; }
    Charset NationalCharset() const { return ncharset; }
    bool NationalFormCheck() const { return nationalFormCheck; }
    QString DefaultSchema(const QString& user) const;
    Nls DefaultNls() const;
    int MaxNameBytes() const { return maxNameBytes; }

    CatTable* Find(const QString& owner, const QString& name);
    std::vector<CatTable>& Tables() { return tables; }
    QStringList Owners() const;
    // Makes a name unique across the schema's objects: ORA-00955 otherwise.
    bool NameUsed(const QString& owner, const QString& name) const;

    // Transactions: changes after the last commit are undone by Rollback.
    void Touch();
    void Commit();
    void Rollback();

private:
    void Save() const;
    bool enabled = false;
    bool nationalFormCheck = true;
    Charset charset = Charset::Al32Utf8;
    Charset ncharset = Charset::Al16Utf16;
    QString schema;
    QChar decimal = '.', group = ',';
    int maxNameBytes = 128;
    QString file;
    std::vector<CatTable> tables;
    std::unique_ptr<std::vector<CatTable>> committed; // the state before the open transaction
};

// Columns of a table created from the script: "NUMBER(10,2)", "VARCHAR2(20 CHAR)", ...
std::optional<CatColumn> ParseColumnType(const QString& type, ErrorRecord& error);

} // namespace fake
