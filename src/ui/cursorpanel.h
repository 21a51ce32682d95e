#pragma once

#include <QGroupBox>

class QLabel;
class QPushButton;
class QTableWidget;

namespace zunel {
class Platform;
}
namespace zunel::chartview {
class ChartView;
}

namespace zunel::ui {

class CycleDocument;

// Cursors A and B on the chart and their read-out: a click on the chart places A, a right click
// B; the panel lists the values at each and, between them, Δt, ΔT, mean, minimum and maximum of
// every shown series. Cursors belong to the cycle they were set on: a load clears them.
class CursorPanel : public QGroupBox {
    Q_OBJECT
public:
    CursorPanel(Platform& platform, CycleDocument& document, chartview::ChartView& chart, QWidget* parent);

    // A click on the chart at time-axis value x.
    void place(double x, Qt::MouseButton button);
    void clear();
    void refresh();

private:
    Platform& platform_;
    CycleDocument& document_;
    chartview::ChartView& chart_;
    QLabel* times_;
    QTableWidget* table_;
    QPushButton* clearButton_;
};

} // namespace zunel::ui
