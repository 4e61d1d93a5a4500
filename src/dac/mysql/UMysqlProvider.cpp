/*
 * Registers a MySQL connection factory under "MySQL", with lexer rules for backslash escapes,
 * double-quoted strings, backtick identifiers and hash comments.
 */
#include "dac/mysql/UMysqlProvider.h"

#include "dac/mysql/UMysqlConnection.h"

void RegisterMysqlProvider() {
    TSqlLexRules rules;
    rules.BackslashEscapes = true;
    rules.DoubleQuotedStrings = true;
    rules.BacktickIdentifiers = true;
    rules.HashComments = true;
    RegisterUniProvider(
        QStringLiteral("MySQL"), [] { return std::make_unique<TMysqlConnection>(); }, rules);
}
