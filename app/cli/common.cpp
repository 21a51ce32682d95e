// What the companion's commands share.
#include "common.h"

#include "archive/summaries.h"
#include "cycle/cyclelines.h"
#include "shell/texts.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace zunel::cli {

// Writes the bytes unchanged to stdout, with no text-mode conversion by Qt.
void writeOut(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
}

// Compact form puts each result on a single line ended by a newline, so a script can read one JSON
// object per line.
void writeJson(const QJsonObject& object) {
    writeOut(QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n');
}

// Empty text counts as absent, so an empty error or reason is written as null, not as "".
QJsonValue textOrNull(const QString& text) {
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

// Every argument error goes through here as a thrown Error, which the caller turns into the
// failing exit.
[[noreturn]] void usage(const QString& text) {
    throw Error(text);
}

// Names and value names are Latin-1, but descriptions are read as UTF-8 so they may hold any
// character.
QCommandLineOption valueOption(const char* name, const char* valueName, const char* description) {
    return QCommandLineOption(QString::fromLatin1(name), QString::fromUtf8(description),
                              QString::fromLatin1(valueName));
}

QCommandLineOption flag(const char* name, const char* description) {
    return QCommandLineOption(QString::fromLatin1(name), QString::fromUtf8(description));
}

// Shared by the commands that can read a controller's file directly; it is one definition, so the
// option reads alike for all of them.
QCommandLineOption rawOption() {
    return flag("raw", "FILE is a file from the controller, not from the archive.");
}

namespace {

// Built afresh on each call. The parser and the check of a command's own options compare options
// by name, not by object.
QList<QCommandLineOption> globalOptions() {
    return {valueOption("program-folder", "DIR", "The program folder (default: the executable's)."),
            valueOption("decimal-separator", "C", "The decimal separator (default: the system's)."),
            valueOption("today", "YYYY-MM-DD", "The date taken as today."),
            valueOption("date-format", "FORMAT", "The short date format (default: the system's).")};
}

// A single static object, so parser.isSet(helpOption()) asks about the same option that was added
// to the parser. Both "help" and "h" are its names.
const QCommandLineOption& helpOption() {
    static const QCommandLineOption help(QStringList{QStringLiteral("help"), QStringLiteral("h")},
                                         QStringLiteral("This text; COMMAND --help for a command's own."));
    return help;
}

// Static for the same reason as the help option.
const QCommandLineOption& versionOption() {
    static const QCommandLineOption version(QStringLiteral("version"),
                                            QStringLiteral("The program's version."));
    return version;
}

// Only the first name is used, so help is shown as "--help" even though "-h" works too.
QString optionName(const QCommandLineOption& o) {
    return QStringLiteral("--") + o.names().constFirst();
}

// "--name VALUE", or "--name" for a flag.
QString optionSyntax(const QCommandLineOption& o) {
    return o.valueName().isEmpty() ? optionName(o) : optionName(o) + u' ' + o.valueName();
}

// "  --name VALUE\n      what it does\n" for each.
QString optionList(const QList<QCommandLineOption>& options) {
    QString text;
    for (const QCommandLineOption& o : options)
        text += QStringLiteral("  %1\n      %2\n").arg(optionSyntax(o), o.description());
    return text;
}

// The global options, help and version are listed after every help text, whichever command it is
// for.
QString globalHelp() {
    return QStringLiteral("\nGlobal options:\n") +
           optionList(globalOptions() + QList{helpOption(), versionOption()});
}

const char* const kGeneralUsage = "usage: zunel-cli [global options] COMMAND ...";

// An option as it was typed: a single letter after one dash, a word after two.
[[noreturn]] void unknownOption(const QString& name) {
    // Example: "h" gives "-h" and "today" gives "--today".
    usage(QStringLiteral("unknown option %1%2")
              .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name));
}

// The parser's complaint in the companion's words: an unknown option is named as typed.
[[noreturn]] void parseError(const QCommandLineParser& parser) {
    // Only the first unknown option is reported. Other parse errors keep the parser's own text.
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) unknownOption(unknown.constFirst());
    usage(parser.errorText());
}

// Any of an option's names counts, so "h" is matched to help.
bool takes(const QList<QCommandLineOption>& options, const QString& name) {
    return std::any_of(options.begin(), options.end(),
                       [&](const QCommandLineOption& o) { return o.names().contains(name); });
}

} // namespace

