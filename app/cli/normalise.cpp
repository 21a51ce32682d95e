// `normalise`: a controller file as the archive keeps it.
#include "common.h"

#include "cycle/cyclefile.h"

namespace zunel::cli {

namespace {

// Reads the named file, converts its raw lines with the chosen decimal separator, and prints them
// all at once; exit code 0.
int runNormalise(const Arguments& args, FixedPlatform& platform) {
    args.expectCount(1);
    const QStringList lines =
        zunel::cycle::convertRawLines(zunel::cycle::readCycleFile(args.at(0)), platform.decimalSeparator());
    QByteArray out;
    for (const QString& line : lines) {
        out += line.toUtf8();
        // CR LF ends every line, the last included, whatever line ending the system itself uses.
        out += "\r\n";
    }
    writeOut(out);
    return 0;
}

} // namespace

QList<Command> normaliseCommands() {
    return {{.name = QStringLiteral("normalise"),
             .syntax = QStringLiteral("FILE"),
             .description = QStringLiteral("Prints a controller file as the archive keeps it."),
             .run = runNormalise}};
}

} // namespace zunel::cli
