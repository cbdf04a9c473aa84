#pragma once
// What the production screens share: labelled inputs placed in a list screen's band before its
// search button (a label that is the input's buddy and accessible name, an input, a tick box), and
// a small pick dialog over a statement of the typed text.
#include "ui/listscreen.h"
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include "core/columns.h"
#include "engine/dataset.h"
#include <functional>

namespace production {

struct Band {
    ui::ListScreen* s;
    int at;
    explicit Band(ui::ListScreen* screen) : s(screen), at(screen->filterBand()->count() - 2) {}
    template <class W> W* add(const QString& label, W* w) {
        if (!label.isEmpty()) {
            auto* l = new QLabel(label);
            l->setBuddy(w);
            s->filterBand()->insertWidget(at++, l);
        }
        w->setAccessibleName(label);
        s->filterBand()->insertWidget(at++, w);
        return w;
    }
    QLineEdit* edit(const QString& label, int width, const std::function<void()>& run) {
        auto* e = add(label, new QLineEdit);
        e->setMaximumWidth(width);
        QObject::connect(e, &QLineEdit::returnPressed, s, run);
        return e;
    }
    QCheckBox* check(const QString& text) {
        auto* c = new QCheckBox(text);
        c->setAccessibleName(text);
        s->filterBand()->insertWidget(at++, c);
        return c;
    }
};

// A single match of the typed text is taken at once, several are chosen from the list. Returns the
// chosen row of `rows`, -1 when nothing was chosen.
int PickFrom(QWidget* parent, const QString& caption, const QString& searchLabel, const core::GridColumns& columns, const QString& initial,
             const std::function<QString(const QString&)>& sql, engine::Dataset& rows);

} // namespace production
