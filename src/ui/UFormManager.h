#pragma once
// The managers of the main window's child windows. TFormManager fixes the operations; the MDI
// manager owns the tab strip's pager and forwards to it; the conversion levels add the child windows
// of their layer (the SQL windows come with their own window class). TWorkspace holds the manager.

#include <memory>

class QMainWindow;
class QMdiArea;
class QTabBar;
class TMDIPager;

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

class TDBConvertFormManager : public TConvertFormManager {
public:
    using TConvertFormManager::TConvertFormManager;
};

class TWorkspace {
public:
    explicit TWorkspace(TFormManager* manager) : FManager(manager) {}
    TFormManager* FormManager() const { return FManager; }

private:
    TFormManager* FManager; // borrowed from the main window
};
