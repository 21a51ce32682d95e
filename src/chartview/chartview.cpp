#include "chartview/chartview.h"

#include "chartview/densegraph.h"
#include "report/imagefile.h"
#include "chartview/pictures.h"
#include "shell/error.h"
#include "shell/numbers.h"
#include "shell/timetext.h"

#include <QHash>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace zunel::chartview {

using cycle::ChartModel;
using cycle::Series;
using cycle::SeriesKind;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Share of the value span left free above and below the data when the axes fit it.
constexpr double kValueRoom = 0.02;

QColor colorOf(cycle::Rgb rgb) {
    return QColor(QRgb(rgb));
}

// Time axis: ticks on whole samples only, each labelled with the time text of the sample under
// it. Only the ticks in view ask for a label, so a day of samples costs a dozen look-ups.
class SampleTicker : public QCPAxisTicker {
public:
    explicit SampleTicker(std::function<QString(double)> label) : label_(std::move(label)) {
        setTickCount(10);
    }

protected:
    double getTickStep(const QCPRange& range) override {
        return std::max(1.0, std::round(QCPAxisTicker::getTickStep(range)));
    }
    QString getTickLabel(double tick, const QLocale&, QChar, int) override { return label_(tick); }

private:
    std::function<QString(double)> label_;
};

// Temperature axis: "0.0" with the decimal separator the program reads and writes numbers with.
class DegreeTicker : public QCPAxisTicker {
protected:
    QString getTickLabel(double tick, const QLocale&, QChar, int) override {
        if (std::fabs(tick) < 1e-9) tick = 0; // no "-0.0" from rounding noise
        QString text = QLocale::c().toString(tick, 'f', 1);
        const QChar separator = num::decimalSeparator();
        if (separator != u'.') text.replace(u'.', separator);
        return text;
    }
};

// The outputs' lanes: the lane of each is its bars' height in the model (1 at the top), each
// tall enough to read its name.
constexpr double kFirstLane = 1;
constexpr int kLaneHeight = 15;

// On/off bars: one graph per output, each bar a line from (x0, lane) to (x1, lane) and a NaN
// point between bars, so thousands of periods cost one graph and no items. The pen follows the
// lane spacing on screen, thick when zoomed in and thin enough to keep lanes apart when not.
class BarGraph : public QCPGraph {
public:
    using QCPGraph::QCPGraph;

protected:
    void draw(QCPPainter* painter) override {
        const double lane = std::fabs(valueAxis()->coordToPixel(1) - valueAxis()->coordToPixel(0));
        QPen pen = this->pen();
        pen.setWidthF(std::clamp(lane * 0.7, 2.0, 8.0));
        pen.setCapStyle(Qt::SquareCap);
        setPen(pen);
        QCPGraph::draw(painter);
    }

    // A period of a single sample has no length; it is drawn as a dot of the bar's width
    // (Qt draws nothing for a line without length).
    void drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const override {
        if (painter->pen().style() == Qt::NoPen || painter->pen().color().alpha() == 0) return;
        applyDefaultAntialiasingHint(painter);
        const QPointF* previous = nullptr;
        for (const QPointF& point : lines) {
            if (std::isnan(point.x()) || std::isnan(point.y())) {
                previous = nullptr;
                continue;
            }
            if (previous) {
                QLineF segment(*previous, point);
                if (segment.length() < 0.5)
                    segment =
                        QLineF(segment.center() - QPointF(0.25, 0), segment.center() + QPointF(0.25, 0));
                painter->drawLine(segment);
            }
            previous = &point;
        }
    }
};

// Burner events: each point drawn as the picture of its state, sized from its radius.
class BubbleGraph : public QCPGraph {
public:
    BubbleGraph(QCPAxis* key, QCPAxis* value, int state, const ChartView* view)
        : QCPGraph(key, value), state_(state), view_(view) {
        setLineStyle(lsNone);
        setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone));
    }

    QVector<double> radii; // parallel to the data

