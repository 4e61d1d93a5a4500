#pragma once
// Metadata kinds of the MySQL provider, read from information_schema (columns as UUniMetaData.h
// lists them). The schema restriction is TABLE_SCHEMA, else TABLE_CATALOG (MySQL has one catalog and
// calls its databases schemas), else the current database.

#include "core/UStringList.h"

class TMysqlConnection;
class TVirtualTable;

void ReadMysqlMetaData(TMysqlConnection& connection, const QString& kind, const TStringList& restrictions,
                       TVirtualTable& table);
