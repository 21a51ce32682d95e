// The headless companion: the same core as the window, driven from the command line, printing
// JSON on stdout. Errors go to stderr with exit code 1.
#include "printout/printout.h"
#include "analysis/cureschedule.h"
#include "archive/curemeasures.h"
#include "archive/importer.h"
#include "archive/listing.h"
#include "archive/summaries.h"
#include "chartview/chartview.h"
#include "cycle/filters.h"
#include "cycle/chartmodel.h"
#include "cycle/cyclefile.h"
#include "cycle/loader.h"
#include "clicommon.h"
#include "cycle/rowclock.h"
#include "live/pollcommand.h"
#include "plantindex/feed.h"
#include "plantindex/plantindex.h"
#include "report/export.h"
#include "report/exportcycle.h"
#include "report/fieldstore.h"
#include "report/period.h"
#include "report/reports.h"
#include "shell/error.h"
#include "shell/language.h"
#include "shell/numbers.h"
#include "shell/platform.h"
#include "shell/settings.h"
#include "shell/texts.h"

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QStringList>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

namespace zunel::cli {

// Copies the bytes to stdout unchanged, adding no newline and no conversion. Each caller appends
// its own '\n', so one call with a JSON result yields exactly one line. Help, the version and
// every command's result go out through here.
void writeOut(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
}

// Throws rather than prints. main catches the Error, writes its text to stderr with a final
// newline and returns exit code 1. Because it never returns, a caller can write "if (bad)
// usage(...)" and carry on without an else.
[[noreturn]] void usage(const QString& text) {
    throw Error(text);
}

} // namespace zunel::cli

namespace {

using zunel::Error;
using namespace zunel::cli;

// Asked for help or the version: printed on stdout, and the run ends with exit code 0.
struct Done {};

// A command: its syntax for the usage line, what it does, and its own options.
struct CommandUsage {
    // The text after the command's name. It is shown in the general help, and parse also hands it
    // to Qt as the positional syntax, so it forms the usage line of "COMMAND --help".
    QString syntax;
    // One line in the general help, and the application description of the command's own help.
    QString description;
    // After the command, only these options, the globals and --help are accepted. parse turns each
    // one that was set into a "--name" or "--name=value" word of the Invocation, in this list's
    // order.
    QList<QCommandLineOption> options;
};

// An option that takes a value. valueName is the placeholder the help prints after the option,
// such as DIR. The texts are ASCII, so the Latin-1 conversion keeps them as written.
QCommandLineOption valueOption(const char* name, const char* valueName, const char* description) {
    return QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(description),
                              QString::fromLatin1(valueName));
}

// An option without a value. parse recognises it by its empty valueName and passes it on as the
// bare word "--name".
QCommandLineOption flag(const char* name, const char* description) {
    return QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(description));
}

// Built anew on each call and used in three places: both parsers in parse accept these options,
// and generalHelp lists them. A new entry here is only parsed; applyGlobals must also read it
// before it changes anything.
QList<QCommandLineOption> globalOptions() {
    return {valueOption("program-folder", "DIR", "The program folder (default: the executable's)."),
            valueOption("decimal-separator", "C", "The decimal separator (default: the system's)."),
            valueOption("today", "YYYY-MM-DD", "The date taken as today."),
            valueOption("date-format", "FORMAT", "The short date format (default: the system's).")};
}

// The lambda below builds the table once, on the first call, and it is kept for the rest of the
// run. std::map keeps the names sorted, so generalHelp lists the commands alphabetically. parse
// rejects any command not in this map before main's own table is consulted.
const std::map<QString, CommandUsage>& commandUsages() {
    static const std::map<QString, CommandUsage> usages = [] {
        // The option objects held here are copied into several commands' lists. So export and cure
        // share --raw word for word, and export and report share the header options.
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
        // An empty option list: the second parser then rejects any option after this command, and
        // runNormalise also refuses options.
        m[QStringLiteral("normalise")] = {
            QStringLiteral("FILE"), QStringLiteral("Prints a controller file as the archive keeps it."), {}};
        // These two flags are the only options runCycle accepts; its loop sends any other word to
        // usage.
        m[QStringLiteral("cycle")] = {
            QStringLiteral("FILE"),
            QStringLiteral("Loads a cycle as the window does; prints chart and statistics."),
            {raw, flag("absolute-time", "Time labels by the clock, not elapsed.")}};
        // No options, and runScan requires exactly one argument.
        m[QStringLiteral("scan")] = {
            QStringLiteral("OVEN"), QStringLiteral("Summarises the cycles of an oven."), {}};
        // FROM and TO are checked by dateArgument in runList, and FROM may not come after TO.
        m[QStringLiteral("list")] = {QStringLiteral("OVEN FROM TO"),
                                     QStringLiteral("Lists the cycles of an oven started between two dates."),
                                     {}};
        // The drive root is given directly. runImport still requires the drive marker in it.
        m[QStringLiteral("import")] = {
            QStringLiteral("DRIVE_ROOT"), QStringLiteral("Imports the cycles of a controller's drive."), {}};
        // The syntax names the six types that exportKindNamed is given. runExport requires --out
        // and a known type; every other option is optional.
        m[QStringLiteral("export")] = {
            QStringLiteral("FILE --type xls|bmp|protocol|xlsx|csv|pdf --out NAME"),
            QStringLiteral("Writes what the save dialog writes, every visible series ticked."),
            {valueOption("type", "TYPE", "xls, bmp, protocol, xlsx, csv or pdf."),
             valueOption("out", "NAME", "The name as typed in the save dialog."), raw,
             valueOption("model", "TEXT", "The oven model of the oven settings."),
             valueOption("serial", "TEXT", "The serial number of the oven settings."),
             valueOption("schedule", "NAME|T:MIN,...", "A cure schedule for the PDF report."), product, line,
             batch, operatorName}};
        // The same header options as export. Here --out is mandatory and the target is checked as
        // a PDF.
        m[QStringLiteral("report")] = {
            QStringLiteral("OVEN FROM TO --out NAME"),
            QStringLiteral("Writes the PDF report of the cycles started between two dates."),
            {valueOption("out", "NAME", "The report's file name (.pdf is added when missing)."),
             valueOption("schedule", "NAME|T:MIN,...", "A cure schedule the probes are rated by."), product,
             line, batch, operatorName}};
        // These options are not read in this file. runPoll hands inv.words (the arguments followed
        // by the options in "--name=value" form) to parsePollCommand, which reads them.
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
        // The syntax marks --schedule as required, and runCure enforces it by refusing an empty
        // schedule text.
        m[QStringLiteral("cure")] = {
            QStringLiteral("FILE --schedule NAME|T:MIN,T:MIN,..."),
            QStringLiteral("The cure of a cycle's series under a schedule."),
            {valueOption("schedule", "NAME|T:MIN,...", "A schedule by name, or its points."), raw}};
        // A separate --schedule object for trend and find. Its help wording differs from the
        // --schedule that export, report and cure each declare inline.
        const QCommandLineOption schedule =
            valueOption("schedule", "NAME", "The cure schedule for cure and verdict (default: the first).");
        // --rebuild arrives as the bare word "--rebuild" in inv.options.
        m[QStringLiteral("index")] = {
            QStringLiteral("PROGRAM_FOLDER"),
            QStringLiteral("Brings the cycle index in line with the archive's files."),
            {flag("rebuild", "Reads every cycle file again.")}};
        // The syntax puts --all where OVEN would go. The flag arrives as the word "--all" among
        // inv.options, apart from the positional arguments.
        m[QStringLiteral("trend")] = {
            QStringLiteral("OVEN|--all FROM TO --measure M"),
            QStringLiteral("One point per cycle with the centre line and control limits (mean ± 3 sigma)."),
            {flag("all", "Every oven."),
             valueOption("measure", "M",
                         "cure, maxT1, maxPart, atTemperature, consumption, duration or rating."),
             valueOption("baseline", "FROM:TO", "The days the limits are taken from (default: the range)."),
             valueOption("out", "FILE", "Also writes the trend to FILE.csv or FILE.xlsx."), schedule}};
        // These --batch and --product options are filters, separate objects from the report header
        // options above, with their own help texts.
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

// Ends in a newline because writeOut adds none. The version is the one main copied into the
// platform from the system.
QString versionText(const zunel::FixedPlatform& platform) {
    return QStringLiteral("zunel-cli ") + platform.version.toString() + u'\n';
}

// Assembled from the same tables the parsers use, so the commands and options listed here are the
// ones parse accepts.
QString generalHelp() {
    QString text = QStringLiteral("usage: zunel-cli [global options] COMMAND ...\n\n"
                                  "The window's core from the command line; results as JSON on stdout.\n\n"
                                  "Commands:\n");
    // Two lines per command: the name and syntax, then the description indented below them.
    for (const auto& [name, command] : commandUsages())
        text += QStringLiteral("  %1 %2\n      %3\n").arg(name, command.syntax, command.description);
    text += QStringLiteral("\nGlobal options:\n");
    // Each global option has a single name, so names().first() is its whole spelling. For example:
    // "  --today YYYY-MM-DD" and its description.
    for (const QCommandLineOption& o : globalOptions())
        text +=
            QStringLiteral("  --%1 %2\n      %3\n").arg(o.names().first(), o.valueName(), o.description());
    // --help and --version are not in globalOptions, so they are listed here by hand.
    text += QStringLiteral("  --help\n      This text; COMMAND --help for a command's own.\n"
                           "  --version\n      The program's version.\n");
    return text;
}

// The parser's complaint in the companion's words: an unknown option is named as typed.
[[noreturn]] void parseError(const QCommandLineParser& parser) {
    // Only the first unknown name is reported. Qt gives names without dashes, so a single letter
    // gets one dash and a longer name two. Under ParseAsLongOptions, "-foo" is read as the long
    // option foo and comes back as "--foo".
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        const QString& name = unknown.first();
        usage(QStringLiteral("unknown option %1%2")
                  .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name));
    }
    // Any other complaint, such as a value option given without its value, keeps Qt's own wording.
    usage(parser.errorText());
}

