// The product's session object factory: file kinds, role tables, composed class names and the
// messages when a role, an item type or a class is missing.

#include "SessionTestFactory.h"

#include "core/URttiUtil.h"
#include "session/UConvertSession.h"
#include "session/UConvertTypeOptions.h"
#include "session/UDestSetOptions.h"
#include "session/UItemMapOptions.h"
#include "session/UOutputer.h"
#include "session/USessionExecutor.h"
#include "session/USessionPart.h"
#include "session/USourceSetOptions.h"
#include "session/UVeltrixSessionObjectFactory.h"

#include <gtest/gtest.h>

namespace {
// Runs the call and returns the text of any Exception it throws, so a test can compare error
// messages as strings. A call that returns normally gives "<no exception>", which matches no
// expected message, so a missing throw fails the comparison instead of passing. Exceptions of
// other types are not caught and reach gtest.
QString MessageOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("<no exception>");
}

// Stands in for a front-end class: takes the factory's arguments.
class TTestPart : public TObject, public ISessionPart {
    PD_CLASS(TTestPart)
public:
    // Keeps a copy of the arguments the factory passes at creation, so a test can read
    // OriginItemType, ItemType and SetType back from the created object. The factory reference is
    // ignored.
    void SetupSessionPart(TConvertSessionObjectFactory& /*factory*/, const TSessionPartArgs& args) override {
        Args = args;
    }
    // Holds default values until SetupSessionPart runs, so a wrong value here shows which argument
    // the factory filled differently.
    TSessionPartArgs Args;
};

// Derives from TObject only, not from ISessionPart. Registering it under a name the factory
// expects to be a session part makes the factory's cast fail with a message that names this type.
class TTestPlainPart : public TObject {
    PD_CLASS(TTestPlainPart)
};
} // namespace

TEST(VeltrixSessionObjectFactory, KnowsTheFourSessionFileKinds) {
    TVeltrixSessionObjectFactory factory;
    // One row per session file kind: its extension, the convert type it maps to, and the
    // recent-list subkey and open-dialog filter that kind's file setting must report.
    const struct {
        const char* ext;
        const char* type;
        const char* subKey;
        const char* filter;
    } kinds[] = {
        {".uld", "TableToTable", "TableSessions", "Import From Table Session(*.uld)|*.uld"},
        {".ulq", "QueryToTable", "QuerySessions", "Import From Query Session(*.ulq)|*.ulq"},
        {".uls", "TableSetToTable", "SimilarTablesSessions",
         "Similar Tables To 1 Table Import Session(*.uls)|*.uls"},
        {".ula", "TableSetToTableSet", "AllSessions", "Batch Table Import Session(*.ula)|*.ula"},
    };
    // For each kind, extension lookup must ignore case, because the upper-cased extension maps to
    // the same type. IsSessionFile must not ignore case, because the same upper-cased extension is
    // rejected. A space in the path makes no difference.
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.ext);
        EXPECT_EQ(factory.GetConvertTypeByExt(k.ext), k.type);
        EXPECT_EQ(factory.GetConvertTypeByExt(QString::fromLatin1(k.ext).toUpper()), k.type);
        EXPECT_TRUE(factory.IsSessionFile(QStringLiteral("/x/a b") + k.ext));
        EXPECT_FALSE(factory.IsSessionFile(QStringLiteral("/x/a") + QString::fromLatin1(k.ext).toUpper()));
        const TSessionFileSetting setting = factory.GetSessionFileSetting(k.type);
        EXPECT_EQ(setting.RecentListSubKey, k.subKey);
        EXPECT_EQ(setting.FileFilter, k.filter);
        // k.ext + 1 skips the leading dot, so for ".uld" the expected DefaultExt is "uld".
        EXPECT_EQ(setting.DefaultExt, QString::fromLatin1(k.ext + 1));
        // Every kind reads and writes the same "Load" section.
        EXPECT_EQ(setting.SectionName, "Load");
    }
    // An unknown extension gives an empty convert type rather than an error.
    EXPECT_EQ(factory.GetConvertTypeByExt(".txt"), "");
    // The path ends in the letters "uld" but has no dot before them, so it is not taken as a
    // session file.
    EXPECT_FALSE(factory.IsSessionFile("/x/uld"));
    // A convert type with no session file kind gives an empty setting, not an exception.
    EXPECT_TRUE(factory.GetSessionFileSetting("TxtToTable").IsEmpty());
    EXPECT_FALSE(factory.ShowNullIfColumn());
}

