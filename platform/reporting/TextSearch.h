#pragma once
// Text search over the display lists of laid-out pages: every occurrence of a text in the
// text items, without regard to case, in page and drawing order.
#include <memory>
#include <string>
#include <cstddef>
#include <vector>

namespace rpt {

class Page;

struct SearchHit {
    int page = 0;     // 0-based page index
    size_t item = 0;  // index of the text item in the page's display list
    int start = 0;    // in characters of the item's text
    int length = 0;
};

class TextSearch {
public:
    static std::vector<SearchHit> Find(const std::vector<std::shared_ptr<const Page>>& pages, const std::string& text);
};

}  // namespace rpt
