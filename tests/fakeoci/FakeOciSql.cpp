// The SQL subset reader of the fake server (see FakeOciSql.h).

#include "FakeOciSql.h"

namespace fake {

// The code is zero-padded to five digits, so 942 gives "ORA-00942: message". Callers throw the
// result.
SqlError SqlFail(int code, const QString& message) {
    return SqlError{
        ErrorRecord{code, QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QLatin1Char('0')).arg(message)}};
}

// Only a quoted name may be empty, which gives ORA-01741. Length counts UTF-8 bytes, not
// characters, so 20 two-byte letters count as 40.
void CheckName(const Name& name, int maxBytes) {
    if (name.quoted && name.text.isEmpty()) {
        throw SqlFail(1741, "illegal zero-length identifier");
    }
    if (name.text.toUtf8().size() > maxBytes) {
        throw SqlFail(972, "identifier is too long");
    }
}

namespace {

// Each token keeps its text as written, except that bind names are upper-cased. The default type
// is End.
struct Token {
    enum Type { Word, Quoted, String, Number, Bind, Symbol, End } type = End;
    QString text;
};

// Letters and digits are tested by Unicode class, so accented letters are word characters.
bool IsWordChar(QChar c) {
    return c.isLetterOrNumber() || c == '_' || c == '$' || c == '#';
}

qsizetype SkipSpaceAndComments(const QString& s, qsizetype i) {
    const qsizetype n = s.size();
    while (i < n) {
        if (s[i].isSpace()) {
            ++i;
        } else if (s[i] == '-' && i + 1 < n && s[i + 1] == '-') {
            const qsizetype end = s.indexOf('\n', i);
            i = end < 0 ? n : end + 1;
        } else if (s[i] == '/' && i + 1 < n && s[i + 1] == '*') {
            const qsizetype end = s.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    return i;
}

// Reads a quoted piece starting at s[i] == quote; a doubled quote stands for one.
QString ReadQuoted(const QString& s, qsizetype& i, QChar quote) {
    QString text;
    for (++i; i < s.size(); ++i) {
        if (s[i] == quote) {
            if (i + 1 < s.size() && s[i + 1] == quote) {
                text += quote;
                ++i;
                continue;
            }
            ++i;
            return text;
        }
        text += s[i];
    }
    // Reaching the end without the closing quote gives ORA-01756 for a string and ORA-01740 for an
    // identifier. For example, 'it''s' reads as it's.
    throw SqlFail(quote == '\'' ? 1756 : 1740, quote == '\'' ? "quoted string not properly terminated"
                                                             : "missing double quote in identifier");
}

// The order of the tests matters. ':' is a bind only when a word character or '"' follows, and
// otherwise falls through to a one-character symbol.
std::vector<Token> Tokenize(const QString& s) {
    std::vector<Token> tokens;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while ((i = SkipSpaceAndComments(s, i)) < n) {
        const QChar c = s[i];
        if (c == '\'') {
            tokens.push_back({Token::String, ReadQuoted(s, i, '\'')});
        } else if (c == '"') {
            tokens.push_back({Token::Quoted, ReadQuoted(s, i, '"')});
        } else if (c == ':' && i + 1 < n && (IsWordChar(s[i + 1]) || s[i + 1] == '"')) {
            ++i;
            QString name;
            if (s[i] == '"') {
                // Quoted bind names are upper-cased too, so :"x" and :x both bind X.
                name = ReadQuoted(s, i, '"').toUpper();
            } else {
                const qsizetype start = i;
                while (i < n && IsWordChar(s[i])) {
                    ++i;
                }
                name = s.mid(start, i - start).toUpper();
            }
            tokens.push_back({Token::Bind, name});
        } else if (c.isDigit() || (c == '.' && i + 1 < n && s[i + 1].isDigit())) {
            const qsizetype start = i;
            while (i < n && (s[i].isDigit() || s[i] == '.')) {
                ++i;
            }
            if (i < n && (s[i] == 'e' || s[i] == 'E')) {
                ++i;
                if (i < n && (s[i] == '+' || s[i] == '-')) {
                    ++i;
                }
                while (i < n && s[i].isDigit()) {
                    ++i;
                }
            }
            tokens.push_back({Token::Number, s.mid(start, i - start)});
        } else if (IsWordChar(c)) {
            const qsizetype start = i;
            while (i < n && IsWordChar(s[i])) {
                ++i;
            }
            tokens.push_back({Token::Word, s.mid(start, i - start)});
        } else {
            const QString two = s.mid(i, 2);
            // Two-character operators are tried before single characters. Any other character, ';'
            // included, becomes a one-character symbol.
            if (two == "<=" || two == ">=" || two == "<>" || two == "!=" || two == "||") {
                tokens.push_back({Token::Symbol, two});
                i += 2;
            } else {
                tokens.push_back({Token::Symbol, QString(c)});
                ++i;
            }
        }
    }
    // The End sentinel is always last, which is what lets Peek clamp to it.
    tokens.push_back({Token::End, QString()});
    return tokens;
}

// Walks the tokens with position p, which never moves past the End sentinel.
class Cursor {
public:
    explicit Cursor(std::vector<Token> tokens) : t(std::move(tokens)) {}

    // Lookahead past the end clamps to the last token (End) instead of reading out of range.
    const Token& Peek(std::size_t k = 0) const { return t[std::min(p + k, t.size() - 1)]; }
    bool AtEnd() const {
        // ';' counts as the end, so ParseSql accepts a trailing semicolon and never reads anything
        // after it.
        return Peek().type == Token::End || (Peek().type == Token::Symbol && Peek().text == ";");
    }
    bool IsWord(const char* word, std::size_t k = 0) const {
        // Only unquoted words match, case-insensitively. A quoted "FROM" is an identifier, never
        // the keyword.
        return Peek(k).type == Token::Word &&
               Peek(k).text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool IsSym(const char* sym, std::size_t k = 0) const {
        return Peek(k).type == Token::Symbol && Peek(k).text == QLatin1String(sym);
    }
    bool Word(const char* word) {
        if (!IsWord(word)) {
            return false;
        }
        ++p;
        return true;
    }
    bool Sym(const char* sym) {
        if (!IsSym(sym)) {
            return false;
        }
        ++p;
        return true;
    }
    void ExpectWord(const char* word) {
        if (!Word(word)) {
            throw Missing(word);
        }
    }
    void ExpectSym(const char* sym) {
        if (!Sym(sym)) {
            throw Missing(sym);
        }
    }
    Token Take() {
        Token token = Peek();
        if (token.type != Token::End) {
            ++p;
        }
        return token;
    }
    // A non-word token fails with ORA-00904, quoting the token's text. At the end that text is
    // empty.
    Name TakeName() {
        const Token token = Take();
        if (token.type == Token::Quoted) {
            return Name{token.text, true};
        }
        if (token.type != Token::Word) {
            throw SqlFail(904, QStringLiteral("\"%1\": invalid identifier").arg(token.text));
        }
        return Name{token.text, false};
    }
    // [owner.]name
    void TakeQualified(Name& owner, Name& name) {
        name = TakeName();
        if (Sym(".")) {
            owner = name;
            name = TakeName();
        }
    }
    // Everything up to the next top-level comma or closing parenthesis, as text.
    QString TakeRawUntilListEnd(std::initializer_list<const char*> stopWords) {
        QString text;
        int depth = 0;
        // Commas, ')' and stop words end the text only at depth 0. Nested parentheses are kept, so
        // "NUMBER(10, 2)" comes back as "NUMBER ( 10 , 2 )".
        while (!AtEnd()) {
            if (depth == 0 && (IsSym(",") || IsSym(")"))) {
                break;
            }
            bool stop = false;
            for (const char* w : stopWords) {
                stop = stop || (depth == 0 && IsWord(w));
            }
            if (stop) {
                break;
            }
            const Token token = Take();
            depth += token.text == "(" && token.type == Token::Symbol ? 1 : 0;
            depth -= token.text == ")" && token.type == Token::Symbol ? 1 : 0;
            // Tokens are rejoined with single spaces, and strings and quoted names get their
            // quotes back.
            if (!text.isEmpty()) {
                text += ' ';
            }
            text += token.type == Token::String   ? QLatin1Char('\'') + token.text + QLatin1Char('\'')
                    : token.type == Token::Quoted ? QLatin1Char('"') + token.text + QLatin1Char('"')
                                                  : token.text;
        }
        return text;
    }
    // ")" maps to ORA-00907, "(" to ORA-00906, and anything else to ORA-00933 naming what was
    // expected.
    static SqlError Missing(const char* what) {
        if (QLatin1String(what) == QLatin1String(")")) {
            return SqlFail(907, "missing right parenthesis");
        }
        if (QLatin1String(what) == QLatin1String("(")) {
            return SqlFail(906, "missing left parenthesis");
        }
        return SqlFail(933, QStringLiteral("SQL command not properly ended (expected %1)").arg(what));
    }

private:
    std::vector<Token> t;
    std::size_t p = 0;
};

Expr ParseExpr(Cursor& c);

// Args are laid out as [expression after CASE, when1, then1, ..., else]. The else slot is always
// present and holds an empty Expr when ELSE is absent, so the count is always even.
Expr ParseCase(Cursor& c) {
    Expr e;
    e.type = Expr::Function;
    e.text = QStringLiteral("CASE");
    e.args.push_back(ParseExpr(c));
    while (c.Word("WHEN")) {
        e.args.push_back(ParseExpr(c));
        c.ExpectWord("THEN");
        e.args.push_back(ParseExpr(c));
    }
    Expr otherwise;
    if (c.Word("ELSE")) {
        otherwise = ParseExpr(c);
    }
    e.args.push_back(otherwise);
    c.ExpectWord("END");
    return e;
}

Expr ParsePrimary(Cursor& c) {
    const Token token = c.Peek();
    Expr e;
    // A sign is allowed only before a number literal and is folded into its text. "-3" becomes
    // Number "-3", and a leading '+' is dropped.
    if (c.Sym("-") || c.Sym("+")) {
        Expr inner = ParsePrimary(c);
        if (inner.type != Expr::Number) {
            throw SqlFail(936, "missing expression");
        }
        inner.text = (token.text == "-" ? "-" : "") + inner.text;
        return inner;
    }
    if (c.Sym("*")) {
        e.type = Expr::Star;
        return e;
    }
    if (token.type == Token::Bind) {
        c.Take();
        e.type = Expr::Bind;
        e.text = token.text;
        return e;
    }
    if (token.type == Token::String) {
        c.Take();
        e.type = Expr::Text;
        e.text = token.text;
        return e;
    }
    if (token.type == Token::Number) {
        c.Take();
        e.type = Expr::Number;
        e.text = token.text;
        return e;
    }
    // NULL is the Expr left as default-constructed.
    if (c.Word("NULL")) {
        return e;
    }
    if (c.Word("CASE")) {
        return ParseCase(c);
    }
    // A word directly followed by '(' is a call, upper-cased. "f()" has no args.
    if (token.type == Token::Word && c.IsSym("(", 1)) {
        c.Take();
        c.Take();
        e.type = Expr::Function;
        e.text = token.text.toUpper();
        // CAST keeps its target type as raw text up to the closing parenthesis. CAST(x AS
        // NUMBER(10)) stores "NUMBER ( 10 )" as a Text argument.
        if (e.text == "CAST") {
            e.args.push_back(ParseExpr(c));
            c.ExpectWord("AS");
            Expr type;
            type.type = Expr::Text;
            type.text = c.TakeRawUntilListEnd({});
            e.args.push_back(type);
            c.ExpectSym(")");
            return e;
        }
        while (!c.IsSym(")")) {
            e.args.push_back(ParseExpr(c));
            if (!c.Sym(",")) {
                break;
            }
        }
        c.ExpectSym(")");
        return e;
    }
    if (token.type == Token::Word || token.type == Token::Quoted) {
        e.type = Expr::Column;
        e.column = c.TakeName();
        if (c.Sym(".")) {
            e.qualifier = e.column;
            e.column = c.TakeName();
        }
        // Any reference written with an unquoted qualifier and NEXTVAL as its column fails with
        // ORA-02289.
        if (!e.qualifier.quoted && !e.qualifier.text.isEmpty() && e.column.Stored() == "NEXTVAL") {
            throw SqlFail(2289, "sequence does not exist");
        }
        // Words without parentheses that are functions.
        if (!e.column.quoted && e.qualifier.text.isEmpty() &&
            (e.column.text.compare("SYSDATE", Qt::CaseInsensitive) == 0 ||
             e.column.text.compare("USER", Qt::CaseInsensitive) == 0 ||
             e.column.text.compare("SYSTIMESTAMP", Qt::CaseInsensitive) == 0)) {
            // SYSDATE, USER and SYSTIMESTAMP become argument-less functions only when unquoted and
            // unqualified. "t.USER" and "USER" in quotes stay columns.
            e.type = Expr::Function;
            e.text = e.column.text.toUpper();
        }
        return e;
    }
    throw SqlFail(936, "missing expression");
}

// Only || joins primaries, and it groups to the left: a||b||c becomes ||(||(a,b),c). Any other
// operator is left for the caller to reject.
Expr ParseExpr(Cursor& c) {
    Expr left = ParsePrimary(c);
    while (c.IsSym("||")) {
        c.Take();
        Expr concat;
        concat.type = Expr::Function;
        concat.text = QStringLiteral("||");
        concat.args = {left, ParsePrimary(c)};
        left = concat;
    }
    return left;
}

// Conditions are joined only by AND and may use only =, <= or <. Each one may sit in a single pair
// of parentheses, as in "a = :1 AND (b < 5)". Any other operator gives ORA-00920.
std::vector<Condition> ParseConditions(Cursor& c) {
    std::vector<Condition> conditions;
    do {
        const bool open = c.Sym("(");
        Condition condition;
        condition.left = ParseExpr(c);
        const Token op = c.Take();
        if (op.type != Token::Symbol || (op.text != "=" && op.text != "<=" && op.text != "<")) {
            throw SqlFail(920, "invalid relational operator");
        }
        condition.op = op.text;
        condition.right = ParseExpr(c);
        if (open) {
            c.ExpectSym(")");
        }
        conditions.push_back(condition);
    } while (c.Word("AND"));
    return conditions;
}

// With allowOrder, ASC or DESC may follow each name and is dropped.
std::vector<Name> ParseNameList(Cursor& c, bool allowOrder = false) {
    std::vector<Name> names;
    c.ExpectSym("(");
    do {
        names.push_back(c.TakeName());
        if (allowOrder && !c.Word("ASC")) {
            c.Word("DESC");
        }
    } while (c.Sym(","));
    c.ExpectSym(")");
    return names;
}

std::vector<Expr> ParseExprList(Cursor& c) {
    std::vector<Expr> values;
    c.ExpectSym("(");
    do {
        values.push_back(ParseExpr(c));
    } while (c.Sym(","));
    c.ExpectSym(")");
    return values;
}

// A column's type as written, up to its constraints.
QString ParseType(Cursor& c) {
    QStringList words;
    // Words are taken upper-cased until a constraint keyword. A parenthesised part is glued to the
    // word before it: "varchar2(20 char)" gives "VARCHAR2(20 CHAR)" with a space only before words
    // not after '(' or ','. No words at all gives ORA-00902.
    while (c.Peek().type == Token::Word &&
           !(c.IsWord("DEFAULT") || c.IsWord("NOT") || c.IsWord("NULL") || c.IsWord("CONSTRAINT") ||
             c.IsWord("PRIMARY") || c.IsWord("UNIQUE"))) {
        words << c.Take().text.toUpper();
        if (c.IsSym("(")) {
            QString inside = c.Take().text;
            while (!c.AtEnd() && !c.IsSym(")")) {
                const Token token = c.Take();
                inside +=
                    (token.type == Token::Word && !inside.endsWith('(') && !inside.endsWith(',') ? " " : "") +
                    token.text.toUpper();
            }
            c.ExpectSym(")");
            words.last() += inside + ")";
        }
    }
    if (words.isEmpty()) {
        throw SqlFail(902, "invalid datatype");
    }
    return words.join(' ');
}

// Constraints may come in any order and repeat. A later NULL undoes an earlier NOT NULL, and
// constraint names are read and dropped.
void ParseColumnConstraints(Cursor& c, ColumnDef& def) {
    for (;;) {
        if (c.Word("DEFAULT")) {
            def.defaultText = c.TakeRawUntilListEnd({"NOT", "NULL", "CONSTRAINT", "PRIMARY", "UNIQUE"});
        } else if (c.Word("CONSTRAINT")) {
            c.TakeName();
        } else if (c.Word("NOT")) {
            c.ExpectWord("NULL");
            def.notNull = true;
        } else if (c.Word("NULL")) {
            def.notNull = false;
        } else if (c.Word("PRIMARY")) {
            c.ExpectWord("KEY");
            def.primary = true;
        } else if (c.Word("UNIQUE")) {
            def.unique = true;
        } else {
            return;
        }
    }
}

// Each entry is either an out-of-line key or a column. The continue jumps to the loop test, so a
// comma is still needed before the next entry.
void ParseCreateTable(Cursor& c, Statement& s) {
    s.kind = Statement::CreateTable;
    c.TakeQualified(s.owner, s.table);
    c.ExpectSym("(");
    do {
        if (c.IsWord("CONSTRAINT") || c.IsWord("PRIMARY") || c.IsWord("UNIQUE")) {
            KeyDef key;
            if (c.Word("CONSTRAINT")) {
                key.constraint = c.TakeName();
            }
            if (c.Word("PRIMARY")) {
                c.ExpectWord("KEY");
                key.primary = true;
            } else {
                c.ExpectWord("UNIQUE");
            }
            key.columns = ParseNameList(c);
            s.keys.push_back(key);
            continue;
        }
        ColumnDef def;
        def.name = c.TakeName();
        def.type = ParseType(c);
        ParseColumnConstraints(c, def);
        s.columnDefs.push_back(def);
    } while (c.Sym(","));
    c.ExpectSym(")");
}

void ParseCreate(Cursor& c, Statement& s) {
    if (c.Word("TABLE")) {
        ParseCreateTable(c, s);
        return;
    }
    // UNIQUE is consumed before INDEX is checked. Any other CREATE leaves kind None and is not
    // parsed further.
    s.unique = c.Word("UNIQUE");
    if (!c.Word("INDEX")) {
        s.kind = Statement::None; // views, sequences, triggers...: not the catalog's
        return;
    }
    s.kind = Statement::CreateIndex;
    Name indexOwner;
    // The index's own owner is read and dropped. s.owner and s.table name the indexed table.
    c.TakeQualified(indexOwner, s.index);
    c.ExpectWord("ON");
    c.TakeQualified(s.owner, s.table);
    s.indexColumns = ParseNameList(c, true);
}

// The column list is optional, and only one VALUES row is read.
void ParseInsert(Cursor& c, Statement& s) {
    s.kind = Statement::Insert;
    c.ExpectWord("INTO");
    c.TakeQualified(s.owner, s.table);
    if (c.IsSym("(")) {
        s.columns = ParseNameList(c);
    }
    c.ExpectWord("VALUES");
    s.values = ParseExprList(c);
}

std::vector<std::pair<Name, Expr>> ParseSets(Cursor& c) {
    std::vector<std::pair<Name, Expr>> sets;
    do {
        Name column = c.TakeName();
        c.ExpectSym("=");
        sets.emplace_back(column, ParseExpr(c));
    } while (c.Sym(","));
    return sets;
}

void ParseUpdate(Cursor& c, Statement& s) {
    s.kind = Statement::Update;
    c.TakeQualified(s.owner, s.table);
    c.ExpectWord("SET");
    s.sets = ParseSets(c);
    if (c.Word("WHERE")) {
        s.where = ParseConditions(c);
    }
}

// The ON conditions must be parenthesised. When clauses repeat, a later MATCHED or NOT MATCHED
// clause overwrites the earlier one of the same kind.
void ParseMerge(Cursor& c, Statement& s) {
    s.kind = Statement::Merge;
    c.ExpectWord("INTO");
    c.TakeQualified(s.owner, s.table);
    c.ExpectWord("USING");
    if (!c.Word("DUAL")) {
        s.kind = Statement::None; // merges from a query are not Pendrake's
        return;
    }
    c.ExpectWord("ON");
    c.ExpectSym("(");
    s.where = ParseConditions(c);
    c.ExpectSym(")");
    while (c.Word("WHEN")) {
        const bool matched = !c.Word("NOT");
        c.ExpectWord("MATCHED");
        c.ExpectWord("THEN");
        if (matched) {
            c.ExpectWord("UPDATE");
            c.ExpectWord("SET");
            s.sets = ParseSets(c);
        } else {
            c.ExpectWord("INSERT");
            s.columns = ParseNameList(c);
            c.ExpectWord("VALUES");
            s.values = ParseExprList(c);
        }
    }
}

Select ParseSelectPart(Cursor& c) {
    Select select;
    c.ExpectWord("SELECT");
    do {
        SelectItem item;
        item.expr = ParseExpr(c);
        // Any word after the expression other than FROM is taken as an alias. A column falls back
        // to its own name and an argument-less function to its text, while other expressions keep
        // an empty alias.
        if (c.Word("AS") || c.Peek().type == Token::Quoted ||
            (c.Peek().type == Token::Word && !c.IsWord("FROM"))) {
            item.alias = c.TakeName().Stored();
        } else if (item.expr.type == Expr::Column) {
            item.alias = item.expr.column.Stored();
        } else if (item.expr.type == Expr::Function && item.expr.args.empty()) {
            item.alias = item.expr.text;
        }
        select.items.push_back(item);
    } while (c.Sym(","));
    c.ExpectWord("FROM");
    do {
        Source source;
        c.TakeQualified(source.owner, source.table);
        // A word after the table other than WHERE, ORDER or UNION is its alias.
        if (c.Peek().type == Token::Quoted || (c.Peek().type == Token::Word && !c.IsWord("WHERE") &&
                                               !c.IsWord("ORDER") && !c.IsWord("UNION"))) {
            source.alias = c.TakeName();
        }
        select.from.push_back(source);
    } while (c.Sym(","));
    if (c.Word("WHERE")) {
        select.where = ParseConditions(c);
    }
    return select;
}

void ParseQuery(Cursor& c, Statement& s) {
    s.kind = Statement::Query;
    s.selects.push_back(ParseSelectPart(c));
    // Only UNION ALL is read. A bare UNION fails on ExpectWord with ORA-00933.
    while (c.Word("UNION")) {
        c.ExpectWord("ALL");
        s.selects.push_back(ParseSelectPart(c));
    }
    // ORDER BY applies to the whole compound query. Each item stores whether DESC was written.
    if (c.Word("ORDER")) {
        c.ExpectWord("BY");
        do {
            Expr e = ParseExpr(c);
            const bool descending = c.Word("DESC");
            c.Word("ASC");
            s.orderBy.emplace_back(e, descending);
        } while (c.Sym(","));
    }
}

void ParseAlterSession(Cursor& c, Statement& s) {
    s.kind = Statement::AlterSession;
    c.ExpectWord("SET");
    // Pairs are read until the end. The value is a single token's text, so NLS_DATE_FORMAT =
    // 'YYYY-MM-DD' stores YYYY-MM-DD without quotes.
    while (!c.AtEnd()) {
        const QString key = c.TakeName().Stored();
        c.ExpectSym("=");
        const Token value = c.Take();
        s.settings.emplace_back(key, value.text);
    }
}

} // namespace

// Dispatches on the first word. An unknown leading word, another DROP or CREATE target, or ALTER
// other than SESSION yields kind None without error. Syntax errors are thrown as SqlError.
Statement ParseSql(const QString& sql) {
    Cursor c(Tokenize(sql));
    Statement s;
    if (c.Word("CREATE")) {
        ParseCreate(c, s);
    } else if (c.Word("DROP")) {
        if (c.Word("TABLE")) {
            s.kind = Statement::DropTable;
            c.TakeQualified(s.owner, s.table);
        } else if (c.Word("INDEX")) {
            s.kind = Statement::DropIndex;
            c.TakeQualified(s.owner, s.index);
        }
        return s; // CASCADE CONSTRAINTS, PURGE change nothing here
    } else if (c.Word("TRUNCATE")) {
        c.ExpectWord("TABLE");
        s.kind = Statement::Truncate;
        c.TakeQualified(s.owner, s.table);
        return s;
    } else if (c.Word("INSERT")) {
        ParseInsert(c, s);
    } else if (c.Word("UPDATE")) {
        ParseUpdate(c, s);
    } else if (c.Word("DELETE")) {
        s.kind = Statement::Delete;
        c.Word("FROM");
        c.TakeQualified(s.owner, s.table);
        if (c.Word("WHERE")) {
            s.where = ParseConditions(c);
        }
    } else if (c.Word("MERGE")) {
        ParseMerge(c, s);
    } else if (c.IsWord("SELECT")) {
        ParseQuery(c, s);
    } else if (c.Word("ALTER")) {
        if (!c.Word("SESSION")) {
            return s;
        }
        ParseAlterSession(c, s);
    }
    // Leftover tokens fail only for statements the catalog parses, quoting the first unread token.
    if (s.kind != Statement::None && !c.AtEnd()) {
        throw SqlFail(933, QStringLiteral("SQL command not properly ended (at \"%1\")").arg(c.Peek().text));
    }
    return s;
}

} // namespace fake
