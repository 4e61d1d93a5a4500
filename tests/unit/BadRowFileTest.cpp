/*
 * These tests check the text writers byte for byte: TTxtWriter's quoting and record layout,
 * TFlatFileWriter's encodings, file backups and folder creation, the date macros in file names,
 * and TBadFileCreator, which writes a reader's rejected rows and batch text into one bad file. The
 * bad-file tests share a fixture whose three-row memory reader is opened and attached before
 * StartCreate. Each test then selects rows with GotoIndex and writes them, and EndCreate finishes
 * the file. Results are compared with the exact bytes read back, BOM and CRLF included.
 */
#include "core/UException.h"
#include "support/MemoryDataReader.h"
#include "support/TempDocuments.h"
#include "write/UBadFileCreator.h"
#include "write/UTxtWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {
// Gives "<missing>" when the file cannot be opened, so a failed comparison shows its absence
// rather than an empty file.
QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// UTF-8 byte order mark that begins "UTF-8 + BOM" output and every bad file.
const QByteArray Bom("\xEF\xBB\xBF");

} // namespace

// Every value is quoted and inner quotes are doubled. CRLF becomes one space, a lone CR a space,
// and a lone LF is dropped: a"b CRLF c is written as "a""b c". The BOM appears once at the start,
// and each record ends in CRLF.
TEST(TxtWriter, QuotesValuesAndKeepsEachRowOnOneLine) {
    struct Case {
        QString value;
        QByteArray written;
    };
    const Case cases[] = {
        {"a\"b\r\nc", "\"a\"\"b c\""},
        {"", "\"\""},
        {"x\ry", "\"x y\""},
        {"x\ny", "\"xy\""},
        {"\"\"", "\"\"\"\"\"\""},
        {"Größe", "\"Gr\xC3\xB6\xC3\x9F"
                  "e\""},
    };
    QTemporaryDir dir;
    TTxtWriter writer;
    writer.Encoding = QStringLiteral("UTF-8 + BOM");
    writer.FieldNames = QStringList{"V", "N"};
    writer.SetFileName(dir.filePath("out.csv"));
    writer.Open();
    QByteArray expected = Bom;
    for (const Case& c : cases) {
        writer.BeginRecord();
        writer.SetValue(0, c.value);
        writer.SetValue(1, QStringLiteral("1"));
        writer.Write();
        expected += c.written + ",\"1\"\r\n";
    }
    writer.Close();
    EXPECT_EQ(ReadBytes(dir.filePath("out.csv")), expected);
}

TEST(TxtWriter, HeaderTrailingDelimiterAndUnquotedNumbers) {
    QTemporaryDir dir;
    TTxtWriter writer;
    writer.Encoding = QStringLiteral("ANSI");
    writer.FieldNames = QStringList{"ID", "NAME"};
    writer.SourceFieldNames = QStringList{"ID", "NAME"};
    // "id" matches field ID regardless of case. With QuoteAll off the integer is written bare
    // while the string and the header names stay quoted, and every line, header included, ends in
    // a delimiter before CRLF.
    writer.FieldTypes.SetType("id", ftInteger); // names compare without regard to case
    writer.FieldTypes.SetType("NAME", ftString);
    writer.WriteHeader = true;
    writer.TrailingDelimiter = true;
    writer.QuoteAll = false;
    writer.Delimiter = QStringLiteral(";");
    writer.SetFileName(dir.filePath("out.txt"));
    writer.Open();
    writer.BeginRecord();
    writer.SetValue(0, QStringLiteral("7"));
    writer.SetValue(1, QStringLiteral("x"));
    writer.Write();
    writer.Close();
    EXPECT_EQ(ReadBytes(dir.filePath("out.txt")), QByteArray("\"ID\";\"NAME\";\r\n7;\"x\";\r\n"));
}

// For é, ANSI and UTF-8 give the same two bytes. Encoding names match regardless of case. Unicode
// is little-endian UTF-16 after FF FE, Big Endian is UTF-16 after FE FF, and an empty name gives
// little-endian UTF-16 with no mark.
TEST(FlatFileWriter, EncodingsAndByteOrderMarks) {
    struct Case {
        const char* encoding;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"ANSI", "\xC3\xA9\r\n"},
        {"UTF-8", "\xC3\xA9\r\n"},
        {"utf-8 + bom", "\xEF\xBB\xBF\xC3\xA9\r\n"},
        {"Unicode", QByteArray("\xFF\xFE\xE9\x00\r\x00\n\x00", 8)},
        {"Unicode Big Endian", QByteArray("\xFE\xFF\x00\xE9\x00\r\x00\n", 8)},
        {"", QByteArray("\xE9\x00\r\x00\n\x00", 6)},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        TFlatFileWriter writer;
        writer.Encoding = QString::fromLatin1(c.encoding);
        writer.SetFileName(dir.filePath("enc.txt"));
        writer.Open();
        writer.WriteText(QStringLiteral("é\r\n"));
        writer.Close();
        EXPECT_EQ(ReadBytes(dir.filePath("enc.txt")), c.bytes);
    }
}

