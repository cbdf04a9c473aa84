/*
 * Holds a query result in memory as a browsable recordset that can be filtered, sorted, edited and
 * written back to its base table. open runs the statement through a DatasetLoader sink that fills
 * the field list and the stored rows, then rebuildView derives view_, the ordered stored-row
 * indexes that pass the filter and sort. Every positional accessor reads through view_. Edits live
 * in edits_, keyed by row and field, and editedCell lays them over the stored cells. post turns an
 * Insert or Edit into INSERT or UPDATE statements and remove into DELETE, finding the row by
 * primary key or by all of its old values.
 */
#include "engine/dataset.h"
#include "engine/errors.h"
#include <sqlite3.h>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace engine {

// ---------- loading ----------

class DatasetLoader : public ResultSink {
public:
    explicit DatasetLoader(Dataset& d) : d_(d) {}
    // Set by the first accepted begin; any later result set is refused by returning false, and
    // open throws when it is still false afterwards.
    bool taken = false;
    // Builds the field list only when meta carries none and writes it back into meta.fields, so
    // the dataset ends up holding that same shared list.
    bool begin(const ResultMeta& meta) override {
        if (taken) return false;
        taken = true;
        d_.handle_ = meta.handle;
        d_.baseTable_ = meta.baseTable;
        d_.baseSchema_ = meta.baseSchema;
        if (!meta.fields) {
            auto fields = std::make_shared<std::vector<Field>>();
            fields->reserve(meta.names.size());
            for (size_t i = 0; i < meta.names.size(); ++i) {
                Field f;
                f.name = meta.names[i];
                f.type = meta.types[i];
                // Only here does a field get an origin column and become writable: its origin
                // table must equal the base table, compared case-insensitively. Joined or computed
                // columns never match, and post and remove skip them.
                if (!meta.baseTable.empty() && equalsNoCase(meta.originTable[i], meta.baseTable)) {
                    f.originColumn = meta.originColumn[i];
                    f.readOnly = false;
                }
                fields->push_back(std::move(f));
            }
            meta.fields = std::move(fields);
        }
        d_.fields_ = meta.fields;
        // Storage is sized to the field count before any row arrives, so both row overloads below
        // append rows of that width.
        d_.stored_.reset(static_cast<int>(d_.fields_->size()));
        return true;
    }
    // Rows arrive either as a live statement row or as an array of cell references with its width;
    // both are appended to the same storage.
    void row(sqlite3_stmt* st) override { d_.stored_.appendRow(st); }
    bool cells(const CellRef* row, int) override { d_.stored_.appendRow(row); return true; }
private:
    Dataset& d_;
};

namespace {
// One shared empty list, so fields_ is never null and fieldIndex or fieldCount can dereference it
// even on a closed dataset.
const std::shared_ptr<const std::vector<Field>>& noFields() {
    static const auto none = std::make_shared<const std::vector<Field>>();
    return none;
}
}

Dataset::Dataset() : fields_(noFields()) {}
Dataset::~Dataset() = default;

// Returns to the closed state with no record: pos_ is -1 and both bof_ and eof_ are true. conn_
// and handle_ are left as they are; open replaces them.
void Dataset::close() {
    open_ = false;
    fields_ = noFields();
    stored_.reset(0);
    edits_.clear();
    rowFlags_.clear();
    rowCount_ = 0;
    view_.clear();
    pos_ = -1;
    eof_ = bof_ = true;
    filterText_.clear();
    sortText_.clear();
    filter_.reset();
    sortKeys_.clear();
    state_ = Browse;
    baseTable_.clear();
}

// close runs first, so a throw from run or from the no-result check leaves a closed, empty dataset
// with open_ false.
void Dataset::open(Connection& conn, const std::string& tsql, const Params& params) {
    close();
    conn_ = &conn;
    DatasetLoader loader(*this);
    conn.run(tsql, params, &loader);
    if (!loader.taken) throw SqlError("The statement did not return a result set.", 16954);
    stored_.finish();
    rowCount_ = stored_.rows();
    // types the engine could not tell: read them off the values (into a list of this dataset's own)
    std::shared_ptr<std::vector<Field>> own;
    // Example: an Unknown column holding 1, 2.5 and NULL becomes Float. One holding 1 and 'a'
    // becomes Text, and the scan stops at the first text. An all-null column stays Unknown.
    for (int f = 0; f < fieldCount(); ++f) {
        if ((*fields_)[f].type.kind != SqlType::Unknown) continue;
        bool anyText = false, anyFloat = false, anyInt = false;
        for (int32_t r = 0; r < rowCount_; ++r) {
            switch (stored_.cell(r, f).type) {
            case Value::Text: anyText = true; break;
            case Value::Float: anyFloat = true; break;
            case Value::Int: anyInt = true; break;
            default: break;
            }
            if (anyText) break;
        }
        // fields_ may still be the list shared through meta.fields, so it is copied once, at the
        // first Unknown field, before any type is changed.
        if (!own) {
            own = std::make_shared<std::vector<Field>>(*fields_);
            fields_ = own;
        }
        (*own)[f].type = SqlType::of(anyText ? SqlType::Text : anyFloat ? SqlType::Float : anyInt ? SqlType::Int : SqlType::Unknown);
    }
    // close cleared the filter and sort and left pos_ at -1, so this rebuild shows every row in
    // stored order with the first one current.
    open_ = true;
    rebuildView();
}

