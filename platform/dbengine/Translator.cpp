/*
 * Translates Oracle-style SQL text into SQLite or PostgreSQL SQL, returning one or more output
 * statements with the binds they use. Translate builds a Translator, which lexes the text and
 * sorts it by its first significant token. For PostgreSQL the text is first rewritten twice,
 * turning DECODE/NVL2 into CASE and naming subqueries in FROM, and is lexed again each time. Plain
 * statements and SET ROLE become one statement each. BEGIN/DECLARE blocks are split at top-level
 * semicolons into pieces, and each piece becomes a statement or a routine call. Each statement
 * goes through a fresh Pass: findConversions records wraps on single values, then rewrite records
 * marks around || operands and divisors, and emit writes the tokens with those texts spliced
 * around them.
 */
#include "dbengine/Translator.h"

#include <algorithm>
#include <map>
#include <set>

#include "core/Strings.h"
#include "dbengine/Engine.h"
#include "dbengine/Lexer.h"

namespace dbe {
namespace {

using K = Token::Kind;
// Sentinel for "no token"; prevSig, operandStart, operandEnd and matchParen return it, while
// nextSig reports failure by returning the end index instead.
constexpr size_t npos = static_cast<size_t>(-1);

// Whitespace and comments are insignificant; every scan below skips them when looking for
// neighbours, so "a  ||  b" and "a||b" are treated alike.
bool Sig(const Token& t) { return t.kind != K::Space && t.kind != K::Comment; }

// Builds an SQL string literal, doubling each single quote, so it's becomes 'it''s'.
std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        out.push_back(c);
        if (c == '\'') out.push_back('\'');
    }
    return out + "'";
}

// Which implicit conversion a column of this declared type applies to text.
const char* ConverterFor(const std::string& decl) {
    // Matching is case-sensitive substring search, so only upper-case type text matches. DATE/TIME
    // is tested first, so TIMESTAMP gives ORA_TXT2DATE and NUMBER(10) gives ORA_TXT2NUM; any other
    // type returns nullptr and the value is left as written.
    if (decl.find("DATE") != std::string::npos || decl.find("TIME") != std::string::npos) return "ORA_TXT2DATE";
    for (const char* k : {"NUM", "INT", "REAL", "FLOA", "DOUB", "DEC"})
        if (decl.find(k) != std::string::npos) return "ORA_TXT2NUM";
    return nullptr;
}

// One rewriting pass over a token range. It holds references to the tokens, the context and the
// Translation, so all three must outlive it. Marks and wraps are keyed by absolute token index and
// accumulate for the Pass's lifetime, which is why statement() builds a fresh Pass for each
// statement.
class Pass {
public:
    Pass(const std::vector<Token>& toks, const TranslateContext& ctx, Translation& tr) : t_(toks), ctx_(ctx), tr_(tr) {}

    bool pg() const { return ctx_.dialect == Dialect::Postgres; }

    // Returns e, not npos, when no significant token remains, so callers test the result with ">=
    // e".
    size_t nextSig(size_t i, size_t e) const {
        while (i < e && !Sig(t_[i])) ++i;
        return i;
    }
    // Examines only indices below i, down to b; i itself is never looked at, and npos means
    // nothing significant lies in [b, i).
    size_t prevSig(size_t i, size_t b) const {
        while (i > b) {
            --i;
            if (Sig(t_[i])) return i;
        }
        return npos;
    }

    // Name chain from i: (Ident|Quoted) ('.' (Ident|Quoted))*, tokens adjacent.
    size_t chain(size_t i, size_t e, std::vector<size_t>& parts) const {
        parts.clear();
        parts.push_back(i);
        size_t j = i + 1;
        // Parts must touch their dots: a space on either side ends the chain. For A.B.C starting
        // at i, parts become {i, i+2, i+4} and i+5 is returned, one past the last part.
        while (j + 1 < e && t_[j].isOp(".") && (t_[j + 1].is(K::Ident) || t_[j + 1].is(K::Quoted))) {
            parts.push_back(j + 1);
            j += 2;
        }
        return j;
    }

    // Uses each token's name() rather than its raw text, so quote characters are not kept in the
    // joined form.
    std::string joinNames(const std::vector<size_t>& parts) const {
        std::string s;
        for (size_t k = 0; k < parts.size(); ++k) {
            if (k) s.push_back('.');
            s += t_[parts[k]].name();
        }
        return s;
    }

    // Binds are recorded once, on first appearance. params and paramsAsWritten grow together, so
    // equal indices refer to the same bind; the written form drops only the first character of the
    // token text.
    void addParam(const Token& tk) {
        std::string n = tk.bindName();
        if (std::find(tr_.params.begin(), tr_.params.end(), n) == tr_.params.end()) {
            tr_.params.push_back(n);
            tr_.paramsAsWritten.push_back(tk.text.substr(1));
        }
    }

    // The text of a bind: ":NAME" for SQLite; "$n" (or the routine's parameter) for PostgreSQL.
    std::string bindRef(const Token& tk) {
        // The bind is registered before its number is looked up, so the find below always
        // succeeds. For ":A ... :B ... :A" PostgreSQL gets $1, $2, $1, numbered by first
        // appearance unless bindText supplies the text.
        addParam(tk);
        const std::string n = tk.bindName();
        if (!pg()) return ":" + n;
        if (ctx_.bindText) return ctx_.bindText(n);
        auto it = std::find(tr_.params.begin(), tr_.params.end(), n);
        return "$" + std::to_string(it - tr_.params.begin() + 1);
    }

