/*
 * Keeps one end's database tree in a model of its own: a root node named after the chosen schema,
 * or the database when no schema is chosen, holding the "Tables" and "Views" folders. Attach binds
 * a factory, fills the schema box, builds the root and folders, and starts the first RefreshTree.
 * RefreshTree reads the names on the background thread, and OnNamesRead refills the folders only
 * if no newer refresh or Clear has come since. Popup commands run through RunGuarded with the
 * tree, and each selection change sets which popup items are enabled and the dictionary's
 * CurrentTable.
 */
#include "ui/UDBObjectView.h"

#include "core/UException.h"
#include "dac/UUniConnection.h"
#include "logon/UDBDictionary.h"
#include "logon/UDBLogon.h"
#include "logon/UDBObjectFactory.h"
#include "logon/UUniSqlExecutor.h"
#include "model/UTableInfo.h"
#include "statements/UCreateTableCommand.h"
#include "statements/UNewTableCreator.h"
#include "statements/UTableCreator.h"
#include "ui/UBackgroundCall.h"
#include "ui/UPrompter.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QStandardItemModel>
#include <QStyle>
#include <QTreeView>

namespace {
// Each node stores its TNodeImage under this role, so the selection getters can tell table nodes
// from view, folder and root nodes.
constexpr int ImageRole = Qt::UserRole + 1;
// These texts are also the keys Folder looks up among the root's children.
const QString TablesText = QStringLiteral("Tables");
const QString ViewsText = QStringLiteral("Views");

QStandardItem* NewNode(const QString& text, int image, const QIcon& icon) {
    auto* item = new QStandardItem(icon, text);
    item->setData(image, ImageRole);
    item->setEditable(false);
    return item;
}

// These fields decide whether the lister still matches the end's connection; any difference, such
// as a new password or a changed options text, makes Lister build a fresh connection.
bool SameSettings(const TUniConnection& a, const TUniConnection& b) {
    return a.ProviderName == b.ProviderName && a.Server == b.Server && a.Port == b.Port &&
           a.Username == b.Username && a.Password == b.Password &&
           a.SpecificOptions.Text() == b.SpecificOptions.Text();
}
} // namespace

TDBObjectView::TDBObjectView(QTreeView* tree, QLabel* schemaLabel, QComboBox* schemaBox, QMenu* popup,
                             QObject* parent)
    : QObject(parent), FTree(tree), FSchemaLabel(schemaLabel), FSchemaBox(schemaBox), FPopup(popup),
      FModel(new QStandardItemModel(this)), FCalls(new TBackgroundCall(this)) {
    // Looked up once: asking the style for each of thousands of nodes cost most of a refresh.
    for (const QStyle::StandardPixmap pixmap :
         {QStyle::SP_DriveHDIcon, QStyle::SP_DirIcon, QStyle::SP_DirLinkIcon, QStyle::SP_FileIcon,
          QStyle::SP_FileLinkIcon}) {
        // FIcons is indexed by TNodeImage, so this list must keep the enum's order: database,
        // tables, views, table, view.
        FIcons << QApplication::style()->standardIcon(pixmap);
    }
    FTree->setModel(FModel);
    FTree->setHeaderHidden(true);
    // Every node is one line of text: the view then lays out thousands without measuring each.
    FTree->setUniformRowHeights(true);
    FTree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FTree, &QTreeView::customContextMenuRequested, this,
            [this](const QPoint& pos) { FPopup->popup(FTree->viewport()->mapToGlobal(pos)); });
    // A double click does nothing before Attach or after Clear, or while no handler is set.
    connect(FTree, &QTreeView::doubleClicked, this, [this] {
        if (FFactory != nullptr && FViewData) {
            FViewData();
        }
    });
    connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TDBObjectView::OnSelectionChanged);
    // Every index change, including those made while filling, reaches OnSchemaChanged, which drops
    // them while FFilling is set.
    connect(FSchemaBox, &QComboBox::currentIndexChanged, this,
            [this](int index) { RunGuarded(FTree, [this, index] { OnSchemaChanged(index); }); });
    AddPopupItems();
    SetPopupEnabled(false);
}

