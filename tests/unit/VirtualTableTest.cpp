#include "dac/UVirtualTable.h"

#include <gtest/gtest.h>

// Rows lie in one block: a field added later, a last row taken back and a cleared table must each
// leave every other value where it was.
TEST(VirtualTable, RowsKeepTheirValuesThroughFieldAddedRowDeletedAndClear) {
    TVirtualTable table;
    table.AddField(QStringLiteral("id"), ftInteger);
    table.AddField(QStringLiteral("name"), ftString);
    for (int row = 0; row < 3; ++row) {
        table.Append();
        table.SetValue(0, row);
        table.SetValue(1, QStringLiteral("n%1").arg(row));
    }
    table.AddField(QStringLiteral("note"), ftString);
    table.SetValue(1, 2, QStringLiteral("late"));
    ASSERT_EQ(table.RecordCount(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(table.Value(row, 0).toInt(), row);
        EXPECT_EQ(table.Value(row, 1).toString(), QStringLiteral("n%1").arg(row));
    }
    EXPECT_FALSE(table.Value(0, 2).isValid());
    EXPECT_EQ(table.AsString(1, QStringLiteral("NOTE")), QStringLiteral("late"));

    table.Append();
    EXPECT_FALSE(table.Value(3, 0).isValid()); // a new row is all null
    table.DeleteLast();
    EXPECT_EQ(table.RecordCount(), 3);
    EXPECT_EQ(table.Value(2, 1).toString(), QStringLiteral("n2"));

    table.Clear();
    EXPECT_EQ(table.RecordCount(), 0);
    EXPECT_EQ(table.FieldCount(), 3);
    table.Append();
    EXPECT_FALSE(table.Value(0, 1).isValid()); // nothing of the rows before
}