// Linear, case-insensitive search: the first of two same-named fields wins, and -1 means not
// found.
int Dataset::fieldIndex(std::string_view name) const {
    for (size_t i = 0; i < fields_->size(); ++i)
        if (equalsNoCase((*fields_)[i].name, name)) return static_cast<int>(i);
    return -1;
}

// ---------- navigation ----------

void Dataset::setPos(int p) {
    // Out-of-range positions are clamped, not refused. An empty view has no current record, and
    // both flags are set.
    if (view_.empty()) { pos_ = -1; eof_ = bof_ = true; return; }
    pos_ = std::clamp(p, 0, static_cast<int>(view_.size()) - 1);
    eof_ = bof_ = false;
}

// bof_ stays true while the first record is current; eof_ is set only when there are no records.
void Dataset::first() { setPos(0); bof_ = true; eof_ = view_.empty(); }
void Dataset::last() { setPos(static_cast<int>(view_.size()) - 1); eof_ = view_.empty(); }
// At the last record pos_ stays where it is and only eof_ is set, so the last record remains
// current.
void Dataset::next() {
    if (view_.empty()) { eof_ = true; return; }
    if (pos_ + 1 >= static_cast<int>(view_.size())) { eof_ = true; return; }
    ++pos_;
    bof_ = false;
}
// The mirror of next: at the first record the position is kept and only bof_ is set.
void Dataset::prior() {
    if (view_.empty() || pos_ <= 0) { bof_ = true; return; }
    --pos_;
    eof_ = false;
}
// Unlike setPos, an out-of-range position is refused and the current record is kept.
bool Dataset::moveTo(int p) {
    if (p < 0 || p >= static_cast<int>(view_.size())) return false;
    setPos(p);
    return true;
}

// A pending edit wins over the stored cell. A row past the stored rows has been appended and has
// no stored cells, so an unedited field of it reads as an empty CellRef.
CellRef Dataset::editedCell(int32_t row, int field) const {
    auto it = edits_.find(editKey(row, field));
    if (it == edits_.end()) return row < stored_.rows() ? stored_.cell(row, field) : CellRef();
    const Value& v = it->second;
    CellRef r;
    r.type = v.type();
    if (v.type() == Value::Int) r.i = v.toInt();
    else if (v.type() == Value::Float) r.d = v.toDouble();
    else if (v.type() == Value::Text || v.type() == Value::Blob) r.s = v.rawText();
    return r;
}

// Turns the cell into a self-contained Value.
Value Dataset::valueAt(int32_t row, int field) const { return cellAt(row, field).value(); }

// An edit is kept beside the stored row: a text shared by other rows stays theirs.
void Dataset::setCell(int32_t row, int field, const Value& v) {
    // setCell records the value whatever state_ is. post writes these entries, cancel restores
    // them, and the kEdited mark tells edit that the row may already hold entries.
    edits_[editKey(row, field)] = v;
    mark(row, kEdited);
}

// The caller must pass a position inside the view. The Value overload below checks its range and
// returns an empty Value instead.
CellRef Dataset::cell(int position, int field) const { return cellAt(view_[position], field); }

Value Dataset::value(int position, int field) const {
    if (position < 0 || position >= recordCount() || field < 0 || field >= fieldCount()) return {};
    return valueAt(view_[position], field);
}

Value Dataset::value(std::string_view name) const {
    int f = fieldIndex(name);
    // An unknown name throws error 3265 rather than returning an empty Value.
    if (f < 0) throw SqlError("Item cannot be found in the collection corresponding to the requested name or ordinal: " + std::string(name), 3265);
    return value(f);
}

// ---------- filter ----------

struct Dataset::FilterNode {
    enum Kind { And, Or, Not, Clause } kind = Clause;
    std::vector<std::shared_ptr<FilterNode>> terms;   // And / Or: every term of the chain; Not: one
    int field = -1;
    std::string op;      // = <> < > <= >= LIKE
    // Filled from op once in setFilter's preparation, so matching compares enums rather than
    // strings.
    enum Test { Eq, Ne, Lt, Gt, Le, Ge, Like, NotLike } test = Eq;   // op, read once
    Value literal;
    std::string pattern; // lower-cased LIKE pattern
    // number holds the literal parsed as a double. numeric is true only when the field is numeric
    // and the whole literal parsed.
    double number = 0;
    bool numeric = false;
};

