/*
 * Scans a script once, copying quoted strings and comments whole so that a delimiter inside them
 * never splits. A statement is cut wherever the current delimiter matches, case-insensitively. A
 * DELIMITER line met before any content swaps the delimiter. FHasContent decides whether the
 * gathered text becomes a statement when Finish runs, so pieces holding only blanks and plain
 * comments vanish.
 */
#include "dac/mysql/UMysqlScriptSplitter.h"

#include <algorithm>

namespace {

// Walks the script once; Current collects the statement under way.
class TMysqlScriptSplitter {
public:
    explicit TMysqlScriptSplitter(const QString& script) : FText(script) {}

    QStringList Run() {
        while (FPos < FText.size()) {
            Step();
        }
        // Text after the last delimiter is still emitted when it has content.
        Finish();
        return FStatements;
    }

private:
    QChar At(qsizetype i) const { return i < FText.size() ? FText[i] : QChar(); }

    void Step() {
        const QChar c = FText[FPos];
        // DELIMITER is honoured only before the statement has content and as the first non-blank
        // text on a line; anywhere else the word is ordinary text.
        if (!FHasContent && AtLineStart() && TryDelimiterCommand()) {
            return;
        }
        if (c == u'\'' || c == u'"' || c == u'`') {
            CopyQuoted(c);
        } else if (c == u'#' ||
                   (c == u'-' && At(FPos + 1) == u'-' && (At(FPos + 2).isSpace() || At(FPos + 2).isNull()))) {
            // A double dash counts as a comment only when followed by whitespace or the end of the
            // text, so "a--1" stays content.
            CopyUpTo(LineEnd());
        } else if (c == u'/' && At(FPos + 1) == u'*') {
            // "/*!...*/" holds code the server runs; plain block comments are no content of their own.
            FHasContent = FHasContent || At(FPos + 2) == u'!';
            const qsizetype end = FText.indexOf(QLatin1String("*/"), FPos + 2);
            CopyUpTo(end < 0 ? FText.size() : end + 2);
        } else if (QStringView(FText).mid(FPos, FDelimiter.size()).compare(FDelimiter, Qt::CaseInsensitive) ==
                   0) {
            // The delimiter is skipped rather than copied; with delimiter "$$", "END$$" yields a
            // statement ending in "END".
            FPos += FDelimiter.size();
            Finish();
        } else {
            FHasContent = FHasContent || !c.isSpace();
            FCurrent += c;
            ++FPos;
        }
    }

    bool AtLineStart() const {
        for (qsizetype i = FPos - 1; i >= 0; --i) {
            if (FText[i] == u'\n') {
                return true;
            }
            if (!FText[i].isSpace()) {
                return false;
            }
        }
        return true;
    }

    qsizetype LineEnd() const {
        const qsizetype end = FText.indexOf(u'\n', FPos);
        return end < 0 ? FText.size() : end;
    }

    // "DELIMITER <token>" on a line of its own changes the delimiter; the line itself is dropped.
    bool TryDelimiterCommand() {
        static const QLatin1String keyword("delimiter");
        if (QStringView(FText).mid(FPos, keyword.size()).compare(keyword, Qt::CaseInsensitive) != 0 ||
            !At(FPos + keyword.size()).isSpace()) {
            return false;
        }
        const qsizetype end = LineEnd();
        const QString token = FText.mid(FPos + keyword.size(), end - FPos - keyword.size()).trimmed();
        if (token.isEmpty()) {
            return false;
        }
        qsizetype length = 0;
        // Only the first blank-free word counts, so "DELIMITER // extra" sets "//".
        while (length < token.size() && !token[length].isSpace()) {
            ++length;
        }
        FDelimiter = token.left(length);
        // Anything gathered so far can only be blanks or plain comments, because FHasContent was
        // false, and it is dropped together with the command line.
        FCurrent.clear();
        FPos = end;
        return true;
    }

    void CopyQuoted(QChar quote) {
        FHasContent = true;
        qsizetype i = FPos + 1;
        while (i < FText.size()) {
            // A backslash skips the next character in quoted strings but not in backtick
            // identifiers; a doubled quote character stands for one quote.
            if (FText[i] == u'\\' && quote != u'`') {
                i += 2;
            } else if (FText[i] == quote && At(i + 1) == quote) {
                i += 2;
            } else if (FText[i] == quote) {
                ++i;
                break;
            } else {
                ++i;
            }
        }
        // An unterminated quote, or a backslash at the very end, can push i past the text;
        // clamping keeps the copy inside it.
        CopyUpTo(std::min(i, FText.size()));
    }

    void CopyUpTo(qsizetype end) {
        FCurrent += QStringView(FText).mid(FPos, end - FPos);
        FPos = end;
    }

    void Finish() {
        if (FHasContent) {
            FStatements.append(FCurrent.trimmed());
        }
        FCurrent.clear();
        FHasContent = false;
    }

    const QString& FText;
    qsizetype FPos = 0;
    QString FDelimiter = QStringLiteral(";");
    QString FCurrent;
    bool FHasContent = false;
    QStringList FStatements;
};

} // namespace

QStringList SplitMysqlScript(const QString& script) {
    return TMysqlScriptSplitter(script).Run();
}
