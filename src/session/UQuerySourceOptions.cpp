/*
 * Keeps a query source. The query text is loaded and saved with the section, checked to be
 * non-empty, stripped of a trailing semicolon and handed to the source reader. Refresh reads the
 * query's columns and preview. PrepareConvert checks, refreshes and settles the column selection.
 * CreateDataReader answers the reader itself, or a column reader over it when the selection
 * differs from source order.
 */
#include "session/UQuerySourceOptions.h"

#include "core/UException.h"
#include "core/UStringList.h"
#include "plugin/UDBConvertGlobalStore.h"
#include "plugin/UDBConvertObjectFactory.h"
#include "read/UPartColumnDataReader.h"
#include "read/UUniDBReader.h"

namespace {
const QString DataName = QStringLiteral("Data");
// A query of exactly 85 characters becomes 80 plus " ...", 84 in all, no longer than the longest
// query shown whole.
constexpr int DescriptionCut = 80;
constexpr int DescriptionLimit = 85;
} // namespace

TQuerySourceOptions::TQuerySourceOptions() {
    ItemName = DataName;
    SourceTableName = DataName;
    SetDBConvertObjectFactory(DBConvertGlobalStore::SourceConvertObjectFactory());
}

TQuerySourceOptions::~TQuerySourceOptions() = default;

void TQuerySourceOptions::SetDBConvertObjectFactory(TDBConvertObjectFactory* factory) {
    // The column reader wraps the old reader, so it is dropped before that reader is replaced.
    FColumnReader.reset();
    FReader = factory != nullptr ? factory->CreateReader() : nullptr;
}

void TQuerySourceOptions::SaveToFile(const QString& fileName, const QString& section) {
    TSourceOptions::SaveToFile(fileName, section);
    Query.SaveToFile(fileName, section);
}

void TQuerySourceOptions::LoadFromFile(const QString& fileName, const QString& section) {
    TSourceOptions::LoadFromFile(fileName, section);
    Query.LoadFromFile(fileName, section);
    // These are remembered so that CheckHasQuery can name where an empty query came from.
    FFileName = fileName;
    FSection = section;
    // Said when the session loads, before anything connects or runs.
    CheckHasQuery();
}

void TQuerySourceOptions::CheckHasQuery() const {
    if (!ReaderSql().isEmpty()) {
        return;
    }
    // Without a loaded file, the message leaves out the location.
    const QString where =
        FFileName.isEmpty() ? QString() : QStringLiteral(" in section [%1] of %2").arg(FSection, FFileName);
    throw Exception(QStringLiteral("The query source has no query: the key Sql") + where +
                    QStringLiteral(" is empty or missing"));
}

bool TQuerySourceOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TQuerySourceOptions*>(&other);
    return o != nullptr && TSourceOptions::SameAs(other) && Query.SameAs(o->Query);
}

QString TQuerySourceOptions::GetFullDescription() const {
    if (Query.Sql.size() < DescriptionLimit) {
        return Query.Sql;
    }
    return Query.Sql.left(DescriptionCut) + QStringLiteral(" ...");
}

QString TQuerySourceOptions::ReaderSql() const {
    QString sql = Query.Sql.trimmed();
    // Only one semicolon is removed, after trimming. For example, " SELECT 1 ; " becomes "SELECT
    // 1".
    if (sql.endsWith(QLatin1Char(';'))) {
        sql.chop(1);
    }
    return sql.trimmed();
}

void TQuerySourceOptions::Refresh() {
    AllColumnNames.clear();
    AllColumnKinds.clear();
    PreviewRows.clear();
    // The lists are cleared first, so a source without a reader or query shows no columns.
    if (!FReader || ReaderSql().isEmpty()) {
        return;
    }
    FReader->SourceType = QStringLiteral("Query");
    FReader->Sql = ReaderSql();
    ReadColumnsAndPreview(*FReader);
}

// The order matters: the selection is settled against the column list that Refresh has just read.
void TQuerySourceOptions::PrepareConvert() {
    CheckHasQuery();
    Refresh();
    SettleColumnSelection();
    ResolveSelectedNames();
}

// Runs the query itself (checked to be one SELECT) for its first rows, only when a sample is wanted.
void TQuerySourceOptions::ReadPreviewRows() {
    constexpr int SampleCount = 10;
    // There is nothing to read without columns, and an existing preview is kept.
    if (!FReader || AllColumnNames.isEmpty() || !PreviewRows.isEmpty()) {
        return;
    }
    FReader->Open();
    ReadRows(*FReader, SampleCount);
    FReader->Close();
}

QList<int> TQuerySourceOptions::ColumnIndexes() const {
    // Without names, a selection as long as the column list counts as source order; with names,
    // the joined lists must match.
    const bool inSourceOrder = SelectedNames.isEmpty() ? SelectedIndexes.size() == AllColumnNames.size()
                                                       : SelectedNames.join(QLatin1Char('|')).trimmed() ==
                                                             AllColumnNames.join(QLatin1Char('|')).trimmed();
    if (inSourceOrder) {
        return {};
    }
    if (SelectedNames.isEmpty()) {
        return SelectedIndexes;
    }
    QList<int> indexes;
    for (const QString& name : SelectedNames) {
        indexes.append(static_cast<int>(AllColumnNames.indexOf(name)));
    }
    return indexes;
}

TDataReader* TQuerySourceOptions::CreateDataReader() {
    if (!FReader) {
        return nullptr;
    }
    const QList<int> indexes = ColumnIndexes();
    // No indexes means the columns are read as the query returns them, so the reader itself is
    // answered.
    if (indexes.isEmpty()) {
        return FReader.get();
    }
    QStringList texts;
    for (int index : indexes) {
        texts.append(QString::number(index));
    }
    // The indexes are passed as text. The list and the column reader are kept as members, so they
    // live on while the returned reader is used.
    FColumnIndexes = std::make_unique<TStringList>(texts);
    FColumnReader = std::make_unique<TPartColumnDataReader>(FReader.get(), FColumnIndexes.get());
    return FColumnReader.get();
}
