#include "printout/printout.h"

#include "report/exportcycle.h"
#include "report/period.h"
#include "report/reports.h"
#include "report/trendsheet.h"

#include "archive/summaries.h"
#include "chartview/chartview.h"
#include "chartview/trendplot.h"
#include "shell/error.h"
#include "shell/numbers.h"
#include "shell/textfile.h"
#include "shell/texts.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

namespace zunel::printout {

using namespace report;

namespace {

// The report is laid out at screen resolution: the chart then draws at the sizes it has on the
// screen, fonts and lines keep their proportions, and everything stays vector in the file.
constexpr int kDpi = 96;
// The height of an output's lane on a page, about one line of the axis's small type.
constexpr int kPrintedLaneHeight = 10;
const QColor kInk(0x20, 0x20, 0x20), kRule(0xB0, 0xB0, 0xB0), kShade(0xEC, 0xEF, 0xF3),
    kAccent(0x1F, 0x4E, 0x79);

QFont font(double points, bool bold = false) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QString dateTimeText(const QDateTime& t) {
    return texts::locale().toString(t.date(), QLocale::ShortFormat) + u' ' +
           t.time().toString(QStringLiteral("HH:mm:ss"));
}

// One number format for the whole report: the program's decimal separator.
QString number(double v, int decimals) {
    return num::formatFixed(v, decimals);
}

// Lays out blocks one below the other, starting a new page where a block would not fit, and
// puts the page number at the foot of each page.
class Pages {
public:
    Pages(QPagedPaintDevice& writer, QCPPainter& painter, int total, QString footerText, bool drawing = true)
        : writer_(writer), p_(painter), total_(total), footerText_(std::move(footerText)), drawing_(drawing) {
        area_ = QRectF(QPointF(0, 0), QSizeF(writer.width(), writer.height()));
        y_ = 0;
    }

    QCPPainter& painter() { return p_; }
    QRectF area() const { return area_; }
    double y() const { return y_; }
    void advance(double h) { y_ += h; }
    int page() const { return page_; }
    // False on the pass that only counts pages: the writer paints nowhere, charts are skipped.
    bool drawing() const { return drawing_; }

    // Room for h more; a new page otherwise.
    void ensure(double h) {
        if (y_ + h <= bottom()) return;
        newPage();
    }
    void finish() {
        if (drawing_) footer();
    }
    // The rest of this page left empty.
    void newPage() {
        if (drawing_) {
            footer();
            writer_.newPage();
        }
        ++page_;
        y_ = 0;
    }

    // Wrapped text across the width (or from x over w); returns its height.
    double text(const QString& s, const QFont& f, double x, double w, int flags = Qt::AlignLeft,
                const QColor& colour = kInk) {
        p_.setFont(f);
        const QRectF bound = p_.boundingRect(QRectF(x, y_, w, 10000), flags | Qt::TextWordWrap, s);
        if (!drawing_) return bound.height();
        p_.setPen(colour);
        p_.drawText(QRectF(x, y_, w, bound.height()), flags | Qt::TextWordWrap, s);
        return bound.height();
    }

    // A table of rows of cells; column widths as shares of the width. The first row is the header.
    void table(const QVector<QStringList>& rows, const QVector<double>& shares, const QVector<int>& align,
               double points = 8.5) {
        const double w = area_.width(), pad = 4;
        const QFont body = font(points), head = font(points, true);
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const QFont& f = r == 0 ? head : body;
            p_.setFont(f);
            double h = 0;
            for (qsizetype c = 0; c < rows.at(r).size(); ++c)
                h = std::max(h, p_.boundingRect(QRectF(0, 0, shares.at(c) * w - 2 * pad, 10000),
                                                Qt::TextWordWrap, rows.at(r).at(c))
                                    .height());
            h += 2 * pad;
            // A header row never stands alone at the foot of a page.
            ensure(r == 0 ? 3 * h : h);
            if (!drawing_) {
                y_ += h;
                continue;
            }
            if (r == 0) p_.fillRect(QRectF(0, y_, w, h), kShade);
            double x = 0;
            for (qsizetype c = 0; c < rows.at(r).size(); ++c) {
                const double cw = shares.at(c) * w;
                p_.setPen(kInk);
                p_.drawText(QRectF(x + pad, y_ + pad, cw - 2 * pad, h - 2 * pad),
                            align.value(c, Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextWordWrap,
                            rows.at(r).at(c));
                x += cw;
            }
            p_.setPen(QPen(kRule, 0.6));
            p_.drawLine(QPointF(0, y_ + h), QPointF(w, y_ + h));
            y_ += h;
        }
    }

