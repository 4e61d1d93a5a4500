#include "ui/UFormManager.h"

#include "ui/UMDIPager.h"

TMDIFormManager::TMDIFormManager(QMainWindow* owner, QTabBar* tabs, QMdiArea* area)
    : FPager(std::make_unique<TMDIPager>(owner, tabs, area)) {}

TMDIFormManager::~TMDIFormManager() = default;

void TMDIFormManager::ActivatePage(int index) {
    FPager->ActivatePage(index);
}

int TMDIFormManager::PageCount() const {
    return FPager->PageCount();
}

void TMDIFormManager::CloseAll() {
    FPager->CloseAll();
}
