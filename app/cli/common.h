#pragma once

#include "analysis/cureschedule.h"
#include "cycle/filters.h"
#include "cycle/chartmodel.h"
#include "cycle/loader.h"
#include "plantindex/feed.h"
#include "shell/error.h"
#include "shell/language.h"
#include "shell/platform.h"
#include "shell/settings.h"

#include <QAnyStringView>
#include <QByteArray>
#include <QCommandLineOption>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// What the companion's commands share: how a command is given, how it answers, how it names an
// oven and a date, and the window's state a command starts from.
namespace zunel::cli {

class Arguments;

// A command as the companion knows it, described once: its usage line, its --help, whether a run
// needs a GUI application, and the run itself all come from here.
struct Command {
    QString name;
    QString syntax; // its arguments and the options it cannot do without, as the usage line shows them
    QString description;
    QList<QCommandLineOption> options = {}; // its own, besides the global ones
    // Whether this run draws the chart, which takes a widget and so a GUI application; none:
    // it never does.
    std::function<bool(const Arguments&)> draws = {};
    std::function<int(const Arguments&, FixedPlatform&)> run = {};
};

// The commands, by the file they live in.
QList<Command> normaliseCommands(); // normalise
QList<Command> cycleCommands();     // cycle, cure
QList<Command> archiveCommands();   // scan, list, import
QList<Command> exportCommands();    // export, report
QList<Command> pollCommands();      // poll
QList<Command> indexCommands();     // index, trend, find

QCommandLineOption valueOption(const char* name, const char* valueName, const char* description);
QCommandLineOption flag(const char* name, const char* description);
// --raw: the cycle file is the controller's own, as chosen in the file dialog.
QCommandLineOption rawOption();

// "usage: zunel-cli NAME SYNTAX", then the options the syntax leaves out, in brackets.
QString usageLine(const Command& command);

// What a command was given: its own arguments after its name, and the options set, its own
// and the global ones. Parsed once, before the command runs.
class Arguments {
public:
    Arguments() = default;
    Arguments(const Command* command, QStringList positional, QHash<QString, QStringList> options);

    qsizetype count() const { return positional_.size(); }
    const QString& at(qsizetype i) const { return positional_.at(i); }
    bool isSet(QAnyStringView name) const;
    // The last value given, as a later option overrides an earlier one; empty when not set.
    QString value(QAnyStringView name) const;
    QStringList values(QAnyStringView name) const;

    // The command's usage line, as a usage error.
    [[noreturn]] void usageError() const;
    // Exactly this many arguments, else the usage error.
    void expectCount(qsizetype count) const;

private:
    const Command* command_ = nullptr;
    QStringList positional_;
    QHash<QString, QStringList> options_;
};

// What the command line asks for, parsed from the words as typed (the program's path first)
// before any application object exists, so that the command can say whether it draws.
struct CommandLine {
    enum class Ask { Run, Help, Version };
    Ask ask = Ask::Run;
    const Command* command = nullptr; // none for the general help and the version alone
    Arguments arguments;

    bool drawsChart() const;
};
// Usage errors (an unknown command or option, a missing value) are thrown.
CommandLine parseCommandLine(const QStringList& words, const QList<Command>& commands);
// The global options into the platform: the program folder, separator, today and date format.
void applyGlobalOptions(const Arguments& arguments, FixedPlatform& platform);

QString generalHelp(const QList<Command>& commands);
QString commandHelp(const Command& command);

// Prints to stdout as it is.
void writeOut(const QByteArray& bytes);
// Prints the object as one compact JSON line, as every command answers.
void writeJson(const QJsonObject& object);
// The text, or null where there is none.
QJsonValue textOrNull(const QString& text);
// The value, or null where there is none.
template <typename T> QJsonValue orNull(const std::optional<T>& value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}
// A usage error: the run ends with its text on stderr and exit code 1.
[[noreturn]] void usage(const QString& text);

// A date as YYYY-MM-DD; anything else is a usage error.
QDate dateArgument(const QString& text);

// FROM and TO as dates, FROM not after TO; else a usage error.
struct DateRange {
    QDate from, to;
};
DateRange dateRangeArgument(const QString& from, const QString& to);

// An oven as every command takes it: a folder, or the name of a folder under the program
// folder's Data/. One that is neither is an error naming the ovens there are.
struct Oven {
    QString folder; // with a trailing slash
    QString name;
};
Oven ovenArgument(const QString& text, const FixedPlatform& platform);

// A schedule of the program folder's schedule file by name, else one written inline as
// temperature:minutes pairs.
analysis::CureSchedule scheduleArgument(const QString& text, const FixedPlatform& platform);

// A row's date and time as the controller's wall clock wrote it, without a zone, as the CSV
// writes it: the program keeps these in UTC only so that no zone moves them.
QString wallClockText(const QDateTime& t);

// What a feed of the index did, for the command's JSON; a feed the index missed is told as a
// message and never changes the exit code: the work it followed is done.
QJsonValue feedJson(const plantindex::FeedResult& feed, FixedPlatform& platform);

// What a freshly started window holds before anything is clicked: the language of the settings
// file; the chart and the filters take the start state when a cycle is loaded (loadCycle).
// Start-up messages are recorded like any other.
struct Session {
    SettingsFile settings;
    LanguageTable language;
    cycle::SeriesFilters filters;
};
void startSession(Session& s, FixedPlatform& platform);

// A cycle as a click on its list entry (or the file dialog, with raw) leaves it in a freshly
// started window: loaded into the chart, the filters set up for it and refreshed.
struct LoadedCycle {
    cycle::ChartModel chart;
    cycle::StatisticsPanel panel;
    cycle::LoadedValues values;
    qint64 lines = 0;
    QStringList text;                    // the lines as the cycle buffer holds them
    QJsonValue error = QJsonValue::Null; // the text that stopped the load
};
void loadCycle(const QString& file, bool raw, bool absolute, Session& session, LoadedCycle& cycle,
               FixedPlatform& platform);

} // namespace zunel::cli
