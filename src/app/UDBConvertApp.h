#pragma once
// The database-to-database application: both ends are databases named by the product code; it owns
// one database object factory and one convert object factory per end, publishes them in the global
// stores and runs the command-line processor.

#include "app/UConvertApp.h"

class TConvertFactories;
class TDBConvertObjectFactory;
class TDBObjectFactory;

class TDBConvertApp : public TConvertApp {
    PD_CLASS(TDBConvertApp)
public:
    ~TDBConvertApp() override;

    static TDBConvertApp* DBConvertInstance(); // raises "TDBConvertApp not create."

    bool RunCmdLine() override;
    QString GetSystemInfo() const override;
    void CreateObjects() override;
    void FreeObjects() override;
    TLogonOption* GetSourceLogonOption() const override;
    TLogonOption* GetDestLogonOption() const override;
    // Set the type names from the product code.
    virtual void GetSourceDBType();
    virtual void GetDestDBType();
    virtual bool IsSameDB() const { return false; }
    // Short source word, "To", short destination word (e.g. "MyToOra").
    virtual QString ProductCode() const { return {}; }

    // "DB Type: <type>\r\nVersion: <server version>" while the connection is open, else empty.
    QString GetSourceDBInfo() const;
    QString GetDestDBInfo() const;

    const QString& SourceDBTypeName() const { return FSourceDBType; }
    const QString& DestDBTypeName() const { return FDestDBType; }
    TDBObjectFactory* SourceDBObjectFactory() const;
    TDBObjectFactory* DestDBObjectFactory() const;
    TDBConvertObjectFactory* SourceConvertObjectFactory() const;
    TDBConvertObjectFactory* DestConvertObjectFactory() const;

protected:
    TDBConvertApp(const QString& executablePath, const QStringList& arguments);
    void SetSourceDBTypeName(const QString& name) { FSourceDBType = name; }
    void SetDestDBTypeName(const QString& name) { FDestDBType = name; }

private:
    static QString DBInfo(const TDBObjectFactory* factory);

    QString FSourceDBType;
    QString FDestDBType;
    std::unique_ptr<TConvertFactories> FFactories;
};
