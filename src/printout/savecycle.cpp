/*
 * Sends an export of the cycle on screen to the writer for its kind. saveCycle runs the same
 * dispatch inside report::saveChecked, which handles the typed name first.
 */
#include "printout/printout.h"

#include "chartview/chartview.h"
#include "report/reports.h"
#include "shell/error.h"

namespace zunel::printout {

ExportResult exportCycle(ExportKind kind, const ExportSource& source, const QString& name) {
    // A bitmap that comes with its own picture needs no chart. Any other chart-drawing kind
    // requires the chart and refreshes it before the writer reads it.
    const bool drawn = report::drawsChart(kind) && (kind != ExportKind::Bitmap || source.picture.isNull());
    if (drawn) {
        if (!source.chart) throw Error(QStringLiteral("No chart to export"));
        source.chart->refresh();
    }
    // Built only when called, so only the workbook, CSV and PDF kinds require reportInput. Each
    // call builds the report anew.
    const auto cycleReport = [&] {
        if (!source.reportInput) throw Error(QStringLiteral("No cycle to report"));
        return report::buildReport(source.reportInput());
    };
    switch (kind) {
    case ExportKind::Spreadsheet: {
        const cycle::ChartModel empty;
        return report::exportSpreadsheet(source.model ? *source.model : empty, name);
    }
    case ExportKind::Bitmap:
        return drawn ? exportBitmap(*source.chart, name) : report::exportBitmap(source.picture, name);
    case ExportKind::Protocol:
        return exportProtocol(*source.chart, source.programFolder, source.fields, name);
    case ExportKind::Workbook:
        return report::exportXlsx(cycleReport(), name);
    case ExportKind::Csv:
        return report::exportCsv(cycleReport(), name, source.decimalSeparator);
    case ExportKind::Pdf:
        return exportPdf(cycleReport(), *source.chart, name);
    }
    // Reached only for a value outside the enumerators, since every case returns.
    throw Error(QStringLiteral("Unknown export type %1").arg(static_cast<int>(kind)));
}

ExportResult saveCycle(ExportKind kind, const ExportSource& source, const QString& name,
                       const QString& archiveFolder, Platform& platform) {
    return report::saveChecked(kind, name, archiveFolder, platform,
                               [&] { return exportCycle(kind, source, name); });
}

} // namespace zunel::printout
