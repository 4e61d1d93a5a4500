/*
 * Configures where one item's rows go: a destination table described by a table structure read
 * through the destination object factory, or an SQL script. PrepareConvert refreshes the structure
 * from Schema, Table and the field map, then gives the data writer either the SQL writer, when
 * Table.SqlFile is set, or a database writer made once by the convert factory. The field map is
 * stored in the file as the DestFields text. A table planned for the script replaces the
 * dictionary's structure when Refresh sees the same table name. The file executor shares the SQL
 * writer, so its statements and the rows go into one script.
 */
#include "session/UTableDestOptions.h"

#include "core/UException.h"
#include "core/UMyIniFile.h"
#include "core/UTextUtil.h"
#include "logon/UDBGlobalStore.h"
#include "logon/UDBLogon.h"
#include "logon/UDBObjectFactory.h"
#include "logon/USqlExecutor.h"
#include "model/UTableDateFormatMatcher.h"
#include "plugin/UDBConvertGlobalStore.h"
#include "plugin/UDBConvertObjectFactory.h"
#include "statements/UDBTableStruct.h"
#include "write/USqlWriter.h"

namespace {
const QString KeyDestFields = QStringLiteral("DestFields");
const QChar Bar = QLatin1Char('|');

// ";" when the text holds one, else the first of ",", "#", "*" found.
QChar FieldSeparator(const QString& text) {
    // The order gives ';' priority: in "a,b;c" the ';' is used. A text holding none of the four
    // still splits on ';'.
    for (QChar c : {QLatin1Char(';'), QLatin1Char(','), QLatin1Char('#'), QLatin1Char('*')}) {
        if (text.contains(c)) {
            return c;
        }
    }
    return QLatin1Char(';');
}

// Runs statements by writing them into the script.
class TSqlFileExecutor : public TSqlExecutor {
public:
    explicit TSqlFileExecutor(TSqlWriter& writer) : FWriter(writer) {}
    // This always reports success, because the statement is only handed to the writer here.
    bool Execute(const QString& sqlText) override {
        FWriter.AddStatement(sqlText);
        return true;
    }

private:
    TSqlWriter& FWriter;
};
} // namespace

TTableDestOptions::TTableDestOptions()
    : FTableStruct(std::make_unique<TDBTableStruct>()),
      FDateFormatMatcher(std::make_unique<TTableDateFormatMatcher>()) {
    // The matcher reads its date fields from the structure owned here, which lives as long as
    // these options.
    FDateFormatMatcher->TableStruct = FTableStruct.get();
    // With no destination factory (before a logon) the structure has none either, and Refresh
    // leaves it empty.
    if (DBGlobalStore::DestDBObjectFactory() != nullptr) {
        SetFactories(DBGlobalStore::DestDBObjectFactory(), DBConvertGlobalStore::DestConvertObjectFactory());
    }
}

TTableDestOptions::~TTableDestOptions() = default;

TDateFormatMatcher* TTableDestOptions::DateFormatMatcher() const {
    return FDateFormatMatcher.get();
}

bool TTableDestOptions::KeepsDateFormat(const QString& fieldName) {
    return FDateFormatMatcher->IsEnabled() && FDateFormatMatcher->IsDateField(fieldName);
}

QString TTableDestOptions::GetConnectionCaption() const {
    const TDBObjectFactory* factory = FTableStruct->Factory();
    return factory != nullptr ? factory->GetLogon()->GetConnectionCaption() : QString();
}

void TTableDestOptions::SetFactories(TDBObjectFactory* dbFactory, TDBConvertObjectFactory* convertFactory) {
    FTableStruct->SetFactory(dbFactory);
    FConvertFactory = convertFactory;
    // Dropping the writer makes the next PrepareConvert create a fresh one from the new convert
    // factory.
    FDBWriter.reset();
}

QString TTableDestOptions::FieldsToText() const {
    QStringList entries;
    for (const QString& name : FieldNames()) {
        // Example: field "ID" of type "INTEGER" with no date format and NULLIF "0" gives
        // "ID;INTEGER;;0".
        entries.append(
            QStringList{name, FTableStruct->FieldDBTypes.Values(name), DateFormat(name), NullIf(name)}.join(
                QLatin1Char(';')));
    }
    return entries.join(Bar);
}

