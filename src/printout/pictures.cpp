/*
 * Draws the chart widget into a QImage after pulling in its model's latest state, and passes that
 * picture to the report layer's bitmap and protocol writers.
 */
#include "printout/printout.h"

#include "chartview/chartview.h"

namespace zunel::printout {

QImage chartPicture(ChartView& chart) {
    chart.syncFromModel();
    return chart.toPixmap(chart.width(), chart.height()).toImage();
}

ExportResult exportBitmap(ChartView& chart, const QString& name) {
    return report::exportBitmap(chartPicture(chart), name);
}

ExportResult exportProtocol(ChartView& chart, const QString& programFolder, const report::ProtocolFields& fields,
                            const QString& name) {
    const QImage picture = chartPicture(chart);
    const cycle::ChartModel empty;
    // A chart without a model still yields a protocol, written from an empty model.
    return report::exportProtocol(chart.model() ? *chart.model() : empty, picture, programFolder, fields, name);
}

} // namespace zunel::printout
