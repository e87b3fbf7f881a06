/*
 * Reads a finished PDF back and appends an incremental update to it. The local PdfFile parses only
 * the last cross-reference table, the trailer and the page tree. Apply then builds new bodies for
 * changed objects and new outline objects. It writes them after the existing bytes, with their own
 * cross-reference section and a trailer whose /Prev points to the old table. If the last section
 * is not a classic xref table, Parse fails and the file is left as it was.
 */
#include "reporting/PdfUpdate.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>

#include "core/Exception.h"
#include "reporting/OutlineNode.h"
#include "reporting/Units.h"

namespace rpt {

namespace {

// The parts of a PDF file the update needs.
class PdfFile {
public:
    explicit PdfFile(QByteArray data) : data_(std::move(data)) {}

    bool Parse() {
        // The last startxref gives the offset of the newest table; that offset must fall inside
        // the data, at the keyword xref.
        const qsizetype sx = data_.lastIndexOf("startxref");
        if (sx < 0) return false;
        xref_ = Number(sx + 9);
        if (xref_ <= 0 || xref_ >= data_.size() || !data_.mid(xref_, 4).startsWith("xref")) return false;
        qsizetype pos = xref_ + 4;
        // Reads subsections until the trailer keyword. Each is a first object number and a count,
        // followed by count entries of 20 bytes each; byte 17 is n for an object in use.
        for (;;) {
            pos = SkipSpace(pos);
            if (data_.mid(pos, 7) == "trailer") break;
            qsizetype end = 0;
            const long long first = Number(pos, &end);
            const long long count = Number(end, &end);
            if (first < 0 || count < 0) return false;
            pos = SkipSpace(end);
            for (long long i = 0; i < count; ++i, pos += 20) {
                if (pos + 18 > data_.size()) return false;
                // Only in-use entries are kept; the offset is the entry's first 10 digits.
                if (data_.at(pos + 17) == 'n') offsets_[static_cast<int>(first + i)] = data_.mid(pos, 10).toLongLong();
            }
        }
        // The trailer dictionary is the text between trailer and the next startxref.
        const QByteArray trailer = data_.mid(pos, data_.indexOf("startxref", pos) - pos);
        size_ = static_cast<int>(Match(trailer, R"(/Size\s+(\d+))").toInt());
        root_ = static_cast<int>(Match(trailer, R"(/Root\s+(\d+)\s+0\s+R)").toInt());
        info_ = static_cast<int>(Match(trailer, R"(/Info\s+(\d+)\s+0\s+R)").toInt());
        // Match gives an empty capture when nothing matches, and its toInt is 0. So a missing
        // /Size or /Root, or a root with no offset, fails the parse.
        if (size_ <= 0 || root_ <= 0 || !offsets_.count(root_)) return false;
        // Pages, in order.
        const int pages = Ref(Object(root_), "Pages");
        // Walks the tree depth first from the catalog's /Pages reference, which gives the pages in
        // document order.
        CollectPages(pages, 0);
        return !pages_.empty();
    }

    // The dictionary text of an object (up to "stream" or "endobj").
    QByteArray Object(int num) const {
        auto it = offsets_.find(num);
        if (it == offsets_.end()) return {};
        // Takes the text after the first obj at the object's offset and stops at endobj, or at
        // stream when that comes first, so stream data is left out.
        const qsizetype start = data_.indexOf("obj", it->second);
        if (start < 0) return {};
        qsizetype end = data_.indexOf("endobj", start);
        const qsizetype stream = data_.indexOf("stream", start);
        if (stream >= 0 && (end < 0 || stream < end)) end = stream;
        return data_.mid(start + 3, end - start - 3).trimmed();
    }
    static int Ref(const QByteArray& dict, const char* key) {
        // Example: /Pages 3 0 R gives 3. The result is 0 when the key is absent.
        return static_cast<int>(Match(dict, QString("/%1\\s+(\\d+)\\s+0\\s+R").arg(key)).toInt());
    }
    static QByteArray Match(const QByteArray& text, const QString& re) {
        // Reading the bytes as Latin-1 maps each byte to one character, so the capture converts
        // back to the same bytes.
        const auto m = QRegularExpression(re).match(QString::fromLatin1(text));
        return m.hasMatch() ? m.captured(1).toLatin1() : QByteArray();
    }

