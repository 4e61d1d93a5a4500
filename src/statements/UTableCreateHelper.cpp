/*
 * Maps each name=kind pair of a query's columns to a name=column type pair for the target database
 * through the kind map. The target's helper then adjusts the whole list.
 */
#include "statements/UTableCreateHelper.h"

#include "core/ULog.h"
#include "model/UDBHelper.h"

void TTableCreateHelper::MapFieldKinds(const TStringList& fieldKinds, const QString& targetType) {
    TLogger* log = TLog::GetGlobalLogger();
    log->Debug(QStringLiteral("Source DB Type: Query"));
    log->Debug(fieldKinds.Text());
    log->Debug(QStringLiteral("Dest DB Type: ") + targetType);
    FKindMap.SetDBType(targetType);
    // Cleared first, so a second call replaces the previous mapping instead of adding to it.
    FFieldTypes.Clear();
    for (int i = 0; i < fieldKinds.Count(); ++i) {
        FFieldTypes.Add(fieldKinds.Names(i) + QLatin1Char('=') +
                        FKindMap.GetFieldType(fieldKinds.ValueFromIndex(i)));
    }
    TDBHelper::Create(targetType)->AdjustFieldTypes(FFieldTypes);
    log->Debug(FFieldTypes.Text());
}