// Opening and closing without writing leaves a bare CRLF. A later run that writes replaces it and
// keeps the previous content as .bak.
TEST(FlatFileWriter, StartsAsALineBreakThatOnlyWrittenTextReplaces) {
    QTemporaryDir dir;
    const QString path = dir.filePath("f.sql");
    TFlatFileWriter writer;
    writer.Encoding = QStringLiteral("ANSI");
    writer.SetFileName(path);
    writer.Open();
    writer.Close();
    EXPECT_EQ(ReadBytes(path), QByteArray("\r\n"));
    writer.Open();
    writer.WriteText(QStringLiteral("a"));
    writer.Close();
    EXPECT_EQ(ReadBytes(path), QByteArray("a"));
    EXPECT_EQ(ReadBytes(path + ".bak"), QByteArray("\r\n"));
}

TEST(FlatFileWriter, CreatesMissingFoldersAndReportsAnUnusablePath) {
    QTemporaryDir dir;
    TFlatFileWriter writer;
    writer.SetFileName(dir.filePath("a/b/c.txt"));
    writer.Open();
    writer.Close();
    EXPECT_TRUE(QFile::exists(dir.filePath("a/b/c.txt")));

    // A plain file where a folder is needed makes Open throw EInOutError, and WriteText after the
    // failed Open throws as well.
    WriteBytes(dir.filePath("plain"), "x");
    writer.SetFileName(dir.filePath("plain/c.txt"));
    EXPECT_THROW(writer.Open(), EInOutError);
    EXPECT_THROW(writer.WriteText(QStringLiteral("x")), EInOutError);
}

// #yyyy##mm##dd# gives 20090301. #mm# is the month and #Mi# the minutes, #hh# gives 14 just as
// #HH# does, and an unknown macro such as #x# is left as it stands.
TEST(FileWriter, DateMacrosInTheFileName) {
    const QDateTime now(QDate(2009, 3, 1), QTime(14, 5, 9));
    EXPECT_EQ(ExpandFileNameMacros("out_#yyyy##mm##dd#.sql", now), QStringLiteral("out_20090301.sql"));
    EXPECT_EQ(ExpandFileNameMacros("#HH#-#Mi#-#SS#_#hh#.sql", now), QStringLiteral("14-05-09_14.sql"));
    EXPECT_EQ(ExpandFileNameMacros("plain.sql", now), QStringLiteral("plain.sql"));
    EXPECT_EQ(ExpandFileNameMacros("#x#.sql", now), QStringLiteral("#x#.sql"));
}

class BadFileCreatorTest : public testing::Test {
protected:
    // Reader rows are numbered from 1 by GotoIndex: WriteRow(2) writes the row with ID 2.
    BadFileCreatorTest() : Reader({"ID", "NOTE"}, {{"1", "ok"}, {"2", "a\"b\r\nc"}, {"3", "x"}}) {
        Reader.BadFileName = Dir.filePath("orders_bad.csv");
        Reader.Open();
        // The creator takes the bad file name and header flag from the reader at this call, so
        // tests that change either call it again.
        Creator.DoAfterDataReaderOpen(&Reader);
        // StartCreate claims orders_bad.csv for this creator, so a later creator for the same
        // reader gets orders_bad_2.csv.
        Creator.StartCreate();
    }
    void WriteRow(int row) {
        Reader.GotoIndex(row);
        Creator.WriteCurrentRow();
    }

    QTemporaryDir Dir;
    TMemoryDataReader Reader;
    TBadFileCreator Creator;
};

TEST_F(BadFileCreatorTest, FailedRowsAndBatchTextGoToOneFileInOrder) {
    // The first write moves the old content to .bak. Rows are quoted as TTxtWriter quotes them,
    // and batch text is written as given followed by CRLF, in call order.
    WriteBytes(Reader.BadFileName, "old");
    WriteRow(2);
    Creator.WriteText(QStringLiteral("\r\n'9','z'"));
    WriteRow(3);
    Creator.EndCreate();
    EXPECT_TRUE(Creator.HasBadRows());
    EXPECT_EQ(ReadBytes(Reader.BadFileName), Bom + "\"2\",\"a\"\"b c\"\r\n\r\n'9','z'\r\n\"3\",\"x\"\r\n");
    EXPECT_EQ(ReadBytes(Reader.BadFileName + ".bak"), QByteArray("old"));
}

TEST_F(BadFileCreatorTest, BatchTextAloneStartsAFreshFile) {
    WriteBytes(Reader.BadFileName, "old");
    // Batch text alone is enough to create the file and back up the old one.
    Creator.WriteText(QStringLiteral("t"));
    Creator.EndCreate();
    EXPECT_EQ(ReadBytes(Reader.BadFileName), Bom + "t\r\n");
    EXPECT_EQ(ReadBytes(Reader.BadFileName + ".bak"), QByteArray("old"));
}

