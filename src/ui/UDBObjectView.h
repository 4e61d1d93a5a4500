#pragma once
// The database tree of one end: the schema box, the root node with the "Tables" and "Views"
// folders, and the tree's popup menu (refresh, create, drop, structure, data). The factory is
// borrowed; the tree, label, combo box and menu belong to the main window. The names are read on a
// background thread over a connection of the view's own (a schema of thousands of tables takes the
// server a second or more), so the window keeps answering; a newer refresh supersedes an older one.

#include <QIcon>
#include <QList>
#include <QObject>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QMenu;
class QAction;
class QModelIndex;
class QStandardItem;
class QStandardItemModel;
class QTreeView;
class TDBDictionary;
class TBackgroundCall;
class TDBObjectFactory;
class TSqlExecutor;
class TUniConnection;

class TDBObjectView : public QObject {
    Q_OBJECT
public:
    enum TNodeImage { imgDatabase = 0, imgTables, imgViews, imgTable, imgView };

    TDBObjectView(QTreeView* tree, QLabel* schemaLabel, QComboBox* schemaBox, QMenu* popup,
                  QObject* parent = nullptr);
    ~TDBObjectView() override;

    void SetViewDataHandler(std::function<void()> handler) { FViewData = std::move(handler); }
    void Attach(TDBObjectFactory* factory);
    void Clear();
    // Starts reading the names; the folders are refilled when they arrive.
    void RefreshTree();
    bool IsRefreshing() const { return FRefreshing; }
    QString GetSchema() const;
    // A table or view node, else empty.
    QString GetSelectedObject() const;
    // A node under "Tables", else empty.
    QString GetSelectedTable() const;
    TDBObjectFactory* Factory() const { return FFactory; }

    QAction* RefreshAction() const { return FRefresh; }
    QAction* CreateTableAction() const { return FCreateTable; }
    QAction* DropTableAction() const { return FDropTable; }
    QAction* ViewTableStructAction() const { return FViewStruct; }
    QAction* ViewTableDataAction() const { return FViewData_; }
    // Shows the structure of the selected table (the create-table dialog, read-only).
    void ViewTableStruct();
    void DropTable();
    void CreateTable();

private:
    void AddPopupItems();
    void FillSchemas();
    void OnSchemaChanged(int index);
    void OnSelectionChanged();
    QStandardItem* Folder(const QString& text) const;
    void FillFolder(const QString& folderText, const QStringList& names, int image);
    QStandardItem* SelectedItem() const;
    void SetPopupEnabled(bool enabled);
    void OnNamesRead(int generation, const QStringList& tables, const QStringList& views,
                     const QString& error);
    std::shared_ptr<TUniConnection> Lister();

    QTreeView* FTree;
    QLabel* FSchemaLabel;
    QComboBox* FSchemaBox;
    QMenu* FPopup;
    QStandardItemModel* FModel;
    QList<QIcon> FIcons; // by TNodeImage
    std::function<void()> FViewData;
    TDBObjectFactory* FFactory = nullptr;
    TDBDictionary* FDictionary = nullptr;
    std::unique_ptr<TSqlExecutor> FExecutor;
    TBackgroundCall* FCalls;
    std::shared_ptr<TUniConnection> FLister; // used on the background thread only
    int FGeneration = 0;
    bool FRefreshing = false;
    QAction* FRefresh = nullptr;
    QAction* FCreateTable = nullptr;
    QAction* FDropTable = nullptr;
    QAction* FViewStruct = nullptr;
    QAction* FViewData_ = nullptr;
    bool FFilling = false;
};
