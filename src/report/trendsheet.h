#pragma once

#include "report/export.h"
#include "report/exportcycle.h"

#include <QByteArray>
#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>
#include <optional>
#include <variant>

namespace zunel {
class Platform;
}

// A control chart of many cycles as it leaves the program: a table for a spreadsheet program and
// a page of the period report. The index works the figures out; here they are only written, by
// the same writers as a cycle's table and workbook.
namespace zunel::report {

struct TrendSheetPoint {
    QString oven, file;
    QDateTime start;
    double value = 0;
    bool beyond = false; // outside the control limits
};

struct TrendSheet {
    QString measure;                // its title with the unit, as the chooser shows it
    QString schedule;               // the cure schedule it was taken under; empty when none
    QDate from, to;                 // the range, both days included
    QDate baselineFrom, baselineTo; // the days the limits come from
    int baselineCycles = 0;
    std::optional<double> centre, sigma, lower, upper; // none with too few baseline cycles
    std::optional<double> cpk; // from the spread within (the moving range)
    std::optional<double> ppk; // from the overall spread
    int runs = 0;              // points ending a run of eight on one side or six rising or falling
    QVector<TrendSheetPoint> points;
};

// One figure of the trend's head: its label and a text, a number or a day.
struct TrendFigure {
    QString label;
    std::variant<QString, double, QDate> value;
};
// The head every format states, in order: measure, schedule, range, baseline, centre, sigma,
// limits, Cpk, cycles, those beyond the limits, those in a run, Ppk; "–" where a figure cannot be
// given.
QVector<TrendFigure> trendFigures(const TrendSheet& sheet);
// The points' column headers: oven, file, start, the measure with its unit, beyond the limits.
QStringList trendColumns(const TrendSheet& sheet);
// What the last column says of a point.
QString beyondText(bool beyond);

// The trend as CSV: the figures of the whole trend as "name, value" lines, an empty line, then
// the table of points (oven, file, start, value, beyond the limits). Separators, quoting and
// encoding as the cycle's CSV (csvBytes).
QByteArray trendCsvBytes(const TrendSheet& sheet, QChar decimalSeparator);

ExportResult exportTrendCsv(const TrendSheet& sheet, const QString& name, QChar decimalSeparator);
ExportResult exportTrendXlsx(const TrendSheet& sheet, const QString& name);

// Writes the trend as CSV or workbook (sheet "Trend": the figures, then the points, date-time
// cells and numbers) under the typed name; throws Error for another type or what the writer throws.
ExportResult exportTrend(ExportKind kind, const TrendSheet& sheet, const QString& name,
                         QChar decimalSeparator);

// The save dialog's confirmation for a trend, as saveCycle does it for a cycle.
ExportResult saveTrend(ExportKind kind, const TrendSheet& sheet, const QString& name,
                       const QString& archiveFolder, QChar decimalSeparator, Platform& platform);

// The trends a period report draws, or why it has none.
struct PeriodTrend {
    QVector<TrendSheet> sheets;
    QString unavailable; // said on the summary page when sheets is empty
};

} // namespace zunel::report