    // Marks binds and literals given to NUMBER/DATE columns in INSERT ... VALUES and UPDATE ... SET.
    void findConversions(size_t b, size_t e) {
        // Without a column-type lookup there is no way to choose a converter, so nothing is
        // marked.
        if (!ctx_.columnType) return;
        size_t f = nextSig(b, e);
        if (f >= e) return;
        if (t_[f].isWord("INSERT")) {
            size_t i = nextSig(f + 1, e);
            if (i >= e || !t_[i].isWord("INTO")) return;
            i = nextSig(i + 1, e);
            if (i >= e || !(t_[i].is(K::Ident) || t_[i].is(K::Quoted))) return;
            std::vector<size_t> parts;
            size_t after = chain(i, e, parts);
            // The schema is empty for a one-part name and "TEMP" for a session table; see target.
            auto [schema, table] = target(parts);
            i = nextSig(after, e);
            // One identifier between the table name and "(" is taken as an alias and skipped;
            // VALUES is excluded so an INSERT with no column list is not misread.
            if (i < e && t_[i].is(K::Ident) && !t_[i].isWord("VALUES")) i = nextSig(i + 1, e);  // alias
            if (i >= e || !t_[i].isOp("(")) return;
            std::vector<std::string> cols;
            size_t j = i + 1;
            // Only the last part of each column chain counts, so T.COL names COL. Setting j to the
            // chain end minus one lets the loop's ++j land just past the chain.
            for (; j < e && !t_[j].isOp(")"); ++j) {
                if (t_[j].is(K::Ident) || t_[j].is(K::Quoted)) {
                    std::vector<size_t> cp;
                    j = chain(j, e, cp) - 1;
                    cols.push_back(t_[cp.back()].name());
                }
            }
            // j sits on the ")" closing the column list; VALUES and "(" must follow it, otherwise
            // nothing is marked.
            j = nextSig(j + 1, e);
            if (j >= e || !t_[j].isWord("VALUES")) return;
            j = nextSig(j + 1, e);
            if (j >= e || !t_[j].isOp("(")) return;
            std::vector<std::pair<size_t, size_t>> values;
            int depth = 0;
            size_t start = j + 1;
            // The VALUES list is cut at commas outside nested parentheses. "(:a, f(1,2), 'x')"
            // gives three ranges, and the inner comma of f(1,2) does not split.
            for (size_t k = j + 1; k < e; ++k) {
                if (t_[k].isOp("("))
                    ++depth;
                else if (t_[k].isOp(")")) {
                    if (depth == 0) {
                        values.push_back({start, k});
                        break;
                    }
                    --depth;
                } else if (t_[k].isOp(",") && depth == 0) {
                    values.push_back({start, k});
                    start = k + 1;
                }
            }
            // Values and columns are paired by position; extra entries on either side are ignored.
            for (size_t v = 0; v < values.size() && v < cols.size(); ++v)
                markSingle(values[v].first, values[v].second, schema, table, cols[v]);
        } else if (t_[f].isWord("UPDATE")) {
            size_t i = nextSig(f + 1, e);
            if (i >= e || !(t_[i].is(K::Ident) || t_[i].is(K::Quoted))) return;
            std::vector<size_t> parts;
            size_t after = chain(i, e, parts);
            auto [schema, table] = target(parts);
            i = nextSig(after, e);
            if (i < e && t_[i].is(K::Ident) && !t_[i].isWord("SET")) i = nextSig(i + 1, e);  // alias
            if (i >= e || !t_[i].isWord("SET")) return;
            size_t k = nextSig(i + 1, e);
            while (k < e) {
                // Assignments are read one after another; the first that is not "name = value"
                // stops the scan, and assignments already read keep their marks.
                if (!(t_[k].is(K::Ident) || t_[k].is(K::Quoted))) return;
                std::vector<size_t> cp;
                size_t after2 = chain(k, e, cp);
                std::string col = t_[cp.back()].name();
                size_t eq = nextSig(after2, e);
                if (eq >= e || !t_[eq].isOp("=")) return;
                // value runs to the next ',' at depth 0, WHERE, or the end
                int depth = 0;
                // The value covers [eq+1, end). In "SET A = :x, B = f(1,2) WHERE ..." the first
                // value ends at the comma and the second ends at WHERE.
                size_t v = eq + 1, end = eq + 1;
                for (; end < e; ++end) {
                    if (t_[end].isOp("("))
                        ++depth;
                    else if (t_[end].isOp(")"))
                        --depth;
                    else if (depth == 0 && (t_[end].isOp(",") || t_[end].isWord("WHERE")))
                        break;
                }
                markSingle(v, end, schema, table, col);
                // Reaching WHERE or the end of the statement means there are no more assignments.
                if (end >= e || t_[end].isWord("WHERE")) return;
                k = nextSig(end + 1, e);
            }
        }
    }

    // Oracle's || treats NULL as empty text; SQLite's gives NULL. Every operand of || is
    // wrapped in ifnull(x, '') (an all-NULL result is '' here, and '' is NULL to Oracle;
    // the engine returns empty text as NULL).
    void findConcatOperands(size_t b, size_t e) {
        // Each || marks the operand on its left and the one on its right. In a || b || c, b is
        // marked by both operators, and mark() keeps only one copy because the range and opener
        // are the same.
        for (size_t k = b; k < e; ++k) {
            if (!t_[k].isOp("||")) continue;
            size_t l = prevSig(k, b);
            if (l != npos) {
                size_t start = operandStart(l, b);
                // A left operand that is not recognised, such as a keyword, gets no wrap.
                if (start != npos) mark(start, l, concatOpen(), concatClose());
            }
            size_t r = nextSig(k + 1, e);
            if (r < e) {
                size_t end = operandEnd(r, e);
                if (end != npos) mark(r, end, concatOpen(), concatClose());
            }
        }
    }

    // Division by zero fails in Oracle; SQLite gives NULL. The divisor (the operand right of
    // '/', with its sign) goes through ORA_DIVISOR, which raises ORA-01476 for zero.
    // PostgreSQL fails a division by zero itself (22012).
    void findDivisors(size_t b, size_t e) {
        if (pg()) return;
        for (size_t k = b; k < e; ++k) {
            if (!t_[k].isOp("/")) continue;
            size_t r = nextSig(k + 1, e);
            size_t operand = r;
            while (operand < e && (t_[operand].isOp("-") || t_[operand].isOp("+"))) operand = nextSig(operand + 1, e);
            if (operand >= e) continue;
            size_t end = operandEnd(operand, e);
            if (end != npos) mark(r, end, "ORA_DIVISOR(", ")");
        }
    }

    // Marks are recorded before anything is emitted, because opensAt and closesAt need the full
    // set. emit may use several tokens at once (a name chain), so closesAt runs for every token it
    // used; this closes a mark ending inside the chain after the whole chain is written.
    std::string rewrite(size_t b, size_t e) {
        findConcatOperands(b, e);
        findDivisors(b, e);
        std::string out;
        size_t first = nextSig(b, e);
        for (size_t i = b; i < e;) {
            opensAt(i, out);
            const size_t at = i;
            emit(i, b, e, first, out);
            for (size_t k = at; k < i; ++k) closesAt(k, out);
        }
        return out;
    }

private:
    // PostgreSQL: the operand as Oracle's text (numbers and dates as to_char gives them).
    const char* concatOpen() const { return pg() ? "coalesce(ora.str(" : "ifnull("; }
    const char* concatClose() const { return pg() ? "), '')" : ", '')"; }