TDBObjectView::~TDBObjectView() {
    // A listing still waiting for its server owns its connection and ends on its own.
    if (FCalls->Pending() > 0) {
        FCalls->Abandon({});
    }
}

void TDBObjectView::AddPopupItems() {
    FRefresh = new QAction(QStringLiteral("Refresh"), this);
    FRefresh->setToolTip(QStringLiteral("Refresh Object Tree"));
    FRefresh->setShortcut(QKeySequence::Refresh);
    FCreateTable = new QAction(QStringLiteral("Create Table"), this);
    FCreateTable->setToolTip(QStringLiteral("Create New Table"));
    FDropTable = new QAction(QStringLiteral("Drop Table"), this);
    FViewStruct = new QAction(QStringLiteral("View Table Struct"), this);
    FViewData_ = new QAction(QStringLiteral("View Table Data"), this);
    const QList<QAction*> items = {FRefresh, FCreateTable, FDropTable, FViewStruct, FViewData_};
    // The new items go above whatever the menu already holds, with a separator after them; on an
    // empty menu they are appended with no separator.
    QAction* before = FPopup->actions().isEmpty() ? nullptr : FPopup->actions().first();
    FPopup->insertActions(before, items);
    if (before != nullptr) {
        FPopup->insertSeparator(before);
    }
    // Builds one slot per member function, so each command runs inside RunGuarded with the tree.
    const auto guarded = [this](void (TDBObjectView::*command)()) {
        return [this, command] { RunGuarded(FTree, [this, command] { (this->*command)(); }); };
    };
    connect(FRefresh, &QAction::triggered, this, guarded(&TDBObjectView::RefreshTree));
    connect(FCreateTable, &QAction::triggered, this, guarded(&TDBObjectView::CreateTable));
    connect(FDropTable, &QAction::triggered, this, guarded(&TDBObjectView::DropTable));
    connect(FViewStruct, &QAction::triggered, this, guarded(&TDBObjectView::ViewTableStruct));
    // View Data calls the handler directly, without RunGuarded.
    connect(FViewData_, &QAction::triggered, this, [this] {
        if (FViewData) {
            FViewData();
        }
    });
}

void TDBObjectView::SetPopupEnabled(bool enabled) {
    for (QAction* a : {FRefresh, FCreateTable, FDropTable, FViewStruct, FViewData_}) {
        a->setEnabled(enabled);
    }
}

void TDBObjectView::Attach(TDBObjectFactory* factory) {
    FFactory = factory;
    FDictionary = factory->GetDictionary();
    FExecutor = TDBObjectFactory::CreateSqlExecutor(factory->GetConnection());
    // The schema box is filled first so GetSchema already gives the chosen schema when the root's
    // text is set.
    FillSchemas();
    FModel->clear();
    auto* root = NewNode(FDictionary->GetDatabaseName(), imgDatabase, FIcons[imgDatabase]);
    if (!GetSchema().isEmpty()) {
        root->setText(GetSchema());
    }
    root->appendRow(NewNode(TablesText, imgTables, FIcons[imgTables]));
    root->appendRow(NewNode(ViewsText, imgViews, FIcons[imgViews]));
    FModel->appendRow(root);
    RefreshTree();
    SetPopupEnabled(true);
    // Sets Drop and View Struct for the current node, which the popup enabling above turned on
    // regardless.
    OnSelectionChanged();
}

void TDBObjectView::FillSchemas() {
    const bool hasSchemas = !FDictionary->IsFileDatabase();
    FSchemaLabel->setVisible(hasSchemas);
    FSchemaBox->setVisible(hasSchemas);
    if (!hasSchemas) {
        return;
    }
    // clear, addItems and setCurrentIndex each can emit currentIndexChanged; FFilling keeps those
    // from switching the logon's database or starting refreshes.
    FFilling = true;
    FSchemaBox->clear();
    FSchemaBox->addItems(FDictionary->GetSchemas());
    const int index = FSchemaBox->findText(FDictionary->GetDefaultSchema());
    // If the default schema is missing, the first entry is taken; with no schemas the index is -1
    // and GetSchema returns an empty string.
    FSchemaBox->setCurrentIndex(index >= 0 ? index : (FSchemaBox->count() > 0 ? 0 : -1));
    FSchemaBox->setEnabled(true);
    FFilling = false;
    FDictionary->CurrentSchema = FSchemaBox->currentText();
}

