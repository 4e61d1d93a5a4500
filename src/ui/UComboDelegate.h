#pragma once
// A grid cell edited with a combo box of fixed choices (editable when free text is allowed).

#include <QStyledItemDelegate>

class TComboDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TComboDelegate(QStringList items, bool editable, QObject* parent = nullptr)
        : QStyledItemDelegate(parent), FItems(std::move(items)), FEditable(editable) {}
    void SetItems(const QStringList& items) { FItems = items; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    QStringList FItems;
    bool FEditable;
};