protected:
    void draw(QCPPainter* painter) override {
        if (data()->isEmpty() || !keyAxis() || !valueAxis()) return;
        const double maxRadius = radii.isEmpty() ? 0 : *std::max_element(radii.cbegin(), radii.cend());
        const double reach = view_->bubbleDiameterPixels(maxRadius) / 2 + 1;
        // Bubbles whose centre lies just outside the plot still show their edge.
        const QRect plot = keyAxis()->axisRect()->rect();
        const double a = keyAxis()->pixelToCoord(plot.left() - reach);
        const double b = keyAxis()->pixelToCoord(plot.right() + reach);
        auto begin = data()->findBegin(std::min(a, b), false);
        auto end = data()->findEnd(std::max(a, b), false);
        const auto first = data()->constBegin();
        QPointF last(kNaN, kNaN);
        for (auto it = begin; it != end; ++it) {
            if (std::isnan(it->value)) continue;
            const QPointF centre(keyAxis()->coordToPixel(it->key), valueAxis()->coordToPixel(it->value));
            // Where a whole day sits in a few hundred pixels, one picture per spot is enough.
            if (std::fabs(centre.x() - last.x()) < 1 && std::fabs(centre.y() - last.y()) < 1) continue;
            last = centre;
            const double radius = radii.value(static_cast<int>(it - first), 0);
            const QPixmap& picture = pictureFor(view_->bubbleDiameterPixels(radius));
            painter->drawPixmap(centre - QPointF(picture.width() / 2.0, picture.height() / 2.0), picture);
        }
    }

private:
    const QPixmap& pictureFor(double diameter) {
        const int side = std::max(1, static_cast<int>(std::lround(diameter)));
        auto it = pictures_.find(side);
        if (it == pictures_.end())
            it = pictures_.insert(side, QPixmap::fromImage(pictures::burnerState(state_, QSize(side, side))));
        return *it;
    }

    int state_;
    const ChartView* view_;
    QHash<int, QPixmap> pictures_;
};

bool sortedKeys(const QVector<double>& keys) {
    return std::is_sorted(keys.cbegin(), keys.cend());
}

} // namespace

ChartView::ChartView(QWidget* parent) : QCustomPlot(parent) {
    plotLayout()->insertRow(0);
    title_ = new QCPTextElement(this, QString(), QFont(font().family(), 11, QFont::Bold));
    plotLayout()->addElement(0, 0, title_);
    legend->setVisible(false);
    // Dragging is ours (it must ask the scroll check first); the wheel neither zooms nor pans.
    setInteractions(QCP::Interactions());
    // Wide antialiased polylines through the stroker cost over 100 ms for a day of noisy samples;
    // drawn as separate segments they take a few milliseconds and look the same.
    setPlottingHint(QCP::phFastPolylines, true);
    xAxis->setTicker(QSharedPointer<SampleTicker>::create([this](double key) { return labelAt(key); }));
    xAxis->setTickLabelRotation(45);
    yAxis->setTicker(QSharedPointer<DegreeTicker>::create());
    yAxis->setRange(0, 250);
    xAxis->setRange(0, 100);
    // The power is a share of the heaters' full power: it reads off a percent axis on the right.
    yAxis2->setRange(0, 100);
    yAxis2->setTickLabels(true);
    yAxis2->setVisible(false);

    // The outputs are on or off: bars in lanes under the plot, on the same time axis, so they
    // neither sit at some temperature nor stretch the °C axis.
    laneHeight_ = kLaneHeight;
    lanes_ = new QCPAxisRect(this);
    lanes_->setVisible(false);
    lanes_->axis(QCPAxis::atTop)->setVisible(false);
    lanes_->axis(QCPAxis::atRight)->setVisible(false);
    // Right under the time axis's title: the lanes need no band of their own above them.
    lanes_->setAutoMargins(QCP::msLeft | QCP::msRight | QCP::msBottom);
    lanes_->setMargins(QMargins(0, 2, 0, 0));
    QCPAxis* laneTime = lanes_->axis(QCPAxis::atBottom);
    laneTime->setTicker(xAxis->ticker()); // the grid lines match the chart's above
    laneTime->setTickLabels(false);
    laneTime->setRange(xAxis->range());
    connect(xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), laneTime,
            qOverload<const QCPRange&>(&QCPAxis::setRange));
    QCPAxis* lanes = lanes_->axis(QCPAxis::atLeft);

    lanes->setRangeReversed(true);
    lanes->setTicker(QSharedPointer<QCPAxisTickerText>::create());
    lanes->setSubTicks(false);
    lanes->grid()->setVisible(false);
    // The plot and the lanes keep their left and right edges in line, whatever the labels' widths.
    auto* edges = new QCPMarginGroup(this);
    axisRect()->setMarginGroup(QCP::msLeft | QCP::msRight, edges);
    lanes_->setMarginGroup(QCP::msLeft | QCP::msRight, edges);
    // Whatever moves an axis (a zoom step, a reset, a fit after a load, a drag) is drawn: a range
    // that is not on screen would make the read-out report values the user cannot see. Queued, so
    // a burst of changes costs one replot.
    for (QCPAxis* axis : {xAxis, yAxis})
        connect(axis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, [this] { queueReplot(); });
    connect(this, &QCustomPlot::beforeReplot, this, [this] { replotQueued_ = false; });
}

