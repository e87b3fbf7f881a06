#pragma once
// The outline built while a report is laid out: the report, its pages, and under each
// page the groups and sub-reports that start on it. The viewer shows it as a tree and the
// PDF devices write it as bookmarks.
#include <memory>
#include <string>
#include <vector>

namespace rpt {

struct OutlineNode {
    enum class Kind { Report, Page, Group, SubReport };
    Kind kind = Kind::Report;
    std::string title;
    int page = 0;    // 0-based page index
    double top = 0;  // millimetres from the page's top edge
    std::vector<std::unique_ptr<OutlineNode>> children;

    OutlineNode* Add(Kind k, std::string t, int pageIndex, double topMm) {
        auto n = std::make_unique<OutlineNode>();
        n->kind = k;
        n->title = std::move(t);
        n->page = pageIndex;
        n->top = topMm;
        children.push_back(std::move(n));
        return children.back().get();
    }
    // Number of nodes below this one.
    int Descendants() const {
        int n = 0;
        for (const auto& c : children) n += 1 + c->Descendants();
        return n;
    }
};

}  // namespace rpt