// Replaces the platform's system values with whatever global options were set. parse calls it only
// after a known command was found and no help was asked for.
void applyGlobals(const QCommandLineParser& parser, zunel::FixedPlatform& platform) {
    // Made absolute against the current directory and given a trailing slash, so later code can
    // append a file name such as "Data.dat" directly.
    if (parser.isSet(QStringLiteral("program-folder")))
        platform.folder = zunel::withTrailingSlash(
            QFileInfo(parser.value(QStringLiteral("program-folder"))).absoluteFilePath());
    if (parser.isSet(QStringLiteral("decimal-separator"))) {
        const QString value = parser.value(QStringLiteral("decimal-separator"));
        // Exactly one character. An empty value or a two-character one such as "::" is refused
        // before any number is read.
        if (value.size() != 1) usage(QStringLiteral("--decimal-separator takes one character"));
        platform.separator = value.at(0);
    }
    if (parser.isSet(QStringLiteral("today"))) {
        const QString value = parser.value(QStringLiteral("today"));
        // Only the ISO form parses. Any other form, or a day past the month's end, gives an
        // invalid date and the usage text.
        const QDate d = QDate::fromString(value, Qt::ISODate);
        if (!d.isValid()) usage(QStringLiteral("'%1' is not a date (YYYY-MM-DD)").arg(value));
        // Only the date is fixed: the time of day is still taken from the real clock at this
        // moment.
        platform.clock = QDateTime(d, QTime::currentTime());
    }
    // Stored as given, with no check.
    if (parser.isSet(QStringLiteral("date-format")))
        platform.dateFormat = parser.value(QStringLiteral("date-format"));
}

