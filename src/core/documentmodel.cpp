#include "core/documentmodel.h"
#include "core/helpers.h"
#include "data/apperror.h"
#include "data/sqlliteral.h"
#include <cmath>

namespace core {

using data::fromStd;
using data::toStd;

DocumentModel::DocumentModel(engine::Connection* c) : conn_(c), tool_(c) { sets_.push_back(std::make_unique<LineSet>()); }

DocumentModel::~DocumentModel() = default;

int DocumentModel::addLineSet() {
    sets_.push_back(std::make_unique<LineSet>());
    return static_cast<int>(sets_.size()) - 1;
}

void DocumentModel::load(int id) {
    id_ = id;
    open(id ? id : -1);
    if (id == 0) {
        if (header_.isEmpty()) {
            header_.append();
            header_.post();
        }
        header_.first();
        initNew();
        if (header_.state() != engine::Dataset::Browse) header_.post();
    }
    header_.first();
    modified_ = false;
}

// Edits stay in the window's datasets: the business objects write them at save.
void DocumentModel::openHeader(const QString& sql, const engine::Params& params) {
    tool_.OpenSql(header_, sql, params);
    header_.setClientOnly(true);
}

void DocumentModel::openLines(const QString& sql, const engine::Params& params, int set) {
    tool_.OpenSql(sets_.at(set)->rows, sql, params);
    sets_.at(set)->rows.setClientOnly(true);
}

void DocumentModel::fail(const QString& text) const { throw data::AppError(QStringLiteral("错误:") + text); }

int DocumentModel::fieldIndex(const engine::Dataset& d, const QString& field) const { return d.isOpen() ? d.fieldIndex(toStd(field)) : -1; }

// ---------- header ----------

engine::Value DocumentModel::headerValue(const QString& field) const {
    int f = fieldIndex(header_, field);
    return f < 0 || header_.isEmpty() ? engine::Value() : header_.value(0, f);
}
QString DocumentModel::headerText(const QString& field) const { return fromStd(headerValue(field).toString()); }
double DocumentModel::headerNumber(const QString& field) const { return headerValue(field).toDouble(); }
int DocumentModel::headerInt(const QString& field) const { return static_cast<int>(headerValue(field).toInt()); }

namespace {
// A number typed as text: null when empty; false when it is not a number.
bool numberOf(const engine::Value& v, engine::Value& out) {
    if (v.type() != engine::Value::Text) { out = v; return true; }
    QString t = fromStd(v.toString()).trimmed();
    if (t.isEmpty()) { out = engine::Value(); return true; }
    bool ok = false;
    double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d)) return false;
    out = engine::Value::real(d);
    return true;
}
} // namespace

void DocumentModel::setHeaderValue(const QString& field, const engine::Value& v) {
    int f = fieldIndex(header_, field);
    if (f < 0) return;
    engine::Value value = v;
    if (header_.field(f).type.isNumeric() && !numberOf(v, value)) fail(QStringLiteral("「") + field + QStringLiteral("」请输入数字"));
    header_.first();
    header_.setValue(f, value);
    header_.post();
    modified_ = true;
    auto it = headerRules_.find(field.toLower());
    if (it != headerRules_.end())
        for (auto& r : it->second) r();
}

void DocumentModel::setPartner(int id) {
    engine::Dataset p;
    tool_.OpenSql(p, QStringLiteral("select ID, dw_no, dw_mc from jc_dwinfo where id = :id"), {{"id", engine::Value::integer(id)}});
    if (p.isEmpty()) return;
    setHeaderValue(QStringLiteral("DWID"), p.value(0, 0));
    setHeaderValue(QStringLiteral("dw_no"), p.value(0, 1));
    setHeaderValue(QStringLiteral("dw_mc"), p.value(0, 2));
}

void DocumentModel::onHeaderChange(std::initializer_list<const char*> fields, HeaderRule rule) {
    for (const char* f : fields) headerRules_[QString::fromUtf8(f).toLower()].push_back(rule);
}

// ---------- lines ----------

int DocumentModel::lineCount(int set) const {
    const auto& d = sets_.at(set)->rows;
    return d.isOpen() ? d.recordCount() : 0;
}