    // A text put around the tokens [first, last]. Marks are nested or disjoint (each wraps
    // one operand): at one token the outer ones open first and close last.
    struct Mark {
        // seq is the order in which marks were added and breaks ties when two marks share both
        // ends.
        size_t first, last, seq;
        const char* open;
        const char* close;
    };

    void mark(size_t first, size_t last, const char* open, const char* close) {
        // A mark with the same range and the same opener pointer is recorded only once.
        for (const Mark& m : marks_)
            if (m.first == first && m.last == last && m.open == open) return;
        marks_.push_back({first, last, marks_.size(), open, close});
    }

    void opensAt(size_t i, std::string& out) const {
        std::vector<const Mark*> at;
        for (const Mark& m : marks_)
            if (m.first == i) at.push_back(&m);
        // The widest mark (largest last) opens first so that it encloses the narrower ones. When
        // two marks cover the same range, the one added earlier opens first.
        std::sort(at.begin(), at.end(), [](const Mark* a, const Mark* b) {
            return a->last != b->last ? a->last > b->last : a->seq < b->seq;
        });
        for (const Mark* m : at) out += m->open;
    }

    void closesAt(size_t k, std::string& out) const {
        std::vector<const Mark*> at;
        for (const Mark& m : marks_)
            if (m.last == k) at.push_back(&m);
        // This mirrors opensAt: the mark starting latest (the innermost) closes first, and among
        // identical ranges the later-added mark closes first, so each wrap's parentheses are
        // balanced.
        std::sort(at.begin(), at.end(), [](const Mark* a, const Mark* b) {
            return a->first != b->first ? a->first > b->first : a->seq > b->seq;
        });
        for (const Mark* m : at) out += m->close;
    }

    // First token of the operand ending at sig token `l`, or npos when it is not one.
    size_t operandStart(size_t l, size_t b) const {
        const Token& tk = t_[l];
        if (tk.isOp(")")) {
            int depth = 0;
            // The walk starts at the ")" itself (depth becomes 1) and moves backward until the "("
            // that brings depth to 0.
            for (size_t k = l + 1; k-- > b;) {
                if (t_[k].isOp(")"))
                    ++depth;
                else if (t_[k].isOp("(") && --depth == 0) {
                    size_t p = prevSig(k, b);
                    // A non-keyword name just before "(" makes the operand a call, such as f(x) or
                    // s.f(x), starting at the first part of the name chain. After a keyword such
                    // as IN the operand is the parenthesised group alone.
                    if (p != npos && (t_[p].is(K::Ident) || t_[p].is(K::Quoted)) && !IsKeyword(t_[p]))
                        return chainStart(p, b);
                    return k;
                }
            }
            // An unbalanced ")" gives no operand, so no wrap is added.
            return npos;
        }
        if (tk.isWord("END")) {
            int depth = 0;
            // Nested CASE ... END pairs are counted, so the walk stops at the CASE that matches
            // this END.
            for (size_t k = l + 1; k-- > b;) {
                if (t_[k].isWord("END"))
                    ++depth;
                else if (t_[k].isWord("CASE") && --depth == 0)
                    return k;
            }
            return npos;
        }
        // A literal, a bind or NULL is one token and forms the whole operand.
        if (tk.is(K::String) || tk.is(K::Number) || tk.is(K::Bind) || tk.isWord("NULL")) return l;
        if ((tk.is(K::Ident) || tk.is(K::Quoted)) && !IsKeyword(tk)) return chainStart(l, b);
        return npos;
    }

    // Last token of the operand starting at sig token `r`, or npos.
    size_t operandEnd(size_t r, size_t e) const {
        const Token& tk = t_[r];
        // A parenthesised operand ends at its matching ")".
        if (tk.isOp("(")) return matchParen(r, e);
        if (tk.isWord("CASE")) {
            int depth = 0;
            for (size_t k = r; k < e; ++k) {
                if (t_[k].isWord("CASE"))
                    ++depth;
                else if (t_[k].isWord("END") && --depth == 0)
                    return k;
            }
            return npos;
        }
        if (tk.is(K::String) || tk.is(K::Number) || tk.is(K::Bind) || tk.isWord("NULL")) return r;
        if ((tk.is(K::Ident) || tk.is(K::Quoted)) && !IsKeyword(tk)) {
            std::vector<size_t> parts;
            size_t after = chain(r, e, parts);
            size_t n = nextSig(after, e);
            // A name chain followed by "(", even with spaces between, is a call and ends at the
            // call's ")"; otherwise the operand ends at the chain's last part.
            if (n < e && t_[n].isOp("(")) return matchParen(n, e);
            return after - 1;
        }
        return npos;
    }

    // Starts on the "(" itself (depth 1) and returns the ")" that brings depth back to 0, or npos
    // if the range ends first.
    size_t matchParen(size_t open, size_t e) const {
        int depth = 0;
        for (size_t k = open; k < e; ++k) {
            if (t_[k].isOp("("))
                ++depth;
            else if (t_[k].isOp(")") && --depth == 0)
                return k;
        }
        return npos;
    }

    // Start of the name chain whose last part is token `k`.
    size_t chainStart(size_t k, size_t b) const {
        while (k >= b + 2 && t_[k - 1].isOp(".") && (t_[k - 2].is(K::Ident) || t_[k - 2].is(K::Quoted))) k -= 2;
        return k;
    }

