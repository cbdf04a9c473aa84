#pragma once
// A chart beside a report, for figures a manager would rather look at than read: bars per
// category (one or more series) and, on a second axis, an optional line. It exports to a PNG file
// ("导出图片") and renders into the report's printout.
#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

class QChartView;

namespace ui {

struct ChartSeries {
    QString name;
    std::vector<double> values;   // one per category
};

class ChartPanel : public QWidget {
    Q_OBJECT
public:
    explicit ChartPanel(QWidget* parent = nullptr);
    // Bars for each series over the categories; the line (when named) on the right axis.
    void showBars(const QString& title, const QStringList& categories, const std::vector<ChartSeries>& bars, const ChartSeries& line = {});
    void clear(const QString& title = QString());
    bool isEmpty() const { return empty_; }
    QString title() const;
    // The chart drawn at the size given (for printing and files).
    QImage image(const QSize& size = QSize(960, 380)) const;
    bool savePng(const QString& file) const;
    // "导出图片": asks for the file name.
    void exportPng(QWidget* parent);

private:
    QChartView* view_;
    bool empty_ = true;
};

// An <img> element holding the image (for printouts made from HTML).
QString ImageHtml(const QImage& image, int width = 0);

} // namespace ui
