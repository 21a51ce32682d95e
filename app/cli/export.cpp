// `export` and `report`: what the save dialog writes for a cycle, and the PDF report of a period.
#include "common.h"

#include "archive/importer.h"
#include "chartview/chartview.h"
#include "cycle/cyclefile.h"
#include "cycle/rowclock.h"
#include "plantindex/feed.h"
#include "plantindex/plantindex.h"
#include "printout/printout.h"
#include "report/export.h"
#include "report/exportcycle.h"
#include "report/fieldstore.h"
#include "report/period.h"
#include "report/reports.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <memory>

namespace zunel::cli {

namespace {

// The report fields given before for the cycle of these lines (of a file in an oven folder).
zunel::report::ReportFields storedFieldsOf(zunel::FixedPlatform& platform, const QString& file,
                                           const QStringList& lines) {
    try {
        const QString oven = QFileInfo(file).absoluteDir().dirName();
        return zunel::report::FieldStore(platform.programFolder())
            .find(oven, zunel::cycle::cycleIdentity(lines))
            .value_or(zunel::report::ReportFields{});
    } catch (const Error& e) {
        platform.showMessage(e.text());
        return {};
    }
}

// The report's header fields, for the cycle and the period report alike.
QList<QCommandLineOption> headerOptions() {
    return {valueOption("product", "TEXT", "The product or part, for the report's header."),
            valueOption("line", "TEXT", "The coating line, for the report's header."),
            valueOption("batch", "TEXT", "The paint batch, for the report's header."),
            valueOption("operator", "TEXT", "The operator, for the report's header.")};
}

zunel::report::ReportFields headerFields(const Arguments& args) {
    zunel::report::ReportFields header;
    header.product = args.value("product");
    header.line = args.value("line");
    header.batch = args.value("batch");
    header.operatorName = args.value("operator");
    return header;
}

std::optional<zunel::report::ExportKind> exportKind(const Arguments& args) {
    return zunel::report::exportKindNamed(args.value("type"));
}

// A cycle loaded as from its list entry, every visible filter item ticked ("Zaznacz wsz."), and
// the save dialog confirmed with the given type and name. Pictures come from a chart view drawn
// offscreen at a fixed size, so a script gets the same picture on every machine.
int runExport(const Arguments& args, FixedPlatform& platform) {
    const std::optional<zunel::report::ExportKind> kind = exportKind(args);
    args.expectCount(1);
    if (!kind || args.value("out").isEmpty()) args.usageError();
    const QString& file = args.at(0);
    const bool raw = args.isSet("raw");
    zunel::report::ProtocolFields fields;
    fields.model = args.value("model");
    fields.serial = args.value("serial");
    const zunel::report::ReportFields header = headerFields(args);
    // The save dialog always hands over a full path; so does this.
    const QString name = QFileInfo(args.value("out")).absoluteFilePath();
    std::optional<zunel::analysis::CureSchedule> schedule;
    if (!args.value("schedule").isEmpty()) schedule = scheduleArgument(args.value("schedule"), platform);
    // As in the window, a report never takes the place of a file of the archive. Naming a file
    // that exists elsewhere on the command line is the answer to the window's question.
    const zunel::report::SaveTarget target =
        zunel::report::checkSaveTarget(name, *kind, zunel::archiveFolderOf(platform.programFolder()));
    if (!target.mayWrite()) throw Error(target.refusal);

    Session session;
    startSession(session, platform);
    LoadedCycle cycle;
    loadCycle(file, raw, false, session, cycle, platform);
    if (!cycle.error.isNull()) throw Error(cycle.error.toString());
    session.filters.checkAllVisible(true);
    session.filters.refresh(cycle.chart, false, QFileInfo(file).completeBaseName());

    zunel::printout::ExportSource source;
    source.model = &cycle.chart;
    source.reportInput = [&] {
        zunel::report::ReportInput in;
        in.chart = &cycle.chart;
        in.panel = &cycle.panel;
        in.values = &cycle.values;
        // The statistics and the cure read the rows' own clock, which only the lines carry.
        in.lines = raw ? zunel::archive::readChosenFile(file, platform.decimalSeparator())
                       : zunel::cycle::readCycleBuffer(file);
        in.file = file;
        in.cureWindow = zunel::analysis::CureWindow{}; // a freshly started window's settings
        in.schedule = schedule;
        in.model = fields.model;
        in.serial = fields.serial;
        // The fields given now, or those given before for this very cycle; never another's.
        in.fields = zunel::report::stated(header) ? header : storedFieldsOf(platform, file, in.lines);
        return in;
    };
    source.decimalSeparator = platform.decimalSeparator();
    source.programFolder = platform.programFolder();
    // The channel selectors as a freshly started window has them: T1 at point 1 and so on.
    for (int i = 0; i < 9; ++i)
        fields.channels.at(i) = QStringLiteral("T%1").arg(i + 1);
    fields.today = platform.formatShortDate(platform.today());
    source.fields = fields;

    std::unique_ptr<zunel::chartview::ChartView> view;
    if (zunel::report::drawsChart(*kind)) {
        const QString leftTitle = session.language.line(7);
        cycle.chart.setLeftAxisTitle(leftTitle.isEmpty() ? QStringLiteral("Temperatura") : leftTitle);
        view = std::make_unique<zunel::chartview::ChartView>();
        view->resize(1200, 675);
        view->setModel(&cycle.chart);
        source.chart = view.get();
    }
    const zunel::report::ExportResult result = zunel::printout::exportCycle(*kind, source, name);
    for (const QString& m : result.messages)
        platform.showMessage(m);
    const QJsonValue index = feedJson(
        zunel::plantindex::feedFields(platform.programFolder(), {QFileInfo(file).absoluteFilePath()}, header),
        platform);
    const QJsonObject json{{QStringLiteral("written"), QJsonArray::fromStringList(result.written)},
                           {QStringLiteral("index"), index},
                           {QStringLiteral("messages"), QJsonArray::fromStringList(platform.messages)}};
    writeJson(json);
    return 0;
}

// "Raport okresu" from the cycle list: every cycle of the oven started from FROM to TO.
int runReport(const Arguments& args, FixedPlatform& platform) {
    args.expectCount(3);
    if (args.value("out").isEmpty()) args.usageError();
    const zunel::report::ReportFields header = headerFields(args);
    const QString folder = ovenArgument(args.at(0), platform).folder;
    const auto [from, to] = dateRangeArgument(args.at(1), args.at(2));
    const QString name = QFileInfo(args.value("out")).absoluteFilePath();
    const zunel::report::SaveTarget target = zunel::report::checkSaveTarget(
        name, zunel::report::ExportKind::Pdf, zunel::archiveFolderOf(platform.programFolder()));
    if (!target.mayWrite()) throw Error(target.refusal);

    Session session;
    startSession(session, platform);
    zunel::report::PeriodInput in;
    in.ovenFolder = folder;
    in.from = from;
    in.to = to;
    if (!args.value("schedule").isEmpty()) in.schedule = scheduleArgument(args.value("schedule"), platform);
    in.language = &session.language;
    in.decimalSeparator = platform.decimalSeparator();
    in.trend = zunel::plantindex::periodTrend(platform.programFolder(), QDir(folder).dirName(), from, to,
                                              platform.today(), in.schedule);
    const QStringList files = zunel::report::periodFiles(folder, from, to, platform.today());
    // Fields given here belong to every cycle of the period; each cycle's page prints its own.
    const QJsonValue index =
        feedJson(zunel::plantindex::feedFields(platform.programFolder(), files, header), platform);
    try {
        in.cycleFields =
            zunel::report::fieldsByCycle(zunel::report::FieldStore(platform.programFolder()).all());
    } catch (const Error& e) {
        platform.showMessage(e.text());
    }
    const zunel::report::ExportResult result = zunel::printout::exportPeriodPdf(in, files, name);
    for (const QString& m : result.messages)
        platform.showMessage(m);
    QJsonArray cycles;
    for (const QString& f : files)
        cycles.append(QFileInfo(f).fileName());
    const QJsonObject json{{QStringLiteral("written"), QJsonArray::fromStringList(result.written)},
                           {QStringLiteral("cycles"), cycles},
                           {QStringLiteral("index"), index},
                           {QStringLiteral("messages"), QJsonArray::fromStringList(platform.messages)}};
    writeJson(json);
    return 0;
}

} // namespace

QList<Command> exportCommands() {
    return {
        {.name = QStringLiteral("export"),
         .syntax = QStringLiteral("FILE --type xls|bmp|protocol|xlsx|csv|pdf --out NAME"),
         .description = QStringLiteral("Writes what the save dialog writes, every visible series ticked."),
         .options = QList{valueOption("type", "TYPE", "xls, bmp, protocol, xlsx, csv or pdf."),
                          valueOption("out", "NAME", "The name as typed in the save dialog."), rawOption(),
                          valueOption("model", "TEXT", "The oven model of the oven settings."),
                          valueOption("serial", "TEXT", "The serial number of the oven settings."),
                          valueOption("schedule", "NAME|T:MIN,...", "A cure schedule for the PDF report.")} +
                    headerOptions(),
         // The kinds with a picture of the chart, as the export itself tells them.
         .draws =
             [](const Arguments& args) {
                 const std::optional<zunel::report::ExportKind> kind = exportKind(args);
                 return kind && zunel::report::drawsChart(*kind);
             },
         .run = runExport},
        {.name = QStringLiteral("report"),
         .syntax = QStringLiteral("OVEN FROM TO --out NAME"),
         .description = QStringLiteral("Writes the PDF report of the cycles started between two dates."),
         .options =
             QList{valueOption("out", "NAME", "The report's file name (.pdf is added when missing)."),
                   valueOption("schedule", "NAME|T:MIN,...", "A cure schedule the probes are rated by.")} +
             headerOptions(),
         // The period report draws with a painter on a PDF, which needs the GUI's fonts.
         .draws = [](const Arguments&) { return true; },
         .run = runReport}};
}

} // namespace zunel::cli
