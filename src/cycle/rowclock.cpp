#include "cycle/rowclock.h"

#include "cycle/cyclefile.h"
#include "shell/error.h"
#include "shell/numbers.h"
#include "shell/texts.h"

#include <QCryptographicHash>
#include <QDate>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>

namespace zunel::cycle {

namespace {

// Seconds since midnight, or nothing for an hour, minute or second out of range.
std::optional<int> timeOfDay(int hour, int minute, int second) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    return hour * 3600 + minute * 60 + second;
}

// A date and time of rowDateTime as text, for the note.
QString dateTimeText(qint64 seconds) {
    const QDate date = QDate::fromJulianDay(seconds / 86400);
    const qint64 s = seconds % 86400;
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" %1:%2:%3")
                                                             .arg(s / 3600, 2, 10, QLatin1Char('0'))
                                                             .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                                                             .arg(s % 60, 2, 10, QLatin1Char('0'));
}

// Far beyond any cycle, and small enough that a row's seconds stay exact as a double and the sums
// below cannot overflow, however many steps a damaged file holds.
constexpr qint64 kShiftLimit = qint64(1) << 52;

} // namespace

namespace {
template <class Row> qint64 rowDateTimeOf(const Row& row) {
    namespace f = fields;
    const int year = yearOf(row.at(f::Year));
    const int month = num::toInt(row.at(f::Month));
    const int day = num::toInt(row.at(f::Day));
    const std::optional<int> time =
        timeOfDay(num::toInt(row.at(f::Hour)), num::toInt(row.at(f::Minute)), num::toInt(row.at(f::Second)));
    const QDate date(year, month, day);
    if (!date.isValid() || !time)
        throw Error(texts::tr("'%1-%2-%3 %4:%5:%6' is not a valid date and time")
                        .arg(year)
                        .arg(row.at(f::Month).toString(), row.at(f::Day).toString(),
                             row.at(f::Hour).toString(), row.at(f::Minute).toString(),
                             row.at(f::Second).toString()));
    return date.toJulianDay() * 86400 + *time;
}
} // namespace

qint64 rowDateTime(const FieldView& row) {
    return rowDateTimeOf(row);
}

qint64 rowDateTime(const ByteFieldView& row) {
    return rowDateTimeOf(row);
}

int rowTimeOfDay(const FieldView& row) {
    namespace f = fields;
    const std::optional<int> time =
        timeOfDay(num::toInt(row.at(f::Hour)), num::toInt(row.at(f::Minute)), num::toInt(row.at(f::Second)));
    if (!time)
        throw Error(
            texts::tr("'%1:%2:%3' is not a valid time")
                .arg(row.at(f::Hour).toString(), row.at(f::Minute).toString(), row.at(f::Second).toString()));
    return *time;
}

qint64 RowClock::advance(qint64 at, qsizetype line) {
    jumpedNow_ = false;
    if (!started_) {
        started_ = true;
        start_ = previous_ = at;
        return 0;
    }
    if (at < previous_) {
        if (steps_++ == 0) {
            stepLine_ = line;
            stepFrom_ = previous_;
            stepTo_ = at;
        }
        shift_ = std::min(shift_ + (previous_ - at), kShiftLimit);
    } else if (at - previous_ > forwardLimit()) {
        // A clock set forward (by hand, to summer time, or back from a stray row behind it) is no
        // time the oven spent: the row stands where the row before stood.
        jumpedNow_ = true;
        if (jumps_++ == 0) {
            jumpLine_ = line;
            jumpFrom_ = previous_;
            jumpTo_ = at;
        }
        shift_ = std::max(shift_ - (at - previous_), -kShiftLimit);
    } else if (at > previous_ && steps_seen_.size() < kStepsSampled) {
        steps_seen_.insert(std::upper_bound(steps_seen_.begin(), steps_seen_.end(), at - previous_), at - previous_);
    }
    previous_ = at;
    return at + shift_ - start_;
}

