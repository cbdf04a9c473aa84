/*
 * Shows one chart at a time in a QChartView: clear and showBars each build a fresh QChart, install
 * it in the view and delete the one it replaces, and both set empty_, which exportPng checks
 * before asking for a file. showBars puts the bar series on a category axis with a left value
 * axis, and an optional line series on its own hidden x axis with a right value axis. image
 * renders the current chart off-screen at a requested size, which savePng writes to disk, and
 * ImageHtml turns any QImage into an img element carrying base64 PNG data.
 */
#include "ui/charts.h"
#include "data/tool.h"
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>

namespace ui {

namespace {
// an axis that starts at 0 (or below, for negative figures) and ends at a round number above the largest figure
void roundAxis(QValueAxis* a, double lo, double hi) {
    // The range always includes 0, and hi is lifted to at least lo + 1, so an all-zero series (lo
    // = hi = 0) still gets the range 0..1.08 rather than an empty one. The top gets 8% headroom: a
    // largest figure of 100 gives 108 before applyNiceNumbers rounds the ends and the tick
    // spacing.
    lo = std::min(0.0, lo);
    hi = std::max(hi, lo + 1);
    a->setRange(lo, hi * 1.08);
    a->setTickCount(5);
    a->applyNiceNumbers();
    // Labels are whole numbers, so figures below 1 show as 0 or 1 on the axis.
    a->setLabelFormat(QStringLiteral("%.0f"));
    QFont f = a->labelsFont();
    f.setPointSize(8);
    a->setLabelsFont(f);
}
}

// The constructor ends with clear(), so the view always holds a chart and empty_ starts true.
ChartPanel::ChartPanel(QWidget* parent) : QWidget(parent), view_(new QChartView(this)) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(view_);
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setAccessibleName(QStringLiteral("图表"));
    setAccessibleName(QStringLiteral("图表"));
    setMinimumHeight(240);
    clear();
}

QString ChartPanel::title() const { return view_->chart() ? view_->chart()->title() : QString(); }

void ChartPanel::clear(const QString& title) {
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->legend()->hide();
    chart->setMargins(QMargins(4, 4, 4, 4));
    // QChartView::setChart releases ownership of the chart it replaces, so the old chart is
    // deleted here once the new one is installed.
    QChart* old = view_->chart();
    view_->setChart(chart);
    delete old;
    empty_ = true;
}

void ChartPanel::showBars(const QString& title, const QStringList& categories, const std::vector<ChartSeries>& bars, const ChartSeries& line) {
    auto* chart = new QChart;
    chart->setTitle(title);
    QFont tf = chart->titleFont();
    tf.setPointSize(9);
    tf.setBold(true);
    chart->setTitleFont(tf);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setMargins(QMargins(4, 4, 4, 4));
    auto* series = new QBarSeries;
    // lo and hi start at 0 and track the extremes over all bar values together: series {-5, 30}
    // and {12} give lo -5 and hi 30.
    double lo = 0, hi = 0;
    for (const ChartSeries& b : bars) {
        auto* set = new QBarSet(b.name);
        for (double v : b.values) {
            *set << v;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        series->append(set);
    }
    // a few categories keep slim bars
    series->setBarWidth(categories.size() < 4 ? 0.35 : 0.7);
    chart->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(categories);
    QFont xf = x->labelsFont();
    xf.setPointSize(8);
    x->setLabelsFont(xf);
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto* y = new QValueAxis;
    roundAxis(y, lo, hi);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    if (!line.name.isEmpty()) {
        auto* ls = new QLineSeries;
        ls->setName(line.name);
        double llo = 0, lhi = 0;
        // Points take x = 0, 1, 2… by position, so the i-th value sits at the i-th category only
        // when the counts match.
        for (size_t i = 0; i < line.values.size(); ++i) {
            ls->append(static_cast<double>(i), line.values[i]);
            llo = std::min(llo, line.values[i]);
            lhi = std::max(lhi, line.values[i]);
        }
        QPen pen(QColor(0xc0, 0x39, 0x2b));
        pen.setWidth(2);
        ls->setPen(pen);
        ls->setPointsVisible(true);
        chart->addSeries(ls);
        // the line's points sit over the middle of their categories
        auto* lx = new QValueAxis;
        // With n categories the range -0.5..n-0.5 puts x = i at the middle of the i-th category: 3
        // categories give -0.5..2.5. The max with 1 keeps the range non-empty when there are no
        // categories.
        lx->setRange(-0.5, static_cast<double>(std::max<size_t>(1, categories.size())) - 0.5);
        lx->setVisible(false);
        chart->addAxis(lx, Qt::AlignTop);
        ls->attachAxis(lx);
        auto* ly = new QValueAxis;
        // The line gets its own rounded scale on the right, independent of the bars' left axis.
        roundAxis(ly, llo, lhi);
        chart->addAxis(ly, Qt::AlignRight);
        ls->attachAxis(ly);
    }
    // The legend appears only when there is something to tell apart: two or more bar series, or a
    // line.
    chart->legend()->setVisible(bars.size() > 1 || !line.name.isEmpty());
    chart->legend()->setAlignment(Qt::AlignBottom);
    QChart* old = view_->chart();
    view_->setChart(chart);
    delete old;
    // Emptiness depends on the categories alone, so a chart with categories but no series can
    // still be exported.
    empty_ = categories.isEmpty();
}

QImage ChartPanel::image(const QSize& size) const {
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QChart* chart = view_->chart();
    if (!chart) return img;
    // draw the chart at the size asked for, then give it back its place in the view
    QSizeF was = chart->size();
    QPointF at = chart->pos();
    chart->resize(size);
    chart->setPos(0, 0);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The scene is rendered from its origin, which is why the chart was moved to (0,0) and resized
    // to fill the image; its old size and position are put back afterwards so the view keeps its
    // layout.
    chart->scene()->render(&p, QRectF(QPointF(0, 0), size), QRectF(QPointF(0, 0), size));
    p.end();
    chart->resize(was);
    chart->setPos(at);
    return img;
}

// Uses image()'s default size of 960×380.
bool ChartPanel::savePng(const QString& file) const { return image().save(file, "PNG"); }

void ChartPanel::exportPng(QWidget* parent) {
    if (empty_) {
        data::TKWRTOOL::Inform(QStringLiteral("没有可导出的图表"));
        return;
    }
    // The proposed file name is the chart title plus ".png"; an untitled chart proposes just
    // ".png".
    QString file = QFileDialog::getSaveFileName(parent ? parent : this, QStringLiteral("导出图片"), title() + QStringLiteral(".png"), QStringLiteral("PNG图片 (*.png)"));
    if (file.isEmpty()) return;
    // A name typed without the extension gets ".png" added; the comparison ignores letter case, so
    // "A.PNG" is kept as it is.
    if (!file.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) file += QStringLiteral(".png");
    if (!savePng(file)) data::TKWRTOOL::Inform(QStringLiteral("无法写入文件 ") + file);
}

// The image is encoded to PNG in memory and embedded as base64 data; a width of 0 or below leaves
// out the width attribute, so the image shows at its natural size.
QString ImageHtml(const QImage& image, int width) {
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "PNG");
    return QStringLiteral("<img src=\"data:image/png;base64,") + QString::fromLatin1(png.toBase64()) + QStringLiteral("\"") +
           (width > 0 ? QStringLiteral(" width=\"%1\"").arg(width) : QString()) + QStringLiteral(">");
}

} // namespace ui
