#pragma once
// Creates the row readers, row writers and date parsers for one connection by composed class names.
// The connection is borrowed.

#include "core/UObject.h"
#include "write/UUniDBWriter.h"

#include <memory>

class TDateFormatParser;
class TUniConnection;
class TUniDBReader;

class TDBConvertObjectFactory : public TObject {
    PD_CLASS(TDBConvertObjectFactory)
public:
    static constexpr int DefaultReadBuffer = 50;

    void SetConnection(TUniConnection* connection) { FConnection = connection; }
    TUniConnection* GetConnection() const { return FConnection; }
    // NormalizeDBType of the connection's provider name.
    QString GetDBType() const;

    // Only "DB2" has a reader class of its own; every other type reads through the plain reader.
    QString GetReaderClassName() const;
    QString GetWriterClassName() const;
    static QString GetDateFormatParserClassName(const QString& dbType);

    // Bound to the connection, fetching GetReadBuffer() rows per round trip.
    std::unique_ptr<TUniDBReader> CreateReader() const;
    // The composed writer, bound to the connection; raises when it is no TUniDBWriter.
    std::unique_ptr<TUniDBWriter> CreateWriter() const;
    static std::unique_ptr<TDateFormatParser> CreateDateFormatParser(const QString& dbType);

    // Rows per fetch of readers: config.ini "DBRead"/"ReadBuffer", else "Unload"/"ReadBuffer";
    // a value outside 1..65535 gives 50.
    static int GetReadBuffer();

private:
    TUniConnection* FConnection = nullptr;
};
