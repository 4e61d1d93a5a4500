#pragma once
// The result grid of the SQL window: record numbers in the row header and a copy-selection state made
// by where the user last clicked (a column title, a row number, a cell, or the top-left corner). Its
// popup copies by that state, pastes into the current cell and changes the font. Copies cover the
// rows read so far.

#include <QTableView>

enum class TDBGridSelectOptions { None, Column, Row, Cell, All };

class TPanDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TPanDBGrid(QWidget* parent = nullptr);

    TDBGridSelectOptions SelectOption() const { return FSelect; }
    // The text "Copy" puts on the clipboard (empty without rows).
    QString CopyText() const;
    void Copy();
    // The clipboard's text becomes the current cell's value.
    void Paste();
    // Ends an edit under way, keeping the typed value.
    void CommitEdit();

private:
    void OnColumnClicked(int column);
    QString Text(int row, int column) const;
    QString Title(int column) const;

    TDBGridSelectOptions FSelect = TDBGridSelectOptions::None;
    int FColumn = -1;
};
