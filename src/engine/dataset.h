#pragma once
// The client-side dataset: rows of a result held in memory, with navigation, client filter and
// sort, locate, bookmarks, and editing written back to the table the rows came from.
#include "engine/columnstore.h"
#include "engine/connection.h"
#include "engine/value.h"
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Dataset {
public:
    Dataset();
    ~Dataset();

    void open(Connection& conn, const std::string& tsql, const Params& params = {});
    void close();
    bool isOpen() const { return open_; }
    void setReadOnly(bool ro) { readOnly_ = ro; }
    bool readOnly() const { return !clientOnly_ && (readOnly_ || baseTable_.empty()); }
    // Edits stay in memory and are never written back: the rows are handed to business objects instead.
    void setClientOnly(bool on) { clientOnly_ = on; }
    bool clientOnly() const { return clientOnly_; }
    const std::string& baseTable() const { return baseTable_; }

    int fieldCount() const { return static_cast<int>(fields_->size()); }
    const Field& field(int i) const { return (*fields_)[i]; }
    int fieldIndex(std::string_view name) const;   // case-insensitive; the first of duplicate names; -1 when missing

    // Rows as the filter and sort show them.
    int recordCount() const { return static_cast<int>(view_.size()); }
    int position() const { return pos_; }          // 0-based, -1 when empty
    int recNo() const { return pos_ + 1; }
    bool isEmpty() const { return view_.empty(); }
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    void first();
    void last();
    void next();
    void prior();
    bool moveTo(int position);

    CellRef cell(int position, int field) const;
    Value value(int position, int field) const;
    Value value(int field) const { return pos_ < 0 ? Value() : value(pos_, field); }
    Value value(std::string_view name) const;     // throws when the field is missing

    // Client filter in the ADO grammar; a filter that cannot be read throws SqlError and leaves the rows unfiltered.
    void setFilter(const std::string& filter);
    const std::string& filter() const { return filterText_; }
    // "field [ASC|DESC] {, field [ASC|DESC]}"; empty: the order of the result
    void setSort(const std::string& sort);
    const std::string& sort() const { return sortText_; }
    // First row whose fields equal the values (texts case-insensitively, or as prefixes when partial).
    bool locate(const std::vector<std::string>& fields, const std::vector<Value>& values, bool partial = false);

    using Bookmark = int64_t;
    Bookmark bookmark() const { return pos_ < 0 ? -1 : view_[pos_]; }
    bool gotoBookmark(Bookmark b);

    enum State { Browse, Edit, Insert };
    State state() const { return state_; }
    void append();
    void edit();
    void setValue(int field, const Value& v);
    void setValue(std::string_view name, const Value& v);
    void post();
    void cancel();
    void remove();

    // The rows of the view in order, for reports and exports: storage row indexes.
    const std::vector<int32_t>& viewRows() const { return view_; }

private:
    friend class DatasetLoader;
    CellRef cellAt(int32_t row, int field) const {
        if (flags(row) & kEdited) return editedCell(row, field);
        return row < stored_.rows() ? stored_.cell(row, field) : CellRef();
    }
    CellRef editedCell(int32_t row, int field) const;
    Value valueAt(int32_t row, int field) const;
    void setCell(int32_t row, int field, const Value& v);
    uint64_t editKey(int32_t row, int field) const { return static_cast<uint64_t>(row) * fields_->size() + static_cast<uint64_t>(field); }
    void rebuildView();
    void setPos(int p);
    std::vector<std::string> keyColumns() const;

    Connection* conn_ = nullptr;
    sqlite3* handle_ = nullptr;
    bool open_ = false, readOnly_ = false, clientOnly_ = false;
    std::string baseTable_, baseSchema_;
    // shared with the description of the result and the other datasets of the same statement
    std::shared_ptr<const std::vector<Field>> fields_;
    // The rows as read, column by column; rows appended and cells set since live beside them.
    ColumnStore stored_;
    std::unordered_map<uint64_t, Value> edits_;   // by editKey; a row past the stored ones is null but for its edits
    enum : uint8_t { kDeleted = 1, kEdited = 2 };
    std::vector<uint8_t> rowFlags_;   // made at the first row marked: rows past its end have none
    uint8_t flags(int32_t row) const { return static_cast<size_t>(row) < rowFlags_.size() ? rowFlags_[row] : 0; }
    void mark(int32_t row, uint8_t flag) {
        if (static_cast<size_t>(row) >= rowFlags_.size()) rowFlags_.resize(static_cast<size_t>(rowCount_), 0);
        rowFlags_[row] |= flag;
    }
    int32_t rowCount_ = 0;   // stored and appended
    std::vector<int32_t> view_;
    int pos_ = -1;
    bool eof_ = true, bof_ = true;
    std::string filterText_, sortText_;
    struct FilterNode;
    bool matches(int32_t row, const FilterNode& filter) const;   // the row passes the filter
    std::shared_ptr<FilterNode> filter_;
    std::vector<std::pair<int, bool>> sortKeys_;
    State state_ = Browse;
    std::vector<Value> original_;                  // the row as it was before Edit
    std::vector<std::optional<Value>> originalEdits_;   // and its edits then
};

} // namespace engine
