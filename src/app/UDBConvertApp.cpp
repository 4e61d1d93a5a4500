#include "app/UDBConvertApp.h"

#include "app/UDBConvertCmdLineProcessor.h"
#include "core/UDBTypeUtil.h"
#include "core/UException.h"
#include "core/UTextUtil.h"
#include "dac/UUniConnection.h"
#include "logon/UDBGlobalStore.h"
#include "logon/UDBLogon.h"
#include "logon/UDBLogonOption.h"
#include "logon/UDBObjectFactory.h"
#include "plugin/UDBConvertGlobalStore.h"
#include "plugin/UDBConvertObjectFactory.h"

namespace {
const QString ProductSeparator = QStringLiteral("To");

bool IsOpen(const TDBObjectFactory* factory) {
    return factory != nullptr && factory->GetConnection() != nullptr && factory->GetConnection()->Connected();
}
} // namespace

TDBConvertApp::TDBConvertApp(const QString& executablePath, const QStringList& arguments)
    : TConvertApp(executablePath, arguments) {}

TDBConvertApp::~TDBConvertApp() {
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
    FSourceDBType = PrefixToDBType(TextBefore(ProductCode(), ProductSeparator));
}

void TDBConvertApp::GetDestDBType() {
    FDestDBType = PrefixToDBType(TextAfter(ProductCode(), ProductSeparator));
}

std::unique_ptr<TDBObjectFactory> TDBConvertApp::NewDBObjectFactory(const QString& dbType) {
    if (dbType.isEmpty()) {
        return nullptr;
    }
    return std::make_unique<TDBObjectFactory>(dbType);
}

std::unique_ptr<TDBConvertObjectFactory>
TDBConvertApp::NewConvertObjectFactory(const TDBObjectFactory* factory) {
    auto convert = std::make_unique<TDBConvertObjectFactory>();
    if (factory != nullptr) {
        convert->SetConnection(factory->GetConnection());
    }
    return convert;
}

void TDBConvertApp::CreateObjects() {
    GetSourceDBType();
    GetDestDBType();
    FSourceDBObjectFactory = NewDBObjectFactory(FSourceDBType);
    if (IsSameDB()) {
        FDestDBObjectFactory = FSourceDBObjectFactory.get();
    } else {
        FOwnedDestDBObjectFactory = NewDBObjectFactory(FDestDBType);
        FDestDBObjectFactory = FOwnedDestDBObjectFactory.get();
    }
    FSourceConvertObjectFactory = NewConvertObjectFactory(FSourceDBObjectFactory.get());
    FDestConvertObjectFactory = NewConvertObjectFactory(FDestDBObjectFactory);
    DBGlobalStore::SetSourceDBObjectFactory(FSourceDBObjectFactory.get());
    DBGlobalStore::SetDestDBObjectFactory(FDestDBObjectFactory);
    DBConvertGlobalStore::SetSourceConvertObjectFactory(FSourceConvertObjectFactory.get());
    DBConvertGlobalStore::SetDestConvertObjectFactory(FDestConvertObjectFactory.get());
}

void TDBConvertApp::FreeObjects() {
    // Nothing may reach the factories through the stores once they are gone.
    if (DBGlobalStore::SourceDBObjectFactory() == FSourceDBObjectFactory.get()) {
        DBGlobalStore::SetSourceDBObjectFactory(nullptr);
    }
    if (DBGlobalStore::DestDBObjectFactory() == FDestDBObjectFactory) {
        DBGlobalStore::SetDestDBObjectFactory(nullptr);
    }
    if (DBConvertGlobalStore::SourceConvertObjectFactory() == FSourceConvertObjectFactory.get()) {
        DBConvertGlobalStore::SetSourceConvertObjectFactory(nullptr);
    }
    if (DBConvertGlobalStore::DestConvertObjectFactory() == FDestConvertObjectFactory.get()) {
        DBConvertGlobalStore::SetDestConvertObjectFactory(nullptr);
    }
    FSourceDBObjectFactory.reset();
    FDestDBObjectFactory = nullptr;
    FOwnedDestDBObjectFactory.reset();
    FSourceConvertObjectFactory.reset();
    FDestConvertObjectFactory.reset();
}

TLogonOption* TDBConvertApp::GetSourceLogonOption() const {
    return FSourceDBObjectFactory ? FSourceDBObjectFactory->GetLogon()->GetLogonOption() : nullptr;
}

TLogonOption* TDBConvertApp::GetDestLogonOption() const {
    return FDestDBObjectFactory != nullptr ? FDestDBObjectFactory->GetLogon()->GetLogonOption() : nullptr;
}

bool TDBConvertApp::RunCmdLine() {
    TDBConvertCmdLineProcessor processor;
    processor.SetParams(Arguments());
    processor.SetSessionObjectFactory(SessionObjectFactory());
    processor.SetDBObjectFactories(FSourceDBObjectFactory.get(), FDestDBObjectFactory);
    processor.SetConvertObjectFactories(FSourceConvertObjectFactory.get(), FDestConvertObjectFactory.get());
    const bool result = processor.RunProcessor();
    SetExitCode(processor.ExitCode());
    return result;
}

QString TDBConvertApp::GetSystemInfo() const {
    QString text = TConvertApp::GetSystemInfo();
    if (IsOpen(FSourceDBObjectFactory.get())) {
        text += QStringLiteral("\r\nSource DB Version: ") +
                FSourceDBObjectFactory->GetConnection()->ServerVersion();
    }
    if (IsOpen(FDestDBObjectFactory)) {
        text +=
            QStringLiteral("\r\nDest DB Version: ") + FDestDBObjectFactory->GetConnection()->ServerVersion();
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
    return DBInfo(FSourceDBObjectFactory.get());
}

QString TDBConvertApp::GetDestDBInfo() const {
    return DBInfo(FDestDBObjectFactory);
}