int DocumentModel::appendLine(int set) {
    auto& d = sets_.at(set)->rows;
    d.append();
    d.post();
    int row = d.position();
    initLine(row, set);
    auto& rows = sets_.at(set)->rows;
    if (rows.state() != engine::Dataset::Browse) rows.post();
    return row;
}

void DocumentModel::removeLine(int row, int set) {
    auto& d = sets_.at(set)->rows;
    if (row < 0 || row >= d.recordCount()) return;
    d.moveTo(row);
    d.remove();
    modified_ = true;
}

engine::Value DocumentModel::lineValue(int row, const QString& field, int set) const {
    const auto& d = sets_.at(set)->rows;
    int f = fieldIndex(d, field);
    return f < 0 || row < 0 || row >= d.recordCount() ? engine::Value() : d.value(row, f);
}
QString DocumentModel::lineText(int row, const QString& field, int set) const { return fromStd(lineValue(row, field, set).toString()); }
double DocumentModel::lineNumber(int row, const QString& field, int set) const { return lineValue(row, field, set).toDouble(); }
int DocumentModel::lineInt(int row, const QString& field, int set) const { return static_cast<int>(lineValue(row, field, set).toInt()); }

void DocumentModel::putLineValue(int row, const QString& field, const engine::Value& v, int set) {
    auto& d = sets_.at(set)->rows;
    int f = fieldIndex(d, field);
    if (f < 0 || row < 0 || row >= d.recordCount()) return;
    d.moveTo(row);
    // a decimal column holds what it will store: rounded at its scale
    const engine::SqlType& t = d.field(f).type;
    bool number = v.type() == engine::Value::Float || v.type() == engine::Value::Int;
    d.setValue(f, t.kind == engine::SqlType::Decimal && number ? engine::Value::real(RoundTo(v.toDouble(), t.scale)) : v);
    d.post();
    modified_ = true;
}

void DocumentModel::setLineValue(int row, const QString& field, const engine::Value& v, int set) {
    auto& d = sets_.at(set)->rows;
    int f = fieldIndex(d, field);
    if (f < 0 || row < 0 || row >= d.recordCount()) return;
    engine::Value value = v;
    if (d.field(f).type.isNumeric() && !numberOf(v, value))
        fail(QStringLiteral("第%1行「%2」请输入数字").arg(row + 1).arg(fieldTitle(field, set)));
    putLineValue(row, field, value, set);
    runLineRules(row, field, set);
}

void DocumentModel::lineEdited(int row, const QString& field, int set) {
    modified_ = true;
    runLineRules(row, field, set);
}

void DocumentModel::onLineChange(std::initializer_list<const char*> fields, LineRule rule, int set) {
    for (const char* f : fields) sets_.at(set)->rules[QString::fromUtf8(f).toLower()].push_back(rule);
}

void DocumentModel::runLineRules(int row, const QString& field, int set) {
    if (ruleDepth_ > 0) return;   // a rule's own writes do not start other rules
    auto& rules = sets_.at(set)->rules;
    auto it = rules.find(field.toLower());
    if (it == rules.end()) return;
    ++ruleDepth_;
    try {
        for (auto& r : it->second) r(row);
    } catch (...) {
        --ruleDepth_;
        throw;
    }
    --ruleDepth_;
}

void DocumentModel::setFieldTitle(const QString& field, const QString& title, int set) { sets_.at(set)->titles[field.toLower()] = title; }

QString DocumentModel::fieldTitle(const QString& field, int set) const {
    const auto& t = sets_.at(set)->titles;
    auto it = t.find(field.toLower());
    return it == t.end() ? field : it->second;
}

// ---------- items ----------

void DocumentModel::fillItem(int row, int item, int set, bool runRules) {
    const ItemBinding& b = sets_.at(set)->items;
    engine::Dataset i;
    tool_.OpenSql(i, QStringLiteral("select * from JC_WPINFO where ID = :id"), {{"id", engine::Value::integer(item)}});
    if (i.isEmpty()) fail(QStringLiteral("查无此记录"));
    putLineValue(row, b.keyField, engine::Value::integer(item), set);
    for (const auto& [from, to] : b.columns) {
        int f = i.fieldIndex(toStd(from));
        if (f >= 0) putLineValue(row, to, i.value(0, f), set);
    }
    if (runRules) runLineRules(row, b.keyField, set);
}