    // These words are never treated as operands or called names, so "x IN (1,2)" is not read as a
    // call named IN.
    static bool IsKeyword(const Token& t) {
        for (const char* w : {"SELECT", "FROM",    "WHERE", "AND",    "OR",       "NOT",  "IN",    "IS",     "NULL",
                              "LIKE",   "BETWEEN", "THEN",  "ELSE",   "WHEN",     "CASE", "END",   "AS",     "ON",
                              "BY",     "VALUES",  "SET",   "EXISTS", "DISTINCT", "ALL",  "UNION", "HAVING", "ESCAPE"})
            if (t.isWord(w)) return true;
        return false;
    }

public:
    // Emits the token at i (or the name chain starting there) and advances i.
    void emit(size_t& i, size_t b, size_t e, size_t first, std::string& out) {
        {
            const Token& tk = t_[i];
            if (tk.is(K::Bind)) {
                // A bind that markSingle chose is wrapped in its converter, for example
                // ORA_TXT2NUM(:X).
                out += wrapped(i, bindRef(tk));
                ++i;
            } else if (tk.is(K::String)) {
                // '' is NULL to Oracle.
                out += wrapped(i, tk.text == "''" ? "NULL" : tk.text);
                ++i;
            } else if (tk.is(K::Ident) || tk.is(K::Quoted)) {
                std::vector<size_t> parts;
                size_t after = chain(i, e, parts);
                out += name(parts, i, after, b, e);
                // Only when DELETE is the statement's first significant token: "DELETE T WHERE
                // ..." becomes "DELETE FROM T WHERE ...".
                if (i == first && tk.isWord("DELETE")) {
                    size_t n = nextSig(after, e);
                    if (n < e && !t_[n].isWord("FROM")) out += " FROM";
                }
                i = after;
            } else if (tk.isOp("^=")) {
                out += "<>";
                ++i;
            } else if (tk.isOp("/")) {
                // Oracle divides NUMBERs exactly; SQLite divides two integers as integers
                // (2/100 = 0). Multiplying the left side by 1.0 first keeps the precedence
                // (same level, left to right) and makes the quotient exact.
                out += "* 1.0 /";
                ++i;
            } else {
                out += tk.text;
                ++i;
            }
        }
    }

private:
    std::pair<std::string, std::string> target(const std::vector<size_t>& parts) const {
        // A two-part name that is a session table maps to schema "TEMP"; other two-part names give
        // schema and table. One part, or three or more, gives an empty schema and the last part.
        if (parts.size() == 2) {
            std::string full = joinNames(parts);
            if (ctx_.isSessionTable && ctx_.isSessionTable(full)) return {"TEMP", t_[parts[1]].name()};
            return {t_[parts[0]].name(), t_[parts[1]].name()};
        }
        return {"", t_[parts.back()].name()};
    }

    void markSingle(size_t b, size_t e, const std::string& schema, const std::string& table, const std::string& col) {
        // The range must hold exactly one significant token, and that token must be a bind or
        // string. "VALUES (:d)" is wrapped, but "VALUES (:d + 1)" and "VALUES (SYSDATE)" are not.
        size_t only = npos;
        for (size_t k = b; k < e; ++k) {
            if (!Sig(t_[k])) continue;
            if (only != npos) return;
            only = k;
        }
        if (only == npos || !(t_[only].is(K::Bind) || t_[only].is(K::String))) return;
        if (const char* conv = ConverterFor(ctx_.columnType(schema, table, col)))
            wraps_[only] = pg() ? "ora." + core::LowerAscii(std::string(conv).substr(4)) : conv;
    }

    std::string wrapped(size_t i, const std::string& text) const {
        auto it = wraps_.find(i);
        // Tokens without a wrap are returned unchanged; wrapped ones become converter + "(" + text
        // + ")".
        return it == wraps_.end() ? text : it->second + "(" + text + ")";
    }

    // Tokens are concatenated exactly as written, including any whitespace inside the range.
    std::string raw(size_t b, size_t e) const {
        std::string s;
        for (size_t k = b; k < e; ++k) s += t_[k].text;
        return s;
    }

    // Rewrites one name chain occupying tokens [i, after).
    std::string name(const std::vector<size_t>& parts, size_t i, size_t after, size_t b, size_t e) {
        bool unquoted = true;
        // If any part is quoted, every quoted part is recorded in quotedNames and the whole chain
        // is emitted exactly as written.
        for (size_t p : parts) {
            if (t_[p].is(K::Quoted)) {
                unquoted = false;
                tr_.quotedNames.insert(t_[p].name());
            }
        }
        if (!unquoted) return raw(i, after);
        std::string full = joinNames(parts);
        size_t n = nextSig(after, e);
        bool parens = n < e && t_[n].isOp("(");
        size_t prev = prevSig(i, b);
        // A name whose previous significant token is "." is the continuation of a spaced-out chain
        // such as "t . col" and is left as written.
        bool afterDot = prev != npos && t_[prev].isOp(".");
        if (afterDot) return raw(i, after);
        if (pg()) return pgName(parts, i, after, full, parens, prev);
        // A known routine becomes its SQLite function name, and a bare reference gets "()": PKG.F
        // becomes PKG__F().
        if (ctx_.routine && ctx_.routine(full)) return SqlFunctionName(full) + (parens ? "" : "()");
        if (parts.size() >= 2 && parens) {
            // schema.table ( columns ) after INTO / TABLE / ON is not a call.
            bool definition =
                prev != npos && (t_[prev].isWord("INTO") || t_[prev].isWord("TABLE") || t_[prev].isWord("ON") ||
                                 t_[prev].isWord("REFERENCES") || t_[prev].isWord("VIEW") || t_[prev].isWord("INDEX"));
            // Any other dotted call is still turned into a function name, so SQLite reports the
            // call instead of misreading the dots; table definitions after the listed keywords are
            // left alone.
            if (!definition) return SqlFunctionName(full);  // an unknown routine: "no such function"
        }
        if (parts.size() <= 2 && t_[parts.back()].isWord("DUAL")) return "DUAL";
        // Uses the token's raw text here rather than name(), so the table name keeps its original
        // spelling.
        if (parts.size() == 2 && ctx_.isSessionTable && ctx_.isSessionTable(full)) return "temp." + t_[parts[1]].text;
        if (parts.size() == 1 && parens) {
            // Oracle's GREATEST/LEAST are SQLite's scalar max/min (NULL when any argument is).
            if (t_[i].isWord("GREATEST")) return "max";
            if (t_[i].isWord("LEAST")) return "min";
        }
        if (parts.size() == 1 && !parens) {
            if (t_[i].isWord("SYSDATE")) return "ORA_SYSDATE()";
            if (t_[i].isWord("USER")) return "ORA_USER()";
            // A bare MINUS is Oracle's set difference and becomes EXCEPT.
            if (t_[i].isWord("MINUS")) return "EXCEPT";
        }
        return raw(i, after);
    }

