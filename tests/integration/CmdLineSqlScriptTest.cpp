// A many-tables session whose tables are created from the source and whose rows go into an SQL script
// needs no Oracle logon and no Oracle client: run by the executable with no client library at all, the
// script must be exactly what SQL*Plus and SQLcl run. The same session run into the fake Oracle client
// must issue the same statements with the same values.

#include "CmdLineFixture.h"

#include <QDir>

namespace {

// Every MySQL column type the type map knows, with the values a DBA's data brings: "&", quotes, line
// breaks (a blank line and lines that the client tools would read as commands among them), a text
// longer than any literal, bytes longer than any RAW, zero dates, NULLs and letters beyond ASCII.
const char* const TypesTable =
    "CREATE TABLE sc_types (id INT NOT NULL PRIMARY KEY, ti TINYINT, si SMALLINT, mi MEDIUMINT, "
    "bi BIGINT, de DECIMAL(12,3), fl FLOAT, db DOUBLE, bo BOOL, ch CHAR(3), vc VARCHAR(60), tx TEXT, "
    "lt LONGTEXT, bn BINARY(4), vb VARBINARY(16), bl BLOB, da DATE, dt DATETIME, ts TIMESTAMP NULL, "
    "tm TIME, yr YEAR, en ENUM('a','b&c'), UNIQUE KEY uq_sc_vc (vc), KEY ix_sc_da (da, dt))";

QByteArray LongText() {
    return QByteArray("0123456789").repeated(1000);
}

QByteArray LongBytes() {
    QByteArray bytes;
    for (int i = 0; i < 5000; ++i) {
        bytes.append(static_cast<char>(i % 256));
    }
    return bytes;
}

// The statements of a script: SQL*Plus lines left out, each statement without its terminator, a PL/SQL
// block whole.
QStringList ScriptStatements(const QString& script) {
    QStringList statements;
    QString current;
    bool quoted = false;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (qsizetype l = 0; l < lines.size(); ++l) {
        const QString& line = lines.at(l);
        if (current.isEmpty() && (line.startsWith(QLatin1String("SET ")) ||
                                  line.startsWith(QLatin1String("WHENEVER ")) || line.isEmpty())) {
            continue;
        }
        if (current.isEmpty() && line == QLatin1String("DECLARE")) {
            while (l < lines.size() && lines.at(l) != QLatin1String("/")) {
                current += lines.at(l++) + QLatin1Char('\n');
            }
            statements.append(current);
            current.clear();
            continue;
        }
        for (const QChar c : line) {
            quoted = c == u'\'' ? !quoted : quoted;
        }
        current += line;
        if (!quoted && current.endsWith(QLatin1Char(';'))) {
            statements.append(current.chopped(1));
            current.clear();
        } else {
            current += QLatin1Char('\n');
        }
    }
    return statements;
}

// The parts of a list at its top-level separators (outside quotes and parentheses).
QStringList SplitTopLevel(const QString& text, const QString& separator) {
    QStringList parts;
    int depth = 0;
    bool quoted = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\'') {
            quoted = !quoted;
        } else if (!quoted && c == u'(') {
            ++depth;
        } else if (!quoted && c == u')') {
            --depth;
        } else if (!quoted && depth == 0 && QStringView(text).mid(i).startsWith(separator)) {
            parts.append(text.mid(start, i - start).trimmed());
            start = i + separator.size();
            i = start - 1;
        }
    }
    parts.append(text.mid(start).trimmed());
    return parts;
}

// The text between the first "(" and the last ")".
QString Inside(const QString& text) {
    return text.mid(text.indexOf(QLatin1Char('(')) + 1,
                    text.lastIndexOf(QLatin1Char(')')) - text.indexOf(QLatin1Char('(')) - 1);
}

