/*
 * Lists every row of a lookup dataset in a combo box, showing ListField and keeping the KeyField
 * values in keys_ at the same indices. It subscribes to the dataset so it can refill on open and
 * close and drop its references when the dataset is destroyed. The current key in key_ selects the
 * matching entry and moves the dataset to that row. A user pick sets key_, moves the dataset, then
 * runs OnChange.
 */
#include "ui/DBLookupComboBox.h"

#include <algorithm>

#include "core/Exception.h"
#include "core/Strings.h"
#include "data/Data.h"
#include "ui/Application.h"

namespace ui {

DBLookupComboBox::DBLookupComboBox(QWidget* parent) : Control<QComboBox>(parent) {
    QObject::connect(this, &QComboBox::activated, this, [this](int index) {
        // choose runs before OnChange, so the handler already sees the new key and the new dataset
        // position.
        choose(index);
        if (OnChange) {
            auto h = OnChange;
            Dispatch(this, [&] { h(this); });
        }
    });
}

DBLookupComboBox::~DBLookupComboBox() {
    // Unsubscribes so the dataset keeps no callback into a destroyed widget; this is skipped when
    // the dataset has already reported Destroyed.
    if (listenedTo_ && listener_) listenedTo_->Unsubscribe(listener_);
}

void DBLookupComboBox::SetListSource(db::DataSource* ds) {
    if (listenedTo_ && listener_) listenedTo_->Unsubscribe(listener_);
    source_ = ds;
    listenedTo_ = ds ? ds->GetDataSet() : nullptr;
    listener_ = 0;
    if (listenedTo_) {
        listener_ = listenedTo_->Subscribe([this](db::DataSet&, db::DataSet::Change c) {
            // A destroyed dataset clears all three references, so neither Refill nor the
            // destructor touches it again.
            if (c == db::DataSet::Change::Destroyed) {
                listenedTo_ = nullptr;
                listener_ = 0;
                source_ = nullptr;
            } else if (c == db::DataSet::Change::Opened || c == db::DataSet::Change::Closed) {
                Refill();
            }
        });
    }
    Refill();
}

namespace {
core::Variant KeyOf(const db::Value& v) {
    // Null stays null, integers become Int64, floats become double, and everything else becomes
    // its string.
    if (v.kind == db::Value::Kind::Null) return core::Variant::Null();
    if (v.kind == db::Value::Kind::Integer) return core::Variant::Of(core::VarType::Int64, v.i);
    if (v.kind == db::Value::Kind::Float) return core::Variant::OfDouble(v.f);
    return core::Variant::OfString(v.s);
}
// The key as the entry's item data, for code that sees only the Qt widget.
QVariant KeyData(const core::Variant& k) {
    if (k.isNullOrEmpty()) return QVariant();
    // Numeric keys are stored for Qt as double, so key 42 becomes item data 42.0.
    if (k.isNumeric()) return QVariant(k.toDouble());
    return QVariant(Q(k.toString()));
}
}  // namespace

void DBLookupComboBox::Refill() {
    filling_ = true;
    clear();
    keys_.clear();
    db::DataSet* ds = source_ ? source_->GetDataSet() : nullptr;
    // Both field names must be set and the dataset must be open; otherwise the list stays empty.
    if (ds && ds->Active() && !KeyField.empty() && !ListField.empty()) {
        // The list holds every row: lookup lists are short (companies, warehouses).
        const int n = ds->RecordCount();
        db::Field* key = ds->FindField(KeyField);
        db::Field* list = ds->FindField(ListField);
        // An unknown field name leaves the list empty without raising an error.
        if (key && list) {
            for (int r = 0; r < n; ++r) {
                // keys_ and the entries are appended together, so entry r has key keys_[r] and
                // stands for record r + 1.
                keys_.push_back(KeyOf(ds->CellValue(r, key->Index())));
                addItem(Q(ds->CellText(r, list->Index())), KeyData(keys_.back()));
            }
        }
    }
    filling_ = false;
    // Reselects the current key in the new list, which can also move the dataset.
    selectKey();
}

namespace {
bool SameKey(const core::Variant& a, const core::Variant& b) {
    // A null or empty key never matches anything, not even another null, so a null key_ clears the
    // selection.
    if (a.isNullOrEmpty() || b.isNullOrEmpty()) return false;
    // Numbers compare as doubles, so Int64 3 matches 3.0; other keys must match exactly as
    // strings.
    if (a.isNumeric() && b.isNumeric()) return a.toDouble() == b.toDouble();
    return a.toString() == b.toString();
}
}  // namespace

void DBLookupComboBox::selectKey() {
    int found = -1;
    for (size_t i = 0; i < keys_.size(); ++i)
        if (SameKey(keys_[i], key_)) {
            found = static_cast<int>(i);
            break;
        }
    // With no match, index -1 leaves no entry shown.
    setCurrentIndex(found);
    if (found >= 0) {
        // The found index maps to record found + 1 because the rows were listed in order.
        if (db::DataSet* ds = source_ ? source_->GetDataSet() : nullptr; ds && ds->Active()) ds->MoveTo(found + 1);
    }
}

void DBLookupComboBox::SetKeyValue(const core::Variant& v) {
    key_ = v;
    selectKey();
}

void DBLookupComboBox::choose(int index) {
    // An index out of range, including -1, changes nothing.
    if (index < 0 || index >= static_cast<int>(keys_.size())) return;
    key_ = keys_[static_cast<size_t>(index)];
    db::DataSet* ds = source_ ? source_->GetDataSet() : nullptr;
    if (ds && ds->Active()) Dispatch(this, [&] { ds->MoveTo(index + 1); });
}

std::string DBLookupComboBox::Text() const { return S(currentText()); }

bool DBLookupComboBox::SetProperty(const std::string& name, const QVariant& v) {
    if (name == "KeyField")
        KeyField = S(v.toString());
    else if (name == "ListField")
        ListField = S(v.toString());
    else if (name == "ListSource" || name == "DropDownRows") {
        // Bound in code: the data source belongs to the unit.
    } else
        return ControlBase::SetProperty(name, v);
    return true;
}

}  // namespace ui
