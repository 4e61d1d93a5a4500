/*
 * Tests the SQL text handling beneath the query layer. It covers finding :name parameters under
 * the generic or the MySQL lexing rules, a query's parameter list with one entry per name, how
 * setters choose a parameter's type, array elements stored as text, and splitting a MySQL script
 * into statements. The parser returns occurrences with a name, position and length, and a query
 * built on it keeps values by name when its text changes.
 */
#include "dac/UUniError.h"
#include "dac/UUniQuery.h"
#include "dac/mysql/UMysqlScriptSplitter.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

namespace {

// Keeps only the names, in order and with their repeats, so each case can be compared against a
// plain list.
QStringList Names(const std::vector<TParamOccurrence>& occurrences) {
    QStringList names;
    for (const TParamOccurrence& occurrence : occurrences) {
        names << occurrence.Name;
    }
    return names;
}

// Looks up the lexing rules by provider name, so the MySQL cases use whatever rules that provider
// is given.
TSqlLexRules MysqlRules() {
    return UniProviderLexRules(QStringLiteral("MySQL"));
}

} // namespace

// The generic and MySQL rules agree except where MySQL lexing differs: backslash escapes inside
// quotes, backticks, # comments, and which characters a name may hold.
TEST(ParseSqlParams, FindsNamesOutsideQuotesCommentsAndCasts) {
    struct Case {
        QString sql;
        QStringList generic; // default rules
        QStringList mysql;   // the MySQL provider's rules
    };
    // In "x::int" the double colon is a cast and ":=" is an assignment, so neither starts a
    // parameter. A bare ":" followed by a space gives nothing, while "12:30" still yields a
    // parameter named "30". With MySQL rules, "#" ends ":n$1_#x" at "n$1_".
    const Case cases[] = {
        {"insert into t values (:a, :B, :a)", {"a", "B", "a"}, {"a", "B", "a"}},
        {"select ':x', \":y\" from t where c = :z", {"z"}, {"z"}},
        {"select 'it''s :no' , :yes", {"yes"}, {"yes"}},
        {"select x::int, :p -- :c1\n from t /* :c2 */", {"p"}, {"p"}},
        {"set @v := :val", {"val"}, {"val"}},
        {"select 'a\\' :q' , :r", {"q"}, {"r"}},                 // backslash escapes only on MySQL
        {"select `:col` , :r # :c\n", {"col", "r", "c"}, {"r"}}, // backticks and # comments on MySQL
        {"select :\"Quoted Name\", :n$1_#x", {"Quoted Name", "n$1_#x"}, {"n$1_"}},
        {"select 12:30", {"30"}, {"30"}},
        {"select : , :", {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Names(ParseSqlParams(c.sql)), c.generic) << qPrintable(c.sql);
        EXPECT_EQ(Names(ParseSqlParams(c.sql, MysqlRules())), c.mysql) << qPrintable(c.sql);
    }
}

// Position and Length cover the colon together with the name, so cutting the text at them gives
// back ":val". Both occurrences of :val are reported.
TEST(ParseSqlParams, ReportsPositionAndLengthOfEachOccurrence) {
    const QString sql = "update t set a = :val where id = :id and b = :val";
    const std::vector<TParamOccurrence> found = ParseSqlParams(sql, MysqlRules());
    ASSERT_EQ(found.size(), 3u);
    for (const TParamOccurrence& occurrence : found) {
        EXPECT_EQ(sql.mid(occurrence.Position, occurrence.Length), ":" + occurrence.Name);
    }
}

// Names match without regard to case and repeats collapse, so ":A" and ":a" make one parameter and
// three occurrences give a count of 2. New text keeps the value of a name that is still present (a
// = 7) and drops names that are gone (b). After that, FindParam returns null for b and ParamByName
// raises EUniError.
TEST(TUniQueryParams, OneParameterPerNameKeepingValuesAcrossNewText) {
    TUniQuery query;
    query.SetSQL("select :A, :b, :a");
    ASSERT_EQ(query.ParamCount(), 2);
    query.ParamByName("a")->SetAsInteger(7);
    query.SetSQL("select :c, :a");
    ASSERT_EQ(query.ParamCount(), 2);
    EXPECT_EQ(query.FindParam("A")->Value().toLongLong(), 7);
    EXPECT_EQ(query.FindParam("b"), nullptr);
    EXPECT_THROW(query.ParamByName("b"), EUniError);
}

// SetAsInteger chooses ftInteger or ftLargeint by size (5 against 5000000000). Once the type is a
// large-object type such as ftWideMemo or ftBlob, a later string or bytes setter keeps that type.
TEST(TUniQueryParams, SettersChooseTheTypeButKeepALargeObjectType) {
    TUniParam param("p");
    param.SetAsInteger(5);
    EXPECT_EQ(param.DataType, ftInteger);
    param.SetAsInteger(5000000000LL);
    EXPECT_EQ(param.DataType, ftLargeint);
    param.SetAsDateTime(QDateTime::currentDateTime());
    EXPECT_EQ(param.DataType, ftDateTime);
    param.SetAsString("x");
    EXPECT_EQ(param.DataType, ftString);
    param.LoadFromText("long", ftWideMemo);
    param.SetAsString("y");
    EXPECT_EQ(param.DataType, ftWideMemo);
    param.DataType = ftBlob;
    param.SetAsBytes("z");
    EXPECT_EQ(param.DataType, ftBlob);
}

// Array elements given as texts: kept as UTF-8 beside the other elements, overwritten and cleared
// element by element, and read back as the texts they were.
TEST(TUniQueryParams, TextElementsSitBesideValueElements) {
    TUniParam param("p");
    param.SetValueCount(4);
    param.SetItemText(0, u"Gr\u00FC\u00DFe");
    param.SetItem(1, qlonglong(42));
    // An empty text is still stored as a text element, which is why it later reads back as a valid
    // value.
    param.SetItemText(2, u"");
    EXPECT_TRUE(param.IsTextItem(0));
    EXPECT_EQ(param.TextItem(0), QByteArrayView("Gr\xC3\xBC\xC3\x9F"
                                                "e"));
    EXPECT_EQ(param.Item(0).toString(), QStringView(u"Gr\u00FC\u00DFe").toString());
    EXPECT_FALSE(param.IsTextItem(1));
    EXPECT_EQ(param.Item(1).toLongLong(), 42);
    EXPECT_TRUE(param.Item(2).isValid()); // an empty text is a value, not a null element
    EXPECT_TRUE(param.Item(2).toString().isEmpty());
    // Element 3 was never set, so it reads back as an invalid QVariant.
    EXPECT_FALSE(param.Item(3).isValid());

    param.SetItem(0, qlonglong(7)); // a value replaces a text, and the other way round
    param.SetItemText(1, u"x");
    EXPECT_FALSE(param.IsTextItem(0));
    EXPECT_EQ(param.Item(0).toLongLong(), 7);
    EXPECT_EQ(param.Item(1).toString(), "x");

    // ClearItems(0, 2) clears only elements 0 and 1; element 2 stays a text.
    param.ClearItems(0, 2);
    EXPECT_FALSE(param.Item(0).isValid());
    EXPECT_FALSE(param.Item(1).isValid());
    EXPECT_TRUE(param.IsTextItem(2));
    param.ClearItem(2);
    param.SetItemText(3, u"again"); // the room of the cleared texts is used again
    EXPECT_EQ(param.Item(3).toString(), "again");
    // After Clear, every element up to ValueCount reads back as invalid, whether it last held a
    // text or a value.
    param.Clear();
    for (int i = 0; i < param.ValueCount(); ++i) {
        EXPECT_FALSE(param.Item(i).isValid()) << i;
    }
    // The bytes are those of a stateless UTF-8 encoder, also past an ASCII start and for a lone
    // surrogate (which becomes the replacement character).
    const QString texts[] = {"plain", QStringView(u"ab\u00E9\u5C71\U0001F600z").toString(),
                             QString(u'x') + QChar(0xD800) + QString(u'y'), QString(2000, u'\u00FC')};
    for (const QString& text : texts) {
        param.SetItemText(1, text);
        // A new stateless encoder is made for each text, so nothing carries over from one expected
        // byte string to the next.
        QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
        const QByteArray utf8 = encoder.encode(text);
        EXPECT_EQ(param.TextItem(1), QByteArrayView(utf8)) << text.left(10).toStdString();
    }
}

TEST(SplitMysqlScript, SplitsAtTheDelimiterOutsideQuotesAndComments) {
    struct Case {
        QString script;
        QStringList statements;
    };
    // A DELIMITER line switches the delimiter ($$ here and back to ;) and is itself removed.
    // "3--1" with no space after the dashes is not a comment, and "delimiter" in the middle of a
    // statement is an ordinary word.
    const Case cases[] = {
        {"select 1; select 2;", {"select 1", "select 2"}},
        {"select 1;\n\n  ;select 2", {"select 1", "select 2"}},
        {"insert into t values ('a;b', \"c;d\", 'e\\';f');",
         {"insert into t values ('a;b', \"c;d\", 'e\\';f')"}},
        {"select `x;y` from t", {"select `x;y` from t"}},
        {"-- a; comment\nselect 1; # other; comment\n", {"-- a; comment\nselect 1"}},
        {"select 1 /* ; */ + 2; /* only a comment; */", {"select 1 /* ; */ + 2"}},
        {"/*!40101 SET NAMES utf8mb4 */;", {"/*!40101 SET NAMES utf8mb4 */"}},
        {"select 3--1;", {"select 3--1"}},
        {"DELIMITER $$\nCREATE PROCEDURE p() BEGIN SELECT 1; SELECT 2; END$$\nDELIMITER ;\nCALL p();",
         {"CREATE PROCEDURE p() BEGIN SELECT 1; SELECT 2; END", "CALL p()"}},
        {"select\ndelimiter from t;", {"select\ndelimiter from t"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitMysqlScript(c.script), c.statements) << qPrintable(c.script);
    }
}
