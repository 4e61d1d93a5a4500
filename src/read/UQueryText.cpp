/*
 * Checks a query source: skips leading blanks, comments and parentheses to find the first word,
 * then accepts only one statement whose first word returns rows.
 */
#include "read/UQueryText.h"

#include "read/UDBReader.h"

namespace {
bool IsRunComment(const QString& text, qsizetype at) {
    return text.mid(at, 3) == QLatin1String("/*!") ||
           text.mid(at, 4).compare(QLatin1String("/*m!"), Qt::CaseInsensitive) == 0;
}

qsizetype SkipFiller(const QString& text) {
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        // Opening parentheses are skipped, so "(select ...)" still gives "select".
        if (c.isSpace() || c == u'(') {
            ++i;
        } else if (text.mid(i, 2) == QLatin1String("--") || c == u'#') {
            const qsizetype end = text.indexOf(u'\n', i);
            // A line comment with no newline after it runs to the end of the text.
            i = end < 0 ? text.size() : end + 1;
        } else if (text.mid(i, 2) == QLatin1String("/*") && !IsRunComment(text, i)) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            // An unclosed block comment takes in the rest of the text and leaves an empty keyword.
            i = end < 0 ? text.size() : end + 2;
        } else {
            break;
        }
    }
    return i;
}
} // namespace

QString LeadingKeyword(const QString& statement) {
    const qsizetype start = SkipFiller(statement);
    qsizetype end = start;
    while (end < statement.size() && (statement[end].isLetterOrNumber() || statement[end] == u'_')) {
        ++end;
    }
    // Example: "'abc'" gives "'" and "-1" gives "-", so only text that is all filler gives an
    // empty word.
    if (end == start && start < statement.size()) {
        end = start + 1; // a sign or a quote: shown as it is
    }
    return statement.mid(start, end - start).toLower();
}

QString RowQueryProblem(const QStringList& statements) {
    static const QString rule = QStringLiteral("A query source must be one statement that returns rows");
    if (statements.isEmpty()) {
        return rule + QStringLiteral("; the query holds no statement");
    }
    if (statements.size() > 1) {
        return rule + QStringLiteral("; the query holds %1 statements: ").arg(statements.size()) +
               AbbreviateSql(statements.join(QStringLiteral("; ")));
    }
    static const QStringList rowWords = {QStringLiteral("select"), QStringLiteral("with"),
                                         QStringLiteral("values"), QStringLiteral("table")};
    const QString word = LeadingKeyword(statements.first());
    if (rowWords.contains(word)) {
        // The word was lower-cased, so "SELECT" and "Select" both pass.
        return {};
    }
    return rule + QStringLiteral(" (SELECT or WITH); this one begins with \"%1\": ").arg(word) +
           AbbreviateSql(statements.first());
}
