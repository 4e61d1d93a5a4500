/*
 * Supplies the MySQL details of table creation: the dialect helper, default clauses chosen from
 * the column's type, the AUTO_INCREMENT clause, the table's character set, the type lists the
 * designer offers and the name limits. The constructor runs the base class's Initialize once the
 * object is complete.
 */
#include "statements/mysql/UMysqlTableCreator.h"

#include "model/mysql/UMysqlDBHelper.h"

namespace {
// One limit serves both table and column names and is returned by both length getters below.
constexpr int MaxNameLength = 64;
}

TMysqlTableCreator::TMysqlTableCreator() {
    Initialize();
}

std::unique_ptr<TDBHelper> TMysqlTableCreator::CreateDialectHelper() const {
    return std::make_unique<TMysqlDBHelper>();
}

// Types may carry a width or fractional-second digits ("bit(8)", "timestamp(3)"); a current-time
// default has to name the same digits.
QString TMysqlTableCreator::GetDefaultClause() const {
    const QString& type = CurrentField().DataType;
    // base is the type up to any parenthesis, and digits is the rest with the parenthesis kept:
    // "timestamp(3)" gives base "timestamp" and digits "(3)", so the clause reads DEFAULT
    // CURRENT_TIMESTAMP(3); a bare "timestamp" gives empty digits.
    const QString base = type.section(QLatin1Char('('), 0, 0).trimmed();
    const QString digits = base.size() < type.size() ? type.mid(base.size()).trimmed() : QString();
    if (base == QLatin1String("timestamp")) {
        return QStringLiteral(" DEFAULT CURRENT_TIMESTAMP") + digits + QLatin1Char(' ');
    }
    // Unlike the other tests, this one matches the whole type, so only an unparameterised date
    // takes NOW().
    if (type == QLatin1String("date")) {
        return QStringLiteral(" DEFAULT NOW() ");
    }
    // A bare datetime gets NOW() and "datetime(6)" gets NOW(6), so the default keeps the column's
    // precision.
    if (base == QLatin1String("datetime")) {
        return QStringLiteral(" DEFAULT NOW") + (digits.isEmpty() ? QStringLiteral("()") : digits) +
               QLatin1Char(' ');
    }
    // Boolean and bit defaults go through PlainDefaultClause; every other type falls through to
    // QuotedDefaultClause.
    if (type == QLatin1String("boolean") || base == QLatin1String("bit")) {
        return PlainDefaultClause();
    }
    return QuotedDefaultClause();
}

QString TMysqlTableCreator::GetAutoIncrementClause() const {
    return QStringLiteral(" AUTO_INCREMENT");
}

// The four-byte character set: the three-byte one refuses or mangles characters beyond the BMP.
QString TMysqlTableCreator::GetTableOptions() const {
    return QStringLiteral(" default charset utf8mb4 COLLATE utf8mb4_general_ci");
}

// Entries with a size carry the width a new column starts with; FDefaultType is used when a column
// comes without a type.
void TMysqlTableCreator::FillDataTypes() {
    FDataTypes = {QStringLiteral("bigint"),       QStringLiteral("binary(50)"),
                  QStringLiteral("bit"),          QStringLiteral("blob"),
                  QStringLiteral("bool"),         QStringLiteral("boolean"),
                  QStringLiteral("char(255)"),    QStringLiteral("date"),
                  QStringLiteral("datetime"),     QStringLiteral("decimal(18, 2)"),
                  QStringLiteral("double"),       QStringLiteral("enum"),
                  QStringLiteral("float"),        QStringLiteral("int"),
                  QStringLiteral("longblob"),     QStringLiteral("longtext"),
                  QStringLiteral("mediumblob"),   QStringLiteral("mediumint"),
                  QStringLiteral("mediumtext"),   QStringLiteral("numeric(18, 2)"),
                  QStringLiteral("real"),         QStringLiteral("set"),
                  QStringLiteral("smallint"),     QStringLiteral("text"),
                  QStringLiteral("time"),         QStringLiteral("timestamp"),
                  QStringLiteral("tinyblob"),     QStringLiteral("tinyint"),
                  QStringLiteral("tinytext"),     QStringLiteral("varbinary(50)"),
                  QStringLiteral("varchar(255)"), QStringLiteral("year")};
    FDefaultType = QStringLiteral("varchar(255)");
}

// Bare names without a width: the designer's primary-key check compares the whole type text with
// this list, ignoring case, so "varbinary" matches and "varbinary(50)" does not.
void TMysqlTableCreator::FillLobTypes() {
    FLobTypes = {QStringLiteral("binary"),     QStringLiteral("blob"),       QStringLiteral("tinyblob"),
                 QStringLiteral("mediumblob"), QStringLiteral("longblob"),   QStringLiteral("text"),
                 QStringLiteral("tinytext"),   QStringLiteral("mediumtext"), QStringLiteral("longtext"),
                 QStringLiteral("varbinary")};
}

int TMysqlTableCreator::GetMaxTableNameLength() const {
    return MaxNameLength;
}

int TMysqlTableCreator::GetMaxFieldNameLength() const {
    return MaxNameLength;
}

QString TMysqlTableCreator::NormalizeNameCase(const QString& name) const {
    return name.toLower();
}

// The designer shows its Auto Increment column only when this returns true.
bool TMysqlTableCreator::ShowAutoIncrement() const {
    return true;
}
