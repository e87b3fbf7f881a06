/*
 * Implements the data components on top of the engine. A process-wide registry of Database objects
 * lets a Query find its connection by name; the Query then prepares its SQL and binds its
 * parameters. DataSet fetches result rows lazily into memory one step at a time, and each Field
 * reads and converts the cell of the current row. Parameters follow the SQL text through
 * syncParams, which rescans bind names whenever the text changes. Editing copies the current row
 * into a buffer that Field::SetValue writes to and Post moves back, and subscribers are told of
 * opening, closing, scrolling and data changes.
 */
#include "Data.h"

#include <algorithm>

#include "core/Strings.h"
#include "dbengine/Lexer.h"

namespace db {

namespace {

// Every Database adds itself here when it is built and removes itself when it is destroyed, and
// Find walks this list. A function-local static makes the list exist before the first Database
// registers, whatever the order of static initialisation.
std::vector<Database*>& Registry() {
    static std::vector<Database*> r;
    return r;
}

[[noreturn]] void Fail(const std::string& msg) { throw core::EDatabaseError(msg); }

// Bind names of a statement in order of first occurrence, as the engine's lexer finds
// them (never inside literals, quoted identifiers or comments). A text the lexer rejects
// has no parameters here; opening it reports the error.
std::vector<std::string> ScanParamNames(const std::string& s) {
    std::vector<std::string> names;
    std::vector<dbe::Token> tokens;
    try {
        // A text the lexer rejects yields an empty list instead of an exception, so half-edited
        // SQL can still be assigned and have its parameters counted.
        tokens = dbe::Lex(s);
    } catch (const core::Exception&) {
        return names;
    }
    for (const dbe::Token& tk : tokens) {
        if (!tk.is(dbe::Token::Kind::Bind)) continue;
        // Drops the token's first character so that only the name is kept.
        std::string name = tk.text.substr(1);
        // Names compare case-insensitively, so a name repeated in another case gives one
        // parameter, spelled as at its first occurrence.
        const bool seen = std::any_of(names.begin(), names.end(),
                                      [&](const std::string& x) { return core::SameText(x, name); });
        if (!seen) names.push_back(std::move(name));
    }
    return names;
}

bool LooksLikeIsoDate(const std::string& s) {
    core::TDateTime v;
    // Only texts of 10 or 19 characters with '-' at offsets 4 and 7 go on to FromIsoText. The
    // length test comes first, which keeps the indexing of s[4] and s[7] inside the string.
    return (s.size() == 19 || s.size() == 10) && s[4] == '-' && s[7] == '-' && core::FromIsoText(s, v);
}

FieldType FromColumnType(dbe::ColumnType t) {
    switch (t) {
        case dbe::ColumnType::Float: return FieldType::Float;
        case dbe::ColumnType::Integer: return FieldType::Integer;
        case dbe::ColumnType::Date: return FieldType::Date;
        case dbe::ColumnType::DateTime: return FieldType::DateTime;
        case dbe::ColumnType::String: return FieldType::String;
        case dbe::ColumnType::Blob: return FieldType::Blob;
        case dbe::ColumnType::Unknown: break;
    }
    return FieldType::Unknown;
}

// Gives a type to a column that declares none, from its first-row value: integers and floats both
// become Float, text in ISO date shape becomes DateTime, and Null falls back to String.
FieldType FromValue(const dbe::Value& v) {
    switch (v.kind) {
        case dbe::Value::Kind::Integer:
        case dbe::Value::Kind::Float: return FieldType::Float;
        case dbe::Value::Kind::Date: return FieldType::DateTime;
        case dbe::Value::Kind::Blob: return FieldType::Blob;
        case dbe::Value::Kind::Text: return LooksLikeIsoDate(v.s) ? FieldType::DateTime : FieldType::String;
        case dbe::Value::Kind::Null: break;
    }
    return FieldType::String;
}

// One default engine value, returned by reference for out-of-range cells, so CellValue can always
// hand back a reference that lives on.
const dbe::Value& NullValue() {
    static const dbe::Value v;
    return v;
}

}  // namespace

// ---------------------------------------------------------------- Strings

std::string Strings::text() const {
    // Every line, the last included, ends in CR LF: ["a","b"] gives "a\r\nb\r\n", and an empty
    // list gives "".
    std::string t;
    for (const auto& l : lines) t += l + "\r\n";
    return t;
}

// Splits at LF and strips one trailing CR from each line. "a\r\nb" and "a\nb\n" both give
// ["a","b"], because a final line break adds no empty line, while "a\n\nb" keeps its empty middle
// line.
void Strings::setText(const std::string& t) {
    lines.clear();
    size_t start = 0;
    while (start < t.size()) {
        size_t e = t.find('\n', start);
        if (e == std::string::npos) e = t.size();
        std::string line = t.substr(start, e - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = e + 1;
    }
}

// Returns the text after the first '=' of the first line whose name part matches
// case-insensitively. A missing name and an empty value both give "". Names are not trimmed, so
// the line "A =1" does not match "A".
std::string Strings::values(const std::string& name) const {
    for (const auto& l : lines) {
        const size_t eq = l.find('=');
        if (eq != std::string::npos && core::SameText(l.substr(0, eq), name)) return l.substr(eq + 1);
    }
    return {};
}

// ---------------------------------------------------------------- Field

bool Field::IsNull() const { return owner_->currentRow()[static_cast<size_t>(index_)].isNull(); }

// Reads the cell through the owner's current row, which is the edit buffer while editing. An empty
// text reads as 0, while any other non-numeric text makes StrToFloat throw EConvertError.
double Field::AsFloat() const {
    const dbe::Value& v = owner_->currentRow()[static_cast<size_t>(index_)];
    switch (v.kind) {
        case dbe::Value::Kind::Integer: return static_cast<double>(v.i);
        case dbe::Value::Kind::Float: return v.f;
        case dbe::Value::Kind::Text: return v.s.empty() ? 0 : core::StrToFloat(v.s);
        // Date cells keep their value as text in s, so they go through AsDateTime's parsing and
        // return the date serial.
        case dbe::Value::Kind::Date: return AsDateTime();
        default: return 0;
    }
}

int32_t Field::AsInteger() const {
    const dbe::Value& v = owner_->currentRow()[static_cast<size_t>(index_)];
    if (v.kind == dbe::Value::Kind::Integer) return static_cast<int32_t>(v.i);
    if (v.kind == dbe::Value::Kind::Text) return v.s.empty() ? 0 : core::StrToInt(v.s);
    const double f = AsFloat();
    // Cells that are neither integer nor text round halves away from zero through AsFloat: 7.5 ->
    // 8 and -7.5 -> -8. Null gives 0.
    return static_cast<int32_t>(f < 0 ? f - 0.5 : f + 0.5);
}

core::TDateTime Field::AsDateTime() const {
    const dbe::Value& v = owner_->currentRow()[static_cast<size_t>(index_)];
    switch (v.kind) {
        case dbe::Value::Kind::Date:
        case dbe::Value::Kind::Text: {
            // An empty text is date 0 rather than an error; otherwise the ISO form is tried before
            // StrToDateTime.
            if (v.s.empty()) return 0;
            core::TDateTime d = 0;
            if (core::FromIsoText(v.s, d)) return d;
            return core::StrToDateTime(v.s);
        }
        case dbe::Value::Kind::Integer: return static_cast<double>(v.i);
        case dbe::Value::Kind::Float: return v.f;
        default: return 0;
    }
}

std::string Field::AsString() const {
    const dbe::Value& v = owner_->currentRow()[static_cast<size_t>(index_)];
    switch (v.kind) {
        case dbe::Value::Kind::Null: return {};
        case dbe::Value::Kind::Integer: return core::IntToStr(v.i);
        case dbe::Value::Kind::Float: return core::FloatToStr(v.f);
        case dbe::Value::Kind::Date: return core::DateTimeToStr(AsDateTime());
        case dbe::Value::Kind::Text:
            // Text in a Date or DateTime field that parses as ISO is shown in DateTimeToStr form.
            // Other text, and text in fields of other types, comes back as stored.
            if (type_ == FieldType::DateTime || type_ == FieldType::Date) {
                core::TDateTime d;
                if (core::FromIsoText(v.s, d)) return core::DateTimeToStr(d);
            }
            return v.s;
        case dbe::Value::Kind::Blob: return v.s;
    }
    return {};
}

// Null always shows as "". A display format is used only for numeric and date fields; other
// fields, and fields without a format, show their AsString text.
std::string Field::DisplayText() const {
    if (IsNull()) return {};
    if (!DisplayFormat.empty()) {
        if (type_ == FieldType::Float || type_ == FieldType::Integer) return core::FormatFloat(DisplayFormat, AsFloat());
        if (type_ == FieldType::Date || type_ == FieldType::DateTime) return core::FormatDateTime(DisplayFormat, AsDateTime());
    }
    return AsString();
}

// Null gives an empty string, and any other cell returns its s member with no conversion.
std::string Field::AsBytes() const {
    const dbe::Value& v = owner_->currentRow()[static_cast<size_t>(index_)];
    return v.isNull() ? std::string() : v.s;
}

// The declared field type decides the Variant first, so an Integer field yields an Integer Variant
// even when the cell holds text. Fields of other types map integer cells to Double variants and
// everything else to UString text.
core::Variant Field::AsVariant() const {
    const dbe::Value& v = owner_->currentRow()[static_cast<size_t>(index_)];
    if (v.isNull()) return core::Variant::Null();
    switch (type_) {
        case FieldType::Float: return core::Variant(AsFloat());
        case FieldType::Integer: return core::Variant(AsInteger());
        case FieldType::Date:
        case FieldType::DateTime: return core::Variant::OfDate(AsDateTime());
        default: break;
    }
    if (v.kind == dbe::Value::Kind::Integer) return core::Variant(static_cast<double>(v.i));
    if (v.kind == dbe::Value::Kind::Float) return core::Variant(v.f);
    return core::Variant(AsString());
}

// Writes only to the edit buffer: Edit must come first, and Post makes the change part of the
// cached rows. Null and Empty become an engine Null. Otherwise the field type picks the form:
// dates are stored as ISO text, Unknown fields keep numbers as floats, and every other case stores
// the Variant's text.
void Field::SetValue(const core::Variant& x) {
    DataSet& ds = *owner_;
    if (!ds.editing_) Fail("Dataset not in edit or insert mode");
    dbe::Value v;
    if (x.isNullOrEmpty()) v = dbe::Value::Null();
    else if (type_ == FieldType::Float) v = dbe::Value::Float(x.toDouble());
    else if (type_ == FieldType::Integer) v = dbe::Value::Int(x.toInt64());
    else if (type_ == FieldType::Date || type_ == FieldType::DateTime) v = dbe::Value::DateIso(core::ToIsoText(x.toDateTime()));
    else if (x.isNumeric() && type_ == FieldType::Unknown) v = dbe::Value::Float(x.toDouble());
    else v = dbe::Value::Text(x.toString());
    // The field's index is its column position, which matches the row that Edit copied into the
    // buffer.
    ds.editBuffer_[static_cast<size_t>(index_)] = std::move(v);
}

// ---------------------------------------------------------------- Param

void Param::SetFloat(double v) { DataType = ParamType::Float; null_ = false; value_ = dbe::Value::Float(v); }
void Param::SetInteger(int64_t v) { DataType = ParamType::Integer; null_ = false; value_ = dbe::Value::Int(v); }
void Param::SetDateTime(core::TDateTime v) {
    DataType = ParamType::DateTime;
    null_ = false;
    value_ = dbe::Value::DateIso(core::ToIsoText(v));
}
// An empty string marks the parameter as null, so binding "" sends Null to the engine instead of
// empty text.
void Param::SetString(const std::string& v) {
    DataType = ParamType::String;
    null_ = v.empty();
    value_ = v.empty() ? dbe::Value::Null() : dbe::Value::Text(v);
}
// Leaves DataType alone, so a cleared parameter still has the kind it was last set to.
void Param::Clear() { null_ = true; value_ = dbe::Value::Null(); }

// Rebuilds a Variant from the stored engine value. For a date, d starts at 0 and is kept when
// FromIsoText does not fill it.
core::Variant Param::Value() const {
    if (null_) return core::Variant::Null();
    switch (value_.kind) {
        case dbe::Value::Kind::Integer: return core::Variant(value_.i);
        case dbe::Value::Kind::Float: return core::Variant(value_.f);
        case dbe::Value::Kind::Date: {
            core::TDateTime d = 0;
            core::FromIsoText(value_.s, d);
            return core::Variant::OfDate(d);
        }
        default: return core::Variant(value_.s);
    }
}

// ---------------------------------------------------------------- DataSet

DataSet::~DataSet() = default;

void DataSet::checkActive() const {
    if (!active_) Fail("Cannot perform this operation on a closed dataset");
}

// While editing, reads come from the edit buffer, so fields see changes that are not yet posted.
// An open dataset with no rows returns a shared row of 256 nulls, so a field index below 256 reads
// as null.
const std::vector<dbe::Value>& DataSet::currentRow() const {
    checkActive();
    static const std::vector<dbe::Value> kEmpty(256);
    if (editing_) return editBuffer_;
    if (rows_.empty()) return kEmpty;  // an empty result reads as nulls
    return rows_[static_cast<size_t>(cur_)];
}

// Steps the statement once and appends the row. done_ latches on the first exhausted step so the
// statement is never stepped again, and a dataset without a statement fetches nothing.
bool DataSet::fetchOne() {
    if (done_ || !stmt_) return false;
    if (!stmt_->step()) {
        done_ = true;
        return false;
    }
    std::vector<dbe::Value> row;
    const int n = stmt_->columnCount();
    row.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) row.push_back(stmt_->column(i));
    rows_.push_back(std::move(row));
    return true;
}

void DataSet::Open() {
    if (active_) {
        // Opening again with the same command text keeps the current result and cursor; a changed
        // text closes and runs the new one.
        if (CommandText() == openedText()) return;
        Close();  // the statement changed since it was opened
    }
    std::unique_ptr<dbe::Statement> st = DoOpen();
    fieldStore_.clear();
    fields_.clear();
    rows_.clear();
    const int n = st->columnCount();
    // fieldStore_ is sized once here and not grown afterwards, so the pointers pushed into fields_
    // below stay valid until the next Open or Close.
    fieldStore_.resize(static_cast<size_t>(n));
    stmt_ = std::move(st);
    done_ = false;
    // One row is fetched before the fields are built, so columns without a declared type can take
    // their type from the first row.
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

// BeforeClose runs while the fields and rows can still be read. The statement and every cached row
// are then released, so reopening runs the query again.
void DataSet::Close() {
    if (!active_) return;
    if (BeforeClose) BeforeClose(*this);
    stmt_.reset();
    rows_.clear();
    fields_.clear();
    fieldStore_.clear();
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
    // Moves into a row already fetched if there is one, and otherwise fetches the next. At the end
    // cur_ stays on the last row and only eof_ is set, with no notification.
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
        // At the first row the cursor stays and only bof_ is set, with no notification.
        bof_ = true;
    }
}

void DataSet::Last() {
    checkActive();
    checkBrowseMode();
    // Fetches every remaining row so that cur_ can point at the true last row.
    while (fetchOne()) {}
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

// recNo counts from 1. The method fetches up to that row and then clamps, so MoveTo(0) goes to the
// first row and MoveTo(1000) on a 10-row result lands on row 10 (cur_ 9). An empty result leaves
// the position as it is and sends no notification.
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
    // Counting fetches every remaining row, so it reads the whole result.
    while (fetchOne()) {}
    return static_cast<int>(rows_.size());
}

// Editing needs CachedUpdates and a current row. The row is copied into editBuffer_, and Post
// later only replaces the cached row.
void DataSet::Edit() {
    checkActive();
    if (editing_) return;
    if (!CachedUpdates) Fail("Cannot modify a read-only dataset");
    if (rows_.empty()) Fail("Cannot perform this operation on an empty dataset");
    editBuffer_ = rows_[static_cast<size_t>(cur_)];
    editing_ = true;
}

void DataSet::Post() {
    if (!editing_) return;
    // Posting is a move of the buffer into the cached row followed by a DataChanged notice;
    // nothing is sent to the statement.
    rows_[static_cast<size_t>(cur_)] = std::move(editBuffer_);
    editBuffer_.clear();
    editing_ = false;
    Notify(Change::DataChanged);
}

// Drops the buffer without touching rows_ and sends no notification.
void DataSet::Cancel() {
    editing_ = false;
    editBuffer_.clear();
}

// Ids count up from nextListener_ and are not reused within one dataset, so an old id never
// removes a newer listener.
int DataSet::Subscribe(std::function<void(DataSet&, Change)> fn) {
    listeners_.emplace_back(nextListener_, std::move(fn));
    return nextListener_++;
}

void DataSet::Unsubscribe(int id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [id](const auto& p) { return p.first == id; }),
                     listeners_.end());
}