TEST_F(BadFileCreatorTest, OnlyAFileMadeInThisRunIsDeleted) {
    // A file of the same name from elsewhere belongs to another report: a clean item leaves it.
    WriteBytes(Reader.BadFileName, "old");
    // With nothing written, EndCreate creates no file and makes no backup.
    Creator.EndCreate();
    EXPECT_FALSE(Creator.HasBadRows());
    EXPECT_EQ(ReadBytes(Reader.BadFileName), QByteArray("old"));
    EXPECT_FALSE(QFile::exists(Reader.BadFileName + ".bak"));
}

TEST_F(BadFileCreatorTest, EveryItemGetsANameOfItsOwn) {
    // Tables "Dup" and "dup" both ask for "dup_bad.csv"; query sources all ask for "_bad.csv".
    const QString dup = Dir.filePath("dup_bad.csv");
    const QString query = Dir.filePath("_bad.csv");
    // Claims are remembered across creators: a repeated name gets _2, _3 before the extension,
    // counted separately per name.
    EXPECT_EQ(TBadFileCreator::ClaimFileName(dup), dup);
    EXPECT_EQ(TBadFileCreator::ClaimFileName(dup), Dir.filePath("dup_bad_2.csv"));
    EXPECT_EQ(TBadFileCreator::ClaimFileName(query), query);
    EXPECT_EQ(TBadFileCreator::ClaimFileName(query), Dir.filePath("_bad_2.csv"));
    EXPECT_EQ(TBadFileCreator::ClaimFileName(dup), Dir.filePath("dup_bad_3.csv"));

    // The second of two items of one name writes its own file and leaves the first one's alone.
    WriteRow(2);
    Creator.EndCreate();
    // The fixture's creator already claimed orders_bad.csv, so this one is given orders_bad_2.csv.
    // Having no rows it writes nothing, and the first file keeps its content.
    TBadFileCreator clean;
    clean.DoAfterDataReaderOpen(&Reader);
    clean.StartCreate();
    EXPECT_EQ(clean.FileName(), Dir.filePath("orders_bad_2.csv"));
    clean.EndCreate();
    EXPECT_EQ(ReadBytes(Reader.BadFileName), Bom + "\"2\",\"a\"\"b c\"\r\n");
}

TEST_F(BadFileCreatorTest, HeaderLineOnlyForReadersWithOne) {
    Reader.Header = true;
    Creator.DoAfterDataReaderOpen(&Reader);
    WriteRow(1);
    Creator.EndCreate();
    // The header line repeats the reader's field names, quoted, before the first row.
    EXPECT_EQ(ReadBytes(Creator.FileName()), Bom + "\"ID\",\"NOTE\"\r\n\"1\",\"ok\"\r\n");
}

TEST_F(BadFileCreatorTest, MovesToTheDocumentsFolderWhenItCannotBeCreatedInPlace) {
    TTempDocuments docs;
    WriteBytes(Dir.filePath("plain"), "x");
    Reader.BadFileName = Dir.filePath("plain/orders_bad.csv");
    Creator.DoAfterDataReaderOpen(&Reader);
    WriteRow(1);
    Creator.EndCreate();
    // The fallback is a Pendrake folder in the documents folder, and FileName reports the moved
    // path.
    const QString moved = docs.Path() + QStringLiteral("/Pendrake/orders_bad.csv");
    EXPECT_EQ(Creator.FileName(), moved);
    EXPECT_EQ(ReadBytes(moved), Bom + "\"1\",\"ok\"\r\n");
}

TEST_F(BadFileCreatorTest, AFileThatCannotBeMadeFailsLoudly) {
    TTempDocuments docs;
    // Neither in place nor in the documents folder: both are blocked by plain files.
    WriteBytes(docs.Path() + QStringLiteral("/Pendrake"), "x");
    WriteBytes(Dir.filePath("plain"), "x");
    Reader.BadFileName = Dir.filePath("plain/orders_bad.csv");
    Creator.DoAfterDataReaderOpen(&Reader);
    // Returns "<no error>" when nothing is thrown, which makes the startsWith checks fail.
    const auto message = [](const std::function<void()>& action) {
        try {
            action();
        } catch (const EInOutError& e) {
            return ExceptionMessage(e);
        }
        return QStringLiteral("<no error>");
    };
    EXPECT_TRUE(message([this] { WriteRow(1); }).startsWith(QStringLiteral("Create bad file error: ")));
    EXPECT_TRUE(message([this] {
                    Creator.WriteText(QStringLiteral("t"));
                }).startsWith(QStringLiteral("Create bad file error: ")));
    // EndCreate does not throw after the failed creation, and the rows that could not be written
    // do not count as bad rows.
    EXPECT_NO_THROW(Creator.EndCreate());
    EXPECT_FALSE(Creator.HasBadRows());
}