// The global options are accepted before and after the command; the command's own after it.
// Throws Done when help or the version was asked for and printed.
Invocation parse(const QStringList& args, zunel::FixedPlatform& platform) {
    // Registered in both parsers under -h and --help. Because of ParseAsLongOptions, "-help" also
    // counts.
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Prints this help."));
    // Known only to the first parser, so --version works only when no command is given. After a
    // command, the second parser reports it as an unknown option.
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Prints the version."));
    // First only to find the command: its own options are not known yet.
    QCommandLineParser first;
    // Makes "-today" mean "--today", instead of the letters t, o, d, a and y as separate short
    // options.
    first.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    first.addOptions(globalOptions());
    first.addOption(help);
    first.addOption(version);
    // The result is kept but acted on only when no command is found. The command's own options are
    // unknown to this parser, so it would fail on every valid line that uses them.
    const bool firstOk = first.parse(args);
    Invocation inv;
    // value(0) yields an empty string when there is no positional argument, and that selects the
    // branch below.
    inv.command = first.positionalArguments().value(0);
    if (inv.command.isEmpty()) {
        // With no command, a parse error wins over --help and --version. For example, "--help
        // --bogus" fails instead of printing the help.
        if (!firstOk) parseError(first);
        if (first.isSet(version)) {
            writeOut(versionText(platform).toUtf8());
            throw Done{};
        }
        if (first.isSet(help)) {
            writeOut(generalHelp().toUtf8());
            throw Done{};
        }
        // No command, no help and no version: a short usage text goes to stderr with exit code 1.
        usage(QStringLiteral(
            "usage: zunel-cli [global options] COMMAND ...\n(zunel-cli --help lists the commands)"));
    }
    const auto command = commandUsages().find(inv.command);
    // A command missing from commandUsages is refused here, before its options are parsed.
    if (command == commandUsages().end()) usage(QStringLiteral("unknown command '%1'").arg(inv.command));

    // The real parse: the globals again, so they may also follow the command, plus the command's
    // own options and --help.
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(command->second.description);
    parser.addOptions(globalOptions());
    parser.addOptions(command->second.options);
    parser.addOption(help);
    // Not used to read the arguments. It only makes Qt's help show "COMMAND SYNTAX" and the
    // command's description.
    parser.addPositionalArgument(inv.command, command->second.description,
                                 inv.command + u' ' + command->second.syntax);
    // Fails on an unknown option or on a value option that lacks its value; parseError words the
    // complaint.
    if (!parser.parse(args)) parseError(parser);
    // Help wins over everything else on the line, even bad global values, because applyGlobals
    // runs only after this check.
    if (parser.isSet(help)) {
        QString text = parser.helpText();
        // Qt names the program by its path; the usage line names the command as it is typed.
        const QString program = QFileInfo(args.value(0)).fileName();
        // For example, "Usage: /opt/bin/zunel-cli" becomes "usage: zunel-cli", keeping what Qt
        // prints after it.
        text.replace(QStringLiteral("Usage: ") + args.value(0), QStringLiteral("usage: ") + program);
        writeOut(text.toUtf8());
        throw Done{};
    }
    // Globals from either side of the command take effect only once the whole line has parsed.
    applyGlobals(parser, platform);
    // The first positional argument is the command itself. For example, "list OVEN FROM TO" leaves
    // three arguments.
    inv.arguments = parser.positionalArguments().mid(1);
    // words holds the arguments and then the options, for commands such as poll that parse their
    // own words.
    inv.words = inv.arguments;
    // Options are emitted in the order of the command's option list, not as typed. "export f.txt
    // --out r --type pdf" gives "--type=pdf" then "--out=r". A value option given twice yields two
    // entries.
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

// Converts a controller file into the lines the archive keeps, using the platform's decimal
// separator. It prints them with CRLF after every line, the last one included, on any host.
int runNormalise(const Invocation& inv, zunel::FixedPlatform& platform) {
    // Exactly one file and no options.
    if (inv.arguments.size() != 1 || !inv.options.isEmpty())
        usage(QStringLiteral("usage: zunel-cli normalise FILE"));
    const QStringList lines = zunel::cycle::convertRawLines(
        zunel::cycle::readCycleFile(inv.arguments.first()), platform.decimalSeparator());
    QByteArray out;
    for (const QString& line : lines) {
        out += line.toUtf8();
        out += "\r\n";
    }
    writeOut(out);
    return 0;
}

// What a freshly started window holds before anything is clicked: the language of the settings
// file; the chart and the filters take the start state when a cycle is loaded (loadCycle).
// Start-up messages are recorded like any other.
struct Session {
    // Read by startSession from Data.dat in the program folder.
    zunel::SettingsFile settings;
    // Stays as constructed when the settings file does not load.
    zunel::LanguageTable language;
    // loadCycle gives these the start state and then sets them up for the loaded cycle.
    zunel::cycle::SeriesFilters filters;
};

// When the settings file does not load, its missing-file text is recorded and the language is left
// alone. Otherwise the texts switch to the settings' language code, and the language table is
// loaded for the program folder.
void startSession(Session& s, zunel::FixedPlatform& platform) {
    s.settings.setPath(platform.programFolder() + QStringLiteral("Data.dat"));
    if (!s.settings.load()) {
        platform.showMessage(zunel::SettingsFile::missingFileText());
    } else {
        zunel::texts::setLanguage(s.settings.languageCode());
        // A language file that cannot be used leaves the built-in texts, and says so once.
        const QString note =
            s.language.loadForProgram(platform.programFolder(), s.settings.languageCode()).note;
        if (!note.isEmpty()) platform.showMessage(note);
    }
}

// One JSON object per chart series, with its index, title and active state. The layout of each
// point depends on the series kind.
QJsonArray seriesJson(const zunel::cycle::ChartModel& chart) {
    using zunel::cycle::SeriesKind;
    QJsonArray out;
    for (int i = 0; i < chart.seriesCount(); ++i) {
        const zunel::cycle::Series& s = chart.series(i);
        QJsonArray points;
        // pointCount decides how many points are read. Each one is looked up with at() in the
        // array for the kind, so that array must hold at least that many entries.
        for (int p = 0; p < s.pointCount(); ++p) {
            switch (s.kind) {
            case SeriesKind::Arrow: {
                const auto& a = s.arrows.at(p);
                // An arrow as [x0, y0, x1, y1].
                points.append(QJsonArray{a.x0, a.y0, a.x1, a.y1});
                break;
            }
            case SeriesKind::Bubble: {
                const auto& b = s.bubbles.at(p);
                // A bubble as [x, y, radius].
                points.append(QJsonArray{b.x, b.y, b.radius});
                break;
            }
            default:
                // Any other kind as [x, y, label], with the label the chart gives for that point
                // of that series.
                points.append(QJsonArray{s.xs.at(p), s.ys.at(p), chart.xLabel(i, p)});
            }
        }
        out.append(QJsonObject{{QStringLiteral("index"), i},
                               {QStringLiteral("title"), s.title},
                               {QStringLiteral("active"), s.active},
                               {QStringLiteral("points"), points}});
    }
    return out;
}

// A cycle as a click on its list entry (or the file dialog, with raw) leaves it in a freshly
// started window: loaded into the chart, the filters set up for it and refreshed.
struct LoadedCycle {
    // Filled by the CycleLoader, together with panel and values.
    zunel::cycle::ChartModel chart;
    zunel::cycle::StatisticsPanel panel;
    zunel::cycle::LoadedValues values;
    // The number of lines opened. It is set before loading, so it is reported even when the load
    // stops.
    qint64 lines = 0;
    QStringList text;                    // the lines as the cycle buffer holds them
    // runCycle prints it as it is; export and cure turn a non-null value into a failure.
    QJsonValue error = QJsonValue::Null; // the text that stopped the load
};

// The order matters. The chart and the filters get the start state first, then the loader fills
// chart, panel and values. Only a load that returns true sets up the filters and refreshes the
// chart. The loader's messages go through platform.showMessage.
void loadCycle(const QString& file, bool raw, bool absolute, Session& session, LoadedCycle& cycle,
               zunel::FixedPlatform& platform) {
    // Resets the chart and the session's filters before anything is loaded, as in the window at
    // start-up.
    zunel::cycle::applyStartState(cycle.chart, session.filters, session.language);
    zunel::cycle::CycleLoader loader(cycle.chart, cycle.panel, cycle.values, session.language,
                                     [&platform](const QString& m) { platform.showMessage(m); });

    // The window keeps a cycle in a lower-case buffer; a raw file from the dialog is converted first.
    using zunel::cycle::FileForm;
    // Opened before the try. An Error while opening or converting the file therefore ends the
    // command through main, instead of landing in cycle.error.
    const std::unique_ptr<zunel::cycle::CycleLines> lines = zunel::cycle::openCycleLines(
        file, raw ? FileForm::Chosen : FileForm::Archive, platform.decimalSeparator());
    cycle.lines = lines->size();

    try {
        // A false result leaves the filters in the start state. An Error thrown by the loader is
        // caught below and kept.
        if (loader.load(*lines, absolute)) {
            // The filter items for the second channel and the power bar depend on whether the
            // loaded panel shows those marks.
            session.filters.setUp(cycle.values, cycle.panel.isShown(zunel::cycle::Mark::SecondChannel),
                                  cycle.panel.isShown(zunel::cycle::Mark::PowerBar));
            // The refresh is given the file's complete base name: "C:/data/0412.a.txt" gives
            // "0412.a".
            session.filters.refresh(cycle.chart, false, QFileInfo(file).completeBaseName());
        }
    } catch (const Error& e) {
        cycle.error = e.text();
    }
}

// Prints one JSON line with what the window would show after loading the cycle: line count, load
// error, messages, loaded values, panel captions and marks, series and filters. A stopped load
// still exits with 0 and puts the error in the JSON.
int runCycle(const Invocation& inv, zunel::FixedPlatform& platform) {
    bool raw = false, absolute = false;
    // Only the two flags are allowed. parse has already narrowed the options to the command's own,
    // so this loop turns them into the two booleans.
    for (const QString& option : inv.options) {
        if (option == QLatin1String("--raw"))
            raw = true;
        else if (option == QLatin1String("--absolute-time"))
            absolute = true;
        else
            usage(QStringLiteral("unknown option %1").arg(option));
    }
    if (inv.arguments.size() != 1)
        usage(QStringLiteral("usage: zunel-cli cycle FILE [--raw] [--absolute-time]"));
    const QString file = inv.arguments.first();

    Session session;
    startSession(session, platform);
    LoadedCycle cycle;
    loadCycle(file, raw, absolute, session, cycle, platform);
    const zunel::cycle::ChartModel& chart = cycle.chart;
    const zunel::cycle::StatisticsPanel& panel = cycle.panel;
    const zunel::cycle::LoadedValues& values = cycle.values;

    QJsonObject labels, visible;
    using zunel::cycle::StatisticsPanel;
    // The caption of each statistic, keyed by the panel's control name for it.
    for (const zunel::cycle::Stat s : StatisticsPanel::stats())
        labels.insert(StatisticsPanel::controlName(s), panel.caption(s));
    // Whether each mark is shown, keyed the same way.
    for (const zunel::cycle::Mark m : StatisticsPanel::marks())
        visible.insert(StatisticsPanel::controlName(m), panel.isShown(m));
    QJsonArray filters;
    // Every filter item with its position, caption and both states, whether it is visible or not.
    for (int i = 0; i < session.filters.count(); ++i) {
        const auto& it = session.filters.item(i);
        filters.append(QJsonObject{{QStringLiteral("item"), i},
                                   {QStringLiteral("caption"), it.caption},
                                   {QStringLiteral("visible"), it.visible},
                                   {QStringLiteral("checked"), it.checked}});
    }
    // Each key is written whatever the load did. "regulacjaMocyBar" is copied from the panel as it
    // stands.
    const QJsonObject out{
        {QStringLiteral("lines"), cycle.lines},
        {QStringLiteral("error"), cycle.error},
        {QStringLiteral("messages"), QJsonArray::fromStringList(platform.messages)},
        {QStringLiteral("heatingType"), values.heatingType},
        {QStringLiteral("channelCount"), values.channelCount},
        {QStringLiteral("burnerCount"), values.burnerCount},
        {QStringLiteral("elementCount"), values.elementCount},
        {QStringLiteral("secondChannel"), panel.isShown(zunel::cycle::Mark::SecondChannel)},
        {QStringLiteral("airing"), panel.isShown(zunel::cycle::Mark::Airing)},
        {QStringLiteral("powerRegulation"), panel.isShown(zunel::cycle::Mark::PowerBar)},
        {QStringLiteral("chartVisible"), chart.visible()},
        {QStringLiteral("bottomAxisTitle"), chart.bottomAxisTitle()},
        {QStringLiteral("series"), seriesJson(chart)},
        {QStringLiteral("labels"), labels},
        {QStringLiteral("visible"), visible},
        {QStringLiteral("regulacjaMocyBar"), panel.regulacjaMocyBar},
        {QStringLiteral("filters"), filters},
    };
    // The compact form plus a newline makes the whole result a single line.
    writeOut(QJsonDocument(out).toJson(QJsonDocument::Compact) + '\n');
    return 0;
}

// A start or end record as [year, month, day, hour, minute], or null when absent.
QJsonValue recordJson(const std::optional<zunel::archive::CycleRecord>& r) {
    if (!r) return QJsonValue::Null;
    return QJsonArray{r->year, r->month, r->day, r->hour, r->minute};
}

// A present text becomes a JSON string, an empty one included; an absent one becomes null.
QJsonValue textJson(const std::optional<QString>& t) {
    return t ? QJsonValue(*t) : QJsonValue::Null;
}

} // namespace

