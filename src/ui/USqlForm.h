#pragma once
// The SQL query window: an SQL editor over either the result grid or the message panel. Run sends
// the selection (or the whole text) to a worker thread: a select is shown in the grid, read in blocks
// of 50 as the user scrolls; anything else runs as a script whose affected rows are counted. The
// window stays responsive throughout; Stop ends the run between statements or blocks.

#include "ui/USqlTypes.h"

#include <QElapsedTimer>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QModelIndex;
class QSplitter;
class QStackedWidget;
class QTableView;
class QTextEdit;
class QsciScintilla;
class TDBObjectFactory;
class TPanDBGrid;
class TRegistryMruList;
class TSqlResultModel;

class TSqlForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int MaxColumnWidth = 200;

    explicit TSqlForm(QWidget* parent = nullptr);
    ~TSqlForm() override;

    void SetFactory(TDBObjectFactory* factory);
    TDBObjectFactory* Factory() const { return FFactory; }
    void SetSqlText(const QString& text);
    // False (with the reason shown) when the file cannot be read.
    bool LoadSqlFile(const QString& fileName);
    void Run();
    void Stop();
    // The navigator's "Post": writes the cached updates.
    void Post();
    bool IsRunning() const;
    void AddRecentFile(const QString& fileName);
    // Recent SQL files, most recent first.
    QStringList RecentFiles() const;
    // Saves the editor's text; the file name comes from the file dialog when empty.
    bool SaveSqlFile(const QString& fileName = {});
    TSqlResultModel* Model() const { return FModel; }

    // Opens a recent file in a new window; set by the main window.
    std::function<void(const QString& fileName)> OnOpenRecent;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildActions();
    void OnFinished(const TSqlRunOutcome& outcome);
    void OnProgress(qint64 affected);
    void OnFetchFailed(const QString& message);
    void SizeColumns();
    QWidget* NewNavigator();
    void Move(int step);
    void UpdateNavigator();
    void OnUpdatesApplied(const QString& error);
    void ShowCell(const QModelIndex& index);
    void SetRunning(bool running);
    bool SettlePendingEdits();
    void AddMessage(const QString& text, bool error);
    void OpenFileCommand();
    void FillRecentMenu();
    QString Substitute(const QString& text);
    QString ElapsedText() const;

    TDBObjectFactory* FFactory = nullptr;
    QsciScintilla* FEditor;
    QStackedWidget* FPanels;
    QSplitter* FSplitter = nullptr;
    TPanDBGrid* FGrid;
    QTextEdit* FMemo;
    QLabel* FStatus;
    TSqlResultModel* FModel;
    QAction* FRun = nullptr;
    QAction* FStop = nullptr;
    QAction* FPost = nullptr;
    QAction* FCancelEdits = nullptr;
    QWidget* FResultPage = nullptr;
    QMenu* FRecentMenu = nullptr;
    std::unique_ptr<TRegistryMruList> FRecent;
    QElapsedTimer FStarted;
    bool FCountRecords = false;
    bool FRunning = false;
    bool FSizeColumns = false;
    bool FRunAfterPost = false; // a run waits for the post it asked for
    bool FSplitterRestored = false;
};
