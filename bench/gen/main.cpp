// zunel-gen: writes generated cycle files, one at a time or as a demo archive.

#include "gen/cyclegen.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QTextStream>

#include <exception>
#include <stdexcept>

namespace {

// Each bad option throws std::invalid_argument, so it ends up in main's catch, where it is printed
// after "zunel-gen: " and the program exits with code 1.
[[noreturn]] void fail(const QString& message) {
    throw std::invalid_argument(message.toStdString());
}

// Returns fallback when the option is absent. Otherwise any text that toInt rejects, such as
// "2.5", "abc" or a number past the int range, fails with the option's name. Ranges are not
// checked here; generateCycle checks them.
int intOption(const QCommandLineParser& parser, const QString& name, int fallback) {
    if (!parser.isSet(name)) return fallback;
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok) fail(QStringLiteral("--%1: '%2' is not a whole number").arg(name, parser.value(name)));
    return value;
}

// The default of 1 matches CyclePlan's default seed. toUInt rejects signed text such as "-3", so a
// seed is 0 to 4294967295 or the run fails.
quint32 seedOption(const QCommandLineParser& parser) {
    if (!parser.isSet(QStringLiteral("seed"))) return 1;
    bool ok = false;
    const quint32 value = parser.value(QStringLiteral("seed")).toUInt(&ok);
    if (!ok)
        fail(QStringLiteral("--seed: '%1' is not a whole number").arg(parser.value(QStringLiteral("seed"))));
    return value;
}

// An explicit separator must be exactly one character; which character it is gets left to
// generateCycle. Without the option the result follows the machine's locale, so the same seed can
// give different bytes on two machines unless --decimal-separator is given.
QChar separatorOption(const QCommandLineParser& parser) {
    if (parser.isSet(QStringLiteral("decimal-separator"))) {
        const QString value = parser.value(QStringLiteral("decimal-separator"));
        if (value.size() != 1)
            fail(QStringLiteral("--decimal-separator: '%1' is not a single character").arg(value));
        return value.front();
    }
    // A locale whose decimal point is not a single character falls back to '.'.
    const QString system = QLocale::system().decimalPoint();
    return system.size() == 1 ? system.front() : QLatin1Char('.');
}

// Without --today the archive ends on the current date, so runs on different days produce
// different file sets from the same seed.
int runDemo(const QCommandLineParser& parser, const QString& dataDir, QTextStream& out) {
    QDate today = QDate::currentDate();
    if (parser.isSet(QStringLiteral("today"))) {
        // An impossible date such as "2024-02-30" yields an invalid QDate and fails instead of
        // being moved to a nearby day.
        today = QDate::fromString(parser.value(QStringLiteral("today")), Qt::ISODate);
        if (!today.isValid())
            fail(QStringLiteral("--today: '%1' is not a date YYYY-MM-DD")
                     .arg(parser.value(QStringLiteral("today"))));
    }
    QElapsedTimer timer;
    timer.start();
    // The elapsed time covers only the archive writing and the parsing of the two options, not the
    // date handling above.
    const zunel::gen::DemoArchiveResult result =
        zunel::gen::writeDemoArchive(dataDir, today, seedOption(parser), separatorOption(parser));
    out << "ovens: " << result.ovens.join(QStringLiteral(", ")) << '\n'
        << "written: " << result.written.size()
        << " files, skipped (already there): " << result.skipped.size() << " files, " << timer.elapsed()
        << " ms\n";
    return 0;
}