    // A heading stays with what follows it: room for it and `following` more, or a new page.
    void heading(const QString& s, double following = 100) {
        ensure(30 + following);
        y_ += 10;
        y_ += text(s, font(11, true), 0, area_.width(), Qt::AlignLeft, kAccent);
        p_.setPen(QPen(kAccent, 1));
        p_.drawLine(QPointF(0, y_ + 2), QPointF(area_.width(), y_ + 2));
        y_ += 8;
    }

private:
    double bottom() const { return area_.height() - 24; }
    void footer() {
        const double top = area_.height() - 14;
        p_.setPen(QPen(kRule, 0.6));
        p_.drawLine(QPointF(0, top - 4), QPointF(area_.width(), top - 4));
        p_.setFont(font(7.5));
        p_.setPen(kInk);
        p_.drawText(QRectF(0, top, area_.width(), 14), Qt::AlignLeft | Qt::AlignVCenter, footerText_);
        p_.drawText(QRectF(0, top, area_.width(), 14), Qt::AlignRight | Qt::AlignVCenter,
                    total_ < 0 ? texts::tr("Page %1").arg(page_)
                               : texts::tr("Page %1 of %2").arg(page_).arg(std::max(total_, page_)));
    }

    QPagedPaintDevice& writer_;
    QCPPainter& p_;
    QRectF area_;
    double y_ = 0;
    int page_ = 1, total_ = 0;
    QString footerText_;
    bool drawing_;
};

void keyValues(Pages& pages, const QVector<std::pair<QString, QString>>& items) {
    // Two columns of label and value pairs.
    const double w = pages.area().width(), half = w / 2, labelW = 110;
    for (qsizetype i = 0; i < items.size(); i += 2) {
        double h = 0;
        for (qsizetype k = 0; k < 2 && i + k < items.size(); ++k) {
            const double x = k * half;
            const auto& [label, value] = items.at(i + k);
            h = std::max(h, pages.text(label, font(8.5, true), x, labelW));
            h = std::max(h, pages.text(value, font(8.5), x + labelW, half - labelW - 8));
        }
        pages.advance(h + 3);
    }
}

void legend(Pages& pages, const CycleReport& report) {
    QCPPainter& p = pages.painter();
    const double w = pages.area().width();
    double x = 0;
    const double lineH = 14;
    pages.ensure(lineH);
    p.setFont(font(8));
    for (const ReportColumn& c : report.columns) {
        if (c.series < 0) continue;
        const QString label = c.name + QStringLiteral(" [") + c.unit + u']';
        const double tw = p.fontMetrics().horizontalAdvance(label) + 30;
        if (x + tw > w) {
            x = 0;
            pages.advance(lineH);
            pages.ensure(lineH);
        }
        const double mid = pages.y() + lineH / 2;
        p.setPen(QPen(QColor(QRgb(c.color)), 2.5));
        p.drawLine(QPointF(x, mid), QPointF(x + 18, mid));
        p.setPen(kInk);
        p.drawText(QRectF(x + 22, pages.y(), tw, lineH), Qt::AlignLeft | Qt::AlignVCenter, label);
        x += tw;
    }
    pages.advance(lineH + 6);
}

// Whether the chart as shown draws every series the report tabulates.
bool drawsEverything(const cycle::ChartModel& model, const CycleReport& report) {
    return std::all_of(report.columns.begin(), report.columns.end(),
                       [&](const ReportColumn& c) { return c.series < 0 || model.series(c.series).active; });
}

// The chart at w x h at the pages' place. The report draws the cycle's temperatures whatever is
// ticked on screen: when the window's chart leaves one out, a chart of its own draws a copy of
// the model with them added, over the whole cycle.
void drawChart(Pages& pages, const CycleReport& report, ChartView& chart, int w, int h) {
    if (!pages.drawing()) return pages.advance(h + 6);
    QCPPainter& painter = pages.painter();
    chart.syncFromModel();
    std::optional<cycle::ChartModel> fuller;
    std::unique_ptr<ChartView> own;
    ChartView* drawn = &chart;
    if (chart.model() && !drawsEverything(*chart.model(), report)) {
        fuller = *chart.model();
        for (const ReportColumn& c : report.columns)
            if (c.series >= 0) fuller->setActive(c.series, true);
        own = std::make_unique<ChartView>();
        own->resize(w, h);
        own->setModel(&*fuller);
        own->syncFromModel();
        drawn = own.get();
    }
    // The time axis names the cycle's day as the language writes dates.
    const QString axisTitle = drawn->xAxis->label();
    if (report.start.isValid())
        drawn->setBottomAxisTitle(texts::tr("Time") + u' ' +
                                  texts::locale().toString(report.start.date(), QLocale::ShortFormat));
    // A page's chart is a few hundred points tall: lanes as tall as the window's would take the
    // plot's room, so they are drawn as thin as their names allow.
    const int laneHeight = drawn->laneHeight();
    drawn->setLaneHeight(kPrintedLaneHeight);
    painter.save();
    painter.translate(0, pages.y());
    painter.setClipRect(QRectF(0, 0, w, h));
    drawn->toPainter(&painter, w, h);
    painter.restore();
    drawn->setLaneHeight(laneHeight);
    drawn->setBottomAxisTitle(axisTitle);
    painter.setPen(QPen(kRule, 0.6));
    painter.drawRect(QRectF(0, pages.y(), w, h));
    pages.advance(h + 6);
}

// The report's temperature curves as a chart of w pixel columns draws them: for each column of
// the plot the lowest and highest reading it covers, so a day of readings costs what a page shows,
// not what the file holds. A period report keeps these instead of the rows of its cycles.
struct Outline {
    struct Column {
        float x, low, high;
    };
    struct Curve {
        QRgb color = 0;
        bool bold = false;
        QVector<Column> columns;
    };
    double lo = 0, hi = 50, span = 1;
    QVector<Curve> curves;
};

constexpr double kPlotLeft = 48, kPlotRight = 8, kPlotTop = 8, kPlotBottom = 30;

Outline outlineOf(const CycleReport& report, int w) {
    Outline o;
    for (const ReportRow& r : report.rows)
        for (qsizetype c = 0; c < report.columns.size(); ++c)
            if (report.columns.at(c).unit == QStringLiteral("°C") && !std::isnan(r.values.at(c)))
                o.hi = std::max(o.hi, r.values.at(c)), o.lo = std::min(o.lo, r.values.at(c));
    o.hi = std::ceil(o.hi / 50.0) * 50.0;
    o.lo = std::floor(o.lo / 50.0) * 50.0;
    o.span = std::max<qint64>(report.rows.isEmpty() ? 1 : report.rows.last().elapsed, 1);
    const double plotWidth = w - kPlotLeft - kPlotRight;
    for (qsizetype c = 0; c < report.columns.size(); ++c) {
        const ReportColumn& col = report.columns.at(c);
        if (col.unit != QStringLiteral("°C")) continue;
        Outline::Curve curve;
        curve.color = col.color;
        curve.bold = col.series <= cycle::series::T2;
        int column = -1;
        for (const ReportRow& r : report.rows) {
            const double v = r.values.at(c);
            if (std::isnan(v)) continue;
            const double x = kPlotLeft + r.elapsed / o.span * plotWidth;
            const int at = static_cast<int>(x);
            if (at != column) {
                column = at;
                curve.columns.append({float(x), float(v), float(v)});
            } else {
                Outline::Column& last = curve.columns.last();
                last.low = std::min(last.low, float(v)), last.high = std::max(last.high, float(v));
            }
        }
        o.curves.append(std::move(curve));
    }
    return o;
}

// The outline at w x h at the pages' place: a frame, a grid with its figures, a line per
// temperature. Drawn without a window (the period report's pages).
void plainChart(Pages& pages, const Outline& o, int w, int h) {
    if (!pages.drawing()) return pages.advance(h + 6);
    QCPPainter& p = pages.painter();
    const QRectF plot(kPlotLeft, pages.y() + kPlotTop, w - kPlotLeft - kPlotRight,
                      h - kPlotTop - kPlotBottom);
    const double lo = o.lo, hi = o.hi, span = o.span;
    p.setFont(font(7));
    for (double t = lo; t <= hi + 1e-9; t += 50) {
        const double y = plot.bottom() - (t - lo) / (hi - lo) * plot.height();
        p.setPen(QPen(kRule, 0.4));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(kInk);
        p.drawText(QRectF(0, y - 7, kPlotLeft - 4, 14), Qt::AlignRight | Qt::AlignVCenter, number(t, 0));
    }
    const qint64 step = span <= 4 * 3600 ? 1800 : span <= 12 * 3600 ? 3600 : 3 * 3600;
    for (qint64 s = 0; s <= span; s += step) {
        const double x = plot.left() + s / span * plot.width();
        p.setPen(QPen(kRule, 0.4));
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        p.setPen(kInk);
        p.drawText(QRectF(x - 30, plot.bottom() + 2, 60, 12), Qt::AlignCenter, durationText(s).left(5));
    }
    p.drawText(QRectF(plot.left(), plot.bottom() + 14, plot.width(), 12), Qt::AlignCenter,
               texts::tr("Elapsed [h:mm]"));
    p.drawText(QRectF(plot.left() + 4, plot.top(), 100, 12), Qt::AlignLeft | Qt::AlignVCenter,
               texts::tr("Temperature [°C]"));
    const auto yOf = [&](double v) { return plot.bottom() - (v - lo) / (hi - lo) * plot.height(); };
    for (const Outline::Curve& curve : o.curves) {
        QPolygonF line;
        line.reserve(2 * curve.columns.size());
        for (const Outline::Column& c : curve.columns) {
            line.append(QPointF(c.x, yOf(c.low)));
            if (c.high != c.low) line.append(QPointF(c.x, yOf(c.high)));
        }
        p.setPen(QPen(QColor(curve.color), curve.bold ? 1.6 : 1.1));
        p.drawPolyline(line);
    }
    p.setPen(QPen(kRule, 0.6));
    p.drawRect(QRectF(0, pages.y(), w, h));
    pages.advance(h + 6);
}

// The chart's size on the page: the width of the text and half as high, the size it would have
// on a screen the page's width.
QSize chartSize(const QRectF& area) {
    return QSize(static_cast<int>(area.width()), static_cast<int>(area.width() * 0.5));
}

// A line of small grey text that says what the figures above it measure.
void explanation(Pages& pages, const QString& text) {
    pages.ensure(24);
    pages.advance(3);
    pages.advance(
        pages.text(text, font(7.5), 0, pages.area().width(), Qt::AlignLeft, QColor(0x55, 0x55, 0x55)) + 4);
}

// Per probe: the measures a coating line's temperature profile states.
void probeTable(Pages& pages, const CycleReport& report) {
    const QVector<analysis::SchedulePoint> points =
        report.schedule ? report.schedule->schedule.points : QVector<analysis::SchedulePoint>();
    QStringList head{texts::tr("Probe"), texts::tr("Maximum [°C]"), texts::tr("To the set point [hh:mm:ss]")};
    for (const analysis::SchedulePoint& p : points)
        head.append(texts::tr("At %1 °C or above [hh:mm:ss]").arg(num::formatGeneral(p.temperature)));
    head.append(texts::tr("Heating rate [°C/min]"));
    if (report.schedule) head << texts::tr("Cure [%]") << texts::tr("Verdict");
    QVector<QStringList> rows{head};
    for (const analysis::ProbeResult& p : report.probes) {
        QStringList row{p.name, number(p.maxTemperature, 1),
                        p.secondsToSetPoint ? durationText(*p.secondsToSetPoint) : texts::tr("not reached")};
        for (const qint64 s : p.secondsAtOrAbove)
            row.append(durationText(s));
        row.append(p.heatingRate ? number(*p.heatingRate, 1) : QStringLiteral("–"));
        if (report.schedule)
            row << (p.curePercent ? number(*p.curePercent, 1) : QString())
                << (p.verdict ? verdictText(*p.verdict) : QString());
        rows.append(row);
    }
    // The probe's name and the verdict get the room of words, the figures share the rest.
    QVector<double> shares(head.size(), 0.0);
    QVector<int> align(head.size(), Qt::AlignRight);
    align[0] = Qt::AlignLeft;
    const double named = report.schedule ? 0.25 : 0.13;
    shares[0] = 0.13;
    if (report.schedule) {
        shares.last() = 0.12;
        align.last() = Qt::AlignLeft;
    }
    const qsizetype figures = shares.size() - (report.schedule ? 2 : 1);
    for (qsizetype c = 1; c <= figures; ++c)
        shares[c] = (1.0 - named) / static_cast<double>(figures);
    pages.table(rows, shares, align, 7.5);
}

void verdictBlock(Pages& pages, const CycleReport& report) {
    const double w = pages.area().width();
    if (!report.incomplete.isEmpty()) {
        pages.ensure(70);
        pages.advance(8);
        pages.advance(pages.text(texts::tr("Incomplete cycle: no verdict"), font(12, true), 0, w, Qt::AlignLeft,
                                 QColor(0xB0, 0x1E, 0x1E)) +
                      2);
        explanation(pages, report.incomplete);
        return;
    }
    const std::optional<CycleVerdict> v = cycleVerdict(report);
    if (!v) return;
    pages.ensure(70);
    pages.advance(8);
    const QColor colour = v->passed ? QColor(0x1B, 0x7A, 0x2E) : QColor(0xB0, 0x1E, 0x1E);
    const QString title = (v->passed ? texts::tr("Verdict: PASSED") : texts::tr("Verdict: FAILED")) +
                          QStringLiteral(" (") + v->word + u')';
    pages.advance(pages.text(title, font(12, true), 0, w, Qt::AlignLeft, colour) + 2);
    explanation(pages, v->rule);
}

// One cycle's report from where the pages stand.
// With a chart, as the window draws it; without one, as the report's rows (or their outline,
// when given) draw it.
void renderCycle(Pages& pages, const CycleReport& report, ChartView* chart,
                 const Outline* outline = nullptr) {
    QCPPainter& painter = pages.painter();
    const double w = pages.area().width();

    // Title block.
    const double top = pages.y();
    painter.fillRect(QRectF(0, top, w, 44), kAccent);
    painter.setFont(font(15, true));
    painter.setPen(Qt::white);
    painter.drawText(QRectF(10, top, w - 20, 44), Qt::AlignLeft | Qt::AlignVCenter,
                     texts::tr("Cycle report"));
    painter.setFont(font(10, true));
    painter.drawText(QRectF(10, top, w - 20, 44), Qt::AlignRight | Qt::AlignVCenter,
                     texts::tr("%1 · Cycle %2").arg(report.oven, report.cycleNumber));
    pages.advance(50);

    QVector<std::pair<QString, QString>> head{
        {texts::tr("Oven"), report.oven},
        {texts::tr("Cycle number"), report.cycleNumber},
        {texts::tr("Start"), dateTimeText(report.start)},
        {texts::tr("End"), dateTimeText(report.end)},
        {texts::tr("Duration"), durationText(report.seconds)},
        {texts::tr("File"), report.fileName},
        {texts::tr("Heating"), report.heating},
        {texts::tr("Set point"), number(report.setPoint, 1) + QStringLiteral(" °C")},
        {texts::tr("Consumption"), number(report.consumption, 3) + u' ' + report.consumptionUnit},
    };
    const ReportFields& f = report.fields;
    for (const auto& [label, value] :
         {std::pair{texts::tr("Product or part"), f.product}, std::pair{texts::tr("Coating line"), f.line},
          std::pair{texts::tr("Paint batch"), f.batch}, std::pair{texts::tr("Operator"), f.operatorName},
          std::pair{texts::tr("Oven model"), report.model},
          std::pair{texts::tr("Serial number"), report.serial}})
        if (!value.isEmpty()) head.append({label, value});
    keyValues(pages, head);
    verdictBlock(pages, report);

    const QSize size = chartSize(pages.area());
    pages.heading(texts::tr("Chart"), size.height() + 20);
    if (chart)
        drawChart(pages, report, *chart, size.width(), size.height());
    else
        plainChart(pages, outline ? *outline : outlineOf(report, size.width()), size.width(), size.height());
    legend(pages, report);

    if (!report.probes.isEmpty()) {
        pages.heading(
            report.schedule
                ? texts::tr("Probes under the cure schedule \"%1\"").arg(report.schedule->schedule.name)
                : texts::tr("Probes"));
        probeTable(pages, report);
        if (report.schedule) {
            QStringList points;
            for (const analysis::SchedulePoint& p : report.schedule->schedule.points)
                points.append(texts::tr("%1 min at %2 °C")
                                  .arg(num::formatGeneral(p.minutes), num::formatGeneral(p.temperature)));
            explanation(
                pages, texts::tr("Cure %: the share of the cure schedule (%1) each probe received, its "
                                 "time at each temperature counted against the minutes the schedule asks for "
                                 "there; 100% is a full cure, above %2% over-baked.")
                           .arg(points.join(QStringLiteral(", ")),
                                num::formatGeneral(report.schedule->schedule.overBakePercent)));
        }
        explanation(
            pages,
            texts::tr("Heating rate: the mean rise from the first reading to reaching the set point (to "
                      "the maximum when the probe never reaches it)."));
    }

    if (report.cure) {
        const CureIndexResult& c = *report.cure;
        pages.heading(texts::tr("Cure Index"));
        const QString minT = num::formatInt(*c.window.minTemperature);
        const QString maxT = num::formatInt(*c.window.maxTemperature);
        const QString window = texts::tr("%1 °C for %2 min or %3 °C for %4 min")
                                   .arg(minT, num::formatGeneral(*c.window.minMinutes), maxT,
                                        num::formatGeneral(*c.window.maxMinutes));
        pages.table({{texts::tr("Measure"), texts::tr("Value")},
                     {texts::tr("Curing window"), window},
                     {texts::tr("Time at %1 °C or above (T1)").arg(minT), durationText(c.secondsAtMin)},
                     {texts::tr("Time at %1 °C or above (T1)").arg(maxT), durationText(c.secondsAtMax)},
                     {texts::tr("Hold time (from reaching the set point to the end)"), durationText(c.heldSeconds)},
                     {texts::tr("Programmed curing time"), durationText(c.programmedSeconds)},
                     {texts::tr("Rating"), num::formatInt(c.rating) + QStringLiteral(" %")},
                     {texts::tr("Cure Index"), number(c.index, 1) + QStringLiteral(" %")},
                     {texts::tr("Curing window met"), c.met ? texts::tr("yes") : texts::tr("no")}},
                    {0.6, 0.4}, {Qt::AlignLeft, Qt::AlignRight});
        explanation(
            pages,
            texts::tr("Cure Index: the chamber air (T1) against the curing window: the larger share of "
                      "the window's minutes T1 spent at or above either of its temperatures. Rating: "
                      "the hold time against the programmed curing time, as the cycle list rates the "
                      "cycle. Neither measures the part: the probes' cure above does."));
        const QString disagreement = measuresDisagreement(report);
        if (!disagreement.isEmpty()) explanation(pages, disagreement);
    }

    pages.heading(texts::tr("Statistics"));
    QVector<QStringList> stats{{texts::tr("Page"), texts::tr("Figure"), texts::tr("Value")}};
    QString lastPage;
    for (const StatisticsEntry& e : report.statistics) {
        stats.append({e.page == lastPage ? QString() : e.page, e.label, e.value});
        lastPage = e.page;
    }
    pages.table(stats, {0.25, 0.35, 0.4}, {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft});

    // Sign-off.
    pages.ensure(90);
    pages.advance(40);
    painter.setPen(QPen(kInk, 0.8));
    const double y = pages.y();
    painter.drawLine(QPointF(0, y), QPointF(w * 0.35, y));
    painter.drawLine(QPointF(w * 0.5, y), QPointF(w, y));
    pages.advance(3);
    pages.text(texts::tr("Date"), font(8), 0, w * 0.35);
    pages.text(texts::tr("Signature"), font(8), w * 0.5, w * 0.5);
}

// The whole report onto the writer; returns the number of pages.
int render(QPagedPaintDevice& writer, const CycleReport& report, ChartView& chart, int totalPages,
           bool drawing) {
    QCPPainter painter(&writer);
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    painter.setRenderHint(QPainter::Antialiasing);
    Pages pages(writer, painter, totalPages,
                texts::tr("Cycle report") + QStringLiteral(" · ") +
                    texts::tr("%1, cycle %2").arg(report.oven, report.cycleNumber),
                drawing);
    renderCycle(pages, report, &chart);
    pages.finish();
    return pages.page();
}

// The page and resolution every report is laid out on.
void setUp(QPdfWriter& writer, const QString& title) {
    writer.setResolution(kDpi);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(16, 14, 16, 12), QPageLayout::Millimeter));
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Zunel"));
}

