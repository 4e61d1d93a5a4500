/*
 * Picks, by class name, the reader, writer and date-format parser for the database behind a
 * connection, and reads the read-buffer setting. Class names are composed from the normalized
 * provider name and created through RTTI.
 */
#include "db/UDBConvertObjectFactory.h"

#include "core/UConfigIni.h"
#include "core/URttiUtil.h"
#include "dac/UUniConnection.h"
#include "db/UDBTypeUtil.h"
#include "write/UUniDBWriter.h"

QString TDBConvertObjectFactory::GetDBType() const {
    // Without a connection the database type is empty, and every composed class name is built from
    // that empty type.
    return FConnection != nullptr ? NormalizeDBType(FConnection->ProviderName) : QString();
}

QString TDBConvertObjectFactory::GetReaderClassName() const {
    const QString dbType = GetDBType();
    // Only DB2 has its own reader; every other database uses the generic one.
    if (dbType == QLatin1String("DB2")) {
        return ComposeClassName(dbType, QStringLiteral("Reader"));
    }
    return QStringLiteral("UUniDBReader.TUniDBReader");
}

QString TDBConvertObjectFactory::GetWriterClassName() const {
    return ComposeClassName(GetDBType(), QStringLiteral("Writer"));
}

QString TDBConvertObjectFactory::GetDateFormatParserClassName(const QString& dbType) {
    return ComposeClassName(dbType, QStringLiteral("DateFormatParser"));
}

std::unique_ptr<TObject> TDBConvertObjectFactory::CreateReader() const {
    return TRttiUtil::CreateObject(GetReaderClassName());
}

std::unique_ptr<TUniDBWriter> TDBConvertObjectFactory::CreateWriter() const {
    std::unique_ptr<TUniDBWriter> writer = TRttiUtil::CreateObjectAs<TUniDBWriter>(GetWriterClassName());
    // The writer is bound to the same connection the type was taken from.
    writer->SetConnection(FConnection);
    return writer;
}

std::unique_ptr<TObject> TDBConvertObjectFactory::CreateDateFormatParser(const QString& dbType) {
    return TRttiUtil::CreateObject(GetDateFormatParserClassName(dbType));
}

int TDBConvertObjectFactory::GetReadBuffer() {
    int value =
        TConfigIni::ReadInteger(QStringLiteral("DBRead"), QStringLiteral("ReadBuffer"), DefaultReadBuffer);
    // The Unload section is read whenever DBRead gives the default, including when DBRead sets it
    // explicitly.
    if (value == DefaultReadBuffer) {
        value = TConfigIni::ReadInteger(QStringLiteral("Unload"), QStringLiteral("ReadBuffer"),
                                        DefaultReadBuffer);
    }
    // Values outside 1 to 65535 fall back to the default: 0 and 70000 both give DefaultReadBuffer.
    return value >= 1 && value <= 65535 ? value : DefaultReadBuffer;
}
