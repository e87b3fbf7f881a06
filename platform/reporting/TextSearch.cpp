/*
 * Scans each page's text display items for case-insensitive matches. Each item's UTF-8 text
 * becomes a QString, so start and length count UTF-16 units.
 */
#include "reporting/TextSearch.h"

#include <QString>

#include "reporting/Page.h"

namespace rpt {

std::vector<SearchHit> TextSearch::Find(const std::vector<std::shared_ptr<const Page>>& pages,
                                        const std::string& text) {
    std::vector<SearchHit> hits;
    const QString needle = QString::fromStdString(text);
    // An empty needle would match at every position without advancing, so it gives no hits.
    if (needle.isEmpty()) return hits;
    for (size_t p = 0; p < pages.size(); ++p) {
        const Page& page = *pages[p];
        for (size_t i = 0; i < page.items.size(); ++i) {
            const DisplayItem& d = page.items[i];
            if (d.kind != DisplayItem::Kind::Text) continue;
            const QString hay = QString::fromStdString(d.text);
            // The next search starts after the match, so overlaps are skipped: "aa" in "aaa" gives
            // one hit at 0.
            for (qsizetype at = hay.indexOf(needle, 0, Qt::CaseInsensitive); at >= 0;
                 at = hay.indexOf(needle, at + needle.size(), Qt::CaseInsensitive))
                hits.push_back({static_cast<int>(p), i, static_cast<int>(at), static_cast<int>(needle.size())});
        }
    }
    return hits;
}

}  // namespace rpt
