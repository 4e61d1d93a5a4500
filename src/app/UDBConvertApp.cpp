/*
 * Derives both database types from the product code, builds the pair of factories for them and
 * hands them, with the session object factory, to the command-line processor. The factory
 * accessors return null while no factories exist, that is before CreateObjects or after
 * FreeObjects. System and database info add server versions only for connections that are open.
 */
#include "app/UDBConvertApp.h"

#include "app/UDBConvertCmdLineProcessor.h"
#include "core/UDBTypeUtil.h"
#include "core/UException.h"
#include "core/UTextUtil.h"
#include "dac/UUniConnection.h"
#include "logon/UDBLogon.h"
#include "logon/UDBLogonOption.h"
#include "logon/UDBObjectFactory.h"
#include "plugin/UConvertFactories.h"
#include "plugin/UDBConvertObjectFactory.h"

namespace {
// The product code is split at this word: the text before it names the source type, the text after
// it the destination type.
const QString ProductSeparator = QStringLiteral("To");

bool IsOpen(const TDBObjectFactory* factory) {
    // A null factory, a missing connection and a closed one all count as not open, so the
    // accessors' results can be passed directly.
    return factory != nullptr && factory->GetConnection() != nullptr && factory->GetConnection()->Connected();
}
} // namespace

TDBConvertApp::TDBConvertApp(const QString& executablePath, const QStringList& arguments)
    : TConvertApp(executablePath, arguments) {}

TDBConvertApp::~TDBConvertApp() {
    // Called here so the FreeObjects override still runs while this class is alive; the base
    // destructor's later call then does nothing.
    Finalize();
}

TDBConvertApp* TDBConvertApp::DBConvertInstance() {
    TApp* app = TApp::InstanceOrNull();
    if (app == nullptr) {
        throw Exception(QStringLiteral("TDBConvertApp not create."));
    }
    auto* typed = dynamic_cast<TDBConvertApp*>(app);
    if (typed == nullptr) {
        throw Exception(QStringLiteral("Cast Error: TApp to TDBConvertApp, Real type: ") + app->ClassName());
    }
    return typed;
}

void TDBConvertApp::GetSourceDBType() {
    // For "MyToOra" the text before "To", "My", goes to PrefixToDBType.
    FSourceDBType = PrefixToDBType(TextBefore(ProductCode(), ProductSeparator));
}

void TDBConvertApp::GetDestDBType() {
    FDestDBType = PrefixToDBType(TextAfter(ProductCode(), ProductSeparator));
}

void TDBConvertApp::CreateObjects() {
    GetSourceDBType();
    GetDestDBType();
    // Both type names must be set first: the factories are built from them and the same-database
    // flag.
    FFactories = std::make_unique<TConvertFactories>(FSourceDBType, FDestDBType, IsSameDB());
}

void TDBConvertApp::FreeObjects() {
    FFactories.reset();
}

TDBObjectFactory* TDBConvertApp::SourceDBObjectFactory() const {
    return FFactories ? FFactories->Source() : nullptr;
}

TDBObjectFactory* TDBConvertApp::DestDBObjectFactory() const {
    return FFactories ? FFactories->Dest() : nullptr;
}

TDBConvertObjectFactory* TDBConvertApp::SourceConvertObjectFactory() const {
    return FFactories ? FFactories->SourceConvert() : nullptr;
}

TDBConvertObjectFactory* TDBConvertApp::DestConvertObjectFactory() const {
    return FFactories ? FFactories->DestConvert() : nullptr;
}

TLogonOption* TDBConvertApp::GetSourceLogonOption() const {
    // Null without factories; otherwise the option comes from the source factory's logon.
    return SourceDBObjectFactory() != nullptr ? SourceDBObjectFactory()->GetLogon()->GetLogonOption()
                                              : nullptr;
}

TLogonOption* TDBConvertApp::GetDestLogonOption() const {
    return DestDBObjectFactory() != nullptr ? DestDBObjectFactory()->GetLogon()->GetLogonOption() : nullptr;
}

// The processor borrows every factory; its exit code becomes the application's exit code whatever
// result it returns.
bool TDBConvertApp::RunCmdLine() {
    TDBConvertCmdLineProcessor processor;
    processor.SetParams(Arguments());
    processor.SetSessionObjectFactory(SessionObjectFactory());
    processor.SetDBObjectFactories(SourceDBObjectFactory(), DestDBObjectFactory());
    processor.SetConvertObjectFactories(SourceConvertObjectFactory(), DestConvertObjectFactory());
    const bool result = processor.RunProcessor();
    SetExitCode(processor.ExitCode());
    return result;
}

QString TDBConvertApp::GetSystemInfo() const {
    QString text = TConvertApp::GetSystemInfo();
    // Each version line is appended only while that end's connection is open.
    if (IsOpen(SourceDBObjectFactory())) {
        text += QStringLiteral("\r\nSource DB Version: ") +
                SourceDBObjectFactory()->GetConnection()->ServerVersion();
    }
    if (IsOpen(DestDBObjectFactory())) {
        text +=
            QStringLiteral("\r\nDest DB Version: ") + DestDBObjectFactory()->GetConnection()->ServerVersion();
    }
    return text;
}

QString TDBConvertApp::DBInfo(const TDBObjectFactory* factory) {
    if (!IsOpen(factory)) {
        return {};
    }
    return QStringLiteral("DB Type: ") + factory->GetDBType() + QStringLiteral("\r\nVersion: ") +
           factory->GetConnection()->ServerVersion();
}

QString TDBConvertApp::GetSourceDBInfo() const {
    return DBInfo(SourceDBObjectFactory());
}

QString TDBConvertApp::GetDestDBInfo() const {
    return DBInfo(DestDBObjectFactory());
}
