#pragma once
// Tokens of Oracle-dialect SQL. The lexer keeps every character of the input: joining the
// `text` of all tokens (spaces and comments included) gives the input back, so the
// translator can rewrite tokens and leave literals and comments exactly as written.
#include <string>
#include <vector>

namespace dbe {

struct Token {
    enum class Kind {
        Space,    // blanks and line ends
        Comment,  // /* ... */ or -- ... (to the end of the line)
        Ident,    // unquoted identifier or keyword
        Quoted,   // "quoted identifier"
        String,   // 'string literal' ('' inside)
        Number,   // 12, 1.5, .5, 1e3
        Bind,     // :name, :1
        Op,       // operators and punctuation: ( ) , . ; || <= >= <> != = < > + - * / etc.
    };
    Kind kind;
    std::string text;  // exactly as written

    bool is(Kind k) const { return kind == k; }
    bool isOp(const char* op) const { return kind == Kind::Op && text == op; }
    // Case-insensitive keyword test for an unquoted identifier.
    bool isWord(const char* word) const;
    // Identifier name: unquoted in capitals, quoted without its quotes (as written).
    std::string name() const;
    // Value of a string literal (quotes removed, doubled quotes undone).
    std::string stringValue() const;
    // Bind name without the colon, in capitals.
    std::string bindName() const;
};

// Splits `sql` into tokens. An unterminated literal, quoted identifier or comment
// throws dbe::Error ORA-01756 / ORA-01740 / ORA-01742; a NUL byte anywhere, ORA-00911.
std::vector<Token> Lex(const std::string& sql);

}  // namespace dbe
