/*
 * Turns the borrowed connection's normalized provider name into class names, creates readers and
 * writers through the runtime registry and binds each one to that connection. Date parsers are
 * created from a database type alone, with no connection.
 */
#include "plugin/UDBConvertObjectFactory.h"

#include "core/UConfigIni.h"
#include "core/UDBTypeUtil.h"
#include "core/URttiUtil.h"
#include "dac/UUniConnection.h"
#include "format/UDateFormatParser.h"
#include "read/UUniDBReader.h"
#include "write/UUniDBWriter.h"

QString TDBConvertObjectFactory::GetDBType() const {
    // Without a connection the type is empty.
    return FConnection != nullptr ? NormalizeDBType(FConnection->ProviderName) : QString();
}

QString TDBConvertObjectFactory::GetReaderClassName() const {
    const QString dbType = GetDBType();
    if (dbType == QLatin1String("DB2")) {
        return ComposeClassName(dbType, QStringLiteral("Reader"));
    }
    return QStringLiteral("UUniDBReader.TUniDBReader");
}

QString TDBConvertObjectFactory::GetWriterClassName() const {
    return ComposeClassName(GetDBType(), QStringLiteral("Writer"));
}

QString TDBConvertObjectFactory::GetDateFormatParserClassName(const QString& dbType) {
    return TDateFormatParser::ClassNameFor(dbType);
}

std::unique_ptr<TUniDBReader> TDBConvertObjectFactory::CreateReader() const {
    auto reader = TRttiUtil::CreateObjectAs<TUniDBReader>(GetReaderClassName());
    reader->SetConnection(FConnection);
    // GetReadBuffer runs once for each reader created, not once per factory.
    reader->SetFetchRows(GetReadBuffer());
    return reader;
}

std::unique_ptr<TUniDBWriter> TDBConvertObjectFactory::CreateWriter() const {
    std::unique_ptr<TUniDBWriter> writer = TRttiUtil::CreateObjectAs<TUniDBWriter>(GetWriterClassName());
    writer->SetConnection(FConnection);
    return writer;
}

std::unique_ptr<TDateFormatParser> TDBConvertObjectFactory::CreateDateFormatParser(const QString& dbType) {
    return TRttiUtil::CreateObjectAs<TDateFormatParser>(GetDateFormatParserClassName(dbType));
}

int TDBConvertObjectFactory::GetReadBuffer() {
    int value =
        TConfigIni::ReadInteger(QStringLiteral("DBRead"), QStringLiteral("ReadBuffer"), DefaultReadBuffer);
    // A "DBRead" value equal to the default, whether set or missing, falls through to "Unload".
    // For example, a missing DBRead with Unload 200 gives 200. A DBRead of 0 is not the default,
    // so it fails the range check and gives 50 without consulting Unload.
    if (value == DefaultReadBuffer) {
        value = TConfigIni::ReadInteger(QStringLiteral("Unload"), QStringLiteral("ReadBuffer"),
                                        DefaultReadBuffer);
    }
    return value >= 1 && value <= 65535 ? value : DefaultReadBuffer;
}