namespace {

// t holds the token's text without its delimiters: the quotes, # signs and brackets are stripped.
struct FTok { enum K { End, Name, Str, Num, Date, Op, LParen, RParen } k = End; std::string t; };

// Splits filter text into tokens and always ends the list with an End token, so the parser can
// read t_[p_] without a bounds check. A doubled quote inside a string stands for one quote, so
// 'O''Brien' gives O'Brien. A minus or dot directly followed by a digit starts a number, so "-3.5"
// is a single Num token.
std::vector<FTok> filterTokens(const std::string& s) {
    std::vector<FTok> v;
    size_t i = 0;
    auto bad = [&]() { throw SqlError("Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another. (filter: " + s + ")", 3001); };
    while (i < s.size()) {
        unsigned char c = s[i];
        if (std::isspace(c)) { ++i; continue; }
        FTok t;
        if (c == '\'') {
            ++i;
            for (;;) {
                if (i >= s.size()) bad();
                if (s[i] == '\'') { if (i + 1 < s.size() && s[i + 1] == '\'') { t.t += '\''; i += 2; continue; } ++i; break; }
                t.t += s[i++];
            }
            t.k = FTok::Str;
        } else if (c == '#') {
            size_t e = s.find('#', i + 1);
            if (e == std::string::npos) bad();
            t.k = FTok::Date;
            t.t = s.substr(i + 1, e - i - 1);
            i = e + 1;
        } else if (c == '[') {
            size_t e = s.find(']', i + 1);
            if (e == std::string::npos) bad();
            t.k = FTok::Name;
            t.t = s.substr(i + 1, e - i - 1);
            i = e + 1;
        } else if (std::isdigit(c) || ((c == '-' || c == '.') && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            size_t b = i++;
            while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.' || s[i] == 'e' || s[i] == 'E')) ++i;
            t.k = FTok::Num;
            t.t = s.substr(b, i - b);
        } else if (c == '(') { t.k = FTok::LParen; ++i; }
        else if (c == ')') { t.k = FTok::RParen; ++i; }
        else if (c == '<' || c == '>' || c == '=' || c == '!') {
            t.k = FTok::Op;
            t.t = std::string(1, static_cast<char>(c));
            ++i;
            // Two-character operators are <=, >=, <> and their != spelling. != becomes <>, so the
            // parser sees a single form, and a lone ! is refused.
            if (i < s.size() && (s[i] == '=' || (c == '<' && s[i] == '>'))) t.t += s[i++];
            if (t.t == "!=") t.t = "<>";
            if (t.t == "!") bad();
        } else if (std::isalpha(c) || c == '_' || c >= 0x80) {
            size_t b = i;
            while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_' || static_cast<unsigned char>(s[i]) >= 0x80)) ++i;
            t.k = FTok::Name;
            t.t = s.substr(b, i - b);
        } else bad();
        v.push_back(std::move(t));
    }
    // The End sentinel.
    v.push_back(FTok{});
    return v;
}

// Matches with one backtrack point. star remembers the last wildcard and mark the string position
// it had reached. On a mismatch the wildcard takes one more character and matching resumes after
// it. Trace "a%c" against "abbc": a matches; % is noted; c fails on b twice while mark moves to 2
// and then 3; c matches c. There is no one-character wildcard, so '_' matches only itself.
bool likeMatch(std::string_view str, std::string_view pat) {
    // '%' and '*' stand for any run of characters; ASCII letters compare case-insensitively
    size_t s = 0, p = 0, star = std::string_view::npos, mark = 0;
    auto eq = [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); };
    while (s < str.size()) {
        if (p < pat.size() && (pat[p] == '%' || pat[p] == '*')) { star = p++; mark = s; continue; }
        if (p < pat.size() && eq(pat[p], str[s])) { ++p; ++s; continue; }
        if (star != std::string_view::npos) { p = star + 1; s = ++mark; continue; }
        return false;
    }
    while (p < pat.size() && (pat[p] == '%' || pat[p] == '*')) ++p;
    return p == pat.size();
}

// Maps a three-way comparison result onto the operator. Ge falls into default; matches settles
// LIKE tests before it gets here.
template <class Test> bool cmpResult(int c, Test t) {
    switch (t) {
    case Test::Eq: return c == 0;
    case Test::Ne: return c != 0;
    case Test::Lt: return c < 0;
    case Test::Gt: return c > 0;
    case Test::Le: return c <= 0;
    default: return c >= 0;
    }
}

} // namespace

