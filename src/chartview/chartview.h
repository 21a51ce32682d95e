#pragma once

#include "chartview/qcp.h"
#include "cycle/backgroundload.h"
#include "cycle/chartmodel.h"

#include <QVector>
#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace zunel::chartview {

// The QCustomPlot widget that draws the cycle chart: a title above the plot, a temperature axis
// on the left and a time axis at the bottom, and one graph per series of a ChartModel. Only
// temperatures are drawn against the °C axis: the power (a percentage) has the right axis, and the
// on/off outputs have lanes of their own under the plot, shown while any of them is.
//
// The model is the truth: loader, live plotting, export and the read-out work on it, and the
// view copies what changed into its graphs on syncFromModel (or refresh). The user scrolls by
// dragging with the left button; the wheel does not zoom or pan, it only reports notches.
class ChartView : public QCustomPlot {
    Q_OBJECT
public:
    // Asked before a drag moves an axis to [newMin, newMax]; false keeps the axis where it is.
    using ScrollCheck = std::function<bool(QCPAxis* axis, double newMin, double newMax)>;

    explicit ChartView(QWidget* parent = nullptr);
    ~ChartView() override;

    // The model to draw; it must outlive the view or be replaced first. Creates one graph per
    // series; nullptr removes them. The next syncFromModel copies everything.
    void setModel(const cycle::ChartModel* model);
    const cycle::ChartModel* model() const { return model_; }

    // Brings the graphs, titles and visibility in line with the model when its revision moved
    // on: a series that only grew gets its new points appended, a cleared one is rebuilt. Fits
    // the axes while they are automatic. Returns false when there was nothing to do.
    bool syncFromModel();
    // syncFromModel, then replot.
    void refresh();

    // The points of the model's line and area series in the graphs' own form. Made on a load's
    // thread (a LoadRequest's preparer) and offered before the loaded chart is taken over, so
    // that the next syncFromModel hands them to the graphs instead of building them on the
    // window's thread. A series whose data changed in between is built as usual.
    static std::shared_ptr<const cycle::PreparedDrawing> prepareDrawing(const cycle::ChartModel& model);
    void offerDrawing(std::shared_ptr<const cycle::PreparedDrawing> drawing);

    // The graph that draws series index (0..78), or nullptr without a model. Line and area
    // series hold their points; an arrow series holds x0,y0 and x1,y1 of every bar with a NaN
    // point between bars; a bubble series holds the bubble centres.
    QCPGraph* seriesGraph(int index) const;
    // Radius of bubble point i of a bubble series as drawn (the model's radius).
    double bubbleRadius(int index, int point) const;
    // Diameter in pixels at which a bubble of the given radius is drawn right now: the radius is
    // counted in units of the value axis, kept between a legible and an unobtrusive size.
    double bubbleDiameterPixels(double radius) const;

    void setTitle(const QString& text);
    QString title() const;
    void setLeftAxisTitle(const QString& text) { yAxis->setLabel(text); }
    QString leftAxisTitle() const { return yAxis->label(); }
    void setBottomAxisTitle(const QString& text) { xAxis->setLabel(text); }
    QString bottomAxisTitle() const { return xAxis->label(); }

    // The axis of the on/off lanes under the plot (one lane per output, named by its series) and
    // whether the lanes are on screen.
    QCPAxis* laneAxis() const;
    bool lanesShown() const;
    // The height of one output's lane in pixels: a printed chart, a fraction of the window's
    // height, sets a smaller one so its lanes leave the plot its room.
    int laneHeight() const { return laneHeight_; }
    void setLaneHeight(int pixels);
    // The outputs the user can tick: their lanes are named whether drawn or not, so ticking one
    // more leaves the plot where it was. An output outside it (one the cycle records but the
    // filters do not offer) is named only while drawn. Until set, every output is offered.
    void setOfferedOutputs(const QVector<int>& series);

