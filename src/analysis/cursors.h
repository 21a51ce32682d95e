#pragma once

#include "cycle/chartmodel.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// Two cursors on the chart: the values of the shown series at each, and between them the time,
// the change and the mean, minimum and maximum of every series.
namespace zunel::analysis {

// Seconds since the first data row of every sample of a cycle (sample n is line n + 1 of the
// archive lines), by the rows' clock (cycle::RowClock: date and time; a clock set back adds no
// time). NaN where the line is no data row or its date and time are none.
QVector<double> sampleClock(const QStringList& lines);

struct CursorSeries {
    int index = 0;
    QString title;
    std::optional<double> atA, atB; // the value of the point nearest each cursor
    // Between the cursors (both ends included); count 0 when no point lies there.
    int count = 0;
    double mean = 0, min = 0, max = 0;
    std::optional<double> delta() const {
        if (atA && atB) return *atB - *atA;
        return std::nullopt;
    }
};

struct CursorSpan {
    std::optional<double> a, b;    // the cursors' places on the time axis (sample numbers)
    QString timeA, timeB;          // the time label of the sample at each
    std::optional<double> seconds; // B - A by the rows' clock
    QVector<CursorSeries> series;
};

// Reads the shown line and area series at the cursors. Either cursor may be missing; the span
// figures need both.
CursorSpan measureCursors(const cycle::ChartModel& chart, const QVector<int>& shown,
                          const QVector<double>& clock, std::optional<double> a, std::optional<double> b);

} // namespace zunel::analysis
