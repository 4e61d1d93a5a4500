// The Oracle writer against the fake Oracle client: what it prepares, binds and commits.

#include "ConverterRun.h"
#include "core/UConfigIni.h"
#include "core/UException.h"
#include "dac/UUniConnection.h"
#include "model/UTableStruct.h"
#include "plugin/UDBConvertObjectFactory.h"
#include "support/FakeOciLog.h"
#include "support/MemoryDataReader.h"
#include "support/ScopedEnv.h"
#include "support/TestEnv.h"
#include "write/UUniDBWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {

// One column for MakeStruct: its name, converter field type, Oracle column type and date format,
// all read as Latin-1; an empty dateFormat is passed through as an empty string.
struct TFieldSpec {
    const char* name;
    TFieldType type;
    const char* dbType;
    const char* dateFormat;
};

// Each test runs against the fake Oracle client library: its log goes to oci.log in a fresh
// temporary directory, which LogFrom and ExpectNoFakeViolations then read.
class WriteOracleTest : public testing::Test {
protected:
    // The environment is set before Connect because the connection loads the client found through
    // LD_LIBRARY_PATH, and the fake must already see the log path when it starts writing.
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        Env.Set("LD_LIBRARY_PATH", QByteArray(PENDRAKE_BINARY_DIR) + "/tests/fakeoci/lib");
        Env.Set("PENDRAKE_FAKEOCI_SCRIPT", QByteArray());
        Env.Set("PENDRAKE_FAKEOCI_LOG", FDir.filePath(QStringLiteral("oci.log")).toUtf8());
        Connection.ProviderName = QStringLiteral("Oracle");
        Connection.Server = QStringLiteral("fakehost:1521/FAKE");
        Connection.Username = QStringLiteral("scott");
        Connection.Password = QStringLiteral("tiger");
        Connection.Connect();
    }

    // Disconnect comes first so that the violation check covers the calls made while the session
    // closes.
    void TearDown() override {
        Connection.Disconnect();
        ExpectNoFakeViolations(FDir.filePath(QStringLiteral("oci.log")));
    }

    // Field order in the list becomes column order in the prepared insert, as the expected
    // "(ID,NAME,MADE)" shows. Calling it twice would append a second set of fields to the same
    // Struct.
    void MakeStruct(std::initializer_list<TFieldSpec> fields, const char* loadType) {
        Struct.SetDBType(QStringLiteral("Oracle"));
        Struct.SchemaName = QStringLiteral("SCOTT");
        Struct.TableName = QStringLiteral("T1");
        Struct.LoadType = QString::fromLatin1(loadType);
        for (const TFieldSpec& f : fields) {
            const QString name = QString::fromLatin1(f.name);
            Struct.FieldNames.Add(name);
            Struct.FieldTypes.SetType(name, f.type);
            Struct.FieldDBTypes.SetValues(name, QString::fromLatin1(f.dbType));
            Struct.DateFormats.SetValues(name, QString::fromLatin1(f.dateFormat));
        }
    }

    // The factory picks the writer class from the connection's provider; the Oracle test asserts
    // TOracleWriter. The writer gets the address of the fixture's Struct, which lives as long as
    // the test.
    std::unique_ptr<TUniDBWriter> CreateWriter() {
        TDBConvertObjectFactory factory;
        factory.SetConnection(&Connection);
        std::unique_ptr<TUniDBWriter> writer = factory.CreateWriter();
        writer->SetTableStruct(&Struct);
        return writer;
    }

    // The fake client's call log from the first line containing start on.
    QStringList LogFrom(const QString& start) {
        // Yields an empty list when the log is missing or start never occurs, so callers can use
        // isEmpty() to mean "that call was never made". Empty lines are dropped before the search.
        QFile file(FDir.filePath(QStringLiteral("oci.log")));
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        const QStringList lines =
            QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (int i = 0; i < lines.size(); ++i) {
            if (lines[i].contains(start)) {
                return lines.mid(i);
            }
        }
        return {};
    }

    // Declared first so it is destroyed last, after Connection has disconnected and stopped
    // writing to oci.log inside it.
    QTemporaryDir FDir;
    TScopedEnv Env;
    TUniConnection Connection;
    TTableStruct Struct;
};

} // namespace

