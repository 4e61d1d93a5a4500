// The SQL window against the private MariaDB, driven as a user would: text typed into the editor, Run,
// then the message panel, the status line and the grid read back.
#include "UiTestSupport.h"

#include "logon/UDBLogon.h"
#include "logon/mysql/UMysqlDBLogonOption.h"
#include "logon/oracle/UOracleDBLogonOption.h"
#include "ui/USqlForm.h"
#include "ui/USqlResultModel.h"

#include "ui/UQsci.h"
#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QTextEdit>

// Each test gets a fresh TSqlForm whose factory is the fixture's source. The form is shown at
// 900x600 and is read back only through child object names: edtSql, actRun, memMessage, lblStatus
// and grdResult.
class SqlFormTest : public UiDatabaseTest {
protected:
    void SetUp() override {
        UiDatabaseTest::SetUp();
        // When the base setup has failed fatally, no form is built, so no test body runs against a
        // missing database.
        if (HasFatalFailure()) {
            return;
        }
        // The source is connected before the form exists, so the factory the form receives is
        // already connected.
        ConnectSource();
        Form = std::make_unique<TSqlForm>();
        Form->SetFactory(Source.get());
        Form->resize(900, 600);
        Form->show();
    }
    void TearDown() override {
        // The form is destroyed before the base teardown runs, so the window lets go of the
        // database before the fixture's own cleanup.
        Form.reset();
        UiDatabaseTest::TearDown();
    }

    // Types the text into the editor, presses F8 and waits until the run has ended.
    void RunText(const QString& text) {
        // setText also drops any earlier selection, so the whole new text is what runs.
        auto* editor = Find<QsciScintilla>(Form.get(), "edtSql");
        editor->clear();
        editor->setText(text);
        RunEditor();
    }
    void RunEditor() {
        // The action is triggered directly, so whatever the editor holds runs, including a
        // selection set beforehand. The wait of up to 20 s matters because reading the panel or
        // grid earlier would show the previous run's output.
        Find<QAction>(Form.get(), "actRun")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!Form->IsRunning(), 20000);
    }
    // The target end on the fake client.
    void LogonOracle() {
        // The cast assumes the target's logon option is the Oracle kind. The values are opened
        // through the target's own connection and its SSH connection.
        auto& oracle = static_cast<TOracleDBLogonOption&>(*Target->GetLogon()->GetLogonOption());
        oracle.Protocol = TOracleDBLogonOption::TcpConnect;
        oracle.Server = QStringLiteral("orahost");
        oracle.Port = QStringLiteral("1521");
        oracle.Database = QStringLiteral("ORCL");
        oracle.Username = QStringLiteral("SCOTT");
        oracle.Password = QStringLiteral("tiger");
        OpenLogonConnection(oracle, *Target->GetConnection(), *Target->GetLogon()->GetSSHConnection());
    }
    // This gives plain text, so colour is lost; the colour check reads toHtml instead.
    QString Memo() const { return Find<QTextEdit>(Form.get(), "memMessage")->toPlainText(); }
    QString Status() const { return Find<QLabel>(Form.get(), "lblStatus")->text(); }
    // Both conditions are required, so a run that ended in messages counts as not showing a grid.
    bool GridShown() const {
        return Find<QTableView>(Form.get(), "grdResult")->isVisible() &&
               !Find<QTextEdit>(Form.get(), "memMessage")->isVisible();
    }
    // A click that the window cannot take for the second half of a double click.
    static void Click(QWidget* widget, QPoint pos) {
        const QPointF global = widget->mapToGlobal(QPointF(pos));
        // The press and release are sent straight to the widget. The double-click test then sends
        // MouseButtonDblClick itself, which completes the press, release, double-click sequence Qt
        // delivers for a real double click.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(pos), global, Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(widget, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(pos), global, Qt::LeftButton, Qt::NoButton,
                            {});
        QApplication::sendEvent(widget, &release);
    }
    // Reads the display text by model row and column, not by visual position.
    QString Cell(int row, int column) const { return Form->Model()->index(row, column).data().toString(); }

    // Held in a unique_ptr so a test can destroy and rebuild the window, and TearDown decides when
    // it goes.
    std::unique_ptr<TSqlForm> Form;
};

