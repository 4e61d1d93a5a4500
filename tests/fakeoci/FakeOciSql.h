#pragma once
// A reader for exactly the SQL shapes Pendrake sends to Oracle: CREATE TABLE / INDEX, DROP, TRUNCATE,
// INSERT, UPDATE, MERGE ... USING dual, DELETE, ALTER SESSION SET, and SELECT lists over one table or
// the dictionary views (with joins on equal columns, UNION ALL and ORDER BY). Not a SQL parser: what
// it cannot read it reports, and the statement runs as it would without a catalog.

#include "FakeOciState.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace fake {

struct SqlError {
    ErrorRecord record;
};

SqlError SqlFail(int code, const QString& message);

// A name as written; Stored() applies Oracle's rules: quoted exact, unquoted upper case.
struct Name {
    QString text;
    bool quoted = false;
    QString Stored() const { return quoted ? text : text.toUpper(); }
    // As Oracle quotes it in messages.
    QString Shown() const { return QLatin1Char('"') + Stored() + QLatin1Char('"'); }
    bool IsEmpty() const { return text.isEmpty() && !quoted; }
};

// Checks the length (in bytes) and emptiness of a name: ORA-00972, ORA-01741.
void CheckName(const Name& name, int maxBytes);

struct Expr {
    enum Type { Bind, Text, Number, Null, Column, Function, Star } type = Null;
    QString text;           // bind name (upper case), literal text, number text, function name (upper)
    Name qualifier, column; // Column: [qualifier.]column
    std::vector<Expr> args; // Function
    // CASE col WHEN 'a' THEN x ... ELSE y END is kept as Function "CASE": args = col, a, x, ..., y
};

struct Condition {
    Expr left, right;
    QString op = QStringLiteral("="); // "=", "<=", "<"
};

struct ColumnDef {
    Name name;
    QString type; // as written, upper case: "NUMBER(10,2)", "VARCHAR2(20 CHAR)"
    bool notNull = false;
    bool primary = false;
    bool unique = false;
    QString defaultText;
};

struct KeyDef {
    Name constraint;
    std::vector<Name> columns;
    bool primary = false;
};

struct SelectItem {
    Expr expr;
    QString alias; // output name
};

struct Source {
    Name owner, table;
    Name alias;
};

struct Select {
    std::vector<SelectItem> items;
    std::vector<Source> from;
    std::vector<Condition> where;
};

struct Statement {
    enum Kind {
        None,
        CreateTable,
        CreateIndex,
        DropTable,
        DropIndex,
        Truncate,
        Insert,
        Update,
        Delete,
        Merge,
        Query,
        AlterSession
    } kind = None;
    Name owner, table;
    // CREATE TABLE
    std::vector<ColumnDef> columnDefs;
    std::vector<KeyDef> keys;
    // CREATE INDEX
    Name index;
    std::vector<Name> indexColumns;
    bool unique = false;
    // INSERT, MERGE's insert
    std::vector<Name> columns;
    std::vector<Expr> values;
    // UPDATE, MERGE's update
    std::vector<std::pair<Name, Expr>> sets;
    // UPDATE, DELETE; MERGE's ON
    std::vector<Condition> where;
    // SELECT: the parts of a UNION ALL, ordered by items (1-based positions or output names)
    std::vector<Select> selects;
    std::vector<std::pair<Expr, bool>> orderBy; // descending when true
    // ALTER SESSION SET
    std::vector<std::pair<QString, QString>> settings;
};

// Reads a statement; kind None when it is no shape this reader knows. Throws SqlError for a known
// shape written wrongly.
Statement ParseSql(const QString& sql);

} // namespace fake
