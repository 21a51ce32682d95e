#include "archive/curemeasures.h"

#include "cycle/cyclefile.h"
#include "cycle/fieldview.h"
#include "shell/error.h"
#include "shell/numbers.h"
#include "shell/textfile.h"

#include <QFileInfo>

namespace zunel::archive {

namespace {

using cycle::FieldView;
namespace f = cycle::fields;

// Seconds of the row's clock time; out-of-range parts are errors like any bad field.
int clockSeconds(const FieldView& row) {
    const int h = num::toInt(row.at(f::Hour)), m = num::toInt(row.at(f::Minute)),
              s = num::toInt(row.at(f::Second));
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59)
        throw Error(
            QStringLiteral("'%1:%2:%3' is not a valid time")
                .arg(row.at(f::Hour).toString(), row.at(f::Minute).toString(), row.at(f::Second).toString()));
    return h * 3600 + m * 60 + s;
}

// The row's date when it carries one.
std::optional<QDate> rowDate(const FieldView& row) {
    if (row.size() <= f::Day) return std::nullopt;
    int y = 0, m = 0, d = 0;
    if (!num::tryToInt(row.at(f::Year), y) || !num::tryToInt(row.at(f::Month), m) ||
        !num::tryToInt(row.at(f::Day), d))
        return std::nullopt;
    const QDate date(2000 + y, m, d);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

} // namespace

int secondsAtTemperature(const QString& path, int temperature) {
    const QStringList lines = cycle::readCycleFile(path);
    FieldView row;
    for (qsizetype n = 0; n == 0 || n < lines.size() - 2; ++n) {
        if (n >= lines.size()) break;
        row.split(lines.at(n));
        if (row.size() == 0 || !cycle::isDataRowLine(lines.at(n))) continue;
        const int start = clockSeconds(row);
        const double chamber = num::toDouble(row.at(f::WorkingChamber));
        if (!(chamber >= temperature - 5 && chamber > 0)) continue;
        const FieldView last(lines.last());
        const int end = clockSeconds(last);
        const std::optional<QDate> from = rowDate(row), to = rowDate(last);
        if (from && to) return static_cast<int>(std::llabs(from->daysTo(*to) * 86400LL + end - start));
        // Without dates on both rows: clock times, and an end before the start means midnight passed.
        return end >= start ? end - start : end + 86400 - start;
    }
    return 0;
}

int programmedSeconds(const QString& path) {
    const QStringList lines = cycle::readCycleFile(path);
    FieldView row;
    for (qsizetype n = 0; n == 0 || n < lines.size() - 2; ++n) {
        if (n >= lines.size()) break;
        if (!cycle::isDataRowLine(lines.at(n))) continue;
        row.split(lines.at(n));
        return num::toInt(row.at(f::CuringMinutes)) * 60 + num::toInt(row.at(f::CuringSeconds));
    }
    return 0;
}

CureMeasureCache::Entry& CureMeasureCache::entryFor(const QString& path) {
    const QFileInfo info(path);
    Entry& e = entries_[path];
    if (e.size != info.size() || e.modified != info.lastModified()) {
        e = Entry{};
        e.size = info.size();
        e.modified = info.lastModified();
    }
    return e;
}

int CureMeasureCache::secondsAtTemperature(const QString& path, int temperature) {
    Entry& e = entryFor(path);
    const auto it = e.atTemperature.constFind(temperature);
    if (it != e.atTemperature.constEnd()) return *it;
    ++reads_;
    const int v = archive::secondsAtTemperature(path, temperature);
    e.atTemperature.insert(temperature, v);
    return v;
}

int CureMeasureCache::programmedSeconds(const QString& path) {
    Entry& e = entryFor(path);
    if (e.programmed < 0) {
        ++reads_;
        e.programmed = archive::programmedSeconds(path);
    }
    return e.programmed;
}

} // namespace zunel::archive
