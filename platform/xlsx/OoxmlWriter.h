#pragma once
// One pass of libxlsxwriter: a constant-memory workbook that receives the worksheets of an
// xlsx::Workbook row by row and writes them to a file when closed. The library's own
// temporary files go to the target's folder, so that a full disk shows as a failure of the
// target's file system instead of a silently cut file.
#include <cstdint>
#include <functional>
#include <string>

struct lxw_workbook;
struct lxw_format;

namespace xlsx {

class Worksheet;

class OoxmlWriter {
public:
    // `path` is the file written; `fileName` the name shown in messages.
    OoxmlWriter(const std::string& path, std::string fileName);
    ~OoxmlWriter();  // an unclosed workbook is closed and its file left to the caller
    OoxmlWriter(const OoxmlWriter&) = delete;
    OoxmlWriter& operator=(const OoxmlWriter&) = delete;

    // Replays the sheet's rows; `progress` is told how many rows were written since it
    // was last called (every 4096 rows, and at the end of the sheet).
    void AddSheet(Worksheet& sheet, const std::function<void(int64_t rows)>& progress);
    // Writes the file. Throws core::EFileError (with the system's reason when there is
    // one) or xlsx::Error.
    void Close();

private:
    std::string fileName_;
    std::string tmpdir_;
    lxw_workbook* book_ = nullptr;
    lxw_format* dateFormat_ = nullptr;
    lxw_format* dateTimeFormat_ = nullptr;
};

}  // namespace xlsx
