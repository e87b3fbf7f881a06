#pragma once
// Reads a report layout (the XML format described in README.md) into a report and
// validates it as a whole. Every fault is a LayoutError naming the file, the line, the
// item and the property.
#include <string>

namespace rpt {

class Report;

class LayoutLoader {
public:
    // Fills an empty report from the file (or ":/resource") at path.
    static void Load(Report& report, const std::string& path);
    // Same, from text; path names the source in messages and anchors relative picture files.
    static void LoadText(Report& report, const std::string& xml, const std::string& path);
};

}  // namespace rpt
