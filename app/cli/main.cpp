// The headless companion: the same core as the window, driven from the command line, printing
// JSON on stdout. Errors go to stderr with exit code 1. Each command lives in a file of its own
// family; this one finds the command and hands it its arguments.
#include "common.h"

#include "report/export.h"
#include "shell/numbers.h"
#include "shell/texts.h"

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

namespace {

using zunel::Error;
using namespace zunel::cli;

// Asked for help or the version: printed on stdout, and the run ends with exit code 0.
struct Done {};

// A command: its syntax for the usage line, what it does, and its own options.
struct CommandUsage {
    QString syntax;
    QString description;
    QList<QCommandLineOption> options;
};

QCommandLineOption valueOption(const char* name, const char* valueName, const char* description) {
    return QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(description),
                              QString::fromLatin1(valueName));
}

QCommandLineOption flag(const char* name, const char* description) {
    return QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(description));
}

QList<QCommandLineOption> globalOptions() {
    return {valueOption("program-folder", "DIR", "The program folder (default: the executable's)."),
            valueOption("decimal-separator", "C", "The decimal separator (default: the system's)."),
            valueOption("today", "YYYY-MM-DD", "The date taken as today."),
            valueOption("date-format", "FORMAT", "The short date format (default: the system's).")};
}

const std::map<QString, CommandUsage>& commandUsages() {
    static const std::map<QString, CommandUsage> usages = [] {
        const QCommandLineOption raw =
            flag("raw", "FILE is a file from the controller, not from the archive.");
        // The report's header fields, for the cycle and the period report alike.
        const QCommandLineOption product = valueOption("product", "TEXT",
                                                       "The product or part, for the report's header."),
                                 line = valueOption("line", "TEXT",
                                                    "The coating line, for the report's header."),
                                 batch = valueOption("batch", "TEXT",
                                                     "The paint batch, for the report's header."),
                                 operatorName = valueOption("operator", "TEXT",
                                                            "The operator, for the report's header.");
        std::map<QString, CommandUsage> m;
        m[QStringLiteral("normalise")] = {
            QStringLiteral("FILE"), QStringLiteral("Prints a controller file as the archive keeps it."), {}};
        m[QStringLiteral("cycle")] = {
            QStringLiteral("FILE"),
            QStringLiteral("Loads a cycle as the window does; prints chart and statistics."),
            {raw, flag("absolute-time", "Time labels by the clock, not elapsed.")}};
        m[QStringLiteral("scan")] = {
            QStringLiteral("OVEN"), QStringLiteral("Summarises the cycles of an oven."), {}};
        m[QStringLiteral("list")] = {QStringLiteral("OVEN FROM TO"),
                                     QStringLiteral("Lists the cycles of an oven started between two dates."),
                                     {}};
        m[QStringLiteral("import")] = {
            QStringLiteral("DRIVE_ROOT"), QStringLiteral("Imports the cycles of a controller's drive."), {}};
        m[QStringLiteral("export")] = {
            QStringLiteral("FILE --type xls|bmp|protocol|xlsx|csv|pdf --out NAME"),
            QStringLiteral("Writes what the save dialog writes, every visible series ticked."),
            {valueOption("type", "TYPE", "xls, bmp, protocol, xlsx, csv or pdf."),
             valueOption("out", "NAME", "The name as typed in the save dialog."), raw,
             valueOption("model", "TEXT", "The oven model of the oven settings."),
             valueOption("serial", "TEXT", "The serial number of the oven settings."),
             valueOption("schedule", "NAME|T:MIN,...", "A cure schedule for the PDF report."), product, line,
             batch, operatorName}};
        m[QStringLiteral("report")] = {
            QStringLiteral("OVEN FROM TO --out NAME"),
            QStringLiteral("Writes the PDF report of the cycles started between two dates."),
            {valueOption("out", "NAME", "The report's file name (.pdf is added when missing)."),
             valueOption("schedule", "NAME|T:MIN,...", "A cure schedule the probes are rated by."), product,
             line, batch, operatorName}};
        m[QStringLiteral("poll")] = {
            QStringLiteral("PORT"),
            QStringLiteral("Reads the oven controller once per interval; a JSON line per request."),
            {valueOption("address", "N", "The controller's server address, 1 to 247 (default 1)."),
             valueOption("start", "N", "First holding register."),
             valueOption("count", "N", "Requests to make."),
             valueOption("interval", "MS", "Milliseconds between requests."),
             valueOption("baud", "B", "Baud rate."), valueOption("parity", "P", "none, even or odd."),
             valueOption("data-bits", "N", "Data bits."), valueOption("stop-bits", "N", "Stop bits."),
             valueOption("timeout", "MS", "Reply timeout."),
             valueOption("retries", "N", "Retries per request."),
             valueOption("record", "FILE", "Records the readings as a cycle file."),
             flag("stats", "Prints the link counters at the end."),
             flag("wait", "Waits for a port missing at the start, as for one that went away."),
             valueOption("alarm-above", "T", "Prints an alarm line when a channel first goes above T °C.")}};
        m[QStringLiteral("cure")] = {
            QStringLiteral("FILE --schedule NAME|T:MIN,T:MIN,..."),
            QStringLiteral("The cure of a cycle's series under a schedule."),
            {valueOption("schedule", "NAME|T:MIN,...", "A schedule by name, or its points."), raw}};
        const QCommandLineOption schedule =
            valueOption("schedule", "NAME", "The cure schedule for cure and verdict (default: the first).");
        m[QStringLiteral("index")] = {
            QStringLiteral("PROGRAM_FOLDER"),
            QStringLiteral("Brings the cycle index in line with the archive's files."),
            {flag("rebuild", "Reads every cycle file again.")}};
        m[QStringLiteral("trend")] = {
            QStringLiteral("OVEN|--all FROM TO --measure M"),
            QStringLiteral("One point per cycle with the centre line and control limits (mean ± 3 sigma)."),
            {flag("all", "Every oven."),
             valueOption("measure", "M",
                         "cure, maxT1, maxPart, atTemperature, consumption, duration or rating."),
             valueOption("baseline", "FROM:TO", "The days the limits are taken from (default: the range)."),
             valueOption("out", "FILE", "Also writes the trend to FILE.csv or FILE.xlsx."), schedule}};
        m[QStringLiteral("find")] = {
            QStringLiteral("FROM TO"),
            QStringLiteral("The cycles of every oven started between two dates, filtered."),
            {valueOption("oven", "O", "Only this oven."), valueOption("verdict", "V", "ok, under or over."),
             valueOption("batch", "B", "Only this paint batch."),
             valueOption("product", "P", "Only this product."),
             valueOption("text", "T", "A part of the file name, report fields or notes."), schedule}};
        return m;
    }();
    return usages;
}

