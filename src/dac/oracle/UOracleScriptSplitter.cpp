/*
 * Splits an Oracle script into statements with a character-by-character scanner. Plain SQL ends at
 * a semicolon outside quotes and comments. A statement that opens as a PL/SQL block or stored unit
 * ignores semicolons and ends only at a line holding a lone slash or at the end of the text.
 * Statements are trimmed, and empty ones are dropped.
 */
#include "dac/oracle/UOracleScriptSplitter.h"

#include <QRegularExpression>

namespace {

bool IsWordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

// Whether the statement starting at pos is a PL/SQL block or stored unit.
bool StartsPlsql(const QString& text, qsizetype pos) {
    if (text.mid(pos, 2) == QLatin1String("<<")) {
        return true; // labelled block
    }
    // \G together with the anchored match option makes the pattern match only at pos, never
    // further on.
    static const QRegularExpression pattern(
        QStringLiteral(
            "\\G(DECLARE|BEGIN)\\b|\\GCREATE\\s+(OR\\s+REPLACE\\s+)?((NON)?EDITIONABLE\\s+|EDITIONING\\s+)?"
            "(FUNCTION|PROCEDURE|PACKAGE|TRIGGER|TYPE|LIBRARY)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern
        .match(text, pos, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption)
        .hasMatch();
}

QChar ClosingQuoteDelimiter(QChar open) {
    switch (open.unicode()) {
    case '[':
        return QLatin1Char(']');
    case '{':
        return QLatin1Char('}');
    case '<':
        return QLatin1Char('>');
    case '(':
        return QLatin1Char(')');
    // Any other delimiter closes with itself, e.g. q'!...!'.
    default:
        return open;
    }
}

// Scans one script; a small state machine over characters.
class TScriptScanner {
public:
    explicit TScriptScanner(const QString& text) : FText(text), FSize(text.size()) {}

    QStringList Run() {
        while (FPos < FSize) {
            Step();
        }
        // Flushes a last statement that has no terminator.
        Finish(FSize);
        return FResult;
    }

private:
    QChar At(qsizetype i) const { return i < FSize ? FText[i] : QChar(); }

    void Step() {
        // A slash is only taken as a terminator at the start of a line.
        if (FLineStart && SlashLine()) {
            return;
        }
        FLineStart = false;
        const QChar c = FText[FPos];
        if (c == QLatin1Char('\n')) {
            FLineStart = true;
            ++FPos;
        } else if (c.isSpace()) {
            ++FPos;
        } else if (c == QLatin1Char('-') && At(FPos + 1) == QLatin1Char('-')) {
            // Comments never start a statement, so one before a statement is left out of its text;
            // one inside a statement stays in.
            SkipTo(QStringLiteral("\n"), false);
        } else if (c == QLatin1Char('/') && At(FPos + 1) == QLatin1Char('*')) {
            FPos += 2;
            SkipTo(QStringLiteral("*/"), true);
        } else {
            Significant(c);
        }
    }

    void Significant(QChar c) {
        if (FStart < 0) {
            FStart = FPos;
            // The PL/SQL decision is made once, at each statement's first significant character.
            FPlsql = StartsPlsql(FText, FPos);
        }
        if (c == QLatin1Char('\'')) {
            ++FPos;
            SkipTo(QStringLiteral("'"), true); // '' inside a text reads as two texts in a row: same effect
        } else if (c == QLatin1Char('"')) {
            ++FPos;
            SkipTo(QStringLiteral("\""), true);
        } else if (IsQQuote()) {
            const qsizetype quote = FText.indexOf(QLatin1Char('\''), FPos);
            const QChar close = ClosingQuoteDelimiter(At(quote + 1));
            FPos = quote + 2;
            SkipTo(QString(close) + QLatin1Char('\''), true);
        } else if (c == QLatin1Char(';') && !FPlsql) {
            Finish(FPos);
            ++FPos;
        } else if (IsWordChar(c)) {
            // Whole words are consumed at once, so a q inside an identifier is never taken for a
            // quote start.
            while (FPos < FSize && IsWordChar(FText[FPos])) {
                ++FPos;
            }
        } else {
            ++FPos;
        }
    }

    // q'<d>...<d>' or nq'<d>...<d>' at a word start.
    bool IsQQuote() const {
        // A word character just before means the q belongs to an identifier, as in xq'.
        if (FPos > 0 && IsWordChar(FText[FPos - 1])) {
            return false;
        }
        qsizetype p = FPos;
        if (FText[p].toLower() == QLatin1Char('n')) {
            ++p;
        }
        // p + 2 < FSize requires a delimiter character after the quote.
        return At(p).toLower() == QLatin1Char('q') && At(p + 1) == QLatin1Char('\'') && p + 2 < FSize;
    }

    void SkipTo(const QString& end, bool consume) {
        const qsizetype found = FText.indexOf(end, FPos);
        // An unterminated quote or comment runs to the end of the text.
        if (found < 0) {
            FPos = FSize;
            return;
        }
        FPos = consume ? found + end.size() : found;
    }

    // A line holding only "/" ends the current statement.
    bool SlashLine() {
        // Allows spaces and tabs around the slash and a carriage return before the line end.
        static const QRegularExpression pattern(QStringLiteral("\\G[ \\t]*/[ \\t\\r]*(\\n|$)"));
        const QRegularExpressionMatch match = pattern.match(FText, FPos, QRegularExpression::NormalMatch,
                                                            QRegularExpression::AnchorAtOffsetMatchOption);
        if (!match.hasMatch()) {
            return false;
        }
        // The slash line itself is not part of the statement.
        Finish(FPos);
        FPos = match.capturedEnd();
        FLineStart = true;
        return true;
    }

    void Finish(qsizetype end) {
        if (FStart >= 0) {
            const QString statement = FText.mid(FStart, end - FStart).trimmed();
            if (!statement.isEmpty()) {
                FResult << statement;
            }
        }
        // Resets, so the next significant character starts a new statement.
        FStart = -1;
        FPlsql = false;
    }

    const QString& FText;
    const qsizetype FSize;
    qsizetype FPos = 0;
    qsizetype FStart = -1;
    bool FPlsql = false;
    bool FLineStart = true;
    QStringList FResult;
};

} // namespace

QStringList SplitOracleScript(const QString& script) {
    return TScriptScanner(script).Run();
}
