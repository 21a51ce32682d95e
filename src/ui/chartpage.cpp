/*
 * Builds and drives the chart of a CycleDocument, together with the read-out strip (the time and
 * nine values), the zoom buttons and a load progress bar drawn over the chart. The document's
 * signals steer it: replaced clears the strip, applies the filters and resets the zoom;
 * filtersChanged applies the filters; loadBusy and loadProgress drive the bar and the busy cursor.
 * Mouse moves fill the strip through readOutAt, while live readings arrive through showReading and
 * readingAdded. The zoom level is kept here: chartview computes a ZoomStep from it, and applyZoom
 * carries the step out.
 */
#include "ui/chartpage.h"

#include "chartview/chartview.h"
#include "cycle/filters.h"
#include "shell/timetext.h"
#include "ui/cycledocument.h"
#include "ui/widgetkit.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace zunel::ui {

namespace {
// The strip before the mouse has been over the chart.
const QString kNoReadingTime = QStringLiteral("--:--:--");
const QString kNoReadingValue = QStringLiteral("– °C");
} // namespace

ChartPage::ChartPage(CycleDocument& document, QWidget* parent) : QObject(parent), document_(document) {
    chart_ = named<chartview::ChartView>(parent, "Chart1");
    chart_->setModel(&document_.chart());
    chart_->hide();
    // Scrolling is allowed or refused by chartview::allowScroll, given whether the axis is the y
    // axis and the point count of the T1 series.
    chart_->setScrollCheck([this](QCPAxis* axis, double newMin, double newMax) {
        return chartview::allowScroll(axis == chart_->yAxis, newMin, newMax,
                                      document_.chart().pointCount(cycle::series::T1));
    });
    // Only the pixel column matters; the y coordinate is ignored.
    connect(chart_, &chartview::ChartView::chartMouseMove, this, [this](int x, int) { readOutAt(x); });
    connect(chart_, &chartview::ChartView::chartMouseWheelUp, this, &ChartPage::zoomIn);
    connect(chart_, &chartview::ChartView::chartMouseWheelDown, this, &ChartPage::zoomOut);

    strip_ = named<QWidget>(parent, "dolnyGrid9ch");
    auto* stripGrid = gridOf(strip_);
    time_ = label(strip_, "CzasLabel", kNoReadingTime);
    time_->setIndent(4);
    stripGrid->addWidget(time_, 0, 0);
    // Names and values are appended in channel order, so names_ and values_ each hold nine labels
    // that later loops index 0..8 as T1..T9.
    for (int i = 1; i <= 9; ++i) {
        // Each value carries its channel's name in the colour of its line, so the strip reads
        // "T1 185,3°C" and never runs the time into the first value.
        auto* cell = new QHBoxLayout;
        cell->setSpacing(3);
        auto* name = label(strip_, QStringLiteral("T%1Name").arg(i).toLatin1().constData(),
                           QStringLiteral("T%1").arg(i));
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        // Each name takes the colour of its channel's line, darkened by a factor of 1.3 so it
        // reads on the strip.
        const cycle::Series& source = document_.chart().series(chartview::kReadOutSeries[i - 1]);
        setTextColour(name, QColor(QRgb(source.drawnColour())).darker(130));
        auto* t = label(strip_, QStringLiteral("T%1Label").arg(i).toLatin1().constData(), kNoReadingValue);
        cell->addWidget(name);
        cell->addWidget(t, 1);
        names_.append(name);
        values_.append(t);
        // The time sits in column 0 and the channels in columns 1..9.
        stripGrid->addLayout(cell, 0, i);
    }
    // All ten columns stretch equally.
    for (int i = 0; i < 10; ++i)
        stripGrid->setColumnStretch(i, 1);

    zoom_ = named<QWidget>(parent, "ZoomGrid");
    auto* zoomGrid = gridOf(zoom_);
    auto* out = button(zoom_, "AdvSmoothButton3", QStringLiteral("-"));
    auto* in = button(zoom_, "AdvSmoothButton2", QStringLiteral("+"));
    auto* reset = button(zoom_, "AdvSmoothButton1", QStringLiteral("X"));
    zoomText_ = label(zoom_, "AdvSmoothLabel5", QStringLiteral("100%"));
    zoomGrid->addWidget(label(zoom_, "AdvSmoothLabel6", QStringLiteral("ZOOM")), 0, 3);
    zoomGrid->addWidget(out, 1, 0);
    zoomGrid->addWidget(in, 1, 1);
    zoomGrid->addWidget(reset, 1, 2);
    zoomGrid->addWidget(zoomText_, 1, 3);
    setColumnShares(zoomGrid, {25.23, 25.23, 24.56, 24.98});
    setRowShares(zoomGrid, {16.51, 83.49});
    connect(out, &QPushButton::clicked, this, &ChartPage::zoomOut);
    connect(in, &QPushButton::clicked, this, &ChartPage::zoomIn);
    // The X button goes through chartview's reset step rather than calling zoomReset directly, so
    // the level and its text come from the step.
    connect(reset, &QPushButton::clicked, this, &ChartPage::fitWhole);

    // As a child of the chart, the bar lies over the chart's top-left corner.
    loadProgress_ = new QProgressBar(chart_);
    loadProgress_->setObjectName(QStringLiteral("LoadProgress"));
    loadProgress_->setRange(0, 100);
    loadProgress_->setGeometry(8, 8, 240, 18);
    loadProgress_->hide();

    // Readings may come faster than the eye needs: the live chart redraws at most 25 times a second.
    liveReplot_ = new QTimer(this);
    liveReplot_->setSingleShot(true);
    // A 40 ms single shot gives at most 25 refreshes a second.
    liveReplot_->setInterval(40);
    connect(liveReplot_, &QTimer::timeout, chart_, &chartview::ChartView::refresh);

    connect(&document_, &CycleDocument::drawingOffered, chart_, &chartview::ChartView::offerDrawing);
    // Every new cycle clears the strip and goes back to 100%.
    connect(&document_, &CycleDocument::replaced, this, &ChartPage::showCycle);
    connect(&document_, &CycleDocument::filtersChanged, this, &ChartPage::showFilters);
    connect(&document_, &CycleDocument::loadBusy, this, &ChartPage::showLoadBusy);
    // Progress values go straight to the bar, whose range is 0..100.
    connect(&document_, &CycleDocument::loadProgress, loadProgress_, &QProgressBar::setValue);
}

