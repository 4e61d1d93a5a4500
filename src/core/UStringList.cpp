/*
 * Implements the list on a QStringList. Lookups scan linearly and compare without regard to case,
 * and name=value items split at their first "=". Line text and delimited text convert in both
 * directions, with quoting on the delimited side.
 */
#include "core/UStringList.h"

int TStringList::IndexOf(const QString& text) const {
    for (int i = 0; i < Count(); ++i) {
        // With several entries that differ only in letter case, the first one wins.
        if (FItems.at(i).compare(text, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

QString TStringList::Names(int index) const {
    const QString& item = FItems.at(index);
    const int eq = item.indexOf(QLatin1Char('='));
    // An item without "=" has an empty name; for "a=b=c" the name is "a" and the value is "b=c".
    return eq < 0 ? QString() : item.left(eq);
}

QString TStringList::ValueFromIndex(int index) const {
    const QString& item = FItems.at(index);
    const int eq = item.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : item.mid(eq + 1);
}

int TStringList::IndexOfName(const QString& name) const {
    for (int i = 0; i < Count(); ++i) {
        const QString& item = FItems.at(i);
        const int eq = item.indexOf(QLatin1Char('='));
        // Items without "=" are skipped, while "=x" matches the empty name.
        if (eq >= 0 && QStringView(item).left(eq).compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

QString TStringList::Values(const QString& name) const {
    const int i = IndexOfName(name);
    return i < 0 ? QString() : ValueFromIndex(i);
}

void TStringList::SetValues(const QString& name, const QString& value) {
    const int i = IndexOfName(name);
    // An empty value deletes the entry rather than storing "name=", so Values cannot tell an empty
    // value from an absent one.
    if (value.isEmpty()) {
        if (i >= 0) {
            FItems.removeAt(i);
        }
        return;
    }
    // A replaced entry keeps its position but takes the name as spelt in this call.
    const QString item = name + QLatin1Char('=') + value;
    if (i >= 0) {
        FItems[i] = item;
    } else {
        FItems.append(item);
    }
}

QString TStringList::Text(const QString& lineBreak) const {
    QString result;
    for (const QString& item : FItems) {
        result += item;
        // Every line, the last included, is followed by the break; an empty list gives empty text.
        result += lineBreak;
    }
    return result;
}

void TStringList::SetText(const QString& text) {
    FItems.clear();
    int start = 0;
    const int n = static_cast<int>(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            FItems.append(text.mid(start, i - start));
            // CR followed by LF counts as one break, so "a\r\n\r\nb" gives "a", "" and "b".
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) {
                ++i;
            }
            start = i + 1;
        }
    }
    // A final break adds no empty item: "a\n" gives one item, and text without a final break keeps
    // its last part.
    if (start < n) {
        FItems.append(text.mid(start));
    }
}

namespace {
bool NeedsQuote(const QString& item, QChar delimiter, QChar quote) {
    // An empty item is never quoted; it is written as nothing between delimiters and reads back as
    // an empty item.
    if (item.isEmpty()) {
        return false;
    }
    for (QChar c : item) {
        // Codes up to 32 cover the space and every control character.
        if (c == delimiter || c == quote || c.unicode() <= 32) {
            return true;
        }
    }
    return false;
}
} // namespace

QString TStringList::DelimitedText(QChar delimiter, QChar quote) const {
    QString result;
    for (int i = 0; i < Count(); ++i) {
        if (i > 0) {
            result += delimiter;
        }
        const QString& item = FItems.at(i);
        if (NeedsQuote(item, delimiter, quote)) {
            QString doubled = item;
            // An item a"b is written as "a""b".
            doubled.replace(quote, QString(2, quote));
            result += quote + doubled + quote;
        } else {
            result += item;
        }
    }
    return result;
}

void TStringList::SetDelimitedText(const QString& text, QChar delimiter, QChar quote, bool strictDelimiter) {
    FItems.clear();
    const int n = static_cast<int>(text.size());
    int i = 0;
    auto isSeparator = [&](QChar c) {
        // The delimiter always separates; outside strict mode, so does any blank or control
        // character except NUL.
        return c == delimiter || (!strictDelimiter && c.unicode() <= 32 && c.unicode() > 0);
    };
    auto skipBlanks = [&] {
        // In strict mode this skips nothing, so blanks stay part of items.
        while (!strictDelimiter && i < n && text.at(i).unicode() <= 32 && text.at(i) != delimiter) {
            ++i;
        }
    };
    skipBlanks();
    while (i < n) {
        QString item;
        // Inside quotes a doubled quote gives one quote; a quote that is never closed takes the
        // rest of the text.
        if (text.at(i) == quote) {
            ++i;
            while (i < n) {
                if (text.at(i) == quote) {
                    if (i + 1 < n && text.at(i + 1) == quote) {
                        item += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text.at(i++);
            }
            // text after a closing quote up to the separator belongs to the item
            while (i < n && !isSeparator(text.at(i))) {
                item += text.at(i++);
            }
        } else {
            while (i < n && !isSeparator(text.at(i))) {
                item += text.at(i++);
            }
        }
        FItems.append(item);
        skipBlanks();
        // SetCommaText on a b,"c,d" gives "a", "b" and "c,d"; an empty text gives no items.
        if (i < n && text.at(i) == delimiter) {
            ++i;
            skipBlanks();
            if (i >= n) {
                FItems.append(QString()); // a trailing delimiter leaves an empty last item
            }
        }
    }
}
