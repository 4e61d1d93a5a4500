/*
 * A table designer dialog: a schema, a table name and a type mode sit above a stacked panel that
 * shows either the Columns and Indexes grids, each backed by a QStandardItemModel, or the
 * generated SQL. SetCreator must come before the grids are filled or used, because most paths call
 * the dialect creator without a null check. SetFields or ShowTable then load the grids, and
 * FInitialTypes remembers each loaded column's type for Auto Detect. On OK the rows are checked
 * and turned into a TTableInfo, which is lent to the creator for the call; Execute reports whether
 * the table was created.
 */
#include "ui/UCreateTableDlg.h"

#include "core/UException.h"
#include "core/UTextUtil.h"
#include "logon/UDBDictionary.h"
#include "model/UTableInfo.h"
#include "statements/UTableCreator.h"
#include "ui/UComboDelegate.h"
#include "ui/UPrompter.h"
#include "ui/USqlMessageForm.h"
#include "ui/UWindowGeometry.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// This is the first entry of the type-mode combo; choosing it restores the loaded types instead of
// forcing one type on every row.
const QString AutoDetect = QStringLiteral("Auto Detect");
// These are the choices of the index-type delegate; InsertIndex gives a new row the last one.
const QStringList IndexKinds = {QStringLiteral("UNIQUE"), QStringLiteral("NON_UNIQUE")};

QStandardItem* TextItem(const QString& text) {
    return new QStandardItem(text);
}

// The item cannot be edited as text; it is toggled through its check state, which SetReadOnly
// switches on and off.
QStandardItem* CheckItem(bool checked) {
    auto* item = new QStandardItem;
    item->setCheckable(true);
    item->setEditable(false);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

// Both helpers assume the cell exists, which holds for rows made by AddColumnRow and AddIndexRow.
bool Checked(const QStandardItemModel* model, int row, int column) {
    return model->item(row, column)->checkState() == Qt::Checked;
}

QString Text(const QStandardItemModel* model, int row, int column) {
    return model->item(row, column)->text();
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& text, const QString& hint) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    return button;
}
} // namespace

// Hands SetCreateTableDialogFactory a function that builds this dialog.
void InstallCreateTableDialog() {
    SetCreateTableDialogFactory([] { return std::make_unique<TCreateTableDlg>(); });
}