// The writer of the pass that counts pages: page and resolution as the PDF's, so text measures
// the same, but whatever is painted goes nowhere and no document is put together.
class CountingWriter final : public QPdfWriter {
public:
    using QPdfWriter::QPdfWriter;

protected:
    QPaintEngine* paintEngine() const override { return &engine_; }

private:
    class Nowhere final : public QPaintEngine {
    public:
        Nowhere() : QPaintEngine(AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawRects(const QRectF*, int) override {}
        void drawLines(const QLineF*, int) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF&, const QTextItem&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        Type type() const override { return User; }
    };
    mutable Nowhere engine_;
};

} // namespace

ExportResult exportPdf(const CycleReport& report, ChartView& chart, const QString& name) {
    const QString path = exportFileName(ExportKind::Pdf, name);
    const QString title = texts::tr("Cycle report") + u' ' + report.cycleNumber;
    // "Page N of M": a first pass only counts the pages, the second draws them.
    int pages = 0;
    {
        QBuffer nowhere;
        CountingWriter counter(&nowhere);
        setUp(counter, title);
        pages = render(counter, report, chart, 0, false);
    }
    const auto draw = [&](int total, int& drawn) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&buffer);
            setUp(writer, title);
            drawn = render(writer, report, chart, total, true);
        }
        return bytes;
    };
    int drawn = 0;
    QByteArray bytes = draw(pages, drawn);
    // Drawn once more should the PDF's own metrics ever come to another number of pages.
    if (drawn != pages) bytes = draw(drawn, drawn);
    text::writeBytesAtomic(path, bytes);
    return {{path}, {texts::tr("Saved the report to %1").arg(QDir::toNativeSeparators(path))}};
}

