#pragma once
// Shared set-up of the report tests: the application object (fonts need one), a report
// over in-memory datasets built from layout text, and look-ups into display lists.
#include <gtest/gtest.h>

#include <string>

#include "MemoryDataSet.h"
#include "reporting/Page.h"
#include "reporting/Report.h"
#include "ui/Application.h"

namespace rpttest {

class AppEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ui::Application::Instance(); }
    void TearDown() override { ui::Application::Shutdown(); }
};

// A dataset with its data source, named so that layouts can bind it.
struct Source {
    MemoryDataSet data;
    db::DataSource ds;
    Source(std::vector<MemoryDataSet::Column> cols, const std::string& dsName) : data(std::move(cols)) {
        ds.Name = dsName;
        ds.DataSet_ = &data;
    }
};

// The only item produced by `source` on a page (fails the test when there is not exactly one).
inline const rpt::DisplayItem& One(const rpt::Page& page, const std::string& source) {
    const auto items = page.ItemsOf(source);
    if (items.size() != 1) {
        ADD_FAILURE() << source << " has " << items.size() << " display items on page " << page.number;
        static const rpt::DisplayItem none;
        return none;
    }
    return *items.front();
}

}  // namespace rpttest
