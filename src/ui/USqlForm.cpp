/*
 * Builds and drives the SQL window. The constructor lays out the editor over a stacked panel,
 * which holds either the result page (navigator and grid) or the message memo, and connects the
 * model's signals. Run settles unposted edits, applies defines and macros, and hands the text to
 * TSqlResultModel. The model answers through Progress, Finished, BlockLoaded, FetchFailed and
 * UpdatesApplied. SetRunning keeps Run, Stop and the editor lock in step with FRunning.
 * FRunAfterPost lets a post that Run started call Run again once it succeeds.
 */
#include "ui/USqlForm.h"

#include "core/ULog.h"
#include "core/URegistryMruList.h"
#include "dac/UUniConnection.h"
#include "logon/UDBDictionary.h"
#include "logon/UDBObjectFactory.h"
#include "logon/UDefinedValuesParser.h"
#include "session/USessionFileSetting.h"
#include "ui/ULogViewerForm.h"
#include "ui/UPanDBGrid.h"
#include "ui/UPrompter.h"
#include "ui/USqlResultModel.h"
#include "ui/UWindowGeometry.h"

#include "ui/UQsci.h"
#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const char* const SqlFilter = "Sql file (*.sql)";

// The editor, the lexer and the margin share the system fixed-width font. The lexer is parented to
// the editor. The line-number margin is five digits wide.
QsciScintilla* NewEditor(QWidget* parent) {
    auto* editor = new QsciScintilla(parent);
    editor->setObjectName(QStringLiteral("edtSql"));
    const QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    auto* lexer = new QsciLexerSQL(editor);
    lexer->setDefaultFont(font);
    lexer->setFont(font);
    editor->setLexer(lexer);
    editor->setFont(font);
    editor->setMarginType(0, QsciScintilla::NumberMargin);
    editor->setMarginLineNumbers(0, true);
    editor->setMarginWidth(0, QStringLiteral("00000"));
    editor->setUtf8(true);
    editor->setWrapMode(QsciScintilla::WrapNone);
    return editor;
}

} // namespace

TSqlForm::TSqlForm(QWidget* parent)
    : QWidget(parent), FEditor(NewEditor(this)), FPanels(new QStackedWidget(this)),
      FGrid(new TPanDBGrid(this)), FMemo(new QTextEdit(this)), FStatus(new QLabel(this)),
      FModel(new TSqlResultModel(this)),
      FRecent(std::make_unique<TRegistryMruList>(ProductRegistryKey() + QStringLiteral("\\SqlFileList"))) {
    setObjectName(QStringLiteral("SqlForm"));
    setWindowTitle(QStringLiteral("Sql Query"));
    FGrid->setObjectName(QStringLiteral("grdResult"));
    FGrid->setModel(FModel);
    // Editing starts only from the keyboard; a double-click goes to ShowCell instead.
    FGrid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    FMemo->setObjectName(QStringLiteral("memMessage"));
    FMemo->setReadOnly(true);
    FStatus->setObjectName(QStringLiteral("lblStatus"));
    FPanels->setObjectName(QStringLiteral("pnlResult"));
    FResultPage = new QWidget(this);
    auto* resultLayout = new QVBoxLayout(FResultPage);
    resultLayout->setContentsMargins(0, 0, 0, 0);
    resultLayout->setSpacing(2);
    resultLayout->addWidget(NewNavigator());
    resultLayout->addWidget(FGrid, 1);
    FPanels->addWidget(FResultPage);
    FPanels->addWidget(FMemo);
    // The memo is shown first; OnFinished switches to the result page only for a query.
    FPanels->setCurrentWidget(FMemo);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("splSql"));
    splitter->addWidget(FEditor);
    splitter->addWidget(FPanels);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);
    FSplitter = splitter;
    auto* right = new QVBoxLayout;
    right->addWidget(splitter, 1);
    right->addWidget(FStatus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    // BuildActions adds its toolbar through layout(), so it must run after the QHBoxLayout is set
    // on the form. Because it runs before addLayout, the toolbar sits left of the editor column.
    BuildActions();
    layout->addLayout(right, 1);

    connect(FModel, &TSqlResultModel::Finished, this, &TSqlForm::OnFinished);
    connect(FModel, &TSqlResultModel::Progress, this, &TSqlForm::OnProgress);
    connect(FModel, &TSqlResultModel::FetchFailed, this, &TSqlForm::OnFetchFailed);
    connect(FModel, &TSqlResultModel::BlockLoaded, this, &TSqlForm::SizeColumns);
    connect(FGrid, &QTableView::doubleClicked, this, &TSqlForm::ShowCell);
    connect(FModel, &TSqlResultModel::EditRefused, this,
            [this](const QString& reason) { FStatus->setText(reason); });
    connect(FModel, &TSqlResultModel::UpdatesApplied, this, &TSqlForm::OnUpdatesApplied);
    // Any edit reported by dataChanged updates whether Post and Cancel are enabled.
    connect(FModel, &QAbstractItemModel::dataChanged, this, &TSqlForm::UpdateNavigator);
    setFocusProxy(FEditor);
}

