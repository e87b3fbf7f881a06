#pragma once
// The low level of a PDF file being written: numbered objects written one after another,
// streams compressed with Flate, and at the end the cross-reference table and the trailer.
// An object's number can be reserved before the object is written, so that pages point at
// objects that only the end of the document writes (their page tree, the fonts' subsets).
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rpt {

class PdfFile {
public:
    // Creates (or empties) the file. Throws core::Exception naming it when it cannot.
    explicit PdfFile(std::string fileName);
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    int Reserve();
    // "num 0 obj", the body, "endobj".
    void Object(int num, std::string_view body);
    // A stream object: `dict` holds the dictionary's own entries (without "<<" and ">>");
    // /Length and, when compressed, /Filter are added.
    void Stream(int num, std::string_view dict, std::string_view data, bool compress = true);
    // The cross-reference table and the trailer; then the file is closed. Every reserved
    // object must have been written. Throws core::Exception when the file cannot be written.
    void Close(int root, int info);

    // Formatting for PDF syntax.
    static void AppendNumber(std::string& out, double v);         // at most 2 decimals, no exponent
    static void AppendHundredths(std::string& out, long long v);  // v / 100, as AppendNumber
    static std::string Number(double v);
    static std::string Ref(int num);                       // "num 0 R"
    static std::string TextString(std::string_view utf8);  // UTF-16BE with a byte-order mark, in hexadecimal
    static std::string Name(std::string_view name);        // "/name", delimiters escaped as #xx
    static std::string Deflate(std::string_view data);

private:
    void Write(std::string_view bytes);
    [[noreturn]] void Fail() const;

    std::string name_;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
    long long pos_ = 0;
    std::vector<long long> offsets_;  // by object number; -1: reserved, not written
};

}  // namespace rpt
