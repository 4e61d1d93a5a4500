#pragma once
// The product's session object factory: the four session file kinds of database tables and queries,
// their role tables, page dialogs, and the item-map and field-map classes of database tables.

#include "session/UConvertSessionObjectFactory.h"

class TVeltrixSessionObjectFactory : public TConvertSessionObjectFactory {
    PD_CLASS(TVeltrixSessionObjectFactory)
public:
    std::unique_ptr<TObject> CreatePageDialog(const QString& itemType, const QString& role) override;
    std::unique_ptr<TDataConvertModel> NewItemMapSourceColumnOptions(const QString& sourceType) override;
    std::unique_ptr<TDataConvertModel> NewItemMapDestColumnOptions(const QString& destType) override;
    std::unique_ptr<TObject> NewItemMapSourceColumnController(const QString& sourceType) override;
    std::unique_ptr<TObject> NewItemMapDestColumnController(const QString& destType) override;
    std::unique_ptr<TObject> NewItemMapFiledsConfigColumnController(const QString& destType) override;
    std::unique_ptr<TObject> NewFieldMapController(const TConvertTypeOptions& options) override;
    bool ShowNullIfColumn() const override { return false; }

protected:
    void RegisterSessionFileTypes() override;
    void RegisterSessionFileSettings() override;
    void RegisterFormClasses() override {}
    void RegisterTypeClasses() override;

private:
    // Only "TableSet" has item-map column classes; others raise
    // "TVeltrixSessionObjectFactory.<operation> Error SourceType|DestType: <type>".
    std::unique_ptr<TObject> NewTableSetOnly(const QString& operation, const QString& side,
                                             const QString& type, const QString& stem);
};