void DataSet::Notify(Change c) {
    // Copy: a listener may unsubscribe while being called.
    auto copy = listeners_;
    for (auto& [id, fn] : copy) fn(*this, c);
}

// Reads any cached row without moving the cursor. While editing, the buffer stands in for the
// current row, and out-of-range indexes give the shared null value.
const dbe::Value& DataSet::CellValue(int row, int col) const {
    if (row < 0 || row >= static_cast<int>(rows_.size()) || col < 0 || col >= static_cast<int>(fields_.size()))
        return NullValue();
    if (editing_ && row == cur_) return editBuffer_[static_cast<size_t>(col)];
    return rows_[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

// Moves cur_ to the requested row for a moment, and leaves edit mode when that row is not the
// current one, so DisplayText reads the right cell with the field's format. Both are then
// restored, and no notification is sent.
std::string DataSet::CellText(int row, int col) const {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return {};
    // Read through the field so that formats and types apply.
    auto* self = const_cast<DataSet*>(this);
    const int saved = self->cur_;
    const bool savedEditing = self->editing_;
    if (savedEditing && row != cur_) self->editing_ = false;
    self->cur_ = row;
    std::string t = fields_[static_cast<size_t>(col)]->DisplayText();
    self->cur_ = saved;
    self->editing_ = savedEditing;
    return t;
}

// ---------------------------------------------------------------- Database

Database::Database(std::string databaseName) : dbName_(std::move(databaseName)) { Registry().push_back(this); }

// Errors from Close are swallowed here. The object then leaves the registry, so Find no longer
// returns it.
Database::~Database() {
    try {
        Close();
    } catch (...) {
    }
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

// The name can change only while disconnected, because Find and open queries look the database up
// by it.
void Database::SetDatabaseName(const std::string& n) {
    if (Connected()) Fail("Cannot perform this operation on an open database");
    dbName_ = n;
}

void Database::SetParams(const Strings& p) {
    if (Connected()) Fail("Cannot perform this operation on an open database");
    params_ = p;
}

void Database::SetParamsText(const std::string& text) {
    Strings s;
    s.setText(text);
    SetParams(s);
}

Database* Database::Find(const std::string& databaseName) {
    for (Database* d : Registry())
        if (core::SameText(d->dbName_, databaseName)) return d;
    return nullptr;
}

// Passes each NAME=VALUE line of params_ to the engine login, split at the first '=', and skips
// lines without one. AfterConnect runs once the connection is set; if it throws, the session is
// closed and the error goes on to the caller.
void Database::Open() {
    if (Connected()) return;
    dbe::ParamList pl;
    for (const auto& l : params_.lines) {
        const size_t eq = l.find('=');
        if (eq == std::string::npos) continue;
        pl.items.emplace_back(l.substr(0, eq), l.substr(eq + 1));
    }
    const dbe::DbHandle h = dbe::Login(pl, SessionName);
    handle_ = h;
    conn_ = &dbe::Resolve(h, SessionName);
    adopted_ = false;
    if (AfterConnect) {
        try {
            AfterConnect(*this);
        } catch (...) {
            // A session whose preparation failed is not kept: the next use logs in again.
            Close();
            throw;
        }
    }
}

// Closes the attached datasets first. It clears the members before logging out, so the object is
// disconnected even if Logout throws. Only sessions this object logged into are logged out;
// handles adopted through SetHandle are not.
void Database::Close() {
    if (!conn_) return;
    CloseDataSets();
    const dbe::DbHandle h = handle_;
    const bool adopted = adopted_;
    conn_ = nullptr;
    handle_ = 0;
    adopted_ = false;
    if (!adopted && dbe::IsValidHandle(h)) dbe::Logout(h);
}

// Takes over a handle opened elsewhere, marked adopted so Close will not log it out. A handle of 0
// only disconnects.
void Database::SetHandle(dbe::DbHandle h) {
    if (Connected()) Close();
    if (h == 0) return;
    dbe::Connection& c = dbe::Resolve(h, SessionName);
    conn_ = &c;
    handle_ = h;
    adopted_ = true;
}

dbe::DbHandle Database::Handle() const { return handle_; }

void Database::CloseDataSets() {
    // Works on a copy so that datasets_ may change while the datasets close.
    auto copy = datasets_;
    for (DataSet* ds : copy) ds->Close();
}

// Logs in on first use. If the handle has become invalid, the object is reset to disconnected and
// the call fails instead of reconnecting, so a later call opens a fresh session.
dbe::Connection& Database::Connection() {
    if (conn_ && !dbe::IsValidHandle(handle_)) {
        // The connection behind the handle was closed elsewhere (e.g. by the host).
        conn_ = nullptr;
        handle_ = 0;
        adopted_ = false;
        Fail("Invalid database handle");
    }
    if (!conn_) Open();
    return *conn_;
}

void Database::attach(DataSet* ds) {
    // Attaching is idempotent, so a query that opens many times appears once.
    if (std::find(datasets_.begin(), datasets_.end(), ds) == datasets_.end()) datasets_.push_back(ds);
}

void Database::detach(DataSet* ds) { datasets_.erase(std::remove(datasets_.begin(), datasets_.end(), ds), datasets_.end()); }

// ---------------------------------------------------------------- Query

Query::~Query() {
    // Errors from Close are swallowed. The query then detaches from every registered database, so
    // none keeps a pointer to it whichever name it was attached under.
    try {
        Close();
    } catch (...) {
    }
    for (Database* d : Registry()) d->detach(this);
}

std::string Query::CommandText() const { return SQL.text(); }

// A new text closes the old result and rebuilds the parameter list right away.
void Query::SQLChanged() {
    Close();
    syncParams();
}

// Rebuilds the list only when the text differs from the last one scanned. A parameter whose name
// survives, ignoring case, keeps its value and type but takes the new spelling: names [a, b]
// becoming [B, c] keep b's value under B, and c starts cleared.
void Query::syncParams() {
    const std::string t = SQL.text();
    if (t == paramsFor_) return;
    std::vector<Param> fresh;
    for (const std::string& n : ScanParamNames(t)) {
        Param p;
        p.name_ = n;
        // Values of parameters that keep their name survive a change of text.
        for (const Param& old : params_)
            if (core::SameText(old.name_, n)) { p = old; p.name_ = n; }
        fresh.push_back(std::move(p));
    }
    params_ = std::move(fresh);
    paramsFor_ = t;
}

Param& Query::ParamByName(const std::string& name) {
    syncParams();
    for (Param& p : params_)
        if (core::SameText(p.name_, name)) return p;
    // An unknown name fails with the query's Name as a prefix when it has one.
    Fail((Name.empty() ? std::string() : Name + ": ") + "Parameter '" + name + "' not found");
}

int Query::ParamCount() {
    syncParams();
    return static_cast<int>(params_.size());
}

Param& Query::Params(int i) {
    syncParams();
    if (i < 0 || i >= static_cast<int>(params_.size())) Fail("Parameter index out of range");
    return params_[static_cast<size_t>(i)];
}

Database& Query::GetDatabase() {
    Database* d = Database::Find(DatabaseName);
    if (!d) Fail("Database '" + DatabaseName + "' not found");
    return *d;
}

// Binds each parameter by name, null ones as engine Null. The query is attached to its database
// only after prepare succeeds, so closing that database closes it.
std::unique_ptr<dbe::Statement> Query::prepareBound() {
    syncParams();
    Database& d = GetDatabase();
    auto st = d.Connection().prepare(SQL.text());
    for (const Param& p : params_) st->bind(p.name_, p.null_ ? dbe::Value::Null() : p.value_);
    d.attach(this);
    return st;
}

std::unique_ptr<dbe::Statement> Query::DoOpen() {
    auto st = prepareBound();
    st->execute();
    return st;
}

void Query::ExecSQL() {
    auto st = prepareBound();
    st->execute();
    // rowsAffected_ is set only when execute returns; a failing statement leaves the previous
    // count.
    rowsAffected_ = st->rowsAffected();
}

}  // namespace db