ChartView::~ChartView() = default;

void ChartView::queueReplot() {
    // The library's own queued replot draws again even when an immediate replot (a refresh after
    // a load, say) has drawn the change meanwhile: a second full drawing of a big cycle right after
    // the first. This one is dropped once any replot has run.
    if (replotQueued_) return;
    replotQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (replotQueued_) replot();
        },
        Qt::QueuedConnection);
}

void ChartView::setTitle(const QString& text) {
    title_->setText(text);
}

QString ChartView::title() const {
    return title_->text();
}

void ChartView::removeGraphs() {
    for (QCPGraph* graph : std::as_const(graphs_))
        removeGraph(graph);
    graphs_.clear();
    state_.clear();
    labelSeries_ = -1;
}

void ChartView::setModel(const ChartModel* model) {
    clearOverlay();
    removeGraphs();
    offered_.reset();
    model_ = model;
    synced_ = false;
    if (!model_) return;
    graphs_.reserve(model_->seriesCount());
    for (int i = 0; i < model_->seriesCount(); ++i) {
        const Series& s = model_->series(i);
        QCPGraph* graph = nullptr;
        switch (s.kind) {
        case SeriesKind::Arrow:
            graph = new BarGraph(lanes_->axis(QCPAxis::atBottom), laneAxis());
            break;
        case SeriesKind::Bubble:
            graph = new BubbleGraph(xAxis, yAxis, s.statePicture, this);
            break;
        case SeriesKind::Area:
            graph = new DenseGraph(xAxis, yAxis2);
            break;
        default:
            graph = new DenseGraph(xAxis, yAxis);
            break;
        }
        graphs_.append(graph);
        styleGraph(i);
    }
    state_.fill(Synced(), model_->seriesCount());
}

void ChartView::styleGraph(int index) {
    const Series& s = model_->series(index);
    QCPGraph* graph = graphs_[index];
    graph->setAdaptiveSampling(true);
    switch (s.kind) {
    case SeriesKind::Line: {
        // QCustomPlot draws straight segments between samples; at one sample every few seconds
        // a curve through them would look the same and could only invent overshoots.
        QPen pen(colorOf(s.drawnColour()), s.lineWidth);
        pen.setJoinStyle(Qt::RoundJoin);
        graph->setPen(pen);
        graph->setLineStyle(QCPGraph::lsLine);
        break;
    }
    case SeriesKind::Area: {
        graph->setPen(Qt::NoPen);
        graph->setLineStyle(QCPGraph::lsLine);
        // From transparent white at the axis to pale yellow at the top of the area.
        QLinearGradient fill(0, 1, 0, 0);
        fill.setCoordinateMode(QGradient::ObjectMode);
        fill.setColorAt(0, QColor(255, 255, 255, 0));
        fill.setColorAt(1, colorOf(s.color));
        graph->setBrush(QBrush(fill));
        break;
    }
    case SeriesKind::Arrow:
        graph->setPen(QPen(colorOf(s.color), 4, Qt::SolidLine, Qt::SquareCap));
        graph->setLineStyle(QCPGraph::lsLine);
        break;
    case SeriesKind::Bubble:
        graph->setPen(QPen(colorOf(s.color)));
        break;
    }
}

QCPGraph* ChartView::seriesGraph(int index) const {
    return graphs_.value(index, nullptr);
}

double ChartView::bubbleRadius(int index, int point) const {
    const auto* bubbles = dynamic_cast<const BubbleGraph*>(seriesGraph(index));
    return bubbles ? bubbles->radii.value(point, 0) : 0;
}

double ChartView::bubbleDiameterPixels(double radius) const {
    const double unit = std::fabs(yAxis->coordToPixel(1) - yAxis->coordToPixel(0));
    return std::clamp(2 * radius * unit, 16.0, 40.0);
}