namespace {
// Recursive-descent parser over the token list. It keeps references to the tokens and the filter
// text, so both must outlive it. fieldOf resolves a field name to its index during parsing, so an
// unknown name fails at parse time.
class FilterParser {
public:
    FilterParser(const std::vector<FTok>& t, const std::string& text, std::function<int(const std::string&)> fieldOf)
        : t_(t), text_(text), fieldOf_(std::move(fieldOf)) {}
    using Node = std::shared_ptr<void>;
    // AND and OR read from left to right; a run of one of them is one node, however long.
    template <class N> std::shared_ptr<N> criteria() {
        // Example: "a=1 AND b=2 OR c=3" gives Or(And(a,b), c), while "a=1 OR b=2 AND c=3" gives
        // And(Or(a,b), c). AND does not bind tighter than OR.
        auto left = term<N>();
        for (;;) {
            if (isWord("AND") || isWord("OR")) {
                auto kind = isWord("AND") ? N::And : N::Or;
                ++p_;
                // A new node is made only when the connective changes. A same-kind left node, even
                // a parenthesised one, just gains another term.
                if (left->kind != kind) {
                    auto n = std::make_shared<N>();
                    n->kind = kind;
                    n->terms.push_back(left);
                    left = n;
                }
                left->terms.push_back(term<N>());
            } else break;
        }
        return left;
    }
    bool atEnd() const { return t_[p_].k == FTok::End; }
    [[noreturn]] void bad() const {
        throw SqlError("Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another. (filter: " + text_ + ")", 3001);
    }
    // Reads a parenthesised group, a NOT, or a clause of the form name, operator, value.
    template <class N> std::shared_ptr<N> term() {
        if (t_[p_].k == FTok::LParen) {
            Nested level(*this);
            ++p_;
            auto n = criteria<N>();
            if (t_[p_].k != FTok::RParen) bad();
            ++p_;
            return n;
        }
        if (isWord("NOT")) {
            Nested level(*this);
            ++p_;
            auto n = std::make_shared<N>();
            n->kind = N::Not;
            n->terms.push_back(term<N>());
            return n;
        }
        if (t_[p_].k != FTok::Name) bad();
        auto n = std::make_shared<N>();
        n->kind = N::Clause;
        n->field = fieldOf_(t_[p_].t);
        if (n->field < 0) bad();
        ++p_;
        bool negLike = false;
        // NOT after a field name is accepted only before LIKE. "x NOT = 1" is refused; "NOT x = 1"
        // works through the NOT branch above.
        if (isWord("NOT")) { negLike = true; ++p_; }
        if (isWord("LIKE")) { n->op = negLike ? "NOT LIKE" : "LIKE"; ++p_; }
        else if (!negLike && t_[p_].k == FTok::Op) { n->op = t_[p_].t; ++p_; }
        else bad();
        const FTok& v = t_[p_];
        // String, date and number literals are all kept as text here; setFilter's preparation
        // later reads them against the field's type. The word NULL gives an empty Value, and any
        // other bare name is refused.
        if (v.k == FTok::Str || v.k == FTok::Date) n->literal = Value::text(v.t);
        else if (v.k == FTok::Num) n->literal = Value::text(v.t);
        else if (v.k == FTok::Name && (isWord("NULL"))) n->literal = Value();
        else bad();
        ++p_;
        return n;
    }
private:
    // Parentheses and NOT nest by recursion: their depth is limited, far below what the stack holds.
    static constexpr int kMaxNesting = 128;
    // Guard object: each open parenthesis or NOT adds one level for as long as it is being parsed,
    // so "NOT NOT x=1" reaches depth two.
    struct Nested {
        FilterParser& p;
        explicit Nested(FilterParser& parser) : p(parser) { if (++p.nesting_ > kMaxNesting) p.bad(); }
        ~Nested() { --p.nesting_; }
    };
    bool isWord(const char* w) const { return t_[p_].k == FTok::Name && equalsNoCase(t_[p_].t, w); }
    const std::vector<FTok>& t_;
    const std::string& text_;
    std::function<int(const std::string&)> fieldOf_;
    // Position of the current token. It never moves past the End sentinel without bad() throwing
    // first.
    size_t p_ = 0;
    int nesting_ = 0;
};
} // namespace

// Whitespace-only text clears the filter. The trimmed copy only tests for emptiness; the tokenizer
// gets the original text.
void Dataset::setFilter(const std::string& text) {
    std::string trimmed = text;
    trimmed.erase(0, trimmed.find_first_not_of(" \t\r\n"));
    if (trimmed.empty()) {
        filterText_.clear();
        filter_.reset();
        rebuildView();
        return;
    }
    std::shared_ptr<FilterNode> node;
    try {
        auto toks = filterTokens(text);
        FilterParser fp(toks, text, [this](const std::string& n) { return fieldIndex(n); });
        node = fp.criteria<FilterNode>();
        if (!fp.atEnd()) fp.bad();
    } catch (...) {
        filterText_.clear();
        filter_.reset();
        rebuildView();
        throw;
    }
    // prepare the literals for the field types
    std::function<void(FilterNode&)> prep = [&](FilterNode& n) {
        if (n.kind != FilterNode::Clause) { for (auto& t : n.terms) prep(*t); return; }
        const SqlType& t = (*fields_)[n.field].type;
        std::string lit = n.literal.toString();
        static const std::pair<const char*, FilterNode::Test> tests[] = {
            {"=", FilterNode::Eq}, {"<>", FilterNode::Ne}, {"<", FilterNode::Lt}, {">", FilterNode::Gt}, {"<=", FilterNode::Le},
            {">=", FilterNode::Ge}, {"LIKE", FilterNode::Like}, {"NOT LIKE", FilterNode::NotLike}};
        for (const auto& x : tests) if (n.op == x.first) n.test = x.second;
        // LIKE patterns keep the literal's text as it is; likeMatch folds case itself.
        if (n.test == FilterNode::Like || n.test == FilterNode::NotLike) { n.pattern = lit; return; }
        // Example: '12' against an integer field gives number 12 and a numeric comparison. '12abc'
        // does not parse fully, so it falls back to text comparison. True and false stand for 1
        // and 0.
        if (t.isNumeric()) {
            if (equalsNoCase(lit, "true")) lit = "1";
            if (equalsNoCase(lit, "false")) lit = "0";
            char* end = nullptr;
            n.number = std::strtod(lit.c_str(), &end);
            n.numeric = end && *end == '\0' && !lit.empty();
        } else if (t.kind == SqlType::Date) {
            // A date literal is rewritten to the canonical form when canonicalDate gives one, so
            // the text comparison meets the same form that setValue stores.
            if (auto c = canonicalDate(lit)) n.literal = Value::text(*c);
        }
    };
    prep(*node);
    // The text and tree are stored only after parsing and preparation have succeeded.
    filterText_ = text;
    filter_ = node;
    rebuildView();
}

