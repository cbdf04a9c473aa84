#pragma once
// Small pieces the warehouse report windows share: a grid column with its format and footer, a
// date input, a button of the band, the server's date.
#include "data/tdm.h"
#include "ui/gridcolumn.h"
#include "ui/listscreen.h"
#include <QDateEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <functional>

namespace warehouse::reportparts {

inline const QString kQty = QStringLiteral("0.####");
inline const QString kMoney = QStringLiteral("0.00");

inline ui::GridColumn col(const char* field, const char* title, int width, const QString& format = QString(), bool sum = false) {
    ui::GridColumn c;
    c.field = QString::fromUtf8(field);
    c.title = QString::fromUtf8(title);
    c.width = width;
    c.format = format;
    c.footerSum = sum;
    return c;
}

inline QDateEdit* dateEdit(const QDate& d) {
    auto* e = new QDateEdit(d);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return e;
}

// A button in the band ("生成", "查找"): Enter presses it once the keyboard reaches it.
inline QPushButton* bandButton(ui::ListScreen* s, const QString& text, std::function<void()> f, const char* icon = "edit-find") {
    auto* b = new QPushButton(QIcon::fromTheme(QString::fromLatin1(icon)), text);
    b->setAutoDefault(true);
    s->filterBand()->addWidget(b);
    QObject::connect(b, &QPushButton::clicked, s, [f]() { f(); });
    return b;
}

inline QDate today() { return data::Tool ? data::Tool->ServerDate() : QDate::currentDate(); }

} // namespace warehouse::reportparts