// A script's literal as the value it stands for: texts unquoted and joined, bytes as "hex:" + digits,
// a date as its text; "<null>" for null. lobs: the bytes of the row's BLOB variables.
QString ScriptValue(const QString& literal, const QHash<QString, QByteArray>& lobs) {
    const QString v = literal.trimmed();
    if (v == QLatin1String("null")) {
        return QStringLiteral("<null>");
    }
    if (lobs.contains(v)) {
        return QStringLiteral("hex:") + QString::fromLatin1(lobs.value(v).toHex().toUpper());
    }
    if (v.startsWith(QLatin1String("HEXTORAW("))) {
        return QStringLiteral("hex:") + ScriptValue(Inside(v), lobs);
    }
    if (v.startsWith(QLatin1String("to_date(")) || v.startsWith(QLatin1String("to_timestamp("))) {
        return ScriptValue(SplitTopLevel(Inside(v), QStringLiteral(",")).first(), lobs);
    }
    QString value;
    for (const QString& part : SplitTopLevel(v, QStringLiteral("||"))) {
        if (part.startsWith(QLatin1String("UNISTR("))) {
            static const QRegularExpression escape(QStringLiteral(R"(\\([0-9A-F]{4}))"));
            QString text = ScriptValue(Inside(part), lobs);
            for (auto m = escape.match(text); m.hasMatch(); m = escape.match(text, m.capturedStart() + 1)) {
                text.replace(m.capturedStart(), 5,
                             QChar(static_cast<char16_t>(m.captured(1).toUInt(nullptr, 16))));
            }
            value += text;
        } else if (part.startsWith(QLatin1String("TO_CLOB(")) ||
                   part.startsWith(QLatin1String("TO_NCLOB("))) {
            value += ScriptValue(Inside(part), lobs);
        } else if (part.startsWith(QLatin1String("CHR("))) {
            value += QChar(Inside(part).toInt());
        } else if (part.startsWith(QLatin1Char('\''))) {
            value += part.mid(1, part.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        } else {
            value += part;
        }
    }
    return value;
}

// A value of the fake client's call log as the value it stands for, in the form ScriptValue gives.
QString BoundValue(const QString& logged) {
    if (logged == QLatin1String("NULL")) {
        return QStringLiteral("<null>");
    }
    QString text = logged;
    if (text.startsWith(QLatin1String("blob:"))) {
        return QStringLiteral("hex:") + text.mid(5);
    }
    if (text.startsWith(QLatin1String("hex:"))) {
        return text;
    }
    if (text.startsWith(QLatin1String("clob:"))) {
        text = text.mid(5);
    }
    if (!text.startsWith(QLatin1Char('\''))) {
        return text;
    }
    text = text.mid(1, text.size() - 2);
    QByteArray out;
    const QByteArray bytes = text.toUtf8();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) != '\\' || i + 1 >= bytes.size()) {
            out += bytes.at(i);
            continue;
        }
        const char e = bytes.at(++i);
        if (e == 'n') {
            out += '\n';
        } else if (e == 'r') {
            out += '\r';
        } else if (e == 't') {
            out += '\t';
        } else if (e == 'x') {
            out += static_cast<char>(bytes.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else {
            out += e;
        }
    }
    return QString::fromUtf8(out);
}

class CmdLineSqlScriptTest : public CmdLineTest {
protected:
    void SetUp() override {
        CmdLineTest::SetUp();
        auto mysql = Mysql();
        mysql->ExecSQL(QStringLiteral("SET SESSION sql_mode = ''"));
        mysql->ExecSQL(QStringLiteral("DROP TABLE IF EXISTS sc_types"));
        mysql->ExecSQL(QString::fromLatin1(TypesTable));
        mysql->ExecSQL(
            QStringLiteral(
                "INSERT INTO sc_types VALUES (1, -128, 32767, -8388608, 9000000000000000001, -123456789.125, "
                "1.5, -2.25e-10, 1, 'a''b', 'R&D ''&x'' \"q\"', 'line 1\\r\\n\\n/\\n.\\n#x\\nlast', '%1', "
                "X'00FF7F80', X'DEADBEEF', X'%2', '2024-02-29', '2024-01-02 03:04:05', '2038-01-19 "
                "03:14:07', "
                "'12:34:56', 2024, 'b&c')")
                .arg(QString::fromLatin1(LongText()), QString::fromLatin1(LongBytes().toHex())));
        mysql->ExecSQL(QStringLiteral(
            "INSERT INTO sc_types (id, vc, tx, da, dt) VALUES (2, '', 'Zoë 李小龍 🐉', '0000-00-00', "
            "'0000-00-00 00:00:00')"));
    }