bool Dataset::matches(int32_t r, const FilterNode& n) const {
    switch (n.kind) {
    // And stops at its first false term and Or at its first true one.
    case FilterNode::And:
        for (const auto& t : n.terms) if (!matches(r, *t)) return false;
        return true;
    case FilterNode::Or:
        for (const auto& t : n.terms) if (matches(r, *t)) return true;
        return false;
    case FilterNode::Not: return !matches(r, *n.terms[0]);
    default: break;
    }
    CellRef c = cellAt(r, n.field);
    // A null cell fails every clause, <> and NOT LIKE included. Wrapping a clause in NOT therefore
    // does select nulls: NOT x=1 is true when x is null.
    if (c.isNull()) return false;
    if (n.test == FilterNode::Like || n.test == FilterNode::NotLike) {
        bool m = c.type == Value::Text ? likeMatch(c.s, n.pattern) : likeMatch(c.text(), n.pattern);
        return (n.test == FilterNode::Like) == m;
    }
    // Numeric comparison happens only when the literal parsed as a number and the cell is not
    // text. A text cell in a numeric column is compared as text.
    if (n.numeric && c.type != Value::Text) {
        double x = c.number();
        int cmp = x < n.number ? -1 : (x > n.number ? 1 : 0);
        return cmpResult(cmp, n.test);
    }
    if (c.type == Value::Text) return cmpResult(compareNoCase(c.s, n.literal.rawText()), n.test);
    return cmpResult(compareNoCase(c.text(), n.literal.toString()), n.test);
}

void Dataset::rebuildView() {
    // Remembers the current record by its stored row index, so the same record stays current after
    // filtering and sorting move it.
    int32_t keep = (pos_ >= 0 && pos_ < static_cast<int>(view_.size())) ? view_[pos_] : -1;
    view_.clear();
    view_.reserve(rowCount_);
    for (int32_t r = 0; r < rowCount_; ++r) {
        if (flags(r) & kDeleted) continue;
        if (filter_ && !matches(r, *filter_)) continue;
        view_.push_back(r);
    }
    if (!sortKeys_.empty()) {
        // extract each key once: kind (0 null, 1 number, 2 text), the number, the case-folded text
        struct Key { std::vector<uint8_t> kind; std::vector<double> num; std::vector<uint32_t> off, len; std::string folded; bool desc; };
        std::vector<Key> keys(sortKeys_.size());
        for (size_t k = 0; k < sortKeys_.size(); ++k) {
            Key& key = keys[k];
            key.desc = sortKeys_[k].second;
            key.kind.resize(rowCount_);
            key.num.resize(rowCount_);
            key.off.resize(rowCount_);
            key.len.resize(rowCount_);
            for (int32_t r : view_) {
                CellRef c = cellAt(r, sortKeys_[k].first);
                if (c.isNull()) { key.kind[r] = 0; continue; }
                if (c.type != Value::Text) { key.kind[r] = 1; key.num[r] = c.number(); continue; }
                key.kind[r] = 2;
                key.off[r] = static_cast<uint32_t>(key.folded.size());
                key.len[r] = static_cast<uint32_t>(c.s.size());
                for (char ch : c.s) key.folded += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            }
        }
        // stable_sort keeps stored order among equal keys. DESC reverses the whole result, type
        // rank included, so nulls come last there. Example: ASC gives NULL, 3, 10, 'a'; DESC gives
        // 'a', 10, 3, NULL.
        std::stable_sort(view_.begin(), view_.end(), [&](int32_t x, int32_t y) {
            for (const Key& k : keys) {
                int c;
                uint8_t a = k.kind[x], b = k.kind[y];
                if (a != b) c = a < b ? -1 : 1;   // nulls first, then numbers, then texts
                else if (a == 0) c = 0;
                else if (a == 1) c = k.num[x] < k.num[y] ? -1 : (k.num[x] > k.num[y] ? 1 : 0);
                else {
                    std::string_view p(k.folded.data() + k.off[x], k.len[x]), q(k.folded.data() + k.off[y], k.len[y]);
                    c = p.compare(q);
                }
                if (c != 0) return k.desc ? c > 0 : c < 0;
            }
            return false;
        });
    }
    // If the remembered row is gone, for example filtered out, the first record becomes current.
    int p = 0;
    if (keep >= 0) {
        auto it = std::find(view_.begin(), view_.end(), keep);
        if (it != view_.end()) p = static_cast<int>(it - view_.begin());
    }
    setPos(p);
    // bof_ reflects whether the restored record is first. eof_ is cleared even when it is the last
    // record.
    if (!view_.empty()) { bof_ = p == 0; eof_ = false; }
}

