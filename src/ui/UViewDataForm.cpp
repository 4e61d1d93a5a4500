/*
 * Shows query rows from a TViewDataModel in a read-only grid, with navigation buttons, a record
 * count, a status line and a Stop button. SetFactory must come before Open, which reads through
 * the factory's connection. Open asks for a record count only when the dictionary judges the text
 * a simple select. The model's Opened, BlockLoaded and Failed signals update the count, size the
 * columns on the first rows and refresh the status. Stop and every close cancel the model's
 * reading.
 */
#include "ui/UViewDataForm.h"

#include "dac/UUniConnection.h"
#include "logon/UDBDictionary.h"
#include "logon/UDBObjectFactory.h"
#include "ui/UPrompter.h"
#include "ui/UViewDataModel.h"
#include "ui/UWindowGeometry.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Widest a column may get from automatic sizing, in pixels.
constexpr int MaxColumnWidth = 200;
} // namespace

TViewDataForm::TViewDataForm(QWidget* parent) : QDialog(parent), FModel(new TViewDataModel(this)) {
    setObjectName(QStringLiteral("ViewDataForm"));
    setWindowTitle(QStringLiteral("View Data"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    // Steps for Move: -2 and 2 jump to the first and last row, -1 and 1 move by one.
    const std::pair<const char*, int> moves[] = {{"First", -2}, {"Prior", -1}, {"Next", 1}, {"Last", 2}};
    for (const auto& [caption, step] : moves) {
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("nav") + QLatin1String(caption));
        button->setText(QLatin1String(caption));
        button->setToolTip(QLatin1String(caption) + QStringLiteral(" record"));
        const int s = step;
        connect(button, &QToolButton::clicked, this, [this, s] { Move(s); });
        top->addWidget(button);
    }
    FRecordCount = new QLabel(this);
    FRecordCount->setObjectName(QStringLiteral("lblRecordCount"));
    top->addSpacing(12);
    top->addWidget(FRecordCount);
    top->addStretch(1);
    layout->addLayout(top);
    FGrid = new QTableView(this);
    FGrid->setObjectName(QStringLiteral("grdData"));
    FGrid->setModel(FModel);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->horizontalHeader()->setStretchLastSection(true);
    // Each row is the font height plus 6 pixels.
    FGrid->verticalHeader()->setDefaultSectionSize(FGrid->fontMetrics().height() + 6);
    layout->addWidget(FGrid, 1);
    auto* bottom = new QHBoxLayout;
    FStatus = new QLabel(this);
    FStatus->setObjectName(QStringLiteral("lblStatus"));
    FStop = new QPushButton(tr("&Stop"), this);
    FStop->setObjectName(QStringLiteral("btnStop"));
    auto* close = new QPushButton(tr("Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    // As the default button, Close is pressed by Enter.
    close->setDefault(true);
    bottom->addWidget(FStatus, 1);
    bottom->addWidget(FStop);
    bottom->addWidget(close);
    layout->addLayout(bottom);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(FStop, &QPushButton::clicked, this, [this] {
        FModel->Cancel();
        UpdateStatus();
    });
    connect(FModel, &TViewDataModel::Opened, this, &TViewDataForm::OnOpened);
    connect(FModel, &TViewDataModel::BlockLoaded, this, &TViewDataForm::OnBlock);
    connect(FModel, &TViewDataModel::Failed, this, &TViewDataForm::OnFailed);
    resize(900, 560);
    WindowGeometry::Restore(this);
}

TViewDataForm::~TViewDataForm() = default;

void TViewDataForm::SetFactory(TDBObjectFactory* factory) {
    FFactory = factory;
}

void TViewDataForm::Open(const QString& sql) {
    FCounting = FFactory->GetDictionary()->IsSimpleSelect(sql);
    // The first block that brings rows sizes the columns again for this query.
    FSized = false;
    FModel->Open(*FFactory->GetConnection(), sql, FCounting);
    FRecordCount->clear();
    UpdateStatus();
}

void TViewDataForm::ShowData(const QString& sql) {
    Open(sql);
    exec();
}

void TViewDataForm::OnOpened() {
    // A negative RecordCount is not shown, and the label stays empty.
    if (FCounting && FModel->RecordCount() >= 0) {
        FRecordCount->setText(QString::number(FModel->RecordCount()) + QStringLiteral(" Records"));
    }
    UpdateStatus();
}

void TViewDataForm::OnBlock() {
    if (!FSized && FModel->rowCount() > 0) {
        FSized = true;
        FGrid->resizeColumnsToContents(); // sized on the first block only; capped by the header
        for (int i = 0; i < FModel->columnCount(); ++i) {
            if (FGrid->columnWidth(i) > MaxColumnWidth) {
                FGrid->setColumnWidth(i, MaxColumnWidth);
            }
        }
    }
    UpdateStatus();
}

void TViewDataForm::OnFailed(const QString& message) {
    UpdateStatus();
    Prompter().Error(this, message);
}

void TViewDataForm::UpdateStatus() {
    QString text;
    // Checks in order: loading, then a failure, then whether all rows were read. For example, 500
    // rows with more to come gives "500 rows read; scroll down for more."
    if (FModel->IsLoading()) {
        text = QStringLiteral("Reading ...");
    } else if (!FModel->Error().isEmpty()) {
        text = QStringLiteral("Reading failed.");
    } else if (FModel->AtEnd()) {
        text = QString::number(FModel->RowsRead()) + QStringLiteral(" rows read, all shown.");
    } else {
        text = QString::number(FModel->RowsRead()) + QStringLiteral(" rows read; scroll down for more.");
    }
    // When more rows were read than the grid holds, the text adds how many rows the grid keeps.
    if (FModel->RowsRead() > FModel->rowCount()) {
        text += QStringLiteral(" The grid keeps the last ") + QString::number(FModel->MaxRowsKept()) +
                QStringLiteral(" rows.");
    }
    FStatus->setText(text);
    // Stop stays enabled until the model reports its end.
    FStop->setEnabled(!FModel->AtEnd());
}

void TViewDataForm::Move(int step) {
    const int rows = FModel->rowCount();
    if (rows == 0) {
        return;
    }
    // Without a current row, steps count from the first row.
    int row = FGrid->currentIndex().isValid() ? FGrid->currentIndex().row() : 0;
    switch (step) {
    case -2:
        row = 0;
        break;
    case 2:
        row = rows - 1;
        break;
    default:
        // Prior and Next are clamped to the grid; for example, Next on row 49 of 50 rows stays on
        // row 49.
        row = qBound(0, row + step, rows - 1);
    }
    FGrid->setCurrentIndex(FModel->index(row, 0));
    FGrid->scrollTo(FModel->index(row, 0));
}

void TViewDataForm::done(int result) {
    // Reading is cancelled on every close, accepted or rejected, before the geometry is saved.
    FModel->Cancel();
    WindowGeometry::Save(this);
    QDialog::done(result);
}
