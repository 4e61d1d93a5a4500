/*
 * Maps a convert session's types to the concrete objects that build, edit and run it. The
 * registration tables are filled once, on first use, through EnsureRegistered: file extensions to
 * convert types, file settings per convert type, form classes, and per-role tables from item type
 * to class stem. Each stem becomes a class name "U<stem>.T<stem>" created through TRttiUtil;
 * objects created with arguments must implement ISessionPart and are set up before they are
 * returned. Creators by role look up the stem for an item type, and creators by shape pick a class
 * from the options' one-to-one, many-to-one or many-to-many shape. An invalid shape raises an
 * error in every shape switch except NewItemMapController's, which returns null.
 */
#include "session/UConvertSessionObjectFactory.h"

#include "core/UException.h"
#include "core/UMyIniFile.h"
#include "core/URttiUtil.h"
#include "session/U1ItemDestSetOptions.h"
#include "session/U1ItemSourceSetOptions.h"
#include "session/U1To1ItemMapOptions.h"
#include "session/UConvertSession.h"
#include "session/UConvertTypeOptions.h"
#include "session/UDestOptions.h"
#include "session/UDestSetContainOptions.h"
#include "session/ULogConvertOutputer.h"
#include "session/UNItemDestSetOptions.h"
#include "session/UNItemSourceSetOptions.h"
#include "session/UNTo1ItemMapOptions.h"
#include "session/USessionExecutor.h"
#include "session/USessionFileUtil.h"
#include "session/USessionPart.h"
#include "session/USourceOptions.h"
#include "session/USourceSetChoiceOptions.h"

#include <QFileInfo>

namespace {
// Leads every error message this factory builds, as in
// "TConvertSessionObjectFactory.NewSourceSetOptions Error ConvertTypeOptions: ...".
const QString FactoryName = QStringLiteral("TConvertSessionObjectFactory");
// Set-type tags passed to many-item parts: this one for the many-to-one shape, the next for
// many-to-many.
const QString SetTypeNTo1 = QStringLiteral("SetTypeNTo1");
const QString SetTypeNToN = QStringLiteral("SetTypeNToN");

// Returns the suffix with its dot, or empty when the name has neither. "data.csv" gives ".csv",
// "README" gives "", and "name." gives ".", so a bare trailing dot is kept apart from no
// extension.
QString FileExtension(const QString& fileName) {
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    return suffix.isEmpty() && !info.fileName().endsWith(QLatin1Char('.')) ? QString()
                                                                           : QLatin1Char('.') + suffix;
}

// For these destination types the field map page is built from "PartUIPackage" and
// NewFieldMapController creates "NullFieldMapController". Other types get "FieldMapUIPackage" and
// an error instead.
bool IsSetDestForFieldMap(const QString& destType) {
    return destType == QLatin1String("TableSet") || destType == QLatin1String("MongoCollectionSet");
}

// Moves ownership from a generic object pointer to a typed one, with the type given by
// TRttiUtil::CastAs.
template <class T> std::unique_ptr<T> Narrow(std::unique_ptr<TObject> obj) {
    T* typed = TRttiUtil::CastAs<T>(obj.get());
    obj.release();
    return std::unique_ptr<T>(typed);
}
} // namespace

TConvertSessionObjectFactory::TConvertSessionObjectFactory() = default;
TConvertSessionObjectFactory::~TConvertSessionObjectFactory() = default;

// Fills every registration table once. The flag is set before the steps run, so a step that calls
// back into a lookup returns at once instead of registering again or recursing.
void TConvertSessionObjectFactory::EnsureRegistered() {
    if (FRegistered) {
        return;
    }
    FRegistered = true;
    RegisterSessionFileTypes();
    RegisterSessionFileSettings();
    RegisterFormClasses();
    RegisterTypeClasses();
}

// ---- registration helpers

void TConvertSessionObjectFactory::AddSessionFileType(const QString& ext, const QString& convertType) {
    // Pairs are kept in order and duplicates are allowed; lookups return the first match.
    FSessionFileTypes.append(qMakePair(ext, convertType));
}