// Example: "[Last Name] DESC, id" gives keys (Last Name, descending) then (id, ascending). Empty
// parts are skipped, so empty text removes the sort.
void Dataset::setSort(const std::string& text) {
    std::vector<std::pair<int, bool>> keys;
    size_t p = 0;
    while (p < text.size()) {
        size_t comma = text.find(',', p);
        std::string part = text.substr(p, comma == std::string::npos ? std::string::npos : comma - p);
        p = comma == std::string::npos ? text.size() : comma + 1;
        std::vector<std::string> words;
        size_t i = 0;
        while (i < part.size()) {
            while (i < part.size() && std::isspace(static_cast<unsigned char>(part[i]))) ++i;
            if (i >= part.size()) break;
            if (part[i] == '[') {
                size_t e = part.find(']', i);
                words.push_back(part.substr(i + 1, e == std::string::npos ? std::string::npos : e - i - 1));
                i = e == std::string::npos ? part.size() : e + 1;
                continue;
            }
            size_t b = i;
            while (i < part.size() && !std::isspace(static_cast<unsigned char>(part[i]))) ++i;
            words.push_back(part.substr(b, i - b));
        }
        if (words.empty()) continue;
        int f = fieldIndex(words[0]);
        // A bad part throws before sortKeys_ is assigned, so the previous sort and view stay in
        // force.
        if (f < 0 || words.size() > 2 || (words.size() == 2 && !equalsNoCase(words[1], "ASC") && !equalsNoCase(words[1], "DESC")))
            throw SqlError("The sort order '" + text + "' names a field that does not exist or is written wrongly.", 3265);
        keys.emplace_back(f, words.size() == 2 && equalsNoCase(words[1], "DESC"));
    }
    sortKeys_ = std::move(keys);
    sortText_ = text;
    rebuildView();
}

// names[k] pairs with values[k], so values needs at least as many entries as names. The search
// runs from the top of the current view, moves to the first row where every pair matches, and
// returns false without moving when no row does.
bool Dataset::locate(const std::vector<std::string>& names, const std::vector<Value>& values, bool partial) {
    std::vector<int> fs;
    for (auto& n : names) {
        int f = fieldIndex(n);
        if (f < 0) throw SqlError("Item cannot be found in the collection corresponding to the requested name or ordinal: " + n, 3265);
        fs.push_back(f);
    }
    for (size_t p = 0; p < view_.size(); ++p) {
        bool all = true;
        for (size_t k = 0; k < fs.size() && all; ++k) {
            CellRef c = cellAt(view_[p], fs[k]);
            const Value& v = values[k];
            // A null matches only a null.
            if (v.isNull() || c.isNull()) { all = v.isNull() && c.isNull(); continue; }
            if (c.type == Value::Text || v.type() == Value::Text) {
                std::string a = c.text(), b = v.toString();
                if ((*fields_)[fs[k]].type.kind == SqlType::Date) if (auto d = canonicalDate(b)) b = *d;
                // For an exact search, a numeric cell and a text value that parses fully as a
                // number are compared as numbers, so a cell holding 12 matches "12.0".
                if (c.type != Value::Text && v.type() == Value::Text && !partial) {
                    char* end = nullptr;
                    double x = std::strtod(b.c_str(), &end);
                    if (end && *end == '\0' && !b.empty()) { all = c.number() == x; continue; }
                }
                // A partial search is a case-insensitive prefix test: "Sm" finds "Smith".
                // Otherwise the whole texts must be equal, ignoring case.
                all = partial ? (a.size() >= b.size() && compareNoCase(std::string_view(a).substr(0, b.size()), b) == 0)
                              : compareNoCase(a, b) == 0;
            } else {
                all = c.number() == v.toDouble();
            }
        }
        if (all) { setPos(static_cast<int>(p)); return true; }
    }
    return false;
}

// A bookmark is a stored row index. The move fails when that row is filtered out or deleted.
bool Dataset::gotoBookmark(Bookmark b) {
    auto it = std::find(view_.begin(), view_.end(), static_cast<int32_t>(b));
    if (it == view_.end()) return false;
    setPos(static_cast<int>(it - view_.begin()));
    return true;
}

// ---------- editing ----------

void Dataset::append() {
    if (!open_) throw SqlError("Operation is not allowed when the object is closed.", 3704);
    if (readOnly()) throw SqlError("Current Recordset does not support updating.", 3251);
    // A pending insert or edit is posted first, and a failure there throws before any row is
    // added.
    if (state_ != Browse) post();
    // The new row takes the next stored index, past every stored row, so editedCell reads its
    // unset fields as empty. It joins the view at the end, whatever the sort or filter, until the
    // next rebuild.
    view_.push_back(rowCount_++);
    setPos(static_cast<int>(view_.size()) - 1);
    state_ = Insert;
}

void Dataset::edit() {
    // Does nothing while an edit or insert is already pending.
    if (state_ != Browse) return;
    if (readOnly()) throw SqlError("Current Recordset does not support updating.", 3251);
    if (pos_ < 0) throw SqlError("Either BOF or EOF is True, or the current record has been deleted.", 3021);
    int32_t r = view_[pos_];
    // original_ keeps each field's visible value when the edit starts; post uses it to find
    // changed fields and to locate the row. originalEdits_ keeps the edits that existed before, so
    // cancel can put back exactly those. Example: a field earlier edited to 'x' and now set to 'y'
    // goes back to 'x'; a field without an earlier edit loses its entry.
    original_.clear();
    originalEdits_.clear();
    for (int f = 0; f < fieldCount(); ++f) {
        original_.push_back(valueAt(r, f));
        auto it = (flags(r) & kEdited) ? edits_.find(editKey(r, f)) : edits_.end();
        originalEdits_.push_back(it == edits_.end() ? std::nullopt : std::optional<Value>(it->second));
    }
    state_ = Edit;
}

