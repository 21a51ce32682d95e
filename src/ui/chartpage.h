#pragma once

#include "chartview/navigation.h"

#include <QObject>
#include <QVector>
#include <array>

class QLabel;
class QProgressBar;
class QTimer;
class QWidget;

namespace zunel::chartview {
class ChartView;
}

namespace zunel::ui {

class CycleDocument;

// The chart of the cycle on screen with what belongs to it: the read-out strip under it (the
// time and T1..T9 under the mouse, or the latest live reading), the zoom controls and the
// progress of a big load. It draws only from the document and fits the axes anew after every
// load. Its three parts sit in different places of the window, which lays them out.
class ChartPage : public QObject {
    Q_OBJECT
public:
    ChartPage(CycleDocument& document, QWidget* parent);

    chartview::ChartView* chart() const { return chart_; }
    QWidget* readOutStrip() const { return strip_; }
    QWidget* zoomControls() const { return zoom_; }
    int zoomLevel() const { return zoomLevel_; }

    // The zoom buttons and their keys: in, out, and back to the whole cycle.
    void zoomIn();
    void zoomOut();
    void fitWhole();
    // The whole cycle at 100 %, whatever is shown: what a new load starts from.
    void zoomReset();
    // The strip shows the values under the mouse at pixel column x of the chart.
    void readOutAt(int x);
    // The latest live reading in the strip, with its time.
    void showReading(const QString& time, const std::array<QString, 9>& texts);
    // A live reading was added: the chart redraws at most 25 times a second.
    void readingAdded();
    // Whether the chart is shown (whichever centre page is in front).
    bool shown() const;

private:
    void showCycle();
    void showFilters();
    void applyZoom(const chartview::ZoomStep& step);
    void showLoadBusy(bool busy);

    CycleDocument& document_;
    chartview::ChartView* chart_;
    QWidget *strip_, *zoom_;
    QLabel* time_;
    QVector<QLabel*> values_, names_;
    QLabel* zoomText_;
    QProgressBar* loadProgress_;
    QTimer* liveReplot_;
    int zoomLevel_ = 100;
};

} // namespace zunel::ui
