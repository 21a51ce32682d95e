#pragma once

#include "cycle/cyclelines.h"
#include "cycle/fieldview.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The rows' clock: when each data row of a cycle was taken, from the date (fields 53, 54, 55) and
// the time (fields 3, 4, 5) the controller wrote on it. Everything that counts time in a cycle
// (the chart's time labels, the cure, the cursors, the overlay, the list's rating) reads it here,
// so they all agree on what a row's time is and which rows have none.
namespace zunel::cycle {

// The row's date and time as seconds from a fixed origin. Throws Error naming the text when the
// fields make no date and time of day.
qint64 rowDateTime(const FieldView& row);
qint64 rowDateTime(const ByteFieldView& row);

// The row's time of day in seconds since midnight, for a row whose date is not known. Throws
// Error naming the text when the fields make no time of day.
int rowTimeOfDay(const FieldView& row);

// Seconds since the cycle's first data row, row by row. Passing midnight moves the date on, so it
// adds no day of its own; a row earlier than the one before it (the controller's clock set back,
// by hand or to summer time's end) adds no time: it stands where the row before stood and the rows
// after it count on from there, so the clock never runs backwards. So does a row later than the
// one before it by more than a reading's interval can be (ten of the cycle's usual steps, and at
// least ten minutes: a clock set forward, or the way back from a stray row a day behind). The first
// step back and the first jump forward are described once each, by note().
class RowClock {
public:
    // The next data row's seconds since the first. line: the row's index in the file (line 0 is
    // the header), for the note. Throws as rowDateTime; such a row leaves the clock as it was.
    qint64 next(const FieldView& row, qsizetype line) { return advance(rowDateTime(row), line); }
    qint64 next(const ByteFieldView& row, qsizetype line) { return advance(rowDateTime(row), line); }

    // Empty while the clock has never gone back nor jumped forward; otherwise, in the program's
    // language, the line of the first step back (and of the first jump forward), how far it went and
    // how many there were.
    QString note() const;
    // Whether the row just counted jumped forward and so counted no time: where the recording
    // stopped for longer than its clock says, which a chart breaks its lines at.
    bool jumpedForward() const { return jumpedNow_; }

    // The least a jump forward is, in seconds, whatever the cycle's step.
    static constexpr qint64 kLeastForwardLimit = 600;

private:
    qint64 advance(qint64 at, qsizetype line);
    qint64 forwardLimit() const;

    bool started_ = false;
    qint64 start_ = 0;    // the first row's date and time
    qint64 previous_ = 0; // the date and time written on the row before
    qint64 shift_ = 0;    // the steps back so far, added to every later row
    int steps_ = 0;
    qsizetype stepLine_ = 0;
    qint64 stepFrom_ = 0, stepTo_ = 0;
    // The first steps forward, in order of size: their median is the cycle's usual step.
    static constexpr qsizetype kStepsSampled = 31;
    QVector<qint64> steps_seen_;
    int jumps_ = 0;
    bool jumpedNow_ = false;
    qsizetype jumpLine_ = 0;
    qint64 jumpFrom_ = 0, jumpTo_ = 0;
};

// Where a chart's lines break: the x of every data row whose time is more than twice the
// cycle's usual interval (the median step between rows) after the row before, as when the
// recording stopped during an outage. xs and seconds are the rows' x values and their seconds by
// the rows' clock, in order.
QVector<double> clockBreaks(const QVector<double>& xs, const QVector<qint64>& seconds);

// The note of the rows' clock over the rows a chart is drawn from (lines 1 to size - 3), for a
// caller that shows the cycle's figures: empty when the clock never goes back. Rows whose date or
// time is no date and time are passed over.
QString rowClockNote(const CycleLines& lines);
QString rowClockNote(const QStringList& lines);

// What a cycle is, whatever its file is called: the date and time of its first dated data row
// (among the rows a chart is drawn from) and a digest of that row's text, as
// "2026-12-14T06:53:00#1a2b3c4d5e6f". What a user says of a cycle (a report's product or batch)
// is kept under it with the oven's name, so a new file that takes an old file's name is another
// cycle. Empty when no data row has a date and time.
QString cycleIdentity(const CycleLines& lines);
QString cycleIdentity(const QStringList& lines);

} // namespace zunel::cycle
