#pragma once
// An in-memory row source for tests of the reader wrappers and the file sinks. Positioning and
// counting behave like the database reader: forward only, rows from 1, count -1 when unknown.

#include "read/UDataReader.h"

#include <QList>
#include <QStringList>

class TMemoryDataReader : public TDataReader {
public:
    TMemoryDataReader(QStringList names, QList<QStringList> rows)
        : Names(std::move(names)), Rows(std::move(rows)) {}

    // Rows 1..n with one column "ID" holding the row number.
    static TMemoryDataReader Numbered(int n) {
        QList<QStringList> rows;
        for (int i = 1; i <= n; ++i) {
            rows.append({QString::number(i)});
        }
        return TMemoryDataReader({QStringLiteral("ID")}, rows);
    }

    QStringList Names;
    QList<QStringList> Rows;
    bool CountUnknown = false;
    bool Header = false;
    QString BadFileName;

    void Open() override {
        FOpen = true;
        RowIndex = 1;
    }
    void Close() override { FOpen = false; }
    void GotoIndex(int index) override {
        while (RowIndex < index) {
            Next();
        }
    }
    bool HasNext() override { return FOpen && RowIndex <= Rows.size(); }
    void Next() override { ++RowIndex; }
    QString GetFieldName(int index) override { return Names.at(index); }
    QString GetValue(int index) override { return Rows.at(RowIndex - 1).at(index); }
    int GetRecordCount() override { return !FOpen ? 0 : CountUnknown ? -1 : static_cast<int>(Rows.size()); }
    int GetFieldCount() override { return static_cast<int>(Names.size()); }
    bool HasHeaderRow() override { return Header; }
    QString GetSourceDesc() override { return QStringLiteral("memory"); }
    QString GetBadFileName() override { return BadFileName; }

private:
    bool FOpen = false;
};
