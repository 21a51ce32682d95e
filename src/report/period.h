#pragma once

#include "archive/summaries.h"
#include "report/cyclereport.h"
#include "report/export.h"
#include "report/trendsheet.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace zunel {
class LanguageTable;
}

// The report of a period: every cycle of an oven started in a date range, a summary page and
// then each cycle's own report, in one PDF. Runs without widgets, so a worker thread can write it.
namespace zunel::report {

// One cycle of the period as the summary page lists it.
struct PeriodCycle {
    QString file;   // path
    QString number; // the cycle number
    QString error;  // why the cycle could not be reported; empty when it was
    QDateTime start;
    qint64 seconds = 0;
    double setPoint = 0, maxT1 = 0;
    std::optional<double> cure; // the deciding probes' lowest cure under the schedule
    std::optional<CycleVerdict> verdict;
};

struct PeriodInput {
    QString ovenFolder;
    QDate from, to;
    std::optional<analysis::CureSchedule> schedule;
    analysis::CureWindow cureWindow;
    // Each cycle's own report fields, by fieldsKey(oven, cycle identity) (fieldsByCycle of the
    // program folder's FieldStore); a cycle without any is reported without.
    QHash<QString, ReportFields> cycleFields;
    const LanguageTable* language = nullptr; // the captions the load writes
    QChar decimalSeparator = u'.';
    // The period's trends from the cycle index, drawn after the summary; or why there are none.
    PeriodTrend trend;
};

// The cycle files of the oven whose start lies in from..to, by start.
QStringList periodFiles(const QString& ovenFolder, const QDate& from, const QDate& to, const QDate& today);
// The same of summaries the oven's list already holds (their fileName in ovenFolder).
QStringList periodFiles(const QString& ovenFolder, const QVector<archive::CycleSummary>& summaries,
                        const QDate& from, const QDate& to);

// A cycle file loaded as a click on its list entry loads it, for work that reads its figures
// without a window: the chart, the statistics and the lines it was loaded from.
struct ArchivedCycle {
    cycle::ChartModel chart;
    cycle::StatisticsPanel panel;
    cycle::LoadedValues values;
    QStringList lines;
};
// Throws Error when the file cannot be loaded. language: the captions the load writes (none: empty).
void loadArchivedCycle(const QString& file, const LanguageTable* language, ArchivedCycle& out);
// The same of a cycle file's lines as readCycleBuffer gives them.
void loadArchivedLines(QStringList lines, const LanguageTable* language, ArchivedCycle& out);

// One cycle loaded as a click on its list entry loads it, and reported. Throws Error when the
// file cannot be loaded.
CycleReport periodCycleReport(const PeriodInput& input, const QString& file);
// What the summary page says of a reported cycle.
PeriodCycle periodSummary(const CycleReport& report);

} // namespace zunel::report