namespace {

// An on/off bar with its ends in drawing order.
struct Bar {
    double x0, y0, x1, y1;
};

QVector<Bar> barsOf(const Series& s, int from) {
    QVector<Bar> bars;
    bars.reserve(s.arrows.size() - from);
    for (auto it = s.arrows.cbegin() + from; it != s.arrows.cend(); ++it) {
        if (it->x0 <= it->x1)
            bars.append(Bar{it->x0, it->y0, it->x1, it->y1});
        else
            bars.append(Bar{it->x1, it->y1, it->x0, it->y0});
    }
    return bars;
}

bool barBefore(const Bar& a, const Bar& b) {
    return a.x0 < b.x0;
}

bool bubbleBefore(const cycle::BubblePoint& a, const cycle::BubblePoint& b) {
    return a.x < b.x;
}

// Whether the points added since the last sync can simply go after the drawn ones. Lines can
// always be merged in; bars and bubbles are appended only when they come after what is drawn,
// since their per-point extras (gaps, radii) follow the order of the data.
bool appendable(const Series& s, int from, double lastKey) {
    switch (s.kind) {
    case SeriesKind::Arrow: {
        const QVector<Bar> bars = barsOf(s, from);
        return std::is_sorted(bars.cbegin(), bars.cend(), barBefore) && bars.front().x0 >= lastKey;
    }
    case SeriesKind::Bubble:
        return std::is_sorted(s.bubbles.cbegin() + from, s.bubbles.cend(), bubbleBefore) &&
               s.bubbles.at(from).x >= lastKey;
    default:
        return true;
    }
}

// A line or area series as the graph holds it: the samples in order, and whether their keys
// already are (the graph sorts them otherwise).
struct LinePoints {
    QVector<QCPGraphData> points;
    bool sorted = true;
};

// breaks: the model's line breaks; a point without a value goes between the points on either side
// of each, so the line stops there and starts again.
LinePoints linePoints(const Series& s, int from, double lastKey, const QVector<double>& breaks) {
    LinePoints out;
    const int count = s.pointCount();
    out.points.reserve(count - from);
    auto next = std::upper_bound(breaks.cbegin(), breaks.cend(), lastKey);
    const bool started = from > 0 || lastKey > -std::numeric_limits<double>::infinity();
    bool first = !started;
    for (int i = from; i < count; ++i) {
        const double x = s.xs[i];
        if (x < lastKey) out.sorted = false;
        if (next != breaks.cend() && *next <= x && x >= lastKey) {
            if (!first)
                out.points.append(QCPGraphData((lastKey + x) / 2, std::numeric_limits<double>::quiet_NaN()));
            next = std::upper_bound(next, breaks.cend(), x);
        }
        first = false;
        lastKey = x;
        out.points.append(QCPGraphData(x, s.ys[i]));
    }
    return out;
}

bool drawnAsLine(const Series& s) {
    return s.kind == SeriesKind::Line || s.kind == SeriesKind::Area;
}

// Holds the model's vectors it was made from: a change to the model's data after it was made
// detaches them, so the data pointers tell whether the points still describe the series.
struct PreparedPoints : cycle::PreparedDrawing {
    struct Entry {
        QVector<double> xs, ys;
        LinePoints line;
        std::optional<DenseGraph::Summaries> summaries; // of sorted points, as the graph holds them
    };
    std::vector<std::optional<Entry>> series;

    const Entry* pointsFor(int index, const Series& s) const {
        if (index < 0 || index >= static_cast<int>(series.size()) || !series[index]) return nullptr;
        const Entry& e = *series[index];
        const bool same = e.xs.constData() == s.xs.constData() && e.ys.constData() == s.ys.constData() &&
                          e.xs.size() == s.xs.size() && e.ys.size() == s.ys.size();
        return same ? &e : nullptr;
    }
};

} // namespace

std::shared_ptr<const cycle::PreparedDrawing> ChartView::prepareDrawing(const ChartModel& model) {
    auto prepared = std::make_shared<PreparedPoints>();
    prepared->series.resize(model.seriesCount());
    const double none = -std::numeric_limits<double>::infinity();
    for (int i = 0; i < model.seriesCount(); ++i) {
        const Series& s = model.series(i);
        if (!drawnAsLine(s) || s.pointCount() == 0) continue;
        PreparedPoints::Entry entry{s.xs, s.ys, linePoints(s, 0, none, model.lineBreaks()), std::nullopt};
        if (entry.line.sorted) {
            entry.summaries.emplace();
            entry.summaries->extend(entry.line.points.constData(), entry.line.points.size());
        }
        prepared->series[i] = std::move(entry);
    }
    return prepared;
}

void ChartView::offerDrawing(std::shared_ptr<const cycle::PreparedDrawing> drawing) {
    offered_ = std::move(drawing);
}