// Options the syntax already names are not added again. The syntax is split at spaces and bars to
// find them. Example: name "list", syntax "OVEN FROM TO" and a raw flag give "usage: zunel-cli
// list OVEN FROM TO [--raw]".
QString usageLine(const Command& command) {
    QString line = QStringLiteral("usage: zunel-cli ") + command.name;
    if (!command.syntax.isEmpty()) line += u' ' + command.syntax;
    static const QRegularExpression between(QStringLiteral("[ |]"));
    const QStringList said = command.syntax.split(between);
    for (const QCommandLineOption& o : command.options)
        if (!said.contains(optionName(o))) line += QStringLiteral(" [%1]").arg(optionSyntax(o));
    return line;
}

// One entry per command, in the order of the list given, followed by the global options.
QString generalHelp(const QList<Command>& commands) {
    QString text =
        QString::fromLatin1(kGeneralUsage) +
        QStringLiteral("\n\nThe window's core from the command line; results as JSON on stdout.\n\n"
                       "Commands:\n");
    for (const Command& c : commands)
        text += QStringLiteral("  %1 %2\n      %3\n").arg(c.name, c.syntax, c.description);
    return text + globalHelp();
}

// An options section appears only for a command that has options of its own.
QString commandHelp(const Command& command) {
    QString text = usageLine(command) + QStringLiteral("\n\n") + command.description + u'\n';
    if (!command.options.isEmpty()) text += QStringLiteral("\nOptions:\n") + optionList(command.options);
    return text + globalHelp();
}

Arguments::Arguments(const Command* command, QStringList positional, QHash<QString, QStringList> options)
    : command_(command), positional_(std::move(positional)), options_(std::move(options)) {}

// The key is the option's first name, as parseCommandLine stores it, so "h" is not a key here;
// "help" is.
bool Arguments::isSet(QAnyStringView name) const {
    return options_.contains(name.toString());
}

// A repeated option keeps its last value. For example, "--today A --today B" gives B.
QString Arguments::value(QAnyStringView name) const {
    const QStringList given = values(name);
    return given.isEmpty() ? QString() : given.constLast();
}

QStringList Arguments::values(QAnyStringView name) const {
    return options_.value(name.toString());
}

// The error text is the command's usage line, so a wrong argument count shows the expected form.
void Arguments::usageError() const {
    usage(usageLine(*command_));
}

// Any other number of positional arguments is a usage error, whether too few or too many.
void Arguments::expectCount(qsizetype count) const {
    if (positional_.size() != count) usageError();
}

// True only when a command is being run, not when help or version is asked for, and only when that
// command has a draws callback that agrees.
bool CommandLine::drawsChart() const {
    return ask == Ask::Run && command && command->draws && command->draws(arguments);
}

