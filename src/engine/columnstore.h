#pragma once
// The rows of a result held column by column, as compactly as their values allow: a null costs a bit,
// whole numbers take the fewest bytes that hold every number of their column, decimals eight, and a
// text that repeats in its column is kept once. The rows are written once, in order, while the result
// is read; edits live beside them (see Dataset).
#include "engine/value.h"
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

struct sqlite3_stmt;

namespace engine {

// Memory that grows in place: small pieces on the heap, large ones mapped, so that growing a large
// piece moves its pages instead of copying them, and pages never written cost nothing. The pages of a
// mapped piece are made ready a stretch ahead of the writer in one call, not one fault at a time.
class GrowBuffer {
public:
    GrowBuffer() = default;
    ~GrowBuffer();
    GrowBuffer(GrowBuffer&& o) noexcept;
    GrowBuffer& operator=(GrowBuffer&& o) noexcept;
    GrowBuffer(const GrowBuffer&) = delete;
    GrowBuffer& operator=(const GrowBuffer&) = delete;

    char* data() const { return data_; }
    size_t size() const { return size_; }
    size_t capacity() const { return cap_; }
    // n more bytes at the end, not cleared
    char* extend(size_t n) {
        if (size_ + n > ready_) prepare(size_ + n);
        char* p = data_ + size_;
        size_ += n;
        return p;
    }
    void resizeZeroed(size_t n);   // grows with zero bytes, or shrinks
    void clear();
    // Writing done: pages made ready but not written go back to the system.
    void trim() { if (mapped_) release(); }

private:
    void release();
    void prepare(size_t n);
    void reserve(size_t n);
    char* data_ = nullptr;
    size_t size_ = 0, cap_ = 0;
    size_t ready_ = 0;   // bytes that can be written without a call: the capacity, or the pages made ready
    bool mapped_ = false;
};

class ColumnStore {
public:
    ColumnStore() = default;
    ~ColumnStore();
    ColumnStore(ColumnStore&&) noexcept = default;
    ColumnStore& operator=(ColumnStore&&) noexcept = default;

    void reset(int columns);
    int32_t rows() const { return rows_; }

    // Loading: one call per row, every column of it.
    void appendRow(sqlite3_stmt* st);
    void appendRow(const CellRef* cells);
    // Loading done: the look-up tables of shared texts are dropped.
    void finish();

    CellRef cell(int32_t row, int column) const {
        if (!byRows_) return columnCell(row, column);
        const Slot& x = reinterpret_cast<const Slot*>(slots_.data())[static_cast<size_t>(row) * static_cast<size_t>(width_) + static_cast<size_t>(column)];
        CellRef r;
        r.type = x.type;
        if (x.type == Value::Int) r.i = static_cast<int64_t>(x.bits);
        else if (x.type == Value::Float) std::memcpy(&r.d, &x.bits, 8);
        else if (x.type != Value::Null) r.s = std::string_view(rowTexts_.data() + x.bits, x.len);
        return r;
    }

private:
    // The first rows are kept row by row, a cell in a slot and the texts one after another, so that a
    // result of a row or a few is stored without setting up a column; the rows turn into columns when
    // there are more.
    static constexpr int32_t kRowRows = 64;
    struct Slot {
        uint64_t bits;    // Int: the number; Float: its bits; Text, Blob: the place in rowTexts_
        uint32_t len;     // Text, Blob: bytes
        Value::Type type;
    };
    Slot* newRow();
    void putRowText(Slot* x, Value::Type t, const char* s, size_t n);
    void toColumns();
    CellRef columnCell(int32_t row, int column) const;
    bool byRows_ = true;
    int width_ = 0;
    GrowBuffer slots_, rowTexts_;

    // The texts of one column: each its length (varint) and bytes; a text met before is found again
    // while most of the column's texts repeat.
    struct Texts {
        GrowBuffer bytes;
        std::vector<uint64_t> table;   // hash << 32 | (reference + 1); 0 is empty
        uint32_t used = 0, looked = 0;   // distinct texts in the table; texts looked up
        static constexpr uint32_t kTrial = 4096;
        uint32_t last = UINT32_MAX, lastAt = 0, lastLen = 0;   // the text added last: the next often repeats it
        bool sharing = true;
        uint32_t add(const char* s, size_t n);
        std::string_view at(uint64_t ref) const {
            const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data()) + ref;
            size_t n = *p++;
            if (n & 0x80) {
                n &= 0x7F;
                for (int shift = 7;; shift += 7) {
                    unsigned char b = *p++;
                    n |= static_cast<size_t>(b & 0x7F) << shift;
                    if (!(b & 0x80)) break;
                }
            }
            return std::string_view(reinterpret_cast<const char*>(p), n);
        }
    private:
        uint32_t find(const char* s, size_t n);
        uint32_t store(const char* s, size_t n);
        void grow();
    };
    struct Column {
        enum Kind : uint8_t { None, Int, Real, Text, Mixed } kind = None;
        uint8_t width = 0;         // Int and Text: bytes of a number or a text's reference (1, 2, 4, 8)
        Value::Type textType = Value::Text;   // Text: Text or Blob
        int32_t count = 0;         // rows that have a place in data (trailing nulls have none)
        GrowBuffer data;           // Int, Text: packed numbers; Real: doubles; Mixed: 8-byte slots
        GrowBuffer tags;           // Mixed: the type of each row
        GrowBuffer nulls;          // a bit per row below count: the row is null
        GrowBuffer ints;           // Real: a bit per row: the value is a whole number (Int)
        Texts texts;
    };
    static bool bit(const GrowBuffer& words, int32_t row) {
        size_t w = static_cast<size_t>(row) >> 6;
        return w < words.size() / 8 && (reinterpret_cast<const uint64_t*>(words.data())[w] >> (row & 63) & 1);
    }
    static void setBits(GrowBuffer& words, int32_t from, int32_t to);
    static int64_t packed(const Column& c, int32_t row);
    static void padTo(Column& c, int32_t row);
    static void putInt(Column& c, int32_t row, int64_t v);
    static void putReal(Column& c, int32_t row, double v);
    static void putText(Column& c, int32_t row, Value::Type t, const char* s, size_t n);
    static void putPacked(Column& c, int64_t v);
    static void widen(Column& c, uint8_t width);
    static void toReal(Column& c);
    static void toMixed(Column& c);
    static void putSlot(Column& c, Value::Type t, uint64_t bits);

    // The columns of a small store are kept for the next store of this thread, their memory with them:
    // a result of a row or a few then costs no allocation and no setting up of its columns.
    static std::vector<std::vector<Column>>* pool();   // null while the thread ends
    static bool emptied(Column& c);                    // as new, its small buffers kept; false when it is not small
    void giveBack();                                   // columns_ to the pool, or freed; columns_ empty

    std::vector<Column> columns_;
    int32_t rows_ = 0;
};

} // namespace engine
