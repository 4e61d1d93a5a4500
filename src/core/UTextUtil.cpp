/*
 * Small free helpers for splitting text, cutting it at the first separator, boolean text forms,
 * removing quotes, and finding a database name under a letter-case rule.
 */
#include "core/UTextUtil.h"

QStringList SplitText(const QString& text, QChar separator) {
    // KeepEmptyParts keeps the part between two adjacent separators, so "a,,b" gives three parts.
    return text.trimmed().split(separator, Qt::KeepEmptyParts);
}

QString TextBefore(const QString& text, const QString& separator) {
    const int pos = text.indexOf(separator);
    return pos < 0 ? QString() : text.left(pos);
}

QString TextAfter(const QString& text, const QString& separator) {
    const int pos = text.indexOf(separator);
    // Only the first separator cuts: TextAfter("k=v=w", "=") gives "v=w".
    return pos < 0 ? QString() : text.mid(pos + separator.size());
}

QString BoolToText(bool value) {
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

QString BoolToFileText(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

bool TextToBool(const QString& text, bool defaultValue) {
    // Trimmed and lower-cased first, so " YES " reads as true.
    const QString t = text.trimmed().toLower();
    if (t.isEmpty()) {
        return defaultValue;
    }
    if (t == QLatin1String("true") || t == QLatin1String("yes")) {
        return true;
    }
    if (t == QLatin1String("false") || t == QLatin1String("no")) {
        return false;
    }
    bool ok = false;
    const long long n = t.toLongLong(&ok);
    // Only whole numbers parse: "-1" and "1" give true, "0" gives false, and "2.5" gives the
    // default.
    return ok ? n != 0 : defaultValue;
}

QString DequotedText(const QString& text, QChar quote) {
    // The size check keeps a lone quote character unchanged.
    if (text.size() < 2 || !text.startsWith(quote) || !text.endsWith(quote)) {
        return text;
    }
    const QString one(quote);
    // 'it''s' with quote ' becomes it's.
    return text.mid(1, text.size() - 2).replace(one + one, one);
}

qsizetype IndexOfNameCaseRule(const QStringList& names, const QString& name) {
    // An exact match wins even when other entries differ from the name only in case.
    const qsizetype exact = names.indexOf(name);
    if (exact >= 0) {
        return exact;
    }
    qsizetype found = -1;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0) {
            // A second case-insensitive match gives -1: with "Emp" and "EMP", looking up "emp"
            // finds neither.
            if (found >= 0) {
                return -1;
            }
            found = i;
        }
    }
    return found;
}

QString NameCaseRuleText() {
    return QStringLiteral("a name matches the one spelt exactly the same, or ignoring letter case when "
                          "exactly one matches that way");
}