TSqlForm::~TSqlForm() {
    // Saving only after a restore keeps a form that was never shown from overwriting the stored
    // sizes.
    if (FSplitterRestored) {
        WindowGeometry::Save(FSplitter);
    }
}

void TSqlForm::BuildActions() {
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbSql"));
    bar->setOrientation(Qt::Vertical);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto add = [this, bar](const char* name, const QString& caption, const QString& hint) {
        auto* action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        action->setToolTip(hint);
        // With WidgetWithChildrenShortcut, keys such as Save, F5 and F8 work while focus is in the
        // editor or the grid, but only within this form.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
        bar->addAction(action);
        return action;
    };
    auto* open = add("actOpenSqlFile", tr("&Open Sql File"), tr("Open Sql File"));
    FRecentMenu = new QMenu(this);
    FRecentMenu->setObjectName(QStringLiteral("mnuRecentSql"));
    open->setMenu(FRecentMenu);
    connect(FRecentMenu, &QMenu::aboutToShow, this, &TSqlForm::FillRecentMenu);
    connect(open, &QAction::triggered, this, &TSqlForm::OpenFileCommand);
    auto* save = add("actSaveSql", tr("&Save Sql"), tr("Save Sql"));
    save->setShortcut(QKeySequence::Save);
    connect(save, &QAction::triggered, this, [this] { SaveSqlFile(); });
    connect(add("actClear", tr("C&lear"), tr("Clear Text")), &QAction::triggered, this,
            [this] { FEditor->clear(); });
    FRun = add("actRun", tr("&Run"), tr("Execute"));
    FRun->setShortcuts({QKeySequence(Qt::Key_F8), QKeySequence(Qt::Key_F5)});
    connect(FRun, &QAction::triggered, this, &TSqlForm::Run);
    FStop = add("actStop", tr("S&top Execute"), tr("Stop Fetch"));
    FStop->setEnabled(false);
    connect(FStop, &QAction::triggered, this, &TSqlForm::Stop);
    auto* wrap = add("actWordWrap", tr("&Word Wrap"), tr("Word Wrap"));
    wrap->setCheckable(true);
    connect(wrap, &QAction::toggled, this, [this](bool on) {
        FEditor->setWrapMode(on ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
    });
    static_cast<QHBoxLayout*>(layout())->addWidget(bar);
}

void TSqlForm::SetFactory(TDBObjectFactory* factory) {
    FFactory = factory;
    // Without a connection, the model keeps the connection it had. Run itself only checks that
    // FFactory is set.
    if (factory != nullptr && factory->GetConnection() != nullptr) {
        FModel->SetConnection(*factory->GetConnection());
    }
}

void TSqlForm::SetSqlText(const QString& text) {
    FEditor->setText(text);
}

bool TSqlForm::LoadSqlFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        Prompter().Error(this,
                         QStringLiteral("Can not open file \"%1\": %2").arg(fileName, file.errorString()));
        return false;
    }
    // The file is read as UTF-8, the same encoding SaveSqlFile writes.
    FEditor->setText(QString::fromUtf8(file.readAll()));
    AddRecentFile(fileName);
    return true;
}

void TSqlForm::OpenFileCommand() {
    const QString fileName =
        QFileDialog::getOpenFileName(this, tr("Open Sql File"), QString(), QLatin1String(SqlFilter));
    if (!fileName.isEmpty()) {
        LoadSqlFile(fileName);
    }
}

