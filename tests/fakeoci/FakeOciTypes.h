#pragma once
// Values of the fake server and how a column keeps them, as Oracle converts: texts to numbers and
// dates under the session's NLS settings, rounding to precision and scale, lengths in bytes or
// characters of the column's character set, texts through character sets that cannot hold them.

#include "FakeOciCatalog.h"

namespace fake {

struct Stamp {
    int year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    quint32 nanoseconds = 0;
    bool hasOffset = false;
    int offsetMinutes = 0; // signed
};

struct Value {
    enum Type { Null, Text, Number, Double, DateTime, Bytes } type = Null;
    QString text;          // Text: as the server received it; Number: plain decimal text
    QByteArray bytes;      // Bytes
    double real = 0;       // Double
    Stamp stamp;           // DateTime
    bool dateOnly = false; // a DATE value: no fraction, no zone
    bool national = false; // text that came in the national character set form
    bool longBind = false; // a text bind over 4000 bytes (a LONG bind)
    bool lob = false;      // from a LOB locator: empty is an empty LOB, not NULL
};

// The text as a character set keeps it: characters it has no code for become its replacement.
QString ThroughCharset(const QString& text, Charset charset);

// Parses text under a date mask ("YYYY-MM-DD HH24:MI:SS.FF", "DD-MON-RR", ...); throws SqlError.
Stamp ParseDateText(const QString& text, const QString& mask, bool timestamp);

// Number text under the decimal and group characters: plain decimal text; throws SqlError (01722).
QString ParseNumberText(const QString& text, QChar decimal, QChar group);

// What column keeps of value in table; throws SqlError (12899, 01438, 01722, 01861, ...).
std::optional<QString> StoreValue(const CatTable& table, const CatColumn& column, const Value& value,
                                  const Nls& nls, Charset database);

// "YYYY-MM-DD HH24:MI:SS" with fraction digits and " +HH:MM" when asked for.
QString StampText(const Stamp& s, int fraction, bool zone);

// Numeric order for NUMBER texts, text order otherwise.
bool StoredLess(const CatColumn& column, const QString& a, const QString& b);

} // namespace fake
