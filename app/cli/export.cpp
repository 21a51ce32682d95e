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
#include <QJsonDocument>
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

// The options every report command takes: where it goes, the cure schedule, and the header fields.
struct ReportOptions {
    QString out, scheduleText;
    zunel::report::ReportFields header;
};

// Takes --out, --schedule, --product, --line, --batch or --operator; false for any other option.
bool reportOption(const QString& name, const QString& value, ReportOptions& options) {
    zunel::report::ReportFields& header = options.header;
    QString* field = name == QLatin1String("--out")        ? &options.out
                     : name == QLatin1String("--schedule") ? &options.scheduleText
                     : name == QLatin1String("--product")  ? &header.product
                     : name == QLatin1String("--line")     ? &header.line
                     : name == QLatin1String("--batch")    ? &header.batch
                     : name == QLatin1String("--operator") ? &header.operatorName
                                                           : nullptr;
    if (field) *field = value;
    return field != nullptr;
}

} // namespace

// A cycle loaded as from its list entry, every visible filter item ticked ("Zaznacz wsz."), and
// the save dialog confirmed with the given type and name. Pictures come from a chart view drawn
// offscreen at a fixed size, so a script gets the same picture on every machine.
int runExport(const Invocation& inv, zunel::FixedPlatform& platform) {
    bool raw = false;
    QString type;
    zunel::report::ProtocolFields fields;
    ReportOptions report;
    for (const QString& option : inv.options) {
        const QString name = option.section(u'=', 0, 0), value = option.section(u'=', 1);
        if (option == QLatin1String("--raw"))
            raw = true;
        else if (name == QLatin1String("--type"))
            type = value;
        else if (name == QLatin1String("--model"))
            fields.model = value;
        else if (name == QLatin1String("--serial"))
            fields.serial = value;
        else if (!reportOption(name, value, report))
            usage(QStringLiteral("unknown option %1").arg(option));
    }
    const QString& out = report.out;
    const QString& scheduleText = report.scheduleText;
    const zunel::report::ReportFields& header = report.header;
    const std::optional<zunel::report::ExportKind> kind = zunel::report::exportKindNamed(type);
    if (inv.arguments.size() != 1 || !kind || out.isEmpty())
        usage(QStringLiteral(
            "usage: zunel-cli export FILE --type xls|bmp|protocol|xlsx|csv|pdf --out NAME [--raw] "
            "[--model T] [--serial T] [--schedule NAME] [--product T] [--line T] [--batch T] "
            "[--operator T]"));
    const QString file = inv.arguments.first();
    // The save dialog always hands over a full path; so does this.
    const QString name = QFileInfo(out).absoluteFilePath();
    std::optional<zunel::analysis::CureSchedule> schedule;
    if (!scheduleText.isEmpty()) schedule = scheduleArgument(scheduleText, platform);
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
    const QJsonValue index =
        feedJson(zunel::plantindex::feedFields(platform.programFolder(), {QFileInfo(file).absoluteFilePath()}, header),
                 platform);
    const QJsonObject json{{QStringLiteral("written"), QJsonArray::fromStringList(result.written)},
                           {QStringLiteral("index"), index},
                           {QStringLiteral("messages"), QJsonArray::fromStringList(platform.messages)}};
    writeOut(QJsonDocument(json).toJson(QJsonDocument::Compact) + '\n');
    return 0;
}

// "Raport okresu" from the cycle list: every cycle of the oven started from FROM to TO.
int runReport(const Invocation& inv, zunel::FixedPlatform& platform) {
    ReportOptions report;
    for (const QString& option : inv.options) {
        const QString name = option.section(u'=', 0, 0), value = option.section(u'=', 1);
        if (!reportOption(name, value, report)) usage(QStringLiteral("unknown option %1").arg(option));
    }
    const QString& out = report.out;
    const QString& scheduleText = report.scheduleText;
    const zunel::report::ReportFields& header = report.header;
    if (inv.arguments.size() != 3 || out.isEmpty())
        usage(QStringLiteral(
            "usage: zunel-cli report OVEN FROM TO --out NAME [--schedule NAME] [--product T] "
            "[--line T] [--batch T] [--operator T]"));
    const QString folder = ovenArgument(inv.arguments.at(0), platform).folder;
    const QDate from = dateArgument(inv.arguments.at(1)), to = dateArgument(inv.arguments.at(2));
    if (from > to) usage(QStringLiteral("FROM must not be after TO"));
    const QString name = QFileInfo(out).absoluteFilePath();
    const zunel::report::SaveTarget target = zunel::report::checkSaveTarget(
        name, zunel::report::ExportKind::Pdf, zunel::archiveFolderOf(platform.programFolder()));
    if (!target.mayWrite()) throw Error(target.refusal);

    Session session;
    startSession(session, platform);
    zunel::report::PeriodInput in;
    in.ovenFolder = folder;
    in.from = from;
    in.to = to;
    if (!scheduleText.isEmpty()) in.schedule = scheduleArgument(scheduleText, platform);
    in.language = &session.language;
    in.decimalSeparator = platform.decimalSeparator();
    in.trend = zunel::plantindex::periodTrend(platform.programFolder(), QDir(folder).dirName(), from, to,
                                              platform.today(), in.schedule);
    const QStringList files = zunel::report::periodFiles(folder, from, to, platform.today());
    // Fields given here belong to every cycle of the period; each cycle's page prints its own.
    const QJsonValue index =
        feedJson(zunel::plantindex::feedFields(platform.programFolder(), files, header), platform);
    try {
        in.cycleFields = zunel::report::fieldsByCycle(zunel::report::FieldStore(platform.programFolder()).all());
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
    writeOut(QJsonDocument(json).toJson(QJsonDocument::Compact) + '\n');
    return 0;
}

} // namespace zunel::cli