void TConvertSessionObjectFactory::AddSessionFileSetting(const QString& convertType,
                                                         const TSessionFileSetting& setting) {
    FSessionFileSettings.insert(convertType, setting);
}

void TConvertSessionObjectFactory::AddFormClass(const QString& name, const QString& stem) {
    FFormClasses.insert(name, stem);
}

void TConvertSessionObjectFactory::AddSourceTypeClass(const QString& role, const QString& itemType,
                                                      const QString& stem) {
    // The role's table is created on first use, and item types map to stems within it.
    FSourceTypeClasses[role].insert(itemType, stem);
}

void TConvertSessionObjectFactory::AddDestTypeClass(const QString& role, const QString& itemType,
                                                    const QString& stem) {
    FDestTypeClasses[role].insert(itemType, stem);
}

void TConvertSessionObjectFactory::RaiseShapeError(const QString& operation,
                                                   const TConvertTypeOptions& options) {
    // Used where a shape has no class. It always throws, naming the operation and the options'
    // description.
    throw Exception(FactoryName + QLatin1Char('.') + operation +
                    QStringLiteral(" Error ConvertTypeOptions: ") + options.GetDescription());
}

// ---- session files, executor, outputer

bool TConvertSessionObjectFactory::IsSessionFile(const QString& fileName) {
    EnsureRegistered();
    // The extension must match a registered one exactly, case included. An extension that differs
    // only in case is not a session file here, yet GetConvertTypeByExt would still find its type.
    const QString ext = FileExtension(fileName);
    for (const auto& pair : FSessionFileTypes) {
        if (pair.first == ext) {
            return true;
        }
    }
    return false;
}

QString TConvertSessionObjectFactory::GetConvertTypeByExt(const QString& ext) {
    EnsureRegistered();
    for (const auto& pair : FSessionFileTypes) {
        if (pair.first.compare(ext, Qt::CaseInsensitive) == 0) {
            return pair.second;
        }
    }
    // An unknown extension gives an empty convert type.
    return {};
}

QStringList TConvertSessionObjectFactory::SessionExtensions() {
    EnsureRegistered();
    QStringList exts;
    for (const auto& pair : FSessionFileTypes) {
        exts.append(pair.first);
    }
    return exts;
}

TSessionFileSetting TConvertSessionObjectFactory::GetSessionFileSetting(const QString& convertType) {
    EnsureRegistered();
    // An unregistered convert type gives a default-constructed setting.
    return FSessionFileSettings.value(convertType);
}

std::unique_ptr<TConvertTypeOptions>
TConvertSessionObjectFactory::ConvertTypeOptionsFromFile(const QString& fileName) {
    // Types written in the file win when they name both a source and a destination type. Otherwise
    // the convert type is taken from the file's extension.
    const QString section = DetectSection(fileName);
    if (!section.isEmpty()) {
        auto options = std::make_unique<TConvertTypeOptions>();
        options->LoadFromFile(fileName, section);
        if (!options->SourceType.isEmpty() && !options->DestType.isEmpty()) {
            return options;
        }
    }
    return std::make_unique<TConvertTypeOptions>(GetConvertTypeByExt(FileExtension(fileName)));
}

std::unique_ptr<TConvertSession>
TConvertSessionObjectFactory::CreateSessionFromFile(const QString& fileName) {
    const auto options = ConvertTypeOptionsFromFile(fileName);
    auto session = CreateSession(*options);
    // The session is built for the detected types before it loads the file's contents.
    session->LoadFromFile(fileName);
    return session;
}

void TConvertSessionObjectFactory::CheckRunnable(const QString& fileName) {
    const auto options = ConvertTypeOptionsFromFile(fileName);
    EnsureRegistered();
    // Convert types without a registered setting are not checked.
    if (!FSessionFileSettings.contains(options->ConvertType)) {
        return;
    }
    const QString section = GetSessionFileSetting(options->ConvertType).SectionName;
    // An empty section name falls back to "Convert".
    CheckSessionFileForRun(fileName, section.isEmpty() ? QStringLiteral("Convert") : section, *options);
}

