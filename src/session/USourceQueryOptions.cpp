/*
 * Persists a query source's text under the one key "Sql", turning its line breaks into marks on
 * save and into CR LF on load. Two query options are equal when their texts match after line
 * breaks are unified and the ends are trimmed.
 */
#include "session/USourceQueryOptions.h"

#include "core/UMyIniFile.h"

namespace {
const QString KeySql = QStringLiteral("Sql");
const QString BreakMark = QStringLiteral("{<br>}");

// A text saved and loaded back has CR LF breaks, so unifying them here keeps it equal to the text
// it came from.
QString NormalizedBreaks(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.trimmed();
}
} // namespace

void TSourceQueryOptions::SaveToFile(const QString& fileName, const QString& section) {
    TMyIniFile ini(ExpandFileName(fileName));
    ini.WriteString(section, KeySql, EncodeLineBreaks(Sql));
}

void TSourceQueryOptions::LoadFromFile(const QString& fileName, const QString& section) {
    const TMyIniFile ini = OpenForRead(fileName);
    Sql = DecodeLineBreaks(ini.ReadString(section, KeySql));
}

bool TSourceQueryOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TSourceQueryOptions*>(&other);
    return o != nullptr && NormalizedBreaks(o->Sql) == NormalizedBreaks(Sql);
}

QString TSourceQueryOptions::EncodeLineBreaks(const QString& text) {
    QString t = text;
    // CR LF is replaced before the lone LF and CR, else one break would become two marks.
    t.replace(QStringLiteral("\r\n"), BreakMark);
    t.replace(QLatin1Char('\n'), BreakMark);
    t.replace(QLatin1Char('\r'), BreakMark);
    return t;
}

QString TSourceQueryOptions::DecodeLineBreaks(const QString& text) {
    QString t = text;
    t.replace(BreakMark, QStringLiteral("\r\n"));
    return t;
}
