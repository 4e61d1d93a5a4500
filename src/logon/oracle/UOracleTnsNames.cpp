/*
 * Finds a tnsnames.ora file and lists the alias names it defines. The text first loses its comment
 * lines, then is split into tokens. ParseAliases keeps only the tokens outside parentheses, and
 * each name ends at "=" or ",". A name's parts are joined with dots, a ".WORLD" part is dropped,
 * and hyphens stay inside the name.
 */
#include "logon/oracle/UOracleTnsNames.h"

#include "logon/oracle/UOracleHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

enum class TTokenKind { Word, Number, Symbol };

struct TToken {
    TTokenKind Kind;
    QString Text;
};

// Words (letter or "_" then letters, digits, "_", "$", "#"), numbers (digit runs) and one-character
// symbols; blanks separate.
std::vector<TToken> Tokenize(const QString& text) {
    std::vector<TToken> tokens;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // "$" and "#" may continue a word but never start one, because a word must begin with a letter
    // or "_".
    auto isWordChar = [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') ||
               c == QLatin1Char('#');
    };
    while (i < n) {
        const QChar c = text[i];
        const qsizetype start = i;
        // Blanks only separate tokens and produce none; a digit run becomes its own Number token,
        // so "1abc" gives "1" and then "abc".
        if (c.isSpace()) {
            ++i;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            while (i < n && isWordChar(text[i])) {
                ++i;
            }
            tokens.push_back({TTokenKind::Word, text.mid(start, i - start)});
        } else if (c.isDigit()) {
            while (i < n && text[i].isDigit()) {
                ++i;
            }
            tokens.push_back({TTokenKind::Number, text.mid(start, i - start)});
        } else {
            tokens.push_back({TTokenKind::Symbol, QString(c)});
            ++i;
        }
    }
    return tokens;
}

QString WithoutComments(const QString& text) {
    QStringList kept;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // Only lines whose first non-blank character is "#" are dropped; a "#" later in a line
        // stays and can be part of a word.
        if (!line.trimmed().startsWith(QLatin1Char('#'))) {
            kept << line;
        }
    }
    return kept.join(QLatin1Char('\n'));
}

} // namespace

QString TOracleTnsNames::GetFileName() {
    QStringList candidates;
    // The environment's TNS_ADMIN is tried first, then network/admin and net80/admin under the
    // home; the first existing file wins.
    const QString tnsAdmin = qEnvironmentVariable("TNS_ADMIN");
    if (!tnsAdmin.isEmpty()) {
        candidates << QDir(tnsAdmin).filePath(QStringLiteral("tnsnames.ora"));
    }
    const QString home = TOracleHome::GetOracleHome();
    if (!home.isEmpty()) {
        candidates << QDir(home).filePath(QStringLiteral("network/admin/tnsnames.ora"))
                   << QDir(home).filePath(QStringLiteral("net80/admin/tnsnames.ora"));
    }
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isFile()) {
            return candidate;
        }
    }
    return QString();
}

QStringList TOracleTnsNames::GetAliases() {
    const QString fileName = GetFileName();
    if (fileName.isEmpty()) {
        return {};
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return ParseAliases(QString::fromUtf8(file.readAll()));
}

QStringList TOracleTnsNames::ParseAliases(const QString& text) {
    QStringList aliases;
    QString name;
    int depth = 0;
    bool afterDot = false;
    auto addName = [&]() {
        if (!name.isEmpty()) {
            aliases << name;
        }
        name.clear();
        afterDot = false;
    };
    for (const TToken& token : Tokenize(WithoutComments(text))) {
        if (token.Text == QLatin1String("(")) {
            ++depth;
        } else if (token.Text == QLatin1String(")")) {
            // Clamped at zero so that a stray ")" cannot push depth below zero and hide the names
            // that follow.
            depth = std::max(depth - 1, 0);
        } else if (depth > 0) {
            // Everything inside parentheses, such as the connect descriptor, is skipped.
            continue;
        } else if (token.Text == QLatin1String("=") || token.Text == QLatin1String(",")) {
            addName(); // "a, b = (...)" defines both names
        } else if (token.Text == QLatin1String(".")) {
            afterDot = true;
        } else if (token.Kind != TTokenKind::Symbol || token.Text == QLatin1String("-")) {
            if (afterDot) {
                if (token.Text.compare(QLatin1String("WORLD"), Qt::CaseInsensitive) != 0) {
                    name += QLatin1Char('.') + token.Text;
                }
            } else {
                name += token.Text;
            }
            afterDot = false;
        }
    }
    return aliases;
}
