/*
 * Keeps and writes edits to a one-table query result. TableOf decides by pattern whether a select
 * reads a single table. Reset maps the table's key fields to result column indexes, or records a
 * refusal. SetValue records cell changes per row number and drops a row again once all its cells
 * match what was read. Apply turns each pending row into an UPDATE with :vN parameters for changed
 * columns and :kN parameters for key columns. Reset must come before SetValue and Apply, because
 * FKeyColumns and the changed columns index into FFields.
 */
#include "logon/UCachedUpdates.h"

#include "dac/UUniConnection.h"
#include "dac/UUniError.h"
#include "dac/UUniQuery.h"
#include "model/UDBHelper.h"

#include <QRegularExpression>

// The capture takes an optionally quoted name of word characters, '$' and '#', with one optional
// ".part". "select a from s.t where x=1" gives "s.t". In "select * from t1, t2" the name is
// followed by ",", which is not an allowed continuation, so there is no match and the result is
// empty.
QString TCachedUpdates::TableOf(const QString& sql) {
    // One name after FROM, then the end or a clause that adds no table.
    static const QRegularExpression single(
        QStringLiteral("^\\s*select\\s.+?\\sfrom\\s+([`\"]?[\\w$#]+[`\"]?(?:\\.[`\"]?[\\w$#]+[`\"]?)?)\\s*"
                       "(?:$|;|where\\s|order\\s|limit\\s|group\\s|having\\s|for\\s)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // Comments before the statement name no table.
    static const QRegularExpression comments(
        QStringLiteral("^(?:\\s*(?:--[^\\n]*(?:\\n|$)|#[^\\n]*(?:\\n|$)|/\\*.*?\\*/))*"),
        QRegularExpression::DotMatchesEverythingOption);
    // The comment pattern is anchored at the start, so only the run of leading comments is
    // removed.
    const QString text = QString(sql).remove(comments);
    const QRegularExpressionMatch match = single.match(text);
    // A " join " anywhere or a second "select" word, as in a subquery or a union, also means more
    // than one source, so the result is empty.
    if (!match.hasMatch() || text.contains(QLatin1String(" join "), Qt::CaseInsensitive) ||
        text.count(QRegularExpression(QStringLiteral("\\bselect\\b"),
                                      QRegularExpression::CaseInsensitiveOption)) > 1) {
        return {};
    }
    QString name = match.captured(1);
    name.remove(u'`').remove(u'"');
    return name;
}

void TCachedUpdates::Reset(const QString& qualifiedTable, const QStringList& fields,
                           const QStringList& keyFields) {
    // Pending rows and any earlier refusal are cleared first. Each key is matched
    // case-insensitively to a result column: fields {"ID","Name"} with key {"id"} give FKeyColumns
    // {0}. The first key missing from the result sets the refusal and stops.
    FRows.clear();
    FTable = qualifiedTable;
    FFields = fields;
    FKeyColumns.clear();
    FRefusal.clear();
    if (keyFields.isEmpty()) {
        FRefusal =
            QStringLiteral("The rows can not be edited: table %1 has no primary key.").arg(qualifiedTable);
        return;
    }
    for (const QString& key : keyFields) {
        int found = -1;
        for (int i = 0; i < fields.size(); ++i) {
            if (fields[i].compare(key, Qt::CaseInsensitive) == 0) {
                found = i;
                break;
            }
        }
        if (found < 0) {
            FRefusal =
                QStringLiteral("The rows can not be edited: the result lacks the primary key column %1.")
                    .arg(key);
            return;
        }
        FKeyColumns << found;
    }
}

// FTable is cleared too, so CanEdit is false even if the reason is empty.
void TCachedUpdates::Refuse(const QString& reason) {
    FRows.clear();
    FTable.clear();
    FRefusal = reason;
}

void TCachedUpdates::SetValue(qint64 row, const QStringList& original, int column, const QString& value) {
    // operator[] creates the row's entry on its first edit. Original is stored only then, so later
    // calls' original lists are ignored and the WHERE keys keep the values first read.
    TRow& pending = FRows[row];
    if (pending.Original.isEmpty()) {
        pending.Original = original;
    }
    // Nullness is compared besides the text, because QString equality treats a null and an empty
    // text as equal. Setting "" on a NULL cell therefore counts as a change.
    if (value == pending.Original.value(column) &&
        value.isNull() == pending.Original.value(column).isNull()) {
        pending.Changed.remove(column);
    } else {
        pending.Changed.insert(column, value);
    }
    // A row whose changes have all been undone is removed, so HasUpdates and PendingRows count
    // only rows that really differ.
    if (pending.Changed.isEmpty()) {
        FRows.remove(row);
    }
}

bool TCachedUpdates::IsChanged(qint64 row, int column) const {
    const auto it = FRows.constFind(row);
    return it != FRows.constEnd() && it->Changed.contains(column);
}

QString TCachedUpdates::Value(qint64 row, int column, const QString& fallback) const {
    const auto it = FRows.constFind(row);
    if (it == FRows.constEnd()) {
        return fallback;
    }
    return it->Changed.value(column, fallback);
}

void TCachedUpdates::Apply(TUniConnection& connection, const TDBHelper& helper) {
    if (!HasUpdates()) {
        return;
    }
    // FRows is cleared only after the commit. Any throw, including the not-found error below,
    // rolls back the rows already updated and leaves every change pending.
    connection.StartTransaction();
    try {
        for (auto it = FRows.cbegin(); it != FRows.cend(); ++it) {
            QStringList sets;
            QStringList wheres;
            for (auto c = it->Changed.cbegin(); c != it->Changed.cend(); ++c) {
                // Parameter names carry the column index: changing column 2 of a table keyed by
                // column 0 gives "UPDATE t SET <b> = :v2 WHERE <id> = :k0". A changed key column
                // gets both :v and :k names, so they never clash.
                sets << helper.QuoteName(FFields[c.key()]) + QStringLiteral(" = :v") +
                            QString::number(c.key());
            }
            for (int k : FKeyColumns) {
                wheres << helper.QuoteName(FFields[k]) + QStringLiteral(" = :k") + QString::number(k);
            }
            TUniQuery query;
            query.Connection = &connection;
            query.SetSQL(QStringLiteral("UPDATE ") + FTable + QStringLiteral(" SET ") +
                         sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") +
                         wheres.join(QStringLiteral(" AND ")));
            for (auto c = it->Changed.cbegin(); c != it->Changed.cend(); ++c) {
                TUniParam* param = query.ParamByName(QStringLiteral("v") + QString::number(c.key()));
                // A null value clears the parameter, which binds NULL; any other text is bound as
                // a string.
                c.value().isNull() ? param->Clear() : param->SetAsString(c.value());
            }
            for (int k : FKeyColumns) {
                // The key comes from Original, so a row whose key column was itself edited is
                // still found by its old key.
                query.ParamByName(QStringLiteral("k") + QString::number(k))
                    ->SetAsString(it->Original.value(k));
            }
            query.Execute();
            // A key that matches nothing is treated as a conflict. The message counts rows from 1,
            // so row 4 is reported as "row 5".
            if (query.RowsAffected() == 0) {
                throw EUniError(
                    0, QStringLiteral("Record not found: row %1 of the result was changed or deleted by "
                                      "another user.")
                           .arg(it.key() + 1));
            }
        }
        connection.Commit();
    } catch (...) {
        connection.Rollback();
        throw;
    }
    FRows.clear();
}
