/*
 * Keeps a cursor over rows fetched lazily from the statement DoOpen returns, with editing through
 * a one-row buffer and change notifications for subscribers. Open builds the fields from column
 * metadata and fills emptyRow_ with one null per column, so an empty result reads as nulls. Next,
 * MoveTo, Last and RecordCount fetch further rows on demand. Field reads go through currentRow,
 * which prefers the edit buffer, and CellText formats any cached row through its field without
 * moving the cursor.
 */
#include "data/DataSet.h"

#include <algorithm>

#include "core/Strings.h"
#include "data/DataError.h"

namespace db {

namespace {

bool LooksLikeIsoDate(const std::string& s) {
    core::TDateTime v;
    return (s.size() == 19 || s.size() == 10) && s[4] == '-' && s[7] == '-' && core::FromIsoText(s, v);
}

FieldType FromColumnType(ColumnType t) {
    switch (t) {
    case ColumnType::Float: return FieldType::Float;
    case ColumnType::Integer: return FieldType::Integer;
    case ColumnType::Date: return FieldType::Date;
    case ColumnType::DateTime: return FieldType::DateTime;
    case ColumnType::String: return FieldType::String;
    case ColumnType::Blob: return FieldType::Blob;
    case ColumnType::Unknown: break;
    }
    return FieldType::Unknown;
}

FieldType FromValue(const Value& v) {
    switch (v.kind) {
    case Value::Kind::Integer:
    case Value::Kind::Float: return FieldType::Float;
    case Value::Kind::Date: return FieldType::DateTime;
    case Value::Kind::Blob: return FieldType::Blob;
    case Value::Kind::Text: return LooksLikeIsoDate(v.s) ? FieldType::DateTime : FieldType::String;
    case Value::Kind::Null: break;
    }
    return FieldType::String;
}

const Value& NullValue() {
    static const Value v;
    return v;
}

}  // namespace

// Subscribers hear Destroyed while the dataset is still whole, before its members are destroyed.
DataSet::~DataSet() { Notify(Change::Destroyed); }

void DataSet::checkActive() const {
    if (!active_) Fail("Cannot perform this operation on a closed dataset");
}

const DataSet::Row& DataSet::currentRow() const {
    checkActive();
    if (editing_) return editBuffer_;
    // emptyRow_ is as wide as the result, so every field index reads a null here.
    if (rows_.empty()) return emptyRow_;  // an empty result reads as nulls
    return rows_[static_cast<size_t>(cur_)];
}

bool DataSet::fetchOne() {
    if (done_ || !stmt_) return false;
    if (!stmt_->step()) {
        done_ = true;
        return false;
    }
    Row row;
    const int n = stmt_->columnCount();
    row.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) row.push_back(stmt_->column(i));
    rows_.push_back(std::move(row));
    return true;
}

void DataSet::Open() {
    if (active_) {
        if (CommandText() == openedText()) return;
        Close();  // the statement changed since it was opened
    }
    std::unique_ptr<Statement> st = DoOpen();
    fieldStore_.clear();
    fields_.clear();
    rows_.clear();
    const int n = st->columnCount();
    fieldStore_.resize(static_cast<size_t>(n));
    // One null per column, rebuilt on each Open and cleared by Close.
    emptyRow_.assign(static_cast<size_t>(n), Value());
    stmt_ = std::move(st);
    done_ = false;
    // The first row is fetched before the fields are built so that untyped columns can take their
    // type from it.
    fetchOne();
    for (int i = 0; i < n; ++i) {
        Field& f = fieldStore_[static_cast<size_t>(i)];
        f.owner_ = this;
        f.index_ = i;
        f.name_ = stmt_->columnName(i);
        f.type_ = FromColumnType(stmt_->columnType(i));
        if (f.type_ == FieldType::Unknown)
            f.type_ = rows_.empty() ? FieldType::String : FromValue(rows_[0][static_cast<size_t>(i)]);
        fields_.push_back(&f);
    }
    cur_ = 0;
    bof_ = true;
    eof_ = rows_.empty();
    editing_ = false;
    active_ = true;
    openedText_ = CommandText();
    Notify(Change::Opened);
    if (AfterOpen) AfterOpen(*this);
}

void DataSet::Close() {
    if (!active_) return;
    if (BeforeClose) BeforeClose(*this);
    stmt_.reset();
    rows_.clear();
    fields_.clear();
    fieldStore_.clear();
    emptyRow_.clear();
    active_ = false;
    editing_ = false;
    eof_ = bof_ = true;
    done_ = true;
    cur_ = 0;
    Notify(Change::Closed);
}

Field& DataSet::Fields(int i) {
    checkActive();
    if (i < 0 || i >= FieldCount()) Fail("Field index out of range");
    return *fields_[static_cast<size_t>(i)];
}

Field* DataSet::FindField(const std::string& name) {
    for (Field* f : fields_)
        if (core::SameText(f->FieldName(), name)) return f;
    return nullptr;
}

Field& DataSet::FieldByName(const std::string& name) {
    Field* f = FindField(name);
    if (!f) Fail((Name.empty() ? std::string() : Name + ": ") + "Field '" + name + "' not found");
    return *f;
}

