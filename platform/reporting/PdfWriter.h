#pragma once
// A PDF document written page by page, for the PDF file device: each page's content goes
// to the file as soon as it is drawn (compressed), so memory holds one page at a time.
// Fonts are embedded at the end as subsets of the glyphs the pages used; an image is
// written once, however many pages show it. Finish() adds the page tree, the outline as
// bookmarks and the document's title.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <QSizeF>

#include "reporting/PdfFile.h"

class QImage;

namespace rpt {

class GlyphFont;
class PdfFontSubset;
struct OutlineNode;

class PdfWriter {
public:
    // Creates the file. Throws core::Exception naming it when it cannot be written.
    explicit PdfWriter(const std::string& fileName);
    ~PdfWriter();
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;

    std::string Title, Creator;

    // A font face used on a page: its subset and the name the page contents call it by.
    struct FontResource {
        std::unique_ptr<PdfFontSubset> subset;
        std::string name;
        int object = 0;
    };
    FontResource& Font(const GlyphFont& font);
    // The name the page contents call an image by.
    const std::string& Image(const QImage& image);

    // A page of that size (millimetres) with that content (PDF operators, in points from
    // the bottom-left corner).
    void AddPage(QSizeF sizeMm, std::string_view content);

    // The fonts, the page tree, the outline (null: none; `firstPage` is the report page
    // that is the file's first page: nodes of other pages are left out), the document's
    // information; then the file is closed. Throws core::Exception when it cannot be written.
    void Finish(const OutlineNode* outline, int firstPage = 0);

private:
    int WriteOutline(const OutlineNode& root, int firstPage);

    PdfFile file_;
    int pagesObject_ = 0, resourcesObject_ = 0;
    std::vector<int> pages_;       // page objects
    std::vector<double> heights_;  // page heights in points
    // Faces by family, bold, italic.
    std::map<std::tuple<std::string, bool, bool>, FontResource> fonts_;
    std::map<long long, std::pair<std::string, int>> images_;  // by QImage::cacheKey(): name, object
};

}  // namespace rpt
