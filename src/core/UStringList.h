#pragma once
// Ordered list of texts with name=value access: the first "=" separates name from value, names compare
// without regard to case, and setting an empty value removes the entry. Used for every per-field
// setting list and for the command-line parameters.

#include <QString>
#include <QStringList>

class TStringList {
public:
    TStringList() = default;
    explicit TStringList(const QStringList& lines) : FItems(lines) {}

    int Count() const { return static_cast<int>(FItems.size()); }
    bool IsEmpty() const { return FItems.isEmpty(); }
    const QString& operator[](int index) const { return FItems.at(index); }
    const QString& Strings(int index) const { return FItems.at(index); }
    void SetStrings(int index, const QString& text) { FItems[index] = text; }
    const QStringList& Items() const { return FItems; }

    void Add(const QString& text) { FItems.append(text); }
    void Insert(int index, const QString& text) { FItems.insert(index, text); }
    void Delete(int index) { FItems.removeAt(index); }
    void Clear() { FItems.clear(); }
    void Assign(const TStringList& other) { FItems = other.FItems; }
    int IndexOf(const QString& text) const; // case-insensitive, as the list's default

    // name=value access
    QString Names(int index) const;
    QString ValueFromIndex(int index) const;
    int IndexOfName(const QString& name) const;
    QString Values(const QString& name) const;
    void SetValues(const QString& name, const QString& value); // empty value removes
    bool HasName(const QString& name) const { return IndexOfName(name) >= 0; }

    // Lines joined with the line break (CR LF unless told otherwise), with a trailing break.
    QString Text(const QString& lineBreak = QStringLiteral("\r\n")) const;
    // Splits at CR LF, LF or CR.
    void SetText(const QString& text);

    // Items joined with the delimiter; items holding the delimiter, a quote, a blank or a control
    // character are double-quoted with inner quotes doubled.
    QString DelimitedText(QChar delimiter = QLatin1Char(','), QChar quote = QLatin1Char('"')) const;
    // Reads the same form back. With strictDelimiter false, blanks also separate unquoted items.
    void SetDelimitedText(const QString& text, QChar delimiter = QLatin1Char(','),
                          QChar quote = QLatin1Char('"'), bool strictDelimiter = true);
    QString CommaText() const { return DelimitedText(QLatin1Char(','), QLatin1Char('"')); }
    void SetCommaText(const QString& text) {
        SetDelimitedText(text, QLatin1Char(','), QLatin1Char('"'), false);
    }

    bool operator==(const TStringList& other) const { return FItems == other.FItems; }

private:
    QStringList FItems;
};