QString DocumentModel::typedItemText(int row, int set) const {
    const ItemBinding& b = sets_.at(set)->items;
    if (lineInt(row, b.keyField, set) != 0) return {};
    for (const QString& f : b.typedFields) {
        QString t = lineText(row, f, set).trimmed();
        if (!t.isEmpty()) return t;
    }
    return {};
}

std::vector<int> DocumentModel::findItems(const QString& text) const {
    std::vector<int> ids;
    QString t = text.trimmed();
    if (t.isEmpty()) return ids;
    engine::Dataset q;
    data::TKWRTOOL& tool = const_cast<data::TKWRTOOL&>(tool_);
    tool.OpenSql(q, QStringLiteral("select ID from JC_WPINFO where isnull(wp_tyf,0)=0 and isnull(WP_SFXJ,'') = '' and wp_no = ") + data::SqlText(t));
    if (q.recordCount() == 1) return {static_cast<int>(q.value(0, 0).toInt())};
    tool.OpenSql(q, QStringLiteral("select top 50 ID from JC_WPINFO where isnull(wp_tyf,0)=0 and isnull(WP_SFXJ,'') = '' ") + ItemSearchCondition(t) +
                        QStringLiteral(" order by wp_no"));
    for (int r = 0; r < q.recordCount(); ++r) ids.push_back(static_cast<int>(q.value(r, 0).toInt()));
    return ids;
}

bool DocumentModel::resolveTypedItem(int row, int set) {
    QString text = typedItemText(row, set);
    if (text.isEmpty()) return false;
    auto found = findItems(text);
    if (found.size() != 1) return false;
    fillItem(row, found.front(), set);
    return true;
}

bool DocumentModel::countsForBlank(const QString& field, int set) const {
    QString f = field.toLower();
    return f != QLatin1String("autoid") && f != QLatin1String("kcs") && f != QLatin1String("sub_id") && f != sets_.at(set)->items.keyField.toLower();
}

bool DocumentModel::isBlankLine(int row, int set) const {
    const auto& d = sets_.at(set)->rows;
    if (lineInt(row, sets_.at(set)->items.keyField, set) != 0) return false;
    for (int f = 0; f < d.fieldCount(); ++f) {
        if (!countsForBlank(fromStd(d.field(f).name), set)) continue;
        engine::CellRef c = d.cell(row, f);
        if (c.isNull()) continue;
        if (c.type == engine::Value::Text ? !QString::fromUtf8(c.s.data(), static_cast<int>(c.s.size())).trimmed().isEmpty() : c.number() != 0) return false;
    }
    return true;
}

void DocumentModel::checkLines() {
    for (int set = 0; set < lineSetCount(); ++set) {
        auto& d = sets_[set]->rows;
        if (!d.isOpen()) continue;
        d.setFilter(std::string());
        const QString key = sets_[set]->items.keyField;
        if (fieldIndex(d, key) < 0) continue;
        for (int r = 0; r < d.recordCount(); ++r) {
            if (lineInt(r, key, set) != 0 || isBlankLine(r, set)) continue;
            QString text = typedItemText(r, set);
            if (text.isEmpty()) fail(QStringLiteral("第%1行没有选择物品，不能保存").arg(r + 1));
            auto found = findItems(text);
            if (found.empty()) fail(QStringLiteral("第%1行：找不到物品「%2」，请选择物品").arg(r + 1).arg(text));
            if (found.size() > 1) fail(QStringLiteral("第%1行：「%2」对应多个物品，请选择物品").arg(r + 1).arg(text));
            fillItem(r, found.front(), set);
        }
    }
}

int DocumentModel::save() {
    if (header_.state() != engine::Dataset::Browse) header_.post();
    for (auto& s : sets_)
        if (s->rows.isOpen() && s->rows.state() != engine::Dataset::Browse) s->rows.post();
    checkLines();
    check();
    TransactionScope scope(conn_);
    int id = write();
    scope.commit();
    id_ = id;
    modified_ = false;
    return id;
}

} // namespace core