void TDBObjectView::OnSchemaChanged(int) {
    if (FFilling || FFactory == nullptr) {
        return;
    }
    const QString schema = GetSchema();
    if (QStandardItem* root = FModel->item(0)) {
        root->setText(schema);
    }
    // GetSchema is read again inside RefreshTree and captured by value, so the background read
    // lists the newly chosen schema.
    FFactory->GetLogon()->SetDatabase(schema);
    RefreshTree();
    FDictionary->CurrentSchema = schema;
}

// Looks only at the root's direct children; returns null when the model is empty, as after Clear.
QStandardItem* TDBObjectView::Folder(const QString& text) const {
    QStandardItem* root = FModel->item(0);
    if (root == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < root->rowCount(); ++i) {
        if (root->child(i)->text() == text) {
            return root->child(i);
        }
    }
    return nullptr;
}

void TDBObjectView::FillFolder(const QString& folderText, const QStringList& names, int image) {
    QStandardItem* folder = Folder(folderText);
    if (folder == nullptr) {
        return;
    }
    // Old children are removed first so a refresh replaces the list, and the new nodes are added
    // in one appendRows call.
    folder->removeRows(0, folder->rowCount());
    QList<QStandardItem*> nodes;
    nodes.reserve(names.size());
    for (const QString& name : names) {
        nodes.append(NewNode(name, image, FIcons[image]));
    }
    folder->appendRows(nodes);
    FTree->expand(FModel->index(0, 0));
}

std::shared_ptr<TUniConnection> TDBObjectView::Lister() {
    // Raises "Connection is not open" as the end's own connection would.
    FFactory->GetConnection()->Native();
    // While the settings match, the same connection is reused, so a refresh does not log on again;
    // each background call holds its own shared pointer, so replacing FLister does not end a
    // connection still in use.
    if (!FLister || !SameSettings(*FLister, *FFactory->GetConnection())) {
        // The end logged on anew: a connection of the new settings (the old one ends with its call).
        FLister = std::make_shared<TUniConnection>();
        FLister->AssignSettings(*FFactory->GetConnection());
        FLister->LoginPrompt = false;
    }
    return FLister;
}

void TDBObjectView::RefreshTree() {
    if (FDictionary == nullptr) {
        return;
    }
    std::shared_ptr<TUniConnection> lister = Lister();
    // Each refresh takes a new number: if refresh 5 is still reading when refresh 6 starts,
    // refresh 5's result fails the check in OnNamesRead and is dropped, and only refresh 6 clears
    // the busy cursor.
    const int generation = ++FGeneration;
    FRefreshing = true;
    FTree->setCursor(Qt::BusyCursor);
    struct TNames {
        QStringList Tables;
        QStringList Views;
    };
    auto names = std::make_shared<TNames>();
    // The background part captures only the lister, the result holder and the schema, never this,
    // so it touches no member of the view.
    FCalls->Run(
        [lister, names, schema = GetSchema()] {
            // The lister logs on here, on the background thread, the first time or whenever it is
            // not connected, so the logon wait does not block the window.
            if (!lister->Connected()) {
                lister->Disconnect();
                lister->Connect();
            }
            // A dictionary of the lister's own is made, leaving FDictionary, which is used on the
            // window's thread, alone.
            const std::unique_ptr<TDBDictionary> dictionary =
                TDBObjectFactory::CreateDictionary(lister.get());
            names->Tables = dictionary->GetTableNames(schema);
            names->Views = dictionary->GetViewNames(schema);
        },
        [this, generation, names](const QString& error) {
            OnNamesRead(generation, names->Tables, names->Views, error);
        });
}