void DataSet::checkBrowseMode() {
    if (editing_) Post();
}

void DataSet::First() {
    checkActive();
    checkBrowseMode();
    cur_ = 0;
    bof_ = true;
    eof_ = rows_.empty();
    Notify(Change::Scrolled);
    if (AfterScroll) AfterScroll(*this);
}

void DataSet::Next() {
    checkActive();
    checkBrowseMode();
    // Uses a row already fetched when there is one and fetches otherwise. At the end only eof_ is
    // set, with no notification.
    if (cur_ + 1 < static_cast<int>(rows_.size()) || fetchOne()) {
        ++cur_;
        bof_ = false;
        Notify(Change::Scrolled);
        if (AfterScroll) AfterScroll(*this);
    } else {
        eof_ = true;
    }
}

void DataSet::Prior() {
    checkActive();
    checkBrowseMode();
    if (cur_ > 0) {
        --cur_;
        eof_ = false;
        Notify(Change::Scrolled);
        if (AfterScroll) AfterScroll(*this);
    } else {
        bof_ = true;
    }
}

void DataSet::Last() {
    checkActive();
    checkBrowseMode();
    // Fetches every remaining row so that cur_ can point at the true last row.
    while (fetchOne()) {
    }
    cur_ = rows_.empty() ? 0 : static_cast<int>(rows_.size()) - 1;
    eof_ = true;
    bof_ = rows_.empty();
    Notify(Change::Scrolled);
    if (AfterScroll) AfterScroll(*this);
}

bool DataSet::IsEmpty() const {
    checkActive();
    return rows_.empty();
}

bool DataSet::EnsureFetched(int rowCount) {
    while (static_cast<int>(rows_.size()) < rowCount)
        if (!fetchOne()) return false;
    return true;
}

// recNo counts from 1 and is clamped into the fetched rows: 0 goes to the first row, and 1000 on a
// 10-row result goes to cur_ 9. With no rows nothing moves and no notification is sent.
void DataSet::MoveTo(int recNo) {
    checkActive();
    checkBrowseMode();
    EnsureFetched(recNo);
    if (rows_.empty()) return;
    cur_ = std::clamp(recNo - 1, 0, static_cast<int>(rows_.size()) - 1);
    bof_ = cur_ == 0;
    eof_ = false;
    Notify(Change::Scrolled);
    if (AfterScroll) AfterScroll(*this);
}

int DataSet::RecordCount() {
    checkActive();
    while (fetchOne()) {
    }
    return static_cast<int>(rows_.size());
}

// Only a dataset with CachedUpdates and at least one row can be edited. The current row is copied
// into the buffer, so fields read and write the copy until Post or Cancel.
void DataSet::Edit() {
    checkActive();
    if (editing_) return;
    if (!CachedUpdates) Fail("Cannot modify a read-only dataset");
    if (rows_.empty()) Fail("Cannot perform this operation on an empty dataset");
    editBuffer_ = rows_[static_cast<size_t>(cur_)];
    editing_ = true;
}

// Replaces the cached row with the buffer and sends DataChanged; the statement is not touched.
void DataSet::Post() {
    if (!editing_) return;
    rows_[static_cast<size_t>(cur_)] = std::move(editBuffer_);
    editBuffer_.clear();
    editing_ = false;
    Notify(Change::DataChanged);
}

void DataSet::Cancel() {
    editing_ = false;
    editBuffer_.clear();
}

// Ids count up and are not reused within one dataset, so an old id never removes a newer listener.
int DataSet::Subscribe(std::function<void(DataSet&, Change)> fn) {
    listeners_.emplace_back(nextListener_, std::move(fn));
    return nextListener_++;
}

void DataSet::Unsubscribe(int id) {
    listeners_.erase(
        std::remove_if(listeners_.begin(), listeners_.end(), [id](const auto& p) { return p.first == id; }),
        listeners_.end());
}

void DataSet::Notify(Change c) {
    // Copy: a listener may unsubscribe while being called.
    auto copy = listeners_;
    for (auto& [id, fn] : copy) fn(*this, c);
}

// Out-of-range indexes give the shared null value. The current row reads from the buffer while
// editing.
const Value& DataSet::CellValue(int row, int col) const {
    if (row < 0 || row >= static_cast<int>(rows_.size()) || col < 0 || col >= static_cast<int>(fields_.size()))
        return NullValue();
    if (editing_ && row == cur_) return editBuffer_[static_cast<size_t>(col)];
    return rows_[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

// Passes the cell's value to the field, so types and formats apply without moving cur_ or leaving
// edit mode, and the current row shows its buffered value while editing.
std::string DataSet::CellText(int row, int col) const {
    if (row < 0 || row >= static_cast<int>(rows_.size()) || col < 0 || col >= static_cast<int>(fields_.size()))
        return {};
    // Read through the field so that formats and types apply; the current row stays put.
    return fields_[static_cast<size_t>(col)]->displayTextOf(CellValue(row, col));
}

}  // namespace db