    // The PostgreSQL form of a name chain: routines as functions of their schema, the
    // engine's built-ins in schema ora, DUAL and the session tables, Oracle's type names.
    std::string pgName(const std::vector<size_t>& parts, size_t i, size_t after, const std::string& full, bool parens,
                       size_t prev) {
        // PgFunctionName keeps the first dot as the schema separator: PKG.F( becomes pkg.f(, and a
        // bare HR.PKG.F becomes hr.pkg__f().
        if (ctx_.routine && ctx_.routine(full)) return PgFunctionName(full) + (parens ? "" : "()");
        if (parts.size() >= 2 && parens) {
            bool definition = prev != npos && (t_[prev].isWord("INTO") || t_[prev].isWord("TABLE") ||
                                               t_[prev].isWord("ON") || t_[prev].isWord("REFERENCES"));
            // The list of definition keywords here is shorter than the SQLite list: VIEW and INDEX
            // are not included.
            if (!definition) return PgFunctionName(full);  // an unknown routine: "function does not exist"
        }
        if (parts.size() <= 2 && t_[parts.back()].isWord("DUAL")) return "ora.dual";
        if (parts.size() == 2 && ctx_.isSessionTable && ctx_.isSessionTable(full))
            return "pg_temp." + core::LowerAscii(t_[parts[1]].text);
        // A reference to ROWID without parentheses becomes the row's ctid as text, keeping any
        // qualifier: T.ROWID becomes T.ctid::text.
        if (t_[parts.back()].isWord("ROWID") && !parens) {
            std::string prefix;
            for (size_t k = 0; k + 1 < parts.size(); ++k) prefix += t_[parts[k]].text + ".";
            return prefix + "ctid::text";
        }
        if (parts.size() == 1 && parens) {
            static const char* const kOra[] = {"TO_CHAR",      "TO_DATE",     "TO_NUMBER",   "TRUNC",
                                               "ROUND",        "SUBSTR",      "INSTR",       "ADD_MONTHS",
                                               "LAST_DAY",     "SESSION_SET", "SESSION_GET", "RAISE_APPLICATION_ERROR",
                                               "JULIANDAY",    "GREATEST",    "LEAST",       "ORA_TXT2NUM",
                                               "ORA_TXT2DATE", "UPPER",       "LOWER"};
            // A listed built-in called with parentheses maps into schema ora, lower-cased and
            // without any ORA_ prefix: TO_CHAR( becomes ora.to_char( and ORA_TXT2DATE( becomes
            // ora.txt2date(.
            for (const char* w : kOra)
                if (t_[i].isWord(w)) {
                    std::string n = core::LowerAscii(w);
                    if (n.rfind("ora_", 0) == 0) n = n.substr(4);
                    return "ora." + n;
                }
            if (t_[i].isWord("NVL")) return "coalesce";
        }
        if (parts.size() == 1 && !parens) {
            if (t_[i].isWord("SYSDATE")) return "ora.sysdate()";
            if (t_[i].isWord("USER")) return "ora.user()";
            if (t_[i].isWord("MINUS")) return "EXCEPT";
            // Type names are mapped only directly after AS, so a column that happens to be named
            // DATE elsewhere is left unchanged.
            if (prev != npos && t_[prev].isWord("AS")) {
                // CAST(x AS NUMBER) and the like
                if (t_[i].isWord("NUMBER")) return "numeric";
                if (t_[i].isWord("VARCHAR2")) return "varchar";
                if (t_[i].isWord("DATE")) return "timestamp(0)";
            }
        }
        return raw(i, after);
    }

    const std::vector<Token>& t_;
    const TranslateContext& ctx_;
    Translation& tr_;
    // Converter names keyed by the token index they wrap; markSingle fills this and wrapped reads
    // it.
    std::map<size_t, std::string> wraps_;
    // Texts placed around token ranges for || operands and divisors, filled by mark and read by
    // opensAt/closesAt.
    std::vector<Mark> marks_;
};

// Declared here because the Translator constructor applies them before the free definitions
// further down.
std::string CaseForms(const std::string& text);
std::string SubqueryAliases(const std::string& text);

// Owns the tokens that every Pass it creates refers to, and collects the result in tr_. run() is
// the single entry point, and Translate calls it once on a fresh instance.
class Translator {
public:
    Translator(const std::string& text, const TranslateContext& ctx)
        : toks_(Lex(ctx.dialect == Dialect::Postgres ? SubqueryAliases(CaseForms(text)) : text)), ctx_(ctx) {}

    Translation run() {
        size_t b = 0, e = toks_.size();
        Pass p(toks_, ctx_, tr_);
        size_t f = p.nextSig(b, e);
        // Input with no significant token, whether empty or only comments and whitespace, is
        // refused as Oracle error 900.
        if (f >= e) throw Error(900, "invalid SQL statement");
        const Token& first = toks_[f];
        // Identifiers are recorded by name(), other tokens by their raw text; RefuseKind compares
        // this word with its list.
        tr_.firstWord = first.is(K::Ident) ? first.name() : first.text;
        // Blocks are dispatched before the trailing ";" is trimmed, because block() handles its
        // own "END;" and "END name;".
        if (first.isWord("BEGIN") || first.isWord("DECLARE")) {
            tr_.kind = Translation::Kind::Block;
            block(f, e);
            return tr_;
        }
        // A final ';' is tolerated on a single statement.
        size_t last = p.prevSig(e, b);
        // Only one final ";" is dropped; any ";" earlier in the text stays and is emitted with the
        // statement.
        if (last != npos && toks_[last].isOp(";")) e = last;
        if (first.isWord("SET")) {
            size_t r = p.nextSig(f + 1, e);
            // Only "SET ROLE" is handled specially; any other SET falls through and is classified
            // as Other.
            if (r < e && toks_[r].isWord("ROLE")) {
                tr_.kind = Translation::Kind::SetRole;
                tr_.statements.push_back(setRole(r + 1, e));
                return tr_;
            }
        }
        if (first.isWord("SELECT") || first.isWord("WITH") || first.isOp("("))
            tr_.kind = Translation::Kind::Query;
        else if (first.isWord("INSERT") || first.isWord("UPDATE") || first.isWord("DELETE") || first.isWord("MERGE"))
            tr_.kind = Translation::Kind::Dml;
        else if (first.isWord("COMMIT") || first.isWord("ROLLBACK")) {
            // COMMIT [WORK] and ROLLBACK [WORK]; ROLLBACK TO a savepoint is something else.
            size_t n = p.nextSig(f + 1, e);
            if (n < e && toks_[n].isWord("WORK")) n = p.nextSig(n + 1, e);
            // Only COMMIT or ROLLBACK, each with an optional WORK, count as Transaction. "ROLLBACK
            // TO sp" becomes Other, and RefuseKind then refuses it because ROLLBACK is in its
            // list.
            tr_.kind = n >= e ? Translation::Kind::Transaction : Translation::Kind::Other;
            tr_.isCommitOrRollback = tr_.kind == Translation::Kind::Transaction;
        } else {
            tr_.kind = Translation::Kind::Other;
        }
        tr_.statements.push_back(statement(b, e));
        return tr_;
    }

private:
    std::string statement(size_t b, size_t e) {
        Pass p(toks_, ctx_, tr_);
        // Conversions are found before rewrite so that wraps_ is filled by the time emit reaches
        // the values.
        p.findConversions(b, e);
        std::string s = p.rewrite(b, e);
        size_t a = s.find_first_not_of(" \t\r\n");
        size_t z = s.find_last_not_of(" \t\r\n");
        // Leading and trailing whitespace is trimmed; a statement with nothing but whitespace
        // becomes the empty string.
        return a == std::string::npos ? std::string() : s.substr(a, z - a + 1);
    }

