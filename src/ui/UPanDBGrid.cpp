/*
 * Adds copy, paste and font commands to a QTableView. Clicks on a column title, a row number, a
 * cell or the top-left corner each set FSelect, and a title click also sets FColumn. CopyText
 * later reads that state to decide what goes on the clipboard. The popup is the widget's own
 * action list. Copy and Paste are also bound to the platform copy and paste keys while the grid
 * has focus. Values are read from the model's edit role and titles from its horizontal display
 * header. Paste writes the clipboard text back into the current index through setData.
 */
#include "ui/UPanDBGrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontDialog>
#include <QGuiApplication>
#include <QHeaderView>

namespace {
// Each copied line ends in CR LF, and cells within a line are separated by a tab.
const QString Crlf = QStringLiteral("\r\n");
const QChar Tab = u'\t';
} // namespace

TPanDBGrid::TPanDBGrid(QWidget* parent) : QTableView(parent) {
    verticalHeader()->setMinimumWidth(30);
    // Rows are one font line plus 6 pixels high; for example, a 14-pixel font gives 20-pixel rows.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TPanDBGrid::OnColumnClicked);
    connect(verticalHeader(), &QHeaderView::sectionClicked, this,
            [this] { FSelect = TDBGridSelectOptions::Row; });
    connect(this, &QTableView::clicked, this, [this] { FSelect = TDBGridSelectOptions::Cell; });
    // The first QAbstractButton child is taken as the top-left corner button. When there is none,
    // no click can set the All state.
    if (auto* corner = findChild<QAbstractButton*>()) {
        connect(corner, &QAbstractButton::clicked, this, [this] { FSelect = TDBGridSelectOptions::All; });
    }
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // Each action is added to the widget's own list, and Qt::ActionsContextMenu shows that list as
    // the popup.
    auto add = [this](const char* name, const QString& caption, const QString& hint) {
        auto* action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        action->setToolTip(hint);
        addAction(action);
        return action;
    };
    connect(add("miGridFont", tr("Font"), tr("Font")), &QAction::triggered, this, [this] {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, font(), this);
        if (ok) {
            setFont(chosen);
        }
    });
    auto* copy = add("miGridCopy", tr("Copy"), tr("Copy From Grid"));
    copy->setShortcut(QKeySequence::Copy);
    // WidgetShortcut makes the copy key act only while the grid itself has focus.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &TPanDBGrid::Copy);
    auto* paste = add("miGridPaste", tr("Paste"), tr("Paste To Grid"));
    paste->setShortcut(QKeySequence::Paste);
    paste->setShortcutContext(Qt::WidgetShortcut);
    connect(paste, &QAction::triggered, this, &TPanDBGrid::Paste);
}

void TPanDBGrid::OnColumnClicked(int column) {
    FSelect = TDBGridSelectOptions::Column;
    FColumn = column;
}

QString TPanDBGrid::Text(int row, int column) const {
    // Reads the edit role, the same role that Paste writes through setData.
    return model()->index(row, column).data(Qt::EditRole).toString();
}

QString TPanDBGrid::Title(int column) const {
    return model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

QString TPanDBGrid::CopyText() const {
    const QAbstractItemModel* m = model();
    if (m == nullptr || m->rowCount() == 0) {
        return {};
    }
    const int rows = m->rowCount();
    const int columns = m->columnCount();
    // Row uses the current row, or row 0 when nothing is current.
    const int current = currentIndex().isValid() ? currentIndex().row() : 0;
    const auto joined = [this, columns](int row) {
        QStringList values;
        for (int c = 0; c < columns; ++c) {
            values << Text(row, c);
        }
        return values.join(Tab);
    };
    QString text;
    // Column gives the title, then each row's value. Row gives one tab-joined line with no CR LF.
    // Cell gives one value. All gives a title line, then every row. For example, All on 2 rows and
    // 3 columns gives 3 lines, each ending in CR LF.
    switch (FSelect) {
    case TDBGridSelectOptions::Column: {
        // FColumn comes from the last title click, which sets the Column state together with it.
        text = Title(FColumn) + Crlf;
        for (int r = 0; r < rows; ++r) {
            text += Text(r, FColumn) + Crlf;
        }
        break;
    }
    case TDBGridSelectOptions::Row:
        text = joined(current);
        break;
    case TDBGridSelectOptions::Cell:
        text = currentIndex().isValid() ? Text(current, currentIndex().column()) : QString();
        break;
    case TDBGridSelectOptions::All: {
        QStringList titles;
        for (int c = 0; c < columns; ++c) {
            titles << Title(c);
        }
        text = titles.join(Tab) + Crlf;
        for (int r = 0; r < rows; ++r) {
            text += joined(r) + Crlf;
        }
        break;
    }
    case TDBGridSelectOptions::None:
        break;
    }
    return text;
}

void TPanDBGrid::Copy() {
    // The wait cursor covers building the text of every row. An empty text leaves the clipboard
    // unchanged.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const QString text = CopyText();
    if (!text.isEmpty()) {
        QApplication::clipboard()->setText(text);
    }
    QGuiApplication::restoreOverrideCursor();
}

void TPanDBGrid::Paste() {
    const QModelIndex index = currentIndex();
    if (index.isValid() && model() != nullptr) {
        model()->setData(index, QApplication::clipboard()->text(), Qt::EditRole);
    }
}

void TPanDBGrid::CommitEdit() {
    // Only an open editor in EditingState is committed, then closed with no move to another cell.
    // When no edit is under way, nothing happens.
    if (QWidget* editor = indexWidget(currentIndex()); editor != nullptr && state() == EditingState) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}