void ChartView::syncSeries(int index) {
    const Series& s = model_->series(index);
    QCPGraph* graph = graphs_[index];
    Synced& done = state_[index];
    graph->setName(s.title);
    graph->setVisible(s.active);

    const int count = s.pointCount();
    const bool grew = done.count >= 0 && done.clears == s.clears && count >= done.count;
    if (grew && count == done.count) return;
    const bool append = grew && (done.count == 0 || appendable(s, done.count, done.lastKey));
    const int from = append ? done.count : 0;

    // Points are built into one vector and handed over whole: set() keeps the vector itself
    // (implicitly shared), so a day of samples is never held twice.
    QVector<QCPGraphData> points;
    bool sorted = true;
    const double none = -std::numeric_limits<double>::infinity();
    double lastKey = append && from > 0 ? done.lastKey : none;
    auto push = [&](double key, double value) {
        if (key < lastKey) sorted = false;
        lastKey = key;
        points.append(QCPGraphData(key, value));
    };

    const auto* prepared = dynamic_cast<const PreparedPoints*>(offered_.get());
    const DenseGraph::Summaries* madeSummaries = nullptr;
    switch (s.kind) {
    case SeriesKind::Line:
    case SeriesKind::Area:
        if (const auto* made = append || !prepared ? nullptr : prepared->pointsFor(index, s)) {
            points = made->line.points;
            sorted = made->line.sorted;
            if (made->summaries) madeSummaries = &*made->summaries;
        } else {
            LinePoints line = linePoints(s, from, lastKey, model_->lineBreaks());
            points = std::move(line.points);
            sorted = line.sorted;
        }
        break;
    case SeriesKind::Arrow: {
        QVector<Bar> bars = barsOf(s, from);
        std::stable_sort(bars.begin(), bars.end(), barBefore);
        points.reserve(bars.size() * 3);
        for (const Bar& bar : bars) {
            if (lastKey != none) {
                // Overlapping periods on one lane look like one bar, so they are drawn as one.
                if (bar.x0 < lastKey && !points.isEmpty()) {
                    if (bar.x1 > lastKey) points.last().key = lastKey = bar.x1;
                    continue;
                }
                push((lastKey + bar.x0) / 2, kNaN);
            }
            push(bar.x0, bar.y0);
            push(bar.x1, bar.y1);
        }
        break;
    }
    case SeriesKind::Bubble: {
        auto* bubbles = static_cast<BubbleGraph*>(graph);
        if (!append) bubbles->radii.clear();
        QVector<cycle::BubblePoint> centres(s.bubbles.cbegin() + from, s.bubbles.cend());
        std::stable_sort(centres.begin(), centres.end(), bubbleBefore);
        points.reserve(centres.size());
        bubbles->radii.reserve(bubbles->radii.size() + centres.size());
        for (const cycle::BubblePoint& b : centres) {
            push(b.x, b.y);
            bubbles->radii.append(b.radius);
        }
        break;
    }
    }

    QSharedPointer<QCPGraphDataContainer> data = graph->data();
    qsizetype changedFrom = 0;
    if (append) {
        // Points that sort in among the drawn ones change the data from where they land.
        if (!points.isEmpty()) {
            const auto at = data->findBegin(
                std::min_element(points.cbegin(), points.cend(),
                                 [](const QCPGraphData& a, const QCPGraphData& b) { return a.key < b.key; })
                    ->key,
                false);
            changedFrom = at - data->constBegin();
            data->add(points, sorted);
        } else {
            changedFrom = data->size();
        }
    } else {
        data->set(points, sorted);
    }
    if (auto* dense = dynamic_cast<DenseGraph*>(graph)) {
        if (madeSummaries)
            dense->adoptSummaries(*madeSummaries);
        else
            dense->dataChangedFrom(changedFrom);
    }
    done.clears = s.clears;
    done.count = count;
    done.lastKey = data->isEmpty() ? 0 : (data->constEnd() - 1)->key;
}

void ChartView::chooseLabelSeries() {
    // The time texts of series 0 label the axis; without T1 points (a live view with T1 off,
    // an oven without it) the first other series with time texts stands in.
    static const int order[] = {cycle::series::T1,
                                cycle::series::T2,
                                cycle::series::WorkingChamber,
                                cycle::series::SetPoint,
                                8,
                                9,
                                10,
                                11,
                                12,
                                13,
                                14,
                                15,
                                cycle::series::Power,
                                cycle::series::Part1,
                                cycle::series::Part2,
                                cycle::series::CureUpper,
                                cycle::series::CureLower};
    labelSeries_ = -1;
    for (int index : order) {
        if (model_->pointCount(index) > 0) {
            labelSeries_ = index;
            labelKeysSorted_ = sortedKeys(model_->series(index).xs);
            return;
        }
    }
}

