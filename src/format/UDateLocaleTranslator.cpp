/*
 * Finds the locale's short month names and AM/PM designators in date texts and replaces the first
 * occurrence of each with its English form. Empty names are skipped everywhere, so a locale that
 * lacks a name changes nothing.
 */
#include "format/UDateLocaleTranslator.h"

#include "core/UFormatSettings.h"

namespace {
// An empty designator or month name never matches: "contains nothing" would be true of every text.
bool ContainsName(const QString& value, const QString& name) {
    return !name.isEmpty() && value.contains(name);
}

QString ReplaceFirst(QString text, const QString& from, const QString& to) {
    if (from.isEmpty()) {
        return text;
    }
    const int pos = text.indexOf(from);
    return pos < 0 ? text : text.replace(pos, from.size(), to);
}
} // namespace

TDateLocaleTranslator::TDateLocaleTranslator() {
    const TFormatSettings& settings = TFormatSettings::Current();
    FAmPm << settings.TimeAMString << settings.TimePMString;
    FLocalMonths = settings.ShortMonthNames;
    // Pads the month list with empty names up to twelve, so the loops over indexes 0 to 11 stay in
    // range; an empty name never matches.
    while (FLocalMonths.size() < 12) {
        FLocalMonths.append(QString());
    }
}

const QStringList& TDateLocaleTranslator::EnglishMonths() {
    static const QStringList months = {QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"),
                                       QStringLiteral("apr"), QStringLiteral("may"), QStringLiteral("jun"),
                                       QStringLiteral("jul"), QStringLiteral("aug"), QStringLiteral("sep"),
                                       QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dec")};
    return months;
}

bool TDateLocaleTranslator::HasLocalAmPm(const QString& value) const {
    return ContainsName(value, FAmPm.at(0)) || ContainsName(value, FAmPm.at(1));
}

QString TDateLocaleTranslator::TranslateAmPm(const QString& value) const {
    QString text = ReplaceFirst(value, FAmPm.at(0), QStringLiteral("AM"));
    return ReplaceFirst(text, FAmPm.at(1), QStringLiteral("PM"));
}

bool TDateLocaleTranslator::HasLocalMonth(const QString& value) const {
    for (const QString& name : FLocalMonths) {
        if (ContainsName(value, name)) {
            return true;
        }
    }
    return false;
}

// Each local abbreviation i is replaced once by the lower-case English name at the same index; for
// example, the locale's third name becomes "mar".
QString TDateLocaleTranslator::TranslateMonths(const QString& value) const {
    QString text = value;
    for (int i = 0; i < 12; ++i) {
        text = ReplaceFirst(text, FLocalMonths.at(i), EnglishMonths().at(i));
    }
    return text;
}

QString TDateLocaleTranslator::MonthsToNumbers(const QString& value) const {
    QString text = TranslateMonths(value);
    for (int i = 0; i < 12; ++i) {
        // The text is lower-cased before every replacement, so the whole result is lower case and
        // capitalised English names match too: "01 Mar 2009" -> "01 mar 2009" -> "01 3 2009".
        text = ReplaceFirst(text.toLower(), EnglishMonths().at(i), QString::number(i + 1));
    }
    return text;
}
