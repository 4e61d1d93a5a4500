#include "WriteTestSupport.h"
#include "plugin/UDBConvertObjectFactory.h"

namespace {
const QString kSource = QStringLiteral("wsrc");
const QString kTarget = QStringLiteral("wdst");

int DataLines(const QByteArray& badFile) {
    int lines = 0;
    for (const QByteArray& line : badFile.split('\n')) {
        const QByteArray text = line.startsWith("\xEF\xBB\xBF") ? line.mid(3) : line;
        if (!text.trimmed().isEmpty()) {
            ++lines;
        }
    }
    return lines;
}
} // namespace

class WriteStrategiesTest : public WriteTest {
protected:
    // A target that already holds the source rows of these ids with qty -1, so that writing them fails.
    void MakeTargetHolding(const QList<int>& ids) {
        MakeTable(kTarget);
        for (const int id : ids) {
            Exec(QStringLiteral("insert into wdst select * from wsrc where id = %1").arg(id));
            Exec(QStringLiteral("update wdst set qty = -1 where id = %1").arg(id));
        }
    }

    // The target equals the source, except for the listed rows, which kept what the target held.
    void ExpectCopiedExcept(const QString& exceptIds) {
        const QString where =
            exceptIds.isEmpty() ? QString() : QStringLiteral("id not in (") + exceptIds + ")";
        const QList<QStringList> source = TableRows(kSource, where);
        ASSERT_FALSE(source.isEmpty());
        EXPECT_EQ(TableRows(kTarget, where), source);
        if (!exceptIds.isEmpty()) {
            EXPECT_EQ(Scalar(QStringLiteral("select count(*) from wdst where id in (") + exceptIds +
                             ") and qty <> -1"),
                      QStringLiteral("0"));
        }
    }

    int ComInsert() {
        return Rows(QStringLiteral("show session status like 'Com_insert'")).value(0).value(1).toInt();
    }
};

TEST_F(WriteStrategiesTest, OneByOneCommitsEveryIntervalAndTheRestAtFinish) {
    MakeSource(kSource, 90, {.NullNumbers = true, .BinaryBlobs = true});
    MakeTargetHolding({75});
    auto target = TargetStruct(kTarget, QStringLiteral("Append"));
    TDBConvertObjectFactory factory;
    factory.SetConnection(&Connection());
    std::unique_ptr<TUniDBWriter> writer = factory.CreateWriter(); // MySQL + blob column: one by one
    writer->SetTableStruct(target.get());

    TUniConnection observer;
    Configure(observer, Server.user, Server.password, Database);
    observer.Connect();
    BeforeAfterWork = [&] {
        EXPECT_EQ(writer->GetWriteMode(), QStringLiteral("one_by_one"));
        EXPECT_TRUE(Connection().InTransaction());
        // Rows 1-50 committed at the interval (plus the row the target held); 51-90 still open.
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from wdst"), &observer), QStringLiteral("51"));
    };
    const TConvertRun result = Run(*writer, kSource);

    EXPECT_FALSE(Connection().InTransaction());
    EXPECT_EQ(result.Errors, 1);
    EXPECT_EQ(result.LostRows, 1);
    ASSERT_EQ(result.Messages.size(), 1);
    EXPECT_TRUE(result.Messages[0].startsWith(QStringLiteral("insert into `") + Database + "`.`wdst`"))
        << result.Messages[0].toStdString();
    EXPECT_TRUE(result.Messages[0].contains(QStringLiteral("\r\nDuplicate entry '75'")));
    EXPECT_FALSE(result.Messages[0].contains(QStringLiteral("rolled back"))); // the transaction went on
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from wdst"), &observer), QStringLiteral("90"));
    ExpectCopiedExcept(QStringLiteral("75"));
    EXPECT_EQ(DataLines(result.BadFile), 1);
    EXPECT_TRUE(result.BadFile.contains("\"75\",\"225\",\"-6.25\",")) << result.BadFile.toStdString();
}