    QString Session(const QByteArray& load, bool withOracle, const QByteArray& loadType = "Append") const {
        const QByteArray logons = LogonSections(Server.port, "scott", "tiger");
        const QByteArray source = logons.left(logons.indexOf("[TargetDB]"));
        WriteFile("types.ula", (withOracle ? logons : source) +
                                   "[Load]\nConvertType=TableSetToTableSet\nSourceType=TableSet\n"
                                   "DestType=TableSet\nSourceSchema=" +
                                   Server.database.toUtf8() +
                                   "\nSelectedItems=sc_types\nDestSchema=\nLoadType=" + loadType +
                                   "\nTableMaps=-1;sc_types;To Be Created\n" + load);
        return Path("types.ula");
    }

    static QByteArray ReadBytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

// The script for sc_types: the table as the type mapping creates it, the rows, the indexes.
QByteArray ExpectedScript() {
    // The names are upper-case, as Oracle reads them unquoted.
    // A list is cut before every eighth comma, so that no line of a wide table grows too long.
    const QByteArray head =
        "insert into \"SC_TYPES\" (\"ID\",\"TI\",\"SI\",\"MI\",\"BI\",\"DE\",\"FL\",\"DB\"\n"
        ",\"BO\",\"CH\",\"VC\",\"TX\",\"LT\",\"BN\",\"VB\",\"BL\"\n"
        ",\"DA\",\"DT\",\"TS\",\"TM\",\"YR\",\"EN\") \n  values (";
    QByteArray script =
        "SET DEFINE OFF\nWHENEVER SQLERROR EXIT FAILURE ROLLBACK\n"
        "create table \"SC_TYPES\" (\n\"ID\" number not null ,\n\"TI\" number,\n\"SI\" number,\n"
        "\"MI\" number,\n\"BI\" number,\n\"DE\" number(12,3),\n\"FL\" number,\n\"DB\" number,\n"
        "\"BO\" number,\n\"CH\" nchar(3),\n\"VC\" nvarchar2(60),\n\"TX\" nclob,\n\"LT\" nclob,\n"
        "\"BN\" raw(4),\n\"VB\" raw(16),\n\"BL\" blob,\n\"DA\" date,\n\"DT\" date,\n"
        "\"TS\" timestamp,\n\"TM\" date,\n\"YR\" number,\n\"EN\" nvarchar2(3),\n"
        "CONSTRAINT pk_SC_TYPES PRIMARY KEY(\"ID\")\n);\n";
    // Row 1: the 5,000 bytes go into a temporary BLOB, 1,000 a line.
    script += "DECLARE\n  pd_lob_15 BLOB;\nBEGIN\n  DBMS_LOB.CREATETEMPORARY(pd_lob_15, TRUE);\n";
    for (int at = 0; at < 5000; at += 1000) {
        script += "  DBMS_LOB.WRITEAPPEND(pd_lob_15, 1000, HEXTORAW('" +
                  LongBytes().mid(at, 1000).toHex().toUpper() + "'));\n";
    }
    // The 10,000 characters as a CLOB of 500-character pieces, one a line.
    QByteArray longText = "\nTO_CLOB('" + LongText().left(500) + "')";
    for (int at = 500; at < 10000; at += 500) {
        longText += "||\n'" + LongText().mid(at, 500) + "'";
    }
    script += head +
              "1,-128,32767,-8388608,9000000000000000001,-123456789.125,1.5,-0.000000000225\n,1,'a''b',"
              "'R&D ''&x'' \"q\"','line 1'||CHR(13)||CHR(10)||CHR(10)||'/'||CHR(10)||'.'||CHR(10)||'#x'||"
              "CHR(10)||'last'," +
              longText +
              ",HEXTORAW('00FF7F80'),HEXTORAW('DEADBEEF'),pd_lob_15\n,to_date('2024-02-29','YYYY-MM-DD'),"
              "to_date('2024-01-02 03:04:05','YYYY-MM-DD HH24:MI:SS'),"
              "to_timestamp('2038-01-19 03:14:07','YYYY-MM-DD HH24:MI:SS'),to_date('1900-01-01 "
              "12:34:56','YYYY-MM-DD HH24:MI:SS'),"
              "2024,'b&c') ;\n  DBMS_LOB.FREETEMPORARY(pd_lob_15);\nEND;\n/\n";
    // Row 2: zero dates and NULLs; the empty text stays '' (Oracle stores NULL for both).
    script += head +
              "2,null,null,null,null,null,null,null\n,null,null,'',UNISTR('Zo\\00EB \\674E\\5C0F\\9F8D "
              "\\D83D\\DC09'),null,null,null,null\n,null,null,null,null,null,null) ;\n";
    return script + "COMMIT;\ncreate unique index uq_sc_vc_SC_TYPES on \"SC_TYPES\" (\"VC\");\n"
                    "create index ix_sc_da_SC_TYPES on \"SC_TYPES\" (\"DA\",\"DT\");\n";
}

TEST_F(CmdLineSqlScriptTest, AScriptThatCreatesItsTablesNeedsNeitherOracleNorItsClient) {
    const QString script = Path("types.sql");
    const QString session = Session("SaveToSqlFile=" + script.toUtf8() + "\nSqlToSqlEncoding=UTF-8\n", false);
    // No Oracle client anywhere: not even the fake one.
    ExtraEnv.insert(QStringLiteral("LD_LIBRARY_PATH"), Path(QStringLiteral("nothing")));
    const TRunResult r = Run({"session=" + session, LogFileParam()});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString() << LogEntries().join('\n').toStdString();
    EXPECT_EQ(
        LogEntries().mid(0, 2),
        QStringList({"[info]\tNo destination logon: the rows go into an SQL script that creates its tables "
                     "from the source tables.",
                     "[info]\t" + session}));
    EXPECT_TRUE(LogEntries().contains("Rows read: 2, written: 2, refused: 0, not converted: 0"));
    const QByteArray actual = ReadBytes(script);
    EXPECT_EQ(actual, ExpectedScript());
    // Nothing a client tool would stumble over: no CR, no line beyond 2,499 bytes.
    EXPECT_FALSE(actual.contains('\r'));
    for (const QByteArray& line : actual.split('\n')) {
        EXPECT_LT(line.size(), 2500);
    }

    // A script that is to go on after a failed statement leaves that line out.
    Session("SaveToSqlFile=" + script.toUtf8() + "\nSqlToSqlEncoding=UTF-8\nSqlFileStopOnError=0\n", false);
    EXPECT_EQ(Run({"session=" + session, LogFileParam()}).exitCode, 0);
    EXPECT_EQ(ReadBytes(script), ExpectedScript().replace("WHENEVER SQLERROR EXIT FAILURE ROLLBACK\n", ""));

    // Structure only: the table and its indexes, no row.
    Session("SaveToSqlFile=" + script.toUtf8() + "\nSqlToSqlEncoding=UTF-8\n", false, "Struct Only");
    EXPECT_EQ(Run({"session=" + session, LogFileParam()}).exitCode, 0);
    const QByteArray full = ExpectedScript();
    EXPECT_EQ(ReadBytes(script),
              full.left(full.indexOf("DECLARE")) + full.mid(full.indexOf("create unique")));
}

} // namespace

