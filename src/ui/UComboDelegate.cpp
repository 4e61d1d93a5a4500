/*
 * Edits a cell through a combo box built from the delegate's current choices, preselects the
 * cell's text and writes the box's text back on commit.
 */
#include "ui/UComboDelegate.h"

#include <QComboBox>

QWidget* TComboDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                      const QModelIndex&) const {
    auto* box = new QComboBox(parent);
    box->setEditable(FEditable);
    box->addItems(FItems);
    return box;
}

void TComboDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* box = static_cast<QComboBox*>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    // findText needs an exact match; a value outside the choices is shown as typed text only when
    // the box is editable.
    const int found = box->findText(text);
    if (found >= 0) {
        box->setCurrentIndex(found);
    } else if (FEditable) {
        box->setEditText(text);
    }
}

void TComboDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                  const QModelIndex& index) const {
    model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
}
