/*
 * Spools encoded rows to an unnamed temporary file: AppendRow writes a row number varint, a byte
 * length varint and the cells; Rewind flushes and moves to the start; NextRow then returns the
 * rows in the order written. Appending after reading first seeks back to the end of the file.
 * Stream failures go through Fail with the file's path; malformed stored data throws xlsx::Error.
 */
#include "CellSpool.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "CellCodec.h"
#include "Error.h"
#include "core/AtomicFile.h"

namespace xlsx {
namespace {

constexpr size_t kBufferSize = 1 << 16;

}  // namespace

CellSpool::CellSpool() {
    std::error_code ec;
    const auto folder = std::filesystem::temp_directory_path(ec);
    // mkostemp replaces the trailing XXXXXX with a unique name and creates the file; /tmp is used
    // when the system temp folder cannot be found.
    std::string pattern = ((ec ? std::filesystem::path("/tmp") : folder) / "balanco-xlsx-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    // path_ is stored before the check so that Fail can name the path even when creation failed.
    path_ = name.data();
    if (fd < 0) Fail(errno);
    ::unlink(path_.c_str());
    file_ = ::fdopen(fd, "w+b");
    // The descriptor is closed here because no FILE owns it yet.
    if (!file_) {
        const int err = errno;
        ::close(fd);
        Fail(err);
    }
    std::setvbuf(file_, nullptr, _IOFBF, kBufferSize);
}

CellSpool::~CellSpool() {
    if (file_) std::fclose(file_);
}

// An errno of 0 is turned into EIO, so a failure is never reported with a no-error code.
void CellSpool::Fail(int error) const { core::AtomicFile::Fail(path_, error ? error : EIO); }

void CellSpool::AppendRow(uint32_t row, std::string_view cells) {
    // A stream that has been read must be repositioned before it is written, so the first append
    // after reading seeks to the end.
    if (reading_) {
        if (std::fseek(file_, 0, SEEK_END) != 0) Fail(errno);
        reading_ = false;
    }
    std::string header;
    CellCodec::AppendVarint(header, row);
    CellCodec::AppendVarint(header, cells.size());
    if (std::fwrite(header.data(), 1, header.size(), file_) != header.size() ||
        std::fwrite(cells.data(), 1, cells.size(), file_) != cells.size())
        Fail(errno);
    ++rows_;
}

void CellSpool::Rewind() {
    // Flushing first lets a failed write of buffered rows show up as an error here.
    if (std::fflush(file_) != 0) Fail(errno);
    if (std::fseek(file_, 0, SEEK_SET) != 0) Fail(errno);
    reading_ = true;
}

bool CellSpool::NextRow(uint32_t& row, std::string& cells) {
    // A varint is read byte by byte from the stream's buffer.
    auto readVarint = [this](uint64_t& value) {
        value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const int c = getc_unlocked(file_);
            if (c == EOF) return false;
            value |= static_cast<uint64_t>(c & 0x7f) << shift;
            if ((c & 0x80) == 0) return true;
        }
        return false;
    };
    uint64_t number = 0, length = 0;
    // Running out of bytes before a row number is the normal end of the rows, unless the stream
    // reports an error.
    if (!readVarint(number)) {
        if (std::ferror(file_)) Fail(errno);
        return false;
    }
    if (!readVarint(length)) throw Error("Dados temporários da planilha corrompidos.");
    cells.resize(static_cast<size_t>(length));
    // A row of zero bytes skips fread and returns an empty cells string.
    if (length && std::fread(cells.data(), 1, cells.size(), file_) != cells.size()) {
        if (std::ferror(file_)) Fail(errno);
        throw Error("Dados temporários da planilha corrompidos.");
    }
    row = static_cast<uint32_t>(number);
    return true;
}

}  // namespace xlsx
