#pragma once
// What the purchasing tests share: values, the demonstration's item keys and refusals as text.
#include "support/appfixture.h"
#include "data/apperror.h"
#include <functional>
#include <string>

namespace purchasingtest {

inline engine::Value N(double d) { return engine::Value::real(d); }
inline std::string S(int v) { return std::to_string(v); }
inline int itemId(testsupport::AppFixture& fx, const char* no) {
    return std::stoi(fx.rows(std::string("select id from jc_wpinfo where wp_no = '") + no + "'").at(0));
}
// The refusal's text, or "(accepted)".
inline std::string refusal(const std::function<void()>& f) {
    try {
        f();
    } catch (const data::AppError& e) {
        return e.message().toStdString();
    }
    return "(accepted)";
}

} // namespace purchasingtest
