#pragma once
// The conversion application: single-instance guard, creation hooks, the session object factory and
// the global conversion stores. Construct through Create<T>() so the hooks run on the full object.

#include "app/UApp.h"

class TConvertSessionObjectFactory;
class TLogonBatchFileCreator;
class TSessionManager;
class TLogonOption;

class TConvertApp : public TApp {
    PD_CLASS(TConvertApp)
public:
    ~TConvertApp() override;

    static TConvertApp* ConvertInstance(); // raises "TConvertApp not create."

    // Builds the single application object: aborts silently (EAbort) when one exists already;
    // a failure while creating its objects is reported and then aborts silently too.
    template <class T> static std::unique_ptr<T> Create(const QString& exe, const QStringList& args) {
        CheckNoInstance();
        std::unique_ptr<T> app(new T(exe, args));
        app->Initialize();
        return app;
    }

    void Run() override;

    virtual void CreateObjects() = 0;
    virtual void FreeObjects() {}
    virtual std::unique_ptr<TConvertSessionObjectFactory> CreateSessionObjectFactory() = 0;
    virtual bool DateTimeAsText() const { return false; }
    virtual TLogonOption* GetSourceLogonOption() const = 0;
    virtual TLogonOption* GetDestLogonOption() const = 0;

    TConvertSessionObjectFactory* SessionObjectFactory() const { return FSessionObjectFactory.get(); }
    TLogonBatchFileCreator* LogonBatchFileCreator() const { return FLogonBatchFileCreator.get(); }
    TSessionManager* SessionManager() const { return FSessionManager.get(); }

protected:
    TConvertApp(const QString& executablePath, const QStringList& arguments);
    // Frees what Initialize created; a derived class that overrides FreeObjects calls it from its own
    // destructor so the override still runs.
    void Finalize();

private:
    static void CheckNoInstance();
    void Initialize();

    std::unique_ptr<TConvertSessionObjectFactory> FSessionObjectFactory;
    std::unique_ptr<TLogonBatchFileCreator> FLogonBatchFileCreator;
    std::unique_ptr<TSessionManager> FSessionManager;
    bool FFinalized = false;
};