qint64 RowClock::forwardLimit() const {
    // Ten of the cycle's usual steps (the median of its first steps forward), and never less than
    // ten minutes: an outage of the recording still counts, a clock moved by an hour or a day does
    // not. Before any step there is nothing to compare with, and the first step counts.
    if (steps_seen_.empty()) return std::numeric_limits<qint64>::max();
    return std::max<qint64>(kLeastForwardLimit, 10 * steps_seen_[steps_seen_.size() / 2]);
}

QString RowClock::note() const {
    // The first of each kind, where and how far, and how many there were.
    const auto told = [](const char* first, const char* times, int count, qsizetype line, qint64 from, qint64 to) {
        QString text = texts::tr(first)
                           .arg(line + 1)
                           .arg(num::formatInt(std::llabs(to - from)), dateTimeText(from), dateTimeText(to));
        if (count > 1) text += u' ' + texts::tr(times).arg(num::formatInt(count));
        return text;
    };
    QStringList notes;
    if (steps_ > 0)
        notes.append(told("Line %1: the rows' clock goes back by %2 s (from %3 to %4); the step counts as no time.",
                          "The clock goes back %1 times in this cycle.", steps_, stepLine_, stepFrom_, stepTo_));
    if (jumps_ > 0)
        notes.append(told("Line %1: the rows' clock jumps forward by %2 s (from %3 to %4), more than a reading's "
                          "interval can be; the jump counts as no time.",
                          "The clock jumps forward %1 times in this cycle.", jumps_, jumpLine_, jumpFrom_, jumpTo_));
    return notes.join(u' ');
}

namespace {
// Calls visit(index, line, row) for each data row a chart is drawn from (lines 1 to size - 3), in
// order, until it returns false.
template <class Visit> void eachDrawnDataRow(const CycleLines& lines, Visit&& visit) {
    QString buffer;
    FieldView row;
    for (qsizetype i = 1; i < lines.size() - 2; ++i) {
        const QStringView line = lines.line(i, buffer);
        if (!isDataRowLine(line)) continue;
        row.split(line);
        if (!visit(i, line, row)) return;
    }
}
} // namespace

QString rowClockNote(const CycleLines& lines) {
    RowClock clock;
    eachDrawnDataRow(lines, [&](qsizetype i, QStringView, const FieldView& row) {
        try {
            clock.next(row, i);
        } catch (const Error&) {
            // A row without a date and time has no place on the clock.
        }
        return true;
    });
    return clock.note();
}

QString rowClockNote(const QStringList& lines) {
    return rowClockNote(ListLines(lines));
}

QString cycleIdentity(const CycleLines& lines) {
    QString identity;
    eachDrawnDataRow(lines, [&](qsizetype, QStringView line, const FieldView& row) {
        qint64 at = 0;
        try {
            at = rowDateTime(row);
        } catch (const Error&) {
            return true;
        }
        const QString digest = QString::fromLatin1(
            QCryptographicHash::hash(line.trimmed().toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
        identity = dateTimeText(at).replace(u' ', u'T') + u'#' + digest;
        return false;
    });
    return identity;
}

QString cycleIdentity(const QStringList& lines) {
    return cycleIdentity(ListLines(lines));
}

QVector<double> clockBreaks(const QVector<double>& xs, const QVector<qint64>& seconds) {
    QVector<double> out;
    const qsizetype n = std::min(xs.size(), seconds.size());
    std::vector<qint64> steps;
    steps.reserve(static_cast<size_t>(std::max<qsizetype>(0, n - 1)));
    for (qsizetype i = 1; i < n; ++i)
        if (seconds[i] > seconds[i - 1]) steps.push_back(seconds[i] - seconds[i - 1]);
    if (steps.empty()) return out;
    // The median: a few long steps (the outages themselves) do not move it.
    auto middle = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2);
    std::nth_element(steps.begin(), middle, steps.end());
    const qint64 usual = *middle;
    for (qsizetype i = 1; i < n; ++i)
        if (seconds[i] - seconds[i - 1] > 2 * usual) out.append(xs[i]);
    return out;
}

} // namespace zunel::cycle
