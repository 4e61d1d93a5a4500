#pragma once
// Cached updates of the SQL window's result: cell changes are kept per row until Apply writes them in
// one transaction (one UPDATE per changed row, the row found by its primary key) or Cancel drops them.
// Only a select from one table whose result holds every primary-key column can be edited; otherwise
// Refusal says why.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class TDBHelper;
class TUniConnection;

class TCachedUpdates {
public:
    // The table a "select ... from name" reads (schema.table or table, unquoted), empty when the
    // statement reads more than one table or is not a plain select.
    static QString TableOf(const QString& sql);

    // fields: the result's columns; keyFields: the table's primary key (empty: no key);
    // qualifiedTable: the table's name as the dialect writes it.
    void Reset(const QString& qualifiedTable, const QStringList& fields, const QStringList& keyFields);
    void Refuse(const QString& reason);
    bool CanEdit() const { return FRefusal.isEmpty() && !FTable.isEmpty(); }
    const QString& Refusal() const { return FRefusal; }

    // Keeps a new value (null: NULL) for the row whose values as read are original.
    void SetValue(qint64 row, const QStringList& original, int column, const QString& value);
    bool HasUpdates() const { return !FRows.isEmpty(); }
    bool IsChanged(qint64 row, int column) const;
    // The pending value, or fallback when the cell is unchanged.
    QString Value(qint64 row, int column, const QString& fallback) const;
    int PendingRows() const { return static_cast<int>(FRows.size()); }

    // Writes every pending row in one transaction; on an error rolls back, keeps the changes and
    // raises the database's message. A row the key no longer finds is an error too.
    void Apply(TUniConnection& connection, const TDBHelper& helper);
    void Cancel() { FRows.clear(); }

private:
    struct TRow {
        QStringList Original;
        QMap<int, QString> Changed;
    };
    QString FTable;
    QStringList FFields;
    QList<int> FKeyColumns;
    QString FRefusal;
    QMap<qint64, TRow> FRows;
};