QString ChartView::labelAt(double key) const {
    if (!model_ || labelSeries_ < 0) return QString();
    const Series& s = model_->series(labelSeries_);
    const QVector<double>& xs = s.xs;
    if (xs.isEmpty() || s.labelIds.size() != xs.size()) return QString();
    qsizetype best = -1;
    if (labelKeysSorted_) {
        const auto it = std::lower_bound(xs.cbegin(), xs.cend(), key);
        best = it - xs.cbegin();
        if (best == xs.size() || (best > 0 && key - xs[best - 1] <= xs[best] - key)) --best;
    } else {
        for (qsizetype i = 0; i < xs.size(); ++i)
            if (best < 0 || std::fabs(xs[i] - key) < std::fabs(xs[best] - key)) best = i;
    }
    // A tick between samples (or beyond the data) has no time of its own.
    if (best < 0 || std::fabs(xs[best] - key) > 0.5) return QString();
    return screenText(model_->labelText(s.labelIds[best]));
}

bool ChartView::syncFromModel() {
    if (!model_ || (synced_ && model_->revision() == syncedRevision_)) return false;
    for (int i = 0; i < graphs_.size(); ++i)
        syncSeries(i);
    offered_.reset(); // taken over, or stale
    title_->setText(model_->chartTitle());
    // The axis says what it counts in; the title alone ("Temperatura") leaves the unit open.
    const QString left = model_->leftAxisTitle();
    yAxis->setLabel(left.isEmpty() || left.contains(QStringLiteral("°C")) ? left
                                                                          : left + QStringLiteral(" [°C]"));
    xAxis->setLabel(screenText(model_->bottomAxisTitle()));
    chooseLabelSeries();
    showLanes();
    showPercentAxis();
    for (const OverlayGraph& o : std::as_const(overlay_))
        o.graph->setVisible(model_->isActive(o.index));
    if (automatic_) fitAxes();
    synced_ = true;
    syncedRevision_ = model_->revision();
    return true;
}

QCPAxis* ChartView::laneAxis() const {
    return lanes_->axis(QCPAxis::atLeft);
}

bool ChartView::lanesShown() const {
    return lanes_->visible();
}

void ChartView::setOfferedOutputs(const QVector<int>& series) {
    if (offeredOutputs_ == series) return;
    offeredOutputs_ = series;
    synced_ = false; // named anew on the next sync
}

void ChartView::showLanes() {
    // Every output the user can tick is named in its lane, drawn or not, so ticking one more
    // leaves the plot where it was instead of widening the margin for a longer name.
    auto ticker = laneAxis()->ticker().staticCast<QCPAxisTickerText>();
    ticker->clear();
    bool shown = false;
    for (int i = 0; i < graphs_.size(); ++i) {
        const Series& s = model_->series(i);
        if (s.kind != SeriesKind::Arrow || s.arrows.isEmpty()) continue;
        if (!s.active && offeredOutputs_ && !offeredOutputs_->contains(i)) continue;
        ticker->addTick(s.arrows.first().y0, screenText(cycle::seriesName(*model_, i)));
        shown = shown || s.active;
    }
    // As many lanes as the last one named: no empty band under a cycle of two outputs.
    double last = kFirstLane;
    for (auto it = ticker->ticks().cbegin(); it != ticker->ticks().cend(); ++it)
        last = std::max(last, it.key());
    laneAxis()->setRange(kFirstLane - 0.6, last + 0.6);
    const int box = static_cast<int>(laneHeight_ * (last - kFirstLane + 1.2));
    lanes_->setMinimumSize(0, box);
    lanes_->setMaximumSize(QWIDGETSIZE_MAX, box);
    if (shown == lanes_->visible()) return;
    lanes_->setVisible(shown);
    if (shown) {
        plotLayout()->addElement(plotLayout()->rowCount(), 0, lanes_);
    } else {
        plotLayout()->take(lanes_);
        plotLayout()->simplify();
    }
}

void ChartView::setLaneHeight(int pixels) {
    if (pixels == laneHeight_) return;
    laneHeight_ = pixels;
    if (model_) showLanes();
}

void ChartView::showPercentAxis() {
    QString names;
    for (int i = 0; i < graphs_.size(); ++i) {
        const Series& s = model_->series(i);
        if (graphs_[i]->valueAxis() == yAxis2 && s.active && s.pointCount() > 0)
            names += (names.isEmpty() ? QString() : QStringLiteral(", ")) + cycle::seriesName(*model_, i);
    }
    yAxis2->setVisible(!names.isEmpty());
    yAxis2->setLabel(names + QStringLiteral(" [%]"));
}

void ChartView::refresh() {
    syncFromModel();
    replot();
}

