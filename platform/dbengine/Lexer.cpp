/*
 * Splits a statement into tokens that cover every byte of the input in order, so joining their
 * text gives the input back. Lex scans left to right and picks a token kind from the current
 * character and, where needed, the next one. It throws dbe::Error for a NUL byte or an
 * unterminated literal, quoted identifier or block comment. The Token methods then read names,
 * literal values and bind names out of the stored text without changing it.
 */
#include "dbengine/Lexer.h"

#include "core/Strings.h"
#include "dbengine/Engine.h"

namespace dbe {
namespace {

// Bytes 0x80 and above count as letters, so a multi-byte UTF-8 character stays inside an
// identifier.
bool IsIdentStart(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80; }
// Digits, $ and # may follow the first character of an identifier but never begin one.
bool IsIdentChar(unsigned char c) { return IsIdentStart(c) || (c >= '0' && c <= '9') || c == '$' || c == '#'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Upper-cases ASCII letters on both sides and requires the whole text to match, so "selectx" is
// not SELECT; quoted identifiers never match.
bool Token::isWord(const char* word) const {
    if (kind != Kind::Ident) return false;
    size_t i = 0;
    for (; word[i]; ++i) {
        if (i >= text.size()) return false;
        char a = text[i];
        if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
        char b = word[i];
        if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
        if (a != b) return false;
    }
    return i == text.size();
}

std::string Token::name() const {
    if (kind == Kind::Quoted) {
        std::string out;
        // Skips the outer quotes and keeps one of each doubled quote: the text "a""b" yields a"b.
        for (size_t i = 1; i + 1 < text.size(); ++i) {
            out.push_back(text[i]);
            if (text[i] == '"' && i + 2 < text.size() && text[i + 1] == '"') ++i;
        }
        return out;
    }
    return core::UpperAscii(text);
}

std::string Token::stringValue() const {
    std::string out;
    // Same idea for literals: 'it''s' yields it's.
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        out.push_back(text[i]);
        if (text[i] == '\'' && text[i + 1] == '\'') ++i;
    }
    return out;
}

// Only the colon is dropped, so ":1" gives "1" and ":name" gives "NAME".
std::string Token::bindName() const { return core::UpperAscii(text.substr(1)); }

std::vector<Token> Lex(const std::string& sql) {
    std::vector<Token> out;
    const size_t n = sql.size();
    size_t i = 0;
    // The token runs from start up to the current i, so each branch first moves i past its token.
    auto push = [&](Token::Kind k, size_t start) { out.push_back(Token{k, sql.substr(start, i - start)}); };
    while (i < n) {
        size_t start = i;
        unsigned char c = static_cast<unsigned char>(sql[i]);
        // A NUL byte would end the text early for SQLite: it is no character of a statement.
        if (c == 0) throw Error(911, "invalid character");
        // A whole run of blanks becomes one Space token.
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
            while (i < n && (sql[i] == ' ' || sql[i] == '\t' || sql[i] == '\r' || sql[i] == '\n' || sql[i] == '\f' ||
                             sql[i] == '\v'))
                ++i;
            push(Token::Kind::Space, start);
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            while (i < n && sql[i] != '\n') ++i;
            // The newline is not part of the comment and becomes the next Space token; a comment
            // at the end of the input needs no newline.
            push(Token::Kind::Comment, start);
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            size_t end = sql.find("*/", i + 2);
            if (end == std::string::npos) throw Error(1742, "comment not terminated properly");
            i = end + 2;
            push(Token::Kind::Comment, start);
        } else if (c == '\'') {
            ++i;
            for (;;) {
                if (i >= n) throw Error(1756, "quoted string not properly terminated");
                if (sql[i] == '\'') {
                    // A doubled quote is an escaped quote inside the literal, so the scan
                    // continues past it.
                    if (i + 1 < n && sql[i + 1] == '\'') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            push(Token::Kind::String, start);
        } else if (c == '"') {
            ++i;
            for (;;) {
                if (i >= n) throw Error(1740, "missing double quote in identifier");
                if (sql[i] == '"') {
                    if (i + 1 < n && sql[i + 1] == '"') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            push(Token::Kind::Quoted, start);
        } else if (c == ':' && i + 1 < n && (IsIdentChar(static_cast<unsigned char>(sql[i + 1])))) {
            // Only a colon followed by an identifier character starts a bind; ":=" and a lone
            // colon fall through to the operator branch.
            ++i;
            while (i < n && IsIdentChar(static_cast<unsigned char>(sql[i]))) ++i;
            push(Token::Kind::Bind, start);
        } else if (IsDigit(static_cast<char>(c)) || (c == '.' && i + 1 < n && IsDigit(sql[i + 1]))) {
            while (i < n && IsDigit(sql[i])) ++i;
            // A dot followed by another dot stays out of the number, so "1..10" lexes as 1, "..",
            // 10.
            if (i < n && sql[i] == '.' && !(i + 1 < n && sql[i + 1] == '.')) {
                ++i;
                while (i < n && IsDigit(sql[i])) ++i;
            }
            // The exponent is taken only when digits follow: "1e" lexes as the number 1 and then
            // the identifier e.
            if (i < n && (sql[i] == 'e' || sql[i] == 'E')) {
                size_t j = i + 1;
                if (j < n && (sql[j] == '+' || sql[j] == '-')) ++j;
                if (j < n && IsDigit(sql[j])) {
                    i = j;
                    while (i < n && IsDigit(sql[i])) ++i;
                }
            }
            push(Token::Kind::Number, start);
        } else if (IsIdentStart(c)) {
            while (i < n && IsIdentChar(static_cast<unsigned char>(sql[i]))) ++i;
            push(Token::Kind::Ident, start);
        } else {
            // Two-character operators are tried first. Any other character becomes a one-character
            // Op token, so this branch never throws.
            static const char* const two[] = {"||", "<=", ">=", "<>", "!=", "^=", ":=", "=>", "**", ".."};
            bool matched = false;
            if (i + 1 < n)
                for (const char* op : two)
                    if (sql[i] == op[0] && sql[i + 1] == op[1]) {
                        i += 2;
                        matched = true;
                        break;
                    }
            if (!matched) ++i;
            push(Token::Kind::Op, start);
        }
    }
    return out;
}

}  // namespace dbe
