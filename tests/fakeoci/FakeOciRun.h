#pragma once
// Statements the catalog runs: parsed once when prepared, then run with the bound elements of each
// iteration. Errors come back as Oracle's; a violation of the client contract is logged as one.

#include "FakeOciCatalog.h"
#include "FakeOciTypes.h"

namespace fake {

struct CatalogPlan {
    Statement statement;
    std::optional<ErrorRecord> parseError; // reported when the statement runs, as Oracle does
};

// The plan of a statement the catalog runs; null when the catalog is off or the statement is not
// one of its shapes.
std::shared_ptr<CatalogPlan> PlanStatement(const Stmt& stmt);

// DDL and ALTER SESSION (once per execution).
std::optional<ErrorRecord> RunCatalogOnce(Stmt& stmt);
// One iteration of INSERT, UPDATE, DELETE or MERGE with the elements of row; changed counts rows.
std::optional<ErrorRecord> RunCatalogIteration(Stmt& stmt, ub4 row, ub4& changed);
// True when the catalog answers every table and view the query reads.
bool CatalogReads(const Stmt& stmt, const Statement& statement);
// A query: its columns and rows.
std::optional<ErrorRecord> RunCatalogQuery(Stmt& stmt, ub4 row, std::vector<Column>& columns,
                                           std::vector<Row>& rows);

// Shared by the runners.
QString CurrentSchema(const Stmt& stmt);
Nls& SessionNls(Stmt& stmt);
// The table a statement names ([owner.]name under Oracle's rules): ORA-00942 when there is none.
CatTable& ResolveTable(const Stmt& stmt, const Name& owner, const Name& table);
// A column of the table: ORA-00904 when there is none.
int ResolveColumn(const CatTable& table, const Name& column);
// The value of an expression for element row; target is the column it goes into (binds into national
// columns must carry the national form).
Value Evaluate(Stmt& stmt, const Expr& expr, ub4 row, const CatTable* table, const CatColumn* target);
// Describe of a catalog column, as a query's column.
Column DescribeColumn(const CatColumn& column, const QString& name);

} // namespace fake