// Starts from CyclePlan's defaults and overrides only what was given; a rows value of 0 (the
// default) leaves the length to be derived from the three phases.
int runCycle(const QCommandLineParser& parser, const QString& outFile, QTextStream& out) {
    zunel::gen::CyclePlan plan;
    plan.seed = seedOption(parser);
    plan.heatingType = intOption(parser, QStringLiteral("heating"), plan.heatingType);
    plan.burnerCount = intOption(parser, QStringLiteral("burners"), plan.burnerCount);
    plan.rowCount = intOption(parser, QStringLiteral("rows"), 0);
    plan.intervalSeconds = intOption(parser, QStringLiteral("interval"), plan.intervalSeconds);
    plan.partProbes = intOption(parser, QStringLiteral("probes"), plan.partProbes);
    // The set point is read as a whole number, so "180.5" fails even though the plan holds a
    // double.
    plan.setPoint = intOption(parser, QStringLiteral("set-point"), int(plan.setPoint));
    plan.secondChannel = parser.isSet(QStringLiteral("second-channel"));
    // The channel count is tied to the second channel: 4 chamber sensors with it, 2 without.
    plan.channelCount = plan.secondChannel ? 4 : 2;
    plan.airing = parser.isSet(QStringLiteral("airing"));
    plan.powerRegulation = parser.isSet(QStringLiteral("power-regulation"));
    plan.form =
        parser.isSet(QStringLiteral("raw")) ? zunel::gen::CycleForm::Raw : zunel::gen::CycleForm::Archive;
    // Set in both forms, but the plan only uses it for the archive form.
    plan.decimalSeparator = separatorOption(parser);
    if (parser.isSet(QStringLiteral("oven"))) plan.ovenId = parser.value(QStringLiteral("oven"));
    if (parser.isSet(QStringLiteral("start"))) {
        const QString text = parser.value(QStringLiteral("start"));
        const QDateTime start = QDateTime::fromString(text, QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        if (!start.isValid()) fail(QStringLiteral("--start: '%1' is not YYYY-MM-DDTHH:MM:SS").arg(text));
        // The parsed date and time are rebuilt as UTC, so the first row carries exactly the clock
        // time typed, with no time zone or daylight saving shift.
        plan.start = QDateTime(start.date(), start.time(), Qt::UTC);
    }
    // generateCycle validates the plan and may throw before anything is written. writeCycleFile
    // renames a finished temporary file into place.
    const QStringList lines = zunel::gen::generateCycle(plan);
    zunel::gen::writeCycleFile(outFile, lines);
    // One fewer than the line count, because the first line is the header. For example, 1081 lines
    // are reported as 1080 data rows.
    out << outFile << ": " << lines.size() - 1 << " data rows\n";
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    // The application object must exist before parser.process(app) reads its arguments.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zunel-gen"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes generated oven cycle files (the same seed always gives the same files).\n\n"
                       "  zunel-gen demo DATA_DIR [--today YYYY-MM-DD] [--seed N] [--decimal-separator C]\n"
                       "      three ovens with the cycles of the last 30 days and today; existing files\n"
                       "      are left alone\n"
                       "  zunel-gen cycle OUT_FILE [options]\n"
                       "      one cycle file (archive form unless --raw)"));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("demo or cycle"));
    parser.addPositionalArgument(QStringLiteral("path"),
                                 QStringLiteral("DATA_DIR for demo, OUT_FILE for cycle"));
    parser.addOptions({
        {QStringLiteral("today"), QStringLiteral("demo: the last day of the archive (default: today)."),
         QStringLiteral("YYYY-MM-DD")},
        {QStringLiteral("seed"), QStringLiteral("Seed of the random numbers (default 1)."),
         QStringLiteral("N")},
        {QStringLiteral("decimal-separator"),
         QStringLiteral("Decimal mark of archive-form files (default: the system's)."), QStringLiteral("C")},
        {QStringLiteral("heating"), QStringLiteral("cycle: 0 oil, 1 or 2 gas, 3 electric (default 1)."),
         QStringLiteral("N")},
        {QStringLiteral("burners"), QStringLiteral("cycle: number of burners, 1 to 8 (default 2)."),
         QStringLiteral("N")},
        {QStringLiteral("rows"),
         QStringLiteral("cycle: number of data rows (default: 90 minutes of heat-up, hold and cool-down)."),
         QStringLiteral("N")},
        {QStringLiteral("interval"), QStringLiteral("cycle: seconds between rows (default 5)."),
         QStringLiteral("S")},
        {QStringLiteral("raw"), QStringLiteral("cycle: write the controller's raw form (\",\" and \".\").")},
        {QStringLiteral("probes"), QStringLiteral("cycle: part temperature probes, 0 to 2 (default 0)."),
         QStringLiteral("N")},
        {QStringLiteral("set-point"), QStringLiteral("cycle: set point in degrees C (default 180)."),
         QStringLiteral("T")},
        {QStringLiteral("second-channel"), QStringLiteral("cycle: the oven has a second channel.")},
        {QStringLiteral("airing"), QStringLiteral("cycle: the oven has airing.")},
        {QStringLiteral("power-regulation"), QStringLiteral("cycle: the electric oven regulates its power.")},
        {QStringLiteral("start"),
         QStringLiteral("cycle: clock time of the first row (default 2024-03-07T06:00:00)."),
         QStringLiteral("YYYY-MM-DDTHH:MM:SS")},
        {QStringLiteral("oven"), QStringLiteral("cycle: oven identifier (default pieca01x)."),
         QStringLiteral("ID")},
    });
    // QCommandLineParser::process itself prints help or an error for --help and unknown options
    // and exits, so the code below runs only on a parse that succeeded.
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = parser.positionalArguments();
    try {
        // Exactly two positional arguments with a known command are accepted. Anything else prints
        // the help text to stderr and returns 2, which separates usage errors from failures (1).
        if (args.size() == 2 && args[0] == QLatin1String("demo")) return runDemo(parser, args[1], out);
        if (args.size() == 2 && args[0] == QLatin1String("cycle")) return runCycle(parser, args[1], out);
        err << parser.helpText();
        return 2;
    } catch (const std::exception& e) {
        err << "zunel-gen: " << e.what() << '\n';
        return 1;
    }
}
