#pragma once
// Splits an Oracle script into statements the way the usual command-line tools do: a ";" ends an SQL
// statement; a PL/SQL block (DECLARE, BEGIN, CREATE [OR REPLACE] FUNCTION/PROCEDURE/PACKAGE/TRIGGER/
// TYPE/LIBRARY) runs up to a line holding only "/", and keeps its own final ";". A "/" line also
// ends an SQL statement. Quotes (including q'[...]'), quoted names and comments are respected;
// comments before a statement and empty statements are dropped.

#include <QStringList>

QStringList SplitOracleScript(const QString& script);