int reportResolution() {
    return kDpi;
}

void printReport(const CycleReport& report, ChartView& chart, QPagedPaintDevice& device) {
    // The layout's lengths are in the PDF's dots: on a device of another resolution the title band,
    // the labels and the table columns would come out at another scale than their text.
    if (device.logicalDpiY() != kDpi || device.logicalDpiX() != kDpi)
        throw Error(QStringLiteral("The report is printed at %1 dpi, the device is at %2.")
                        .arg(kDpi)
                        .arg(device.logicalDpiY()));
    // A printer takes the pages once: they are counted first on a writer of the same page and
    // resolution that paints nowhere, for "page N of M".
    QBuffer nowhere;
    CountingWriter counter(&nowhere);
    counter.setResolution(kDpi);
    counter.setPageLayout(device.pageLayout());
    const int pages = render(counter, report, chart, 0, false);
    render(device, report, chart, pages, true);
}

namespace {

void periodSummaryPage(Pages& pages, const PeriodInput& in, const QVector<PeriodCycle>& cycles) {
    QCPPainter& painter = pages.painter();
    const double w = pages.area().width();
    painter.fillRect(QRectF(0, 0, w, 44), kAccent);
    painter.setFont(font(15, true));
    painter.setPen(Qt::white);
    painter.drawText(QRectF(10, 0, w - 20, 44), Qt::AlignLeft | Qt::AlignVCenter, texts::tr("Period report"));
    painter.setFont(font(10, true));
    const QString oven = QDir(in.ovenFolder).dirName();
    const QString range = texts::locale().toString(in.from, QLocale::ShortFormat) + QStringLiteral(" – ") +
                          texts::locale().toString(in.to, QLocale::ShortFormat);
    painter.drawText(QRectF(10, 0, w - 20, 44), Qt::AlignRight | Qt::AlignVCenter,
                     oven + QStringLiteral(" · ") + range);
    pages.advance(50);

    int judged = 0, passed = 0, unreadable = 0;
    for (const PeriodCycle& c : cycles) {
        if (!c.error.isEmpty()) ++unreadable;
        if (c.verdict) ++judged, passed += c.verdict->passed;
    }
    QVector<std::pair<QString, QString>> head{
        {texts::tr("Oven"), oven},
        {texts::tr("Period"), range},
        {texts::tr("Cycles"), num::formatInt(cycles.size())},
        {texts::tr("Passed"), judged == 0 ? QStringLiteral("–")
                                          : texts::tr("%1 of %2 (%3 %)")
                                                .arg(num::formatInt(passed), num::formatInt(judged),
                                                     number(100.0 * passed / judged, 1))},
        {texts::tr("Not readable"), num::formatInt(unreadable)},
        {texts::tr("Cure schedule"), in.schedule ? in.schedule->name : texts::tr("none (curing window)")},
    };
    // Each cycle's own fields stand on its own pages: the period has none of its own.
    keyValues(pages, head);

    pages.heading(texts::tr("Cycles"));
    QVector<QStringList> rows{{texts::tr("Cycle"), texts::tr("Start"), texts::tr("Duration [hh:mm:ss]"),
                               texts::tr("Set point [°C]"), texts::tr("Maximum T1 [°C]"),
                               texts::tr("Cure [%]"), texts::tr("Verdict")}};
    for (const PeriodCycle& c : cycles) {
        if (!c.error.isEmpty()) {
            rows.append({c.number, QString(), QString(), QString(), QString(), QString(),
                         texts::tr("not readable: %1").arg(c.error)});
            continue;
        }
        rows.append({c.number, dateTimeText(c.start), durationText(c.seconds), number(c.setPoint, 1),
                     number(c.maxT1, 1), c.cure ? number(*c.cure, 1) : QStringLiteral("–"),
                     c.verdict ? c.verdict->word : QStringLiteral("–")});
    }
    pages.table(rows, {0.08, 0.19, 0.13, 0.13, 0.13, 0.1, 0.24},
                {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignRight, Qt::AlignRight, Qt::AlignRight, Qt::AlignRight,
                 Qt::AlignLeft},
                7.5);
    if (in.schedule)
        explanation(pages,
                    texts::tr("Cure: the lowest cure of the probes that decide the verdict (the part probes, "
                              "or T1 and T2 without them)."));
}

// The control chart of a trend at the pages' place, as the trend page draws it.
void trendChart(Pages& pages, const TrendSheet& t, double w, double h) {
    pages.ensure(h + 4);
    if (!pages.drawing()) return pages.advance(h + 4);
    QCPPainter& p = pages.painter();
    p.save();
    p.translate(0, pages.y());
    p.setClipRect(QRectF(0, 0, w, h));
    chartview::drawTrend(p, t, static_cast<int>(w), static_cast<int>(h));
    p.restore();
    p.setPen(QPen(kRule, 0.6));
    p.drawRect(QRectF(0, pages.y(), w, h));
    pages.advance(h + 4);
}

// The trends of the period on a page of their own: per trend its figures, its chart and the
// cycles beyond its limits. Without trends, one line on the summary page says why.
void periodTrendPages(Pages& pages, const PeriodTrend& trend) {
    if (trend.sheets.isEmpty()) {
        if (trend.unavailable.isEmpty()) return; // none asked for
        pages.heading(texts::tr("Trend of the period"), 20);
        pages.advance(pages.text(trend.unavailable, font(8.5), 0, pages.area().width()) + 4);
        return;
    }
    pages.newPage();
    const double w = pages.area().width();
    for (const TrendSheet& t : trend.sheets) {
        pages.heading(texts::tr("Trend of the period: %1").arg(t.measure), 0.4 * w);
        const auto figureText = [](const std::variant<QString, double, QDate>& v) {
            if (const auto* s = std::get_if<QString>(&v)) return *s;
            if (const auto* d = std::get_if<QDate>(&v))
                return texts::locale().toString(*d, QLocale::ShortFormat);
            const double d = std::get<double>(v);
            return d == std::round(d) && std::abs(d) < 1e9 ? num::formatInt(static_cast<qint64>(d))
                                                           : number(d, 2);
        };
        QVector<std::pair<QString, QString>> head;
        for (const TrendFigure& f : trendFigures(t))
            if (f.label != texts::tr("Measure") && f.label != texts::tr("From") && f.label != texts::tr("To"))
                head.append({f.label, figureText(f.value)});
        keyValues(pages, head);
        pages.advance(4);
        trendChart(pages, t, w, 0.32 * w);
        QVector<QStringList> rows{{texts::tr("Oven"), texts::tr("Cycle"), texts::tr("Start"), t.measure}};
        for (const TrendSheetPoint& pt : t.points)
            if (pt.beyond)
                rows.append(
                    {pt.oven, archive::cycleNumber(pt.file), dateTimeText(pt.start), number(pt.value, 2)});
        if (rows.size() == 1) {
            explanation(pages, texts::tr("No cycle of the period lies beyond the control limits."));
            continue;
        }
        pages.ensure(40);
        pages.advance(pages.text(texts::tr("Cycles beyond the control limits"), font(9, true), 0, w) + 4);
        pages.table(rows, {0.25, 0.15, 0.35, 0.25},
                    {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignRight}, 8);
    }
}

} // namespace

