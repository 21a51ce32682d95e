// The cycle reports of any cycle the loader takes, as the save dialog writes them: the workbook,
// the CSV table and the PDF, from a cycle file in an oven folder with every visible filter
// ticked. A cycle that loads must report; a bad one may only end in an Error.
#include "printout/printout.h"
#include "analysis/cureschedule.h"
#include "analysis/curewindow.h"
#include "chartview/chartview.h"
#include "cycle/filters.h"
#include "cycle/chartmodel.h"
#include "cycle/loader.h"
#include "fuzzinput.h"
#include "report/reports.h"
#include "shell/error.h"
#include "shell/language.h"
#include "shell/numbers.h"
#include "shell/textfile.h"

#include <QApplication>
#include <QFile>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The PDF draws the chart through a widget: an offscreen application, made once.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_reports";
    static char* argv[] = {name, nullptr};
    // Never destroyed: at exit it would go after the statics the widgets need.
    new QApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zunel;
    if (size < 1) return 0;
    // The first byte picks the decimal separator, the time labels and whether a cure schedule is
    // reported; the rest is the cycle file.
    const QChar separator = data[0] & 1 ? u',' : u'.';
    num::setDecimalSeparator(separator);
    const bool absolute = data[0] & 2, withSchedule = data[0] & 4;
    const QByteArray bytes = fuzz::bytes(data + 1, size - 1);
    const QString file = fuzz::writeInput(bytes, QStringLiteral("P0001.csv"));
    QStringList lines = text::bytesToLines(bytes);
    for (QString& line : lines)
        line = std::move(line).toLower();

    static const LanguageTable language;
    cycle::ChartModel chart;
    cycle::StatisticsPanel panel;
    cycle::LoadedValues values;
    cycle::SeriesFilters filters;
    cycle::applyStartState(chart, filters, language);
    cycle::CycleLoader loader(chart, panel, values, language, [](const QString&) {});
    try {
        if (!loader.load(lines, absolute)) return 0;
    } catch (const Error&) {
        return 0;
    }
    filters.setUp(values, panel.isShown(zunel::cycle::Mark::SecondChannel),
                  panel.isShown(zunel::cycle::Mark::PowerBar));
    filters.checkAllVisible(true);
    filters.refresh(chart, false, QStringLiteral("P0001"));

    report::ReportInput in;
    in.chart = &chart;
    in.panel = &panel;
    in.values = &values;
    in.lines = lines;
    in.file = file;
    in.cureWindow = analysis::CureWindow{};
    if (withSchedule) {
        static const analysis::CureSchedule schedule =
            analysis::parsePoints(QStringLiteral("fuzz"), QStringLiteral("200:10,180:15,160:25"));
        in.schedule = schedule;
    }
    in.model = QStringLiteral("=model");
    in.serial = QStringLiteral("SN 1");
    report::CycleReport report;
    try {
        report = report::buildReport(in);
    } catch (const Error&) {
        return 0; // no data row to report
    }

    const QString name = QFileInfo(file).path() + QStringLiteral("/report");
    try {
        report::exportXlsx(report, name);
    } catch (const Error&) {
    }
    try {
        report::exportCsv(report, name, separator);
        // A header line and a line per row, each ended.
        QFile csv(name + QStringLiteral(".csv"));
        if (!csv.open(QIODevice::ReadOnly)) fuzz::mismatch("the CSV table was not written");
        if (csv.readAll().count("\r\n") != report.rows.size() + 1)
            fuzz::mismatch("CSV lines and rows differ");
    } catch (const Error&) {
    }
    static chartview::ChartView* view = [] {
        auto* v = new chartview::ChartView;
        v->resize(800, 450);
        return v;
    }();
    view->setModel(&chart);
    try {
        printout::exportPdf(report, *view, name);
    } catch (const Error&) {
    }
    view->setModel(nullptr); // the chart goes with this input
    return 0;
}