std::unique_ptr<TConvertSession>
TConvertSessionObjectFactory::CreateSession(const TConvertTypeOptions& options) {
    EnsureRegistered();
    auto session = std::make_unique<TConvertSession>(*this, options);
    // Each new session takes its type's file setting, or the default one when none is registered.
    session->ApplyFileSetting(GetSessionFileSetting(options.ConvertType));
    return session;
}

std::unique_ptr<TSessionExecutor> TConvertSessionObjectFactory::CreateExecutor(const QString& /*fileName*/) {
    // The file name is not used; the stem composes to
    // "UConvertSessionExecutor.TConvertSessionExecutor".
    return Narrow<TSessionExecutor>(CreateByStem(QStringLiteral("ConvertSessionExecutor")));
}

std::unique_ptr<TOutputer> TConvertSessionObjectFactory::CreateLogOutputer(const QString& /*fileName*/,
                                                                           const QString& logFile) {
    // The outputer writes to logFile; the session file name is not used.
    return std::make_unique<TLogConvertOutputer>(logFile);
}

// ---- lookups

QString TConvertSessionObjectFactory::LookupTypeClass(const TRoleTable& table, const QString& operation,
                                                      const QString& itemType, const QString& role) {
    // Two-level lookup, by role and then by item type. A missing role and a role with no stem for
    // the type raise different messages. Both end with " SourceType/ClassType: <itemType>/<role>",
    // a label used for destination lookups too.
    EnsureRegistered();
    const QString suffix = QStringLiteral(" SourceType/ClassType: ") + itemType + QLatin1Char('/') + role;
    auto it = table.constFind(role);
    if (it == table.constEnd()) {
        throw Exception(FactoryName + QLatin1Char('.') + operation +
                        QStringLiteral(" TryGetValue False Error") + suffix);
    }
    // Csv and Tsv share the Txt entries, so no role needs separate rows for them.
    const QString key = itemType == QLatin1String("Csv") || itemType == QLatin1String("Tsv")
                            ? QStringLiteral("Txt")
                            : itemType;
    // value() gives an empty stem for an unknown item type, which the check below turns into an
    // error.
    const QString stem = it->value(key);
    if (stem.isEmpty()) {
        throw Exception(FactoryName + QLatin1Char('.') + operation + QStringLiteral(" Result Empty Error") +
                        suffix);
    }
    return stem;
}

QString TConvertSessionObjectFactory::GetSourceTypeClass(const QString& itemType, const QString& role) {
    return LookupTypeClass(FSourceTypeClasses, QStringLiteral("GetSourceTypeClass"), itemType, role);
}

QString TConvertSessionObjectFactory::GetDestTypeClass(const QString& itemType, const QString& role) {
    return LookupTypeClass(FDestTypeClasses, QStringLiteral("GetDestTypeClass"), itemType, role);
}

QString TConvertSessionObjectFactory::ComposeClassName(const QString& stem) {
    // Example: the stem "OutputDlg" gives "UOutputDlg.TOutputDlg".
    return QLatin1Char('U') + stem + QStringLiteral(".T") + stem;
}

QString TConvertSessionObjectFactory::OriginName(const QString& itemType) {
    // Example: "Txt" gives "Txt_Origin".
    return itemType + QStringLiteral("_Origin");
}

QString TConvertSessionObjectFactory::GetItemNoun(const QString& sourceType) {
    if (sourceType == QLatin1String("TableSet")) {
        return QStringLiteral("tables");
    }
    if (sourceType == QLatin1String("MongoCollectionSet")) {
        return QStringLiteral("collections");
    }
    // Any other source type is counted in files.
    return QStringLiteral("files");
}

bool TConvertSessionObjectFactory::IsFileType(const QString& itemType) {
    // Membership is case-sensitive, so "txt" is not a file type.
    static const QStringList FileTypes = {
        QStringLiteral("Txt"),   QStringLiteral("Csv"), QStringLiteral("Tsv"),  QStringLiteral("Ini"),
        QStringLiteral("Excel"), QStringLiteral("Xml"), QStringLiteral("Json"), QStringLiteral("Rdf")};
    return FileTypes.contains(itemType);
}