    std::string setRoleCall() const {
        return ctx_.dialect == Dialect::Postgres ? "SELECT ora.set_role(" : "SELECT ORA_SET_ROLE(";
    }

    std::string setRole(size_t b, size_t e) {
        Pass p(toks_, ctx_, tr_);
        std::vector<size_t> sig;
        for (size_t k = b; k < e; ++k)
            if (Sig(toks_[k])) sig.push_back(k);
        // "SET ROLE NONE" and "SET ROLE ALL" translate to a statement that does nothing.
        if (sig.size() == 1 && (toks_[sig[0]].isWord("NONE") || toks_[sig[0]].isWord("ALL"))) return "SELECT NULL";
        if (sig.size() == 1 && (toks_[sig[0]].is(K::Ident) || toks_[sig[0]].is(K::Quoted))) {
            tr_.roleName = toks_[sig[0]].name();
            return setRoleCall() + Quote(toks_[sig[0]].name()) + ", NULL)";  // a role without password
        }
        // Besides the bare role, exactly four significant tokens are accepted: role IDENTIFIED BY
        // password. Any other shape is error 922.
        if (sig.size() != 4 || !(toks_[sig[0]].is(K::Ident) || toks_[sig[0]].is(K::Quoted)) ||
            !toks_[sig[1]].isWord("IDENTIFIED") || !toks_[sig[2]].isWord("BY"))
            throw Error(922, "missing or invalid option");
        const Token& pw = toks_[sig[3]];
        tr_.roleName = toks_[sig[0]].name();
        // For a bind password only the bind's name is recorded; rolePassword stays unset and the
        // bind goes into the call as a parameter.
        if (pw.is(K::Bind)) tr_.rolePasswordBind = pw.bindName();
        std::string password;
        // A quoted password is taken by name(), while an identifier or number keeps its written
        // text. For example, "SET ROLE R IDENTIFIED BY x1" gives a call with 'R' and 'x1' for
        // SQLite, using Quote for both.
        if (pw.is(K::Quoted))
            password = pw.name();
        else if (pw.is(K::Ident) || pw.is(K::Number))
            password = pw.text;
        else if (pw.is(K::Bind)) {
            return setRoleCall() + Quote(toks_[sig[0]].name()) + ", " + p.bindRef(pw) + ")";
        } else
            throw Error(988, "missing or invalid password(s)");
        tr_.rolePassword = password;
        return setRoleCall() + Quote(toks_[sig[0]].name()) + ", " + Quote(password) + ")";
    }

    // BEGIN body END [name] [;]
    void block(size_t f, size_t e) {
        Pass p(toks_, ctx_, tr_);
        // Finds the block's closing END by looking backward past one trailing ";" and one optional
        // label, so "END;", "END name;" and "END" all work.
        size_t last = p.prevSig(e, 0);
        if (last != npos && toks_[last].isOp(";")) last = p.prevSig(last, 0);
        if (last != npos && toks_[last].is(K::Ident) && !toks_[last].isWord("END")) {
            size_t before = p.prevSig(last, 0);
            if (before != npos && toks_[before].isWord("END")) last = before;  // END name;
        }
        if (last == npos || last <= f || !toks_[last].isWord("END"))
            throw Error(6550, "line 1, column " + std::to_string(Column(toks_.size())) +
                                  ":\nPLS-00103: Encountered the symbol \"end-of-file\"");
        size_t bodyStart = f + 1;
        if (toks_[f].isWord("DECLARE")) {
            size_t beginAt = npos;
            // Declarations between DECLARE and the first BEGIN are skipped and not translated; the
            // body starts just after that BEGIN.
            for (size_t k = f + 1; k < last; ++k)
                if (toks_[k].isWord("BEGIN")) {
                    beginAt = k;
                    break;
                }
            if (beginAt == npos) throw Error(6550, "line 1, column 1:\nPLS-00103: Encountered the symbol \"END\"");
            bodyStart = beginAt + 1;
        }
        // The outer block has nesting 1; body receives [bodyStart, last), so the closing END is
        // not part of it.
        body(bodyStart, last, 1);
    }

    int Column(size_t tokenIndex) const {
        int col = 1;
        for (size_t k = 0; k < tokenIndex && k < toks_.size(); ++k) col += static_cast<int>(toks_[k].text.size());
        return col;
    }

