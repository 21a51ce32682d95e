// `normalise`: a controller file as the archive keeps it.
#include "common.h"

#include "cycle/cyclefile.h"

namespace zunel::cli {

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

} // namespace zunel::cli
