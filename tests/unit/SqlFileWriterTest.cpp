/*
 * Tests the writer that turns rows into an Oracle SQL script file instead of sending them to a
 * database. Each test builds a TTableStruct destination and gives it to a TSqlWriter with a file
 * name template inside a temporary folder. It then drives BeforeWork, one
 * BeginRecord/SetValue/Write cycle per row, and AfterWork, and compares the resulting file byte
 * for byte. The expected text fixes the script header, how values are quoted and escaped, the
 * delete line of a replace load, where COMMIT goes, the byte order mark, the backup of an existing
 * file, date macros in the file name, and the error messages when no structure is set.
 */
#include "core/UException.h"
#include "model/UTableStruct.h"
#include "write/USqlWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {
// A missing file reads as "<missing>", so a failed comparison prints a visible value rather than
// an empty one.
QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// An Oracle destination T_OUT (ID number, NAME text, MADE date) with the given load type.
std::unique_ptr<TTableStruct> Destination(const QString& loadType) {
    // Three columns are declared with names and types. MADE is a date column, and the writer emits
    // its values through to_date.
    auto table = std::make_unique<TTableStruct>();
    table->SetDBType(QStringLiteral("Oracle"));
    table->TableName = QStringLiteral("T_OUT");
    table->LoadType = loadType;
    const struct {
        const char* name;
        TFieldType type;
    } fields[] = {{"ID", ftInteger}, {"NAME", ftString}, {"MADE", ftDateTime}};
    for (const auto& f : fields) {
        table->FieldNames.Add(QString::fromLatin1(f.name));
        table->FieldTypes.SetType(QString::fromLatin1(f.name), f.type);
    }
    // The mask is passed to to_date unchanged, as the expected text 'YYYY-MM-DD HH24:MI:SS' shows.
    table->DateFormats.SetValues(QStringLiteral("MADE"), QStringLiteral("YYYY-MM-DD HH24:MI:SS"));
    return table;
}

// Values are set by column position, so each row must follow the FieldNames order. BeforeWork and
// AfterWork run even when the list is empty. That is how the empty run still gets the delete and
// COMMIT lines.
void WriteRows(TSqlWriter& writer, const QList<QStringList>& rows) {
    writer.BeforeWork();
    for (const QStringList& row : rows) {
        writer.BeginRecord();
        for (int i = 0; i < row.size(); ++i) {
            writer.SetValue(i, row.at(i));
        }
        writer.Write();
    }
    writer.AfterWork();
}

// Each row's statement starts with this prefix, and the row's values follow "values ".
const QByteArray Insert = "insert into \"T_OUT\" (\"ID\",\"NAME\",\"MADE\") \n  values ";
// What SQL*Plus and SQLcl need first in a new script.
const QByteArray Header = "SET DEFINE OFF\nWHENEVER SQLERROR EXIT FAILURE ROLLBACK\n";
} // namespace

TEST(SqlWriter, OneStatementPerRowAfterReplacesDeleteLine) {
    QTemporaryDir dir;
    auto table = Destination(QStringLiteral("Replace"));
    TSqlWriter writer;
    writer.Encoding = QStringLiteral("UTF-8");
    writer.SetTableStruct(table.get());
    writer.SetFileNameTemplate(dir.filePath("out.sql"));
    EXPECT_EQ(writer.GetFieldNames(), QStringList({"ID", "NAME", "MADE"}));
    EXPECT_EQ(writer.GetDestDesc(), QStringLiteral("To File: ") + dir.filePath("out.sql"));
    // Row 1 has its single quote doubled and its date wrapped in to_date. Row 2 has CR and LF
    // written as CHR(13) and CHR(10) joined with ||, ü written as its UTF-8 bytes, and the date
    // "N/A" that is not a date written as null.
    WriteRows(writer, {{"1", "O'Brien", "2009-03-01 14:05:09"}, {"2", "a\r\nü", "N/A"}});
    EXPECT_EQ(ReadBytes(dir.filePath("out.sql")),
              Header + "delete from \"T_OUT\";\n" + Insert +
                  "(1,'O''Brien',to_date('2009-03-01 14:05:09','YYYY-MM-DD HH24:MI:SS')) ;\n" + Insert +
                  "(2,'a'||CHR(13)||CHR(10)||'\xC3\xBC',null) ;\nCOMMIT;\n");
}

TEST(SqlWriter, AppendHasNoDeleteLineAndAnEmptyRunLeavesOnlyWhatWasWritten) {
    QTemporaryDir dir;
    auto append = Destination(QStringLiteral("Append"));
    TSqlWriter writer;
    writer.Encoding = QStringLiteral("UTF-8 + BOM");
    writer.SetTableStruct(append.get());
    writer.SetFileNameTemplate(dir.filePath("a.sql"));
    // An empty date value is written as null. The "UTF-8 + BOM" encoding puts the three BOM bytes
    // before the header.
    WriteRows(writer, {{"3", "x", ""}});
    EXPECT_EQ(ReadBytes(dir.filePath("a.sql")),
              "\xEF\xBB\xBF" + Header + Insert + "(3,'x',null) ;\nCOMMIT;\n");

    // Load types match regardless of case, so "REPLACE" gets the delete line. This second run
    // writes to the same file name, and the first run's content is then found in a.sql.bak.
    auto replace = Destination(QStringLiteral("REPLACE"));
    writer.SetTableStruct(replace.get());
    WriteRows(writer, {});
    EXPECT_EQ(ReadBytes(dir.filePath("a.sql")),
              "\xEF\xBB\xBF" + Header + "delete from \"T_OUT\";\nCOMMIT;\n");
    EXPECT_EQ(ReadBytes(dir.filePath("a.sql.bak")),
              "\xEF\xBB\xBF" + Header + Insert + "(3,'x',null) ;\nCOMMIT;\n");
}

