/*
 * Builds and tears down the conversion application's shared objects. Initialize registers the
 * instance, asks the derived class for its session object factory and its own objects, publishes
 * the factory and the date setting in the global store, then builds the logon batch file creator
 * and the session manager that borrows it. Finalize undoes this once, clearing the global factory
 * and the instance only while they still point at this object.
 */
#include "app/UConvertApp.h"

#include "batch/ULogonBatchFileCreator.h"
#include "core/UErrorReport.h"
#include "core/UException.h"
#include "core/ULog.h"
#include "session/UConvertGlobalStore.h"
#include "session/UConvertSessionObjectFactory.h"
#include "session/USessionManager.h"

TConvertApp::TConvertApp(const QString& executablePath, const QStringList& arguments)
    : TApp(executablePath, arguments) {}

TConvertApp::~TConvertApp() {
    Finalize();
}

void TConvertApp::CheckNoInstance() {
    if (TApp::InstanceOrNull() != nullptr) {
        // An existing instance aborts silently before the new object is constructed.
        throw EAbort();
    }
}

TConvertApp* TConvertApp::ConvertInstance() {
    TApp* app = TApp::InstanceOrNull();
    if (app == nullptr) {
        throw Exception(QStringLiteral("TConvertApp not create."));
    }
    auto* typed = dynamic_cast<TConvertApp*>(app);
    if (typed == nullptr) {
        throw Exception(QStringLiteral("Cast Error: TApp to TConvertApp, Real type: ") + app->ClassName());
    }
    return typed;
}

void TConvertApp::Initialize() {
    SetInstance(this);
    try {
        FSessionObjectFactory = CreateSessionObjectFactory();
        CreateObjects();
        ConvertGlobalStore::SetSessionObjectFactory(FSessionObjectFactory.get());
        ConvertGlobalStore::SetDateTimeAsText(DateTimeAsText());
        FLogonBatchFileCreator = std::make_unique<TLogonBatchFileCreator>();
        FLogonBatchFileCreator->SetLogonOptions(GetSourceLogonOption(), GetDestLogonOption());
        FSessionManager = std::make_unique<TSessionManager>();
        FSessionManager->SetBatchFileCreator(FLogonBatchFileCreator.get());
    } catch (const std::exception& e) {
        const QString message = ExceptionMessage(e);
        TLog::GetGlobalLogger()->Error(message);
        ShowErrorReport(message);
        // Finalize runs before the abort so neither the instance nor the global factory is left
        // pointing at an object whose creation failed.
        Finalize();
        throw EAbort();
    }
}

void TConvertApp::Finalize() {
    // Called from destructors and from a failed Initialize; the flag makes every call after the
    // first do nothing.
    if (FFinalized) {
        return;
    }
    FFinalized = true;
    // Clears the store only while it still holds this object's factory, so a factory published by
    // another object stays.
    if (ConvertGlobalStore::SessionObjectFactory() == FSessionObjectFactory.get()) {
        ConvertGlobalStore::SetSessionObjectFactory(nullptr);
    }
    FSessionObjectFactory.reset();
    FreeObjects();
    FSessionManager.reset();
    FLogonBatchFileCreator.reset();
    if (TApp::InstanceOrNull() == this) {
        SetInstance(nullptr);
    }
}

void TConvertApp::Run() {
    TApp::Run();
}