namespace {
// A statement of the fake client's call log, with the client's escapes undone and LF line ends.
QString LoggedStatement(const QString& line) {
    return BoundValue(QLatin1Char('\'') + line.mid(8) + QLatin1Char('\''))
        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .trimmed();
}

// The value expressions of an insert statement (the list after "values").
QStringList ValueList(const QString& insert) {
    const qsizetype values = insert.indexOf(QLatin1String("values ("));
    return SplitTopLevel(Inside(insert.mid(values)), QStringLiteral(","));
}

// An insert statement of the script with the bytes of its block's BLOB variables.
struct TScriptRow {
    QString insert;
    QHash<QString, QByteArray> lobs;
};

TScriptRow ScriptRow(const QString& statement) {
    TScriptRow row;
    if (!statement.startsWith(QLatin1String("DECLARE"))) {
        row.insert = statement;
        return row;
    }
    static const QRegularExpression append(
        QStringLiteral("DBMS_LOB.WRITEAPPEND\\((\\w+), \\d+, HEXTORAW\\('([0-9A-F]*)'\\)\\);"));
    for (auto it = append.globalMatch(statement); it.hasNext();) {
        const auto match = it.next();
        row.lobs[match.captured(1)] += QByteArray::fromHex(match.captured(2).toLatin1());
    }
    const qsizetype from = statement.indexOf(QLatin1String("insert into"));
    const qsizetype to = statement.lastIndexOf(QLatin1String(";\n  DBMS_LOB.FREETEMPORARY"));
    row.insert = statement.mid(from, to - from);
    return row;
}
} // namespace