// Every command's options are known to the one parse, so that the command can be found wherever
// the options stand; one a command does not take is then unknown to it. The global options are
// taken before and after the command.
CommandLine parseCommandLine(const QStringList& words, const QList<Command>& commands) {
    QCommandLineParser parser;
    // A single dash followed by a word is read as a long option, so "-raw" is the same as "--raw";
    // "-h" stays help through its short name.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(globalOptions());
    parser.addOption(helpOption());
    parser.addOption(versionOption());
    // Records, by first name, whether each command option takes a value. The same name may belong
    // to several commands, but only if they agree.
    QHash<QString, bool> takesValue;
    for (const Command& c : commands) {
        for (const QCommandLineOption& o : c.options) {
            const QString name = o.names().constFirst();
            const auto known = takesValue.constFind(name);
            // One parse for all reads an option alike for every command that has it.
            if (known == takesValue.constEnd()) {
                takesValue.insert(name, !o.valueName().isEmpty());
                parser.addOption(o);
            } else if (*known == o.valueName().isEmpty()) {
                throw Error(QStringLiteral("option --%1 takes a value for one command and none for another")
                                .arg(name));
            }
        }
    }
    // The result is kept and acted on later, so an unknown command is reported before any option
    // error.
    const bool parsed = parser.parse(words);

    QStringList positional = parser.positionalArguments();
    // The first positional word names the command; the words left are that command's arguments.
    const QString name = positional.isEmpty() ? QString() : positional.takeFirst();
    const Command* command = nullptr;
    if (!name.isEmpty()) {
        const auto found =
            std::find_if(commands.begin(), commands.end(), [&](const Command& c) { return c.name == name; });
        if (found == commands.end()) usage(QStringLiteral("unknown command '%1'").arg(name));
        command = &*found;
    }
    if (!parsed) parseError(parser);
    // The parser knows every command's options. Here an option that belongs to some other command
    // is rejected as unknown to the chosen one.
    QList<QCommandLineOption> own = globalOptions() + QList{helpOption(), versionOption()};
    if (command) own += command->options;
    for (const QString& typed : parser.optionNames())
        if (!takes(own, typed)) unknownOption(typed);

    CommandLine line;
    line.command = command;
    // Version wins over help when both are given.
    line.ask = parser.isSet(versionOption()) ? CommandLine::Ask::Version
               : parser.isSet(helpOption())  ? CommandLine::Ask::Help
                                             : CommandLine::Ask::Run;
    // Help or version may stand without a command. Anything else needs a command.
    if (!command && line.ask == CommandLine::Ask::Run)
        usage(QString::fromLatin1(kGeneralUsage) + QStringLiteral("\n(zunel-cli --help lists the commands)"));
    QHash<QString, QStringList> options;
    // Only the global options and the chosen command's options are stored, each under its first
    // name with every value given.
    for (const QCommandLineOption& o : own)
        if (parser.isSet(o)) options.insert(o.names().constFirst(), parser.values(o));
    line.arguments = Arguments(command, positional, options);
    return line;
}

// The program folder is made absolute and given a trailing slash, because paths are built by
// appending file names to it. The given today keeps the current time of day.
void applyGlobalOptions(const Arguments& arguments, FixedPlatform& platform) {
    if (arguments.isSet("program-folder"))
        platform.folder = withTrailingSlash(QFileInfo(arguments.value("program-folder")).absoluteFilePath());
    if (arguments.isSet("decimal-separator")) {
        const QString value = arguments.value("decimal-separator");
        // Exactly one character is accepted. An empty value or "::" fails.
        if (value.size() != 1) usage(QStringLiteral("--decimal-separator takes one character"));
        platform.separator = value.at(0);
    }
    if (arguments.isSet("today"))
        platform.clock = QDateTime(dateArgument(arguments.value("today")), QTime::currentTime());
    if (arguments.isSet("date-format")) platform.dateFormat = arguments.value("date-format");
}

// The settings file is Data.dat in the program folder. When it cannot be loaded, a message is
// shown and neither the language code nor the language file is applied.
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

// The start state is applied before loading so that the loader sees the window's initial chart
// state. The line count is recorded before loading, so even a failed load reports it.
void loadCycle(const QString& file, bool raw, bool absolute, Session& session, LoadedCycle& cycle,
               zunel::FixedPlatform& platform) {
    zunel::cycle::applyStartState(cycle.chart, session.filters, session.language);
    zunel::cycle::CycleLoader loader(cycle.chart, cycle.panel, cycle.values, session.language,
                                     [&platform](const QString& m) { platform.showMessage(m); });

    // The window keeps a cycle in a lower-case buffer; a raw file from the dialog is converted first.
    using zunel::cycle::FileForm;
    const std::unique_ptr<zunel::cycle::CycleLines> lines = zunel::cycle::openCycleLines(
        file, raw ? FileForm::Chosen : FileForm::Archive, platform.decimalSeparator());
    cycle.lines = lines->size();

    try {
        // The filters are set up only after a successful load, from the loaded values and from
        // which marks the panel shows. An Error from the load goes into cycle.error, and the
        // caller still gets the partly filled cycle.
        if (loader.load(*lines, absolute)) {
            session.filters.setUp(cycle.values, cycle.panel.isShown(zunel::cycle::Mark::SecondChannel),
                                  cycle.panel.isShown(zunel::cycle::Mark::PowerBar));
            session.filters.refresh(cycle.chart, false, QFileInfo(file).completeBaseName());
        }
    } catch (const Error& e) {
        cycle.error = e.text();
    }
}