// config.ini of a fresh configuration folder asks for one statement per row.
class TOneByOneConfig {
public:
    // Home is constructed before this body runs, so the file lands in its configuration folder;
    // Reload makes TConfigIni read it at once. It must exist before CreateWriter for the writer to
    // see OracleArrayDML=0.
    TOneByOneConfig() {
        QDir().mkpath(Home.Path() + QStringLiteral("/Pendrake"));
        QFile file(Home.Path() + QStringLiteral("/Pendrake/config.ini"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[DBImport]\nOracleArrayDML=0\n");
        file.close();
        TConfigIni::Reload();
    }

private:
    TTempConfigHome Home;
};

namespace {
// Executions and commits in order, a run of equal executions as one entry: "execute iters=1 x1000".
QStringList ExecutionSteps(const QStringList& log) {
    // Example: three "execute iters=1" lines then "commit" give {"execute iters=1 x3", "commit"}.
    // A commit is never merged and breaks a run, so equal executions on both sides of it stay
    // separate entries.
    QStringList steps;
    int repeats = 0;
    for (const QString& line : log) {
        if (!line.startsWith(QLatin1String("execute")) && line != QLatin1String("commit")) {
            continue;
        }
        // Strips the " xN" count so the bare execute text can be compared with the next line; for
        // "commit" the whole text is kept.
        const QString last = steps.isEmpty() ? QString() : steps.last().section(QStringLiteral(" x"), 0, 0);
        if (line != QLatin1String("commit") && line == last) {
            steps.last() = line + QStringLiteral(" x") + QString::number(++repeats);
            continue;
        }
        // Each new entry restarts the count at 1, and repeats only grows while the same line keeps
        // coming.
        repeats = 1;
        steps.append(line == QLatin1String("commit") ? line : line + QStringLiteral(" x1"));
    }
    return steps;
}
} // namespace

// 2500 rows through the row loop, in arrays of a thousand (the default) or one statement per row
// (OracleArrayDML=0): a commit after each thousand rows and at the end; "N/A", "-" and "" are null dates.
TEST_F(WriteOracleTest, RowsCommittedEveryThousandInArraysOrOneByOne) {
    // With 2500 rows the commits fall after rows 1000 and 2000 and at the end, giving arrays or
    // runs of 1000, 1000 and 500.
    MakeStruct({{"ID", ftInteger, "NUMBER(10)", ""},
                {"NAME", ftString, "VARCHAR2(40)", ""},
                {"MADE", ftDateTime, "DATE", "YYYY-MM-DD HH24:MI:SS"}},
               "Append");
    // The log writes the statement's line break as the four characters \r\n, hence the doubled
    // backslashes.
    const QString insert =
        QStringLiteral("prepare insert into \"SCOTT\".\"T1\" (\"ID\",\"NAME\",\"MADE\") \\r\\n  "
                       "values (:p_ID_0,:p_NAME_0,to_date(:p_MADE_0,'YYYY-MM-DD HH24:MI:SS')) ");
    const struct {
        bool arrays;
        const char* mode;
        QStringList steps;
        QStringList firstBinds; // after the prepare line
        const char* alsoLogged;
    } cases[] = {
        {true,
         "batch_operate",
         {"execute iters=1000 batch-errors x1", "commit", "execute iters=1000 batch-errors x1", "commit",
          "execute iters=500 batch-errors x1", "commit"},
         {"execute iters=1000 batch-errors", "bind 0 :P_ID_0 1", "bind 0 :P_NAME_0 'n1'",
          "bind 0 :P_MADE_0 NULL", "bind 1 :P_ID_0 2", "bind 1 :P_NAME_0 'n2'", "bind 1 :P_MADE_0 NULL",
          "bind 2 :P_ID_0 3", "bind 2 :P_NAME_0 'n3'", "bind 2 :P_MADE_0 NULL", "bind 3 :P_ID_0 4",
          "bind 3 :P_NAME_0 'n4'", "bind 3 :P_MADE_0 '2020-01-02 03:04:05'"},
         "bind 499 :P_ID_0 2500"}, // the last array's elements are those of rows 2001-2500
        {false,
         "one_by_one",
         {"execute iters=1 x1000", "commit", "execute iters=1 x1000", "commit", "execute iters=1 x500",
          "commit"},
         {"execute iters=1", "bind 0 :P_ID_0 1", "bind 0 :P_NAME_0 'n1'", "bind 0 :P_MADE_0 NULL",
          "execute iters=1", "bind 0 :P_ID_0 2", "bind 0 :P_NAME_0 'n2'", "bind 0 :P_MADE_0 NULL",
          "execute iters=1", "bind 0 :P_ID_0 3", "bind 0 :P_NAME_0 'n3'", "bind 0 :P_MADE_0 NULL",
          "execute iters=1", "bind 0 :P_ID_0 4", "bind 0 :P_NAME_0 'n4'",
          "bind 0 :P_MADE_0 '2020-01-02 03:04:05'"},
         "bind 0 :P_ID_0 2500"},
    };
    // Row r takes dates[(r - 1) % 4]: rows 1 to 3 bind NULL and row 4 binds the date with its
    // surrounding spaces gone, which is the pattern both firstBinds lists show.
    const char* dates[] = {"N/A", "-", "", " 2020-01-02 03:04:05 "};
    QList<QStringList> rows;
    for (int row = 1; row <= 2500; ++row) {
        rows.append({QString::number(row), QStringLiteral("n%1").arg(row),
                     QString::fromLatin1(dates[(row - 1) % 4])});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // TearDown only sees the last case's log, so the earlier case's log is checked here before
        // it is deleted.
        ExpectNoFakeViolations(FDir.filePath(QStringLiteral("oci.log")));
        QFile::remove(FDir.filePath(QStringLiteral("oci.log")));
        // Only the one-by-one case gets the config; it is destroyed at the end of its iteration.
        std::unique_ptr<TOneByOneConfig> oneByOne(c.arrays ? nullptr : new TOneByOneConfig);
        std::unique_ptr<TUniDBWriter> writer = CreateWriter();
        ASSERT_EQ(writer->ClassName(), QStringLiteral("TOracleWriter"));
        TMemoryDataReader reader({QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("MADE")},
                                 rows);
        reader.BadFileName = FDir.filePath(QStringLiteral("t1.bad.csv"));

        const TConvertRun run = RunConverter(reader, *writer);

        EXPECT_EQ(run.Errors, 0) << run.Messages.join('\n').toStdString();
        EXPECT_EQ(run.Rows, 2500);
        EXPECT_EQ(writer->GetWriteMode(), QLatin1String(c.mode));
        const QStringList log = LogFrom(QStringLiteral("prepare insert into"));
        ASSERT_FALSE(log.isEmpty());
        EXPECT_EQ(log[0], insert);
        for (const QString& line : log) {
            // Exactly one prepare and no rollback: the statement is reused for every row and every
            // commit.
            EXPECT_FALSE(line.startsWith(QLatin1String("prepare")) && line != log[0]) << line.toStdString();
            EXPECT_FALSE(line == QLatin1String("rollback")) << line.toStdString();
        }
        EXPECT_EQ(ExecutionSteps(log), c.steps);
        // mid(1) skips the prepare line; in array mode one execute is followed by element-indexed
        // binds, while one by one each row has its own execute and element 0.
        EXPECT_EQ(log.mid(1, c.firstBinds.size()), c.firstBinds);
        EXPECT_TRUE(log.contains(QLatin1String(c.alsoLogged)));
    }
}

// With a Replace load type, a BFILE column must stop BeforeWork before the target is emptied: no
// executor is made, AfterWork is still callable, and no truncate, insert or commit reaches the
// client.
TEST_F(WriteOracleTest, BfileColumnsAreRefusedBeforeAnyWork) {
    MakeStruct({{"ID", ftInteger, "NUMBER(10)", ""}, {"DOC", ftUnknown, "BFILE", ""}}, "Replace");
    std::unique_ptr<TUniDBWriter> writer = CreateWriter();
    QString message;
    try {
        writer->BeforeWork();
    } catch (const Exception& e) {
        message = e.Message();
    }
    EXPECT_EQ(message, QStringLiteral("BFILE is not supported now."));
    EXPECT_EQ(writer->GetExecutor(), nullptr);
    writer->AfterWork(); // the loop's closing call has nothing to finish
    EXPECT_TRUE(LogFrom(QStringLiteral("truncate")).isEmpty());
    EXPECT_TRUE(LogFrom(QStringLiteral("insert")).isEmpty());
    EXPECT_TRUE(LogFrom(QStringLiteral("commit")).isEmpty());
}

// The rows table shows which texts become NULL: for NAME, "NULL", "null", "(null)" and "Null" do,
// and "n" does not. For QTY, "-" does; for AMOUNT, "N/A", "" and "-" do. Row 2's QTY is bound
// quoted even one by one, and the "abc" row is refused rather than bound.
TEST_F(WriteOracleTest, ValueTextsBecomeTypedBindsOrNulls) {
    MakeStruct({{"ID", ftInteger, "NUMBER(10)", ""},
                {"QTY", ftInteger, "NUMBER(12)", ""},
                {"AMOUNT", ftFMTBcd, "NUMBER(12,2)", ""},
                {"NAME", ftString, "VARCHAR2(40)", ""}},
               "Append");
    Struct.NullValues.SetValues(QStringLiteral("NAME"), QStringLiteral("NULL"));
    // What a row binds one by one and in an array (where a column of integers and texts goes as
    // texts), or the SetValue error.
    const struct {
        const char* values[4];
        const char* binds[2];
    } rows[] = {
        {{"1", "(1,234)", "12.50", "NULL"}, {"1 1234 '12.50' NULL", "1 '1234' '12.50' NULL"}},
        {{"2", "12345678901", "N/A", "null"}, {"2 '12345678901' NULL NULL", "2 '12345678901' NULL NULL"}},
        {{"3", "-", "", "(null)"}, {"3 NULL NULL NULL", "3 NULL NULL NULL"}},
        {{"4", "abc", "1", "x"},
         {"TOneByOneExecutor.SetValue QTY\r\n'abc' is not a valid integer value",
          "TBatchOperateExecutor.SetValue QTY\r\n'abc' is not a valid integer value"}},
        {{"5", " 7 ", "-3", "Null"}, {"5 7 '-3' NULL", "5 '7' '-3' NULL"}},
        {{"6", "8", "2.5", "n"}, {"6 8 '2.5' 'n'", "6 '8' '2.5' 'n'"}},
    };
    // arrays indexes binds: 0 picks the one-by-one outcome and 1 the array outcome.
    for (const int arrays : {0, 1}) {
        SCOPED_TRACE(arrays ? "arrays" : "one by one");
        ExpectNoFakeViolations(FDir.filePath(QStringLiteral("oci.log")));
        QFile::remove(FDir.filePath(QStringLiteral("oci.log")));
        std::unique_ptr<TOneByOneConfig> oneByOne(arrays ? nullptr : new TOneByOneConfig);
        std::unique_ptr<TUniDBWriter> writer = CreateWriter();
        QList<QStringList> values;
        QStringList expected;
        QStringList refusals;
        for (const auto& row : rows) {
            values.append(QStringList());
            for (const char* value : row.values) {
                values.last().append(QString::fromUtf8(value));
            }
            // A SetValue message is an expected error and a lost row; anything else is an expected
            // bind line.
            const QString outcome = QString::fromUtf8(row.binds[arrays]);
            (outcome.contains(QLatin1String("SetValue")) ? refusals : expected).append(outcome);
        }
        TMemoryDataReader reader({"ID", "QTY", "AMOUNT", "NAME"}, values);
        reader.BadFileName = FDir.filePath(QStringLiteral("t1.bad.csv"));
        const TConvertRun run = RunConverter(reader, *writer);
        EXPECT_EQ(run.Messages, refusals);
        // Only row 4 is refused, so exactly one row is lost in either mode.
        EXPECT_EQ(run.LostRows, refusals.size());

        // The elements of each execution, in order.
        QStringList written;
        // Keyed by element number so that flush emits rows in element order; int keys keep element
        // 10 after element 9.
        std::map<int, QString> elements;
        const auto flush = [&] {
            for (const auto& [element, binds] : elements) {
                written.append(binds);
            }
            elements.clear();
        };
        for (const QString& line : LogFrom(QStringLiteral("prepare insert into")).mid(1)) {
            if (line.startsWith(QLatin1String("bind "))) {
                // In "bind 3 :P_ID_0 4" the second word (3) is the element and everything from the
                // fourth word on (4) is the value, so each element collects its columns in bind
                // order.
                QString& binds = elements[line.section(QLatin1Char(' '), 1, 1).toInt()];
                binds +=
                    (binds.isEmpty() ? QString() : QStringLiteral(" ")) + line.section(QLatin1Char(' '), 3);
            } else {
                // Any other line, such as an execute or a commit, ends the current batch of
                // elements.
                flush();
            }
        }
        // The binds after the last execute are flushed here.
        flush();
        EXPECT_EQ(written, expected);
    }
}
