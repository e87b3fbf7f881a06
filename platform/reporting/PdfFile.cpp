/*
 * Writes a PDF file front to back through a buffered stdio handle, recording each object's byte
 * offset so Close can emit the cross-reference table. Reserve hands out object numbers in order
 * from 1. Object and Stream record an offset when an object is written, in any order. Close
 * refuses to finish while any reserved number is still unwritten. The static helpers format
 * numbers, strings, names and compressed data in PDF syntax, with no locale and no exponent.
 */
#include "reporting/PdfFile.h"

#include <cmath>

#include <QString>
#include <zlib.h>

#include "core/Exception.h"

namespace rpt {

namespace {

// A 256 KiB stdio buffer, so the many small writes reach the disk in large blocks.
constexpr size_t kBufferSize = 1 << 18;

}  // namespace

PdfFile::PdfFile(std::string fileName)
    : name_(std::move(fileName)), file_(std::fopen(name_.c_str(), "wb"), &std::fclose) {
    if (!file_) Fail();
    std::setvbuf(file_.get(), nullptr, _IOFBF, kBufferSize);
    // offsets_ is indexed by object number, so this slot 0 makes the first Reserve return 1.
    offsets_.push_back(0);  // object 0, the head of the free list
    // The binary comment tells transfer programs that the file is binary.
    Write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

void PdfFile::Fail() const { throw core::Exception("Não foi possível gravar o arquivo \"" + name_ + "\"."); }

void PdfFile::Write(std::string_view bytes) {
    // pos_ counts every byte written and gives the next object's offset. Once Close has released
    // file_, any further write fails.
    if (!file_ || std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size()) Fail();
    pos_ += static_cast<long long>(bytes.size());
}

int PdfFile::Reserve() {
    offsets_.push_back(-1);
    return static_cast<int>(offsets_.size() - 1);
}

void PdfFile::Object(int num, std::string_view body) {
    // at throws for a number that Reserve never handed out.
    offsets_.at(static_cast<size_t>(num)) = pos_;
    std::string head = std::to_string(num);
    head += " 0 obj\n";
    Write(head);
    Write(body);
    Write("\nendobj\n");
}

// Compresses before writing the header, because /Length must be the size of the bytes actually
// stored.
void PdfFile::Stream(int num, std::string_view dict, std::string_view data, bool compress) {
    std::string packed;
    if (compress) packed = Deflate(data);
    const std::string_view bytes = compress ? std::string_view(packed) : data;
    std::string head = "<<";
    head += dict;
    if (compress) head += "/Filter/FlateDecode";
    head += "/Length " + std::to_string(bytes.size()) + ">>\nstream\n";
    offsets_.at(static_cast<size_t>(num)) = pos_;
    Write(std::to_string(num) + " 0 obj\n");
    Write(head);
    Write(bytes);
    Write("\nendstream\nendobj\n");
}

void PdfFile::Close(int root, int info) {
    const long long xref = pos_;
    // Entry 0 is the free-list head, with generation 65535. Each entry is exactly 20 bytes: a
    // 10-digit offset, a 5-digit generation, n, and a two-character line end.
    std::string out = "xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n";
    char entry[32];
    for (size_t i = 1; i < offsets_.size(); ++i) {
        if (offsets_[i] < 0) throw core::Exception("PDF: object " + std::to_string(i) + " reserved but not written");
        std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", offsets_[i]);
        out += entry;
    }
    out += "trailer\n<</Size " + std::to_string(offsets_.size()) + "/Root " + Ref(root);
    if (info > 0) out += "/Info " + Ref(info);
    out += ">>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    Write(out);
    // release hands the handle to fclose here so its result can be checked; file_ is then empty.
    if (std::fclose(file_.release()) != 0) Fail();
}

void PdfFile::AppendNumber(std::string& out, double v) {
    // Non-finite values become 0. Example: 12.3456 gives 1235 hundredths and prints as 12.35.
    AppendHundredths(out, std::isfinite(v) ? std::llround(v * 100) : 0);
}

void PdfFile::AppendHundredths(std::string& out, long long v) {
    // Integer arithmetic: positions of a long listing are formatted by the hundred thousand.
    if (v < 0) {
        out += '-';
        v = -v;
    }
    char buf[24];
    char* p = buf + sizeof buf;
    long long whole = v / 100;
    // The do/while writes at least one digit, so a value below one gets a leading 0.
    do {
        *--p = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    out.append(p, buf + sizeof buf);
    const int cents = static_cast<int>(v % 100);
    if (cents == 0) return;
    out += '.';
    out += static_cast<char>('0' + cents / 10);
    if (cents % 10) out += static_cast<char>('0' + cents % 10);
}

std::string PdfFile::Number(double v) {
    std::string s;
    AppendNumber(s, v);
    return s;
}

std::string PdfFile::Ref(int num) { return std::to_string(num) + " 0 R"; }

std::string PdfFile::TextString(std::string_view utf8) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out = "<FEFF";
    // Each UTF-16 code unit becomes four hex digits, so a character outside the BMP comes out as
    // its surrogate pair.
    for (QChar c : QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))) {
        const char16_t u = c.unicode();
        for (int shift = 12; shift >= 0; shift -= 4) out += hex[(u >> shift) & 0xF];
    }
    return out + ">";
}

std::string PdfFile::Name(std::string_view name) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out = "/";
    for (unsigned char c : name) {
        // Bytes outside printable ASCII, and the listed delimiters, are written as #xx; a space
        // becomes #20.
        if (c < 0x21 || c > 0x7E ||
            std::string_view("#()<>[]{}/%").find(static_cast<char>(c)) != std::string_view::npos) {
            out += '#';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string PdfFile::Deflate(std::string_view data) {
    z_stream z{};
    // Level 3: on page contents half the work of zlib's default level, for a file a tenth
    // larger.
    if (deflateInit(&z, 3) != Z_OK) throw core::Exception("PDF: zlib");
    // deflateBound leaves room for the whole output, so one deflate call with Z_FINISH completes
    // the stream. total_out then trims the buffer.
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    deflateEnd(&z);
    if (rc != Z_STREAM_END) throw core::Exception("PDF: zlib");
    out.resize(z.total_out);
    return out;
}

}  // namespace rpt