// seq_1_to_1000 gives 1000 rows, but the model first holds only one BlockSize. The status still
// reports the full count of 1000.
TEST_F(SqlFormTest, ASelectShowsItsFirstRowsWithTheCountAndReadsMoreAsTheUserScrolls) {
    Exec("CREATE TABLE numbers (n INT PRIMARY KEY, label VARCHAR(20))");
    Exec("INSERT INTO numbers SELECT seq, CONCAT('row ', seq) FROM seq_1_to_1000");
    RunText("select * from numbers order by n;");
    ASSERT_TRUE(GridShown()) << Memo().toStdString();
    TSqlResultModel* model = Form->Model();
    QTRY_COMPARE(model->rowCount(), TSqlResultModel::BlockSize);
    EXPECT_TRUE(Status().startsWith("1000 record(s)  ")) << Status().toStdString();
    EXPECT_TRUE(Status().endsWith(" second(s)"));
    // Row 1 is n = 2, so its label is "row 2". The vertical header numbers rows from one, so row 1
    // shows "2".
    EXPECT_EQ(Cell(1, 1), "row 2");
    EXPECT_EQ(model->headerData(1, Qt::Vertical, Qt::DisplayRole).toString(), "2");
    auto* grid = Find<QTableView>(Form.get(), "grdResult");
    // Scrolling to the end makes the model read another block.
    grid->scrollToBottom();
    QTRY_VERIFY(model->rowCount() > TSqlResultModel::BlockSize);
    // Stop ends the reading; what was read stays.
    Find<QAction>(Form.get(), "actStop")->trigger();
    // The row count is taken after Stop. A later scroll must neither lose these rows nor read all
    // 1000.
    const int shown = model->rowCount();
    grid->scrollToBottom();
    // Gives any fetch still pending a chance to run before the counts are checked.
    QTest::qWait(100);
    EXPECT_GE(model->rowCount(), shown);
    EXPECT_LT(model->rowCount(), 1000);
    // A select whose rows cannot be counted (the counting wrapper refuses duplicate names) is shown
    // without a count; a comment above a select keeps it a query.
    RunText("-- two columns of one name\nselect n, n from numbers");
    ASSERT_TRUE(GridShown()) << Memo().toStdString();
    EXPECT_FALSE(Status().contains("record(s)"));
    EXPECT_TRUE(Status().endsWith(" second(s)"));
    // Without a count, rows still arrive one block at a time.
    QTRY_COMPARE(model->rowCount(), TSqlResultModel::BlockSize);
}

// Each of the five updates covers 200 keys: i = 0 gives (0, 200] and i = 4 gives (800, 1000].
// Together they touch all 1000 rows, and every statement ends in CRLF.
TEST_F(SqlFormTest, AScriptCountsTheRowsItAffectsAndStopsAtTheFirstErrorInRed) {
    Exec("CREATE TABLE t (n INT PRIMARY KEY, v INT)");
    Exec("INSERT INTO t SELECT seq, 0 FROM seq_1_to_1000");
    QString script;
    for (int i = 0; i < 5; ++i) {
        script += QStringLiteral("update t set v = 1 where n > %1 and n <= %2;\r\n")
                      .arg(i * 200)
                      .arg(i * 200 + 200);
    }
    RunText(script);
    EXPECT_FALSE(GridShown());
    QStringList lines = Memo().split('\n');
    // Only a total line and a timing line appear, not one line per statement.
    ASSERT_EQ(lines.size(), 2) << Memo().toStdString();
    EXPECT_EQ(lines[0], "1000 Affected");
    EXPECT_TRUE(lines[1].endsWith(" seconds. "));
    // Every row now has v = 1, so the sum is 1000.
    EXPECT_EQ(Scalar("SELECT SUM(v) FROM t"), "1000");

    // Row 1 becomes 2, which gives 1000 − 1 + 2 = 1001. The second statement is a syntax error.
    // Had the third run, every v would be 4 and the sum 4000, so 1001 shows the run stopped at the
    // error and kept the first update.
    RunText("update t set v = 2 where n = 1;\nupdate t set v = = 3;\nupdate t set v = 4;");
    lines = Memo().split('\n');
    ASSERT_GE(lines.size(), 3) << Memo().toStdString();
    EXPECT_TRUE(lines[0].contains("SQL syntax")) << lines[0].toStdString();
    EXPECT_TRUE(Find<QTextEdit>(Form.get(), "memMessage")->toHtml().contains("#ff0000"));
    EXPECT_TRUE(Memo().contains("1 Affected"));
    EXPECT_EQ(Scalar("SELECT SUM(v) FROM t"), "1001");

    // A statement that ends its own connection: reported, and the next run connects again.
    RunText("KILL CONNECTION CONNECTION_ID()");
    // The broken connection must not be reported as a successful statement that touched no rows.
    EXPECT_FALSE(Memo().startsWith("0 Affected")) << Memo().toStdString();
    RunText("select count(*) from t");
    ASSERT_TRUE(GridShown()) << Memo().toStdString();
    // The count of 1000 comes through a fresh connection.
    QTRY_COMPARE(Cell(0, 0), "1000");
}

