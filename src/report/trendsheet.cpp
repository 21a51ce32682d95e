/*
 * Turns a TrendSheet into what every export format shares: the labelled head figures, the headers
 * of the points' columns and the text for a point beyond the limits. It also sends a trend to the
 * CSV or workbook writer by export kind. saveTrend hands that dispatch to saveChecked together
 * with the kind, name, archive folder and platform.
 */
#include "report/trendsheet.h"

#include "shell/error.h"
#include "shell/platform.h"
#include "shell/texts.h"

namespace zunel::report {

QVector<TrendFigure> trendFigures(const TrendSheet& s) {
    const QString none = QStringLiteral("–");
    // An empty optional becomes the dash text, so a figure that cannot be given still fills its
    // line, for example a missing Cpk shows "–" rather than a number.
    const auto figure = [&](const std::optional<double>& v) -> std::variant<QString, double, QDate> {
        if (v) return *v;
        return none;
    };
    // The order of this list is the order every format writes the head in, and the workbook writer
    // follows it row by row.
    return {
        {texts::tr("Measure"), s.measure},
        {texts::tr("Cure schedule"), s.schedule.isEmpty() ? none : s.schedule},
        {texts::tr("From"), s.from},
        {texts::tr("To"), s.to},
        {texts::tr("Baseline from"), s.baselineFrom},
        {texts::tr("Baseline to"), s.baselineTo},
        {texts::tr("Baseline cycles"), static_cast<double>(s.baselineCycles)},
        {texts::tr("Centre line"), figure(s.centre)},
        {texts::tr("Sigma"), figure(s.sigma)},
        {texts::tr("Lower control limit"), figure(s.lower)},
        {texts::tr("Upper control limit"), figure(s.upper)},
        {QStringLiteral("Cpk"), figure(s.cpk)},
        {texts::tr("Cycles"), static_cast<double>(s.points.size())},
        {texts::tr("Beyond the limits"),
         static_cast<double>(std::count_if(s.points.begin(), s.points.end(),
                                           [](const TrendSheetPoint& p) { return p.beyond; }))},
        {texts::tr("In a run"), static_cast<double>(s.runs)},
        {QStringLiteral("Ppk"), figure(s.ppk)},
    };
}

QStringList trendColumns(const TrendSheet& s) {
    return {texts::tr("Oven"), texts::tr("File"), texts::tr("Start"), s.measure,
            texts::tr("Beyond the limits")};
}

QString beyondText(bool beyond) {
    return beyond ? texts::tr("yes") : texts::tr("no");
}

ExportResult exportTrend(ExportKind kind, const TrendSheet& sheet, const QString& name,
                         QChar decimalSeparator) {
    // Only CSV and workbook are handled. Any other kind throws an Error, so a caller asking for
    // another format gets a message instead of an empty file.
    switch (kind) {
    case ExportKind::Csv:
        return exportTrendCsv(sheet, name, decimalSeparator);
    case ExportKind::Workbook:
        // The decimal separator is not passed here: the workbook stores numbers as number cells,
        // not as text.
        return exportTrendXlsx(sheet, name);
    default:
        throw Error(texts::tr("A trend is saved as CSV or as a workbook (.xlsx)."));
    }
}

ExportResult saveTrend(ExportKind kind, const TrendSheet& sheet, const QString& name,
                       const QString& archiveFolder, QChar decimalSeparator, Platform& platform) {
    // The export is wrapped in a lambda rather than run here. It captures the arguments by
    // reference, so it must not outlive this call.
    return saveChecked(kind, name, archiveFolder, platform,
                       [&] { return exportTrend(kind, sheet, name, decimalSeparator); });
}

} // namespace zunel::report
