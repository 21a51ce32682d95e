#pragma once

#include "analysis/cureschedule.h"
#include "analysis/curewindow.h"
#include "analysis/probes.h"
#include "cycle/chartmodel.h"
#include "cycle/fieldview.h"
#include "cycle/loader.h"
#include "shell/timetext.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// What the cycle reports (spreadsheet, CSV, PDF) say about one loaded cycle, gathered once from
// the chart model, the statistics pages and the cycle's lines, so every format states the same.
namespace zunel::report {

// One numeric column of the table: a shown series of the chart, or the consumption field.
struct ReportColumn {
    int series = -1; // chart series index; kConsumptionColumn for the consumption
    QString name;
    QString unit;         // "°C", "%", "kg" or "kWh"
    cycle::Rgb color = 0; // as the chart draws the series
    QString header() const { return name + QStringLiteral(" [") + unit + u']'; }
};
inline constexpr int kConsumptionColumn = -1;

// One data row of the cycle: its date and time, the seconds since the first row and a value per
// column (NaN where the series has no point for this row).
struct ReportRow {
    QDateTime time;
    qint64 elapsed = 0;
    QVector<double> values;
};

// A figure of the statistics pages.
struct StatisticsEntry {
    QString page;  // the page's caption
    QString label; // what the figure is
    QString value; // the text the page shows
};

// The Cure Index of the cycle's chamber temperature (T1) against the curing window: time spent
// at or above each of the window's temperatures, and the index a live session would have shown.
// met: the part held the minimum temperature for its minutes, or the maximum for its minutes.
struct CureIndexResult {
    analysis::CureWindow window;
    qint64 secondsAtMin = 0, secondsAtMax = 0;
    double index = 0; // percent
    bool met = false;
    // The archive's measures of the cycle list: held time from the set point to the end, the
    // programmed time and their ratio (the list's rating bar), 0 when not measurable.
    qint64 heldSeconds = 0, programmedSeconds = 0;
    int rating = 0;
};

struct ScheduleResult {
    analysis::CureSchedule schedule;
    QVector<analysis::SeriesCure> series;
};

// What a coating line records about the work in the oven, as the user typed it.
struct ReportFields {
    QString product; // product or part
    QString line;    // the coating line
    QString batch;   // the paint batch
    QString operatorName;
};

struct CycleReport {
    QString oven;        // the folder the cycle file lies in
    QString cycleNumber; // the file name without "P" and ".csv"
    QString fileName;
    QDateTime start, end;
    // From the first row to the last by the rows' clock (a step back counts no time), as the
    // table's elapsed column, the index and the trend count it.
    qint64 seconds = 0;
    int heatingType = 0;
    QString heating; // the heating type in words
    double setPoint = 0;
    double consumption = 0; // of the last data row
    QString consumptionUnit;
    QString model, serial; // as typed
    ReportFields fields;
    QVector<ReportColumn> columns;
    QVector<ReportRow> rows;
    QVector<StatisticsEntry> statistics;
    std::optional<CureIndexResult> cure;
    std::optional<ScheduleResult> schedule;
    // T1, T2 and every part probe; with the schedule's measures when there is one.
    QVector<analysis::ProbeResult> probes;
    // Why the cycle is incomplete (its file cut short in a row); empty when it is whole. An
    // incomplete cycle has no verdict.
    QString incomplete;
};

// The cycle's one verdict and the rule it follows from: under the cure schedule when there is
// one (analysis::cycleVerdict), else the curing window's Cure Index of T1 (met or not). None when
// neither can be judged.
struct CycleVerdict {
    bool passed = false;
    QString word; // "cured", "under-cured", ... in the program's language
    QString rule; // one sentence
};
std::optional<CycleVerdict> cycleVerdict(const CycleReport& report);

// Where the curing window's met or not met, or the list's rating, would read otherwise than the
// verdict under the cure schedule: one sentence saying why (they measure the chamber, or other
// things). Empty when they agree, or without a schedule or a Cure Index.
QString measuresDisagreement(const CycleReport& report);

struct ReportInput {
    const cycle::ChartModel* chart = nullptr;
    const cycle::StatisticsPanel* panel = nullptr;
    const cycle::LoadedValues* values = nullptr;
    QStringList lines; // the archive lines the chart was loaded from (line 0 the header)
    QString file;      // the cycle file's path
    std::optional<analysis::CureWindow> cureWindow; // when the Cure Index is to be reported
    std::optional<analysis::CureSchedule> schedule;
    QString model, serial;
    ReportFields fields;
};

// The date and time written on a data row, as the report's table states it (the controller's
// wall clock, kept in UTC so no zone moves it); invalid when it is no date and time. Throws Error
// at a field that is no number.
QDateTime rowTime(const cycle::FieldView& row);

// Gathers the report. Rows are the data rows the chart was drawn from; a row whose date or time
// does not exist ends the table there, as it ended the load. Throws Error when the lines hold
// no data row.
CycleReport buildReport(const ReportInput& input);

// The series a report draws and tabulates whatever is ticked: T1, T2, the part probes and the
// set point. What is ticked comes on top.
bool alwaysReported(int series);

// A verdict in words, in the program's language.
QString verdictText(analysis::Verdict verdict);

// The heating type in words, in the program's language.
QString heatingName(int heatingType);

// The Cure Index of samples (seconds, °C) against the window; nothing when the window's texts are
// not usable numbers.
std::optional<CureIndexResult> cureIndexOf(const QVector<analysis::Sample>& samples,
                                           const analysis::CureWindow& window);

} // namespace zunel::report
