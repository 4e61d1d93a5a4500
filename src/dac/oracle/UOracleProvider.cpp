#include "dac/oracle/UOracleProvider.h"

#include "dac/oracle/UOracleConnection.h"

// Registers a factory that makes a new TOracleConnection under "Oracle".
void RegisterOracleProvider() {
    RegisterUniProvider(QStringLiteral("Oracle"), [] { return std::make_unique<TOracleConnection>(); });
}