QString versionText(const zunel::FixedPlatform& platform) {
    return QStringLiteral("zunel-cli ") + platform.version.toString() + u'\n';
}

QString generalHelp() {
    QString text = QStringLiteral("usage: zunel-cli [global options] COMMAND ...\n\n"
                                  "The window's core from the command line; results as JSON on stdout.\n\n"
                                  "Commands:\n");
    for (const auto& [name, command] : commandUsages())
        text += QStringLiteral("  %1 %2\n      %3\n").arg(name, command.syntax, command.description);
    text += QStringLiteral("\nGlobal options:\n");
    for (const QCommandLineOption& o : globalOptions())
        text +=
            QStringLiteral("  --%1 %2\n      %3\n").arg(o.names().first(), o.valueName(), o.description());
    text += QStringLiteral("  --help\n      This text; COMMAND --help for a command's own.\n"
                           "  --version\n      The program's version.\n");
    return text;
}

// The parser's complaint in the companion's words: an unknown option is named as typed.
[[noreturn]] void parseError(const QCommandLineParser& parser) {
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        const QString& name = unknown.first();
        usage(QStringLiteral("unknown option %1%2")
                  .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name));
    }
    usage(parser.errorText());
}

void applyGlobals(const QCommandLineParser& parser, zunel::FixedPlatform& platform) {
    if (parser.isSet(QStringLiteral("program-folder")))
        platform.folder = zunel::withTrailingSlash(
            QFileInfo(parser.value(QStringLiteral("program-folder"))).absoluteFilePath());
    if (parser.isSet(QStringLiteral("decimal-separator"))) {
        const QString value = parser.value(QStringLiteral("decimal-separator"));
        if (value.size() != 1) usage(QStringLiteral("--decimal-separator takes one character"));
        platform.separator = value.at(0);
    }
    if (parser.isSet(QStringLiteral("today"))) {
        const QString value = parser.value(QStringLiteral("today"));
        const QDate d = QDate::fromString(value, Qt::ISODate);
        if (!d.isValid()) usage(QStringLiteral("'%1' is not a date (YYYY-MM-DD)").arg(value));
        platform.clock = QDateTime(d, QTime::currentTime());
    }
    if (parser.isSet(QStringLiteral("date-format")))
        platform.dateFormat = parser.value(QStringLiteral("date-format"));
}