TEST_F(SqlFormTest, OnlyTheSelectionRunsAndDefinesAndMacrosAreSubstitutedFirst) {
    TPrompterScope prompter;
    // The scoped prompter answers the first input request with "7".
    prompter->Inputs = {"7"};
    auto* editor = Find<QsciScintilla>(Form.get(), "edtSql");
    // n is defined as 5, so &&n needs no prompt. &x asks for a value. 'AT&T' sits inside quotes
    // and is left as it is.
    editor->setText("DEFINE n = 5\nselect &&n as a, &x as b, 'AT&T' as c\nselect 'other'");
    editor->setSelection(0, 0, 1, editor->text(1).trimmed().size());
    RunEditor();
    ASSERT_TRUE(GridShown()) << Memo().toStdString();
    // Only x is asked for, which shows the defined n was not prompted.
    EXPECT_EQ(prompter->Messages, QStringList{"Set Value: Enter value for \"x\""});
    QTRY_COMPARE(Form->Model()->rowCount(), 1);
    EXPECT_EQ(Cell(0, 0), "5");
    EXPECT_EQ(Cell(0, 1), "7");
    EXPECT_EQ(Cell(0, 2), "AT&T");
}

TEST_F(SqlFormTest, SavedFilesAreRecentFilesAndOpenAgain) {
    // The temporary directory and its files are removed when it goes out of scope.
    QTemporaryDir dir;
    const QString file = dir.filePath("q.sql");
    Find<QsciScintilla>(Form.get(), "edtSql")->setText("select 1");
    ASSERT_TRUE(Form->SaveSqlFile(file));
    EXPECT_EQ(Status(), "Sql File \"" + file + "\" Saved");
    // A separate window already lists the file first, so the recent list outlives the window that
    // saved it.
    TSqlForm other;
    EXPECT_EQ(other.RecentFiles().value(0), file);
    ASSERT_TRUE(other.LoadSqlFile(file));
    EXPECT_EQ(Find<QsciScintilla>(&other, "edtSql")->text(), "select 1");
    // An empty editor is not saved.
    Find<QAction>(Form.get(), "actClear")->trigger();
    EXPECT_FALSE(Form->SaveSqlFile(dir.filePath("empty.sql")));
    EXPECT_FALSE(QFile::exists(dir.filePath("empty.sql")));
}

