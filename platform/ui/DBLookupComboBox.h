#pragma once
// The lookup combo over a list dataset.

#include <functional>
#include <string>
#include <vector>

#include <QComboBox>

#include "core/Variant.h"
#include "ui/Control.h"

namespace db {
class DataSet;
class DataSource;
}  // namespace db

namespace ui {

// Lookup combo (VCL TDBLookupComboBox): lists the ListField of the list dataset's rows;
// KeyValue is the KeyField of the chosen row. Choosing an entry moves the list dataset to
// that row. Each entry carries its key as item data (Qt::UserRole: a double for a number,
// else the text), so that code seeing only the Qt widget can pick an entry by its key.
class DBLookupComboBox : public Control<QComboBox> {
public:
    explicit DBLookupComboBox(QWidget* parent = nullptr);
    ~DBLookupComboBox() override;
    void SetListSource(db::DataSource* ds);
    db::DataSource* ListSource() const { return source_; }
    std::string KeyField;
    std::string ListField;
    core::Variant KeyValue() const { return key_; }
    // Selects the row whose key equals v (kept until the list opens when it is closed).
    void SetKeyValue(const core::Variant& v);
    std::string Text() const;
    // Re-reads the list dataset's rows.
    void Refill();
    bool SetProperty(const std::string& name, const QVariant& value) override;

private:
    void choose(int index);
    void selectKey();
    db::DataSource* source_ = nullptr;
    int listener_ = 0;
    db::DataSet* listenedTo_ = nullptr;
    core::Variant key_ = core::Variant::Null();
    std::vector<core::Variant> keys_;
    bool filling_ = false;
};

}  // namespace ui