void TDBObjectView::OnNamesRead(int generation, const QStringList& tables, const QStringList& views,
                                const QString& error) {
    if (generation != FGeneration || FDictionary == nullptr) {
        return; // a newer refresh, or the end logged off meanwhile
    }
    FRefreshing = false;
    FTree->unsetCursor();
    // On error the folders keep their previous names.
    if (!error.isEmpty()) {
        Prompter().Error(FTree, error);
        return;
    }
    FillFolder(TablesText, tables, imgTable);
    FillFolder(ViewsText, views, imgView);
    FTree->scrollToTop();
    // Refilled folders drop the old nodes, so the drop and structure items are reset for the new
    // current node.
    OnSelectionChanged();
}

QString TDBObjectView::GetSchema() const {
    return FSchemaBox->currentText();
}

QStandardItem* TDBObjectView::SelectedItem() const {
    const QModelIndex index = FTree->currentIndex();
    return index.isValid() ? FModel->itemFromIndex(index) : nullptr;
}

QString TDBObjectView::GetSelectedObject() const {
    QStandardItem* item = SelectedItem();
    if (item == nullptr) {
        return {};
    }
    const int image = item->data(ImageRole).toInt();
    // The root and folder nodes give an empty result.
    return image == imgTable || image == imgView ? item->text() : QString();
}

QString TDBObjectView::GetSelectedTable() const {
    QStandardItem* item = SelectedItem();
    return item != nullptr && item->data(ImageRole).toInt() == imgTable ? item->text() : QString();
}

void TDBObjectView::OnSelectionChanged() {
    const QString table = GetSelectedTable();
    // Only a table node enables Drop and View Struct; views do not.
    FDropTable->setEnabled(FFactory != nullptr && !table.isEmpty());
    FViewStruct->setEnabled(FFactory != nullptr && !table.isEmpty());
    if (FDictionary != nullptr) {
        FDictionary->CurrentTable = table;
    }
}

void TDBObjectView::Clear() {
    // Bumping the generation makes any listing still in flight drop its result when it arrives.
    ++FGeneration;
    FRefreshing = false;
    FTree->unsetCursor();
    // Clearing the box emits currentIndexChanged; FFilling keeps that from reaching the logon.
    FFilling = true;
    FSchemaBox->clear();
    FFilling = false;
    FModel->clear();
    SetPopupEnabled(false);
    FFactory = nullptr;
    FDictionary = nullptr;
    FExecutor.reset();
}

void TDBObjectView::DropTable() {
    const QString table = GetSelectedTable();
    if (table.isEmpty()) {
        Prompter().Info(FTree, QStringLiteral("Please select a table."));
        return;
    }
    if (!Prompter().Confirm(FTree, QStringLiteral("Drop table ") + table + QLatin1Char('?'))) {
        return;
    }
    // The DROP runs on the window's thread through the end's executor, before the refresh reads
    // the names again.
    FExecutor->Execute(FDictionary->GetDropTableSql(GetSchema(), table));
    RefreshTree();
}

void TDBObjectView::CreateTable() {
    TNewTableCreator creator(FFactory);
    creator.Execute();
    // The tree is refreshed whatever the creator did.
    RefreshTree();
}

void TDBObjectView::ViewTableStruct() {
    const QString table = GetSelectedTable();
    if (table.isEmpty()) {
        Prompter().Info(FTree, QStringLiteral("Please select a table."));
        return;
    }
    // The structure is read for the schema chosen in the box, then shown in the create-table
    // dialog, which is set read-only before it opens.
    std::unique_ptr<TTableInfo> info = FDictionary->GetTableInfo(GetSchema(), table);
    std::unique_ptr<TTableCreator> creator = TTableCreator::Create(FFactory->GetDBType());
    std::unique_ptr<ICreateTableDialog> dialog = CreateCreateTableDialog();
    dialog->SetCreator(creator.get());
    dialog->SetDictionary(FDictionary);
    dialog->ShowTable(info.get());
    dialog->SetReadOnly(true);
    dialog->Execute();
}