TEST_F(SqlFormTest, CopyFollowsWhereTheUserLastClickedAndLongValuesOpenInTheViewer) {
    Exec("CREATE TABLE c (n INT PRIMARY KEY, label VARCHAR(10), note TEXT, raw VARBINARY(4))");
    // Row 2 holds NULLs in label and raw, which is how the copies show NULL as an empty field.
    Exec("INSERT INTO c VALUES (1, 'one', REPEAT('x', 300), 0x00FF10), (2, NULL, 'short', NULL)");
    RunText("select * from c order by n");
    QTRY_COMPARE(Form->Model()->rowCount(), 2);
    auto* grid = Find<QTableView>(Form.get(), "grdResult");
    auto* copy = Find<QAction>(grid, "miGridCopy");
    // The clipboard is cleared first, so stale text from an earlier copy cannot match.
    const auto copied = [copy] {
        QApplication::clipboard()->clear();
        copy->trigger();
        return QApplication::clipboard()->text();
    };
    QHeaderView* titles = grid->horizontalHeader();
    // A click on the middle of the label header copies that column: its title, then one CRLF-ended
    // line per row. Row 2 is NULL, so it copies as an empty line.
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                      QPoint(titles->sectionViewportPosition(1) + titles->sectionSize(1) / 2, 5));
    EXPECT_EQ(copied(), "label\r\none\r\n\r\n");
    // A click on the binary cell of row 0 copies its bytes as hex text.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(Form->Model()->index(0, 3)).center());
    EXPECT_EQ(copied(), "00FF10");
    QHeaderView* numbers = grid->verticalHeader();
    // A click on row 1's number copies that row, tab-separated, with its NULLs empty.
    QTest::mouseClick(numbers->viewport(), Qt::LeftButton, {},
                      QPoint(5, numbers->sectionViewportPosition(1) + numbers->sectionSize(1) / 2));
    EXPECT_EQ(copied(), "2\t\tshort\t");
    // The first button child of the table view is taken as its corner button. Clicking it copies
    // the titles and every row, and the note keeps all 300 characters, not the cut the grid
    // displays.
    auto* corner = grid->findChild<QAbstractButton*>();
    ASSERT_NE(corner, nullptr);
    corner->click();
    EXPECT_EQ(copied(),
              "n\tlabel\tnote\traw\r\n1\tone\t" + QString(300, 'x') + "\t00FF10\r\n2\t\tshort\t\r\n");

    // The grid shows the start of a long text; a double click shows all of it.
    EXPECT_EQ(Cell(0, 2).size(), TSqlResultModel::ShownLength);
    QString viewed;
    // Runs for the next modal window. It reads the full text and closes the viewer, so the double
    // click can return.
    OnNextModal([&viewed](QWidget* modal) {
        viewed = Find<QPlainTextEdit>(modal, "mmoText")->toPlainText();
        modal->close();
    });
    const QPoint note = grid->visualRect(Form->Model()->index(0, 2)).center();
    Click(grid->viewport(), note);
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(note),
                      grid->viewport()->mapToGlobal(QPointF(note)), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(grid->viewport(), &twice);
    EXPECT_EQ(viewed, QString(300, 'x'));
}

TEST_F(SqlFormTest, EditsAreCachedUntilPostAndNeedAPrimaryKey) {
    Exec("CREATE TABLE k (id INT PRIMARY KEY, name VARCHAR(20), n INT)");
    Exec("INSERT INTO k VALUES (1, 'one', 10), (2, 'two', 20)");
    Exec("CREATE TABLE nokey (name VARCHAR(20))");
    Exec("INSERT INTO nokey VALUES ('a')");
    RunText("select * from k order by id");
    TSqlResultModel* model = Form->Model();
    QTRY_COMPARE(model->rowCount(), 2);
    auto* grid = Find<QTableView>(Form.get(), "grdResult");
    auto* post = Find<QAction>(Form.get(), "navPost");
    // With nothing cached, Post has nothing to write.
    EXPECT_FALSE(post->isEnabled());
    // Typed into a cell: shown at once, written only by Post.
    grid->setCurrentIndex(model->index(1, 1));
    grid->setFocus();
    // F2 opens the editor on the current cell. Ctrl+A selects the old text so the typed word
    // replaces it.
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = grid->indexWidget(model->index(1, 1));
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "deux");
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate hands the value over once the key press is done.
    QTRY_COMPARE(Cell(1, 1), "deux");
    EXPECT_TRUE(post->isEnabled());
    // The database still holds the old value until Post.
    EXPECT_EQ(Scalar("SELECT name FROM k WHERE id = 2"), "two");
    post->trigger();
    QTRY_COMPARE(Scalar("SELECT name FROM k WHERE id = 2"), "deux");
    // Post is disabled as soon as it is pressed; the status follows when the write has ended.
    QTRY_COMPARE(Status(), "Changes posted.");
    EXPECT_FALSE(post->isEnabled());

    // A value the server refuses: the message in red, the change still pending, nothing written.
    EXPECT_TRUE(model->setData(model->index(0, 2), "not a number", Qt::EditRole));
    post->trigger();
    QTRY_VERIFY(Status().contains("Incorrect integer value"));
    EXPECT_TRUE(model->HasUpdates());
    EXPECT_EQ(Scalar("SELECT n FROM k WHERE id = 1"), "10");
    // Cancel drops the cached change, so the cell shows the stored 10 again.
    Find<QAction>(Form.get(), "navCancel")->trigger();
    EXPECT_EQ(Cell(0, 2), "10");

    // Without a key the change is refused with the reason.
    RunText("select * from nokey");
    QTRY_COMPARE(model->rowCount(), 1);
    // setData returns false and the status line gives the reason.
    EXPECT_FALSE(model->setData(model->index(0, 0), "b", Qt::EditRole));
    EXPECT_TRUE(Status().contains("has no primary key")) << Status().toStdString();
    // The cross join of 2 × 1 rows is refused with a different message even though k has a key.
    RunText("select k.id, nokey.name from k, nokey");
    QTRY_COMPARE(model->rowCount(), 2);
    EXPECT_FALSE(model->setData(model->index(0, 1), "b", Qt::EditRole));
    EXPECT_EQ(Status(), "Only the rows of a select from one table can be edited.");
}