bool TSqlForm::SaveSqlFile(const QString& name) {
    // An empty editor saves nothing and returns false before any dialog appears.
    if (FEditor->text().isEmpty()) {
        return false;
    }
    QString fileName = name;
    if (fileName.isEmpty()) {
        QFileDialog dialog(this, tr("Save Sql"), QString(), QLatin1String(SqlFilter));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("sql"));
        // Cancelling the dialog returns false without a message.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return false;
        }
        fileName = dialog.selectedFiles().constFirst();
    }
    QFile file(fileName);
    const QByteArray bytes = FEditor->text().toUtf8();
    // A short write or a failed flush also counts as failure and is reported with the file's error
    // string.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
        !file.flush()) {
        Prompter().Error(this,
                         QStringLiteral("Can not save file \"%1\": %2").arg(fileName, file.errorString()));
        return false;
    }
    file.close();
    AddRecentFile(fileName);
    FStatus->setText(QStringLiteral("Sql File \"%1\" Saved").arg(fileName));
    return true;
}

void TSqlForm::AddRecentFile(const QString& fileName) {
    FRecent->Add(fileName);
}

QStringList TSqlForm::RecentFiles() const {
    return FRecent->Items();
}

void TSqlForm::FillRecentMenu() {
    FRecentMenu->clear();
    for (const QString& file : FRecent->Items()) {
        // file is captured by value because the menu is rebuilt on every show. Picking an entry
        // moves it to the top first, then either hands it to OnOpenRecent or loads it into this
        // window.
        FRecentMenu->addAction(file, this, [this, file] {
            FRecent->Add(file);
            if (OnOpenRecent) {
                OnOpenRecent(file);
            } else {
                LoadSqlFile(file);
            }
        });
    }
}

// Defines written in the text are applied and their lines removed. Then each name that Macros
// finds is asked for in turn, and a cancelled question gives an empty value. When there are no
// macros, the text comes back with only the defines applied.
QString TSqlForm::Substitute(const QString& text) {
    const auto defines = TDefinedValuesParser::Defines(text);
    QString result =
        TDefinedValuesParser::WithoutDefineLines(TDefinedValuesParser::ApplyDefines(text, defines));
    TDefinedValuesParser::TValues values;
    for (const QString& name : TDefinedValuesParser::Macros(result)) {
        values.append({name, Prompter().Ask(this, QStringLiteral("Set Value"),
                                            QStringLiteral("Enter value for \"%1\"").arg(name))});
    }
    return values.isEmpty() ? result : TDefinedValuesParser::ApplyMacros(result, values);
}

bool TSqlForm::IsRunning() const {
    return FRunning;
}

void TSqlForm::SetRunning(bool running) {
    FRunning = running;
    FRun->setEnabled(!running);
    FStop->setEnabled(running);
    // While FRunning is true, the editor is read-only and shows a busy cursor.
    FEditor->setReadOnly(running);
    if (running) {
        FEditor->setCursor(Qt::BusyCursor);
    } else {
        FEditor->unsetCursor();
    }
}

void TSqlForm::AddMessage(const QString& text, bool error) {
    FMemo->setTextColor(error ? Qt::red : palette().color(QPalette::Text));
    FMemo->append(text);
}

// A new run replaces the result: changes not yet posted are posted, dropped or keep the result.
bool TSqlForm::SettlePendingEdits() {
    // An open cell editor is committed first, so its value counts as a pending update.
    FGrid->CommitEdit();
    if (!FModel->HasUpdates()) {
        return true;
    }
    switch (Prompter().AskPending(this, tr("The result has changes that are not posted yet."), tr("&Post"))) {
    case TPendingChoice::Write:
        // Write starts a post and returns false, so this Run stops here. OnUpdatesApplied calls
        // Run again once the post succeeds.
        FRunAfterPost = true;
        Post();
        return false;
    case TPendingChoice::Discard:
        FModel->CancelUpdates();
        UpdateNavigator();
        return true;
    case TPendingChoice::Cancel:
        // Cancel keeps the result and its changes, and Run does nothing.
        break;
    }
    return false;
}

