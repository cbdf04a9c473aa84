/*
 * Sorting, filtering and locating on one field of a dataset, either through a modal dialog or
 * directly. The dialog functions build stack-owned Qt dialogs, read their inputs only after the
 * dialogs are accepted, and pass them to the apply functions, which change the dataset in place.
 * FindDialog takes its field list from the xt_tablefields rows of a table. Its result goes into a
 * FieldSearch that ApplyFieldSearch later applies.
 */
#include "ui/gridfilter.h"
#include "data/sqlliteral.h"
#include "data/tdm.h"
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ui {

static QString likeFilter(const QString& field, const QString& text) {
    return field + QStringLiteral(" like ") + data::SqlLikeText(text);
}

// The old filter is cleared first. Blank or whitespace-only text therefore removes any filter and
// performs no locate. Sort 0 leaves the current sort untouched, while 1 and 2 set "field ASC" and
// "field DESC", so sorting is applied even when the text is empty.
void ApplyGridFilter(engine::Dataset& d, const QString& field, const QString& text, bool locate, int sort) {
    d.setFilter("");
    QString t = text.trimmed();
    if (!t.isEmpty()) {
        if (!locate) {
            // If setFilter throws, the dataset stays unfiltered because the filter was already
            // cleared above.
            try { d.setFilter(data::toStd(likeFilter(field, t))); } catch (const std::exception&) {}
        } else {
            // The cursor is moved to the first row first, so the locate starts from the top rather
            // than from the current row.
            d.first();
            d.locate({data::toStd(field)}, {engine::Value::text(data::toStd(t))});
        }
    }
    if (sort == 1) d.setSort(data::toStd(field + QStringLiteral(" ASC")));
    if (sort == 2) d.setSort(data::toStd(field + QStringLiteral(" DESC")));
}

// The buttons belong to dlg, and accepted and rejected close it with Accepted or Rejected. Only
// the OK button is relabelled "确定"; the cancel caption is passed in by the caller.
static QDialogButtonBox* okCancel(QDialog* dlg, const QString& cancel) {
    auto* b = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dlg);
    b->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    b->button(QDialogButtonBox::Cancel)->setText(cancel);
    QObject::connect(b, &QDialogButtonBox::accepted, dlg, &QDialog::accept);
    QObject::connect(b, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
    return b;
}

// The dialog and its widgets live on the stack, so the inputs are read right after exec, before
// they are destroyed. The radio buttons become 1 for ascending, 2 for descending and 0 for none.
bool GridFilterDialog(engine::Dataset& d, const QString& field, const QString& title, QWidget* parent) {
    QDialog dlg(parent);
    dlg.setWindowTitle(QStringLiteral("对话框"));
    auto* l = new QVBoxLayout(&dlg);
    auto* head = new QLabel(QStringLiteral("当前字段：") + title, &dlg);
    l->addWidget(head);
    auto* sortBox = new QGroupBox(QStringLiteral("排序"), &dlg);
    auto* sl = new QHBoxLayout(sortBox);
    auto* asc = new QRadioButton(QStringLiteral("升序"), sortBox);
    auto* desc = new QRadioButton(QStringLiteral("降序"), sortBox);
    auto* none = new QRadioButton(QStringLiteral("不排序"), sortBox);
    none->setChecked(true);
    sl->addWidget(asc);
    sl->addWidget(desc);
    sl->addWidget(none);
    l->addWidget(sortBox);
    auto* fBox = new QGroupBox(QStringLiteral("过滤或定位"), &dlg);
    auto* fl = new QVBoxLayout(fBox);
    auto* text = new QLineEdit(fBox);
    text->setAccessibleName(QStringLiteral("过滤或定位"));
    auto* filter = new QRadioButton(QStringLiteral("过滤"), fBox);
    auto* locate = new QRadioButton(QStringLiteral("定位"), fBox);
    filter->setChecked(true);
    fl->addWidget(text);
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(filter);
    kinds->addWidget(locate);
    fl->addLayout(kinds);
    l->addWidget(fBox);
    l->addWidget(okCancel(&dlg, QStringLiteral("取消")));
    if (dlg.exec() != QDialog::Accepted) return false;
    ApplyGridFilter(d, field, text->text(), locate->isChecked(), asc->isChecked() ? 1 : desc->isChecked() ? 2 : 0);
    return true;
}

bool FindDialog(const QString& table, FieldSearch& out, QWidget* parent) {
    engine::Dataset fields;
    // Each row of xt_tablefields for the table is one choice. zyfields is the text shown and
    // tbfields is the field name kept as the item's data.
    data::Tool->OpenSql(fields, QStringLiteral("SELECT * FROM xt_tablefields where tbname=") + data::SqlText(table));
    QDialog dlg(parent);
    dlg.setWindowTitle(QStringLiteral("查找"));
    auto* l = new QVBoxLayout(&dlg);
    auto* form = new QFormLayout;
    auto* list = new QComboBox(&dlg);
    list->setAccessibleName(QStringLiteral("字段名称："));
    int fz = fields.fieldIndex("zyfields"), ft = fields.fieldIndex("tbfields");
    for (int r = 0; r < fields.recordCount(); ++r)
        list->addItem(data::fromStd(fields.value(r, fz).toString()), data::fromStd(fields.value(r, ft).toString()));
    auto* text = new QLineEdit(&dlg);
    text->setAccessibleName(QStringLiteral("字段内容："));
    form->addRow(QStringLiteral("字段名称："), list);
    form->addRow(QStringLiteral("字段内容："), text);
    l->addLayout(form);
    auto* kind = new QGroupBox(QStringLiteral("类型"), &dlg);
    auto* kl = new QHBoxLayout(kind);
    auto* filter = new QRadioButton(QStringLiteral("过滤"), kind);
    auto* locate = new QRadioButton(QStringLiteral("定位"), kind);
    filter->setChecked(true);
    kl->addWidget(filter);
    kl->addWidget(locate);
    l->addWidget(kind);
    l->addWidget(okCancel(&dlg, QStringLiteral("取消")));
    // The call fails when cancelled, or when the table has no rows in xt_tablefields, which leaves
    // the combo box empty with index -1. In both cases out is left unchanged.
    if (dlg.exec() != QDialog::Accepted || list->currentIndex() < 0) return false;
    out.field = list->currentData().toString();
    out.text = text->text().trimmed();
    out.locate = locate->isChecked();
    return true;
}

// The text is used exactly as given here; only FindDialog trims it.
void ApplyFieldSearch(engine::Dataset& d, const FieldSearch& s) {
    if (s.locate) {
        d.first();
        d.locate({data::toStd(s.field)}, {engine::Value::text(data::toStd(s.text))});
        return;
    }
    // Unlike ApplyGridFilter, the existing filter is not cleared first, so a filter the dataset
    // rejects leaves the previous one in place.
    try { d.setFilter(data::toStd(likeFilter(s.field, s.text))); } catch (const std::exception&) {}
}

} // namespace ui
