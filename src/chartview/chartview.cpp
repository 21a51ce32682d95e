#include "chartview/chartview.h"

namespace zunel::chartview {

ChartView::ChartView(QWidget* parent) : QCustomPlot(parent) {
    plotLayout()->insertRow(0);
    title_ = new QCPTextElement(this, QString(), QFont(font().family(), 11, QFont::Bold));
    plotLayout()->addElement(0, 0, title_);
    legend->setVisible(false);
    yAxis->setNumberFormat(QStringLiteral("f"));
    yAxis->setNumberPrecision(1);
    yAxis->setRange(0, 250);
    xAxis->setRange(0, 100);
}

void ChartView::setTitle(const QString& text) {
    title_->setText(text);
}

QString ChartView::title() const {
    return title_->text();
}

} // namespace zunel::chartview