// ---- creation by composed name

std::unique_ptr<TObject> TConvertSessionObjectFactory::CreateByStem(const QString& stem) {
    // The stem must compose to a class name that TRttiUtil can create.
    return TRttiUtil::CreateObject(ComposeClassName(stem));
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::CreateByStem(const QString& stem,
                                                                    const TSessionPartArgs& args) {
    auto obj = CreateByStem(stem);
    // Objects given arguments must implement ISessionPart; anything else raises a cast error
    // naming its actual class.
    auto* part = dynamic_cast<ISessionPart*>(obj.get());
    if (part == nullptr) {
        throw Exception(TRttiUtil::CastErrorMessage(QStringLiteral("TObject"), QStringLiteral("ISessionPart"),
                                                    obj->ClassName()));
    }
    // Setup runs before the object is returned, so callers receive it already tied to this
    // factory.
    part->SetupSessionPart(*this, args);
    return obj;
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewWrappedOrByStem(const QString& stem,
                                                                          const QString& wrapperStem,
                                                                          const QString& itemType) {
    // Only the wrapper stem receives the item type and its origin name. If item type "Json"
    // resolved to the wrapper, it would be set up with "Json" and "Json_Origin".
    if (stem != wrapperStem) {
        return CreateByStem(stem);
    }
    TSessionPartArgs args;
    args.ItemType = itemType;
    args.OriginItemType = OriginName(itemType);
    return CreateByStem(stem, args);
}

// ---- creation by role

std::unique_ptr<TSourceOptions> TConvertSessionObjectFactory::NewSourceOptions(const QString& itemType) {
    // Each creator by role resolves a stem from the source or destination role table, and
    // LookupTypeClass throws when none is registered.
    return Narrow<TSourceOptions>(
        CreateByStem(GetSourceTypeClass(itemType, QStringLiteral("SourceOptions"))));
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewSourceSetChoiceUIPackage(const QString& itemType) {
    return CreateByStem(GetSourceTypeClass(itemType, QStringLiteral("SourceSetChoiceUIPackage")));
}

std::unique_ptr<TSourceSetChoiceOptions>
TConvertSessionObjectFactory::NewSourceSetChoiceOptions(const QString& itemType) {
    return Narrow<TSourceSetChoiceOptions>(
        CreateByStem(GetSourceTypeClass(itemType, QStringLiteral("SourceSetChoiceOptions"))));
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewSourceSetChoiceController(const QString& itemType) {
    return CreateByStem(GetSourceTypeClass(itemType, QStringLiteral("SourceSetChoiceController")));
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewSourceUIPackage(const QString& itemType) {
    // Source pages and controllers may resolve to a wrapper stem, and only then is the object set
    // up with the item type.
    return NewWrappedOrByStem(GetSourceTypeClass(itemType, QStringLiteral("SourceUIPackage")),
                              QStringLiteral("ShowDataSourceUIPackage"), itemType);
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewSourceController(const QString& itemType) {
    return NewWrappedOrByStem(GetSourceTypeClass(itemType, QStringLiteral("SourceController")),
                              QStringLiteral("ShowDataSourceController"), itemType);
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewDestUIPackage(const QString& itemType) {
    return CreateByStem(GetDestTypeClass(itemType, QStringLiteral("DestUIPackage")));
}

std::unique_ptr<TDestOptions> TConvertSessionObjectFactory::NewDestOptions(const QString& itemType) {
    return Narrow<TDestOptions>(CreateByStem(GetDestTypeClass(itemType, QStringLiteral("DestOptions"))));
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewDestController(const QString& itemType) {
    return CreateByStem(GetDestTypeClass(itemType, QStringLiteral("DestController")));
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewDestSetContainUIPackage(const QString& itemType) {
    return CreateByStem(GetDestTypeClass(itemType, QStringLiteral("DestSetContainUIPackage")));
}

std::unique_ptr<TDestSetContainOptions>
TConvertSessionObjectFactory::NewDestSetContainOptions(const QString& itemType) {
    return Narrow<TDestSetContainOptions>(
        CreateByStem(GetDestTypeClass(itemType, QStringLiteral("DestSetContainOptions"))));
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewDestSetContainController(const QString& itemType) {
    return CreateByStem(GetDestTypeClass(itemType, QStringLiteral("DestSetContainController")));
}

// ---- creation by shape

namespace {
// Arguments naming an item type and, for many-item parts, a set type; the set type stays empty
// otherwise.
TSessionPartArgs ItemArgs(const QString& itemType, const QString& setType = {}) {
    TSessionPartArgs args;
    args.ItemType = itemType;
    args.SetType = setType;
    return args;
}

// Stores the address of the options, not a copy, so the options must outlive at least the part's
// setup.
TSessionPartArgs TypeArgs(const TConvertTypeOptions& options) {
    TSessionPartArgs args;
    args.ConvertTypeOptions = &options;
    return args;
}

// Passes the source type through ItemTypeOf, the form that many-item parts receive; one-to-one
// parts receive SourceType itself.
QString SourceItemType(const TConvertTypeOptions& options) {
    return TConvertTypeOptions::ItemTypeOf(options.SourceType);
}

QString DestItemType(const TConvertTypeOptions& options) {
    return TConvertTypeOptions::ItemTypeOf(options.DestType);
}
} // namespace

std::unique_ptr<TSourceSetOptions>
TConvertSessionObjectFactory::NewSourceSetOptions(const TConvertTypeOptions& options) {
    // One-to-one sources receive the full source type. Many-item sources receive its item type
    // plus the set-type tag that tells the two many shapes apart.
    switch (options.Shape()) {
    case TConvertShape::OneToOne:
        return std::make_unique<T1ItemSourceSetOptions>(*this, options.SourceType);
    case TConvertShape::ManyToOne:
        return std::make_unique<TNItemSourceSetOptions>(*this, SourceItemType(options), SetTypeNTo1);
    case TConvertShape::ManyToMany:
        return std::make_unique<TNItemSourceSetOptions>(*this, SourceItemType(options), SetTypeNToN);
    case TConvertShape::Invalid:
        break;
    }
    RaiseShapeError(QStringLiteral("NewSourceSetOptions"), options);
}

std::unique_ptr<TDestSetOptions>
TConvertSessionObjectFactory::NewDestSetOptions(const TConvertTypeOptions& options) {
    switch (options.Shape()) {
    // Many-to-one shares the one-item destination options with one-to-one; only many-to-many gets
    // a many-item destination.
    case TConvertShape::OneToOne:
    case TConvertShape::ManyToOne:
        return std::make_unique<T1ItemDestSetOptions>(*this, options.DestType);
    case TConvertShape::ManyToMany:
        return std::make_unique<TNItemDestSetOptions>(*this, DestItemType(options));
    case TConvertShape::Invalid:
        break;
    }
    RaiseShapeError(QStringLiteral("NewDestSetOptions"), options);
}

std::unique_ptr<TItemMapOptions>
TConvertSessionObjectFactory::NewItemMapOptions(const TConvertTypeOptions& options) {
    switch (options.Shape()) {
    case TConvertShape::OneToOne:
        return std::make_unique<T1To1ItemMapOptions>();
    case TConvertShape::ManyToOne:
        return std::make_unique<TNTo1ItemMapOptions>();
    case TConvertShape::ManyToMany:
        // The many-to-many map is made by stem and set up with the convert type options
        // themselves.
        return Narrow<TItemMapOptions>(CreateByStem(QStringLiteral("NToNItemMapOptions"), TypeArgs(options)));
    case TConvertShape::Invalid:
        break;
    }
    RaiseShapeError(QStringLiteral("NewItemMapOptions"), options);
}

std::unique_ptr<TObject>
TConvertSessionObjectFactory::NewSourceAreaUIPackage(const TConvertTypeOptions& options) {
    switch (options.Shape()) {
    case TConvertShape::OneToOne:
        return NewSourceUIPackage(options.SourceType);
    case TConvertShape::ManyToOne:
        return CreateByStem(QStringLiteral("NItemSourceSetUIPackage"),
                            ItemArgs(SourceItemType(options), SetTypeNTo1));
    case TConvertShape::ManyToMany:
        return CreateByStem(QStringLiteral("NItemSourceSetUIPackage"),
                            ItemArgs(SourceItemType(options), SetTypeNToN));
    case TConvertShape::Invalid:
        break;
    }
    RaiseShapeError(QStringLiteral("NewSourceAreaUIPackage"), options);
}

std::unique_ptr<TObject>
TConvertSessionObjectFactory::NewDestAreaUIPackage(const TConvertTypeOptions& options) {
    // As with the destination options, only many-to-many gets a many-item destination page.
    switch (options.Shape()) {
    case TConvertShape::OneToOne:
    case TConvertShape::ManyToOne:
        return NewDestUIPackage(options.DestType);
    case TConvertShape::ManyToMany:
        return CreateByStem(QStringLiteral("NItemDestSetUIPackage"), ItemArgs(DestItemType(options)));
    case TConvertShape::Invalid:
        break;
    }
    RaiseShapeError(QStringLiteral("NewDestAreaUIPackage"), options);
}

std::unique_ptr<TObject>
TConvertSessionObjectFactory::NewSourceSetController(const TConvertTypeOptions& options) {
    switch (options.Shape()) {
    case TConvertShape::OneToOne:
        return CreateByStem(QStringLiteral("1ItemSourceSetController"), ItemArgs(options.SourceType));
    case TConvertShape::ManyToOne:
        return CreateByStem(QStringLiteral("NItemSourceSetController"),
                            ItemArgs(SourceItemType(options), SetTypeNTo1));
    case TConvertShape::ManyToMany:
        return CreateByStem(QStringLiteral("NItemSourceSetController"),
                            ItemArgs(SourceItemType(options), SetTypeNToN));
    case TConvertShape::Invalid:
        break;
    }
    RaiseShapeError(QStringLiteral("NewSourceSetController"), options);
}

std::unique_ptr<TObject>
TConvertSessionObjectFactory::NewDestSetController(const TConvertTypeOptions& options) {
    switch (options.Shape()) {
    case TConvertShape::OneToOne:
    case TConvertShape::ManyToOne:
        return CreateByStem(QStringLiteral("1ItemDestSetController"), ItemArgs(options.DestType));
    case TConvertShape::ManyToMany:
        return CreateByStem(QStringLiteral("NItemDestSetController"), ItemArgs(DestItemType(options)));
    case TConvertShape::Invalid:
        break;
    }
    RaiseShapeError(QStringLiteral("NewDestSetController"), options);
}

std::unique_ptr<TObject>
TConvertSessionObjectFactory::NewExecuteUIPackage(const TConvertTypeOptions& options) {
    // Both many shapes share the many-item execute page, and NewExcuteController pairs them the
    // same way.
    switch (options.Shape()) {
    case TConvertShape::OneToOne:
        return CreateByStem(QStringLiteral("ConvertExecuteUIPackage"));
    case TConvertShape::ManyToOne:
    case TConvertShape::ManyToMany:
        return CreateByStem(QStringLiteral("NItemConvertExecuteUIPackage"));
    case TConvertShape::Invalid:
        break;
    }
    RaiseShapeError(QStringLiteral("NewExecuteUIPackage"), options);
}

std::unique_ptr<TObject>
TConvertSessionObjectFactory::NewExcuteController(const TConvertTypeOptions& options) {
    switch (options.Shape()) {
    case TConvertShape::OneToOne:
        return CreateByStem(QStringLiteral("ConvertSessionExecuteController"));
    case TConvertShape::ManyToOne:
    case TConvertShape::ManyToMany:
        return CreateByStem(QStringLiteral("NItemConvertSessionExecuteController"));
    case TConvertShape::Invalid:
        break;
    }
    RaiseShapeError(QStringLiteral("NewExcuteController"), options);
}

std::unique_ptr<TObject>
TConvertSessionObjectFactory::NewItemMapUIPackage(const TConvertTypeOptions& options) {
    // Only many-to-many gets the item map page; the other shapes get the Null parts.
    switch (options.Shape()) {
    case TConvertShape::OneToOne:
    case TConvertShape::ManyToOne:
        return CreateByStem(QStringLiteral("NullItemMapUIPackage"));
    case TConvertShape::ManyToMany:
        return CreateByStem(QStringLiteral("ItemMapUIPackage"));
    case TConvertShape::Invalid:
        break;
    }
    RaiseShapeError(QStringLiteral("NewItemMapUIPackage"), options);
}

std::unique_ptr<TObject>
TConvertSessionObjectFactory::NewItemMapController(const TConvertTypeOptions& options) {
    switch (options.Shape()) {
    case TConvertShape::OneToOne:
    case TConvertShape::ManyToOne:
        return CreateByStem(QStringLiteral("NullItemMapController"));
    case TConvertShape::ManyToMany:
        return CreateByStem(QStringLiteral("NToNItemMapController"), TypeArgs(options));
    case TConvertShape::Invalid:
        break;
    }
    // Unlike the other shape switches, an invalid shape yields a null pointer here rather than an
    // error.
    return nullptr;
}

// ---- creation by destination type

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewPreviewUIPackage(const QString& destType) {
    // Only the exact type "Table" gets the grid parts. Set types such as "TableSet" fall to the
    // others, because the comparison is exact.
    return CreateByStem(destType == QLatin1String("Table") ? QStringLiteral("GridPreviewUIPackage")
                                                           : QStringLiteral("PartUIPackage"));
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewPreviewController(const QString& destType) {
    return CreateByStem(destType == QLatin1String("Table") ? QStringLiteral("GridPreviewController")
                                                           : QStringLiteral("NullPreviewController"));
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewFieldMapUIPackage(const QString& destType) {
    return CreateByStem(IsSetDestForFieldMap(destType) ? QStringLiteral("PartUIPackage")
                                                       : QStringLiteral("FieldMapUIPackage"));
}

std::unique_ptr<TObject>
TConvertSessionObjectFactory::NewConvertUIPackage(const TConvertTypeOptions& options) {
    // The shape is not checked for validity here, so an invalid shape gets "ConvertUIPackage" like
    // the one-item shapes.
    return CreateByStem(options.Shape() == TConvertShape::ManyToMany ? QStringLiteral("BatchConvertUIPackage")
                                                                     : QStringLiteral("ConvertUIPackage"));
}

std::unique_ptr<TObject> TConvertSessionObjectFactory::NewViewConfiguration(TConvertSession* session,
                                                                            TObject* package) {
    // The configuration receives the session and package pointers, not copies.
    TSessionPartArgs args;
    args.Session = session;
    args.Package = package;
    return CreateByStem(QStringLiteral("ConvertSessionViewConfiguration"), args);
}

std::unique_ptr<TObject>
TConvertSessionObjectFactory::NewFieldMapController(const TConvertTypeOptions& options) {
    // Only the set destination types get a field map controller here; any other destination type
    // raises the shape error.
    if (IsSetDestForFieldMap(options.DestType)) {
        return CreateByStem(QStringLiteral("NullFieldMapController"));
    }
    RaiseShapeError(QStringLiteral("NewFieldMapController"), options);
}

// ---- page dialogs

std::unique_ptr<TObject> TConvertSessionObjectFactory::CreatePageDialog(const QString& itemType,
                                                                        const QString& role) {
    // Summary and Convert are the only roles handled. The dialog depends on whether the item type
    // is "Table" or a set type, and any other role throws, naming both values.
    if (role == QLatin1String("Summary")) {
        return CreateByStem(itemType == QLatin1String("Table") ? QStringLiteral("PreviewSummaryDlg")
                                                               : QStringLiteral("SimpleSummaryDlg"));
    }
    if (role == QLatin1String("Convert")) {
        return CreateByStem(TConvertTypeOptions::IsSetType(itemType) ? QStringLiteral("OutputAllDlg")
                                                                     : QStringLiteral("OutputDlg"));
    }
    throw Exception(QStringLiteral("Error ItemType/DlgType: ") + itemType + QLatin1Char('/') + role);
}