void TSqlForm::Run() {
    // SettlePendingEdits may ask the user or start a post, so it is checked last, only when a run
    // could otherwise start.
    if (FRunning || FFactory == nullptr || !SettlePendingEdits()) {
        return;
    }
    FStarted.start();
    FStatus->clear();
    FMemo->clear();
    AddMessage(QStringLiteral("Executing..."), false);
    // The selection, when there is one, is used instead of the whole text.
    QString text = FEditor->hasSelectedText() ? FEditor->selectedText() : FEditor->text();
    // Counting is requested only when the dictionary calls the text a simple select and
    // CountAllowed agrees. Both checks see the text before substitution.
    FCountRecords = FFactory->GetDictionary() != nullptr && FFactory->GetDictionary()->IsSimpleSelect(text) &&
                    TSqlRunner::CountAllowed(text);
    // The log records the text before defines and macros are substituted.
    TLog::GetGlobalLogger()->Info(text);
    FPanels->setCurrentWidget(FMemo);
    text = Substitute(text);
    // When substitution leaves the text blank, the method clears the Executing message and returns
    // without calling SetRunning.
    if (text.trimmed().isEmpty()) {
        FMemo->clear();
        return;
    }
    // FRunning is set before the hand-off, so another Run returns early until OnFinished clears
    // it.
    SetRunning(true);
    FModel->Run(text, FCountRecords);
}

void TSqlForm::Stop() {
    // Stop only asks the model to cancel; the controls come back when OnFinished arrives.
    FModel->Cancel();
}

void TSqlForm::OnProgress(qint64 affected) {
    // Each report replaces the memo with the latest count.
    FMemo->clear();
    AddMessage(QStringLiteral("Executing... %1 Affected").arg(affected), false);
}

QString TSqlForm::ElapsedText() const {
    // Converts milliseconds to seconds in 'g' format; for example, 1530 ms gives 1.53.
    return QString::number(static_cast<double>(FStarted.elapsed()) / 1000.0, 'g');
}

void TSqlForm::OnFinished(const TSqlRunOutcome& outcome) {
    // Within this file, this is the only place FRunning is cleared.
    SetRunning(false);
    FMemo->clear();
    if (outcome.Query) {
        FPanels->setCurrentWidget(FResultPage);
        // FSizeColumns lets SizeColumns fit the columns to the next block. A negative RecordCount
        // leaves the count out, giving for example "0.4 second(s)" instead of "12 record(s)  0.4
        // second(s)".
        FSizeColumns = true;
        QString status;
        if (outcome.RecordCount >= 0) {
            status = QString::number(outcome.RecordCount) + QStringLiteral(" record(s)  ");
        }
        FStatus->setText(status + ElapsedText() + QStringLiteral(" second(s)"));
        return;
    }
    if (!outcome.Error.isEmpty()) {
        // After an error, the affected count and the time are still added below it.
        AddMessage(outcome.Error + QLatin1Char('\n'), true); // and an empty line
    }
    AddMessage(QString::number(outcome.Affected) + QStringLiteral(" Affected"), false);
    AddMessage(ElapsedText() + QStringLiteral(" seconds. "), false);
}

QWidget* TSqlForm::NewNavigator() {
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("navResult"));
    bar->setIconSize(QSize(16, 16));
    // Steps -2 and 2 mean First and Last; -1 and 1 mean one row back or forward.
    const std::pair<const char*, int> moves[] = {{"First", -2}, {"Prior", -1}, {"Next", 1}, {"Last", 2}};
    for (const auto& [caption, step] : moves) {
        QAction* action = bar->addAction(QLatin1String(caption));
        action->setObjectName(QStringLiteral("nav") + QLatin1String(caption));
        action->setToolTip(QLatin1String(caption) + QStringLiteral(" record"));
        // A lambda cannot capture a structured binding before C++20, so step is copied into s.
        const int s = step;
        connect(action, &QAction::triggered, this, [this, s] { Move(s); });
    }
    bar->addSeparator();
    FPost = bar->addAction(tr("Post"));
    FPost->setObjectName(QStringLiteral("navPost"));
    FPost->setToolTip(tr("Post edit"));
    connect(FPost, &QAction::triggered, this, &TSqlForm::Post);
    FCancelEdits = bar->addAction(tr("Cancel"));
    FCancelEdits->setObjectName(QStringLiteral("navCancel"));
    FCancelEdits->setToolTip(tr("Cancel edit"));
    connect(FCancelEdits, &QAction::triggered, this, [this] {
        FModel->CancelUpdates();
        UpdateNavigator();
    });
    // FPost and FCancelEdits exist from here on; UpdateNavigator skips its work while FPost is
    // still null.
    UpdateNavigator();
    return bar;
}

