#pragma once

#include "chartview/qcp.h"

namespace zunel::chartview {

// The QCustomPlot widget that draws the cycle chart: a title above the plot, a temperature axis
// on the left and a time axis at the bottom.
class ChartView : public QCustomPlot {
    Q_OBJECT
public:
    explicit ChartView(QWidget* parent = nullptr);

    void setTitle(const QString& text);
    QString title() const;
    void setLeftAxisTitle(const QString& text) { yAxis->setLabel(text); }
    QString leftAxisTitle() const { return yAxis->label(); }
    void setBottomAxisTitle(const QString& text) { xAxis->setLabel(text); }
    QString bottomAxisTitle() const { return xAxis->label(); }

private:
    QCPTextElement* title_;
};

} // namespace zunel::chartview
