/*
 * Builds a PDF file one object at a time through PdfFile. The constructor reserves numbers for the
 * page tree and for one resource dictionary that every page shares, so AddPage can refer to both
 * before they are written. Font and Image hand out the names that page contents use: Image writes
 * its stream at once, while Font only reserves an object number. Finish must come last: it writes
 * the font subsets, the shared resources, the page tree, the optional outline, the information
 * dictionary and the catalog, then closes the file.
 */
#include "reporting/PdfWriter.h"

#include <algorithm>
#include <functional>

#include <QDateTime>
#include <QImage>
#include <QTimeZone>

#include "reporting/GlyphFont.h"
#include "reporting/OutlineNode.h"
#include "reporting/PdfFontSubset.h"
#include "reporting/Units.h"

namespace rpt {

PdfWriter::PdfWriter(const std::string& fileName) : file_(fileName) {
    // Both numbers are referenced by every page object AddPage writes, but their dictionaries are
    // only written in Finish, once all fonts, images and pages are known.
    pagesObject_ = file_.Reserve();
    resourcesObject_ = file_.Reserve();
}

PdfWriter::~PdfWriter() = default;

PdfWriter::FontResource& PdfWriter::Font(const GlyphFont& font) {
    const FontDescription& s = font.Spec();
    // The key ignores size, so every GlyphFont of the same family, boldness and slant returns the
    // same entry and shares one subset and one resource name.
    auto it = fonts_.find(std::make_tuple(s.Name, s.Bold, s.Italic));
    if (it != fonts_.end()) return it->second;
    FontResource r;
    r.subset = std::make_unique<PdfFontSubset>(font);
    // Computed before the emplace, so the first face is F1, the second F2, and so on in order of
    // first use.
    r.name = "F" + std::to_string(fonts_.size() + 1);
    // A face that cannot be embedded keeps object 0; Finish leaves it out of the resource
    // dictionary even though it has a name.
    if (r.subset->Embeddable()) r.object = file_.Reserve();
    return fonts_.emplace(std::make_tuple(s.Name, s.Bold, s.Italic), std::move(r)).first->second;
}

const std::string& PdfWriter::Image(const QImage& image) {
    // Images with the same cacheKey are written once; later calls only return the name given the
    // first time.
    auto it = images_.find(image.cacheKey());
    if (it != images_.end()) return it->second.first;
    const int num = file_.Reserve();
    const int w = image.width(), h = image.height();
    std::string dict = "/Type/XObject/Subtype/Image/Width " + std::to_string(w) + "/Height " + std::to_string(h) +
                       "/BitsPerComponent 8/Interpolate true";
    // Samples row by row without the scan lines' padding; alpha as a soft mask.
    auto samples = [&](const QImage& img, int bytesPerPixel) {
        std::string data;
        // Example: a 100 x 50 RGB image reserves 100 * 50 * 3 = 15000 bytes, exactly what the loop
        // appends.
        data.reserve(static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(bytesPerPixel));
        for (int y = 0; y < h; ++y)
            data.append(reinterpret_cast<const char*>(img.constScanLine(y)), static_cast<size_t>(w * bytesPerPixel));
        return data;
    };
    if (image.hasAlphaChannel()) {
        // The alpha channel becomes a separate grey image object, and the main image points at it
        // through /SMask.
        const int mask = file_.Reserve();
        file_.Stream(mask,
                     "/Type/XObject/Subtype/Image/Width " + std::to_string(w) + "/Height " + std::to_string(h) +
                         "/BitsPerComponent 8/ColorSpace/DeviceGray",
                     samples(image.convertToFormat(QImage::Format_Alpha8), 1));
        dict += "/SMask " + PdfFile::Ref(mask);
    }
    // An all-grey image is stored with one byte per pixel instead of three.
    if (image.allGray()) {
        file_.Stream(num, dict + "/ColorSpace/DeviceGray",
                     samples(image.convertToFormat(QImage::Format_Grayscale8), 1));
    } else {
        file_.Stream(num, dict + "/ColorSpace/DeviceRGB", samples(image.convertToFormat(QImage::Format_RGB888), 3));
    }
    // Taken before the emplace, so names run Im1, Im2 in order of first use.
    const std::string name = "Im" + std::to_string(images_.size() + 1);
    return images_.emplace(image.cacheKey(), std::make_pair(name, num)).first->second.first;
}

void PdfWriter::AddPage(QSizeF sizeMm, std::string_view content) {
    // Contents are written immediately as a stream; only the page's number is kept, so memory does
    // not grow with the page contents.
    const int contents = file_.Reserve(), page = file_.Reserve();
    file_.Stream(contents, "", content);
    const double w = MmToPt(sizeMm.width()), h = MmToPt(sizeMm.height());
    file_.Object(page, "<</Type/Page/Parent " + PdfFile::Ref(pagesObject_) + "/MediaBox[0 0 " + PdfFile::Number(w) +
                           " " + PdfFile::Number(h) + "]/Resources " + PdfFile::Ref(resourcesObject_) + "/Contents " +
                           PdfFile::Ref(contents) + ">>");
    pages_.push_back(page);
    // Heights in points are kept because outline destinations count y from the bottom of the page.
    heights_.push_back(h);
}

// Returns the number of the /Outlines dictionary, or 0 when nothing is written, in which case the
// catalog gets no outline.
int PdfWriter::WriteOutline(const OutlineNode& root, int firstPage) {
    const int pageCount = static_cast<int>(pages_.size());
    // The report's own node stands for the whole file; the others for their pages.
    auto inFile = [&](const OutlineNode& n) {
        // Example: with firstPage 3 and 5 pages in the file, nodes of report pages 3 to 7 are kept
        // (index 0 to 4) and a node of page 8 is dropped along with its subtree.
        return n.kind == OutlineNode::Kind::Report || (n.page - firstPage >= 0 && n.page - firstPage < pageCount);
    };
    // With no pages, or a root whose page is outside the file, the whole outline is skipped.
    if (!inFile(root) || pageCount == 0) return 0;
    auto kidsOf = [&](const OutlineNode& n) {
        std::vector<const OutlineNode*> kids;
        for (const auto& c : n.children)
            if (inFile(*c)) kids.push_back(c.get());
        return kids;
    };
    // Numbers every node first, so that siblings can point at each other.
    const int outlines = file_.Reserve();
    std::map<const OutlineNode*, int> numbers;
    // Numbers are reserved in pre-order before any node is written, because /Prev, /Next, /First
    // and /Last must name objects that do not exist yet.
    std::function<void(const OutlineNode&)> number = [&](const OutlineNode& n) {
        numbers[&n] = file_.Reserve();
        for (const OutlineNode* c : kidsOf(n)) number(*c);
    };
    number(root);
    // Counts every kept descendant at any depth, not just direct children.
    std::function<int(const OutlineNode&)> inside = [&](const OutlineNode& n) {
        int count = 0;
        for (const OutlineNode* c : kidsOf(n)) count += 1 + inside(*c);
        return count;
    };
    // Open nodes show their children: the report node is open, the others closed.
    auto visible = [&](const OutlineNode& n) {
        return n.kind == OutlineNode::Kind::Report ? static_cast<int>(kidsOf(n).size()) : 0;
    };
    std::function<void(const OutlineNode&, int, int, int)> write = [&](const OutlineNode& n, int parent, int prev,
                                                                       int next) {
        const std::vector<const OutlineNode*> kids = kidsOf(n);
        // The clamp keeps a report node, which is accepted whatever its page, on a page that
        // exists; for example, page 1 with firstPage 3 gives -2 and becomes 0.
        const size_t page = static_cast<size_t>(std::clamp(n.page - firstPage, 0, pageCount - 1));
        // A report node points at the very top of its page; other nodes convert their top offset
        // from millimetres, measured down from the top edge, to points from the bottom.
        const double top = heights_[page] - MmToPt(n.kind == OutlineNode::Kind::Report ? 0 : n.top);
        std::string d = "<</Title " + PdfFile::TextString(n.title) + "/Parent " + PdfFile::Ref(parent) + "/Dest[" +
                        PdfFile::Ref(pages_[page]) + "/XYZ 0 " + PdfFile::Number(top) + " null]";
        if (prev > 0) d += "/Prev " + PdfFile::Ref(prev);
        if (next > 0) d += "/Next " + PdfFile::Ref(next);
        if (!kids.empty()) {
            // A positive /Count marks a node as open with that many visible children; a negative
            // one marks it as closed and counts all hidden descendants.
            const int count = n.kind == OutlineNode::Kind::Report ? visible(n) : -inside(n);
            d += "/First " + PdfFile::Ref(numbers[kids.front()]) + "/Last " + PdfFile::Ref(numbers[kids.back()]) +
                 "/Count " + std::to_string(count);
        }
        file_.Object(numbers[&n], d + ">>");
        // Siblings get each other's numbers; 0 at either end leaves out /Prev or /Next.
        for (size_t i = 0; i < kids.size(); ++i)
            write(*kids[i], numbers[&n], i > 0 ? numbers[kids[i - 1]] : 0,
                  i + 1 < kids.size() ? numbers[kids[i + 1]] : 0);
    };
    write(root, outlines, 0, 0);
    // The report node is the single top-level item, so /First and /Last are the same; the count is
    // that item plus its visible children.
    file_.Object(outlines, "<</Type/Outlines/First " + PdfFile::Ref(numbers[&root]) + "/Last " +
                               PdfFile::Ref(numbers[&root]) + "/Count " + std::to_string(1 + visible(root)) + ">>");
    return outlines;
}

void PdfWriter::Finish(const OutlineNode* outline, int firstPage) {
    // An empty document gets one blank A4 portrait page.
    if (pages_.empty()) AddPage(QSizeF(210, 297), "");  // a PDF file has at least one page
    std::string fonts;
    for (const auto& [face, font] : fonts_) {
        if (font.object == 0) continue;
        // Subsets are written here, after every page has drawn its glyphs; faces with object 0 are
        // skipped.
        font.subset->Write(file_, font.object);
        fonts += "/" + font.name + " " + PdfFile::Ref(font.object);
    }
    std::string images;
    // Image streams were written by Image(); only their names and object references are listed
    // here.
    for (const auto& [key, image] : images_) images += "/" + image.first + " " + PdfFile::Ref(image.second);
    file_.Object(resourcesObject_,
                 "<</ProcSet[/PDF/Text/ImageB/ImageC]/Font<<" + fonts + ">>/XObject<<" + images + ">>>>");

    std::string kids;
    for (int page : pages_) kids += PdfFile::Ref(page) + " ";
    // Kids follow the order in which AddPage was called.
    file_.Object(pagesObject_, "<</Type/Pages/Kids[" + kids + "]/Count " + std::to_string(pages_.size()) + ">>");

    const int outlines = outline ? WriteOutline(*outline, firstPage) : 0;
    const int info = file_.Reserve();
    const QDateTime now = QDateTime::currentDateTime();
    // Offset in minutes; for example, -180 is written as "-03'00'".
    const int offset = now.offsetFromUtc() / 60;
    char zone[16];
    std::snprintf(zone, sizeof zone, "%c%02d'%02d'", offset < 0 ? '-' : '+', std::abs(offset) / 60,
                  std::abs(offset) % 60);
    file_.Object(info, "<</Title " + PdfFile::TextString(Title) + "/Creator " + PdfFile::TextString(Creator) +
                           "/Producer " + PdfFile::TextString(Creator) +
                           "/CreationDate(D:" + now.toString("yyyyMMddHHmmss").toStdString() + zone + ")>>");
    const int catalog = file_.Reserve();
    std::string root = "<</Type/Catalog/Pages " + PdfFile::Ref(pagesObject_);
    // /PageMode/UseOutlines makes readers open the file with the bookmarks shown.
    if (outlines > 0) root += "/Outlines " + PdfFile::Ref(outlines) + "/PageMode/UseOutlines";
    file_.Object(catalog, root + ">>");
    // The catalog is passed as the root object and info as the information dictionary.
    file_.Close(catalog, info);
}

}  // namespace rpt
