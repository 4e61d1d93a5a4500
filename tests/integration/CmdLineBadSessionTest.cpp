// Session files with values that cannot be used, run by the executable from the private MariaDB into
// the fake Oracle client: each stops with a message naming the file, the key and the value, exit
// status 1 and nothing written; a case-only difference in a table name is resolved when unambiguous;
// in a workspace the next session still runs.

#include "CmdLineFixture.h"

namespace {

// Each test starts from a two-row MySQL table cl_items and a fake Oracle dictionary that knows
// SCOTT.CL_ITEMS; the helpers build session-file text and read back what the fake client was asked
// to write.
class CmdLineBadSessionTest : public CmdLineTest {
protected:
    // The base SetUp runs first because it fills Server, which Mysql() and every session text
    // below use.
    void SetUp() override {
        CmdLineTest::SetUp();
        auto mysql = Mysql();
        // Dropping first replaces a table left by an earlier run, so every test sees exactly rows
        // 1 and 2.
        for (const char* sql :
             {"DROP TABLE IF EXISTS cl_items", "CREATE TABLE cl_items (id INT PRIMARY KEY, name VARCHAR(20))",
              "INSERT INTO cl_items VALUES (1, 'a'), (2, 'b')"}) {
            mysql->ExecSQL(QString::fromUtf8(sql));
        }
        // Only ID and NAME of ItemColumns are described, matching the two MySQL columns. CL_ITEMS
        // is the only table the dictionary lists, and ID is its key column. The script is in
        // fake.json before any run reads it.
        FakeScript(FakeDictionary({ItemColumns.at(0), ItemColumns.at(1)}, {"CL_ITEMS"}, {"ID"}));
    }

    // Logon sections pointing at the private server and at Oracle user scott with the plain
    // password tiger.
    QByteArray Logon() const { return LogonSections(Server.port, "scott", "tiger"); }
    // Keys of a one-table session copying cl_items into SCOTT.CL_ITEMS; it has no LoadType, so
    // cases append their own.
    QByteArray TableKeys() const {
        return "ConvertType=TableToTable\nSourceType=Table\nDestType=Table\nSourceSchema=" +
               Server.database.toUtf8() + "\nSourceTable=cl_items\nDestSchema=SCOTT\nDestTable=CL_ITEMS\n";
    }
    // Keys of a table-set session: selected becomes SelectedItems as given (comma-separated), and
    // tableMaps becomes the TableMaps value, e.g. "-1;cl_other;To Be Created".
    QByteArray SetKeys(const QByteArray& selected, const QByteArray& tableMaps) const {
        return "ConvertType=TableSetToTableSet\nSourceType=TableSet\nDestType=TableSet\nSourceSchema=" +
               Server.database.toUtf8() + "\nSelectedItems=" + selected +
               "\nDestSchema=SCOTT\nTableMaps=" + tableMaps + "\n";
    }

    // What the fake client was asked to write.
    QStringList Written() const {
        // Static, so it is compiled once; only prepares of statements that change data match, so
        // dictionary queries never count as writes.
        static const QRegularExpression data(
            QStringLiteral("^prepare (insert|truncate|delete|create|merge|update)"),
            QRegularExpression::CaseInsensitiveOption);
        // FakeLog() without a prefix gives every call line; the filter keeps e.g. "prepare INSERT
        // into ..." and drops binds and selects.
        return FakeLog().filter(data);
    }

    // The message as an entry of its own or as the text of an error entry; "*" in it stands for any text.
    static bool HasEntry(const QStringList& entries, const QString& message) {
        // E.g. "DB: *, Table" splits into "DB: " and ", Table"; escaping each part makes quotes,
        // dots and parentheses literal before the parts are joined by ".*".
        QStringList parts = message.split('*');
        for (QString& part : parts) {
            part = QRegularExpression::escape(part);
        }
        // Anchored at both ends, so the whole entry must match. The optional "[error]\t" lets a
        // message also match when it is logged as an error. DotMatchesEverything lets "*" cross
        // the line breaks of multi-line entries.
        const QRegularExpression pattern("^(\\[error\\]\t)?" + parts.join(".*") + "$",
                                         QRegularExpression::DotMatchesEverythingOption);
        for (const QString& entry : entries) {
            if (pattern.match(entry).hasMatch()) {
                return true;
            }
        }
        // Also the answer when there are no entries, which is what LogEntries gives when the run
        // wrote no log file.
        return false;
    }
};

// Shared tail of the TableMaps messages, used by the first two cases and by the workspace test.
const QString Rule = "a name matches a selected table spelt exactly the same, or ignoring letter case when "
                     "exactly one selected table matches that way";
} // namespace

