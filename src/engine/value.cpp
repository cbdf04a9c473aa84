#include "engine/value.h"
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/time.h>

namespace engine {

std::string lower(std::string_view s) {
    std::string r(s);
    for (auto& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

int compareNoCase(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int x = std::tolower(static_cast<unsigned char>(a[i]));
        int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && compareNoCase(a, b) == 0;
}

SqlType SqlType::fromDeclared(std::string_view decl) {
    std::string d = lower(decl);
    SqlType t;
    auto args = [&](int& a, int& b) {
        a = b = 0;
        auto p = d.find('(');
        if (p == std::string::npos) return false;
        a = std::atoi(d.c_str() + p + 1);
        auto c = d.find(',', p);
        if (c != std::string::npos) b = std::atoi(d.c_str() + c + 1);
        return true;
    };
    auto starts = [&](const char* w) { return d.rfind(w, 0) == 0; };
    int a = 0, b = 0;
    if (d.empty()) t.kind = Unknown;
    else if (starts("bit")) t.kind = Bit;
    else if (starts("decimal") || starts("numeric")) {
        t.kind = Decimal;
        if (args(a, b)) t.scale = b; else t.scale = 0;
        // decimal(p,0) holds whole numbers: treat as an integer type for arithmetic
    }
    else if (starts("money") || starts("smallmoney")) { t.kind = Decimal; t.scale = 4; }
    else if (starts("float") || starts("real") || starts("double")) t.kind = Float;
    else if (starts("datetime") || starts("smalldatetime") || starts("date") || starts("time")) t.kind = Date;
    else if (starts("image") || starts("varbinary") || starts("binary") || starts("blob")) t.kind = Blob;
    else if (d.find("char") != std::string::npos || d.find("text") != std::string::npos || d.find("clob") != std::string::npos) {
        t.kind = Text;
        if (args(a, b)) t.size = a;
    }
    else if (d.find("int") != std::string::npos) t.kind = Int;
    else t.kind = Unknown;
    return t;
}

int64_t Value::toInt() const {
    switch (t_) {
    case Int: return i_;
    case Float: return static_cast<int64_t>(d_);
    case Text: case Blob: return std::strtoll(s_.c_str(), nullptr, 10);
    default: return 0;
    }
}

double Value::toDouble() const {
    switch (t_) {
    case Int: return static_cast<double>(i_);
    case Float: return d_;
    case Text: case Blob: return std::strtod(s_.c_str(), nullptr);
    default: return 0;
    }
}

std::string formatNumber(double v) {
    if (std::isnan(v)) return "NaN";
    if (v == 0) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    std::string s(buf);
    if (s.find('e') != std::string::npos) {
        // write large and small values without an exponent
        std::snprintf(buf, sizeof buf, "%.10f", v);
        s = buf;
        if (s.find('.') != std::string::npos) {
            while (!s.empty() && s.back() == '0') s.pop_back();
            if (!s.empty() && s.back() == '.') s.pop_back();
        }
    }
    return s;
}

std::string Value::toString() const {
    switch (t_) {
    case Int: return std::to_string(i_);
    case Float: return formatNumber(d_);
    case Text: case Blob: return s_;
    default: return {};
    }
}

bool Value::operator==(const Value& o) const {
    if (t_ != o.t_) {
        if ((t_ == Int || t_ == Float) && (o.t_ == Int || o.t_ == Float)) return toDouble() == o.toDouble();
        return false;
    }
    switch (t_) {
    case Null: return true;
    case Int: return i_ == o.i_;
    case Float: return d_ == o.d_;
    default: return s_ == o.s_;
    }
}

static bool readInt(std::string_view s, size_t& p, int minDigits, int maxDigits, int& out) {
    int n = 0, v = 0;
    while (p < s.size() && n < maxDigits && std::isdigit(static_cast<unsigned char>(s[p]))) {
        v = v * 10 + (s[p] - '0');
        ++p; ++n;
    }
    out = v;
    return n >= minDigits;
}

static bool validDay(int y, int m, int d) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12 || d < 1) return false;
    int dm = days[m - 1];
    if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) dm = 29;
    return d <= dm;
}

std::optional<std::string> canonicalDate(std::string_view text) {
    // trim
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    std::string_view s = text.substr(b, e - b);
    size_t p = 0;
    int y = 0, m = 0, d = 0, hh = 0, mi = 0, ss = 0, ms = 0;
    if (s.size() >= 8 && s.find_first_not_of("0123456789") >= 8 && (s.size() == 8 || s[8] == ' ' || s[8] == 'T')) {
        // yyyyMMdd
        readInt(s, p, 4, 4, y); readInt(s, p, 2, 2, m); readInt(s, p, 2, 2, d);
    } else {
        if (!readInt(s, p, 4, 4, y)) return std::nullopt;
        if (p >= s.size() || (s[p] != '-' && s[p] != '/' && s[p] != '.')) return std::nullopt;
        char sep = s[p++];
        if (!readInt(s, p, 1, 2, m)) return std::nullopt;
        if (p >= s.size() || s[p] != sep) return std::nullopt;
        ++p;
        if (!readInt(s, p, 1, 2, d)) return std::nullopt;
    }
    if (!validDay(y, m, d) || y < 1753 || y > 9999) return std::nullopt;
    if (p < s.size()) {
        if (s[p] != ' ' && s[p] != 'T') return std::nullopt;
        while (p < s.size() && (s[p] == ' ' || s[p] == 'T')) ++p;
        if (!readInt(s, p, 1, 2, hh)) return std::nullopt;
        if (p >= s.size() || s[p] != ':') return std::nullopt;
        ++p;
        if (!readInt(s, p, 1, 2, mi)) return std::nullopt;
        if (p < s.size() && s[p] == ':') {
            ++p;
            if (!readInt(s, p, 1, 2, ss)) return std::nullopt;
            if (p < s.size() && s[p] == '.') {
                ++p;
                size_t start = p;
                int frac = 0;
                readInt(s, p, 1, 9, frac);
                int digits = static_cast<int>(p - start);
                while (digits > 3) { frac /= 10; --digits; }
                while (digits < 3) { frac *= 10; ++digits; }
                ms = frac;
            }
        }
        if (p != s.size()) return std::nullopt;
        if (hh > 23 || mi > 59 || ss > 59) return std::nullopt;
    }
    char buf[96];
    if (hh == 0 && mi == 0 && ss == 0 && ms == 0)
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
    else if (ms == 0)
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, hh, mi, ss);
    else
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", y, m, d, hh, mi, ss, ms);
    return std::string(buf);
}

std::string nowText() {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    time_t t = tv.tv_sec;
    struct tm lt;
    localtime_r(&t, &lt);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday,
                  lt.tm_hour, lt.tm_min, lt.tm_sec);
    return buf;
}

} // namespace engine
