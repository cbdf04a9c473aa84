#pragma once
// A document being edited, without any widget: a header row and one or more sets of lines held in
// client-only datasets, the document's edit rules (run when a value changes, as a screen's cell
// would change it), items filled into lines, and one save() that checks and writes the whole
// document in one transaction. Stock documents, production sheets and wage rows derive from it;
// screens bind their inputs and grids to it and add nothing but layout.
#include "data/tool.h"
#include "engine/connection.h"
#include "engine/dataset.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

namespace core {

class DocumentModel {
public:
    using LineRule = std::function<void(int row)>;
    using HeaderRule = std::function<void()>;

    explicit DocumentModel(engine::Connection* c);
    virtual ~DocumentModel();
    DocumentModel(const DocumentModel&) = delete;
    DocumentModel& operator=(const DocumentModel&) = delete;

    engine::Connection* connection() const { return conn_; }
    data::TKWRTOOL& tool() { return tool_; }

    // Opens document `id`, or a new one (0) with its defaults. Unmodified afterwards.
    void load(int id);
    int id() const { return id_; }
    bool isNew() const { return id_ == 0; }

    // ---- header ----
    engine::Dataset& header() { return header_; }
    engine::Value headerValue(const QString& field) const;
    QString headerText(const QString& field) const;
    double headerNumber(const QString& field) const;
    int headerInt(const QString& field) const;
    // Sets a header value and runs the rules of that field.
    void setHeaderValue(const QString& field, const engine::Value& v);
    void onHeaderChange(std::initializer_list<const char*> fields, HeaderRule rule);
    // The document's partner: DWID and the partner's dw_no and dw_mc shown in the header.
    void setPartner(int id);

    // ---- lines (set 0 unless a document has several grids) ----
    engine::Dataset& lines(int set = 0) { return sets_.at(set)->rows; }
    int lineSetCount() const { return static_cast<int>(sets_.size()); }
    int lineCount(int set = 0) const;
    int appendLine(int set = 0);   // an empty line with the line defaults; returns its row
    void removeLine(int row, int set = 0);
    // Why a line may not be removed (a saved line that other documents refer to); empty when it may.
    virtual QString lineRemovalRefusal(int row, int set = 0) const { (void)row; (void)set; return {}; }
    engine::Value lineValue(int row, const QString& field, int set = 0) const;
    QString lineText(int row, const QString& field, int set = 0) const;
    double lineNumber(int row, const QString& field, int set = 0) const;
    int lineInt(int row, const QString& field, int set = 0) const;
    // Sets a line value as a user would: a number field refuses text that is not a number
    // ("错误:第n行「title」请输入数字"); then the rules of that field run.
    void setLineValue(int row, const QString& field, const engine::Value& v, int set = 0);
    // A grid put a value into a line as the user typed it: the rules of that field run.
    void lineEdited(int row, const QString& field, int set = 0);
    // Sets a value without running rules (the rules' own writes use it).
    void putLineValue(int row, const QString& field, const engine::Value& v, int set = 0);
    void onLineChange(std::initializer_list<const char*> fields, LineRule rule, int set = 0);

    // ---- items in lines ----
    // The item of a line: its key field and the item columns copied into the line.
    struct ItemBinding {
        QString keyField = QStringLiteral("sub_wpid");
        // item table column → line field
        std::vector<std::pair<QString, QString>> columns = {
            {QStringLiteral("wp_no"), QStringLiteral("wp_no")},     {QStringLiteral("wp_mc"), QStringLiteral("wp_mc")},
            {QStringLiteral("wp_xh"), QStringLiteral("wp_xh")},     {QStringLiteral("wp_gg"), QStringLiteral("wp_gg")},
            {QStringLiteral("wp_jldw"), QStringLiteral("wp_jldw")}, {QStringLiteral("wp_fzdw"), QStringLiteral("wp_fzdw")}};
        // line fields where a user may type an item's number or name instead of picking it
        QStringList typedFields = {QStringLiteral("wp_no"), QStringLiteral("wp_mc")};
    };
    ItemBinding& itemBinding(int set = 0) { return sets_.at(set)->items; }
    // Copies the item into the line and runs the rules of the key field (unless told not to: a
    // routine that fills the whole line itself).
    void fillItem(int row, int item, int set = 0, bool runRules = true);
    // The text a user typed into a line that has no item yet (empty when none).
    QString typedItemText(int row, int set = 0) const;
    // Active leaf items whose number, name, model or specification contains the text (the quick
    // search "物品供选"); an exact number match comes alone.
    std::vector<int> findItems(const QString& text) const;
    // Resolves a typed item: one match is filled in (true); none or several leave the line as it is.
    bool resolveTypedItem(int row, int set = 0);
    // A line nobody typed anything into (skipped at save).
    bool isBlankLine(int row, int set = 0) const;

    // ---- state and saving ----
    bool isModified() const { return modified_; }
    void setModified(bool on) { modified_ = on; }
    // Checks, then writes the whole document in one transaction (joining the caller's when one is
    // open). Refusals raise "错误:" + text and leave nothing written; returns the document's id.
    int save();

    // A rule that finds several matches asks the window to choose: `what` names the choice, `key`
    // its subject; the chosen key comes back, 0 when the user chose nothing (or no window asks).
    using Chooser = std::function<int(const QString& what, int key)>;
    void setChooser(Chooser c) { chooser_ = std::move(c); }
    int choose(const QString& what, int key) const { return chooser_ ? chooser_(what, key) : 0; }

    // The title of a line field in messages (the screen's column titles).
    void setFieldTitle(const QString& field, const QString& title, int set = 0);
    QString fieldTitle(const QString& field, int set = 0) const;

protected:
    // Opens the header and line datasets of a document (-1 for a new one, whose header is then
    // appended by initNew).
    virtual void open(int id) = 0;
    virtual void initNew() {}
    virtual void initLine(int row, int set) { (void)row; (void)set; }
    // Before the transaction: the document's own checks (typed lines are resolved or refused before).
    virtual void check() {}
    // Inside the transaction: writes everything, returns the document's id.
    virtual int write() = 0;
    // Fields that do not count when deciding whether a line is blank (computed columns).
    virtual bool countsForBlank(const QString& field, int set) const;

    int addLineSet();   // the document's further grids; set 0 exists from the start
    void openLines(const QString& sql, const engine::Params& params, int set = 0);
    void openHeader(const QString& sql, const engine::Params& params);
    [[noreturn]] void fail(const QString& text) const;
    int fieldIndex(const engine::Dataset& d, const QString& field) const;

    engine::Connection* conn_;
    data::TKWRTOOL tool_;
    engine::Dataset header_;
    int id_ = 0;

private:
    struct LineSet {
        engine::Dataset rows;
        ItemBinding items;
        std::map<QString, std::vector<LineRule>> rules;   // lower-case field → rules
        std::map<QString, QString> titles;
    };
    void runLineRules(int row, const QString& field, int set);
    void checkLines();
    std::vector<std::unique_ptr<LineSet>> sets_;
    std::map<QString, std::vector<HeaderRule>> headerRules_;
    Chooser chooser_;
    bool modified_ = false;
    int ruleDepth_ = 0;
};

} // namespace core
