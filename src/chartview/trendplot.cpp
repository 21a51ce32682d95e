#include "chartview/trendplot.h"

#include "chartview/qcp.h"
#include "shell/texts.h"

#include <QList>
#include <QVariant>
#include <iterator>

namespace zunel::chartview {

namespace {

// One colour per oven, so several ovens on one chart stay apart; beyond the limits is red.
const QColor kOvenColours[] = {QColor(0, 90, 170),   QColor(0, 140, 70),  QColor(150, 90, 0),
                               QColor(110, 50, 160), QColor(0, 130, 140), QColor(90, 90, 90)};
const QColor kBeyond(220, 0, 0);
const QColor kLimits(0, 150, 0);

double chartTime(const QDateTime& t) {
    return static_cast<double>(t.toSecsSinceEpoch());
}

QCPGraph* dots(QCustomPlot& plot, const QString& name, const QCPScatterStyle& style, const QColor& colour,
               const report::TrendSheet& sheet, const QList<int>& indices) {
    QCPGraph* g = plot.addGraph();
    g->setName(name);
    g->setLineStyle(QCPGraph::lsNone);
    g->setScatterStyle(style);
    for (int i : indices)
        g->addData(chartTime(sheet.points.at(i).start), sheet.points.at(i).value);
    g->setProperty("points", QVariant::fromValue(indices));
    // The name in the key in the marks' own colour.
    if (auto* item = plot.legend->itemWithPlottable(g)) item->setTextColor(colour);
    return g;
}

} // namespace

void setUpTrendPlot(QCustomPlot& plot) {
    auto ticker = QSharedPointer<QCPAxisTickerDateTime>::create();
    ticker->setDateTimeFormat(QStringLiteral("yyyy-MM-dd"));
    ticker->setDateTimeSpec(Qt::UTC);
    plot.xAxis->setTicker(ticker);
    plot.legend->setVisible(true);
    plot.axisRect()->insetLayout()->take(plot.legend);
    plot.axisRect()->insetLayout()->simplify();
    plot.plotLayout()->addElement(1, 0, plot.legend);
    plot.plotLayout()->setRowStretchFactor(1, 0.001);
    plot.legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    plot.legend->setBorderPen(Qt::NoPen);
    plot.legend->setMargins(QMargins(6, 0, 6, 2));
}

void plotTrend(QCustomPlot& plot, const report::TrendSheet& sheet) {
    plot.clearGraphs();
    plot.clearItems();
    QStringList ovens;
    for (const report::TrendSheetPoint& p : sheet.points)
        if (!ovens.contains(p.oven)) ovens.append(p.oven);
    for (int o = 0; o < ovens.size(); ++o) {
        const QColor colour = kOvenColours[o % std::size(kOvenColours)];
        QList<int> indices;
        for (int i = 0; i < sheet.points.size(); ++i)
            if (sheet.points.at(i).oven == ovens.at(o)) indices.append(i);
        dots(plot, ovens.at(o), QCPScatterStyle(QCPScatterStyle::ssDisc, colour, 6), colour, sheet, indices);
    }
    QList<int> beyond;
    for (int i = 0; i < sheet.points.size(); ++i)
        if (sheet.points.at(i).beyond) beyond.append(i);
    if (!beyond.isEmpty())
        dots(plot, texts::tr("Beyond the limits"),
             QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(kBeyond, 2), QBrush(kBeyond), 10), kBeyond, sheet,
             beyond);

    plot.rescaleAxes();
    // The days asked for, whole, even where no cycle ran; a little room at the ends for the dots.
    if (sheet.from.isValid() && sheet.to.isValid() && sheet.from <= sheet.to)
        plot.xAxis->setRange(chartTime(QDateTime(sheet.from, QTime(0, 0), Qt::UTC)),
                             chartTime(QDateTime(sheet.to.addDays(1), QTime(0, 0), Qt::UTC)));
    plot.xAxis->scaleRange(1.05, plot.xAxis->range().center());
    if (sheet.centre && sheet.lower && sheet.upper) {
        // The axis reaches the limits, so lines beyond every point still show.
        QCPRange y = plot.yAxis->range();
        y.expand(*sheet.lower);
        y.expand(*sheet.upper);
        plot.yAxis->setRange(y);
        // The lines as graphs across the whole range, so the key names them; the lower limit is
        // named once with the upper.
        const QCPRange x = plot.xAxis->range();
        const struct {
            double value;
            Qt::PenStyle style;
            QString name;
        } lines[] = {{*sheet.centre, Qt::SolidLine, texts::tr("Centre line")},
                     {*sheet.upper, Qt::DashLine, texts::tr("Control limits (±3σ)")},
                     {*sheet.lower, Qt::DashLine, QString()}};
        for (const auto& l : lines) {
            QCPGraph* g = plot.addGraph();
            g->setPen(QPen(kLimits, 1, l.style));
            g->addData(x.lower, l.value);
            g->addData(x.upper, l.value);
            g->setSelectable(QCP::stNone);
            if (l.name.isEmpty())
                g->removeFromLegend();
            else
                g->setName(l.name);
        }
    }
    // A single value, or all points alike, still gets a span to stand in.
    if (plot.yAxis->range().size() <= 0) plot.yAxis->setRange(plot.yAxis->range().center() - 1,
                                                               plot.yAxis->range().center() + 1);
    plot.yAxis->scaleRange(1.1, plot.yAxis->range().center());
    plot.yAxis->setLabel(sheet.measure);
    plot.replot();
}

void drawTrend(QCPPainter& painter, const report::TrendSheet& sheet, int w, int h) {
    QCustomPlot plot;
    plot.resize(w, h);
    setUpTrendPlot(plot);
    plotTrend(plot, sheet);
    plot.toPainter(&painter, w, h);
}

} // namespace zunel::chartview