TEST_F(WriteStrategiesTest, ValuesArrayRetriesTheRefusedBatchRowByRow) {
    MakeSource(kSource, 250, {});
    MakeTargetHolding({130});
    auto target = TargetStruct(kTarget, QStringLiteral("Append"));
    TModeWriter writer(QStringLiteral("values_array"));
    writer.SetConnection(&Connection());
    writer.SetTableStruct(target.get());

    const int insertsBefore = ComInsert();
    const TConvertRun result = Run(writer, kSource);

    // Batches of 100, 100 and 50; the second one again row by row.
    EXPECT_EQ(ComInsert() - insertsBefore, 3 + 100);
    EXPECT_EQ(result.Errors, 1);
    EXPECT_EQ(result.LostRows, 1);
    ASSERT_EQ(result.Messages.size(), 1);
    EXPECT_EQ(result.Messages[0], QStringLiteral("Duplicate entry '130' for key 'PRIMARY'\r\n"));
    EXPECT_TRUE(writer.GetFailedRows().startsWith(QStringLiteral("\r\n130,390,62.50,16.25,'it\\'s ")))
        << writer.GetFailedRows().toStdString();
    EXPECT_EQ(writer.GetFailedRows().count(QStringLiteral("\r\n")), 1);
    ExpectCopiedExcept(QStringLiteral("130"));
    EXPECT_EQ(DataLines(result.BadFile), 1);
    EXPECT_FALSE(Connection().InTransaction());
}

// A batch is written while the next one is converted: its refusal is reported with the next batch, and
// Finish reports the batch in flight and the last one together.
TEST_F(WriteStrategiesTest, BatchStrategiesReportEachRefusedBatchOnceWithItsOwnRows) {
    struct Case {
        const char* mode;
        int rows;
        QList<int> held;
        QList<int> lostPerReport; // rows each failure report lost
        QString lostIds;          // every source row that must be missing from the target
    };
    const Case cases[] = {
        // Batches of 100, two sent ahead: the second fails and is found when the fourth is sent; the
        // fourth, in flight then, is reported with it; the fifth by Finish.
        {"values_array", 450, {130, 360, 440}, {2, 1}, QStringLiteral("130,360,440")},
        // Batches of 2000: the first is reported with the second; the third and the last, at the end.
        {"loader",
         6500,
         {100, 4100, 6100},
         {2000, 2500},
         QStringLiteral("select seq from seq_1_to_2000 union select seq from seq_4001_to_6500")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        MakeSource(kSource, c.rows, {.NullNumbers = false});
        MakeTargetHolding(c.held);
        auto target = TargetStruct(kTarget, QStringLiteral("Append"));
        TModeWriter writer(QString::fromLatin1(c.mode));
        writer.SetConnection(&Connection());
        writer.SetTableStruct(target.get());

        const TConvertRun result = Run(writer, kSource);

        ASSERT_EQ(result.Messages.size(), c.lostPerReport.size()) << result.Messages.join('\n').toStdString();
        int lost = 0;
        for (const int n : c.lostPerReport) {
            lost += n;
        }
        EXPECT_EQ(result.LostRows, lost);
        EXPECT_EQ(DataLines(result.BadFile), lost);
        EXPECT_EQ(writer.GetFailedRowCount(), c.lostPerReport.last());
        const QString kept = QStringLiteral("id not in (") + c.lostIds + ")";
        EXPECT_EQ(TableRows(kTarget, kept), TableRows(kSource, kept));
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from wdst where qty = -1")),
                  QString::number(c.held.size()));
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from wdst")),
                  QString::number(c.rows - lost + c.held.size()));
        EXPECT_FALSE(Connection().InTransaction());
    }
}

TEST_F(WriteStrategiesTest, SimpleUpsertUpdatesInsertsAndGoesOnAfterAFailedRow) {
    MakeSource(kSource, 60, {});
    MakeTable(kTarget);
    Exec(QStringLiteral("insert into wdst select * from wsrc where id <= 40"));
    Exec(QStringLiteral("update wdst set qty = -1, name = 'old' where id <> 5")); // row 5 is unchanged
    Exec(QStringLiteral(
        "alter table wdst add constraint no_60_150 check (qty is null or qty not in (60, 150))"));
    auto target = TargetStruct(kTarget, QStringLiteral("Upsert"));
    TModeWriter writer(QStringLiteral("simple_upsert"));
    writer.SetConnection(&Connection());
    writer.SetTableStruct(target.get());

    const TConvertRun result = Run(writer, kSource);

    // Row 20 (an update) and row 50 (an insert) break the check; the rows after them are written.
    EXPECT_EQ(result.Errors, 2);
    ASSERT_EQ(result.Messages.size(), 2);
    EXPECT_TRUE(result.Messages[0].startsWith(QStringLiteral("update `") + Database + "`.`wdst` set"));
    EXPECT_TRUE(result.Messages[1].startsWith(QStringLiteral("insert into `") + Database + "`.`wdst`"));
    EXPECT_TRUE(result.Messages[1].contains(QStringLiteral("\r\nCONSTRAINT `no_60_150` failed")))
        << result.Messages[1].toStdString();
    ExpectCopiedExcept(QStringLiteral("20,50"));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from wdst where id = 50")), QStringLiteral("0"));
    EXPECT_FALSE(writer.IsBatchWrite());
    EXPECT_EQ(DataLines(result.BadFile), 2);
}

