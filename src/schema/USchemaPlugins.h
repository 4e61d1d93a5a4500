#pragma once
// The plug-in look-ups the schema model needs: the key of a database type name and its dialect helper.

#include <QString>
#include <memory>

class TDBHelper;

// Lower-cased normal form of a type or provider name: "MySQL" and "Mysql" give "mysql".
QString DBTypeKey(const QString& typeName);
// The registered dialect helper of the type (raises when none is registered).
std::unique_ptr<TDBHelper> CreateDBHelperFor(const QString& typeName);