    int size_ = 0, root_ = 0, info_ = 0;
    long long xref_ = 0;
    std::vector<int> pages_;
    std::vector<double> heights_;  // points

private:
    qsizetype SkipSpace(qsizetype pos) const {
        while (pos < data_.size() && std::isspace(static_cast<unsigned char>(data_.at(pos)))) ++pos;
        return pos;
    }
    long long Number(qsizetype pos, qsizetype* end = nullptr) const {
        pos = SkipSpace(pos);
        qsizetype e = pos;
        while (e < data_.size() && std::isdigit(static_cast<unsigned char>(data_.at(e)))) ++e;
        if (end) *end = e;
        // Returns -1 when no digit follows, which Parse treats as an invalid count.
        return e > pos ? data_.mid(pos, e - pos).toLongLong() : -1;
    }
    void CollectPages(int num, int depth) {
        // The depth limit of 32 stops a tree that refers back to itself from recursing without
        // end.
        if (num <= 0 || depth > 32) return;
        const QByteArray dict = Object(num);
        // A node of type Pages recurses into its kids; any other node is taken as a page.
        if (QRegularExpression(R"(/Type\s*/Pages\b)").match(QString::fromLatin1(dict)).hasMatch()) {
            const QByteArray kids = Match(dict, R"(/Kids\s*\[([^\]]*)\])");
            auto it = QRegularExpression(R"((\d+)\s+0\s+R)").globalMatch(QString::fromLatin1(kids));
            while (it.hasNext()) CollectPages(it.next().captured(1).toInt(), depth + 1);
        } else {
            pages_.push_back(num);
            const auto box = QRegularExpression(R"(/MediaBox\s*\[\s*[-\d.]+\s+[-\d.]+\s+[-\d.]+\s+([-\d.]+)\s*\])")
                                 .match(QString::fromLatin1(dict));
            // The fourth MediaBox value is the top in points; 842 is used when the page's own
            // dictionary has no box.
            heights_.push_back(box.hasMatch() ? box.captured(1).toDouble() : 842);
        }
    }

