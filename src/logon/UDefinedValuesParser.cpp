/*
 * Turns the SQL window's text into runnable SQL. Defines collects name=value pairs from DEFINE
 * lines, ApplyDefines puts them in for "&&name", Macros lists the "&" and "&&" names left outside
 * single-quoted texts, and ApplyMacros puts in the values the user gave. WithoutDefineLines then
 * strips the DEFINE lines. Names are compared without regard to case throughout, and the first
 * pair of a name is the one used.
 */
#include "logon/UDefinedValuesParser.h"

#include <QRegularExpression>

namespace {

// Blank-separated tokens; double quotes group a token and two double quotes stand for one.
QStringList Tokens(const QString& text) {
    // Example: DEFINE a="x y" b="""" gives the tokens DEFINE, a=x y and b=" ; a lone "" gives one
    // empty token.
    QStringList tokens;
    QString token;
    bool quoted = false;
    // Tracks whether a token was started, so an empty quoted token is kept while runs of blanks
    // give none.
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"') {
            // Inside quotes, a doubled quote yields one quote and both characters are consumed.
            if (quoted && i + 1 < text.size() && text[i + 1] == u'"') {
                token += c;
                ++i;
            } else {
                quoted = !quoted;
            }
            any = true;
        } else if (!quoted && c.isSpace()) {
            if (any) {
                tokens << token;
            }
            token.clear();
            any = false;
        } else {
            token += c;
            any = true;
        }
    }
    if (any) {
        tokens << token;
    }
    return tokens;
}

// Linear search; with duplicate names the first pair wins, and a missing name gives a null
// QString.
QString Value(const TDefinedValuesParser::TValues& values, const QString& name) {
    for (const auto& pair : values) {
        if (pair.first.compare(name, Qt::CaseInsensitive) == 0) {
            return pair.second;
        }
    }
    return {};
}

// Separate from Value because a defined name may have an empty value.
bool Has(const TDefinedValuesParser::TValues& values, const QString& name) {
    for (const auto& pair : values) {
        if (pair.first.compare(name, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

// Calls found(start, length, name) for each "&name" or "&&name" outside '...' texts.
template <class F> void ScanMacros(const QString& text, F found) {
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\'') {
            quoted = !quoted;
            continue;
        }
        if (quoted || c != u'&') {
            continue;
        }
        // The span starts at the first ampersand, so a replacement swallows both "&" of an "&&"
        // form.
        qsizetype start = i;
        qsizetype nameStart = i + 1;
        if (nameStart < text.size() && text[nameStart] == u'&') {
            ++nameStart;
        }
        qsizetype end = nameStart;
        // A name is letters, digits and underscores; an ampersand with no name after it is not
        // reported.
        while (end < text.size() && (text[end].isLetterOrNumber() || text[end] == u'_')) {
            ++end;
        }
        if (end > nameStart) {
            found(start, end - start, text.mid(nameStart, end - nameStart));
            // Resumes after the name. Example: in "a &&x_1+" found gets start 2, length 5 and name
            // x_1.
            i = end - 1;
        }
    }
}

} // namespace

TDefinedValuesParser::TValues TDefinedValuesParser::Defines(const QString& text) {
    // Not anchored and case sensitive, so DEFINE counts anywhere on a line; the greedy tail runs
    // to the line's end, giving at most one match per line.
    static const QRegularExpression define(QStringLiteral("DEFINE.*"));
    TValues values;
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        auto it = define.globalMatch(line);
        while (it.hasNext()) {
            QString found = it.next().captured(0);
            // Repeated until nothing changes, so "a  =  1" becomes "a=1" and forms a single token.
            for (QString last; last != found;) {
                last = found;
                found.replace(QStringLiteral(" ="), QStringLiteral("="));
                found.replace(QStringLiteral("= "), QStringLiteral("="));
            }
            const QStringList tokens = Tokens(found);
            // Starts at 1 to skip the DEFINE word; tokens with no "=" or starting with "=" are
            // ignored.
            for (qsizetype i = 1; i < tokens.size(); ++i) {
                const qsizetype eq = tokens[i].indexOf(u'=');
                if (eq > 0) {
                    values.append({tokens[i].left(eq), tokens[i].mid(eq + 1)});
                }
            }
        }
    }
    return values;
}

QString TDefinedValuesParser::ApplyDefines(const QString& text, const TValues& defines) {
    if (defines.isEmpty()) {
        return text;
    }
    static const QRegularExpression name(QStringLiteral("&&([\\d|\\w]+)"));
    QString result;
    qsizetype last = 0;
    auto it = name.globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        // An undefined name is skipped without moving last, so its text is copied unchanged with
        // the next piece.
        if (!Has(defines, match.captured(1))) {
            continue;
        }
        // Unlike ScanMacros this ignores single quotes, so "&&name" inside a quoted text is
        // replaced too.
        result += QStringView(text).mid(last, match.capturedStart() - last);
        result += Value(defines, match.captured(1));
        last = match.capturedEnd();
    }
    result += QStringView(text).mid(last);
    return result;
}

QStringList TDefinedValuesParser::Macros(const QString& text) {
    QStringList names;
    ScanMacros(text, [&names](qsizetype, qsizetype, const QString& name) {
        // Only the first spelling of a name is kept; later ones differing in case are dropped.
        if (!names.contains(name, Qt::CaseInsensitive)) {
            names << name;
        }
    });
    return names;
}

QString TDefinedValuesParser::ApplyMacros(const QString& text, const TValues& values) {
    QString result;
    qsizetype last = 0;
    ScanMacros(text, [&](qsizetype start, qsizetype length, const QString& name) {
        result += QStringView(text).mid(last, start - last);
        result += Value(values, name);
        last = start + length;
    });
    result += QStringView(text).mid(last);
    return result;
}

QString TDefinedValuesParser::WithoutDefineLines(const QString& text) {
    // Only lines whose first word is DEFINE are removed, together with their line break, so no
    // blank line remains.
    static const QRegularExpression line(QStringLiteral("^[ \\t]*DEFINE\\b[^\\r\\n]*(\\r\\n|\\n|\\r)?"),
                                         QRegularExpression::MultilineOption);
    QString result = text;
    return result.remove(line);
}
