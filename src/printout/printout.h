#pragma once

#include "report/cyclereport.h"
#include "report/export.h"
#include "report/exportcycle.h"
#include "report/period.h"

#include <QChar>
#include <QImage>
#include <QString>
#include <functional>

class QPagedPaintDevice;

namespace zunel::chartview {
class ChartView;
}

// What leaves the program drawn: the cycle's PDF report and its print, the period report, the
// chart's pictures for the bitmap and the protocol, and the save dialog's writing of every type.
// These need the chart renderer (and so a GUI application); the reports' figures, tables and
// the other files come from the report layer, which knows no widgets.
namespace zunel::printout {

using chartview::ChartView;
using report::ExportKind;
using report::ExportResult;

// The chart as it looks now, with the model's latest state drawn in.
QImage chartPicture(ChartView& chart);
// name + ".bmp": a picture of the chart as it looks now.
ExportResult exportBitmap(ChartView& chart, const QString& name);
// The protocol (report::exportProtocol) with a picture of the chart as it looks now.
ExportResult exportProtocol(ChartView& chart, const QString& programFolder, const report::ProtocolFields& fields,
                            const QString& name);

// The cycle report as an A4 PDF in the program's language: header, the chart as drawn with its
// shown series and a legend, the statistics, the Cure Index and cure schedule results, model and
// serial number, a signature line and page numbers. Writes name + ".pdf".
ExportResult exportPdf(const report::CycleReport& report, ChartView& chart, const QString& name);
// The resolution (dots per inch) the report's pages are laid out at. A printer set to it
// (QPrinter::setResolution) prints exactly the PDF's pages: every length and font of the layout
// measures the same there, while the printer still draws in vectors at its own fineness.
int reportResolution();
// The same report onto a printer (or any paged device) at reportResolution(), pages numbered as in
// the PDF. Throws Error when the device is at another resolution, which would garble the layout.
void printReport(const report::CycleReport& report, ChartView& chart, QPagedPaintDevice& device);

// Called after each step of a period report with the steps done and in all; false cancels
// (Error "cancelled").
using PeriodProgress = std::function<bool(int done, int total)>;
// Writes name + ".pdf" (unless it ends so): the summary of files, then a report per cycle. A file
// that cannot be loaded is named with its reason on the summary page and the others go on. Each
// cycle is read once; what its page needs is kept with an outline of its chart in place of its
// rows, so a month of day-long cycles stays within a few hundred kilobytes a cycle.
ExportResult exportPeriodPdf(const report::PeriodInput& input, const QStringList& files, const QString& name,
                             const PeriodProgress& progress = {});

// What an export of the cycle on screen draws on.
struct ExportSource {
    const cycle::ChartModel* model = nullptr;         // the spreadsheet's table; the chart's model otherwise
    ChartView* chart = nullptr;                       // the chart as drawn: bitmap, protocol and PDF
    QImage picture;                                   // for the bitmap: this picture instead of the chart's
    std::function<report::ReportInput()> reportInput; // for the workbook, CSV and PDF
    QString programFolder;                            // the protocol's template and images
    report::ProtocolFields fields;                    // the protocol's texts
    QChar decimalSeparator = u'.';                    // the CSV's numbers
};
// Writes the cycle as the type under the typed name (after report::checkSaveTarget and the
// caller's question). Throws Error as the writer of the type does.
ExportResult exportCycle(ExportKind kind, const ExportSource& source, const QString& name);
// What the save dialog's confirmation does with the typed name (report::saveChecked), writing
// with exportCycle. The caller shows the messages. archiveFolder is the program's Data folder.
ExportResult saveCycle(ExportKind kind, const ExportSource& source, const QString& name,
                       const QString& archiveFolder, Platform& platform);

} // namespace zunel::printout
