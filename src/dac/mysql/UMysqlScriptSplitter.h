#pragma once
// Splits a MySQL script into statements the way the mysql command-line client does: at the current
// delimiter (";" until a "DELIMITER xx" line changes it) outside quotes and comments. Statements come
// trimmed and without their delimiter; comment-only pieces are dropped, DELIMITER lines are never sent.

#include <QStringList>

QStringList SplitMysqlScript(const QString& script);
