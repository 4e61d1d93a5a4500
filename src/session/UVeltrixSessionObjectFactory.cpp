/*
 * Registers this product's session file kinds and class stems with the convert session factory,
 * and builds objects from them by stem. Each FileKinds row yields both a file-extension entry and
 * a file setting for one convert type. SourceRoles and DestRoles map a role and an item type to a
 * class stem. CreatePageDialog and NewFieldMapController handle their own cases and pass the rest
 * to the base factory. The item-map options and controllers exist only for the TableSet type and
 * throw for any other.
 */
#include "session/UVeltrixSessionObjectFactory.h"

#include "core/UDataConvertModel.h"
#include "core/UException.h"
#include "core/URttiUtil.h"
#include "session/UConvertTypeOptions.h"

namespace {
// One registration: a role and an item type name the class stem to create for that pair.
struct TRoleRow {
    const char* role;
    const char* itemType;
    const char* stem;
};

// Rows come in threes, one each for the UI package, the options and the controller of an item
// type. The plain Table and Query rows use the show-data package and controller but the same
// options classes as their _Origin rows.
const TRoleRow SourceRoles[] = {
    {"SourceUIPackage", "Table_Origin", "TableSourceUIPackage"},
    {"SourceOptions", "Table_Origin", "TableSourceOptions"},
    {"SourceController", "Table_Origin", "TableSourceController"},
    {"SourceUIPackage", "Query_Origin", "QuerySourceUIPackage"},
    {"SourceOptions", "Query_Origin", "QuerySourceOptions"},
    {"SourceController", "Query_Origin", "QuerySourceController"},
    {"SourceUIPackage", "Table", "ShowDataSourceUIPackage"},
    {"SourceOptions", "Table", "TableSourceOptions"},
    {"SourceController", "Table", "ShowDataSourceController"},
    {"SourceUIPackage", "Query", "ShowDataSourceUIPackage"},
    {"SourceOptions", "Query", "QuerySourceOptions"},
    {"SourceController", "Query", "ShowDataSourceController"},
    {"SourceSetChoiceUIPackage", "Table", "SchemaChoiceUIPackage"},
    {"SourceSetChoiceOptions", "Table", "SchemaChoiceOptions"},
    {"SourceSetChoiceController", "Table", "SchemaChoiceController"},
};

// Only the Table item type has destination rows: three for a single table and three for the set
// roles.
const TRoleRow DestRoles[] = {
    {"DestUIPackage", "Table", "TableDestUIPackage"},
    {"DestOptions", "Table", "TableDestOptions"},
    {"DestController", "Table", "TableDestController"},
    {"DestSetContainUIPackage", "Table", "SchemaContainUIPackage"},
    {"DestSetContainOptions", "Table", "SchemaContainOptions"},
    {"DestSetContainController", "Table", "SchemaContainController"},
};

// One saved-session kind: its extension with the dot, the convert type it opens, the recent-list
// sub-key and the dialog filter as "caption|pattern".
struct TFileKind {
    const char* ext;
    const char* convertType;
    const char* subKey;
    const char* filter;
};

const TFileKind FileKinds[] = {
    {".uld", "TableToTable", "TableSessions", "Import From Table Session(*.uld)|*.uld"},
    {".ulq", "QueryToTable", "QuerySessions", "Import From Query Session(*.ulq)|*.ulq"},
    {".uls", "TableSetToTable", "SimilarTablesSessions",
     "Similar Tables To 1 Table Import Session(*.uls)|*.uls"},
    {".ula", "TableSetToTableSet", "AllSessions", "Batch Table Import Session(*.ula)|*.ula"},
};

const QString TableSet = QStringLiteral("TableSet");
} // namespace

void TVeltrixSessionObjectFactory::RegisterSessionFileTypes() {
    for (const TFileKind& kind : FileKinds) {
        // The extension keeps its dot here; only the default extension drops it.
        AddSessionFileType(QString::fromLatin1(kind.ext), QString::fromLatin1(kind.convertType));
    }
}

void TVeltrixSessionObjectFactory::RegisterSessionFileSettings() {
    for (const TFileKind& kind : FileKinds) {
        TSessionFileSetting setting;
        setting.RecentListSubKey = QString::fromLatin1(kind.subKey);
        setting.FileFilter = QString::fromLatin1(kind.filter);
        // ext + 1 skips the leading dot, so ".uld" gives the default extension "uld".
        setting.DefaultExt = QString::fromLatin1(kind.ext + 1);
        // Every kind reads and writes the Load section, not the Convert fallback of TTaskSession.
        setting.SectionName = QStringLiteral("Load");
        AddSessionFileSetting(QString::fromLatin1(kind.convertType), setting);
    }
}