    // Statements of a block body, split at ';' outside parentheses and nested blocks.
    // `nesting` counts the blocks around it.
    void body(size_t b, size_t e, int nesting) {
        size_t start = b;
        int depth = 0, nested = 0;
        // The loop runs up to k == e so the text after the last ";" is emitted as a final piece.
        // For example, "INSERT ...; BEGIN UPDATE ...; END;" yields INSERT, the nested block whole,
        // and an empty trailing piece that piece() ignores.
        for (size_t k = b; k <= e; ++k) {
            if (k < e) {
                const Token& tk = toks_[k];
                if (tk.isOp("("))
                    ++depth;
                else if (tk.isOp(")"))
                    --depth;
                else if (tk.isWord("BEGIN"))
                    ++nested;
                else if (tk.isWord("END") && nested > 0)
                    --nested;
                if (!(tk.isOp(";") && depth == 0 && nested == 0)) continue;
            }
            piece(start, k, nesting);
            start = k + 1;
        }
    }

    void piece(size_t b, size_t e, int nesting) {
        Pass p(toks_, ctx_, tr_);
        size_t f = p.nextSig(b, e);
        if (f >= e) return;
        const Token& first = toks_[f];
        // Both are dropped: NULL does nothing and COMMIT is left to the block as a whole, so
        // neither produces a statement.
        if (first.isWord("NULL") || first.isWord("COMMIT")) return;  // the block commits as a whole
        if (first.isWord("BEGIN")) {
            size_t last = p.prevSig(e, b);
            // A nested block must end with END; a nested "END;" has already been cut off by body's
            // split at ";".
            if (last == npos || !toks_[last].isWord("END"))
                throw Error(6550, "line 1, column " + std::to_string(Column(f)) +
                                      ":\nPLS-00103: Encountered the symbol \"end-of-file\"");
            // The outer body runs at nesting 1 and each nested BEGIN adds one; a BEGIN met once
            // nesting has reached kMaxBlockNesting is refused with PLS-00123.
            if (nesting >= kMaxBlockNesting)
                throw Error(6550, "line 1, column " + std::to_string(Column(f)) +
                                      ":\nPLS-00123: program too large (blocks nested more than " +
                                      std::to_string(kMaxBlockNesting) + " deep)");
            body(f + 1, last, nesting + 1);
            return;
        }
        if (first.isWord("SELECT") || first.isWord("INSERT") || first.isWord("UPDATE") || first.isWord("DELETE") ||
            first.isWord("WITH") || first.isWord("MERGE")) {
            tr_.statements.push_back(statement(b, e));
            return;
        }
        if (first.is(K::Ident)) {
            std::vector<size_t> parts;
            size_t after = p.chain(f, e, parts);
            std::string full = p.joinNames(parts);
            size_t n = p.nextSig(after, e);
            bool parens = n < e && toks_[n].isOp("(");
            // Without parentheses the name must be the whole piece. With parentheses, everything
            // from "(" to the end of the piece is taken as the argument list.
            bool endsThere = parens ? true : n >= e;
            bool builtin = full == "RAISE_APPLICATION_ERROR" || full == "SESSION_SET";
            if (endsThere && (builtin || (ctx_.routine && ctx_.routine(full)))) {
                std::string call = "SELECT ";
                if (ctx_.dialect == Dialect::Postgres)
                    call += builtin ? "ora." + core::LowerAscii(full) : PgFunctionName(full);
                else
                    call += builtin ? full : SqlFunctionName(full);
                // The argument list is translated like a statement, so binds and names inside it
                // are rewritten too; a bare call gets "()".
                call += parens ? statement(n, e) : "()";
                tr_.statements.push_back(call);
                return;
            }
            // A bare name that is neither a routine nor a built-in is reported as undeclared; any
            // other unhandled piece is reported at its first token.
            if (endsThere)
                throw Error(6550, "line 1, column " + std::to_string(Column(f)) + ":\nPLS-00201: identifier '" + full +
                                      "' must be declared");
        }
        throw Error(6550, "line 1, column " + std::to_string(Column(f)) + ":\nPLS-00103: Encountered the symbol \"" +
                              first.text + "\"");
    }

    std::vector<Token> toks_;
    const TranslateContext& ctx_;
    Translation tr_;
};

// PostgreSQL has neither DECODE nor NVL2: both become CASE expressions, their arguments
// rewritten first. DECODE compares with IS NOT DISTINCT FROM (NULL matches NULL).
std::string CaseForms(const std::string& text) {
    const std::vector<Token> t = Lex(text);
    std::string out;
    for (size_t i = 0; i < t.size();) {
        // Works on text rather than the main token stream, so its output is lexed again
        // afterwards. A name preceded by "." (such as pkg.DECODE) or not followed by "(" is copied
        // through unchanged.
        const bool decode = t[i].isWord("DECODE"), nvl2 = t[i].isWord("NVL2");
        size_t open = i + 1;
        while (open < t.size() && !Sig(t[open])) ++open;
        size_t before = i;
        while (before > 0 && !Sig(t[before - 1])) --before;
        const bool dotted = before > 0 && t[before - 1].isOp(".");
        if (!(decode || nvl2) || dotted || open >= t.size() || !t[open].isOp("(")) {
            out += t[i++].text;
            continue;
        }
        // Arguments split at commas outside parentheses.
        std::vector<std::string> args(1);
        int depth = 0;
        size_t k = open + 1;
        // When a ")" is met at depth 0 it closes the call and stops the scan. Inner parentheses
        // are copied into the current argument, and only commas at depth 0 start a new one.
        for (; k < t.size(); ++k) {
            if (t[k].isOp("("))
                ++depth;
            else if (t[k].isOp(")") && depth-- == 0)
                break;
            if (depth == 0 && t[k].isOp(","))
                args.emplace_back();
            else
                args.back() += t[k].text;
        }
        if (k >= t.size()) {  // unbalanced: left for the server to report
            out += t[i++].text;
            continue;
        }
        // Each argument is rewritten recursively and parenthesised, so nested DECODE/NVL2 calls
        // are handled and precedence is kept. NVL2(a,b,c) becomes (CASE WHEN (a) IS NOT NULL THEN
        // (b) ELSE (c) END).
        for (std::string& a : args) a = "(" + CaseForms(a) + ")";
        if (nvl2 && args.size() == 3) {
            out += "(CASE WHEN " + args[0] + " IS NOT NULL THEN " + args[1] + " ELSE " + args[2] + " END)";
        } else if (decode && args.size() >= 3) {
            out += "(CASE";
            size_t a = 1;
            // Search and result arguments are taken in pairs after the first argument; a leftover
            // argument becomes ELSE. DECODE(x,1,'a','z') gives WHEN (x) IS NOT DISTINCT FROM (1)
            // THEN ('a') ELSE ('z').
            for (; a + 1 < args.size(); a += 2)
                out += " WHEN " + args[0] + " IS NOT DISTINCT FROM " + args[a] + " THEN " + args[a + 1];
            if (a < args.size()) out += " ELSE " + args[a];
            out += " END)";
        } else {
            out += t[i++].text;  // a wrong number of arguments: the server's error
            continue;
        }
        // Everything up to the call's ")" has been replaced, so scanning resumes after it.
        i = k + 1;
    }
    return out;
}