// Each row names a table (source or destination), an item type and a role, and gives the class
// stem the lookup must return before ComposeClassName turns it into a full class name. "Table" and
// "Table_Origin" give different stems for SourceUIPackage, so the origin name is a key of its own.
TEST(VeltrixSessionObjectFactory, RoleTablesAndTheirMessages) {
    TVeltrixSessionObjectFactory f;
    const struct {
        bool source;
        const char* itemType;
        const char* role;
        const char* stem;
    } rows[] = {
        {true, "Table_Origin", "SourceUIPackage", "TableSourceUIPackage"},
        {true, "Query_Origin", "SourceController", "QuerySourceController"},
        {true, "Table", "SourceUIPackage", "ShowDataSourceUIPackage"},
        {true, "Query", "SourceOptions", "QuerySourceOptions"},
        {true, "Table", "SourceSetChoiceOptions", "SchemaChoiceOptions"},
        {false, "Table", "DestOptions", "TableDestOptions"},
        {false, "Table", "DestSetContainController", "SchemaContainController"},
    };
    // The source flag picks which of the two tables is searched, and the streamed item type and
    // role identify a failing row.
    for (const auto& r : rows) {
        EXPECT_EQ(r.source ? f.GetSourceTypeClass(r.itemType, r.role)
                           : f.GetDestTypeClass(r.itemType, r.role),
                  r.stem)
            << r.itemType << "/" << r.role;
    }
    // A role found only in the destination table is absent from the source table, so the lookup
    // itself fails and the message says "TryGetValue False".
    EXPECT_EQ(MessageOf([&] { f.GetSourceTypeClass("Table", "DestOptions"); }),
              "TConvertSessionObjectFactory.GetSourceTypeClass TryGetValue False Error SourceType/ClassType: "
              "Table/DestOptions");
    // NewSourceOptions goes through GetSourceTypeClass with the role "SourceOptions". For "Csv"
    // the message reports an empty result instead of a failed lookup, so the two failures can be
    // told apart.
    EXPECT_EQ(MessageOf([&] { f.NewSourceOptions("Csv"); }),
              "TConvertSessionObjectFactory.GetSourceTypeClass Result Empty Error SourceType/ClassType: "
              "Csv/SourceOptions");
    // The destination-side message keeps the "SourceType/ClassType" label, and the test pins that
    // exact text.
    EXPECT_EQ(MessageOf([&] { f.NewDestOptions("Query"); }),
              "TConvertSessionObjectFactory.GetDestTypeClass Result Empty Error SourceType/ClassType: "
              "Query/DestOptions");
    // ComposeClassName prefixes the stem with "U" for the unit part and "T" for the class part,
    // joined by a dot. For example "TableDestOptions" becomes
    // "UTableDestOptions.TTableDestOptions".
    EXPECT_EQ(TConvertSessionObjectFactory::ComposeClassName("TableDestOptions"),
              "UTableDestOptions.TTableDestOptions");
    // OriginName appends "_Origin" to the item type, giving the keys used by the origin rows
    // above.
    EXPECT_EQ(TConvertSessionObjectFactory::OriginName("Query"), "Query_Origin");
}