void TVeltrixSessionObjectFactory::RegisterTypeClasses() {
    for (const TRoleRow& row : SourceRoles) {
        AddSourceTypeClass(QString::fromLatin1(row.role), QString::fromLatin1(row.itemType),
                           QString::fromLatin1(row.stem));
    }
    for (const TRoleRow& row : DestRoles) {
        AddDestTypeClass(QString::fromLatin1(row.role), QString::fromLatin1(row.itemType),
                         QString::fromLatin1(row.stem));
    }
}

std::unique_ptr<TObject> TVeltrixSessionObjectFactory::CreatePageDialog(const QString& itemType,
                                                                        const QString& role) {
    struct TDialogRow {
        const char* role;
        const char* itemType;
        const char* stem;
    };
    // Matched on both role and item type; a pair not listed, such as Source with TableSet, goes to
    // the base factory.
    static const TDialogRow Dialogs[] = {
        {"Source", "Table", "OpenTableDlg"},
        {"Source", "Query", "OpenQueryDlg"},
        {"SourceSet", "TableSet", "SelectSourceDBSchemaDlg"},
        {"Dest", "Table", "SetTableDlg"},
        {"DestSet", "TableSet", "SelectDestDBSchemaDlg"},
    };
    for (const TDialogRow& row : Dialogs) {
        if (role == QLatin1String(row.role) && itemType == QLatin1String(row.itemType)) {
            return CreateByStem(QString::fromLatin1(row.stem));
        }
    }
    return TConvertSessionObjectFactory::CreatePageDialog(itemType, role);
}

std::unique_ptr<TObject> TVeltrixSessionObjectFactory::NewTableSetOnly(const QString& operation,
                                                                       const QString& side,
                                                                       const QString& type,
                                                                       const QString& stem) {
    // Example: NewItemMapDestColumnOptions with type Table throws
    // "TVeltrixSessionObjectFactory.NewItemMapDestColumnOptions Error DestType: Table".
    if (type != TableSet) {
        throw Exception(QStringLiteral("TVeltrixSessionObjectFactory.") + operation +
                        QStringLiteral(" Error ") + side + QStringLiteral(": ") + type);
    }
    return CreateByStem(stem);
}

std::unique_ptr<TDataConvertModel>
TVeltrixSessionObjectFactory::NewItemMapSourceColumnOptions(const QString& sourceType) {
    auto obj = NewTableSetOnly(QStringLiteral("NewItemMapSourceColumnOptions"), QStringLiteral("SourceType"),
                               sourceType, QStringLiteral("TableItemMapSourceColumnOptions"));
    // The object is cast to the model type and then released from the first pointer, so the
    // returned pointer alone owns it.
    auto* typed = TRttiUtil::CastAs<TDataConvertModel>(obj.get());
    obj.release();
    return std::unique_ptr<TDataConvertModel>(typed);
}

std::unique_ptr<TDataConvertModel>
TVeltrixSessionObjectFactory::NewItemMapDestColumnOptions(const QString& destType) {
    auto obj = NewTableSetOnly(QStringLiteral("NewItemMapDestColumnOptions"), QStringLiteral("DestType"),
                               destType, QStringLiteral("TableItemMapDestColumnOptions"));
    auto* typed = TRttiUtil::CastAs<TDataConvertModel>(obj.get());
    obj.release();
    return std::unique_ptr<TDataConvertModel>(typed);
}

std::unique_ptr<TObject>
TVeltrixSessionObjectFactory::NewItemMapSourceColumnController(const QString& sourceType) {
    return NewTableSetOnly(QStringLiteral("NewItemMapSourceColumnController"), QStringLiteral("SourceType"),
                           sourceType, QStringLiteral("TableItemMapSourceColumnController"));
}

std::unique_ptr<TObject>
TVeltrixSessionObjectFactory::NewItemMapDestColumnController(const QString& destType) {
    return NewTableSetOnly(QStringLiteral("NewItemMapDestColumnController"), QStringLiteral("DestType"),
                           destType, QStringLiteral("TableItemMapDestColumnController"));
}

std::unique_ptr<TObject>
TVeltrixSessionObjectFactory::NewItemMapFiledsConfigColumnController(const QString& destType) {
    return NewTableSetOnly(QStringLiteral("NewItemMapFiledsConfigColumnController"),
                           QStringLiteral("DestType"), destType,
                           QStringLiteral("TableItemMapFiledsConfigColumnController"));
}

std::unique_ptr<TObject>
TVeltrixSessionObjectFactory::NewFieldMapController(const TConvertTypeOptions& options) {
    // A Table destination gets the table field map controller; every other destination is left to
    // the base factory.
    if (options.DestType == QLatin1String("Table")) {
        return CreateByStem(QStringLiteral("TableFieldMapController"));
    }
    return TConvertSessionObjectFactory::NewFieldMapController(options);
}
