#pragma once
// Where the Oracle client installation is: ORACLE_HOME from the environment, else the folder of the
// client library the provider would load (an Instant Client folder is its own home; the lib folder of
// a full client stands for the folder above it). TNS_ADMIN from the environment, else
// $ORACLE_HOME/network/admin.

#include <QString>

class TOracleHome {
public:
    // "" when no client is installed.
    static QString GetOracleHome();
    // "" when neither TNS_ADMIN nor an Oracle home is known.
    static QString GetTnsAdmin();
    // Value "ORACLE_HOME" or "TNS_ADMIN" by name, "" for any other name.
    static QString GetValue(const QString& name);
};
