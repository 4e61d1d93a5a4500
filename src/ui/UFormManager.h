#pragma once
// The managers of the main window's child windows. TFormManager fixes the operations; the MDI
// manager owns the tab strip's pager and forwards to it; the conversion levels add the child windows
// of their layer (the SQL windows come with their own window class). TWorkspace holds the manager.

#include <memory>

class QMainWindow;
class QMdiArea;
class QTabBar;
class TMDIPager;
class TDBObjectFactory;
class TSqlForm;
class QString;

class TFormManager {
public:
    virtual ~TFormManager() = default;
    virtual void ActivatePage(int index) = 0;
    virtual int PageCount() const = 0;
    virtual void CloseAll() = 0;
};

class TMDIFormManager : public TFormManager {
public:
    TMDIFormManager(QMainWindow* owner, QTabBar* tabs, QMdiArea* area);
    ~TMDIFormManager() override;
    void ActivatePage(int index) override;
    int PageCount() const override;
    void CloseAll() override;
    TMDIPager* Pager() const { return FPager.get(); }

private:
    std::unique_ptr<TMDIPager> FPager;
};

class TConvertFormManager : public TMDIFormManager {
public:
    using TMDIFormManager::TMDIFormManager;
};

// The SQL windows, each bound to one side's object factory. The prefix names the side ("Source MySQL:").
class TDBConvertFormManager : public TConvertFormManager {
public:
    using TConvertFormManager::TConvertFormManager;
    TSqlForm* NewQuery(TDBObjectFactory* factory, const QString& prefix);
    TSqlForm* OpenSqlFile(TDBObjectFactory* factory, const QString& fileName, const QString& prefix);
    TSqlForm* ShowTableData(TDBObjectFactory* factory, const QString& sql, const QString& prefix);
    // A recent file opens on the source side when there is one, else on the target side.
    void SetFactories(TDBObjectFactory* source, TDBObjectFactory* target);
    TSqlForm* OpenSqlFile(const QString& fileName);

private:
    TSqlForm* AddSqlForm(TDBObjectFactory* factory, const QString& caption);
    TDBObjectFactory* FSource = nullptr;
    TDBObjectFactory* FTarget = nullptr;
};

class TWorkspace {
public:
    explicit TWorkspace(TFormManager* manager) : FManager(manager) {}
    TFormManager* FormManager() const { return FManager; }

private:
    TFormManager* FManager; // borrowed from the main window
};