namespace zunel::cli {

// Resolves OVEN in a fixed order. First, a directory path as given, relative to the current
// directory. Otherwise a bare name is looked up as a folder of the archive under the program
// folder. "B", with no ./B but an archive folder B, resolves to the archive's B.
Oven ovenArgument(const QString& text, const zunel::FixedPlatform& platform) {
    const QString data = zunel::archiveFolderOf(platform.programFolder());
    const QFileInfo asGiven(text);
    QString folder;
    // A path that names a directory wins, even when the archive has an oven of the same name.
    if (asGiven.isDir())
        folder = asGiven.absoluteFilePath();
    else if (!text.contains(u'/') && !text.contains(u'\\') && text != QLatin1String("..") &&
             QFileInfo(data + text).isDir())
        folder = data + text;
    // Nothing found: the error names the archive folder and lists its ovens, or says it holds
    // none.
    if (folder.isEmpty()) {
        const QStringList ovens = zunel::archive::listOvens(data);
        throw Error(QStringLiteral("'%1' is no oven: neither a folder nor an oven of %2 (%3)")
                        .arg(text, data,
                             ovens.isEmpty() ? QStringLiteral("it holds none") : ovens.join(QStringLiteral(", "))));
    }
    // cleanPath removes "." and ".." parts and doubled separators, and the trailing slash lets
    // callers append file names. The oven's name is the last element: "./ovens/A" gives "A".
    folder = zunel::withTrailingSlash(QDir::cleanPath(folder));
    return {folder, QDir(folder).dirName()};
}

} // namespace zunel::cli

