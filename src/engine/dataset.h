#pragma once
// The client-side dataset: rows of a result held in memory, with navigation, client filter and
// sort, locate, bookmarks, and editing written back to the table the rows came from.
#include "engine/connection.h"
#include "engine/value.h"
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Field {
    std::string name;
    SqlType type;
    std::string originColumn;   // column of the base table, empty when computed or from another table
    bool readOnly = true;
};

// A light view of one cell, valid until the dataset changes.
struct CellRef {
    Value::Type type = Value::Null;
    int64_t i = 0;
    double d = 0;
    std::string_view s;
    bool isNull() const { return type == Value::Null; }
    double number() const;
    std::string text() const;   // numbers without needless trailing zeros
};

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

    int fieldCount() const { return static_cast<int>(fields_.size()); }
    const Field& field(int i) const { return fields_[i]; }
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
    // 16 bytes a cell; texts live in 4 MiB blocks so that loading never moves what it has read
    // (trivial, so that new chunks are not written twice; loading sets every cell it makes)
    struct Cell {
        Value::Type type;
        uint16_t block;
        uint32_t len;
        union { int64_t i; double d; uint64_t off; };
    };
    static Cell nullCell() { Cell c; c.type = Value::Null; c.block = 0; c.len = 0; c.i = 0; return c; }
    // Rows live in chunks that double in size: chunk k holds kFirstRows << k rows.
    static constexpr int32_t kFirstRows = 1024;
    static int chunkOf(int32_t row, int32_t& offset) {
        uint32_t q = static_cast<uint32_t>(row) / kFirstRows + 1;
        int k = 31 - __builtin_clz(q);
        offset = row - kFirstRows * ((1 << k) - 1);
        return k;
    }
    Cell& at(int32_t row, int field) {
        int32_t off;
        int k = chunkOf(row, off);
        return chunks_[k][static_cast<size_t>(off) * fields_.size() + field];
    }
    const Cell& at(int32_t row, int field) const { return const_cast<Dataset*>(this)->at(row, field); }
    Cell* newRow();
    std::string_view textOf(const Cell& c) const { return std::string_view(blocks_[c.block].data + c.off, c.len); }
    void putText(Cell& c, Value::Type t, const char* data, size_t len);
    CellRef ref(const Cell& c) const;
    Cell store(const Value& v);
    Value toValue(const Cell& c) const;
    void rebuildView();
    void setPos(int p);
    std::vector<std::string> keyColumns() const;
    std::vector<Value> rowValues(int32_t row, const std::vector<int>& fields, bool original) const;

    Connection* conn_ = nullptr;
    sqlite3* handle_ = nullptr;
    bool open_ = false, readOnly_ = false, clientOnly_ = false;
    std::string baseTable_, baseSchema_;
    std::vector<Field> fields_;
    // Memory of rows and texts, taken in large pieces that the kernel may back with huge pages:
    // loading a large result then costs few page faults.
    struct Buffer {
        char* data = nullptr;
        size_t size = 0, capacity = 0;
        bool mapped = false;
        explicit Buffer(size_t bytes);
        Buffer(Buffer&& o) noexcept : data(o.data), size(o.size), capacity(o.capacity), mapped(o.mapped) { o.data = nullptr; }
        Buffer(const Buffer&) = delete;
        ~Buffer();
    };
    std::vector<Cell*> chunks_;
    std::vector<Buffer> chunkMemory_;
    std::vector<Buffer> blocks_;
    int32_t rowCount_ = 0;
    std::vector<char> deleted_;
    std::vector<int32_t> view_;
    int pos_ = -1;
    bool eof_ = true, bof_ = true;
    std::string filterText_, sortText_;
    struct FilterNode;
    bool matches(int32_t row, const FilterNode& filter) const;   // the row passes the filter
    std::shared_ptr<FilterNode> filter_;
    std::vector<std::pair<int, bool>> sortKeys_;
    State state_ = Browse;
    std::vector<Cell> original_;   // the row as it was before Edit
};

} // namespace engine
