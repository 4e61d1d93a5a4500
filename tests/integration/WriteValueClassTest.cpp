// One reading of number texts whichever way they reach the database: bound as parameters (one by one,
// array binding) or written as literals into the statement (multi-row inserts, update-then-insert).
// Each text goes from a text column of the source into an integer, a floating-point and a fixed-point
// column; every strategy must store the same NULL or number, or refuse the same rows.

#include "WriteTestSupport.h"

#include <cmath>

namespace {
const QString kSource = QStringLiteral("wvc_src");
const QString kTarget = QStringLiteral("wvc_dst");

// What a column keeps of a text: "null", "refused" (the row is in the bad-row file, not in the
// table), or the number stored.
struct TValueCase {
    const char* text;
    const char* kept[3]; // integer, floating-point, fixed-point column
};

const TValueCase kCases[] = {
    // the null marks of numbers, and those of every column
    {"", {"null", "null", "null"}},
    {"  ", {"null", "null", "null"}},
    {"-", {"null", "null", "null"}},
    {"--", {"null", "null", "null"}},
    {"N/A", {"null", "null", "null"}},
    {"n/a", {"null", "null", "null"}},
    {"null", {"null", "null", "null"}},
    {"(null)", {"null", "null", "null"}},
    // other words are no numbers
    {"NA", {"refused", "refused", "refused"}},
    {"nan", {"refused", "refused", "refused"}},
    {"NULL", {"refused", "refused", "refused"}},
    {"inf", {"refused", "refused", "refused"}},
    {"12abc", {"refused", "refused", "refused"}},
    {"1 or 1=1", {"refused", "refused", "refused"}},
    // numbers, as the column's number format reads them
    {"12", {"12", "12", "12"}},
    {" 12 ", {"12", "12", "12"}},
    {"(42)", {"42", "42", "42"}},
    {"+7", {"7", "7", "7"}},
    {"007", {"7", "7", "7"}},
    {"1,234", {"1234", "1234", "1234"}},
    {"2000000000", {"2000000000", "2000000000", "2000000000"}},
    // an integer column takes no fraction, which the server would round away
    {"-3.5", {"refused", "-3.5", "-3.5"}},
    {"12.0", {"refused", "12", "12"}},
    {"1e3", {"refused", "1000", "1000"}},
    {"2000000000.5", {"refused", "2000000000.5", "2000000000.5"}},
};
constexpr int kColumns = 3;
} // namespace

class WriteValueClassTest : public WriteTest {
protected:
    // One source row per case and column: the text in that column, NULL in the others. Ids count
    // from 1 in case order, column by column.
    void MakeSourceRows() {
        Exec(QStringLiteral("drop table if exists ") + kSource);
        Exec(QStringLiteral("create table ") + kSource +
             QStringLiteral(" (id int primary key, i varchar(20), f varchar(20), d varchar(20))"));
        int id = 0;
        for (const TValueCase& c : kCases) {
            for (int column = 0; column < kColumns; ++column) {
                QStringList values = {QStringLiteral("null"), QStringLiteral("null"), QStringLiteral("null")};
                values[column] = QLatin1Char('\'') + QString::fromLatin1(c.text) + QLatin1Char('\'');
                Exec(QStringLiteral("insert into %1 values (%2, %3)")
                         .arg(kSource)
                         .arg(++id)
                         .arg(values.join(',')));
            }
        }
    }

    void MakeTarget() {
        Exec(QStringLiteral("drop table if exists ") + kTarget);
        Exec(QStringLiteral("create table ") + kTarget +
             QStringLiteral(" (id int primary key, i int null, f double null, d decimal(24,4) null)"));
    }

    // Per row id: "refused", or the value of its column ("null" for NULL).
    QMap<int, QString> Kept() {
        QMap<int, QString> kept;
        for (const QStringList& row : Rows(QStringLiteral("select id, i, f, d from ") + kTarget)) {
            const int id = row.at(0).toInt();
            const QString value = row.at(1 + (id - 1) % kColumns);
            kept.insert(id, value == QLatin1String("<null>") ? QStringLiteral("null") : value);
        }
        return kept;
    }
};

TEST_F(WriteValueClassTest, BoundAndLiteralNumbersAreReadAlike) {
    MakeSourceRows();
    const std::pair<const char*, const char*> modes[] = {{"one_by_one", "Append"},
                                                         {"batch_operate", "Append"},
                                                         {"values_array", "Append"},
                                                         {"simple_upsert", "Upsert"}};
    const char* columns[kColumns] = {"int", "double", "decimal"};
    for (const auto& [mode, loadType] : modes) {
        SCOPED_TRACE(mode);
        MakeTarget();
        auto target = TargetStruct(kTarget, QString::fromLatin1(loadType));
        TModeWriter writer(QString::fromLatin1(mode));
        writer.SetConnection(&Connection());
        writer.SetTableStruct(target.get());

        const TConvertRun run = Run(writer, kSource);

        EXPECT_TRUE(run.ItemFailure.isEmpty()) << run.ItemFailure.toStdString();
        const QMap<int, QString> kept = Kept();
        int id = 0;
        int refused = 0;
        for (const TValueCase& c : kCases) {
            for (int column = 0; column < kColumns; ++column) {
                ++id;
                const QString expected = QString::fromLatin1(c.kept[column]);
                const QString actual = kept.value(id, QStringLiteral("refused"));
                const std::string where = std::string("'") + c.text + "' into " + columns[column];
                if (expected == QLatin1String("refused")) {
                    ++refused;
                    EXPECT_EQ(actual, expected) << where;
                } else if (expected == QLatin1String("null") || actual == QLatin1String("refused")) {
                    EXPECT_EQ(actual, expected) << where;
                } else {
                    EXPECT_EQ(actual.toDouble(), expected.toDouble())
                        << where << ": " << actual.toStdString();
                }
            }
        }
        EXPECT_EQ(run.LostRows, refused);
        EXPECT_EQ(run.Errors, refused) << run.Messages.join('\n').toStdString();
    }
}