// A COMMIT after every commit interval of rows, as the database writer commits; statements of the run
// (a CREATE TABLE before the file is open, an index after it was closed) go where the run is.
TEST(SqlWriter, CommitsEveryIntervalAndKeepsTheRunsOrderOfStatements) {
    QTemporaryDir dir;
    auto table = Destination(QStringLiteral("Append"));
    TSqlWriter writer;
    writer.Encoding = QStringLiteral("UTF-8");
    writer.SetStopOnError(false);
    writer.SetTableStruct(table.get());
    writer.SetFileNameTemplate(dir.filePath("c.sql"));
    writer.AddStatement(QStringLiteral("create table \"T_OUT\" (\r\n\"ID\" number\r\n)"));
    QList<QStringList> rows;
    for (int i = 1; i <= 1001; ++i) {
        rows.append({QString::number(i), QStringLiteral(""), QString()});
    }
    WriteRows(writer, rows);
    writer.AddStatement(QStringLiteral("create index ix on \"T_OUT\" (\"ID\")"));
    // With stop-on-error off, the WHENEVER line is absent. The CRLF inside the CREATE TABLE text
    // is written as LF. A COMMIT follows row 1000 and another ends the run, and the index
    // statement comes after that final COMMIT.
    QByteArray expected = "SET DEFINE OFF\ncreate table \"T_OUT\" (\n\"ID\" number\n);\n";
    for (int i = 1; i <= 1001; ++i) {
        expected += Insert + "(" + QByteArray::number(i) + ",'',null) ;\n";
        if (i == 1000) {
            expected += "COMMIT;\n";
        }
    }
    expected += "COMMIT;\ncreate index ix on \"T_OUT\" (\"ID\");\n";
    EXPECT_EQ(ReadBytes(dir.filePath("c.sql")), expected);
}

TEST(SqlWriter, DateMacrosNameTheFile) {
    QTemporaryDir dir;
    auto table = Destination(QStringLiteral("Append"));
    TSqlWriter writer;
    writer.SetTableStruct(table.get());
    // The date is taken before and after the template is set, so a run that crosses midnight still
    // matches one of the two.
    const QString before = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    writer.SetFileNameTemplate(dir.filePath("out_#yyyy##mm##dd#.sql"));
    const QString after = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    EXPECT_EQ(writer.GetFileNameTemplate(), dir.filePath("out_#yyyy##mm##dd#.sql"));
    EXPECT_TRUE(writer.GetFileName() == dir.filePath("out_" + before + ".sql") ||
                writer.GetFileName() == dir.filePath("out_" + after + ".sql"))
        << writer.GetFileName().toStdString();
    WriteRows(writer, {{"1", "x", ""}});
    EXPECT_TRUE(QFile::exists(writer.GetFileName()));
}

TEST(SqlWriter, FileSourcesLearnDateColumnsFromTheSample) {
    QTemporaryDir dir;
    // A destination without declared types, as a file source gives it.
    TTableStruct table;
    table.SetDBType(QStringLiteral("Oracle"));
    table.TableName = QStringLiteral("T_OUT");
    table.FieldNames.Add(QStringLiteral("MADE"));
    TSqlWriter writer;
    writer.Encoding = QStringLiteral("ANSI");
    writer.SetTableStruct(&table);
    writer.SetFileNameTemplate(dir.filePath("f.sql"));
    // The destination has no field types, so the writer asks for a sample. From the two date-like
    // values it treats MADE as a date and emits to_date for it.
    ASSERT_TRUE(writer.NeedReadSourceSample());
    writer.ReadSourceSample({{"2009-03-01 14:05:09"}, {"2010-12-31 23:59:59"}});
    WriteRows(writer, {{"2009-03-01 14:05:09"}});
    EXPECT_TRUE(ReadBytes(dir.filePath("f.sql")).contains("to_date('2009-03-01 14:05:09',"))
        << ReadBytes(dir.filePath("f.sql")).toStdString();
}

TEST(SqlWriter, AMissingStructureIsAnErrorNotACrash) {
    QTemporaryDir dir;
    TSqlWriter writer;
    writer.SetFileNameTemplate(dir.filePath("none.sql"));
    const auto message = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const Exception& e) {
            return e.Message();
        }
        return QStringLiteral("<no error>");
    };
    // With no table structure, each call throws an Exception with a message, and no file is
    // created.
    EXPECT_EQ(message([&] { writer.InitBySourceTableStruct(nullptr); }),
              "TSqlWriter.InitBySourceTableStruct: the source has no columns");
    EXPECT_EQ(message([&] { writer.ReadSourceSample({{"1"}}); }), "FieldNames is not init.");
    EXPECT_EQ(message([&] { writer.BeforeWork(); }), "FieldNames is not init.");
    // A structure that has no field names fails with the same message as no structure at all.
    TTableStruct empty;
    empty.SetDBType(QStringLiteral("Oracle"));
    writer.SetTableStruct(&empty);
    EXPECT_EQ(message([&] { writer.BeforeWork(); }), "FieldNames is not init.");
    EXPECT_FALSE(QFile::exists(dir.filePath("none.sql")));
}