// The global options are accepted before and after the command; the command's own after it.
// Throws Done when help or the version was asked for and printed.
Invocation parse(const QStringList& args, zunel::FixedPlatform& platform) {
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Prints this help."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Prints the version."));
    // First only to find the command: its own options are not known yet.
    QCommandLineParser first;
    first.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    first.addOptions(globalOptions());
    first.addOption(help);
    first.addOption(version);
    const bool firstOk = first.parse(args);
    Invocation inv;
    inv.command = first.positionalArguments().value(0);
    if (inv.command.isEmpty()) {
        if (!firstOk) parseError(first);
        if (first.isSet(version)) {
            writeOut(versionText(platform).toUtf8());
            throw Done{};
        }
        if (first.isSet(help)) {
            writeOut(generalHelp().toUtf8());
            throw Done{};
        }
        usage(QStringLiteral(
            "usage: zunel-cli [global options] COMMAND ...\n(zunel-cli --help lists the commands)"));
    }
    const auto command = commandUsages().find(inv.command);
    if (command == commandUsages().end()) usage(QStringLiteral("unknown command '%1'").arg(inv.command));

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(command->second.description);
    parser.addOptions(globalOptions());
    parser.addOptions(command->second.options);
    parser.addOption(help);
    parser.addPositionalArgument(inv.command, command->second.description,
                                 inv.command + u' ' + command->second.syntax);
    if (!parser.parse(args)) parseError(parser);
    if (parser.isSet(help)) {
        QString text = parser.helpText();
        // Qt names the program by its path; the usage line names the command as it is typed.
        const QString program = QFileInfo(args.value(0)).fileName();
        text.replace(QStringLiteral("Usage: ") + args.value(0), QStringLiteral("usage: ") + program);
        writeOut(text.toUtf8());
        throw Done{};
    }
    applyGlobals(parser, platform);
    inv.arguments = parser.positionalArguments().mid(1);
    inv.words = inv.arguments;
    for (const QCommandLineOption& o : command->second.options) {
        const QString name = o.names().first();
        if (!parser.isSet(name)) continue;
        if (o.valueName().isEmpty()) {
            inv.options.append(QStringLiteral("--") + name);
        } else {
            for (const QString& value : parser.values(name))
                inv.options.append(QStringLiteral("--") + name + u'=' + value);
        }
    }
    inv.words += inv.options;
    return inv;
}

// Whether the command draws the chart, which takes a widget and so a GUI application. Only
// those runs pay for one, offscreen unless a platform was chosen, so the rest run anywhere.
bool drawsChart(int argc, char** argv) {
    bool exportCommand = false, pictureType = false;
    const auto draws = [](const QByteArray& word) {
        const auto kind = zunel::report::exportKindNamed(QString::fromLatin1(word));
        return kind && zunel::report::drawsChart(*kind);
    };
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        const QByteArray next = i + 1 < argc ? QByteArray(argv[i + 1]) : QByteArray();
        // The period report draws with a painter on a PDF, which needs the GUI's fonts.
        if (arg == "report") return true;
        exportCommand = exportCommand || arg == "export";
        pictureType = pictureType || (arg.startsWith("--type=") && draws(arg.mid(7))) ||
                      (arg == "--type" && draws(next));
    }
    return exportCommand && pictureType;
}

} // namespace

int main(int argc, char** argv) {
    std::unique_ptr<QCoreApplication> app;
    if (drawsChart(argc, argv)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    zunel::FixedPlatform platform;
    {
        zunel::SystemPlatform system;
        platform.folder = system.programFolder();
        platform.separator = system.decimalSeparator();
        platform.dateFormat = system.shortDateFormat();
        platform.timeFormat = system.longTimeFormat();
        platform.clock = system.now();
        platform.version = system.buildVersion();
    }
    const std::map<QString, std::function<int(const Invocation&, zunel::FixedPlatform&)>> commands = {
        {QStringLiteral("normalise"), runNormalise}, {QStringLiteral("cycle"), runCycle},
        {QStringLiteral("scan"), runScan},           {QStringLiteral("list"), runList},
        {QStringLiteral("import"), runImport},       {QStringLiteral("export"), runExport},
        {QStringLiteral("poll"), runPoll},           {QStringLiteral("cure"), runCure},
        {QStringLiteral("report"), runReport},       {QStringLiteral("index"), runIndex},
        {QStringLiteral("trend"), runTrend},         {QStringLiteral("find"), runFind},
    };
    try {
        const Invocation inv = parse(QCoreApplication::arguments(), platform);
        zunel::num::setDecimalSeparator(platform.decimalSeparator());
        // Every command speaks the language of the program folder, also those that read no
        // language file (normalise); a settings file that cannot be read is the session's to report.
        try {
            zunel::SettingsFile settings;
            settings.setPath(platform.programFolder() + QStringLiteral("Data.dat"));
            if (settings.load()) zunel::texts::setLanguage(settings.languageCode());
        } catch (const Error&) {
        }
        const auto it = commands.find(inv.command);
        if (it == commands.end())
            usage(inv.command.isEmpty() ? QStringLiteral("usage: zunel-cli [global options] COMMAND ...")
                                        : QStringLiteral("unknown command '%1'").arg(inv.command));
        return it->second(inv, platform);
    } catch (const Done&) {
        return 0;
    } catch (const Error& e) {
        // Every complaint ends its line, however it was worded.
        QByteArray text = e.text().toUtf8();
        if (!text.endsWith('\n')) text += '\n';
        std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stderr);
        return 1;
    }
}