TEST_F(SqlFormTest, StopCancelsAStatementTheServerIsStillRunning) {
    auto* editor = Find<QsciScintilla>(Form.get(), "edtSql");
    editor->setText("select sleep(30)");
    Find<QAction>(Form.get(), "actRun")->trigger();
    // The query's own text contains 'sleep(30)', so NOT LIKE '%processlist%' keeps it from
    // counting itself. A result of "1" means the server really is running the sleep.
    const QString running =
        "SELECT COUNT(*) FROM information_schema.processlist WHERE info LIKE '%sleep(30)%' AND info NOT LIKE "
        "'%processlist%'";
    // Waiting for the server means Stop hits a running statement, not one not yet sent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Scalar(running) == "1"; }, 10000));
    EXPECT_TRUE(Form->IsRunning());
    EXPECT_FALSE(Find<QAction>(Form.get(), "actRun")->isEnabled());
    QElapsedTimer clock;
    clock.start();
    Find<QAction>(Form.get(), "actStop")->trigger();
    EXPECT_LT(clock.elapsed(), 100) << "Stop returns at once";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->IsRunning(); }, 5000));
    // The run ends within a second of a 30-second sleep.
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(Memo().split('\n').value(0), "Cancelled by the user.") << Memo().toStdString();
    // The server no longer runs the sleep, so the cancel reached the server and not only the
    // window.
    EXPECT_EQ(Scalar(running), "0");
    // The window and its connection serve the next run.
    EXPECT_TRUE(Find<QAction>(Form.get(), "actRun")->isEnabled());
    RunText("select 42 as answer");
    ASSERT_TRUE(GridShown()) << Memo().toStdString();
    QTRY_COMPARE(Cell(0, 0), "42");
}

