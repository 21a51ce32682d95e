#include "plantindex/facts.h"

#include "analysis/probes.h"
#include "archive/curemeasures.h"
#include "archive/listing.h"
#include "archive/summaries.h"
#include "cycle/cyclefile.h"
#include "cycle/fieldview.h"
#include "cycle/rowclock.h"
#include "cycle/setpoint.h"
#include "report/cyclereport.h"
#include "report/period.h"
#include "shell/error.h"
#include "shell/numbers.h"
#include "shell/textfile.h"
#include "shell/texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace zunel::plantindex {

namespace {

std::optional<double> number(const std::optional<QString>& text) {
    double v = 0;
    if (!text || !num::tryToDouble(*text, num::decimalSeparator(), v)) return std::nullopt;
    return v;
}

// The first and last data row's date and time over the rows the chart is drawn from (line 0 is
// the header, the last two close the file), up to a row without a date and time, as the
// report's table states them; the seconds between them and the time at the set point by the
// rows' clock, as the report and the statistics count them.
void spanOf(const QStringList& lines, double setPoint, CycleFacts& facts) {
    cycle::FieldView row;
    cycle::RowClock clock;
    cycle::SetPointTime time(setPoint);
    for (qsizetype i = 1; i < lines.size() - 2; ++i) {
        if (!cycle::isDataRowLine(lines.at(i))) continue;
        row.split(lines.at(i));
        QDateTime at;
        qint64 seconds = 0;
        try {
            at = report::rowTime(row);
            if (!at.isValid()) break;
            seconds = clock.next(row, i);
            time.add(seconds, num::toDouble(row.at(cycle::fields::WorkingChamber)));
        } catch (const Error&) {
            break;
        }
        if (!facts.start.isValid()) facts.start = at;
        facts.end = at;
        facts.seconds = seconds;
    }
    facts.inBandSeconds = time.inBand();
}

FileStamp stampOf(const struct stat& st) {
#ifdef _WIN32
    // Whole seconds there, and no inode; the creation time stands for the change time.
    return FileStamp{static_cast<qint64>(st.st_size), static_cast<qint64>(st.st_mtime) * 1000,
                     static_cast<qint64>(st.st_ctime) * 1000, 0};
#else
    return FileStamp{static_cast<qint64>(st.st_size),
                     static_cast<qint64>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000,
                     static_cast<qint64>(st.st_ctim.tv_sec) * 1000 + st.st_ctim.tv_nsec / 1000000,
                     static_cast<qint64>(st.st_ino)};
#endif
}

} // namespace

std::optional<FileStamp> fileStamp(const QString& path) {
    // One stat, and no trip through a local date and time: an update looks at every file of the
    // archive, and converting tens of thousands of times to the local zone took most of it.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return stampOf(st);
}

QString scheduleKey(const analysis::CureSchedule& schedule) {
    return analysis::formatScheduleLine(schedule);
}

CycleFacts readCycleFacts(const QString& ovenFolder, const QString& file,
                          const QVector<analysis::CureSchedule>& schedules, const QDate& today) {
    CycleFacts f;
    const QString path = QDir(ovenFolder).filePath(file);
    f.oven = QFileInfo(ovenFolder).fileName();
    if (f.oven.isEmpty()) f.oven = QDir(ovenFolder).dirName();
    f.file = file;

    // The file is read once, its size and time taken first; the list's summary and measures and
    // the load below all take these bytes. A file that cannot be read is left to them to name.
    archive::CureMeasureCache measures;
    std::optional<QByteArray> bytes;
    {
        QFile handle;
        try {
            text::openRegularFile(handle, path);
            struct stat st {};
            if (::fstat(handle.handle(), &st) == 0) {
                const FileStamp stamp = stampOf(st);
                f.size = stamp.size;
                f.modified = stamp.modified;
                f.changed = stamp.changed;
                f.inode = stamp.inode;
                if (f.size > cycle::kCycleFileLimit) {
                    f.error = texts::tr("The file is too large to be a cycle (%1 MB).")
                                  .arg(num::formatInt(f.size / (1024 * 1024)));
                    return f;
                }
                bytes = text::readOpenFile(handle, path);
                measures.lend(path, f.size, QDateTime::fromMSecsSinceEpoch(f.modified, Qt::UTC), *bytes);
            }
        } catch (const Error&) {
            bytes.reset();
        }
    }

    // Summarised and rated through the list's own cache, so that the list takes its entry from
    // the index as it would have made it.
    QString message;
    const archive::CycleSummary summary = measures.summary(path, today, &message);
    // A date the list fills in with today's is no fact of the cycle.
    if (summary.start) f.day = summary.startDate;
    f.setPoint = number(summary.setTemperature);
    f.consumption = number(summary.consumption);
    try {
        const archive::CycleRating rating = archive::rateCycle(path, summary.setTemperature, measures);
        f.rating = rating.percent;
        f.heldSeconds = rating.heldSeconds;
        f.programmedSeconds = rating.programmedSeconds;
    } catch (const Error& e) {
        f.error = e.text();
    }
    if (const auto kept = measures.kept(path)) f.listFacts = kept->facts;
    if (!message.isEmpty() && f.error.isEmpty()) f.error = QStringLiteral("no dated data rows");

    report::ArchivedCycle cycle;
    try {
        if (bytes)
            report::loadArchivedLines(cycle::cycleBufferOf(*bytes), nullptr, cycle);
        else
            report::loadArchivedCycle(path, nullptr, cycle);
    } catch (const Error& e) {
        if (f.error.isEmpty()) f.error = e.text();
        return f;
    }
    f.identity = cycle::cycleIdentity(cycle.lines);
    f.heating = cycle.values.heatingType;
    f.setPoint = cycle.values.setPoint;
    spanOf(cycle.lines, cycle.values.setPoint, f);
    try {
        const analysis::ProbeSamples samples(cycle.lines);
        for (const analysis::ProbeResult& p :
             analysis::cycleProbes(samples, cycle.chart, cycle.values.setPoint, nullptr)) {
            f.probes.append({p.index, p.name, p.maxTemperature, p.secondsToSetPoint});
            if (p.index == cycle::series::T1) f.maxT1 = p.maxTemperature;
            if (p.index >= cycle::series::Part1)
                f.maxPart = std::max(f.maxPart.value_or(p.maxTemperature), p.maxTemperature);
        }
        // A file cut in its last row is named incomplete, never judged on what it holds.
        if (const std::optional<QString> cut = cycle::cutShortReason(cycle.lines)) {
            if (f.error.isEmpty()) f.error = *cut;
            return f;
        }
        for (const analysis::CureSchedule& schedule : schedules) {
            const QVector<analysis::ProbeResult> probes =
                analysis::cycleProbes(samples, cycle.chart, cycle.values.setPoint, &schedule);
            ScheduleOutcome o;
            o.schedule = scheduleKey(schedule);
            o.cure = analysis::cycleCurePercent(probes);
            o.verdict = analysis::cycleVerdict(probes);
            for (const analysis::ProbeResult& p : probes)
                o.probes.append({p.index, p.secondsAtOrAbove, p.curePercent, p.verdict});
            f.outcomes.append(o);
        }
    } catch (const Error& e) {
        if (f.error.isEmpty()) f.error = e.text();
    }
    return f;
}

} // namespace zunel::plantindex
