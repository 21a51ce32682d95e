// The headless companion: the same core as the window, driven from the command line, printing
// JSON on stdout. Errors go to stderr with exit code 1.
#include "cycle/cyclefile.h"
#include "shell/error.h"
#include "shell/numbers.h"
#include "shell/platform.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>
#include <cstdio>
#include <functional>
#include <map>

namespace {

using zunel::Error;

struct Invocation {
    QString command;
    QStringList arguments;
    QStringList options; // the command's own --options, in order, with their values
};

void writeOut(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
}

[[noreturn]] void usage(const QString& text) {
    throw Error(text);
}

// Splits the global options (accepted before and after the command) from the command's own.
Invocation parse(const QStringList& args, zunel::FixedPlatform& platform) {
    Invocation inv;
    const QStringList globals = {QStringLiteral("--program-folder"), QStringLiteral("--decimal-separator"),
                                 QStringLiteral("--today"), QStringLiteral("--date-format")};
    for (qsizetype i = 1; i < args.size(); ++i) {
        QString arg = args.at(i);
        QString value;
        bool hasInlineValue = false;
        if (arg.startsWith(QLatin1String("--")) && arg.contains(u'=')) {
            value = arg.section(u'=', 1);
            arg = arg.section(u'=', 0, 0);
            hasInlineValue = true;
        }
        if (globals.contains(arg)) {
            if (!hasInlineValue) {
                if (i + 1 >= args.size()) usage(QStringLiteral("option %1 needs a value").arg(arg));
                value = args.at(++i);
            }
            if (arg == QLatin1String("--program-folder")) {
                platform.folder = zunel::withTrailingSlash(QFileInfo(value).absoluteFilePath());
            } else if (arg == QLatin1String("--decimal-separator")) {
                if (value.size() != 1) usage(QStringLiteral("--decimal-separator takes one character"));
                platform.separator = value.at(0);
            } else if (arg == QLatin1String("--today")) {
                const QDate d = QDate::fromString(value, Qt::ISODate);
                if (!d.isValid()) usage(QStringLiteral("'%1' is not a date (YYYY-MM-DD)").arg(value));
                platform.clock = QDateTime(d, QTime::currentTime());
            } else {
                platform.dateFormat = value;
            }
        } else if (inv.command.isEmpty() && !arg.startsWith(QLatin1String("--"))) {
            inv.command = arg;
        } else if (arg.startsWith(QLatin1String("--"))) {
            inv.options.append(hasInlineValue ? arg + u'=' + value : arg);
        } else {
            inv.arguments.append(arg);
        }
    }
    return inv;
}

int runNormalise(const Invocation& inv, zunel::FixedPlatform& platform) {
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

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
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
        {QStringLiteral("normalise"), runNormalise},
    };
    try {
        const Invocation inv = parse(QCoreApplication::arguments(), platform);
        zunel::num::setDecimalSeparator(platform.decimalSeparator());
        const auto it = commands.find(inv.command);
        if (it == commands.end())
            usage(inv.command.isEmpty() ? QStringLiteral("usage: zunel-cli [global options] COMMAND ...")
                                        : QStringLiteral("unknown command '%1'").arg(inv.command));
        return it->second(inv, platform);
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", e.text().toUtf8().constData());
        return 1;
    }
}
