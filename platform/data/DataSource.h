#pragma once
// A data source: the link from a window's data controls to a dataset.
#include <string>

namespace db {

class DataSet;

class DataSource {
public:
    std::string Name;
    DataSet* DataSet_ = nullptr;
    DataSet* GetDataSet() const { return DataSet_; }
};

}  // namespace db