void ChartView::fitAxes() {
    // Only drawn series count; an axis with nothing drawn on it keeps its range. The value axis
    // gets a little room above and below, so a line at the extreme (the lowest on/off lane, a
    // flat set point) is not hidden under the frame. An overlaid cycle is drawn on the loaded
    // cycle's axes and does not stretch them, so removing it gives back the same picture.
    QVector<bool> overlayShown;
    for (const OverlayGraph& o : std::as_const(overlay_)) {
        overlayShown.append(o.graph->visible());
        o.graph->setVisible(false);
    }
    xAxis->rescale(true);
    for (qsizetype i = 0; i < overlay_.size(); ++i)
        overlay_[i].graph->setVisible(overlayShown[i]);
    // With nothing ticked the time axis still spans the whole cycle, not whatever it showed last:
    // the first ticked series then appears whole.
    const bool drawn = std::any_of(graphs_.cbegin(), graphs_.cend(), [](const QCPGraph* g) {
        return g->visible() && !g->data()->isEmpty();
    });
    if (!drawn && model_) {
        bool any = false;
        QCPRange span;
        for (int i = 0; i < model_->seriesCount(); ++i) {
            const cycle::Series& s = model_->series(i);
            if (s.xs.isEmpty()) continue;
            span = any ? QCPRange(std::min(span.lower, s.xs.first()), std::max(span.upper, s.xs.last()))
                       : QCPRange(s.xs.first(), s.xs.last());
            any = true;
        }
        if (any && span.size() > 0) xAxis->setRange(span);
    }
    const bool trailing = trailingSpan_ > 0 && xAxis->range().size() > trailingSpan_;
    if (trailing) xAxis->setRange(xAxis->range().upper - trailingSpan_, xAxis->range().upper);
    bool found = false;
    QCPRange values;
    QCPRange percent(0, 100);
    for (QCPGraph* graph : std::as_const(graphs_)) {
        if (!graph->visible()) continue;
        if (graph->valueAxis() == yAxis2) {
            // A percent axis reads 0 to 100, more only for a figure beyond full power.
            bool has = false;
            const QCPRange r = graph->getValueRange(has);
            if (has) percent.upper = std::max(percent.upper, r.upper);
            continue;
        }
        if (graph->valueAxis() != yAxis) continue;
        bool has = false;
        const QCPRange r =
            trailing ? graph->getValueRange(has, QCP::sdBoth, xAxis->range()) : graph->getValueRange(has);
        if (!has) continue;
        values = found ? QCPRange(std::min(values.lower, r.lower), std::max(values.upper, r.upper)) : r;
        found = true;
    }
    yAxis2->setRange(percent.lower, percent.upper * (1 + kValueRoom));
    if (!found) return;
    const double room = values.size() > 0 ? values.size() * kValueRoom : 1.0;
    yAxis->setRange(values.lower - room, values.upper + room);
}

void ChartView::setTrailingSpan(double span) {
    trailingSpan_ = std::max(0.0, span);
}

void ChartView::zoomReset() {
    automatic_ = true;
    fitAxes();
}

void ChartView::zoomPercent(double percent) {
    for (QCPAxis* axis : {xAxis, yAxis}) {
        const QCPRange r = axis->range();
        const double c = (r.upper - r.lower) * (percent - 100) / 100;
        axis->setRange(r.lower + c, r.upper - c);
    }
    automatic_ = false;
}

double ChartView::sampleAtPixel(int pixelX) const {
    return xAxis->pixelToCoord(pixelX);
}

void ChartView::saveBitmap(const QString& fileName) {
    // The format is named, so the extension cannot turn the bitmap into anything else; the file
    // is complete before it takes the name, so an older picture is never left half replaced.
    report::writeImage(toPixmap(width(), height()).toImage(), fileName, "BMP");
}

bool ChartView::scrollAxis(QCPAxis* axis, const QCPRange& from, double shift) {
    const double newMin = from.lower + shift, newMax = from.upper + shift;
    if (axis->range().lower == newMin && axis->range().upper == newMax) return false;
    if (scrollCheck_ && !scrollCheck_(axis, newMin, newMax)) return false;
    axis->setRange(newMin, newMax);
    automatic_ = false;
    return true;
}

void ChartView::mousePressEvent(QMouseEvent* event) {
    QCustomPlot::mousePressEvent(event);
    pressedAt_ = event->position();
    if (event->button() == Qt::LeftButton && axisRect()->rect().contains(event->position().toPoint())) {
        dragging_ = true;
        dragStart_ = event->position();
        dragX_ = xAxis->range();
        dragY_ = yAxis->range();
    }
}