    QByteArray data_;
    std::map<int, long long> offsets_;
};

// A PDF text string: UTF-16BE with a byte-order mark, written in hexadecimal.
QByteArray PdfText(const std::string& utf8) {
    QByteArray out = "<FEFF";
    // Each UTF-16 unit is zero-padded to four upper-case hex digits; é becomes 00E9.
    for (QChar c : QString::fromStdString(utf8)) out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out + ">";
}

}  // namespace

void PdfUpdate::Apply(const std::string& file, const OutlineNode* outline, int firstPage) {
    QFile f(QString::fromStdString(file));
    if (!f.open(QIODevice::ReadOnly)) throw core::Exception("Não foi possível ler o arquivo \"" + file + "\".");
    PdfFile pdf(f.readAll());
    f.close();
    // A file that cannot be parsed is left as written, with no error.
    if (!pdf.Parse()) return;

    std::map<int, QByteArray> changed;  // object number -> new body (without "N 0 obj")
    // New objects are numbered from the old /Size, the first unused number.
    int next = pdf.size_;

    // Subset tags on the fonts' names.
    std::set<int> fonts;
    // Collects the font references in each page's /Font dictionary, following /Resources when it
    // is an indirect reference.
    for (int page : pdf.pages_) {
        QByteArray dict = pdf.Object(page);
        const int res = PdfFile::Ref(dict, "Resources");
        if (res > 0) dict = pdf.Object(res);
        const QByteArray fontDict = PdfFile::Match(dict, R"(/Font\s*<<([^>]*)>>)");
        auto it = QRegularExpression(R"((\d+)\s+0\s+R)").globalMatch(QString::fromLatin1(fontDict));
        while (it.hasNext()) fonts.insert(it.next().captured(1).toInt());
    }
    for (int font : fonts) {
        const QByteArray type0 = pdf.Object(font);
        // Without a descendant, the font itself is searched for the descriptor.
        const int descendant = static_cast<int>(PdfFile::Match(type0, R"(/DescendantFonts\s*\[\s*(\d+)\s+0\s+R)").toInt());
        const QByteArray cid = descendant > 0 ? pdf.Object(descendant) : type0;
        const int descriptor = PdfFile::Ref(cid, "FontDescriptor");
        if (descriptor <= 0) continue;
        // Only a FontName with a six-capital tag and a plus sign counts. That name then replaces
        // /BaseFont in the Type0 font and in its descendant, so /BaseFont /Foo becomes /BaseFont
        // /ABCDEF+Foo.
        const QByteArray tagged = PdfFile::Match(pdf.Object(descriptor), R"(/FontName\s*/([A-Z]{6}\+[^\s/<>\[\]()]+))");
        if (tagged.isEmpty()) continue;
        const QRegularExpression base(R"(/BaseFont\s*/[^\s/<>\[\]()]+)");
        for (int num : {font, descendant}) {
            if (num <= 0) continue;
            QString body = QString::fromLatin1(pdf.Object(num));
            body.replace(base, QString("/BaseFont /%1").arg(QString::fromLatin1(tagged)));
            // Objects whose text comes out unchanged are not rewritten.
            if (body.toLatin1() != pdf.Object(num)) changed[num] = body.toLatin1();
        }
    }

    // The outline.
    std::vector<std::pair<int, QByteArray>> added;
    const int pageCount = static_cast<int>(pdf.pages_.size());
    // The report's own node stands for the whole file; the others for their pages.
    auto inFile = [&](const OutlineNode& n) {
        // Node pages are shifted by firstPage. Example: with firstPage 10 and 5 pages, only nodes
        // on pages 10 to 14 stay, plus the report node.
        return n.kind == OutlineNode::Kind::Report || (n.page - firstPage >= 0 && n.page - firstPage < pageCount);
    };
    if (outline && inFile(*outline)) {
        // The /Outlines dictionary takes the first free number, ahead of the nodes.
        const int outlines = next++;
        // Numbers every node first, so that siblings can point at each other.
        std::map<const OutlineNode*, int> numbers;
        // Numbers are given depth first, parent before children, skipping nodes outside the file
        // together with their subtrees.
        std::function<void(const OutlineNode&)> number = [&](const OutlineNode& n) {
            numbers[&n] = next++;
            for (const auto& c : n.children)
                if (inFile(*c)) number(*c);
        };
        number(*outline);
        // Open nodes show their children: the report node is open, the others closed.
        std::function<int(const OutlineNode&)> inside = [&](const OutlineNode& n) {
            int count = 0;
            for (const auto& c : n.children)
                if (inFile(*c)) count += 1 + inside(*c);
            return count;
        };
        auto kidsOf = [&](const OutlineNode& n) {
            std::vector<const OutlineNode*> kids;
            for (const auto& c : n.children)
                if (inFile(*c)) kids.push_back(c.get());
            return kids;
        };
        // Only the report node is open, so its direct kids are visible; closed nodes add none.
        auto visible = [&](const OutlineNode& n) {
            return n.kind == OutlineNode::Kind::Report ? static_cast<int>(kidsOf(n).size()) : 0;
        };
        std::function<void(const OutlineNode&, int, int, int)> write = [&](const OutlineNode& n, int parent, int prev,
                                                                             int nextSibling) {
            const std::vector<const OutlineNode*> kids = kidsOf(n);
            // Clamping gives every node, the report node included, a page that exists in the file.
            const int page = std::clamp(n.page - firstPage, 0, pageCount - 1);
            // A destination's y is measured up from the bottom: the page height minus the node's
            // top in points. The report node goes to the top of its page.
            const double top = pdf.heights_[static_cast<size_t>(page)] - MmToPt(n.kind == OutlineNode::Kind::Report ? 0 : n.top);
            QByteArray d = "<<\n/Title " + PdfText(n.title) + "\n/Parent " + QByteArray::number(parent) + " 0 R\n";
            d += "/Dest [" + QByteArray::number(pdf.pages_[static_cast<size_t>(page)]) + " 0 R /XYZ 0 " +
                 QByteArray::number(top, 'f', 2) + " null]\n";
            if (prev > 0) d += "/Prev " + QByteArray::number(prev) + " 0 R\n";
            if (nextSibling > 0) d += "/Next " + QByteArray::number(nextSibling) + " 0 R\n";
            if (!kids.empty()) {
                // A positive /Count shows the report node open; any other node gets minus its
                // descendants, meaning it is closed with that many items hidden.
                const int count = n.kind == OutlineNode::Kind::Report ? visible(n) : -inside(n);
                d += "/First " + QByteArray::number(numbers[kids.front()]) + " 0 R\n/Last " +
                     QByteArray::number(numbers[kids.back()]) + " 0 R\n/Count " + QByteArray::number(count) + "\n";
            }
            added.emplace_back(numbers[&n], d + ">>");
            // Each kid gets its neighbours' numbers as /Prev and /Next, with 0 meaning none.
            for (size_t i = 0; i < kids.size(); ++i)
                write(*kids[i], numbers[&n], i > 0 ? numbers[kids[i - 1]] : 0,
                      i + 1 < kids.size() ? numbers[kids[i + 1]] : 0);
        };
        write(*outline, outlines, 0, 0);
        // The outline root's only item is the report node, so /Count is 1 plus the kids that node
        // shows.
        added.emplace_back(outlines, "<<\n/Type /Outlines\n/First " + QByteArray::number(numbers[outline]) + " 0 R\n/Last " +
                                         QByteArray::number(numbers[outline]) + " 0 R\n/Count " +
                                         QByteArray::number(1 + visible(*outline)) + "\n>>");
        QByteArray catalog = pdf.Object(pdf.root_);
        const qsizetype close = catalog.lastIndexOf(">>");
        // /Outlines is inserted before the catalog's final >>. If the catalog already has
        // /Outlines, Apply returns here, and the font renames are not written either.
        if (close < 0 || catalog.contains("/Outlines")) return;
        catalog.insert(close, "/Outlines " + QByteArray::number(outlines) + " 0 R\n/PageMode /UseOutlines\n");
        changed[pdf.root_] = catalog;
    }
    // When nothing changed, the file is not reopened.
    if (changed.empty() && added.empty()) return;

    // The update: objects, their cross-reference section and a trailer pointing back.
    if (!f.open(QIODevice::ReadWrite | QIODevice::Append))
        throw core::Exception("Não foi possível gravar o arquivo \"" + file + "\".");
    // Offsets are counted from the current end plus the newline written first, so each recorded
    // offset is where its object's number begins.
    long long pos = f.size();
    QByteArray out = "\n";
    pos += 1;
    std::map<int, long long> offsets;
    // Changed objects keep their numbers with generation 0, and the update's table entries take
    // the place of the old ones.
    auto put = [&](int num, const QByteArray& body) {
        offsets[num] = pos;
        QByteArray obj = QByteArray::number(num) + " 0 obj\n" + body + "\nendobj\n";
        pos += obj.size();
        out += obj;
    };
    for (const auto& [num, body] : changed) put(num, body);
    for (const auto& [num, body] : added) put(num, body);
    const long long xref = pos;
    out += "xref\n";
    // offsets is sorted by number, so consecutive numbers form one subsection. Example: objects 1,
    // 5, 6 and 7 give subsections 1 1 and 5 3.
    for (auto it = offsets.begin(); it != offsets.end();) {
        auto run = it;
        int count = 0;
        while (run != offsets.end() && run->first == it->first + count) ++run, ++count;
        out += QByteArray::number(it->first) + " " + QByteArray::number(count) + "\n";
        for (; it != run; ++it) {
            char entry[24];
            std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", it->second);
            out += entry;
        }
    }
    // /Size is the larger of the old size and the next free number.
    out += "trailer\n<<\n/Size " + QByteArray::number(std::max(next, pdf.size_)) + "\n/Root " +
           QByteArray::number(pdf.root_) + " 0 R\n";
    if (pdf.info_ > 0) out += "/Info " + QByteArray::number(pdf.info_) + " 0 R\n";
    // /Prev chains the new table to the old one, so readers still find the objects left unchanged.
    out += "/Prev " + QByteArray::number(pdf.xref_) + "\n>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    // Everything goes out in one append, and a short write throws.
    if (f.write(out) != out.size()) throw core::Exception("Não foi possível gravar o arquivo \"" + file + "\".");
}

}  // namespace rpt
