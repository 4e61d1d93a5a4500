#pragma once
// What a query source may run: one statement that returns rows. The text is judged after the
// provider's own splitter has cut it into statements (quotes, comments and delimiters as the
// server's tools read them), before anything of it is sent.

#include <QStringList>

// The first word of a statement, lower-cased, after blanks, comments and opening parentheses. A
// MySQL "/*!" comment is text the server runs, so it is not skipped.
QString LeadingKeyword(const QString& statement);

// Empty when statements is one statement that returns rows (SELECT, WITH, VALUES, TABLE); else the
// message that says why the query source is refused.
QString RowQueryProblem(const QStringList& statements);