void TTableDestOptions::FieldsFromText(const QString& text) {
    // Cleared first, so an empty or blank text leaves no fields at all.
    ClearFields();
    if (text.trimmed().isEmpty()) {
        return;
    }
    const QChar separator = FieldSeparator(text);
    for (const QString& entry : SplitText(text, Bar)) {
        const QStringList parts = SplitText(entry, separator);
        if (parts.size() < 3) {
            throw Exception(QStringLiteral("TTableDestOptions.LoadFromFile, Parse Fields Error."));
        }
        // Three parts carry the NULLIF value only; the database type is never read back.
        const QString dateFormat = parts.size() >= 4 ? parts.at(2) : QString();
        const QString nullIf = parts.size() >= 4 ? parts.at(3) : parts.at(2);
        AddField(parts.at(0), dateFormat, nullIf, false);
    }
}

void TTableDestOptions::SaveToFile(const QString& fileName, const QString& section) {
    // Schema and Table write their own keys into the same section before the field map.
    Schema.SaveToFile(fileName, section);
    Table.SaveToFile(fileName, section);
    TMyIniFile ini(ExpandFileName(fileName));
    ini.WriteString(section, KeyDestFields, FieldsToText());
}

void TTableDestOptions::LoadFromFile(const QString& fileName, const QString& section) {
    Schema.LoadFromFile(fileName, section);
    Table.LoadFromFile(fileName, section);
    // The table part's schema copy follows the schema that was just loaded.
    Table.Schema = Schema.Schema;
    const TMyIniFile ini = OpenForRead(fileName);
    // DestFields is preferred; the older key "Fields" is read when it is missing or empty.
    FieldsFromText(ReadFirstNonEmpty(ini, section, {KeyDestFields, QStringLiteral("Fields")}));
}

bool TTableDestOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TTableDestOptions*>(&other);
    return o != nullptr && TDestOptions::SameAs(other) && Schema.SameAs(o->Schema) && Table.SameAs(o->Table);
}

QString TTableDestOptions::GetFullDescription() const {
    // Schema "dbo" and table "T" give "Table: dbo.T"; an empty schema adds no dot.
    const QString schema = Schema.Schema.isEmpty() ? QString() : Schema.Schema + QLatin1Char('.');
    return QStringLiteral("DB: ") + GetConnectionCaption() + QStringLiteral(", Table: ") + schema +
           Table.Table;
}

bool TTableDestOptions::HasData() const {
    // Compared in lower case, so "Struct Only" also means no rows are written.
    return Table.LoadType.toLower() != QLatin1String("struct only");
}

void TTableDestOptions::Refresh() {
    TDBObjectFactory* dbFactory = FTableStruct->Factory();
    // The reset comes before the checks, so a missing factory or a blank table name leaves an
    // empty structure.
    FTableStruct->Reset();
    if (dbFactory == nullptr || Table.Table.trimmed().isEmpty()) {
        return;
    }
    FTableStruct->SchemaName = Schema.Schema;
    FTableStruct->TableName = Table.Table;
    FTableStruct->LoadType = Table.LoadType;
    FTableStruct->UpdateKey = Table.UpdateKey;
    // The planned columns are used only when their table name is exactly the current table's.
    if (!FPlanned.Table.isEmpty() && FPlanned.Table == Table.Table) {
        FTableStruct->FillPlanned(FPlanned.Names, FPlanned.Types);
    } else {
        FTableStruct->FillStruct();
    }
    // With no chosen fields, the structure keeps every field that was just filled.
    if (FieldNames().isEmpty()) {
        return;
    }
    // Can raise for a chosen field the table lacks, so PrepareConvert stops before any row is
    // read.
    FTableStruct->FieldNames = TStringList(TableSpelling(FieldNames()));
    for (const QString& name : FieldNames()) {
        FTableStruct->DateFormats.SetValues(name, DateFormat(name));
        FTableStruct->NullValues.SetValues(name, NullIf(name));
    }
}