namespace {

// Scans the folder as of the platform's today. The scan's messages are moved into the platform's,
// so they appear in the command's JSON after the start-up ones.
zunel::archive::OvenScan scanFolder(const QString& folder, const Session& session,
                                    zunel::FixedPlatform& platform) {
    zunel::archive::OvenScan scan = zunel::archive::scanOven(folder, platform.today(), session.language);
    for (const QString& m : scan.messages)
        platform.showMessage(m);
    return scan;
}

// One JSON line: a summary per cycle file of the oven, and the recorded messages.
int runScan(const Invocation& inv, zunel::FixedPlatform& platform) {
    if (inv.arguments.size() != 1 || !inv.options.isEmpty())
        usage(QStringLiteral("usage: zunel-cli scan OVEN"));
    Session session;
    startSession(session, platform);
    // ovenArgument throws for an unknown oven after the session has started, so its start-up
    // messages are lost with the error.
    const zunel::archive::OvenScan scan =
        scanFolder(ovenArgument(inv.arguments.first(), platform).folder, session, platform);
    QJsonArray summaries;
    // Dates are in ISO form. Absent values become null rather than being left out, so every
    // summary has the same keys.
    for (const auto& s : scan.summaries) {
        summaries.append(QJsonObject{
            {QStringLiteral("file"), s.fileName},
            {QStringLiteral("number"), s.number},
            {QStringLiteral("startDate"),
             s.startDate ? QJsonValue(s.startDate->toString(Qt::ISODate)) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("startTime"), s.startTime},
            {QStringLiteral("start"), recordJson(s.start)},
            {QStringLiteral("end"), recordJson(s.end)},
            {QStringLiteral("endTime"),
             s.endTime ? QJsonValue(QJsonArray::fromStringList(*s.endTime)) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("consumption"), textJson(s.consumption)},
            {QStringLiteral("setTemperature"), textJson(s.setTemperature)},
        });
    }
    const QJsonObject out{{QStringLiteral("summaries"), summaries},
                          {QStringLiteral("messages"), QJsonArray::fromStringList(platform.messages)}};
    writeOut(QJsonDocument(out).toJson(QJsonDocument::Compact) + '\n');
    return 0;
}

} // namespace

namespace zunel::cli {

// Only YYYY-MM-DD parses; the error quotes the text as typed.
QDate dateArgument(const QString& text) {
    const QDate d = QDate::fromString(text, Qt::ISODate);
    if (!d.isValid()) usage(QStringLiteral("'%1' is not a date (YYYY-MM-DD)").arg(text));
    return d;
}

} // namespace zunel::cli

namespace {

// The window's cycle list for a range of days. FROM may equal TO for a single day; FROM after TO
// is refused.
int runList(const Invocation& inv, zunel::FixedPlatform& platform) {
    if (inv.arguments.size() != 3 || !inv.options.isEmpty())
        usage(QStringLiteral("usage: zunel-cli list OVEN FROM TO"));
    // The oven and both dates are checked before the session starts, so a bad argument is reported
    // without any start-up messages.
    const QString folder = ovenArgument(inv.arguments.at(0), platform).folder;
    const QDate from = dateArgument(inv.arguments.at(1)), to = dateArgument(inv.arguments.at(2));
    if (from > to) usage(QStringLiteral("FROM must not be after TO"));
    Session session;
    startSession(session, platform);
    const zunel::archive::OvenScan scan = scanFolder(folder, session, platform);
    // One cache for the whole listing. The lambda hands it to each rating call, and it lives until
    // the function returns.
    zunel::archive::CureMeasureCache cache;
    zunel::archive::CycleListing listing;
    QJsonValue error = QJsonValue::Null;
    // A failure of buildListing does not end the command: the listing stays default-constructed,
    // the error goes into the JSON, and the exit code stays 0.
    try {
        listing = zunel::archive::buildListing(scan.summaries, from, to, session.language, platform,
                                               [&](const zunel::archive::CycleSummary& s) {
                                                   return zunel::archive::cycleRating(s, folder, cache);
                                               });
    } catch (const Error& e) {
        error = e.text();
    }
    // The listing's own messages follow the scan's, in the order they were raised.
    for (const QString& m : listing.messages)
        platform.showMessage(m);
    QJsonArray entries, timeline;
    for (const auto& e : listing.entries)
        entries.append(QJsonObject{{QStringLiteral("caption"), e.caption},
                                   {QStringLiteral("notes"), e.notes},
                                   {QStringLiteral("info"), e.info},
                                   {QStringLiteral("name"), e.name},
                                   {QStringLiteral("progress"), e.progress}});
    // Each span of the timeline, with its ISO start and end and its hint.
    for (const auto& t : listing.timeline)
        timeline.append(QJsonObject{{QStringLiteral("start"), t.start.toString(Qt::ISODate)},
                                    {QStringLiteral("end"), t.end.toString(Qt::ISODate)},
                                    {QStringLiteral("hint"), t.hint}});
    const QJsonObject out{{QStringLiteral("entries"), entries},
                          {QStringLiteral("footer"), listing.footer},
                          {QStringLiteral("consumption"), listing.consumptionText},
                          {QStringLiteral("dateButton"), listing.dateButton},
                          {QStringLiteral("timeline"), timeline},
                          {QStringLiteral("error"), error},
                          {QStringLiteral("messages"), QJsonArray::fromStringList(platform.messages)}};
    writeOut(QJsonDocument(out).toJson(QJsonDocument::Compact) + '\n');
    return 0;
}

// What a feed of the index did, for the command's JSON; a feed the index missed is told as a
// message and never changes the exit code: the work it followed is done.
} // namespace

