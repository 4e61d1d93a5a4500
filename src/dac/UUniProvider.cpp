/*
 * Keeps a process-wide registry of database providers, keyed by lower-cased name, each holding a
 * connection factory and the lexical rules used to scan its SQL. The public lookup functions go
 * through FindProvider, so every name is compared without case. ParseSqlParams makes one
 * TParamScanner per call, which walks the text once: it skips quoted texts, quoted identifiers,
 * comments and "::" casts, and records each ":name" with its position and length. The pipelining
 * methods of IProviderConnection are given default bodies that raise EUniError.
 */
#include "dac/UUniProvider.h"

#include "dac/UUniError.h"

#include <map>

namespace {

struct TProviderEntry {
    TProviderFactory Factory;
    TSqlLexRules Rules;
};

// Filled at start-up by the registration functions, read-only afterwards.
std::map<QString, TProviderEntry>& Providers() {
    // A function-local static is built on the first call, so a registration finds the map ready
    // whatever order start-up code runs in.
    static std::map<QString, TProviderEntry> providers;
    return providers;
}

const TProviderEntry* FindProvider(const QString& providerName) {
    // Lower-cased like the key stored by RegisterUniProvider, so "MySQL" and "mysql" find the same
    // entry.
    const auto it = Providers().find(providerName.toLower());
    return it == Providers().end() ? nullptr : &it->second;
}

// Scans SQL text for ":name" parameters; one instance per call.
class TParamScanner {
public:
    TParamScanner(const QString& sql, const TSqlLexRules& rules) : FSql(sql), FRules(rules) {}

    // Each Step moves FPos forward by at least one character, so the loop ends. The result is
    // moved out, so Run is meant to be called once per instance.
    std::vector<TParamOccurrence> Run() {
        while (FPos < FSql.size()) {
            Step();
        }
        return std::move(FResult);
    }

private:
    // A null QChar past the end lets one-character lookahead work at the last position without a
    // range check.
    QChar At(qsizetype i) const { return i < FSql.size() ? FSql[i] : QChar(); }

    void Step() {
        const QChar c = FSql[FPos];
        const QChar next = At(FPos + 1);
        if (c == u'\'') {
            SkipQuoted(u'\'', FRules.BackslashEscapes);
        } else if (c == u'"') {
            // Backslashes escape only when double quotes delimit texts; in a quoted identifier a
            // backslash is an ordinary character.
            SkipQuoted(u'"', FRules.BackslashEscapes && FRules.DoubleQuotedStrings);
        } else if (c == u'`' && FRules.BacktickIdentifiers) {
            SkipQuoted(u'`', false);
        } else if (c == u'-' && next == u'-') {
            SkipToLineEnd();
        } else if (c == u'#' && FRules.HashComments) {
            SkipToLineEnd();
        } else if (c == u'/' && next == u'*') {
            SkipBlockComment();
        } else if (c == u':' && next == u':') {
            // In "x::text" both colons are consumed, so "text" is not read as a parameter.
            FPos += 2; // a cast, never a parameter
        } else if (c == u':') {
            ReadParam();
        } else {
            ++FPos;
        }
    }

    // A doubled quote stands for one quote; with backslash escapes "\x" stands for x.
    void SkipQuoted(QChar quote, bool backslashEscapes) {
        ++FPos;
        while (FPos < FSql.size()) {
            const QChar c = FSql[FPos];
            // An unclosed quote hides the rest of the text, and an escape at the very end may move
            // FPos past the size, which the loop condition absorbs.
            if (backslashEscapes && c == u'\\') {
                FPos += 2;
            } else if (c == quote && At(FPos + 1) == quote) {
                FPos += 2;
            } else if (c == quote) {
                ++FPos;
                return;
            } else {
                ++FPos;
            }
        }
    }

    void SkipToLineEnd() {
        while (FPos < FSql.size() && FSql[FPos] != u'\n') {
            ++FPos;
        }
    }

    void SkipBlockComment() {
        const qsizetype end = FSql.indexOf(QLatin1String("*/"), FPos + 2);
        FPos = end < 0 ? FSql.size() : end + 2;
    }

    bool IsNameChar(QChar c) const {
        // Without hash comments "#" is a name character, so ":a#b" names "a#b".
        return c.isLetterOrNumber() || c == u'_' || c == u'$' || (c == u'#' && !FRules.HashComments);
    }

    void ReadParam() {
        const qsizetype start = FPos;
        qsizetype i = FPos + 1;
        QString name;
        if (At(i) == u'"' && !FRules.DoubleQuotedStrings) {
            const qsizetype close = FSql.indexOf(u'"', i + 1);
            // The name needs at least one character; ':""' or a quote with no closing partner
            // leaves the name empty.
            if (close > i + 1) {
                name = FSql.mid(i + 1, close - i - 1);
                i = close + 1;
            }
        } else {
            while (i < FSql.size() && IsNameChar(FSql[i])) {
                ++i;
            }
            name = FSql.mid(start + 1, i - start - 1);
        }
        // A lone colon, such as in ": " or ":=", yields no occurrence; scanning resumes just after
        // it, so a following quote is skipped as usual.
        if (name.isEmpty()) {
            FPos = start + 1;
            return;
        }
        // For ":id" at index 7 this records {"id", 7, 3}; for the quoted form the length also
        // covers both quotes.
        FResult.push_back({name, static_cast<int>(start), static_cast<int>(i - start)});
        FPos = i;
    }

    const QString& FSql;
    const TSqlLexRules& FRules;
    qsizetype FPos = 0;
    std::vector<TParamOccurrence> FResult;
};

} // namespace

void RegisterUniProvider(const QString& providerName, TProviderFactory factory, const TSqlLexRules& rules) {
    // Registering a name again replaces the earlier factory and rules.
    Providers()[providerName.toLower()] = {std::move(factory), rules};
}

std::unique_ptr<IProviderConnection> CreateProviderConnection(const QString& providerName) {
    const TProviderEntry* entry = FindProvider(providerName);
    if (entry == nullptr) {
        throw EUniError(0, QStringLiteral("Provider '%1' is not registered").arg(providerName));
    }
    return entry->Factory();
}

bool IsUniProviderRegistered(const QString& providerName) {
    return FindProvider(providerName) != nullptr;
}

TSqlLexRules UniProviderLexRules(const QString& providerName) {
    const TProviderEntry* entry = FindProvider(providerName);
    // An unknown name gets the default rules, with every flag false.
    return entry == nullptr ? TSqlLexRules{} : entry->Rules;
}

std::vector<TParamOccurrence> ParseSqlParams(const QString& sql, const TSqlLexRules& rules) {
    return TParamScanner(sql, rules).Run();
}

// Default for providers whose AllowsPipelining stays false.
void IProviderConnection::SendStatement(const QString&) {
    throw EUniError(0, QStringLiteral("The provider cannot send statements ahead of their outcome"));
}

void IProviderConnection::ReadStatementResult() {
    throw EUniError(0, QStringLiteral("The provider cannot send statements ahead of their outcome"));
}
