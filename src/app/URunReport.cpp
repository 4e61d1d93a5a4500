/*
 * Builds the run report in memory. AddSession turns each session's items into JSON objects and
 * adds their results and row counts to running totals, ToJson wraps the sessions and totals with
 * start and end times, and Write saves it through QSaveFile, which replaces the file only on
 * commit.
 */
#include "app/URunReport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {
// An invalid time, e.g. for an item that never started, becomes an empty string rather than null;
// valid ones are written in UTC with milliseconds.
QString Stamp(const QDateTime& time) {
    return time.isValid() ? time.toUTC().toString(Qt::ISODateWithMs) : QString();
}

QJsonValue TextOrNull(const QString& text) {
    return text.isEmpty() ? QJsonValue() : QJsonValue(text);
}

QJsonObject ItemObject(const TConvertSessionExecutor::TItemCounts& item) {
    // Row counts are null when the item was not counted, so a reader can tell unknown from zero.
    const auto count = [&](qint64 n) { return item.Counted ? QJsonValue(n) : QJsonValue(); };
    QJsonArray changes;
    for (const TConvertStatus::TValueChange& change : item.ValueChanges) {
        changes.append(
            QJsonObject{{"column", change.Column}, {"kind", change.Kind}, {"count", change.Count}});
    }
    // A stopped item shows "Stopped" whatever its result; rows_not_converted is also null when
    // Unread is negative.
    return QJsonObject{
        {"name", item.Name},
        {"source", TextOrNull(item.Source)},
        {"destination", TextOrNull(item.Dest)},
        {"status", item.Stopped ? QStringLiteral("Stopped") : item.Result},
        {"rows_read", count(item.Read)},
        {"rows_written", count(item.Written)},
        {"rows_refused", count(item.Refused)},
        {"rows_not_converted", item.Counted && item.Unread >= 0 ? QJsonValue(item.Unread) : QJsonValue()},
        {"values_changed", changes},
        {"started", Stamp(item.Started)},
        {"ended", Stamp(item.Ended)},
        {"first_error", TextOrNull(item.FirstError)}};
}
} // namespace

TRunReport::TRunReport() : FStarted(QDateTime::currentDateTimeUtc()) {}

void TRunReport::AddSession(const QString& file,
                            const std::vector<TConvertSessionExecutor::TItemCounts>& items, bool stopped,
                            const QString& error) {
    QJsonArray list;
    for (const TConvertSessionExecutor::TItemCounts& item : items) {
        list.append(ItemObject(item));
        ++FItems;
        // The tally goes by Result alone, not by Stopped; any result other than "Success" or
        // "Partly" counts as failed.
        if (item.Result == QLatin1String("Success")) {
            ++FSucceeded;
        } else if (item.Result == QLatin1String("Partly")) {
            ++FPartly;
        } else {
            ++FFailed;
        }
        if (item.Counted) {
            FRead += item.Read;
            FWritten += item.Written;
            FRefused += item.Refused;
            // A negative Unread adds nothing but makes the total unknown for the rest of the run:
            // items with Unread 5 and -1 give a null rows_not_converted, not 5.
            FUnread += qMax(item.Unread, 0);
            FUnreadKnown = FUnreadKnown && item.Unread >= 0;
        }
    }
    FSessions.append(
        QJsonObject{{"file", file}, {"stopped", stopped}, {"error", TextOrNull(error)}, {"items", list}});
}

QByteArray TRunReport::ToJson(int exitStatus, bool stopped) const {
    const QJsonObject totals{{"items", FItems},
                             {"succeeded", FSucceeded},
                             {"partly", FPartly},
                             {"failed", FFailed},
                             {"rows_read", FRead},
                             {"rows_written", FWritten},
                             {"rows_refused", FRefused},
                             {"rows_not_converted", FUnreadKnown ? QJsonValue(FUnread) : QJsonValue()}};
    // The end time is taken when the JSON is built, so two ToJson calls give two different ends.
    const QJsonObject root{{"started", Stamp(FStarted)}, {"ended", Stamp(QDateTime::currentDateTimeUtc())},
                           {"exit_status", exitStatus},  {"stopped", stopped},
                           {"totals", totals},           {"sessions", FSessions}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool TRunReport::Write(const QString& path, int exitStatus, bool stopped, QString& error) const {
    QSaveFile file(path);
    // On any failure the uncommitted QSaveFile is discarded when it is destroyed, so an existing
    // file at path is left as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(ToJson(exitStatus, stopped)) < 0 || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}