// sc_types as the table the run creates in Oracle describes it.
const QList<TFakeColumn> CreatedColumns = {{"ID", "NUMBER", 0, 0, 0, false},
                                           {"TI", "NUMBER"},
                                           {"SI", "NUMBER"},
                                           {"MI", "NUMBER"},
                                           {"BI", "NUMBER"},
                                           {"DE", "NUMBER", 0, 12, 3},
                                           {"FL", "NUMBER"},
                                           {"DB", "NUMBER"},
                                           {"BO", "NUMBER"},
                                           {"CH", "NCHAR", 3},
                                           {"VC", "NVARCHAR2", 60},
                                           {"TX", "NCLOB"},
                                           {"LT", "NCLOB"},
                                           {"BN", "RAW"},
                                           {"VB", "RAW"},
                                           {"BL", "BLOB"},
                                           {"DA", "DATE"},
                                           {"DT", "DATE"},
                                           {"TS", "TIMESTAMP"},
                                           {"TM", "DATE"},
                                           {"YR", "NUMBER"},
                                           {"EN", "NVARCHAR2", 3}};

// The same session once into a script and once into Oracle (the fake client): the script holds the
// statements the run executes, and each row's literals stand for the values the run binds.
TEST_F(CmdLineSqlScriptTest, TheScriptIssuesTheStatementsAndValuesOfARunIntoOracle) {
    const QString script = Path("types.sql");
    Session("SaveToSqlFile=" + script.toUtf8() + "\nSqlToSqlEncoding=UTF-8\n", false);
    TRunResult r = Run({"session=" + Path("types.ula"), LogFileParam()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString() << LogEntries().join('\n').toStdString();
    const QStringList statements = ScriptStatements(QString::fromUtf8(ReadBytes(script)));

    FakeScript(FakeDictionary(CreatedColumns, {}, {}));
    Session(QByteArray(), true);
    r = Run({"session=" + Path("types.ula"), LogFileParam()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString() << LogEntries().join('\n').toStdString();

    // The table statements, in the order the run executes them.
    QStringList executed;
    QString liveInsert;
    for (const QString& line : FakeLog(QStringLiteral("prepare "))) {
        const QString sql = LoggedStatement(line);
        if (sql.startsWith(QLatin1String("create ")) || sql.startsWith(QLatin1String("delete ")) ||
            sql.startsWith(QLatin1String("truncate "))) {
            executed.append(sql);
        } else if (sql.startsWith(QLatin1String("insert "))) {
            liveInsert = sql;
        }
    }
    QStringList scripted;
    QList<TScriptRow> rows;
    for (const QString& statement : statements) {
        if (statement.startsWith(QLatin1String("insert ")) ||
            statement.startsWith(QLatin1String("DECLARE"))) {
            rows.append(ScriptRow(statement));
        } else if (statement != QLatin1String("COMMIT")) {
            scripted.append(statement.trimmed());
        }
    }
    // The table, then its two indexes after the rows.
    ASSERT_EQ(executed.size(), 3) << executed.join('\n').toStdString();
    EXPECT_EQ(scripted, executed);
    ASSERT_EQ(rows.size(), 2) << statements.join("\n---\n").toStdString();

    // Each column's value as bound, by placeholder, row after row.
    QHash<QString, QStringList> bound;
    static const QRegularExpression bindLine(QStringLiteral("^bind \\d+ :(\\S+) (.*)$"));
    for (const QString& line : FakeLog(QStringLiteral("bind "))) {
        const auto match = bindLine.match(line);
        if (match.hasMatch()) {
            bound[match.captured(1)].append(match.captured(2));
        }
    }
    const QStringList expressions = ValueList(liveInsert);
    static const QRegularExpression placeholder(QStringLiteral(":(p_\\w+)"));
    for (qsizetype r0 = 0; r0 < rows.size(); ++r0) {
        const TScriptRow& row = rows.at(r0);
        // The same statement; the script's lists are only cut into lines.
        EXPECT_EQ(row.insert.left(row.insert.indexOf(QLatin1String("values")))
                      .replace(QStringLiteral("\n,"), QStringLiteral(",")),
                  liveInsert.left(liveInsert.indexOf(QLatin1String("values")))
                      .replace(QStringLiteral("\n,"), QStringLiteral(",")));
        const QStringList literals = ValueList(row.insert);
        ASSERT_EQ(literals.size(), expressions.size()) << row.insert.toStdString();
        for (qsizetype c = 0; c < literals.size(); ++c) {
            const QString& expression = expressions.at(c);
            const QString name = placeholder.match(expression).captured(1).toUpper();
            SCOPED_TRACE(("row " + QString::number(r0) + ", " + expression).toStdString());
            const QString value = ScriptValue(literals.at(c), row.lobs);
            ASSERT_GT(bound.value(name).size(), r0);
            QString bind = BoundValue(bound.value(name).at(r0));
            // A RAW column is bound the hexadecimal text of its bytes.
            if (value.startsWith(QLatin1String("hex:")) && !bind.startsWith(QLatin1String("hex:"))) {
                bind.prepend(QLatin1String("hex:"));
            }
            EXPECT_EQ(value, bind);
            // Dates go through the same function with the same format.
            if (value != QLatin1String("<null>") && expression.startsWith(QLatin1String("to_"))) {
                QString shape = expression;
                shape.replace(placeholder, QStringLiteral("?"));
                QString literalShape = literals.at(c).trimmed();
                const QStringList args = SplitTopLevel(Inside(literalShape), QStringLiteral(","));
                literalShape.replace(literalShape.indexOf(args.first()), args.first().size(),
                                     QStringLiteral("?"));
                EXPECT_EQ(literalShape, shape);
            }
        }
    }
}

// A script for an existing destination table is built from its columns as Oracle describes them: without
// a logon the run stops and says why.
TEST_F(CmdLineSqlScriptTest, AScriptForAnExistingTableStillNeedsTheLogonAndSaysWhy) {
    const QByteArray logons = LogonSections(Server.port, "scott", "tiger");
    WriteFile("existing.uld", logons.left(logons.indexOf("[TargetDB]")) +
                                  "[Load]\nConvertType=TableToTable\nSourceType=Table\nDestType=Table\n"
                                  "SourceSchema=" +
                                  Server.database.toUtf8() +
                                  "\nSourceTable=sc_types\nDestSchema=SCOTT\nDestTable=SC_TYPES\n"
                                  "LoadType=0\nSaveToSqlFile=" +
                                  Path("existing.sql").toUtf8() + "\n");
    const TRunResult r = Run({"session=" + Path("existing.uld"), LogFileParam()});
    EXPECT_EQ(r.exitCode, 1);
    const QString why = "The session \"" + Path("existing.uld") +
                        "\" writes an SQL file for the existing destination table \"SC_TYPES\": its columns "
                        "and types are read from the destination database, so the destination logon is "
                        "needed. Only the tables a many-tables session marks \"To Be Created\" are created "
                        "by the script without a logon.";
    const QStringList entries = LogEntries();
    EXPECT_TRUE(entries.contains("[error]\tCan not logon Target DB, no cmd params, no ini values."))
        << entries.join('\n').toStdString();
    EXPECT_TRUE(entries.contains("[error]\t" + why)) << entries.join('\n').toStdString();
    EXPECT_TRUE(r.err.contains(why)) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(Path("existing.sql")));
}
