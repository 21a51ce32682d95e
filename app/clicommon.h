#pragma once

#include "shell/error.h"
#include "shell/platform.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

// What the companion's commands share: how a command is given, how it answers, and how it names
// an oven and a date. The commands of the cycle index (index, trend, find) live in cli_index.cpp.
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

// A row's date and time as the controller's wall clock wrote it, without a zone, as the CSV
// writes it: the program keeps these in UTC only so that no zone moves them.
QString wallClockText(const QDateTime& t);

// `index`, `trend` and `find`.
int runIndex(const Invocation& inv, FixedPlatform& platform);
int runTrend(const Invocation& inv, FixedPlatform& platform);
int runFind(const Invocation& inv, FixedPlatform& platform);

} // namespace zunel::cli
