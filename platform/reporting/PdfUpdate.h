#pragma once
// Qt's PDF writer (6.4) has no bookmarks. After a report has been written to a PDF file
// (by QPdfWriter or by a QPrinter printing to a file), PdfUpdate appends an incremental
// update to that file, the standard way of changing a PDF without rewriting it:
//   - the report's outline as the document outline (bookmarks), shown when the file opens;
//   - the subset tag ("ABCDEF+") on the names of the embedded fonts: Qt embeds subsets but
//     tags only the font descriptor, so tools and readers take the fonts for whole ones.
// It reads only the structures Qt writes (a classic cross-reference table, uncompressed
// dictionaries); a file it does not understand is left as it is.
#include <string>

namespace rpt {

struct OutlineNode;

class PdfUpdate {
public:
    // outline: the report's outline (null: fonts only). firstPage: the report page printed
    // as the file's first page (a page range); outline nodes of pages not in the file are
    // left out. Throws core::Exception when the file cannot be read or written.
    static void Apply(const std::string& file, const OutlineNode* outline, int firstPage = 0);
};

}  // namespace rpt