ExportResult exportPeriodPdf(const PeriodInput& in, const QStringList& files, const QString& name,
                             const PeriodProgress& progress) {
    const QString path = exportFileName(ExportKind::Pdf, name);
    const int total = static_cast<int>(files.size()) * 2;
    int done = 0;
    const auto step = [&] {
        ++done;
        if (progress && !progress(done, total)) throw Error(texts::tr("The period report was cancelled."));
    };
    // Written straight into a new file beside the old one (a month of pages is not held in
    // memory), which takes the old one's place only once it is whole.
    text::AtomicFileWriter out(path);
    out.start();
    {
        QPdfWriter writer(&out);
        setUp(writer, texts::tr("Period report"));
        const QRectF area(0, 0, writer.width(), writer.height());
        // Each cycle is read once: the summary page lists them all before the first cycle's page,
        // so what each page needs is kept, with the chart's outline in place of the rows.
        struct Read {
            PeriodCycle summary;
            CycleReport report;
            Outline outline;
        };
        QVector<Read> cycles;
        for (const QString& file : files) {
            Read r;
            try {
                r.report = periodCycleReport(in, file);
                r.summary = periodSummary(r.report);
                r.outline = outlineOf(r.report, chartSize(area).width());
                r.report.rows = {};
            } catch (const Error& e) {
                r.summary.number = archive::cycleNumber(QFileInfo(file).fileName());
                r.summary.error = e.text();
            }
            r.summary.file = file;
            cycles.append(std::move(r));
            step();
        }
        QVector<PeriodCycle> summaries;
        for (const Read& r : std::as_const(cycles))
            summaries.append(r.summary);

        QCPPainter painter(&writer);
        painter.setMode(QCPPainter::pmVectorized);
        painter.setMode(QCPPainter::pmNoCaching);
        painter.setRenderHint(QPainter::Antialiasing);
        // The schedule the period is judged under stands in every page's footer.
        Pages pages(writer, painter, -1,
                    texts::tr("Period report") + QStringLiteral(" · ") + QDir(in.ovenFolder).dirName() +
                        QStringLiteral(" · ") + texts::tr("Cure schedule") + QStringLiteral(": ") +
                        (in.schedule ? in.schedule->name : texts::tr("none (curing window)")));
        periodSummaryPage(pages, in, summaries);
        periodTrendPages(pages, in.trend);
        for (const Read& r : std::as_const(cycles)) {
            if (r.summary.error.isEmpty()) {
                pages.newPage();
                renderCycle(pages, r.report, nullptr, &r.outline);
            }
            step();
        }
        pages.finish();
    }
    out.commit();
    return {{path}, {texts::tr("Saved the report to %1").arg(QDir::toNativeSeparators(path))}};
}

} // namespace zunel::printout
