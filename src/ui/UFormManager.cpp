/*
 * Forwards the generic page operations to an owned MDI pager and builds SQL windows on top of it,
 * each bound to one object factory. Every SQL entry point goes through AddSqlForm, which gives the
 * pager a creator lambda and returns the new form only when the pager produced a child window.
 * Callers then load a file into the form, or set SQL on it and run it. SetFactories stores both
 * sides so that a form's recent-file callback can reopen a file through the one-argument
 * OpenSqlFile.
 */
#include "ui/UFormManager.h"

#include "logon/UDBObjectFactory.h"
#include "ui/UMDIPager.h"
#include "ui/USqlForm.h"

#include <QFileInfo>
#include <QMdiSubWindow>

// The pager is created here and owned for the manager's whole life; Pager() hands out only a raw
// pointer to it.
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

TSqlForm* TDBConvertFormManager::AddSqlForm(TDBObjectFactory* factory, const QString& caption) {
    TSqlForm* form = nullptr;
    // The lambda captures form by reference so the pointer it creates reaches this frame. Form can
    // be set even when AddForm then fails and returns null, so only child decides the result.
    QMdiSubWindow* child = Pager()->AddForm(
        [&form, factory, this] {
            form = new TSqlForm;
            form->SetFactory(factory);
            // Captures this, so a recent file picked in any SQL window reopens through this
            // manager. The side it opens on is the one last given to SetFactories.
            form->OnOpenRecent = [this](const QString& file) { OpenSqlFile(file); };
            return form;
        },
        caption);
    return child != nullptr ? form : nullptr;
}

TSqlForm* TDBConvertFormManager::NewQuery(TDBObjectFactory* factory, const QString& prefix) {
    return AddSqlForm(factory, prefix + QStringLiteral(" Query"));
}

TSqlForm* TDBConvertFormManager::OpenSqlFile(TDBObjectFactory* factory, const QString& fileName,
                                             const QString& prefix) {
    // Caption example: a prefix "Source X:" and the file "/tmp/a.sql" give "Source X: a.sql"; the
    // full path still goes to LoadSqlFile.
    TSqlForm* form = AddSqlForm(factory, prefix + QLatin1Char(' ') + QFileInfo(fileName).fileName());
    if (form != nullptr) {
        form->LoadSqlFile(fileName);
    }
    return form;
}

TSqlForm* TDBConvertFormManager::ShowTableData(TDBObjectFactory* factory, const QString& sql,
                                               const QString& prefix) {
    TSqlForm* form = AddSqlForm(factory, prefix + QLatin1Char(' ') + sql);
    if (form != nullptr) {
        form->SetSqlText(sql);
        form->Run();
    }
    return form;
}

void TDBConvertFormManager::SetFactories(TDBObjectFactory* source, TDBObjectFactory* target) {
    FSource = source;
    FTarget = target;
}

TSqlForm* TDBConvertFormManager::OpenSqlFile(const QString& fileName) {
    // With neither factory set, nothing opens and null is returned.
    TDBObjectFactory* factory = FSource != nullptr ? FSource : FTarget;
    if (factory == nullptr) {
        return nullptr;
    }
    return OpenSqlFile(factory, fileName, QString());
}