// PostgreSQL (before 16) wants a name for every subquery in FROM; Oracle does not.
std::string SubqueryAliases(const std::string& text) {
    const std::vector<Token> t = Lex(text);
    std::map<size_t, size_t> closeOf;  // '(' -> its ')'
    std::vector<size_t> open;
    // Parentheses are matched with a stack; a ")" with no open "(" is ignored, and a "(" left open
    // never gets an entry.
    for (size_t k = 0; k < t.size(); ++k) {
        if (t[k].isOp("("))
            open.push_back(k);
        else if (t[k].isOp(")") && !open.empty()) {
            closeOf[open.back()] = k;
            open.pop_back();
        }
    }
    std::set<size_t> needAlias;
    for (const auto& [o, c] : closeOf) {
        size_t p = o;
        while (p > 0 && !Sig(t[p - 1])) --p;
        // Only a group directly after FROM or JOIN is considered; whitespace and comments between
        // them are skipped.
        if (p == 0 || !(t[p - 1].isWord("FROM") || t[p - 1].isWord("JOIN"))) continue;
        size_t n = c + 1;
        while (n < t.size() && !Sig(t[n])) ++n;
        // A quoted name, AS, or an identifier that is not one of the clause words listed below
        // counts as an alias; a ",", a ")" or the end of the text does not.
        bool alias = n < t.size() && (t[n].is(K::Quoted) || t[n].isWord("AS"));
        if (n < t.size() && t[n].is(K::Ident)) {
            alias = true;
            for (const char* w : {"WHERE", "GROUP", "ORDER", "UNION", "JOIN", "LEFT", "RIGHT", "INNER", "FULL", "CROSS",
                                  "ON", "HAVING", "MINUS", "INTERSECT", "EXCEPT", "CONNECT", "START", "FOR"})
                if (t[n].isWord(w)) alias = false;
        }
        if (!alias) needAlias.insert(c);
    }
    std::string out;
    int n = 0;
    for (size_t k = 0; k < t.size(); ++k) {
        out += t[k].text;
        // Names are numbered in text order: "FROM (SELECT 1 FROM DUAL) WHERE ..." becomes "FROM
        // (SELECT 1 FROM DUAL) ora_sub1 WHERE ...".
        if (needAlias.count(k)) out += " ora_sub" + std::to_string(++n);
    }
    return out;
}

}  // namespace

// Lower-cases the name and keeps the first dot as the schema separator, turning later dots into
// "__": "HR.PKG.F" gives "hr.pkg__f", and "F" gives "f".
std::string PgFunctionName(const std::string& routineName) {
    const std::string lower = core::LowerAscii(routineName);
    const size_t dot = lower.find('.');
    if (dot == std::string::npos) return lower;
    std::string out = lower.substr(0, dot + 1);
    for (size_t i = dot + 1; i < lower.size(); ++i) {
        if (lower[i] == '.')
            out += "__";
        else
            out.push_back(lower[i]);
    }
    return out;
}

// Every dot becomes "__" and the result is upper-cased: "hr.pkg.f" gives "HR__PKG__F".
std::string SqlFunctionName(const std::string& routineName) {
    std::string out;
    for (char c : routineName) {
        if (c == '.')
            out += "__";
        else
            out.push_back(c);
    }
    return core::UpperAscii(out);
}

std::string RoutineNameOf(const std::string& sqlFunctionName) {
    std::string out;
    for (size_t i = 0; i < sqlFunctionName.size(); ++i) {
        // Each "__" becomes a dot, read left to right, and the result is upper-cased: "HR__PKG__F"
        // gives "HR.PKG.F".
        if (sqlFunctionName[i] == '_' && i + 1 < sqlFunctionName.size() && sqlFunctionName[i + 1] == '_') {
            out.push_back('.');
            ++i;
        } else {
            out.push_back(sqlFunctionName[i]);
        }
    }
    return core::UpperAscii(out);
}

std::string OraQuotedName(const std::string& name) {
    // Each dotted part is double-quoted: "HR__PKG__F" gives "HR"."PKG"."F".
    std::string dotted = RoutineNameOf(name);
    std::string out = "\"";
    for (char c : dotted) {
        if (c == '.')
            out += "\".\"";
        else
            out.push_back(c);
    }
    return out + "\"";
}

Translation Translate(const std::string& oracle, const TranslateContext& ctx) { return Translator(oracle, ctx).run(); }

void RefuseKind(const Translation& tr) {
    // Only statements classified as Other are refused. The comparison is exact and case-sensitive
    // against the upper-case words below; a listed word gives 1031 and anything else gives 900,
    // both with the first word in the detail.
    if (tr.kind != Translation::Kind::Other) return;
    static const char* const kPrivileged[] = {"CREATE",    "DROP",     "ALTER",   "TRUNCATE",  "RENAME",  "COMMENT",
                                              "GRANT",     "REVOKE",   "ANALYZE", "AUDIT",     "NOAUDIT", "LOCK",
                                              "SAVEPOINT", "ROLLBACK", "SET",     "FLASHBACK", "PURGE",   "CALL"};
    for (const char* w : kPrivileged)
        if (tr.firstWord == w) throw Error(1031, "insufficient privileges", "statement refused: " + tr.firstWord);
    throw Error(900, "invalid SQL statement", "statement refused: " + tr.firstWord);
}

std::string TranslateToText(const std::string& oracle, const TranslateContext& ctx) {
    Translation tr = Translate(oracle, ctx);
    std::string out;
    for (size_t i = 0; i < tr.statements.size(); ++i) {
        // Statements are joined with ";\n" and have no trailing separator; a block that produced
        // no statements yields an empty string.
        if (i) out += ";\n";
        out += tr.statements[i];
    }
    return out;
}

}  // namespace dbe