void Dataset::setValue(int field, const Value& v) {
    if (field < 0 || field >= fieldCount()) throw SqlError("Item cannot be found in the collection corresponding to the requested name or ordinal.", 3265);
    // In Browse this starts an edit, which throws when the dataset is read-only or has no current
    // record.
    if (state_ == Browse) edit();
    Value x = v;
    // For date fields, an empty text becomes null and other text is stored in canonical form when
    // canonicalDate accepts it.
    if ((*fields_)[field].type.kind == SqlType::Date && x.type() == Value::Text) {
        if (x.rawText().empty()) x = Value();
        else if (auto c = canonicalDate(x.rawText())) x = Value::text(*c);
    }
    setCell(view_[pos_], field, x);
}

void Dataset::setValue(std::string_view name, const Value& v) {
    int f = fieldIndex(name);
    if (f < 0) throw SqlError("Item cannot be found in the collection corresponding to the requested name or ordinal: " + std::string(name), 3265);
    setValue(f, v);
}

// Returns the table's primary key only if every key column appears among the writable fields.
// Otherwise it returns an empty list, and callers match on all columns instead. Example: key (a,
// b) with only a selected gives an empty list.
std::vector<std::string> Dataset::keyColumns() const {
    const TableInfo* info = conn_->schemaFor(handle_).table(baseSchema_, baseTable_);
    std::vector<std::string> pk;
    if (info) pk = info->primaryKey();
    for (auto& k : pk) {
        bool present = false;
        for (auto& f : *fields_) if (!f.readOnly && equalsNoCase(f.originColumn, k)) present = true;
        if (!present) { pk.clear(); break; }
    }
    return pk;
}

// The next key of a table whose identity is not numbered by the engine itself.
static Value nextIdentity(sqlite3* h, const TableInfo& info, bool temp) {
    std::string sql = std::string("SELECT coalesce(max(seq), ?1) + ?2 FROM ") + (temp ? "temp." : "") +
                      "sqlite_sequence WHERE name = ?3 COLLATE NOCASE";
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr);
    sqlite3_bind_int64(st, 1, info.identitySeed - info.identityIncrement);
    sqlite3_bind_int64(st, 2, info.identityIncrement);
    sqlite3_bind_text(st, 3, info.name.c_str(), -1, SQLITE_TRANSIENT);
    Value v = sqlite3_step(st) == SQLITE_ROW ? Value::integer(sqlite3_column_int64(st, 0)) : Value();
    sqlite3_finalize(st);
    return v;
}