// Each case runs against fresh logs and must end with exit status 1, its message logged and no
// write prepared.
TEST_F(CmdLineBadSessionTest, UnusableValuesStopTheSessionNamingFileKeyAndValue) {
    struct Case {
        const char* file;
        QByteArray text;
        // Message with %1 for the session file's path.
        QString message;
    };
    // Most cases add a single bad key to this otherwise usable one-table session.
    const QByteArray table = Logon() + "[Load]\n" + TableKeys();
    // %1 is replaced by the session file's full path before matching.
    const QString where = "Session file \"%1\" [Load]: ";
    const QString loadTypes = "; expected 0 (Append), 1 (Replace), 2 (Update) or 3 (Upsert).";
    // In ambiguous.ula, Cl_Items equals both selected names when case is ignored, so no unique
    // match exists. batch.ula is a table-set session, which accepts fewer load types. skip.uld's
    // 11-digit value is larger than a 32-bit int holds, yet it gets the same wording as a
    // non-number. garbage.uld splits "\x7f" from "ELF" because a hex escape would otherwise
    // swallow the E and F. cipher.uld turns on PasswordEncrypted after Password=tiger, the
    // [TargetDB] line. port.uld puts a letter o in the source port.
    const Case cases[] = {
        // An item map naming a table that is not chosen, also when a case-blind match is not unique.
        {"notchosen.ula", Logon() + "[Load]\n" + SetKeys("cl_items", "-1;cl_other;To Be Created"),
         where + "TableMaps names the source table \"cl_other\", which is not in SelectedItems (cl_items); " +
             Rule + "."},
        {"ambiguous.ula", Logon() + "[Load]\n" + SetKeys("cl_items,CL_ITEMS", "-1;Cl_Items;To Be Created"),
         where +
             "TableMaps names the source table \"Cl_Items\", which is not in SelectedItems (cl_items, "
             "CL_ITEMS); " +
             Rule + "."},
        {"seven.uld", table + "LoadType=7\n", where + "LoadType=7 is not valid" + loadTypes},
        {"word.uld", table + "LoadType=abc\n", where + "LoadType=abc is not valid" + loadTypes},
        {"negative.uld", table + "LoadType=-1\n", where + "LoadType=-1 is not valid" + loadTypes},
        {"batch.ula", Logon() + "[Load]\n" + SetKeys("cl_items", "-1;cl_items;CL_ITEMS") + "LoadType=Merge\n",
         where + "LoadType=Merge is not valid; expected Replace, Append or Struct Only (or 0, 1)."},
        {"nokey.uld", table + "LoadType=3\n",
         where + "UpdateKey= is not valid; expected the name of the destination key field, which LoadType "
                 "Upsert needs."},
        {"skip.uld", table + "LoadRowsType=Part\nLoadRows=5\nSkipRows=99999999999\n",
         where + "SkipRows=99999999999 is not valid; expected a whole number of at least 0."},
        {"rows.uld", table + "LoadRowsType=Part\nLoadRows=-1\n",
         where + "LoadRows=-1 is not valid; expected a whole number of at least 1."},
        {"mode.uld", table + "LoadRowsType=Prat\nLoadRows=1\n",
         where + "LoadRowsType=Prat is not valid; expected All or Part."},
        {"errors.uld", table + "ErrorsToAllow=abc\n",
         where + "ErrorsToAllow=abc is not valid; expected a whole number of at least 0."},
        // Names that miss the source or destination columns stop the item before any row is written.
        {"colname.uld", table + "Columns=1|2\nSelectedColumnNames=id|nope\n",
         "The column \"nope\" chosen in the session is not a column of DB: *, Table: " + Server.database +
             ".cl_items; its columns are: id, name"},
        {"destfield.uld", table + "DestFields=ID;;;|NOPE;;;\n",
         "The destination field \"NOPE\" chosen in the session is not a column of DB: *, Table: "
         "SCOTT.CL_ITEMS; its columns are: ID, NAME"},
        {"upsertkey.uld", table + "LoadType=3\nUpdateKey=NOPE\n",
         "*The update key 'NOPE' is not one of the fields of \"SCOTT\".\"CL_ITEMS\""},
        {"shortmap.ula",
         Logon() + "[Load]\n" + SetKeys("cl_items", "-1;cl_items;CL_ITEMS") +
             "FieldsMaps=cl_items=-1;id;ID;;0|-1;name\n",
         "FieldsMaps of the source table \"cl_items\": the column map row \"-1;name\" does not hold "
         "included;source column;destination field"},
        // The file itself, and its logon sections.
        {"empty.uld", "", "Session file \"%1\" is empty."},
        {"garbage.uld",
         "\x7f"
         "ELF\x02\x01 not a session\n",
         "Session file \"%1\" holds no [section]: it is not a session file."},
        {"noload.uld", Logon(),
         "Session file \"%1\" has no [Load] section, which holds the session's settings."},
        {"notable.uld", Logon() + "[Load]\nConvertType=TableToTable\nDestSchema=SCOTT\nDestTable=CL_ITEMS\n",
         where + "SourceTable is missing or empty; it names the source table."},
        {"cipher.uld",
         QByteArray(Logon()).replace("Password=tiger\nPasswordEncrypted=0",
                                     "Password=tiger\nPasswordEncrypted=1") +
             "[Load]\n" + TableKeys(),
         "Session file \"%1\" [TargetDB]: PasswordEncrypted=1 says Password is enciphered, but its value is "
         "not "
         "enciphered text (hexadecimal digits). Store the enciphered password, or set PasswordEncrypted=0 "
         "when the value is the password itself."},
        {"port.uld",
         QByteArray(Logon()).replace("Port=" + QByteArray::number(Server.port), "Port=33o6") + "[Load]\n" +
             TableKeys(),
         "Session file \"%1\" [SourceDB]: Port=33o6 is not valid; expected a port number from 1 to 65535."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = Path(QString::fromLatin1(c.file));
        WriteFile(c.file, c.text);
        // Removing both logs makes the entries, the written statements and Run's violation check
        // see this case only; a leftover fake.log would carry an earlier case's calls.
        QFile::remove(LogPath());
        QFile::remove(Path("fake.log"));
        const TRunResult r = Run({"session=" + file, LogFileParam()});
        EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
        const QStringList entries = LogEntries();
        // c is const, so the message is copied before %1 gets the full path.
        const QString message = QString(c.message).replace("%1", file);
        EXPECT_TRUE(HasEntry(entries, message)) << entries.join('\n').toStdString();
        // An empty list shows the session stopped before any insert, truncate, delete, create,
        // merge or update was prepared.
        EXPECT_EQ(Written(), QStringList());
    }
}

// The source name matches the chosen cl_items; the destination named after it matches Oracle's CL_ITEMS,
// which is written rather than a new table created.
TEST_F(CmdLineBadSessionTest, TableNameDifferingOnlyInLetterCaseIsTheExistingTable) {
    const QString file = Path("case.ula");
    // TableMaps names CL_ITEMS while only cl_items is selected; the single case-blind match
    // resolves it, and Append adds the rows.
    WriteFile("case.ula",
              Logon() + "[Load]\n" + SetKeys("cl_items", "-1;CL_ITEMS;To Be Created") + "LoadType=Append\n");
    const TRunResult r = Run({"session=" + file, LogFileParam()});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList written = Written();
    // Exactly one data statement is expected: an insert into the existing table, with no create
    // before it.
    ASSERT_EQ(written.size(), 1) << written.join('\n').toStdString();
    EXPECT_TRUE(written.at(0).startsWith(R"(prepare insert into "SCOTT"."CL_ITEMS" ("ID","NAME"))"))
        << written.at(0).toStdString();
    // One :P_ID_0 bind per MySQL row (ids 1 and 2), whether the rows went as an array or one by
    // one, because FakeLog renumbers array elements.
    EXPECT_EQ(FakeLog("bind 0 :P_ID_0").size(), 2);
}

TEST_F(CmdLineBadSessionTest, WorkspaceRunsTheNextSessionAfterAnUnusableOne) {
    const QString bad = Path("bad.ula");
    // CL_OTHER matches no selected table even when case is ignored, so this session stops.
    WriteFile("bad.ula", Logon() + "[Load]\n" + SetKeys("cl_items", "-1;CL_OTHER;To Be Created"));
    const QString good = Path("good.uld");
    WriteFile("good.uld", Logon() + "[Load]\n" + TableKeys() + "LoadType=0\n");
    // The workspace lists the unusable session before the usable one, one path per line.
    WriteFile("nightly.txt", (bad + '\n' + good + '\n').toUtf8());
    const TRunResult r = Run({"workspace=" + Path("nightly.txt"), "session=" + good, LogFileParam()});
    // Status 1 still reports the failed session even though the next one ran.
    EXPECT_EQ(r.exitCode, 1);
    const QStringList entries = LogEntries();
    EXPECT_TRUE(
        HasEntry(entries, "Session file \"" + bad +
                              "\" [Load]: TableMaps names the source table \"CL_OTHER\", which is not in "
                              "SelectedItems (cl_items); " +
                              Rule + "."))
        << entries.join('\n').toStdString();
    // The two rows of cl_items, read by the good session.
    EXPECT_TRUE(entries.contains("Total Convert Records: 2")) << entries.join('\n').toStdString();
    // Two ID binds: the good session wrote both rows, and the bad one wrote nothing.
    EXPECT_EQ(FakeLog("bind 0 :P_ID_0").size(), 2);
}
