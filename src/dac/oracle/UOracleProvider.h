#pragma once
// Registers the Oracle provider of the data-access layer under the name "Oracle".

void RegisterOracleProvider();
