#include "ui/flowlayout.h"
#include <QWidget>

namespace ui {

FlowLayout::~FlowLayout() {
    while (QLayoutItem* i = takeAt(0)) delete i;
}

QSize FlowLayout::minimumSize() const {
    QSize s;
    for (auto* i : items_) s = s.expandedTo(i->minimumSize());
    QMargins m = contentsMargins();
    return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

int FlowLayout::place(const QRect& rect, bool apply) const {
    QMargins m = contentsMargins();
    QRect r = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    int x = r.x(), y = r.y(), line = 0;
    for (auto* item : items_) {
        if (item->widget() && item->widget()->isHidden()) continue;
        QSize sz = item->sizeHint();
        if (x + sz.width() > r.right() + 1 && line > 0) {
            x = r.x();
            y += line + spacing_;
            line = 0;
        }
        if (apply) item->setGeometry(QRect(QPoint(x, y), sz));
        x += sz.width() + spacing_;
        line = std::max(line, sz.height());
    }
    return y + line - rect.y() + m.bottom();
}

} // namespace ui