// Array binding in arrays of a thousand, bulk loads of two thousand rows: every row arrives.
TEST_F(WriteStrategiesTest, BatchStrategiesCopyEveryRow) {
    const struct {
        const char* mode;
        int rows;
        TSourceFill source;
    } cases[] = {
        {"batch_operate", 2500, {.NullNumbers = true, .BinaryBlobs = true}},
        {"loader", 4500, {.NullNumbers = false, .BinaryBlobs = true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        MakeSource(kSource, c.rows, c.source);
        MakeTable(kTarget);
        auto target = TargetStruct(kTarget, QStringLiteral("Append"));
        TModeWriter writer(QString::fromLatin1(c.mode));
        writer.SetConnection(&Connection());
        writer.SetTableStruct(target.get());

        const TConvertRun result = Run(writer, kSource);

        EXPECT_EQ(result.Errors, 0) << result.Messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(result.ItemFailure.isEmpty()) << result.ItemFailure.toStdString();
        ExpectCopiedExcept(QString());
        EXPECT_TRUE(result.BadFile.isEmpty());
        EXPECT_FALSE(Connection().InTransaction());
    }
}

// A refused array or load is rolled back whole and all its rows are reported; a NULL number outside
// it stays NULL.
TEST_F(WriteStrategiesTest, BatchStrategiesRollARefusedBatchBackAndReportAllItsRows) {
    const struct {
        const char* mode;
        int rows;
        bool nullNumbers;
        int held;             // the row the target holds already, which refuses its batch
        int first, last;      // the refused batch
        const char* message;  // how the refusal starts, before the database name; null: not checked
        QByteArrayList lines; // in the bad-row file
    } cases[] = {
        {"batch_operate",
         2500,
         true,
         1500,
         1001,
         2000,
         nullptr,
         {"\r\n\"1001\",\"\",", "\r\n\"2000\",\"6000\","}},
        {"loader", 4500, false, 2100, 2001, 4000, "load into `", {"\r\n\"2001\",\"6003\","}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        MakeSource(kSource, c.rows, {.NullNumbers = c.nullNumbers});
        Exec(QStringLiteral("update wsrc set qty = null where id = 7"));
        MakeTargetHolding({c.held});
        auto target = TargetStruct(kTarget, QStringLiteral("Append"));
        TModeWriter writer(QString::fromLatin1(c.mode));
        writer.SetConnection(&Connection());
        writer.SetTableStruct(target.get());

        const TConvertRun result = Run(writer, kSource);

        const int batch = c.last - c.first + 1;
        ASSERT_EQ(result.Errors, 1) << result.Messages.join(QLatin1Char('\n')).toStdString();
        if (c.message != nullptr) {
            EXPECT_TRUE(result.Messages[0].startsWith(QLatin1String(c.message) + Database + "`.`wdst`\r\n"))
                << result.Messages[0].toStdString();
        }
        EXPECT_EQ(result.LostRows, batch);
        EXPECT_EQ(DataLines(result.BadFile), batch);
        for (const QByteArray& line : c.lines) {
            EXPECT_TRUE(result.BadFile.contains(line)) << line.toStdString();
        }
        const QString range = QStringLiteral("id between %1 and %2").arg(c.first).arg(c.last);
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from wdst where ") + range), QStringLiteral("1"));
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from wdst where id = 7 and qty is null")),
                  QStringLiteral("1"));
        const QString kept = QStringLiteral("not (") + range + QLatin1Char(')');
        EXPECT_EQ(TableRows(kTarget, kept), TableRows(kSource, kept));
        EXPECT_FALSE(Connection().InTransaction());
    }
}

// A refused load lists its own rows with their texts exactly, also when rows abandoned at SetValue
// lie between them in the batch.
TEST_F(WriteStrategiesTest, ARefusedLoadListsTheTextsOfItsOwnRowsBetweenAbandonedOnes) {
    MakeSource(kSource, 30, {.NullNumbers = false});
    Exec(QStringLiteral("update wsrc set made = null, name = null where id = 6"));
    MakeTargetHolding({10}); // one of the loaded rows: the load fails on its key
    auto target = TargetStruct(kTarget, QStringLiteral("Append"));
    // Only rows without a made value get through SetValue (see the test below).
    target->DateFormats.SetValues(QStringLiteral("made"), QStringLiteral("yyyy-mm-dd hh24:mi"));
    TModeWriter writer(QStringLiteral("loader"));
    writer.SetConnection(&Connection());
    writer.SetTableStruct(target.get());

    const TConvertRun result = Run(writer, kSource);

    TUniDBReader source;
    source.SetConnection(&SourceConnection);
    source.SourceType = QStringLiteral("Table");
    source.TableName = kSource;
    source.Sql = QStringLiteral("select * from wsrc where made is null order by id");
    source.Open();
    source.GotoIndex(1);
    QStringList loadedLines;
    for (; source.HasNext(); source.Next()) {
        QStringList texts;
        for (int c = 0; c < source.GetFieldCount(); ++c) {
            texts << source.FilteredValue(c);
        }
        loadedLines << QuotedRowText(texts);
    }
    source.Close();
    ASSERT_EQ(loadedLines.size(), 5); // ids 1, 6, 10, 19, 28
    EXPECT_EQ(DataLines(result.BadFile), 30);
    const QString bad = QString::fromUtf8(result.BadFile);
    for (const QString& line : loadedLines) {
        EXPECT_EQ(bad.count(line + QStringLiteral("\r\n")), 1) << line.toStdString();
    }
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from wdst")), QStringLiteral("1"));
}

TEST_F(WriteStrategiesTest, LoaderReadsDatesInTheColumnsChosenFormat) {
    MakeSource(kSource, 30, {.NullNumbers = false});
    // Row 6 follows a refused row and takes its record: the name set for row 5 must not stay.
    Exec(QStringLiteral("update wsrc set made = null, name = null where id = 6"));
    MakeTable(kTarget);
    auto target = TargetStruct(kTarget, QStringLiteral("Append"));
    target->DateFormats.SetValues(QStringLiteral("day"), QStringLiteral("yyyy-mm-dd"));
    // The read texts carry seconds, which this format has no place for.
    target->DateFormats.SetValues(QStringLiteral("made"), QStringLiteral("yyyy-mm-dd hh24:mi"));
    TModeWriter writer(QStringLiteral("loader"));
    writer.SetConnection(&Connection());
    writer.SetTableStruct(target.get());

    const TConvertRun result = Run(writer, kSource);

    // Every row with a made value is refused; the five without one are copied whole.
    EXPECT_EQ(result.Errors, 25);
    ASSERT_FALSE(result.Messages.isEmpty());
    EXPECT_TRUE(result.Messages[0].contains(QStringLiteral("is not a valid date")))
        << result.Messages[0].toStdString();
    EXPECT_EQ(TableRows(kTarget), TableRows(kSource, QStringLiteral("made is null")));
}

TEST_F(WriteStrategiesTest, StatementStrategiesCountTheValuesTheyTurnIntoNull) {
    const std::pair<const char*, const char*> modes[] = {{"values_array", "Append"},
                                                         {"simple_upsert", "Upsert"}};
    for (const auto& [mode, loadType] : modes) {
        SCOPED_TRACE(mode);
        MakeTable(kTarget);
        auto target = TargetStruct(kTarget, QString::fromLatin1(loadType));
        TModeWriter writer(QString::fromLatin1(mode));
        writer.SetConnection(&Connection());
        writer.SetTableStruct(target.get());
        writer.BeforeWork();
        // id, qty, price, ratio, name, note, day, made, stamp, photo
        const QList<QStringList> rows = {
            {"1", "N/A", "1.50", "", "null", "x", "", "2024-01-02 03:04:05", "", ""},
            {"2", "7", "2.50", "0.5", "b", "y", "2024-01-02", "", "", ""}};
        for (const QStringList& row : rows) {
            writer.BeginRecord();
            for (int i = 0; i < row.size(); ++i) {
                // A real NULL is no change: only the texts that became NULL count.
                writer.SetValue(i, i >= 8 ? QString() : row.at(i));
            }
            writer.Write();
        }
        // Taken before the end, as the loop does: the strategy goes with AfterWork.
        QStringList counted;
        for (const auto& [column, count] : writer.TakeNulledValues()) {
            counted.append(column + '=' + QString::number(count));
        }
        writer.AfterWork();
        counted.sort();
        EXPECT_EQ(counted, QStringList({"day=1", "made=1", "name=1", "qty=1", "ratio=1"}));
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from wdst where name is null and qty is null")),
                  QStringLiteral("1"));
    }
}
