/*
 * Holds a query result in memory, filled row by row from an SQLite statement or from cell
 * references. The first kRowRows rows are kept as fixed-size slots with a side buffer of text
 * bytes; toColumns then moves them into one buffer set per column, and later rows go straight into
 * columns. Each column takes its layout from its first value and changes it as values arrive:
 * packed integers of growing width, doubles with a bit marking whole numbers, references into a
 * deduplicating text store, or a mixed layout with a type tag and eight bytes a row. Buffers grow
 * by realloc, switch to anonymous maps from 256 KiB, and emptied stores are pooled per thread.
 */
#include "engine/columnstore.h"
#include "engine/errors.h"
#include <sqlite3.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>

namespace engine {

// ---------- memory ----------

namespace {
// Pieces below kMapFrom use realloc; kAhead is the least stretch of pages made ready beyond a
// write.
constexpr size_t kMapFrom = size_t(256) << 10;   // pieces from this size are mapped
constexpr size_t kPage = 4096;
constexpr size_t kAhead = size_t(64) << 10;
}

GrowBuffer::~GrowBuffer() { clear(); }

// The moved-from buffer is left empty and unmapped, so its destructor frees nothing.
GrowBuffer::GrowBuffer(GrowBuffer&& o) noexcept : data_(o.data_), size_(o.size_), cap_(o.cap_), ready_(o.ready_), mapped_(o.mapped_) {
    o.data_ = nullptr;
    o.size_ = o.cap_ = o.ready_ = 0;
    o.mapped_ = false;
}

GrowBuffer& GrowBuffer::operator=(GrowBuffer&& o) noexcept {
    if (this != &o) {
        // clear releases this buffer's memory first; the swaps then hand o the now empty state.
        clear();
        std::swap(data_, o.data_);
        std::swap(size_, o.size_);
        std::swap(cap_, o.cap_);
        std::swap(ready_, o.ready_);
        std::swap(mapped_, o.mapped_);
    }
    return *this;
}

void GrowBuffer::clear() {
    if (data_) {
        // A mapped buffer is unmapped by its full capacity, which reserve keeps page-rounded; a
        // heap buffer is freed.
        if (mapped_) munmap(data_, cap_);
        else std::free(data_);
    }
    data_ = nullptr;
    size_ = cap_ = ready_ = 0;
    mapped_ = false;
}

// Every first write to a fresh page of a mapped piece would stop for the kernel; the pages up to an
// eighth of the piece ahead (at least 64 KiB) are made ready in one call instead.
void GrowBuffer::prepare(size_t n) {
    if (n > cap_) reserve(n);
    // Heap memory is ready as soon as it is allocated, so only mapped pieces track ready_.
    if (!mapped_) { ready_ = cap_; return; }
    if (n <= ready_) return;
    size_t from = ready_ / kPage * kPage;
    // E.g. n = 100000 with ready_ 0: the stretch ahead is max(12500, 65536) = 65536, and 165536
    // rounds up to 41 pages, 167936 bytes, capped at cap_.
    size_t to = std::min(cap_, (n + std::max(n / 8, kAhead) + kPage - 1) / kPage * kPage);
    // on a kernel without the call the pages are simply faulted in as they are written
    madvise(data_ + from, to - from, MADV_POPULATE_WRITE);
    ready_ = to;
}

void GrowBuffer::release() {
    // Pages made ready beyond the page-rounded size are returned with MADV_DONTNEED, so the store
    // stops holding them.
    size_t used = (size_ + kPage - 1) / kPage * kPage;
    if (ready_ > used) madvise(data_ + used, ready_ - used, MADV_DONTNEED);
    ready_ = std::max(used, size_);
}

void GrowBuffer::reserve(size_t n) {
    // Capacity at least doubles and never drops below 64 bytes, so repeated extends cost amortised
    // constant time.
    size_t cap = std::max({n, cap_ * 2, size_t(64)});
    if (cap < kMapFrom) {
        void* p = std::realloc(data_, cap);
        if (!p) throw std::bad_alloc();
        data_ = static_cast<char*>(p);
        cap_ = ready_ = cap;
        return;
    }
    // From kMapFrom on, capacity is rounded to whole pages; a mapped buffer grows by mremap, which
    // may move it, while a heap buffer is copied once into a fresh map and freed.
    cap = (cap + kPage - 1) / kPage * kPage;
    void* p;
    if (mapped_) {
        p = mremap(data_, cap_, cap, MREMAP_MAYMOVE);
        if (p == MAP_FAILED) throw std::bad_alloc();
    } else {
        p = mmap(nullptr, cap, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        // the pages the copy writes and a stretch ahead made ready in one call
        ready_ = std::min(cap, (n + std::max(n / 8, kAhead) + kPage - 1) / kPage * kPage);
        madvise(p, ready_, MADV_POPULATE_WRITE);
        if (size_) std::memcpy(p, data_, size_);
        std::free(data_);
        mapped_ = true;
    }
    data_ = static_cast<char*>(p);
    cap_ = cap;
}

void GrowBuffer::resizeZeroed(size_t n) {
    // Shrinking only lowers size_ and keeps the capacity, which is what lets pooled buffers be
    // reused.
    if (n <= size_) { size_ = n; return; }
    size_t old = size_;
    extend(n - old);
    std::memset(data_ + old, 0, n - old);
}

// ---------- shared texts ----------

namespace {

// Mixes the text eight bytes at a time with its length as seed, then the zero-filled tail of fewer
// than eight bytes, and folds the result to the 32 bits the table keeps.
uint32_t hashText(const char* s, size_t n) {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    while (n >= 8) {
        uint64_t w;
        std::memcpy(&w, s, 8);
        h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 29;
        s += 8;
        n -= 8;
    }
    uint64_t w = 0;
    std::memcpy(&w, s, n);
    h = (h ^ w) * 0x94D049BB133111EBull;
    h ^= h >> 32;
    return static_cast<uint32_t>(h);
}

} // namespace

uint32_t ColumnStore::Texts::store(const char* s, size_t n) {
    size_t at = bytes.size();
    // References are 32-bit offsets, so a text that could push the bytes past UINT32_MAX is
    // refused, allowing ten bytes for its length prefix.
    if (at + n + 10 > UINT32_MAX) throw SqlError("The texts of a result column exceed what a result can hold.", 701);
    if (n < 0x80) {   // most texts: their length in one byte
        char* p = bytes.extend(n + 1);
        *p = static_cast<char>(n);
        if (n) std::memcpy(p + 1, s, n);
        return static_cast<uint32_t>(at);
    }
    // Longer texts get a base-128 length, low seven bits first, the high bit set on every byte but
    // the last; e.g. n = 300 writes 0xAC then 0x02.
    unsigned char len[10];
    size_t k = 0;
    size_t v = n;
    do {
        len[k++] = static_cast<unsigned char>((v & 0x7F) | (v >= 0x80 ? 0x80 : 0));
        v >>= 7;
    } while (v);
    char* p = bytes.extend(k + n);
    std::memcpy(p, len, k);
    if (n) std::memcpy(p + k, s, n);
    return static_cast<uint32_t>(at);
}

void ColumnStore::Texts::grow() {
    // The table starts at 16 entries and doubles; every entry is reinserted by linear probing from
    // the hash in its high 32 bits, and a zero word marks an empty slot.
    std::vector<uint64_t> next(table.empty() ? 16 : table.size() * 2, 0);
    size_t mask = next.size() - 1;
    for (uint64_t e : table) {
        if (!e) continue;
        size_t i = (e >> 32) & mask;
        while (next[i]) i = (i + 1) & mask;
        next[i] = e;
    }
    table.swap(next);
}

uint32_t ColumnStore::Texts::add(const char* s, size_t n) {
    // the text added last, compared by its last byte first: texts of one length that differ mostly differ there
    if (n == lastLen && last != UINT32_MAX && (n == 0 || bytes.data()[lastAt + n - 1] == s[n - 1]) &&
        std::memcmp(bytes.data() + lastAt, s, n) == 0)
        return last;
    // After a miss the found or new reference becomes the cached last text; lastAt is the offset
    // of its bytes after the length prefix, as at() gives it.
    uint32_t ref = find(s, n);
    last = ref;
    lastLen = static_cast<uint32_t>(n);
    lastAt = static_cast<uint32_t>(at(ref).data() - bytes.data());
    return ref;
}

namespace {
constexpr uint32_t kLookFrom = 1024;   // texts of a column kept as they come before any is looked up
}

uint32_t ColumnStore::Texts::find(const char* s, size_t n) {
    // With sharing off each text is appended without lookup, so equal texts may get different
    // references.
    if (!sharing) return store(s, n);
    // the texts of a small result are kept as they come: looking them up costs more than it would save
    if (++looked <= kLookFrom) return store(s, n);
    // a column whose texts seldom repeat (but for runs of one text, found above) keeps each as it comes
    if (looked == kLookFrom + kTrial && used > kTrial / 2) {
        // Once kTrial texts have been looked up, more than half of them distinct means lookups
        // seldom pay, so the table is dropped and the column stops sharing.
        sharing = false;
        std::vector<uint64_t>().swap(table);
        return store(s, n);
    }
    if (table.empty()) grow();
    uint32_t h = hashText(s, n);
    size_t mask = table.size() - 1;
    // References are stored plus one so that reference 0 differs from an empty slot; a matching
    // 32-bit hash is confirmed by comparing the bytes.
    for (size_t i = h & mask;; i = (i + 1) & mask) {
        uint64_t e = table[i];
        if (!e) {
            uint32_t ref = store(s, n);
            table[i] = (static_cast<uint64_t>(h) << 32) | (static_cast<uint64_t>(ref) + 1);
            // The table grows once over half full, which keeps probe runs short and leaves an
            // empty slot for every search to end on.
            if (++used * 2 > table.size()) grow();
            return ref;
        }
        if (static_cast<uint32_t>(e >> 32) == h) {
            uint32_t ref = static_cast<uint32_t>((e & 0xFFFFFFFFull) - 1);
            std::string_view t = at(ref);
            if (t.size() == n && std::memcmp(t.data(), s, n) == 0) return ref;
        }
    }
}

// ---------- columns ----------

namespace {

uint8_t widthOf(int64_t v) {
    // The fewest bytes whose signed range holds v; e.g. 200 needs 2 and -100 needs 1.
    if (v == static_cast<int8_t>(v)) return 1;
    if (v == static_cast<int16_t>(v)) return 2;
    if (v == static_cast<int32_t>(v)) return 4;
    return 8;
}

// Whole numbers beyond ±2^53 lose digits as doubles, so a column holding one becomes mixed rather
// than real.
constexpr int64_t kExactInDouble = int64_t(1) << 53;

void writePacked(char* p, uint8_t width, int64_t v) {
    switch (width) {
    case 1: *p = static_cast<char>(static_cast<int8_t>(v)); break;
    case 2: { int16_t x = static_cast<int16_t>(v); std::memcpy(p, &x, 2); break; }
    case 4: { int32_t x = static_cast<int32_t>(v); std::memcpy(p, &x, 4); break; }
    default: std::memcpy(p, &v, 8); break;
    }
}

uint64_t bitsOf(double d) { uint64_t b; std::memcpy(&b, &d, 8); return b; }
double doubleOf(uint64_t b) { double d; std::memcpy(&d, &b, 8); return d; }

} // namespace

namespace {
constexpr size_t kKeptBytes = 1024;   // a column with a buffer larger than this is not kept
constexpr size_t kKeptStores = 8;
constexpr size_t kKeptColumns = 256;

// What this thread keeps of the stores it is done with, for its next ones; null while the thread ends
// (a store freed then frees its memory).
template <class T> std::vector<T>* threadPool() {
    // gone is set by the pool's destructor at thread exit; callers then get null and free their
    // memory instead of pooling it.
    static thread_local bool gone = false;
    struct Pool {
        std::vector<T> items;
        ~Pool() { gone = true; }
    };
    if (gone) return nullptr;
    thread_local Pool p;
    return &p.items;
}
}

std::vector<std::vector<ColumnStore::Column>>* ColumnStore::pool() { return threadPool<std::vector<Column>>(); }

bool ColumnStore::emptied(Column& c) {
    // A column is kept only while every buffer is within kKeptBytes and its text table within 16
    // entries; one larger column keeps the whole store out of the pool.
    for (const GrowBuffer* b : {&c.data, &c.tags, &c.nulls, &c.ints, &c.texts.bytes})
        if (b->capacity() > kKeptBytes) return false;
    if (c.texts.table.size() > 16) return false;
    // A kept column returns to the state of a fresh one but keeps its capacity; its table is
    // zeroed, not freed.
    c.kind = Column::None;
    c.width = 0;
    c.textType = Value::Text;
    c.count = 0;
    for (GrowBuffer* b : {&c.data, &c.tags, &c.nulls, &c.ints, &c.texts.bytes}) b->resizeZeroed(0);
    std::fill(c.texts.table.begin(), c.texts.table.end(), 0);
    c.texts.used = c.texts.looked = 0;
    c.texts.last = UINT32_MAX;
    c.texts.lastAt = c.texts.lastLen = 0;
    c.texts.sharing = true;
    return true;
}

// The buffers of the rows kept row by row, kept in turn for the next store of the thread.
namespace {
constexpr size_t kKeptRowBytes = size_t(128) << 10;
std::vector<std::pair<GrowBuffer, GrowBuffer>>* rowPool() { return threadPool<std::pair<GrowBuffer, GrowBuffer>>(); }
}

void ColumnStore::giveBack() {
    // Stores without columns or with more than kKeptColumns are not pooled, and a thread keeps at
    // most kKeptStores.
    auto* p = columns_.empty() || columns_.size() > kKeptColumns ? nullptr : pool();
    bool keep = p && p->size() < kKeptStores;
    for (size_t i = 0; keep && i < columns_.size(); ++i) keep = emptied(columns_[i]);
    if (keep) p->push_back(std::move(columns_));
    // Columns not moved into the pool are freed here.
    columns_.clear();
    if (slots_.capacity() || rowTexts_.capacity()) {
        auto* r = rowPool();
        // Row buffers go back only when both are within kKeptRowBytes; otherwise the clears below
        // free them.
        if (r && r->size() < kKeptStores && slots_.capacity() <= kKeptRowBytes && rowTexts_.capacity() <= kKeptRowBytes) {
            slots_.resizeZeroed(0);
            rowTexts_.resizeZeroed(0);
            r->emplace_back(std::move(slots_), std::move(rowTexts_));
        }
        slots_.clear();
        rowTexts_.clear();
    }
}

ColumnStore::~ColumnStore() { giveBack(); }

void ColumnStore::reset(int columns) {
    giveBack();
    // The store starts in the row layout; row buffers come from the thread's pool only when the
    // result has a column.
    width_ = std::max(columns, 0);
    rows_ = 0;
    byRows_ = true;
    if (auto* r = width_ ? rowPool() : nullptr; r && !r->empty()) {
        slots_ = std::move(r->back().first);
        rowTexts_ = std::move(r->back().second);
        r->pop_back();
    }
}

ColumnStore::Slot* ColumnStore::newRow() {
    // Each row takes width_ consecutive slots; extend may move the buffer, so a slot pointer holds
    // only until the next row.
    return reinterpret_cast<Slot*>(slots_.extend(sizeof(Slot) * static_cast<size_t>(width_)));
}

void ColumnStore::putRowText(Slot* x, Value::Type t, const char* s, size_t n) {
    x->type = t;
    // bits holds an offset into rowTexts_, not a pointer, because rowTexts_ may move as it grows.
    x->bits = rowTexts_.size();
    x->len = static_cast<uint32_t>(n);
    char* p = rowTexts_.extend(n);
    if (n) std::memcpy(p, s, n);
}

// The rows kept row by row go into columns, and the rows that follow with them.
void ColumnStore::toColumns() {
    size_t n = static_cast<size_t>(width_);
    byRows_ = false;
    if (n == 0) return;
    // the kept store that fits best: the fewest columns that are enough, else the most
    if (auto* p = pool(); p && !p->empty()) {
        // E.g. 5 columns needed with pooled sizes 3, 8, 6: 8 replaces 3 as larger, then 6 replaces
        // 8 as the smaller of those that suffice.
        size_t best = 0;
        for (size_t i = 1; i < p->size(); ++i) {
            size_t have = (*p)[i].size(), had = (*p)[best].size();
            if (had >= n ? (have >= n && have < had) : have > had) best = i;
        }
        columns_ = std::move((*p)[best]);
        p->erase(p->begin() + static_cast<std::ptrdiff_t>(best));
    }
    // resize drops surplus pooled columns and adds fresh ones, leaving exactly one per result
    // column.
    columns_.resize(n);
    const Slot* x = reinterpret_cast<const Slot*>(slots_.data());
    // Rows are replayed in order through the same put functions later rows use, so the columns end
    // as if filled column-wise from the start; null slots store nothing.
    for (int32_t row = 0; row < rows_; ++row)
        for (size_t i = 0; i < n; ++i, ++x) {
            Column& c = columns_[i];
            switch (x->type) {
            case Value::Int: putInt(c, row, static_cast<int64_t>(x->bits)); break;
            case Value::Float: putReal(c, row, doubleOf(x->bits)); break;
            case Value::Text: case Value::Blob: putText(c, row, x->type, rowTexts_.data() + x->bits, x->len); break;
            default: break;
            }
        }
    slots_.resizeZeroed(0);
    rowTexts_.resizeZeroed(0);
}

void ColumnStore::setBits(GrowBuffer& words, int32_t from, int32_t to) {
    if (from >= to) return;
    // Bits live in 64-bit words and the buffer grows zeroed to cover bit to-1; e.g. to = 65 needs
    // two words, 16 bytes.
    size_t need = (static_cast<size_t>(to) + 63) / 64 * 8;
    if (words.size() < need) words.resizeZeroed(need);
    uint64_t* w = reinterpret_cast<uint64_t*>(words.data());
    for (int32_t r = from; r < to; ++r) w[r >> 6] |= uint64_t(1) << (r & 63);
}

int64_t ColumnStore::packed(const Column& c, int32_t row) {
    const char* p = c.data.data() + static_cast<size_t>(row) * c.width;
    switch (c.width) {
    case 1: return static_cast<int8_t>(*p);
    case 2: { int16_t v; std::memcpy(&v, p, 2); return v; }
    case 4: { int32_t v; std::memcpy(&v, p, 4); return v; }
    default: { int64_t v; std::memcpy(&v, p, 8); return v; }
    }
}

void ColumnStore::putPacked(Column& c, int64_t v) {
    uint8_t w = widthOf(v);
    if (w > c.width) widen(c, w);
    writePacked(c.data.extend(c.width), c.width, v);
    ++c.count;
}

// Rows without a value so far (nulls) are given their place, so that the value of row lands at row.
void ColumnStore::padTo(Column& c, int32_t row) {
    // count is how many rows the column already covers; rows from count up to row held nulls and
    // are marked in nulls.
    if (c.count >= row) return;
    // Int and Text columns use their packed width a row, Real and Mixed eight bytes.
    size_t each = c.kind == Column::Int || c.kind == Column::Text ? c.width : 8;
    c.data.resizeZeroed(static_cast<size_t>(row) * each);
    if (c.kind == Column::Mixed) c.tags.resizeZeroed(static_cast<size_t>(row));   // zero: Value::Null
    setBits(c.nulls, c.count, row);
    c.count = row;
}

void ColumnStore::widen(Column& c, uint8_t width) {
    GrowBuffer next;
    // Every stored value is rewritten at the new width; the width only grows, so all values fit.
    char* p = next.extend(static_cast<size_t>(c.count) * width);
    for (int32_t r = 0; r < c.count; ++r, p += width) writePacked(p, width, packed(c, r));
    c.data = std::move(next);
    c.width = width;
}

// Whole numbers become decimals when the column turns out to hold both; the whole ones stay marked.
void ColumnStore::toReal(Column& c) {
    // One stored whole number beyond ±2^53 sends the column to the mixed layout instead, so no
    // value is rounded.
    for (int32_t r = 0; r < c.count; ++r)
        if (!bit(c.nulls, r)) {
            int64_t v = packed(c, r);
            if (v > kExactInDouble || v < -kExactInDouble) { toMixed(c); return; }
        }
    GrowBuffer next;
    double* p = reinterpret_cast<double*>(next.extend(static_cast<size_t>(c.count) * 8));
    for (int32_t r = 0; r < c.count; ++r) p[r] = static_cast<double>(packed(c, r));
    c.data = std::move(next);
    // Every row so far is marked whole, nulls included; reads test the nulls bit first.
    setBits(c.ints, 0, c.count);
    c.kind = Column::Real;
}

// A column of values of several types keeps a type and eight bytes for every row.
void ColumnStore::toMixed(Column& c) {
    GrowBuffer slots, tags;
    uint64_t* s = reinterpret_cast<uint64_t*>(slots.extend(static_cast<size_t>(c.count) * 8));
    char* t = tags.extend(static_cast<size_t>(c.count));
    for (int32_t r = 0; r < c.count; ++r) {
        if (bit(c.nulls, r)) { t[r] = Value::Null; s[r] = 0; continue; }
        switch (c.kind) {
        case Column::Int: t[r] = Value::Int; s[r] = static_cast<uint64_t>(packed(c, r)); break;
        case Column::Real: {
            double d = reinterpret_cast<const double*>(c.data.data())[r];
            // Real rows with their ints bit set go back to Int tags, so whole numbers keep their
            // type.
            if (bit(c.ints, r)) { t[r] = Value::Int; s[r] = static_cast<uint64_t>(static_cast<int64_t>(d)); }
            else { t[r] = Value::Float; s[r] = bitsOf(d); }
            break;
        }
        // Text references stay as they were; the text store is unchanged and only the row layout
        // moves to eight bytes.
        case Column::Text: t[r] = c.textType; s[r] = static_cast<uint64_t>(packed(c, r)); break;
        default: t[r] = Value::Null; s[r] = 0; break;
        }
    }
    c.data = std::move(slots);
    c.tags = std::move(tags);
    c.ints.clear();
    c.kind = Column::Mixed;
    c.width = 8;
}

void ColumnStore::putSlot(Column& c, Value::Type t, uint64_t bits) {
    std::memcpy(c.data.extend(8), &bits, 8);
    *c.tags.extend(1) = static_cast<char>(t);
    ++c.count;
}

void ColumnStore::putInt(Column& c, int32_t row, int64_t v) {
    switch (c.kind) {
    case Column::None: c.kind = Column::Int; c.width = 1; break;
    case Column::Int: break;
    case Column::Real:
        // A real column takes a whole number as a double only within ±2^53; beyond that it becomes
        // mixed.
        if (v > kExactInDouble || v < -kExactInDouble) toMixed(c);
        break;
    case Column::Text: toMixed(c); break;
    case Column::Mixed: break;
    }
    // padTo runs after any conversion, so the padding uses the column's final layout.
    padTo(c, row);
    switch (c.kind) {
    case Column::Int: putPacked(c, v); break;
    case Column::Real: {
        double d = static_cast<double>(v);
        std::memcpy(c.data.extend(8), &d, 8);
        // The ints bit lets columnCell return the value as an integer.
        setBits(c.ints, row, row + 1);
        ++c.count;
        break;
    }
    default: putSlot(c, Value::Int, static_cast<uint64_t>(v)); break;
    }
}

void ColumnStore::putReal(Column& c, int32_t row, double v) {
    switch (c.kind) {
    case Column::None: c.kind = Column::Real; break;
    case Column::Int: toReal(c); break;
    case Column::Text: toMixed(c); break;
    default: break;
    }
    padTo(c, row);
    if (c.kind == Column::Real) {
        std::memcpy(c.data.extend(8), &v, 8);
        ++c.count;
    } else {
        putSlot(c, Value::Float, bitsOf(v));
    }
}

void ColumnStore::putText(Column& c, int32_t row, Value::Type t, const char* s, size_t n) {
    // A text column holds one text type; a blob in a text column, or a text in a numeric one,
    // turns it mixed.
    if (c.kind == Column::None) { c.kind = Column::Text; c.width = 1; c.textType = t; }
    else if (c.kind != Column::Mixed && (c.kind != Column::Text || c.textType != t)) toMixed(c);
    padTo(c, row);
    uint32_t ref = c.texts.add(s, n);
    if (c.kind == Column::Text) putPacked(c, ref);
    else putSlot(c, t, ref);
}

void ColumnStore::appendRow(sqlite3_stmt* st) {
    if (byRows_) {
        // Up to kRowRows rows stay in the row layout; the row after that converts everything to
        // columns and continues below.
        if (rows_ < kRowRows) {
            Slot* x = newRow();
            for (int i = 0; i < width_; ++i, ++x) {
                sqlite3_value* v = sqlite3_column_value(st, i);
                switch (sqlite3_value_type(v)) {
                case SQLITE_INTEGER: x->type = Value::Int; x->bits = static_cast<uint64_t>(sqlite3_value_int64(v)); break;
                case SQLITE_FLOAT: x->type = Value::Float; x->bits = bitsOf(sqlite3_value_double(v)); break;
                case SQLITE_TEXT: {
                    const char* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
                    putRowText(x, Value::Text, t, static_cast<size_t>(sqlite3_value_bytes(v)));
                    break;
                }
                case SQLITE_BLOB: {
                    const char* t = static_cast<const char*>(sqlite3_value_blob(v));
                    putRowText(x, Value::Blob, t, static_cast<size_t>(sqlite3_value_bytes(v)));
                    break;
                }
                default: x->type = Value::Null; break;
                }
            }
            ++rows_;
            return;
        }
        toColumns();
    }
    int32_t row = rows_;
    int n = static_cast<int>(columns_.size());
    // each cell read through its value: one call of the statement a cell, the rest on the value
    for (int i = 0; i < n; ++i) {
        Column& c = columns_[i];
        sqlite3_value* v = sqlite3_column_value(st, i);
        switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER: {
            int64_t x = sqlite3_value_int64(v);
            // the common case inline: a column of whole numbers that are as wide as before
            if (c.kind == Column::Int && c.count == row && c.width >= widthOf(x)) {
                writePacked(c.data.extend(c.width), c.width, x);
                ++c.count;
            } else {
                putInt(c, row, x);
            }
            break;
        }
        case SQLITE_FLOAT: {
            double x = sqlite3_value_double(v);
            if (c.kind == Column::Real && c.count == row) {
                std::memcpy(c.data.extend(8), &x, 8);
                ++c.count;
            } else {
                putReal(c, row, x);
            }
            break;
        }
        case SQLITE_TEXT: {
            const char* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
            size_t len = static_cast<size_t>(sqlite3_value_bytes(v));
            // the common case inline: a column of texts whose references are as wide as before
            if (c.kind == Column::Text && c.count == row && c.textType == Value::Text) {
                uint32_t ref = c.texts.add(t, len);
                // A new text's offset may need more bytes than the column's width, in which case
                // putPacked widens the column.
                if (c.width >= widthOf(ref)) {
                    writePacked(c.data.extend(c.width), c.width, ref);
                    ++c.count;
                } else {
                    putPacked(c, ref);
                }
            } else {
                putText(c, row, Value::Text, t, len);
            }
            break;
        }
        case SQLITE_BLOB: {
            const char* t = static_cast<const char*>(sqlite3_value_blob(v));
            putText(c, row, Value::Blob, t, static_cast<size_t>(sqlite3_value_bytes(v)));
            break;
        }
        default: break;   // null: nothing stored until a value follows
        }
    }
    // Nulls at the end are never written; columnCell treats rows at or past count as null.
    ++rows_;
}

// The same staging as the statement overload, from cells already decoded; in the column phase
// every cell goes through the general put functions.
void ColumnStore::appendRow(const CellRef* cells) {
    if (byRows_) {
        if (rows_ < kRowRows) {
            Slot* x = newRow();
            for (int i = 0; i < width_; ++i, ++x) {
                const CellRef& c = cells[i];
                switch (c.type) {
                case Value::Int: x->type = Value::Int; x->bits = static_cast<uint64_t>(c.i); break;
                case Value::Float: x->type = Value::Float; x->bits = bitsOf(c.d); break;
                case Value::Text: case Value::Blob: putRowText(x, c.type, c.s.data(), c.s.size()); break;
                default: x->type = Value::Null; break;
                }
            }
            ++rows_;
            return;
        }
        toColumns();
    }
    int32_t row = rows_;
    int n = static_cast<int>(columns_.size());
    for (int i = 0; i < n; ++i) {
        const CellRef& x = cells[i];
        switch (x.type) {
        case Value::Int: putInt(columns_[i], row, x.i); break;
        case Value::Float: putReal(columns_[i], row, x.d); break;
        case Value::Text: case Value::Blob: putText(columns_[i], row, x.type, x.s.data(), x.s.size()); break;
        default: break;
        }
    }
    ++rows_;
}

void ColumnStore::finish() {
    if (byRows_) {
        // A store that never left the row layout only trims its row buffers.
        slots_.trim();
        rowTexts_.trim();
        return;
    }
    for (Column& c : columns_) {
        for (GrowBuffer* b : {&c.data, &c.tags, &c.nulls, &c.ints, &c.texts.bytes}) b->trim();
        if (c.texts.table.size() > 16) {   // a small table stays for the next store the column serves
            c.texts.table.clear();
            c.texts.table.shrink_to_fit();
        }
        // Sharing is switched off and the last-text cache cleared, so any further add appends
        // without lookup.
        c.texts.sharing = false;
        c.texts.last = UINT32_MAX;
    }
}

CellRef ColumnStore::columnCell(int32_t row, int column) const {
    const Column& c = columns_[column];
    CellRef r;
    // Rows at or past count were nulls at the end, and rows with the nulls bit set were padded
    // nulls; both return the CellRef as constructed.
    if (row >= c.count || bit(c.nulls, row)) return r;
    switch (c.kind) {
    case Column::Int: r.type = Value::Int; r.i = packed(c, row); break;
    case Column::Real: {
        double d = reinterpret_cast<const double*>(c.data.data())[row];
        if (bit(c.ints, row)) { r.type = Value::Int; r.i = static_cast<int64_t>(d); }
        else { r.type = Value::Float; r.d = d; }
        break;
    }
    // The packed reference is the text's offset in the column's text store, read back through
    // at().
    case Column::Text: r.type = c.textType; r.s = c.texts.at(static_cast<uint64_t>(packed(c, row))); break;
    case Column::Mixed: {
        uint64_t bits;
        std::memcpy(&bits, c.data.data() + static_cast<size_t>(row) * 8, 8);
        r.type = static_cast<Value::Type>(c.tags.data()[row]);
        if (r.type == Value::Int) r.i = static_cast<int64_t>(bits);
        else if (r.type == Value::Float) r.d = doubleOf(bits);
        else if (r.type == Value::Text || r.type == Value::Blob) r.s = c.texts.at(bits);
        break;
    }
    default: break;
    }
    return r;
}

} // namespace engine