TEST_F(SqlFormTest, RunningAgainAsksWhatBecomesOfChangesNotPosted) {
    Exec("CREATE TABLE k (id INT PRIMARY KEY, name VARCHAR(20))");
    Exec("INSERT INTO k VALUES (1, 'one'), (2, 'two')");
    TPrompterScope prompter;
    RunText("select * from k order by id");
    TSqlResultModel* model = Form->Model();
    QTRY_COMPARE(model->rowCount(), 2);
    // The same question is expected each time Run is pressed with a change not yet posted.
    const QString question = "The result has changes that are not posted yet. [&Post]";

    // Cancel: nothing runs, the change stays.
    ASSERT_TRUE(model->setData(model->index(0, 1), "uno", Qt::EditRole));
    prompter->Choices = {TPendingChoice::Cancel};
    Find<QAction>(Form.get(), "actRun")->trigger();
    EXPECT_EQ(prompter->Messages, QStringList{question});
    // With Cancel chosen, Run returns without starting anything.
    EXPECT_FALSE(Form->IsRunning());
    EXPECT_TRUE(model->HasUpdates());
    EXPECT_EQ(Cell(0, 1), "uno");

    // Discard: the change is dropped and the text runs.
    prompter->Choices = {TPendingChoice::Discard};
    // With Discard chosen, the text runs again and the rebuilt result shows the stored 'one'.
    RunEditor();
    QTRY_COMPARE(model->rowCount(), 2);
    EXPECT_FALSE(model->HasUpdates());
    EXPECT_EQ(Cell(0, 1), "one");
    EXPECT_EQ(Scalar("SELECT name FROM k WHERE id = 1"), "one");

    // Post: written first, then the text runs and shows it.
    ASSERT_TRUE(model->setData(model->index(1, 1), "deux", Qt::EditRole));
    prompter->Choices = {TPendingChoice::Write};
    Find<QAction>(Form.get(), "actRun")->trigger();
    // Both the write and the run happen before this completes, so the waits are longer.
    QTRY_COMPARE_WITH_TIMEOUT(Scalar("SELECT name FROM k WHERE id = 2"), QString("deux"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!Form->IsRunning() && !model->HasUpdates() && model->rowCount() == 2, 10000);
    QTRY_COMPARE(Cell(1, 1), "deux");
    // Three Run presses, each with a pending change, asked three times.
    EXPECT_EQ(prompter->Messages.size(), 3);
}

TEST_F(SqlFormTest, TheDivisionBetweenEditorAndResultIsRemembered) {
    auto* splitter = Find<QSplitter>(Form.get(), "splSql");
    const int total = splitter->sizes().value(0) + splitter->sizes().value(1);
    // The editor gets a quarter of the height; a total of 600 would split as 150 and 450.
    splitter->setSizes({total / 4, total - total / 4});
    const QList<int> chosen = splitter->sizes();
    Form.reset();
    Form = std::make_unique<TSqlForm>();
    Form->SetFactory(Source.get());
    Form->resize(900, 600);
    Form->show();
    // A new window restores the same sizes, so they are kept beyond the destroyed form.
    QTRY_COMPARE(Find<QSplitter>(Form.get(), "splSql")->sizes(), chosen);
}

// The target window on the fake Oracle client: the script is split by Oracle's rules (a PL/SQL block
// ends at its "/" line), a failing statement stops it with the server's message, and a query's rows
// come into the grid.
TEST_F(SqlFormTest, TheOracleWindowSplitsScriptsByOraclesRulesAndShowsQueries) {
    // The fake client reads its statements from this file. Each entry pairs a match text with
    // columns and rows, a rowCount or an error. Truncate keeps an earlier test's entries from
    // remaining.
    QFile script(qEnvironmentVariable("PENDRAKE_FAKEOCI_SCRIPT"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    script.write(R"json({"statements": [
 {"match": "SYS_CONTEXT", "columns": [{"name": "CURRENT_SCHEMA", "type": "VARCHAR2", "size": 128}],
  "rows": [["SCOTT"]]},
 {"match": "count(*)", "columns": [{"name": "COUNT(*)", "type": "NUMBER"}], "rows": [["2"]]
},
 {"match": "select empno, ename from emp", "columns": [{"name": "EMPNO", "type": "NUMBER"},
  {"name": "ENAME", "type": "VARCHAR2", "size": 10}], "rows": [["7369", "SMITH"], ["7499", "ALLEN"]]},
 {"match": "update emp", "rowCount": 3},
 {"match": "delete from dept", "error": "ORA-02292: integrity constraint (SCOTT.FK_DEPTNO) violated"}
]})json");
    script.close();
    LogonOracle();
    Form = std::make_unique<TSqlForm>();
    Form->SetFactory(Target.get());
    Form->show();

    // The first update matches "update emp" (3 rows). The block's inner update also matches (3
    // rows). The delete fails, and the last update never runs, giving 3 + 3 = 6.
    RunText("update emp set sal = sal * 2;\nbegin\n  update emp set comm = 0;\nend;\n/\n"
            "delete from dept;\nupdate emp set sal = 0;\n");
    const QStringList lines = Memo().split('\n');
    ASSERT_GE(lines.size(), 3) << Memo().toStdString();
    EXPECT_EQ(lines[0], "ORA-02292: integrity constraint (SCOTT.FK_DEPTNO) violated");
    // Both updates before the failing delete, the block among them, counted 3 rows each.
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "6 Affected");
    QFile log(qEnvironmentVariable("PENDRAKE_FAKEOCI_LOG"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString calls = QString::fromUtf8(log.readAll());
    // The log may write the block's newlines escaped or raw. Either form shows the block was
    // prepared as one statement without its "/" line.
    EXPECT_TRUE(calls.contains("prepare begin\\n  update emp set comm = 0;\\nend;") ||
                calls.contains("prepare begin\n  update emp set comm = 0;\nend;"))
        << calls.toStdString();
    // The statement after the failure never reached the client.
    EXPECT_FALSE(calls.contains("update emp set sal = 0"));

    RunText("select empno, ename from emp");
    ASSERT_TRUE(GridShown()) << Memo().toStdString();
    QTRY_COMPARE(Form->Model()->rowCount(), 2);
    EXPECT_EQ(Cell(1, 1), "ALLEN");
    // The count 2 comes from the script's count(*) entry.
    EXPECT_TRUE(Status().startsWith("2 record(s)  ")) << Status().toStdString();
    Form.reset();
}

TEST_F(SqlFormTest, BadScriptsGiveAClearMessageAndTheWindowStaysUsable) {
    // DELIMITER blocks run as the mysql client runs them.
    Exec("DROP PROCEDURE IF EXISTS p");
    // The procedure body contains ';', hence the // delimiter. The INSERT adds 2 rows and CALL p
    // updates those 2, giving "4 Affected". The sum is (1+1) + (2+1) = 5.
    RunText("DELIMITER //\nCREATE PROCEDURE p() BEGIN UPDATE d SET v = v + 1; END//\nDELIMITER ;\n"
            "CREATE TABLE d (v INT);\nINSERT INTO d VALUES (1), (2);\nCALL p();\n");
    EXPECT_TRUE(Memo().startsWith("4 Affected")) << Memo().toStdString();
    EXPECT_EQ(Scalar("SELECT SUM(v) FROM d"), "5");
    // An unbalanced quote reaches the server as one statement and comes back as its message.
    RunText("update d set v = 'open;\nupdate d set v = 0;");
    EXPECT_TRUE(Memo().contains("SQL syntax")) << Memo().toStdString();
    EXPECT_EQ(Scalar("SELECT SUM(v) FROM d"), "5");
    // A large script: 20,000 statements, about 10 MB with their padding comments.
    QString big;
    // The pad is 486 characters. Each line is 32 + 486 + 1 = 519, so 20,000 lines come to
    // 10,380,000 characters. No row has v < 0, so nothing is affected.
    const QString pad = QStringLiteral("/* %1 */").arg(QString(480, 'p'));
    for (int i = 0; i < 20000; ++i) {
        big += QStringLiteral("update d set v = v where v < 0; %1\n").arg(pad);
    }
    RunText(big);
    EXPECT_TRUE(Memo().startsWith("0 Affected")) << Memo().left(200).toStdString();
    RunText("select v from d order by v");
    // After the large script the window still runs a query and shows both rows.
    QTRY_COMPARE(Form->Model()->rowCount(), 2);
}

// Stop in the Oracle window reaches the client's break while the statement is on its way; the run
// then ends as cancelled.
TEST_F(SqlFormTest, StopInTheOracleWindowBreaksTheRunningStatement) {
    QFile script(qEnvironmentVariable("PENDRAKE_FAKEOCI_SCRIPT"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    script.write(R"json({"statements": [
 {"match": "SYS_CONTEXT", "columns": [{"name": "CURRENT_SCHEMA", "type": "VARCHAR2", "size": 128}],
  "rows": [["SCOTT"]]},
 {"match": "count(*)", "columns": [{"name": "COUNT(*)", "type": "NUMBER"}], "rows": [["1"]]},
 {"match": "select ename from emp", "columns": [{"name": "ENAME", "type": "VARCHAR2", "size": 10}],
  "rows": [["SMITH"]]}
]})json");
    script.close();
    LogonOracle();
    // Every call to the server takes a while from here on (read when the window's connection opens).
    Env.Set("PENDRAKE_FAKEOCI_ROUNDTRIP_US", "400000");
    // The form is created only after the delay is set, so its connection takes the delay up.
    Form = std::make_unique<TSqlForm>();
    Form->SetFactory(Target.get());
    Form->show();
    Find<QsciScintilla>(Form.get(), "edtSql")->setText("select ename from emp");
    Find<QAction>(Form.get(), "actRun")->trigger();
    QFile log(qEnvironmentVariable("PENDRAKE_FAKEOCI_LOG"));
    // The log is reopened on each call, so the latest writes are read. If it cannot be opened yet,
    // the answer is false.
    const auto logged = [&log](const char* text) {
        if (!log.open(QIODevice::ReadOnly)) {
            return false;
        }
        const bool found = log.readAll().contains(text);
        log.close();
        return found;
    };
    // Waiting for the prepare puts Stop while the statement is in flight, each call taking 0.4 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return logged("prepare select ename from emp"); }, 20000));
    Find<QAction>(Form.get(), "actStop")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->IsRunning(); }, 10000));
    // The leading newline matches a log line that begins with break.
    EXPECT_TRUE(logged("\nbreak")) << "Stop reached the client";
    EXPECT_EQ(Memo().split('\n').value(0), "Cancelled by the user.") << Memo().toStdString();
    Env.Set("PENDRAKE_FAKEOCI_ROUNDTRIP_US", "0");
    Form.reset();
}