void Dataset::post() {
    if (state_ == Browse) return;
    // A client-only dataset keeps its edits in memory only; the pending state simply ends.
    if (clientOnly_) { state_ = Browse; return; }
    int32_t r = view_[pos_];
    std::string table = (baseSchema_ == "temp" ? "temp." : "") + engineIdent(baseTable_);
    const TableInfo* info = conn_->schemaFor(handle_).table(baseSchema_, baseTable_);
    // a value is stored as its column holds it (rounded, padded) or refused as the server refuses it
    auto stored = [&](int f, const Value& v) {
        const ColumnInfo* c = info ? info->find((*fields_)[f].originColumn) : nullptr;
        return c ? storedValue(v, c->type) : v;
    };
    // Null values are left out so column defaults apply. A null single-column primary key on a
    // table that numbersItsIdentity gets its next value from nextIdentity. With no values at all,
    // DEFAULT VALUES is used.
    if (state_ == Insert) {
        std::string cols, marks;
        std::vector<Value> vals;
        std::vector<std::pair<int, Value>> written;
        for (int f = 0; f < fieldCount(); ++f) {
            if ((*fields_)[f].readOnly) continue;
            Value v = valueAt(r, f);
            if (v.isNull() && info && info->numbersItsIdentity() && info->primaryKey().size() == 1 &&
                equalsNoCase((*fields_)[f].originColumn, info->primaryKey()[0]))
                v = nextIdentity(handle_, *info, baseSchema_ == "temp");
            if (v.isNull()) continue;
            v = stored(f, v);
            if (!cols.empty()) { cols += ", "; marks += ", "; }
            cols += engineIdent((*fields_)[f].originColumn);
            marks += "?";
            vals.push_back(v);
            written.emplace_back(f, v);
        }
        std::string sql = cols.empty() ? "INSERT INTO " + table + " DEFAULT VALUES"
                                       : "INSERT INTO " + table + " (" + cols + ") VALUES (" + marks + ")";
        // If this throws, state_ stays Insert, so the caller can correct the row or cancel it.
        conn_->runEngine(handle_, sql, vals);
        // The converted values are written back as edits, so the row shows what the column
        // actually holds.
        for (auto& w : written) setCell(r, w.first, w.second);
        // A single-column identity key takes the rowid the engine just assigned.
        if (info && info->hasIdentity) {
            auto pk = info->primaryKey();
            if (pk.size() == 1)
                for (int f = 0; f < fieldCount(); ++f)
                    if (equalsNoCase((*fields_)[f].originColumn, pk[0])) setCell(r, f, Value::integer(sqlite3_last_insert_rowid(handle_)));
        }
        state_ = Browse;
        return;
    }
    // Edit: write the changed columns, find the row by its key (or by all its old values)
    std::string sets;
    std::vector<Value> vals;
    std::vector<std::pair<int, Value>> written;
    for (int f = 0; f < fieldCount(); ++f) {
        if ((*fields_)[f].readOnly) continue;
        Value now = valueAt(r, f);
        const Value& before = original_[f];
        // Type counts too: an integer 1 changed to the text '1' is written.
        if (now == before && now.type() == before.type()) continue;
        now = stored(f, now);
        if (!sets.empty()) sets += ", ";
        sets += engineIdent((*fields_)[f].originColumn) + " = ?";
        vals.push_back(now);
        written.emplace_back(f, now);
    }
    // With nothing changed, no statement runs.
    if (sets.empty()) { state_ = Browse; return; }
    std::string where;
    auto key = keyColumns();
    for (int f = 0; f < fieldCount(); ++f) {
        // Blob columns are never used to find the row. IS makes a null old value match a null
        // column.
        if ((*fields_)[f].readOnly || original_[f].type() == Value::Blob) continue;
        if (!key.empty() && std::none_of(key.begin(), key.end(), [&](const std::string& k) { return equalsNoCase(k, (*fields_)[f].originColumn); })) continue;
        if (!where.empty()) where += " AND ";
        where += engineIdent((*fields_)[f].originColumn) + " IS ?";
        vals.push_back(original_[f]);
    }
    // Placeholders are bound in order, SET values first and then WHERE values, matching the order
    // they were pushed into vals. Example with key id: "UPDATE t SET name = ? WHERE id IS ?".
    int64_t n = conn_->runEngine(handle_, "UPDATE " + table + " SET " + sets + " WHERE " + where, vals);
    // Exactly one row must change. Otherwise this throws with state_ still Edit and the edits
    // kept.
    if (n != 1) throw SqlError("Row cannot be located for updating. Some values may have been changed since it was last read.", -2147217864);
    for (auto& w : written) setCell(r, w.first, w.second);
    state_ = Browse;
}

void Dataset::cancel() {
    if (state_ == Insert) {
        // The abandoned row is marked deleted and dropped from the view, but rowCount_ is not
        // lowered, so its stored index stays used. setPos clamps to the row before it when it was
        // last.
        int32_t r = view_[pos_];
        mark(r, kDeleted);
        for (int f = 0; f < fieldCount(); ++f) edits_.erase(editKey(r, f));
        view_.erase(view_.begin() + pos_);
        setPos(pos_);
    } else if (state_ == Edit) {
        // Only entries are restored here. original_ and the kEdited mark are left as they are.
        int32_t r = view_[pos_];
        for (int f = 0; f < fieldCount(); ++f) {
            if (originalEdits_[f]) edits_[editKey(r, f)] = *originalEdits_[f];
            else edits_.erase(editKey(r, f));
        }
    }
    state_ = Browse;
}

void Dataset::remove() {
    // Removing a row that is still being inserted only abandons it.
    if (state_ == Insert) { cancel(); return; }
    if (readOnly()) throw SqlError("Current Recordset does not support updating.", 3251);
    if (pos_ < 0) throw SqlError("Either BOF or EOF is True, or the current record has been deleted.", 3021);
    // A pending edit is abandoned first, so the WHERE values below are the row's values from
    // before that edit.
    if (state_ == Edit) cancel();
    int32_t r = view_[pos_];
    if (clientOnly_) {
        mark(r, kDeleted);
        view_.erase(view_.begin() + pos_);
        setPos(pos_);
        return;
    }
    std::string table = (baseSchema_ == "temp" ? "temp." : "") + engineIdent(baseTable_);
    std::string where;
    std::vector<Value> vals;
    auto key = keyColumns();
    for (int f = 0; f < fieldCount(); ++f) {
        if ((*fields_)[f].readOnly || cellAt(r, f).type == Value::Blob) continue;
        if (!key.empty() && std::none_of(key.begin(), key.end(), [&](const std::string& k) { return equalsNoCase(k, (*fields_)[f].originColumn); })) continue;
        if (!where.empty()) where += " AND ";
        where += engineIdent((*fields_)[f].originColumn) + " IS ?";
        vals.push_back(valueAt(r, f));
    }
    // The row is found the same way as in post: by its key, or by all its writable non-blob
    // columns. Exactly one row must be deleted.
    int64_t n = conn_->runEngine(handle_, "DELETE FROM " + table + " WHERE " + where, vals);
    if (n != 1) throw SqlError("Row cannot be located for updating. Some values may have been changed since it was last read.", -2147217864);
    mark(r, kDeleted);
    view_.erase(view_.begin() + pos_);
    // The same position now holds the next record, or the previous one when the last record was
    // removed.
    setPos(pos_);
}

} // namespace engine