// A path that exists as a folder is taken as given, relative to the current folder. Otherwise a
// bare name is looked up in the archive folder; a text with a slash or backslash, or "..", is
// never looked up there. Example: "Oven2" becomes the archive folder + "Oven2/", named "Oven2".
Oven ovenArgument(const QString& text, const zunel::FixedPlatform& platform) {
    const QString data = zunel::archiveFolderOf(platform.programFolder());
    const QFileInfo asGiven(text);
    QString folder;
    if (asGiven.isDir())
        folder = asGiven.absoluteFilePath();
    else if (!text.contains(u'/') && !text.contains(u'\\') && text != QLatin1String("..") &&
             QFileInfo(data + text).isDir())
        folder = data + text;
    // The error lists the ovens the archive folder holds, so the user can see which names are
    // valid.
    if (folder.isEmpty()) {
        const QStringList ovens = zunel::archive::listOvens(data);
        throw Error(
            QStringLiteral("'%1' is no oven: neither a folder nor an oven of %2 (%3)")
                .arg(text, data,
                     ovens.isEmpty() ? QStringLiteral("it holds none") : ovens.join(QStringLiteral(", "))));
    }
    // The path is cleaned and given a trailing slash, so that dirName gives the last folder name,
    // not an empty one.
    folder = zunel::withTrailingSlash(QDir::cleanPath(folder));
    return {folder, QDir(folder).dirName()};
}

// Only the ISO form YYYY-MM-DD is accepted. A day that does not exist, such as a 30th of February,
// is invalid too.
QDate dateArgument(const QString& text) {
    const QDate d = QDate::fromString(text, Qt::ISODate);
    if (!d.isValid()) usage(QStringLiteral("'%1' is not a date (YYYY-MM-DD)").arg(text));
    return d;
}

DateRange dateRangeArgument(const QString& from, const QString& to) {
    const DateRange range{dateArgument(from), dateArgument(to)};
    // FROM equal to TO is allowed and covers a single day.
    if (range.from > range.to) usage(QStringLiteral("FROM must not be after TO"));
    return range;
}

// Local wall-clock time to the second, with no time zone and no milliseconds.
QString wallClockText(const QDateTime& t) {
    return t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

// A failed feed is always shown as a message. Null is returned only when no index was reported,
// even if there was an error.
QJsonValue feedJson(const zunel::plantindex::FeedResult& feed, zunel::FixedPlatform& platform) {
    if (!feed.error.isEmpty()) platform.showMessage(zunel::plantindex::missedFeedText(feed));
    if (feed.index.isEmpty()) return QJsonValue::Null;
    return QJsonObject{{QStringLiteral("index"), feed.index},
                       {QStringLiteral("fed"), feed.fed},
                       {QStringLiteral("cycles"), feed.cycles},
                       {QStringLiteral("error"), textOrNull(feed.error)},
                       {QStringLiteral("messages"), QJsonArray::fromStringList(feed.messages)},
                       {QStringLiteral("fieldsKeptIn"), textOrNull(feed.fieldsKeptIn)}};
}

// A name found in the schedule file wins. Otherwise the text must contain a colon to be read as
// points, and the text then serves as both the name and the points.
zunel::analysis::CureSchedule scheduleArgument(const QString& text, const zunel::FixedPlatform& platform) {
    namespace an = zunel::analysis;
    const an::ScheduleFile file = an::readScheduleFile(platform.programFolder() + an::scheduleFileName());
    if (const an::CureSchedule* named = file.find(text)) return *named;
    if (!text.contains(u':')) throw Error(zunel::texts::tr("Unknown cure schedule \"%1\"").arg(text));
    return an::parsePoints(text, text);
}

} // namespace zunel::cli
