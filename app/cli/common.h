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

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QStringList>

// What the companion's commands share: how a command is given, how it answers, how it names an
// oven and a date, and the window's state a command starts from.
namespace zunel::cli {

struct Invocation {
    QString command;
    QStringList arguments;
    QStringList options; // the command's own --options as "--name" or "--name=value", in order
    QStringList words;   // the command's own arguments and options together
};

// Prints to stdout as it is.
void writeOut(const QByteArray& bytes);
// A usage error: the run ends with its text on stderr and exit code 1.
[[noreturn]] void usage(const QString& text);

// A date as YYYY-MM-DD; anything else is a usage error.
QDate dateArgument(const QString& text);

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

int runNormalise(const Invocation& inv, FixedPlatform& platform);
int runCycle(const Invocation& inv, FixedPlatform& platform);
int runCure(const Invocation& inv, FixedPlatform& platform);
int runScan(const Invocation& inv, FixedPlatform& platform);
int runList(const Invocation& inv, FixedPlatform& platform);
int runImport(const Invocation& inv, FixedPlatform& platform);
int runExport(const Invocation& inv, FixedPlatform& platform);
int runReport(const Invocation& inv, FixedPlatform& platform);
int runPoll(const Invocation& inv, FixedPlatform& platform);
int runIndex(const Invocation& inv, FixedPlatform& platform);
int runTrend(const Invocation& inv, FixedPlatform& platform);
int runFind(const Invocation& inv, FixedPlatform& platform);

} // namespace zunel::cli