void ChartView::mouseMoveEvent(QMouseEvent* event) {
    QCustomPlot::mouseMoveEvent(event);
    const QPoint at = event->position().toPoint();
    Q_EMIT chartMouseMove(at.x(), at.y());
    if (!dragging_ || !(event->buttons() & Qt::LeftButton)) return;
    // The data follows the pointer: moving right shows earlier samples, moving down higher values.
    const QPointF moved = event->position() - dragStart_;
    const QRect plot = axisRect()->rect();
    bool changed = false;
    if (plot.width() > 0) changed |= scrollAxis(xAxis, dragX_, -moved.x() / plot.width() * dragX_.size());
    if (plot.height() > 0) changed |= scrollAxis(yAxis, dragY_, moved.y() / plot.height() * dragY_.size());
    if (changed) queueReplot();
}

void ChartView::mouseReleaseEvent(QMouseEvent* event) {
    QCustomPlot::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) dragging_ = false;
    // A press and release on (nearly) the same spot is a click, not the end of a drag.
    const QPointF moved = event->position() - pressedAt_;
    if (std::abs(moved.x()) <= 3 && std::abs(moved.y()) <= 3 &&
        axisRect()->rect().contains(event->position().toPoint()))
        Q_EMIT chartClicked(xAxis->pixelToCoord(event->position().x()), event->button());
}

void ChartView::setChartCursor(int which, std::optional<double> x) {
    QCPItemStraightLine*& line = cursorLines_.at(static_cast<size_t>(which));
    QCPItemText*& letter = cursorLetters_.at(static_cast<size_t>(which));
    if (!x) {
        if (line) removeItem(line), removeItem(letter);
        line = nullptr, letter = nullptr;
        queueReplot();
        return;
    }
    if (!line) {
        const QColor colour = which == 0 ? QColor(0x10, 0x70, 0x30) : QColor(0xa0, 0x30, 0x90);
        line = new QCPItemStraightLine(this);
        line->setPen(QPen(colour, 1, Qt::DashLine));
        letter = new QCPItemText(this);
        letter->setText(which == 0 ? QStringLiteral("A") : QStringLiteral("B"));
        letter->setColor(colour);
        letter->setFont(QFont(font().family(), 10, QFont::Bold));
        letter->setPositionAlignment(Qt::AlignHCenter | Qt::AlignTop);
        letter->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
        letter->setBrush(QBrush(Qt::white));
    }
    line->point1->setCoords(*x, 0);
    line->point2->setCoords(*x, 1);
    letter->position->setCoords(*x, 0);
    queueReplot();
}

std::optional<double> ChartView::chartCursor(int which) const {
    const QCPItemStraightLine* line = cursorLines_.at(static_cast<size_t>(which));
    if (!line) return std::nullopt;
    return line->point1->coords().x();
}

void ChartView::addOverlayCurve(int index, const QVector<double>& xs, const QVector<double>& ys) {
    if (!model_) return;
    const Series& s = model_->series(index);
    // On the axis of the series it is compared with.
    auto* graph = new QCPGraph(xAxis, graphs_.value(index) ? graphs_[index]->valueAxis() : yAxis);
    // The colour the series' line is drawn in, thinner and dashed: the loaded cycle stays in front.
    QPen pen(colorOf(s.drawnColour()), 1, Qt::DashLine);
    graph->setPen(pen);
    graph->setLineStyle(QCPGraph::lsLine);
    graph->setAdaptiveSampling(true);
    graph->setData(xs, ys);
    graph->setVisible(s.active);
    overlay_.append({index, graph});
    queueReplot();
}

void ChartView::clearOverlay() {
    if (overlay_.isEmpty()) return;
    for (const OverlayGraph& o : std::as_const(overlay_))
        removeGraph(o.graph);
    overlay_.clear();
    queueReplot();
}

void ChartView::wheelEvent(QWheelEvent* event) {
    QCustomPlot::wheelEvent(event);
    const int delta = event->angleDelta().y();
    if (delta == 0) return;
    // A turn the other way starts a new notch.
    if ((delta > 0) != (wheelAngle_ > 0)) wheelAngle_ = 0;
    wheelAngle_ += delta;
    while (wheelAngle_ >= 120) {
        wheelAngle_ -= 120;
        Q_EMIT chartMouseWheelUp();
    }
    while (wheelAngle_ <= -120) {
        wheelAngle_ += 120;
        Q_EMIT chartMouseWheelDown();
    }
}

} // namespace zunel::chartview