void TSqlForm::Move(int step) {
    const int rows = FModel->rowCount();
    if (rows == 0) {
        return;
    }
    const int current = FGrid->currentIndex().isValid() ? FGrid->currentIndex().row() : 0;
    const int column = FGrid->currentIndex().isValid() ? FGrid->currentIndex().column() : 0;
    // Example with 10 rows and the current row at 9: Next gives qBound(0, 10, 9) = 9, Last gives 9
    // and First gives 0.
    int row = step == -2 ? 0 : step == 2 ? rows - 1 : qBound(0, current + step, rows - 1);
    if (step == 2) {
        // Last: read on until the end, a block at a time, without waiting here.
        FGrid->scrollToBottom();
    }
    // The current column is kept; with no current cell, the move counts from row 0, column 0.
    FGrid->setCurrentIndex(FModel->index(row, column));
}

void TSqlForm::UpdateNavigator() {
    if (FPost != nullptr) {
        FPost->setEnabled(FModel->HasUpdates());
        FCancelEdits->setEnabled(FModel->HasUpdates());
    }
}

void TSqlForm::Post() {
    FGrid->CommitEdit();
    if (!FModel->HasUpdates()) {
        return;
    }
    // Post stays disabled until UpdatesApplied calls UpdateNavigator, so it cannot start a second
    // apply in the meantime.
    FPost->setEnabled(false);
    FModel->ApplyUpdates();
}

void TSqlForm::OnUpdatesApplied(const QString& error) {
    UpdateNavigator();
    // The flag is cleared whatever the outcome, so a failed post never leads to a later run.
    const bool runNext = FRunAfterPost;
    FRunAfterPost = false;
    if (error.isEmpty()) {
        FStatus->setText(tr("Changes posted."));
        if (runNext) {
            Run();
        }
        return;
    }
    AddMessage(error + QLatin1Char('\n'), true); // and an empty line
    FStatus->setText(error);
}

// Long texts and bytes open in the text viewer: the grid shows only their start.
void TSqlForm::ShowCell(const QModelIndex& index) {
    if (!index.isValid()) {
        return;
    }
    const QString value = FModel->Value(index.row(), index.column());
    // Values no longer than ShownLength, in columns that are not long, are edited in place; all
    // others open in the text viewer.
    if (!FModel->IsLong(index.column()) && value.size() <= TSqlResultModel::ShownLength) {
        FGrid->edit(index);
        return;
    }
    TTextViewerForm viewer(this);
    viewer.setObjectName(QStringLiteral("TextViewerForm"));
    viewer.ShowText(value);
}

// Columns fit the first block, none wider than MaxColumnWidth.
void TSqlForm::SizeColumns() {
    if (!FSizeColumns) {
        return;
    }
    // The flag is cleared before sizing, so only the first block after a query resizes the
    // columns; later blocks keep the current widths.
    FSizeColumns = false;
    FGrid->resizeColumnsToContents();
    for (int i = 0; i < FModel->columnCount(); ++i) {
        if (FGrid->columnWidth(i) > MaxColumnWidth) {
            FGrid->setColumnWidth(i, MaxColumnWidth);
        }
    }
}

void TSqlForm::OnFetchFailed(const QString& message) {
    FStatus->setText(message);
    // The message goes both to the status line and to an error box.
    Prompter().Error(this, message);
}

void TSqlForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!FSplitterRestored) {
        // Once laid out, so the remembered sizes are not stretched to a provisional size.
        FSplitterRestored = true;
        WindowGeometry::Restore(FSplitter);
    }
    // Focus goes to the editor on every show, not only the first.
    FEditor->setFocus();
}