TCreateTableDlg::TCreateTableDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CreateTableDlg"));
    setWindowTitle(QStringLiteral("Create Table"));
    auto* layout = new QVBoxLayout(this);
    auto* head = new QFormLayout;
    cbbSchema = new QComboBox(this);
    cbbSchema->setObjectName(QStringLiteral("cbbSchema"));
    edtTableName = new QLineEdit(this);
    edtTableName->setObjectName(QStringLiteral("edtTableName"));
    cbbFieldTypeMode = new QComboBox(this);
    cbbFieldTypeMode->setObjectName(QStringLiteral("cbbFieldTypeMode"));
    cbbFieldTypeMode->addItem(AutoDetect);
    auto* schemaLabel = new QLabel(QStringLiteral("&Schema"), this);
    schemaLabel->setObjectName(QStringLiteral("lblSchema"));
    schemaLabel->setBuddy(cbbSchema);
    head->addRow(schemaLabel, cbbSchema);
    auto* nameLabel = new QLabel(QStringLiteral("Table &Name"), this);
    nameLabel->setBuddy(edtTableName);
    head->addRow(nameLabel, edtTableName);
    auto* modeLabel = new QLabel(QStringLiteral("&Field Type "), this);
    modeLabel->setBuddy(cbbFieldTypeMode);
    head->addRow(modeLabel, cbbFieldTypeMode);
    layout->addLayout(head);
    FPanels = new QStackedWidget(this);
    // BuildDesignPanel creates FColumns, so it must run before the itemChanged connection further
    // down.
    FPanels->addWidget(BuildDesignPanel());
    FSqlView = new QPlainTextEdit(this);
    FSqlView->setObjectName(QStringLiteral("mmoSql"));
    FSqlView->setReadOnly(true);
    FSqlView->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    FPanels->addWidget(FSqlView);
    layout->addWidget(FPanels, 1);
    auto* bottom = new QHBoxLayout;
    FViewButton = new QToolButton(this);
    FViewButton->setObjectName(QStringLiteral("btnViewMode"));
    FViewButton->setText(QStringLiteral("View Form"));
    FViewButton->setPopupMode(QToolButton::MenuButtonPopup);
    auto* viewMenu = new QMenu(FViewButton);
    QAction* viewSql = viewMenu->addAction(QStringLiteral("View SQL"));
    viewSql->setObjectName(QStringLiteral("actViewSql"));
    QAction* viewForm = viewMenu->addAction(QStringLiteral("View Form"));
    viewForm->setObjectName(QStringLiteral("actViewForm"));
    FViewButton->setMenu(viewMenu);
    connect(viewSql, &QAction::triggered, this, [this] { RunGuarded(this, [this] { ViewSql(); }); });
    connect(viewForm, &QAction::triggered, this, &TCreateTableDlg::ViewForm);
    // Clicking the button's face toggles between the two panels, while its menu picks one
    // directly.
    connect(FViewButton, &QToolButton::clicked, this,
            [this] { RunGuarded(this, [this] { FPanels->currentIndex() == 0 ? ViewSql() : ViewForm(); }); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    bottom->addWidget(FViewButton);
    bottom->addStretch(1);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { RunGuarded(this, [this] { OkClick(); }); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Edits the user makes to rows feed OnColumnChanged, and changing the mode combo rewrites the
    // types.
    connect(FColumns, &QStandardItemModel::itemChanged, this, &TCreateTableDlg::OnColumnChanged);
    connect(cbbFieldTypeMode, &QComboBox::currentIndexChanged, this, &TCreateTableDlg::OnFieldTypeMode);
    resize(760, 520);
    WindowGeometry::Restore(this);
}

// Geometry is saved on destruction and restored at the end of construction.
TCreateTableDlg::~TCreateTableDlg() {
    WindowGeometry::Save(this);
}

// Creates FTabs, FColumns and FIndexes, which the rest of the dialog relies on, and returns the
// tab widget for the stacked panel.
QWidget* TCreateTableDlg::BuildDesignPanel() {
    FTabs = new QTabWidget(this);
    FTabs->setObjectName(QStringLiteral("pcDesign"));
    auto* columnsPage = new QWidget(FTabs);
    columnsPage->setObjectName(QStringLiteral("tsColumns"));
    auto* columnsLayout = new QVBoxLayout(columnsPage);
    auto* columnButtons = new QHBoxLayout;
    btnInsertColumn =
        NewButton(columnsPage, "btnInsertColumn", QStringLiteral("&Insert"), QStringLiteral("Insert Column"));
    btnDeleteColumn =
        NewButton(columnsPage, "btnDeleteColumn", QStringLiteral("&Delete"), QStringLiteral("Delete Column"));
    columnButtons->addWidget(btnInsertColumn);
    columnButtons->addWidget(btnDeleteColumn);
    columnButtons->addStretch(1);
    columnsLayout->addLayout(columnButtons);
    FColumns = new QStandardItemModel(0, colCount, this);
    FColumns->setHorizontalHeaderLabels({QStringLiteral("Field Name"), QStringLiteral("Data Type"),
                                         QStringLiteral("Default "), QStringLiteral("Not Null"),
                                         QStringLiteral("Primary Key"), QStringLiteral("Auto Increament")});
    grdColumns = new QTableView(columnsPage);
    grdColumns->setObjectName(QStringLiteral("grdColumns"));
    grdColumns->setModel(FColumns);
    // The type column gets an editable combo, so a type outside the creator's list can still be
    // typed; the index-type combo below is not editable.
    grdColumns->setItemDelegateForColumn(colType, new TComboDelegate({}, true, grdColumns));
    grdColumns->horizontalHeader()->setSectionResizeMode(colName, QHeaderView::Stretch);
    grdColumns->horizontalHeader()->setSectionResizeMode(colType, QHeaderView::Stretch);
    columnsLayout->addWidget(grdColumns);
    FTabs->addTab(columnsPage, QStringLiteral("Columns"));

    auto* indexesPage = new QWidget(FTabs);
    indexesPage->setObjectName(QStringLiteral("tsIndexes"));
    auto* indexesLayout = new QVBoxLayout(indexesPage);
    auto* indexButtons = new QHBoxLayout;
    btnInsertIndex =
        NewButton(indexesPage, "btnInsertIndex", QStringLiteral("I&nsert"), QStringLiteral("Insert Column"));
    btnDeleteIndex =
        NewButton(indexesPage, "btnDeleteIndex", QStringLiteral("D&elete"), QStringLiteral("Delete Column"));
    indexButtons->addWidget(btnInsertIndex);
    indexButtons->addWidget(btnDeleteIndex);
    indexButtons->addStretch(1);
    indexesLayout->addLayout(indexButtons);
    FIndexes = new QStandardItemModel(0, idxCount, this);
    FIndexes->setHorizontalHeaderLabels(
        {QStringLiteral("Index Name"), QStringLiteral("Columns"), QStringLiteral("Index Type")});
    grdIndexes = new QTableView(indexesPage);
    grdIndexes->setObjectName(QStringLiteral("grdIndexes"));
    grdIndexes->setModel(FIndexes);
    grdIndexes->setItemDelegateForColumn(idxType, new TComboDelegate(IndexKinds, false, grdIndexes));
    grdIndexes->horizontalHeader()->setSectionResizeMode(idxColumns, QHeaderView::Stretch);
    indexesLayout->addWidget(grdIndexes);
    FTabs->addTab(indexesPage, QStringLiteral("Indexes"));

    connect(btnInsertColumn, &QPushButton::clicked, this, &TCreateTableDlg::InsertColumn);
    connect(btnDeleteColumn, &QPushButton::clicked, this, &TCreateTableDlg::DeleteColumn);
    connect(btnInsertIndex, &QPushButton::clicked, this, &TCreateTableDlg::InsertIndex);
    connect(btnDeleteIndex, &QPushButton::clicked, this, &TCreateTableDlg::DeleteIndex);
    return FTabs;
}

void TCreateTableDlg::SetCreator(TTableCreator* creator) {
    FCreator = creator;
    // Only editors created after this call offer the creator's types.
    static_cast<TComboDelegate*>(grdColumns->itemDelegateForColumn(colType))
        ->SetItems(creator->GetDataTypes());
    // Signals are blocked while the modes are refilled, because clear and addItem change the
    // current index and OnFieldTypeMode would otherwise overwrite every row's type.
    cbbFieldTypeMode->blockSignals(true);
    cbbFieldTypeMode->clear();
    cbbFieldTypeMode->addItem(AutoDetect);
    cbbFieldTypeMode->addItems(creator->GetFieldTypeModes());
    cbbFieldTypeMode->blockSignals(false);
    ApplyCreatorSwitches();
}

void TCreateTableDlg::ApplyCreatorSwitches() {
    // Columns are hidden rather than removed, so BuildTableInfo still reads their check states.
    grdColumns->setColumnHidden(colAutoIncrement, !FCreator->ShowAutoIncrement());
    grdColumns->setColumnHidden(colDefault, !FCreator->ShowDefaultValue());
    grdColumns->setColumnHidden(colNotNull, !FCreator->ShowNotNull());
    // Tab 1 is the Indexes page added in BuildDesignPanel.
    FTabs->setTabVisible(1, FCreator->ShowIndexes());
}

void TCreateTableDlg::SetDictionary(TDBDictionary* dictionary) {
    FDictionary = dictionary;
    FillSchemas(QString());
}

void TCreateTableDlg::FillSchemas(const QString& schema) {
    // A null dictionary or a file database hides the schema row, and BuildTableInfo then leaves
    // the schema empty.
    const bool hasSchemas = FDictionary != nullptr && !FDictionary->IsFileDatabase();
    cbbSchema->setVisible(hasSchemas);
    findChild<QLabel*>(QStringLiteral("lblSchema"))->setVisible(hasSchemas);
    if (!hasSchemas) {
        return;
    }
    // The list is loaded once; later calls only change the selection.
    if (cbbSchema->count() == 0) {
        cbbSchema->addItems(FDictionary->GetSchemas());
    }
    QString chosen = schema;
    // An empty request falls back to the dictionary's current schema and then to its default; a
    // name not in the list leaves the selection as it was.
    if (chosen.isEmpty()) {
        chosen = FDictionary->CurrentSchema.isEmpty() ? FDictionary->GetDefaultSchema()
                                                      : FDictionary->CurrentSchema;
    }
    const int index = cbbSchema->findText(chosen);
    if (index >= 0) {
        cbbSchema->setCurrentIndex(index);
    }
}

void TCreateTableDlg::SetTableName(const QString& name) {
    edtTableName->setText(name);
}

QString TCreateTableDlg::GetTableName() const {
    return edtTableName->text().trimmed();
}

QString TCreateTableDlg::UniqueColumnName(const QString& name, const QStringList& taken) const {
    // keep leaves room for an underscore and three digits within the field-name limit, and names
    // are compared without regard to case.
    static const QRegularExpression counterPattern(QStringLiteral("^_(\\d+)"));
    const int keep = FCreator->GetMaxFieldNameLength() - 4;
    QString result = name;
    // Example with MySQL's limit of 64 (keep 60): a taken "id" becomes "id_001", and a taken
    // 64-character name whose last four characters read "_001" is cut to 60 and ends in "_002".
    // The counter is read only past position keep, so a short "id_001" that is also taken becomes
    // "id_001_001".
    while (taken.contains(result, Qt::CaseInsensitive)) {
        const QString cut = result.left(keep);
        const QRegularExpressionMatch match = counterPattern.match(result.mid(keep));
        const int counter = match.hasMatch() ? match.captured(1).toInt() + 1 : 1;
        result = cut + QLatin1Char('_') + QStringLiteral("%1").arg(counter, 3, 10, QLatin1Char('0'));
    }
    return result;
}

void TCreateTableDlg::AddColumnRow(int row, const QString& name, const QString& type,
                                   const QString& defaultValue, bool notNull, bool primaryKey,
                                   bool autoIncrement) {
    // The editing rules react to the user's changes, not to filling.
    FFilling = true;
    // Every row gets a cell for each column, so the Text and Checked helpers always find an item.
    FColumns->insertRow(row, {TextItem(name), TextItem(type), TextItem(defaultValue), CheckItem(notNull),
                              CheckItem(primaryKey), CheckItem(autoIncrement)});
    FFilling = false;
}

void TCreateTableDlg::AddIndexRow(int row, const QString& name, const QString& columns, const QString& kind) {
    FIndexes->insertRow(row, {TextItem(name), TextItem(columns), TextItem(kind)});
}

// fields holds name=type pairs, and a missing type becomes the creator's default type.
void TCreateTableDlg::SetFields(const TStringList& fields) {
    FColumns->removeRows(0, FColumns->rowCount());
    FInitialTypes.clear();
    QStringList taken;
    for (int i = 0; i < fields.Count(); ++i) {
        // Each name is first normalised for the dialect and then made unique among the names
        // already placed.
        const QString name = UniqueColumnName(FCreator->NormalizeFieldName(fields.Names(i)), taken);
        taken.append(name);
        QString type = fields.ValueFromIndex(i);
        if (type.isEmpty()) {
            type = FCreator->GetDefaultType();
        }
        FInitialTypes.insert(name, type);
        AddColumnRow(FColumns->rowCount(), name, type, QString(), false, false, false);
    }
    // This switches back to Auto Detect; if it was already selected no signal fires, and the rows
    // hold their loaded types either way.
    cbbFieldTypeMode->setCurrentIndex(0);
}

void TCreateTableDlg::ShowTable(TTableInfo* info) {
    FillSchemas(info->SchemaName);
    // The table name is normalised by the creator, as the field names are.
    edtTableName->setText(FCreator->NormalizeTableName(info->TableName));
    FColumns->removeRows(0, FColumns->rowCount());
    FInitialTypes.clear();
    QStringList taken;
    for (const QString& field : info->FieldNames.Items()) {
        const QString name = UniqueColumnName(FCreator->NormalizeFieldName(field), taken);
        taken.append(name);
        // Per-field values are looked up by the original field name, while the row shows the
        // normalised, unique one.
        QString type = info->FieldTypes.Values(field);
        if (type.isEmpty()) {
            type = FCreator->GetDefaultType();
        }
        FInitialTypes.insert(name, type);
        AddColumnRow(FColumns->rowCount(), name, type, info->DefaultValues.Values(field),
                     info->IsNotNull(field), info->IsPrimaryKey(field), info->IsAutoIncrement(field));
    }
    // Index rows keep the stored index name and kind unchanged.
    FIndexes->removeRows(0, FIndexes->rowCount());
    for (int i = 0; i < info->IndexFields.Count(); ++i) {
        const QString index = info->IndexFields.Names(i);
        // Index columns are stored comma-separated; each is trimmed and normalised the same way,
        // and they are rejoined without spaces.
        QStringList columns = info->IndexFields.ValueFromIndex(i).split(QLatin1Char(','));
        for (QString& column : columns) {
            column = FCreator->NormalizeFieldName(column.trimmed());
        }
        AddIndexRow(FIndexes->rowCount(), index, columns.join(QLatin1Char(',')),
                    info->IndexKinds.Values(index));
    }
}

void TCreateTableDlg::SetReadOnly(bool readOnly) {
    FReadOnly = readOnly;
    for (QWidget* w :
         std::initializer_list<QWidget*>{btnInsertColumn, btnDeleteColumn, btnInsertIndex, btnDeleteIndex}) {
        w->setVisible(!readOnly);
    }
    const auto triggers = readOnly ? QAbstractItemView::NoEditTriggers : QAbstractItemView::AllEditTriggers;
    grdColumns->setEditTriggers(triggers);
    grdIndexes->setEditTriggers(triggers);
    edtTableName->setReadOnly(readOnly);
    cbbFieldTypeMode->setEnabled(!readOnly);
    // Only rows present at this call are switched, so the call belongs after the grid is filled.
    for (int row = 0; row < FColumns->rowCount(); ++row) {
        for (int column : {colNotNull, colPrimaryKey, colAutoIncrement}) {
            QStandardItem* item = FColumns->item(row, column);
            item->setFlags(readOnly ? item->flags() & ~Qt::ItemIsUserCheckable
                                    : item->flags() | Qt::ItemIsUserCheckable);
        }
    }
    setWindowTitle(readOnly ? QStringLiteral("Table Struct") : QStringLiteral("Create Table"));
}

void TCreateTableDlg::OnColumnChanged(QStandardItem* item) {
    // Unchecking Not Null also clears Primary Key and Auto Increment in that row; the itemChanged
    // signals those two changes raise return here because their column is not colNotNull.
    if (FFilling || item->column() != colNotNull || item->checkState() == Qt::Checked) {
        return;
    }
    FColumns->item(item->row(), colPrimaryKey)->setCheckState(Qt::Unchecked);
    FColumns->item(item->row(), colAutoIncrement)->setCheckState(Qt::Unchecked);
}

void TCreateTableDlg::OnFieldTypeMode(int index) {
    const QString mode = cbbFieldTypeMode->itemText(index);
    for (int row = 0; row < FColumns->rowCount(); ++row) {
        // A mode forces one type on every row. Auto Detect looks each row up by its current name,
        // so a row added or renamed since loading gets an empty type, which CheckInput then
        // reports.
        const QString type = mode == AutoDetect ? FInitialTypes.value(Text(FColumns, row, colName)) : mode;
        FColumns->item(row, colType)->setText(type);
    }
}

void TCreateTableDlg::InsertColumn() {
    const int rows = FColumns->rowCount();
    // The new row goes below the current row, or at the end when there is none: with 5 rows and
    // row 2 current, it lands at 3. qMin keeps a stale current index within range.
    int row = rows == 0
                  ? 0
                  : qMin(grdColumns->currentIndex().isValid() ? grdColumns->currentIndex().row() : rows - 1,
                         rows - 1) +
                        1;
    // Without a creator the new row's type is left empty.
    AddColumnRow(row, QString(), FCreator != nullptr ? FCreator->GetDefaultType() : QString(), QString(),
                 false, false, false);
    FocusCell(grdColumns, row, colName);
}

void TCreateTableDlg::DeleteColumn() {
    // With no row selected the user is told, and nothing changes.
    if (!grdColumns->currentIndex().isValid()) {
        Prompter().Info(this, QStringLiteral("Please select the COLUMN you want to delete."));
        return;
    }
    FColumns->removeRow(grdColumns->currentIndex().row());
}

void TCreateTableDlg::InsertIndex() {
    const int rows = FIndexes->rowCount();
    int row = rows == 0
                  ? 0
                  : qMin(grdIndexes->currentIndex().isValid() ? grdIndexes->currentIndex().row() : rows - 1,
                         rows - 1) +
                        1;
    AddIndexRow(row, QString(), QString(), IndexKinds.last());
    FocusCell(grdIndexes, row, idxName);
}

void TCreateTableDlg::DeleteIndex() {
    if (!grdIndexes->currentIndex().isValid()) {
        Prompter().Info(this, QStringLiteral("Please select the INDEX you want to delete."));
        return;
    }
    FIndexes->removeRow(grdIndexes->currentIndex().row());
}

void TCreateTableDlg::FocusCell(QTableView* grid, int row, int column) {
    // The grid's parent widget is its tab page, so the right tab comes to the front before the
    // cell is selected.
    FTabs->setCurrentWidget(grid->parentWidget());
    grid->setCurrentIndex(grid->model()->index(row, column));
    grid->setFocus();
}

void TCreateTableDlg::BuildTableInfo(TTableInfo& info) const {
    // isVisibleTo(this) follows the hiding done in FillSchemas even before the dialog is shown.
    info.SchemaName = cbbSchema->isVisibleTo(this) ? cbbSchema->currentText() : QString();
    info.TableName = edtTableName->text().trimmed();
    for (int row = 0; row < FColumns->rowCount(); ++row) {
        const QString name = Text(FColumns, row, colName).trimmed();
        // Each list is filled with name=value pairs in grid order, and BoolToText turns the check
        // boxes into text.
        info.FieldNames.Add(name);
        info.FieldTypes.Add(name + QLatin1Char('=') + Text(FColumns, row, colType).trimmed());
        info.FieldNotNull.Add(name + QLatin1Char('=') + BoolToText(Checked(FColumns, row, colNotNull)));
        info.PrimaryKeyFields.Add(name + QLatin1Char('=') +
                                  BoolToText(Checked(FColumns, row, colPrimaryKey)));
        info.AutoIncrementFields.Add(name + QLatin1Char('=') +
                                     BoolToText(Checked(FColumns, row, colAutoIncrement)));
        info.DefaultValues.Add(name + QLatin1Char('=') + Text(FColumns, row, colDefault).trimmed());
    }
    for (int row = 0; row < FIndexes->rowCount(); ++row) {
        const QString name = Text(FIndexes, row, idxName);
        info.IndexFields.Add(name + QLatin1Char('=') + Text(FIndexes, row, idxColumns).trimmed());
        info.IndexKinds.Add(name + QLatin1Char('=') + Text(FIndexes, row, idxType));
    }
}

QString TCreateTableDlg::CheckInput() {
    const QString table = edtTableName->text().trimmed();
    if (table.isEmpty()) {
        edtTableName->setFocus();
        return QStringLiteral("Please input Table Name");
    }
    // The creator's own rule for table names runs after the empty check, and its message is shown
    // unchanged.
    if (const QString error = FCreator->ValidateTableName(table); !error.isEmpty()) {
        edtTableName->setFocus();
        return error;
    }
    if (FColumns->rowCount() == 0) {
        FTabs->setCurrentIndex(0);
        return QStringLiteral("No Field, Please add");
    }
    const QString rowText = QStringLiteral(" Row: ");
    QStringList names;
    // Rows are checked in order, and the first fault ends the check with its cell focused. The
    // primary-key test compares the whole type text with the creator's LOB types, so "blob" is
    // refused there while "varchar(50)" is not.
    for (int row = 0; row < FColumns->rowCount(); ++row) {
        const QString n = QString::number(row + 1);
        const QString name = Text(FColumns, row, colName).trimmed();
        const QString type = Text(FColumns, row, colType).trimmed();
        QString error;
        int column = colName;
        if (name.isEmpty()) {
            error = QStringLiteral("Please input Field Name, Row: ") + n;
        } else if (const QString bad = FCreator->ValidateFieldName(name); !bad.isEmpty()) {
            // The row number is appended to the creator's message, giving for example "... Row:
            // 3".
            error = bad + rowText + n;
        } else if (type.isEmpty()) {
            error = QStringLiteral("Please select Data Type, Row: ") + n;
            column = colType;
        } else if (Checked(FColumns, row, colPrimaryKey) &&
                   FCreator->GetLobTypes().contains(type, Qt::CaseInsensitive)) {
            error = QStringLiteral("can not set primary key to data type ") + type;
            column = colPrimaryKey;
        } else if (const int earlier = names.indexOf(name); earlier >= 0) {
            error = QStringLiteral("Duplicate column name \"") + name + QStringLiteral("\" at row ") +
                    QString::number(earlier + 1) + QStringLiteral(" and row ") + n;
        }
        if (!error.isEmpty()) {
            FocusCell(grdColumns, row, column);
            return error;
        }
        names.append(name);
    }
    QStringList indexNames;
    // Indexes get the same treatment, but their column lists are only checked for being non-empty.
    for (int row = 0; row < FIndexes->rowCount(); ++row) {
        const QString n = QString::number(row + 1);
        const QString name = Text(FIndexes, row, idxName).trimmed();
        QString error;
        int column = idxName;
        if (name.isEmpty()) {
            error = QStringLiteral("Please input Index Name, Row: ") + n;
        } else if (const QString bad = FCreator->ValidateIndexName(name); !bad.isEmpty()) {
            error = bad + rowText + n;
        } else if (Text(FIndexes, row, idxColumns).trimmed().isEmpty()) {
            error = QStringLiteral("Please input Columns, Row: ") + n;
            column = idxColumns;
        } else if (const int earlier = indexNames.indexOf(name); earlier >= 0) {
            error = QStringLiteral("Duplicate index name \"") + name + QStringLiteral("\" at row ") +
                    QString::number(earlier + 1) + QStringLiteral(" and row ") + n;
        }
        if (!error.isEmpty()) {
            FocusCell(grdIndexes, row, column);
            return error;
        }
        indexNames.append(name);
    }
    // An empty result means every check passed.
    return {};
}

// Builds the SQL from the grids' current content without running it, and the form is not validated
// first.
void TCreateTableDlg::ViewSql() {
    TTableInfo info;
    BuildTableInfo(info);
    // The creator gets a pointer to a local, which is detached before it goes out of scope.
    FCreator->SetTableInfo(&info);
    FCreator->BuildSql();
    FSqlView->setPlainText(FCreator->GetSqlText());
    FCreator->SetTableInfo(nullptr);
    // Panel 1 is the SQL view added in the constructor.
    FPanels->setCurrentIndex(1);
    FViewButton->setText(QStringLiteral("View SQL"));
}

void TCreateTableDlg::ViewForm() {
    FPanels->setCurrentIndex(0);
    FViewButton->setText(QStringLiteral("View Form"));
}

void TCreateTableDlg::OkClick() {
    // A read-only dialog only shows a table, so OK just closes it and FCreated stays false.
    if (FReadOnly) {
        accept();
        return;
    }
    if (const QString error = CheckInput(); !error.isEmpty()) {
        Prompter().Error(this, error);
        return;
    }
    TTableInfo info;
    BuildTableInfo(info);
    FCreator->SetTableInfo(&info);
    QString failure;
    try {
        // Failure can come as a false result or as an exception, and both lead to the failure
        // message with the creator's SQL.
        FCreated = FCreator->CreateTable();
    } catch (const std::exception& e) {
        FCreated = false;
        failure = ExceptionMessage(e);
    }
    // The SQL is read before the info is detached, so the message can show the statement that was
    // built.
    const QString sql = FCreator->GetSqlText();
    FCreator->SetTableInfo(nullptr);
    ShowSqlMessage(FCreated ? QStringLiteral("Table created.")
                            : QStringLiteral("Table create failed.") +
                                  (failure.isEmpty() ? QString() : QLatin1Char('\n') + failure),
                   sql, !FCreated);
    // On failure the dialog stays open so the input can be corrected.
    if (FCreated) {
        accept();
    }
}

void TCreateTableDlg::ShowSqlMessage(const QString& message, const QString& sql, bool failed) {
    TSqlMessageForm form(this);
    form.ShowMessage(message, sql, failed);
}

bool TCreateTableDlg::Execute() {
    // FCreated is reset so a second Execute does not report an earlier creation.
    FCreated = false;
    // exec's result is ignored: Cancel, and OK in read-only mode, both return false because only a
    // successful OkClick sets FCreated.
    exec();
    return FCreated;
}