// Nothing is registered in this binary, so each creator builds a class name and fails with "Can
// not find class type:" followed by that name. The message therefore shows which class the factory
// chose for each input.
TEST(VeltrixSessionObjectFactory, UnregisteredClassesAreNamedInTheMessage) {
    TVeltrixSessionObjectFactory f;
    // "one" is a single-table conversion and "all" is a set-to-set conversion. Several creators
    // pick a different class for each, as the 1Item/NItem and Table/Null field-map names show.
    const TConvertTypeOptions one(QStringLiteral("TableToTable"));
    const TConvertTypeOptions all(QStringLiteral("TableSetToTableSet"));
    // Each case pairs a call with its exact expected message. Dialog choice depends on both item
    // type and dialog type: Summary gives a preview dialog for "Table" and a simple one for
    // "TableSet". Query/SourceSet has no dialog and reports the pair itself. A QueryToFile
    // field-map request reports the whole convert type description, ending with an empty
    // SourceStoreType.
    const struct {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[&] { f.CreatePageDialog("Table", "Source"); },
         "Can not find class type: UOpenTableDlg.TOpenTableDlg"},
        {[&] { f.CreatePageDialog("TableSet", "DestSet"); },
         "Can not find class type: USelectDestDBSchemaDlg.TSelectDestDBSchemaDlg"},
        {[&] { f.CreatePageDialog("Table", "Summary"); },
         "Can not find class type: UPreviewSummaryDlg.TPreviewSummaryDlg"},
        {[&] { f.CreatePageDialog("TableSet", "Summary"); },
         "Can not find class type: USimpleSummaryDlg.TSimpleSummaryDlg"},
        {[&] { f.CreatePageDialog("TableSet", "Convert"); },
         "Can not find class type: UOutputAllDlg.TOutputAllDlg"},
        {[&] { f.CreatePageDialog("Query", "Convert"); }, "Can not find class type: UOutputDlg.TOutputDlg"},
        {[&] { f.CreatePageDialog("Query", "SourceSet"); }, "Error ItemType/DlgType: Query/SourceSet"},
        {[&] { f.NewDestUIPackage("Table"); },
         "Can not find class type: UTableDestUIPackage.TTableDestUIPackage"},
        {[&] { f.NewSourceUIPackage("Table_Origin"); },
         "Can not find class type: UTableSourceUIPackage.TTableSourceUIPackage"},
        {[&] { f.NewSourceSetController(one); },
         "Can not find class type: U1ItemSourceSetController.T1ItemSourceSetController"},
        {[&] { f.NewExcuteController(all); },
         "Can not find class type: "
         "UNItemConvertSessionExecuteController.TNItemConvertSessionExecuteController"},
        {[&] { f.NewItemMapUIPackage(all); }, "Can not find class type: UItemMapUIPackage.TItemMapUIPackage"},
        {[&] { f.NewPreviewController("TableSet"); },
         "Can not find class type: UNullPreviewController.TNullPreviewController"},
        {[&] { f.NewFieldMapUIPackage("Table"); },
         "Can not find class type: UFieldMapUIPackage.TFieldMapUIPackage"},
        {[&] { f.NewConvertUIPackage(all); },
         "Can not find class type: UBatchConvertUIPackage.TBatchConvertUIPackage"},
        {[&] { f.NewFieldMapController(one); },
         "Can not find class type: UTableFieldMapController.TTableFieldMapController"},
        {[&] { f.NewFieldMapController(all); },
         "Can not find class type: UNullFieldMapController.TNullFieldMapController"},
        {[&] { f.NewFieldMapController(TConvertTypeOptions("QueryToFile")); },
         "TConvertSessionObjectFactory.NewFieldMapController Error ConvertTypeOptions: ConvertType: "
         "QueryToFile, "
         "SourceType: Query, DestType: File, SourceStoreType: "},
        {[&] { f.NewItemMapSourceColumnOptions("Table"); },
         "TVeltrixSessionObjectFactory.NewItemMapSourceColumnOptions Error SourceType: Table"},
        {[&] { f.NewItemMapFiledsConfigColumnController("Table"); },
         "TVeltrixSessionObjectFactory.NewItemMapFiledsConfigColumnController Error DestType: Table"},
        {[&] { f.NewItemMapDestColumnController("TableSet"); },
         "Can not find class type: UTableItemMapDestColumnController.TTableItemMapDestColumnController"},
    };
    // Comparing as QString lets the expected Latin-1 literals match the factory's messages
    // exactly.
    for (const auto& c : cases) {
        EXPECT_EQ(MessageOf(c.call), QString::fromLatin1(c.message));
    }
}

TEST(VeltrixSessionObjectFactory, CreatesTheExecutorAndTheLogOutputer) {
    TVeltrixSessionObjectFactory f;
    // The executor is created from a session file name alone, and its RTTI class name shows which
    // executor class was chosen.
    auto executor = f.CreateExecutor(QStringLiteral("a.uld"));
    EXPECT_EQ(executor->ClassName(), "TConvertSessionExecutor");
    // With no session attached, Execute has nothing to run.
    executor->SetSession(nullptr);
    EXPECT_FALSE(executor->Execute()); // nothing to run is a failure, not a crash
    // The outputer keeps the log path exactly as passed.
    auto outputer = f.CreateLogOutputer(QStringLiteral("a.uld"), QStringLiteral("/tmp/x.log"));
    EXPECT_EQ(outputer->ClassName(), "TLogConvertOutputer");
    EXPECT_EQ(outputer->LogFile(), "/tmp/x.log");
}