namespace zunel::cli {

// Local time as year-month-day, then 'T', then 24-hour hours, minutes and seconds, with no
// fraction and no zone.
QString wallClockText(const QDateTime& t) {
    return t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

} // namespace zunel::cli

namespace {

// The report fields given before for the cycle of these lines (of a file in an oven folder).
zunel::report::ReportFields storedFieldsOf(zunel::FixedPlatform& platform, const QString& file,
                                           const QStringList& lines) {
    // The oven is the name of the folder holding the file. The cycle is found by the identity its
    // lines give, not by its file name, and no stored entry gives empty fields.
    try {
        const QString oven = QFileInfo(file).absoluteDir().dirName();
        return zunel::report::FieldStore(platform.programFolder())
            .find(oven, zunel::cycle::cycleIdentity(lines))
            .value_or(zunel::report::ReportFields{});
    } catch (const Error& e) {
        // A store that cannot be read is told as a message, and the caller goes on with empty
        // fields.
        platform.showMessage(e.text());
        return {};
    }
}

// An error in the feed always records the missed-feed text first. A feed without an index gives
// null even when it failed, so that message is then its only trace.
QJsonValue feedJson(const zunel::plantindex::FeedResult& feed, zunel::FixedPlatform& platform) {
    if (!feed.error.isEmpty()) platform.showMessage(zunel::plantindex::missedFeedText(feed));
    if (feed.index.isEmpty()) return QJsonValue::Null;
    // An empty error or an empty fieldsKeptIn is written as null, not as "".
    return QJsonObject{{QStringLiteral("index"), feed.index},
                       {QStringLiteral("fed"), feed.fed},
                       {QStringLiteral("cycles"), feed.cycles},
                       {QStringLiteral("error"),
                        feed.error.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(feed.error)},
                       {QStringLiteral("messages"), QJsonArray::fromStringList(feed.messages)},
                       {QStringLiteral("fieldsKeptIn"), feed.fieldsKeptIn.isEmpty()
                                                            ? QJsonValue(QJsonValue::Null)
                                                            : QJsonValue(feed.fieldsKeptIn)}};
}

// The import of one drive root into the program folder. The root is given rather than searched
// for, but it must still carry the marker, as the window would require.
int runImport(const Invocation& inv, zunel::FixedPlatform& platform) {
    // Exactly one drive root and no options.
    if (inv.arguments.size() != 1 || !inv.options.isEmpty())
        usage(QStringLiteral("usage: zunel-cli import DRIVE_ROOT"));
    // The program folder must exist before anything is read from it or written into it.
    if (!QFileInfo(platform.programFolder()).isDir())
        usage(QStringLiteral("'%1' is not a folder").arg(platform.programFolder()));
    Session session;
    startSession(session, platform);
    const QString root = inv.arguments.first();
    if (!zunel::archive::holdsDriveMarker(root)) {
        const QString line = session.language.line(44);
        throw Error(line.isEmpty() ? QStringLiteral("No oven data drive: '%1' holds no %2")
                                         .arg(root, zunel::archive::driveMarkerName())
                                   : line);
    }
    // Copies the drive's cycles into the program folder. The result gives each file's fate, what
    // stayed on the drive, the messages and, when the import stopped, an error.
    const zunel::archive::ImportResult result =
        zunel::archive::importDrive(root, platform.programFolder(), platform.decimalSeparator());
    QJsonArray files;
    // One entry per file. leftOnDrive holds the reason the file stayed, or null when it was taken.
    for (const auto& f : result.files)
        files.append(
            QJsonObject{{QStringLiteral("file"), f.file},
                        {QStringLiteral("oven"), f.oven},
                        {QStringLiteral("archived"), f.archived},
                        {QStringLiteral("alreadyArchived"), f.alreadyArchived},
                        {QStringLiteral("backedUp"), f.backedUp},
                        {QStringLiteral("message"), f.message},
                        {QStringLiteral("leftOnDrive"),
                         f.leftReason.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(f.leftReason)}});
    QJsonArray left;
    for (const auto& l : result.leftOnDrive())
        left.append(QJsonObject{{QStringLiteral("file"), l.file}, {QStringLiteral("reason"), l.reason}});
    // The import's messages are recorded after the start-up ones and before any index message.
    for (const QString& m : result.messages())
        platform.showMessage(m);
    if (!result.error.isEmpty()) platform.showError(result.error);
    // What was filed before a stop is filed: the index gets it all the same.
    const QJsonValue index =
        feedJson(zunel::plantindex::feedImport(platform.programFolder(), result, platform.today()), platform);
    const QJsonObject out{{QStringLiteral("files"), files},
                          {QStringLiteral("leftOnDrive"), left},
                          {QStringLiteral("index"), index},
                          {QStringLiteral("messages"), QJsonArray::fromStringList(platform.messages)},
                          {QStringLiteral("error"),
                           result.error.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(result.error)}};
    // The JSON is written first, so stdout carries the result even when the throw below makes main
    // print the error and return 1.
    writeOut(QJsonDocument(out).toJson(QJsonDocument::Compact) + '\n');
    // A stopped import still reports what it did; the exit code tells scripts it stopped.
    if (!result.error.isEmpty()) throw Error(result.error);
    return 0;
}

// volatile std::sig_atomic_t is the type a signal handler may write. The handler only sets it to
// 1, and nothing resets it during the run.
volatile std::sig_atomic_t pollStopRequested = 0;

// The platform parameter is unused: the poll is configured entirely by its words.
int runPoll(const Invocation& inv, zunel::FixedPlatform&) {
    // Ctrl+C or a service manager's stop ends the poll in order: the recording is closed and the
    // link counter printed.
    for (int sig : {SIGINT, SIGTERM})
        std::signal(sig, [](int) { pollStopRequested = 1; });
    // The lambda registered above has no captures, so it converts to the plain function pointer
    // std::signal takes. The stop check given last is true from the first SIGINT or SIGTERM on.
    zunel::live::runPoll(
        zunel::live::parsePollCommand(inv.words),
        [](const QByteArray& line) {
            // Each line the poll produces is written with its newline as soon as it comes.
            writeOut(line + '\n');
            std::fflush(stdout); // a line per request as it completes, also into a pipe
        },
        [] { return pollStopRequested != 0; });
    return 0;
}

// The options every report command takes: where it goes, the cure schedule, and the header fields.
struct ReportOptions {
    // out is the target name as typed; scheduleText is resolved later by scheduleArgument.
    QString out, scheduleText;
    // The header fields given on the command line; each stays empty when not given.
    zunel::report::ReportFields header;
};

// Takes --out, --schedule, --product, --line, --batch or --operator; false for any other option.
bool reportOption(const QString& name, const QString& value, ReportOptions& options) {
    // Picks a field by the option's name and stores the value there: "--line" with "L2" sets
    // header.line to "L2". An unknown name gives nullptr, so nothing is written and the caller
    // decides what to do.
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

// A schedule of the program folder's schedule file by name, else one written inline as
// temperature:minutes pairs.
zunel::analysis::CureSchedule scheduleArgument(const QString& text, const zunel::FixedPlatform& platform) {
    namespace an = zunel::analysis;
    // Read anew on every call, from the program folder.
    const an::ScheduleFile file = an::readScheduleFile(platform.programFolder() + an::scheduleFileName());
    // A name in the file wins, so a schedule named like a list of points is still taken by name.
    if (const an::CureSchedule* named = file.find(text)) return *named;
    // No colon and no such name: the text cannot be points, so the error names it as an unknown
    // schedule.
    if (!text.contains(u':')) throw Error(zunel::texts::tr("Unknown cure schedule \"%1\"").arg(text));
    // Any other text with a colon, such as "180:20,200:10", is read as points.
    return an::parsePoints(text, text);
}

// A cycle loaded as from its list entry, every visible filter item ticked ("Zaznacz wsz."), and
// the save dialog confirmed with the given type and name. Pictures come from a chart view drawn
// offscreen at a fixed size, so a script gets the same picture on every machine.
int runExport(const Invocation& inv, zunel::FixedPlatform& platform) {
    bool raw = false;
    QString type;
    zunel::report::ProtocolFields fields;
    ReportOptions report;
    for (const QString& option : inv.options) {
        // The name is the part before the first '=' and the value everything after it, so
        // "--out=a=b.pdf" targets "a=b.pdf". A flag has no '=', and its name is the whole word.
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
    // An empty or unknown type gives no kind, and the check below turns that into the usage text.
    const std::optional<zunel::report::ExportKind> kind = zunel::report::exportKindNamed(type);
    // Also refuses no file, more than one file, or a missing --out.
    if (inv.arguments.size() != 1 || !kind || out.isEmpty())
        usage(QStringLiteral(
            "usage: zunel-cli export FILE --type xls|bmp|protocol|xlsx|csv|pdf --out NAME [--raw] "
            "[--model T] [--serial T] [--schedule NAME] [--product T] [--line T] [--batch T] "
            "[--operator T]"));
    const QString file = inv.arguments.first();
    // The save dialog always hands over a full path; so does this.
    const QString name = QFileInfo(out).absoluteFilePath();
    std::optional<zunel::analysis::CureSchedule> schedule;
    // The schedule is resolved before the cycle loads, so an unknown name fails before any other
    // work.
    if (!scheduleText.isEmpty()) schedule = scheduleArgument(scheduleText, platform);
    // As in the window, a report never takes the place of a file of the archive. Naming a file
    // that exists elsewhere on the command line is the answer to the window's question.
    const zunel::report::SaveTarget target =
        zunel::report::checkSaveTarget(name, *kind, zunel::archiveFolderOf(platform.programFolder()));
    // A refusal ends the command before anything is loaded or written.
    if (!target.mayWrite()) throw Error(target.refusal);

    Session session;
    startSession(session, platform);
    LoadedCycle cycle;
    // Always with elapsed time labels: the absolute flag is false here.
    loadCycle(file, raw, false, session, cycle, platform);
    // Unlike the cycle command, a stopped load ends the export with exit code 1.
    if (!cycle.error.isNull()) throw Error(cycle.error.toString());
    // Ticks every visible filter item, and the refresh then makes the chart show them.
    session.filters.checkAllVisible(true);
    session.filters.refresh(cycle.chart, false, QFileInfo(file).completeBaseName());

    zunel::printout::ExportSource source;
    source.model = &cycle.chart;
    // Built only when exportCycle calls it, so the lines are read at that moment. It refers to
    // this function's locals, which live until exportCycle has returned.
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
        // Stays empty when no --schedule was given.
        in.schedule = schedule;
        in.model = fields.model;
        in.serial = fields.serial;
        // The fields given now, or those given before for this very cycle; never another's.
        in.fields = zunel::report::stated(header) ? header : storedFieldsOf(platform, file, in.lines);
        return in;
    };
    // The platform's separator and folder, after any global options.
    source.decimalSeparator = platform.decimalSeparator();
    source.programFolder = platform.programFolder();
    // The channel selectors as a freshly started window has them: T1 at point 1 and so on.
    for (int i = 0; i < 9; ++i)
        fields.channels.at(i) = QStringLiteral("T%1").arg(i + 1);
    // Today in the short date format; --today and --date-format can set both.
    fields.today = platform.formatShortDate(platform.today());
    // source takes its copy only now, with the channels and today's date filled in.
    source.fields = fields;

    // Stays empty unless the kind draws a chart. It must outlive exportCycle, which is given its
    // raw pointer.
    std::unique_ptr<zunel::chartview::ChartView> view;
    // Only drawing kinds get a widget. main creates a QApplication only when the other drawsChart,
    // reading the raw arguments, finds such a type. A widget needs a QApplication, so the two
    // checks must agree.
    if (zunel::report::drawsChart(*kind)) {
        const QString leftTitle = session.language.line(7);
        cycle.chart.setLeftAxisTitle(leftTitle.isEmpty() ? QStringLiteral("Temperatura") : leftTitle);
        view = std::make_unique<zunel::chartview::ChartView>();
        // A fixed 1200 by 675 pixels, so the picture does not depend on the screen.
        view->resize(1200, 675);
        view->setModel(&cycle.chart);
        source.chart = view.get();
    }
    // Writes the file or files. The result lists the names written and any messages.
    const zunel::report::ExportResult result = zunel::printout::exportCycle(*kind, source, name);
    for (const QString& m : result.messages)
        platform.showMessage(m);
    // The index is fed the header as given on the command line, with the file's absolute path.
    // Stored fields that the report read are not passed here.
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
    // Every option must be one of the six that reportOption takes.
    for (const QString& option : inv.options) {
        const QString name = option.section(u'=', 0, 0), value = option.section(u'=', 1);
        if (!reportOption(name, value, report)) usage(QStringLiteral("unknown option %1").arg(option));
    }
    const QString& out = report.out;
    const QString& scheduleText = report.scheduleText;
    const zunel::report::ReportFields& header = report.header;
    // Exactly three arguments and a non-empty --out.
    if (inv.arguments.size() != 3 || out.isEmpty())
        usage(QStringLiteral(
            "usage: zunel-cli report OVEN FROM TO --out NAME [--schedule NAME] [--product T] "
            "[--line T] [--batch T] [--operator T]"));
    // The oven, the dates and the target are all checked before the session starts.
    const QString folder = ovenArgument(inv.arguments.at(0), platform).folder;
    const QDate from = dateArgument(inv.arguments.at(1)), to = dateArgument(inv.arguments.at(2));
    if (from > to) usage(QStringLiteral("FROM must not be after TO"));
    const QString name = QFileInfo(out).absoluteFilePath();
    // Checked as a PDF, the only kind this command writes.
    const zunel::report::SaveTarget target = zunel::report::checkSaveTarget(
        name, zunel::report::ExportKind::Pdf, zunel::archiveFolderOf(platform.programFolder()));
    if (!target.mayWrite()) throw Error(target.refusal);

    Session session;
    startSession(session, platform);
    zunel::report::PeriodInput in;
    in.ovenFolder = folder;
    in.from = from;
    in.to = to;
    // With no --schedule, in.schedule stays as constructed and the trend below gets it that way.
    if (!scheduleText.isEmpty()) in.schedule = scheduleArgument(scheduleText, platform);
    in.language = &session.language;
    in.decimalSeparator = platform.decimalSeparator();
    // The trend is taken from the plant index for this oven's name and range, as of the platform's
    // today, with the same schedule.
    in.trend = zunel::plantindex::periodTrend(platform.programFolder(), QDir(folder).dirName(), from, to,
                                              platform.today(), in.schedule);
    // The same list goes to the feed, to the report and to the "cycles" array of the output.
    const QStringList files = zunel::report::periodFiles(folder, from, to, platform.today());
    // Fields given here belong to every cycle of the period; each cycle's page prints its own.
    const QJsonValue index =
        feedJson(zunel::plantindex::feedFields(platform.programFolder(), files, header), platform);
    try {
        // The stored fields of all cycles. An unreadable store becomes a message, and the report
        // goes on without them.
        in.cycleFields = zunel::report::fieldsByCycle(zunel::report::FieldStore(platform.programFolder()).all());
    } catch (const Error& e) {
        platform.showMessage(e.text());
    }
    const zunel::report::ExportResult result = zunel::printout::exportPeriodPdf(in, files, name);
    for (const QString& m : result.messages)
        platform.showMessage(m);
    QJsonArray cycles;
    // File names only, without their folders.
    for (const QString& f : files)
        cycles.append(QFileInfo(f).fileName());
    const QJsonObject json{{QStringLiteral("written"), QJsonArray::fromStringList(result.written)},
                           {QStringLiteral("cycles"), cycles},
                           {QStringLiteral("index"), index},
                           {QStringLiteral("messages"), QJsonArray::fromStringList(platform.messages)}};
    writeOut(QJsonDocument(json).toJson(QJsonDocument::Compact) + '\n');
    return 0;
}

int runCure(const Invocation& inv, zunel::FixedPlatform& platform) {
    namespace an = zunel::analysis;
    bool raw = false;
    QString scheduleText;
    // Only --raw and --schedule are allowed. "--schedule=" with an empty value counts as no
    // schedule and gives the usage text.
    for (const QString& option : inv.options) {
        if (option == QLatin1String("--raw"))
            raw = true;
        else if (option.section(u'=', 0, 0) == QLatin1String("--schedule"))
            scheduleText = option.section(u'=', 1);
        else
            usage(QStringLiteral("unknown option %1").arg(option));
    }
    if (inv.arguments.size() != 1 || scheduleText.isEmpty())
        usage(QStringLiteral("usage: zunel-cli cure FILE --schedule NAME|T:MIN,T:MIN,... [--raw]"));
    // Resolved before the load, so a bad schedule fails first.
    const an::CureSchedule schedule = scheduleArgument(scheduleText, platform);

    Session session;
    startSession(session, platform);
    LoadedCycle cycle;
    // Loaded as the window loads it, so the chart's series are the ones the cure is computed for.
    loadCycle(inv.arguments.first(), raw, false, session, cycle, platform);
    // The cure counts time by the rows' clock, which only the lines themselves carry.
    cycle.text = raw ? zunel::archive::readChosenFile(inv.arguments.first(), platform.decimalSeparator())
                     : zunel::cycle::readCycleBuffer(inv.arguments.first());
    // A stopped load ends the command here, after the lines have been read.
    if (!cycle.error.isNull()) throw Error(cycle.error.toString());
    // A clock set back counts as no time; the rating says where it went back, once.
    const QString clockNote = zunel::cycle::rowClockNote(cycle.text);
    if (!clockNote.isEmpty()) platform.showMessage(clockNote);

    QJsonArray points;
    // The schedule as it was used, its points in order.
    for (const an::SchedulePoint& p : schedule.points)
        points.append(QJsonObject{{QStringLiteral("temperature"), p.temperature},
                                  {QStringLiteral("minutes"), p.minutes}});
    QJsonArray series;
    // One entry per series that cycleCure rates.
    for (const an::SeriesCure& c : an::cycleCure(cycle.text, cycle.chart, schedule))
        series.append(QJsonObject{{QStringLiteral("index"), c.index},
                                  {QStringLiteral("title"), c.title},
                                  {QStringLiteral("cure"), std::round(c.percent * 100) / 100},
                                  {QStringLiteral("verdict"), an::verdictWord(c.verdict)}});
    const QJsonObject out{
        {QStringLiteral("schedule"), QJsonObject{{QStringLiteral("name"), schedule.name},
                                                 {QStringLiteral("points"), points},
                                                 {QStringLiteral("overBake"), schedule.overBakePercent}}},
        {QStringLiteral("series"), series},
        {QStringLiteral("messages"), QJsonArray::fromStringList(platform.messages)},
    };
    writeOut(QJsonDocument(out).toJson(QJsonDocument::Compact) + '\n');
    return 0;
}

// Whether the command draws the chart, which takes a widget and so a GUI application. Only
// those runs pay for one, offscreen unless a platform was chosen, so the rest run anywhere.
bool drawsChart(int argc, char** argv) {
    // Both conditions may be met anywhere in the arguments, in any order.
    bool exportCommand = false, pictureType = false;
    // True for a type name that exportKindNamed knows and whose kind draws the chart.
    const auto draws = [](const QByteArray& word) {
        const auto kind = zunel::report::exportKindNamed(QString::fromLatin1(word));
        return kind && zunel::report::drawsChart(*kind);
    };
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        // The word after this one, or empty at the end, for the "--type NAME" form.
        const QByteArray next = i + 1 < argc ? QByteArray(argv[i + 1]) : QByteArray();
        // The period report draws with a painter on a PDF, which needs the GUI's fonts.
        if (arg == "report") return true;
        // This runs before Qt has parsed anything, so it sees the raw words.
        exportCommand = exportCommand || arg == "export";
        // Both "--type=NAME" and "--type NAME" are recognised. In the first form, arg.mid(7) is
        // the part after the seven characters of "--type=".
        pictureType = pictureType || (arg.startsWith("--type=") && draws(arg.mid(7))) ||
                      (arg == "--type" && draws(next));
    }
    // An export whose type draws nothing runs on a QCoreApplication.
    return exportCommand && pictureType;
}

} // namespace

// Prints a command's result on stdout and any error on stderr. The return value is the exit code:
// 0 on success, after help or after the version, and 1 for an Error.
int main(int argc, char** argv) {
    // Chosen before Qt sees the arguments: a full QApplication only when a chart must be drawn,
    // otherwise a QCoreApplication, so the other commands need no display.
    std::unique_ptr<QCoreApplication> app;
    if (drawsChart(argc, argv)) {
        // A platform already set in QT_QPA_PLATFORM is kept; otherwise offscreen, which needs no
        // display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // Filled once from the real system; parse and applyGlobals may then override the folder,
    // separator, date format and clock. The system object lives only inside this block.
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
    // Maps each command name to its function. parse has already checked the name against
    // commandUsages, so a command must appear in both to be run.
    const std::map<QString, std::function<int(const Invocation&, zunel::FixedPlatform&)>> commands = {
        {QStringLiteral("normalise"), runNormalise}, {QStringLiteral("cycle"), runCycle},
        {QStringLiteral("scan"), runScan},           {QStringLiteral("list"), runList},
        {QStringLiteral("import"), runImport},       {QStringLiteral("export"), runExport},
        {QStringLiteral("poll"), runPoll},           {QStringLiteral("cure"), runCure},
        {QStringLiteral("report"), runReport},       {QStringLiteral("index"), runIndex},
        {QStringLiteral("trend"), runTrend},         {QStringLiteral("find"), runFind},
    };
    try {
        // Throws Done after printing help or the version, or an Error for a bad command line.
        const Invocation inv = parse(QCoreApplication::arguments(), platform);
        // Set after parse, so --decimal-separator applies to every number the command reads or
        // writes.
        zunel::num::setDecimalSeparator(platform.decimalSeparator());
        // Every command speaks the language of the program folder, also those that read no
        // language file (normalise); a settings file that cannot be read is the session's to report.
        try {
            // A second read of the settings, only for the language. Any Error is swallowed, since
            // startSession reports it in commands that start a session.
            zunel::SettingsFile settings;
            settings.setPath(platform.programFolder() + QStringLiteral("Data.dat"));
            if (settings.load()) zunel::texts::setLanguage(settings.languageCode());
        } catch (const Error&) {
        }
        const auto it = commands.find(inv.command);
        // A fallback for a command without a function; parse has already refused an empty or
        // unknown name.
        if (it == commands.end())
            usage(inv.command.isEmpty() ? QStringLiteral("usage: zunel-cli [global options] COMMAND ...")
                                        : QStringLiteral("unknown command '%1'").arg(inv.command));
        // The command's return value becomes the process's exit code.
        return it->second(inv, platform);
    } catch (const Done&) {
        // Help or the version has already been printed on stdout.
        return 0;
    } catch (const Error& e) {
        // Every complaint ends its line, however it was worded.
        QByteArray text = e.text().toUtf8();
        // Adds a final newline when the error text lacks one.
        if (!text.endsWith('\n')) text += '\n';
        // Goes to stderr, so stdout holds only results.
        std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stderr);
        return 1;
    }
}