// The chosen fields as the destination table spells them: an exact name, else the only column that
// differs in letter case alone. A field the table lacks stops here rather than failing every row.
QStringList TTableDestOptions::TableSpelling(const QStringList& names) const {
    // Compared against the columns just filled; for columns "Id" and "Name", the field "NAME"
    // becomes "Name".
    const QStringList columns = FTableStruct->SourceFieldNames.Items();
    QStringList spelt;
    for (const QString& name : names) {
        const qsizetype match = IndexOfNameCaseRule(columns, name);
        if (match < 0) {
            throw Exception(QStringLiteral("The destination field \"") + name +
                            QStringLiteral("\" chosen in the session is not a column of ") +
                            GetFullDescription() + QStringLiteral("; its columns are: ") +
                            columns.join(QStringLiteral(", ")));
        }
        spelt.append(columns.at(match));
    }
    return spelt;
}

void TTableDestOptions::AddAllStructFields() {
    for (const QString& name : FTableStruct->FieldNames.Items()) {
        // The structure must be refreshed first; with an empty structure no field is added.
        AddDestField(name, QStringLiteral("auto detect"), QString(), false);
    }
}

void TTableDestOptions::PrepareConvert() {
    // Refreshed first so that whichever writer is chosen below gets the current structure.
    Refresh();
    // An SQL file takes precedence, and no database writer is made for this item.
    if (!Table.SqlFile.trimmed().isEmpty()) {
        PrepareSqlWriter();
        return;
    }
    // The database writer is made once and reused for later items until SetFactories drops it.
    if (!FDBWriter && FConvertFactory != nullptr) {
        FDBWriter = FConvertFactory->CreateWriter();
    }
    if (FDBWriter) {
        FDBWriter->SetTableStruct(FTableStruct.get());
    }
    // Without a convert factory this hands the data writer a null pointer.
    SetDataWriter(FDBWriter.get());
}

TSqlWriter& TTableDestOptions::SqlWriter() {
    if (!FSqlWriter) {
        FSqlWriter = std::make_unique<TSqlWriter>();
    }
    return *FSqlWriter;
}

TSqlExecutor* TTableDestOptions::SqlFileExecutor() {
    if (!FSqlFileExecutor) {
        // Wraps the same SQL writer the rows use, so statements run through it go into the same
        // script.
        FSqlFileExecutor = std::make_unique<TSqlFileExecutor>(SqlWriter());
    }
    return FSqlFileExecutor.get();
}

void TTableDestOptions::PlanNewTable(const QString& table, const QStringList& names,
                                     const QStringList& ddlTypes) {
    // Replaces any earlier plan; an empty table name can never match in Refresh.
    FPlanned = {table, names, ddlTypes};
}

void TTableDestOptions::FinishSqlFile() {
    // Returns at once unless a writer exists, rows go to a file and statements are still waiting.
    if (!FSqlWriter || !WritesSqlFile() || !FSqlWriter->HasPendingStatements()) {
        return;
    }
    // An item that wrote no rows may never have started the file; preparing now sets its name,
    // encoding and structure.
    if (!FSqlWriter->HasStartedFile()) {
        PrepareSqlWriter();
    }
    FSqlWriter->WritePendingStatements();
}

void TTableDestOptions::PrepareSqlWriter() {
    SqlWriter();
    // Later items of a run append to the script the first one started, under the name its date
    // macros gave then.
    const bool continueFile = ContinuesRun() && FSqlWriter->HasStartedFile() &&
                              FSqlWriter->GetFileNameTemplate() == Table.SqlFile &&
                              FSqlWriter->Encoding == Table.SqlFileEncoding;
    if (!continueFile) {
        // A new run, template or encoding drops the old file so the new template names a new
        // script.
        FSqlWriter->ForgetFile();
        FSqlWriter->SetFileNameTemplate(Table.SqlFile);
        FSqlWriter->Encoding = Table.SqlFileEncoding;
    }
    // The stop-on-error flag and the structure are set again for each item, even when the file
    // continues.
    FSqlWriter->SetContinueFile(continueFile);
    FSqlWriter->SetStopOnError(Table.SqlFileStopOnError);
    FSqlWriter->SetTableStruct(FTableStruct.get());
    SetDataWriter(FSqlWriter.get());
}

void TTableDestOptions::ForgetRunFiles() {
    // Both the file and the waiting statements are dropped, so the next run starts a new script.
    if (FSqlWriter) {
        FSqlWriter->ForgetFile();
        FSqlWriter->ForgetPendingStatements();
    }
}