    void setScrollCheck(ScrollCheck check) { scrollCheck_ = std::move(check); }

    // Every axis range [a, b] becomes [a + c, b - c] with c = (b - a)(percent - 100) / 100:
    // 105 narrows each range to 0.9 of its span, 95 widens it to 1.1. Ends automatic fitting.
    void zoomPercent(double percent);
    // The bottom-axis value (a fractional sample number) under the pixel column x of the widget.
    double sampleAtPixel(int pixelX) const;
    // Writes the chart as it looks now as a Windows bitmap under fileName, whatever its
    // extension. Throws zunel::Error when the file cannot be written.
    void saveBitmap(const QString& fileName);
    // Makes both axes automatic again: fitted to the data of the drawn series now and after
    // every change of the model, until the user zooms or scrolls.
    void zoomReset();
    bool automaticRange() const { return automatic_; }
    // While the axes are automatic, show only the last `span` of the time axis (the newest points
    // scroll in from the right) and fit the values to what is shown; 0 shows everything.
    void setTrailingSpan(double span);
    double trailingSpan() const { return trailingSpan_; }

    // Cursor A (0) or B (1): a vertical line with its letter at x on the time axis, drawn in plot
    // coordinates so that it follows every zoom and scroll; nothing clears it but this.
    void setChartCursor(int which, std::optional<double> x);
    std::optional<double> chartCursor(int which) const;

    // A second cycle drawn over this one to compare them: each curve a thin dashed line in the
    // colour of the model's series `index`, shown while that series is. The curves are no part
    // of the model, so the read-out, the cursors, the statistics and the fitted axes know nothing
    // of them; clearOverlay leaves the chart as it was before the first curve.
    void addOverlayCurve(int index, const QVector<double>& xs, const QVector<double>& ys);
    void clearOverlay();
    bool hasOverlay() const { return !overlay_.isEmpty(); }

Q_SIGNALS:
    void chartMouseMove(int x, int y);
    // One signal per notch of the wheel (120 units of angle; finer wheels add up to a notch).
    void chartMouseWheelUp();
    void chartMouseWheelDown();
    // A click that did not drag, inside the plot: x is the time axis value under it.
    void chartClicked(double x, Qt::MouseButton button);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // What the graphs of a series were built from, to tell an append from a rebuild.
    struct Synced {
        quint64 clears = 0;
        int count = -1; // -1: never built
        double lastKey = 0;
    };

    // Draws once the event loop runs, unless a replot happens before.
    void queueReplot();
    void removeGraphs();
    void styleGraph(int index);
    void syncSeries(int index);
    void fitAxes();
    void chooseLabelSeries();
    void showLanes();
    void showPercentAxis();
    QString labelAt(double key) const;
    bool scrollAxis(QCPAxis* axis, const QCPRange& from, double shift);

    const cycle::ChartModel* model_ = nullptr;
    std::shared_ptr<const cycle::PreparedDrawing> offered_;
    bool synced_ = false;
    bool replotQueued_ = false;
    quint64 syncedRevision_ = 0;
    QVector<QCPGraph*> graphs_;
    QVector<Synced> state_;
    int labelSeries_ = -1;
    bool labelKeysSorted_ = true;

    QCPTextElement* title_;
    QCPAxisRect* lanes_;
    std::optional<QVector<int>> offeredOutputs_;
    int laneHeight_;
    ScrollCheck scrollCheck_;
    bool automatic_ = true;
    double trailingSpan_ = 0;
    bool dragging_ = false;
    QPointF dragStart_;
    QCPRange dragX_, dragY_;
    int wheelAngle_ = 0;
    QPointF pressedAt_;
    std::array<QCPItemStraightLine*, 2> cursorLines_{};
    std::array<QCPItemText*, 2> cursorLetters_{};
    struct OverlayGraph {
        int index;
        QCPGraph* graph;
    };
    QVector<OverlayGraph> overlay_;
};

} // namespace zunel::chartview
