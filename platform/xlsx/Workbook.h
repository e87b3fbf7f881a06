#pragma once
// A spreadsheet workbook kept between saves: worksheets that can be cleared, appended and
// named, cells written by type, a file name, and Save() writing an Office Open XML file
// (.xlsx). A new workbook has one empty worksheet, "Sheet1".
//
//     xlsx::Workbook book;
//     book.Sheet(0).Clear();
//     book.SetFilename(path);
//     book.Add();                          // "Sheet2", empty
//     book.Sheet(0).SetName("Relatório");
//     book.Sheet(0).WriteText(0, 0, "Código");
//     book.Sheet(0).WriteInteger(0, 1, 42);
//     book.Save();
//
// Save() writes a temporary file beside the target and renames it over the target only
// when the whole file is written: an existing file is replaced whole or not at all. The
// workbook and its cells stay as they were, so it can be changed and saved again.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Worksheet.h"

namespace xlsx {

class Workbook {
public:
    Workbook();
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    int Count() const { return static_cast<int>(sheets_.size()); }
    Worksheet& Sheet(int index);  // 0-based; xlsx::Error when there is no such worksheet
    // Appends an empty worksheet named "Sheet" and the number of worksheets it makes
    // (the next free number when that name is taken).
    Worksheet& Add();

    const std::string& Filename() const { return filename_; }
    void SetFilename(const std::string& path) { filename_ = path; }

    // Writes the workbook to Filename(). A file that cannot be written (missing folder, no
    // permission, disk full) throws core::EFileError naming it; no file name, xlsx::Error.
    void Save();
    void SaveAs(const std::string& path);

    // Called during Save() with the rows written so far and the rows to write, every few
    // thousand rows, and with both equal once the file is in place, so that a window can
    // show progress on a long export.
    std::function<void(int64_t done, int64_t total)> OnProgress;

private:
    friend class Worksheet;
    // Throws xlsx::Error when `name` is no valid worksheet name or is used by another
    // worksheet than `self`.
    void CheckSheetName(const std::string& name, const Worksheet* self) const;
    bool NameTaken(const std::string& name, const Worksheet* self) const;

    std::vector<std::unique_ptr<Worksheet>> sheets_;
    std::string filename_;
};

}  // namespace xlsx
