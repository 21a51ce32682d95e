#include "archive/curemeasures.h"
#include "shell/texts.h"

#include "archive/linereader.h"

#include "cycle/cyclefile.h"
#include "cycle/fieldview.h"
#include "cycle/rowclock.h"
#include "cycle/setpoint.h"
#include "shell/error.h"
#include "shell/numbers.h"
#include "shell/textfile.h"

#include <QFileInfo>
#include <climits>
#include <deque>
#include <memory>

namespace zunel::archive {

namespace {

using cycle::FieldView;
namespace f = cycle::fields;

// Walks the lines a measure looks at: line 0, then every line with two more after it. Only the
// lines up to the one the measure stops at are read.
template <class Visit> void walkLines(LineReader& reader, Visit&& visit) {
    std::deque<QString> window; // line n and up to two lines after it
    auto fill = [&] {
        while (window.size() < 3) {
            std::optional<QString> line = reader.next();
            if (!line) break;
            window.push_back(std::move(*line));
        }
    };
    fill();
    for (qsizetype n = 0; !window.empty() && (n == 0 || window.size() == 3); ++n) {
        if (visit(window.front())) return;
        window.pop_front();
        fill();
    }
}

} // namespace

// The fields the measures read: up to the date (53..55); the rest of a row is not kept.
constexpr int kMeasureFields = f::Day + 1;

namespace {

int secondsAtTemperatureIn(LineReader& reader, double setPoint) {
    reader.keepFields(kMeasureFields);
    cycle::RowClock clock;
    cycle::SetPointTime time(setPoint);
    FieldView row;
    qsizetype line = 0;
    qsizetype fullFields = 0; // of the first data row, as kept
    walkLines(reader, [&](const QString& text) {
        const qsizetype at = line++;
        // Line 0 is the header, as the chart reads it.
        if (at == 0 || !cycle::isDataRowLine(text)) return false;
        row.split(text);
        if (fullFields == 0) fullFields = row.size();
        qint64 seconds = 0;
        try {
            seconds = clock.next(row, at);
        } catch (const Error&) {
            // A row without a date and time has no place on the clock.
            return false;
        }
        time.add(seconds, num::toDouble(row.at(f::WorkingChamber)));
        return false;
    });
    // A file cut in its last row holds no whole cycle to rate.
    if (fullFields > 0 && line >= 3) {
        if (const std::optional<QString> last = reader.lastLine())
            if (const auto reason = cycle::cutShortReason(*last, line + 1, fullFields)) throw Error(*reason);
    }
    return static_cast<int>(std::min<qint64>(time.held(), INT_MAX));
}

int programmedSecondsIn(LineReader& reader) {
    reader.keepFields(kMeasureFields);
    int result = 0;
    walkLines(reader, [&](const QString& line) {
        if (!cycle::isDataRowLine(line)) return false;
        const FieldView row(line);
        const qint64 seconds =
            qint64{num::toInt(row.at(f::CuringMinutes))} * 60 + num::toInt(row.at(f::CuringSeconds));
        if (seconds < INT_MIN || seconds > INT_MAX)
            throw Error(texts::tr("'%1:%2' is not a valid curing time")
                            .arg(row.at(f::CuringMinutes).toString(), row.at(f::CuringSeconds).toString()));
        result = static_cast<int>(seconds);
        return true;
    });
    return result;
}

// A reader of the bytes lent for the file, or of the file itself.
std::unique_ptr<LineReader> readerOf(const QString& path, const QByteArray& lent) {
    return lent.isNull() ? std::make_unique<LineReader>(path) : std::make_unique<LineReader>(lent);
}

} // namespace

int secondsAtTemperature(const QString& path, double setPoint) {
    // A set point that is never reached needs no reading of the file.
    if (!cycle::isSetPoint(setPoint)) return 0;
    LineReader reader(path);
    return secondsAtTemperatureIn(reader, setPoint);
}

int programmedSeconds(const QString& path) {
    LineReader reader(path);
    return programmedSecondsIn(reader);
}

void CureMeasureCache::lend(const QString& path, qint64 size, const QDateTime& modified, const QByteArray& bytes) {
    Entry& e = entries_[path];
    if (e.size != size || e.modified != modified) {
        e = Entry{};
        e.size = size;
        e.modified = modified;
    }
    e.lent = bytes;
}

CureMeasureCache::Entry& CureMeasureCache::entryFor(const QString& path) {
    Entry& e = entries_[path];
    // Lent bytes were read with their size and time: the file is not looked at again.
    if (!e.lent.isNull()) return e;
    const QFileInfo info(path);
    if (e.size != info.size() || e.modified != info.lastModified()) {
        e = Entry{};
        e.size = info.size();
        e.modified = info.lastModified();
    }
    return e;
}

int CureMeasureCache::secondsAtTemperature(const QString& path, double setPoint) {
    // Nothing to measure, and nothing to keep: an entry of such a set point in an older cache
    // file was measured before the rule said so and is never looked at.
    if (!cycle::isSetPoint(setPoint)) return 0;
    Entry& e = entryFor(path);
    const auto it = e.atTemperature.constFind(setPoint);
    if (it != e.atTemperature.constEnd()) return *it;
    ++reads_;
    const int v = secondsAtTemperatureIn(*readerOf(path, e.lent), setPoint);
    e.atTemperature.insert(setPoint, v);
    changed_.insert(path);
    return v;
}

CycleSummary CureMeasureCache::summary(const QString& path, const QDate& today, QString* message) {
    // The file is looked at before it is read: a change while it is read leaves an entry that
    // no longer matches, and the next look reads it again.
    Entry& e = entryFor(path);
    if (e.summary) {
        CycleSummary s = *e.summary;
        s.fileName = QFileInfo(path).fileName();
        s.number = cycleNumber(s.fileName);
        return s;
    }
    ++summaryReads_;
    QString flagged;
    CycleSummary s = e.lent.isNull() ? summariseCycle(path, today, &flagged)
                                     : summariseCycleBytes(path, e.lent, today, &flagged);
    if (flagged.isEmpty()) {
        e.summary = s;
        e.summary->fileName.clear();
        e.summary->number.clear();
        changed_.insert(path);
    }
    if (message) *message = flagged;
    return s;
}

int CureMeasureCache::programmedSeconds(const QString& path) {
    Entry& e = entryFor(path);
    if (e.programmed < 0) {
        ++reads_;
        e.programmed = programmedSecondsIn(*readerOf(path, e.lent));
        changed_.insert(path);
    }
    return e.programmed;
}

} // namespace zunel::archive