bool ChartPage::shown() const {
    // The chart's own flag: the zoom works while another centre page is in front, too.
    return !chart_->isHidden();
}

void ChartPage::showCycle() {
    // Nothing under the mouse yet: the strip holds no value of the cycle before, and no zero
    // that would read as a measurement either.
    time_->setText(kNoReadingTime);
    for (QLabel* v : std::as_const(values_))
        v->setText(kNoReadingValue);
    // The filters set which labels and series show before the zoom is reset to the whole cycle.
    showFilters();
    zoomReset();
}

void ChartPage::showFilters() {
    // A channel's name and value are shown or hidden together.
    for (int i = 0; i < 9; ++i) {
        values_[i]->setVisible(document_.filters().valueLabelShown(i));
        names_[i]->setVisible(document_.filters().valueLabelShown(i));
    }
    QVector<int> offered;
    const cycle::SeriesFilters& filters = document_.filters();
    // The chart offers only the series of the filter items that are visible.
    for (int item = 0; item < filters.count(); ++item)
        if (filters.item(item).visible) offered.append(cycle::SeriesFilters::seriesOfItem(item));
    chart_->setOfferedOutputs(offered);
    chart_->setVisible(document_.chart().visible());
    chart_->refresh();
}

void ChartPage::zoomReset() {
    chart_->zoomReset();
    zoomLevel_ = 100;
}

void ChartPage::fitWhole() {
    // chartview decides the action, the new level and its text from the current level and whether
    // the chart is shown.
    applyZoom(chartview::zoomReset(zoomLevel_, shown()));
}

void ChartPage::zoomIn() {
    applyZoom(chartview::zoomIn(zoomLevel_, shown()));
}

void ChartPage::zoomOut() {
    applyZoom(chartview::zoomOut(zoomLevel_, shown()));
}

void ChartPage::applyZoom(const chartview::ZoomStep& step) {
    switch (step.action) {
    case chartview::ZoomAction::None:
        // With None, the level and its text stay as they are.
        return;
    case chartview::ZoomAction::Reset:
        // zoomReset sets the level to 100; the step's level below then takes its place.
        zoomReset();
        break;
    case chartview::ZoomAction::ZoomIn:
        // Each click or wheel step zooms the current view by 5% in or out.
        chart_->zoomPercent(105);
        break;
    case chartview::ZoomAction::ZoomOut:
        chart_->zoomPercent(95);
        break;
    }
    // The level comes from the step and is not worked out from the 105 or 95 above.
    zoomLevel_ = step.level;
    if (step.levelText) zoomText_->setText(*step.levelText);
}

void ChartPage::readOutAt(int x) {
    // An empty result leaves the strip as it was.
    const auto readOut = chartview::readOutAt(document_.chart(), chart_->sampleAtPixel(x), document_.live());
    if (!readOut) return;
    for (int i = 0; i < 9; ++i)
        if (!values_[i]->isHidden() && readOut->values[i]) values_[i]->setText(*readOut->values[i]);
    time_->setText(screenText(readOut->time));
}

void ChartPage::showReading(const QString& time, const std::array<QString, 9>& texts) {
    // The reading's own time with its values: a time under the mouse beside the latest values
    // would pair figures that never went together.
    for (int k = 0; k < 9; ++k)
        values_[k]->setText(texts[k]);
    time_->setText(screenText(time));
}

void ChartPage::readingAdded() {
    liveReplot_->start();
}

void ChartPage::showLoadBusy(bool busy) {
    // Returning when nothing changes keeps each setOverrideCursor matched by exactly one
    // restoreOverrideCursor, since Qt stacks override cursors.
    if (busy == !loadProgress_->isHidden()) return;
    // Each load starts from an empty bar.
    loadProgress_->setValue(0);
    loadProgress_->setVisible(busy);
    // Raised so the bar stays above the chart's drawing.
    loadProgress_->raise();
    if (busy)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

} // namespace zunel::ui