TEST(VeltrixSessionObjectFactory, InvalidShapesNameTheOperation) {
    // Uses the test factory from SessionTestFactory.h, which registers the test option classes, so
    // the failures below come from the shape check and not from missing classes.
    TTestSessionObjectFactory f;
    // TableToTableSet, a single table to a table set, is a shape that every operation listed below
    // rejects.
    const TConvertTypeOptions bad(QStringLiteral("TableToTableSet"));
    // The shared tail of every message. It lists the convert type and the SourceType "Table" and
    // DestType "TableSet" split from it, with an empty SourceStoreType.
    const QString description = QStringLiteral(
        " Error ConvertTypeOptions: ConvertType: TableToTableSet, SourceType: Table, DestType: "
        "TableSet, SourceStoreType: ");
    // CreateSession fails inside NewSourceSetOptions, so the message names that operation rather
    // than CreateSession.
    EXPECT_EQ(MessageOf([&] { f.CreateSession(bad); }),
              "TConvertSessionObjectFactory.NewSourceSetOptions" + description);
    const struct {
        const char* name;
        std::function<void()> call;
    } ops[] = {
        {"NewDestSetOptions", [&] { f.NewDestSetOptions(bad); }},
        {"NewItemMapOptions", [&] { f.NewItemMapOptions(bad); }},
        {"NewSourceAreaUIPackage", [&] { f.NewSourceAreaUIPackage(bad); }},
        {"NewDestAreaUIPackage", [&] { f.NewDestAreaUIPackage(bad); }},
        {"NewSourceSetController", [&] { f.NewSourceSetController(bad); }},
        {"NewDestSetController", [&] { f.NewDestSetController(bad); }},
        {"NewExecuteUIPackage", [&] { f.NewExecuteUIPackage(bad); }},
        {"NewExcuteController", [&] { f.NewExcuteController(bad); }},
        {"NewItemMapUIPackage", [&] { f.NewItemMapUIPackage(bad); }},
    };
    // Each message must be "TConvertSessionObjectFactory." followed by the operation's own name
    // and the shared description.
    for (const auto& op : ops) {
        EXPECT_EQ(MessageOf(op.call),
                  "TConvertSessionObjectFactory." + QString::fromLatin1(op.name) + description);
    }
    // Unlike the operations above, NewItemMapController gives nullptr for this shape instead of
    // throwing.
    EXPECT_EQ(f.NewItemMapController(bad), nullptr);
}

// The front end registers these names in its own test binary; this one holds only the engine.
TEST(VeltrixSessionObjectFactory, ClassesWithArgumentsTakeThemOnCreation) {
    // Registering the test part under the composed names the factory looks up lets creation
    // succeed, so the arguments it passes can be checked.
    TRttiUtil::Register<TTestPart>(QStringLiteral("UShowDataSourceController.TShowDataSourceController"));
    TRttiUtil::Register<TTestPart>(QStringLiteral("UNItemSourceSetUIPackage.TNItemSourceSetUIPackage"));
    // The plain part is registered under the destination set controller's name so that creating
    // that controller fails the cast to ISessionPart.
    TRttiUtil::Register<TTestPlainPart>(QStringLiteral("UNItemDestSetController.TNItemDestSetController"));
    TVeltrixSessionObjectFactory f;

    // A "Query" source controller receives both the origin key "Query_Origin" (as built by
    // OriginName) and the plain item type "Query". The dynamic_cast on a reference throws if the
    // created object is not a TTestPart.
    auto wrapper = f.NewSourceController("Query");
    EXPECT_EQ(dynamic_cast<TTestPart&>(*wrapper).Args.OriginItemType, "Query_Origin");
    EXPECT_EQ(dynamic_cast<TTestPart&>(*wrapper).Args.ItemType, "Query");

    // For TableSetToTable the source area package is told that the item type is "Table" and that
    // the set type is "SetTypeNTo1".
    auto area = f.NewSourceAreaUIPackage(TConvertTypeOptions(QStringLiteral("TableSetToTable")));
    EXPECT_EQ(dynamic_cast<TTestPart&>(*area).Args.ItemType, "Table");
    EXPECT_EQ(dynamic_cast<TTestPart&>(*area).Args.SetType, "SetTypeNTo1");

    // The cast failure message names the real class of the created object, here TTestPlainPart.
    EXPECT_EQ(
        MessageOf([&] { f.NewDestSetController(TConvertTypeOptions(QStringLiteral("TableSetToTableSet"))); }),
        "Cast Error: TObject to ISessionPart, Real type: TTestPlainPart");
}

TEST(ConvertSessionObjectFactory, NounsAndFileTypes) {
    // "TableSet" gives "tables", "MongoCollectionSet" gives "collections", and the single item
    // type "Table" gives "files".
    EXPECT_EQ(TConvertSessionObjectFactory::GetItemNoun("TableSet"), "tables");
    EXPECT_EQ(TConvertSessionObjectFactory::GetItemNoun("MongoCollectionSet"), "collections");
    EXPECT_EQ(TConvertSessionObjectFactory::GetItemNoun("Table"), "files");
    // IsFileType accepts these eight names exactly as written. The "txt" check below shows the
    // match is case-sensitive.
    for (const char* t : {"Txt", "Csv", "Tsv", "Ini", "Excel", "Xml", "Json", "Rdf"}) {
        EXPECT_TRUE(TConvertSessionObjectFactory::IsFileType(t)) << t;
    }
    EXPECT_FALSE(TConvertSessionObjectFactory::IsFileType("Table"));
    EXPECT_FALSE(TConvertSessionObjectFactory::IsFileType("txt"));
}
