#pragma once
// Registers the MySQL provider (MariaDB Connector/C) under the provider name "MySQL".

void RegisterMysqlProvider();
