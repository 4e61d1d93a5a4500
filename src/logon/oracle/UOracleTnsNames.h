#pragma once
// The connect aliases defined in tnsnames.ora, for the alias box of the Oracle logon.

#include <QString>
#include <QStringList>

class TOracleTnsNames {
public:
    // The file read: TNS_ADMIN/tnsnames.ora, else $ORACLE_HOME/network/admin/tnsnames.ora, else
    // $ORACLE_HOME/net80/admin/tnsnames.ora; "" when none exists.
    static QString GetFileName();
    // Aliases of that file in file order; empty when there is none or it cannot be read.
    static QStringList GetAliases();
    // Aliases of a file's text: lines starting with "#" are comments; at parenthesis depth 0 names are
    // built from words, numbers and "-", with ".WORLD" dropped, and each "=" ends one.
    static QStringList ParseAliases(const QString& text);
};
