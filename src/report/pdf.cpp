/*
 * Renders a CycleReport as an A4 PDF with a title band, two columns of cycle facts, the chart as
 * ChartView draws it, Cure Index and schedule tables when present, the statistics table and a
 * sign-off line. Pages keeps a vertical cursor in device units at kDpi and breaks pages itself.
 * Each block asks ensure for its height before drawing, and the "Page N of M" footer is drawn as
 * each page closes. M is known only after layout, so exportPdf renders twice into memory, passing
 * the first pass's page count to the second, and writes only the second pass's bytes.
 */
#include "report/reports.h"

#include "report/exportcycle.h"

#include "chartview/chartview.h"
#include "shell/numbers.h"
#include "shell/textfile.h"
#include "shell/texts.h"

#include <QBuffer>
#include <QDir>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>

namespace zunel::report {

namespace {

// The report is laid out at screen resolution: the chart then draws at the sizes it has on the
// screen, fonts and lines keep their proportions, and everything stays vector in the file.
constexpr int kDpi = 96;
// Ink is for text, rule for thin lines and frames, shade for table header rows, and accent for the
// title band and headings.
const QColor kInk(0x20, 0x20, 0x20), kRule(0xB0, 0xB0, 0xB0), kShade(0xEC, 0xEF, 0xF3),
    kAccent(0x1F, 0x4E, 0x79);

QFont font(double points, bool bold = false) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QString dateTimeText(const QDateTime& t) {
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Numbers follow the program's locale, so 180.5 with one decimal may read "180,5", while dates
// keep one fixed format.
QString number(double v, int decimals) {
    return texts::locale().toString(v, 'f', decimals);
}

// Lays out blocks one below the other, starting a new page where a block would not fit, and
// puts the page number at the foot of each page.
class Pages {
public:
    Pages(QPdfWriter& writer, QCPPainter& painter, int total, QString footerText)
        : writer_(writer), p_(painter), total_(total), footerText_(std::move(footerText)) {
        // The writer's width and height are its paintable area inside the page margins, so (0,0)
        // is the top-left corner of that area.
        area_ = QRectF(QPointF(0, 0), QSizeF(writer.width(), writer.height()));
        y_ = 0;
    }

    QCPPainter& painter() { return p_; }
    QRectF area() const { return area_; }
    double y() const { return y_; }
    void advance(double h) { y_ += h; }
    int page() const { return page_; }

    // Room for h more; a new page otherwise.
    void ensure(double h) {
        // A block fits when its lower edge lands on or above bottom().
        if (y_ + h <= bottom()) return;
        // The closing page gets its footer before the writer moves on, because footers are drawn
        // only here and in finish.
        footer();
        writer_.newPage();
        ++page_;
        y_ = 0;
    }
    // Must be called once after the last block, or the last page has no footer.
    void finish() { footer(); }

    // Wrapped text across the width (or from x over w); returns its height.
    double text(const QString& s, const QFont& f, double x, double w, int flags = Qt::AlignLeft,
                const QColor& colour = kInk) {
        p_.setFont(f);
        // Measures against a 10000-high box so that only word wrap decides the height. text never
        // moves the cursor, so callers advance by its result.
        const QRectF bound = p_.boundingRect(QRectF(x, y_, w, 10000), flags | Qt::TextWordWrap, s);
        p_.setPen(colour);
        p_.drawText(QRectF(x, y_, w, bound.height()), flags | Qt::TextWordWrap, s);
        return bound.height();
    }

    // A table of rows of cells; column widths as shares of the width. The first row is the header.
    void table(const QVector<QStringList>& rows, const QVector<double>& shares, const QVector<int>& align) {
        const double w = area_.width(), pad = 4;
        const QFont body = font(8.5), head = font(8.5, true);
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const QFont& f = r == 0 ? head : body;
            p_.setFont(f);
            double h = 0;
            // Each row is as tall as its tallest wrapped cell. shares needs an entry for every
            // cell of every row, while a missing align entry falls back to left.
            for (qsizetype c = 0; c < rows.at(r).size(); ++c)
                h = std::max(h, p_.boundingRect(QRectF(0, 0, shares.at(c) * w - 2 * pad, 10000),
                                                Qt::TextWordWrap, rows.at(r).at(c))
                                    .height());
            h += 2 * pad;
            // A header row never stands alone at the foot of a page.
            ensure(r == 0 ? 3 * h : h);
            // The shade is filled after ensure, so it lands on the new page when the header moved.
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

    void heading(const QString& s) {
        // Asks for 60 so a heading is not left at a page foot with nothing under it. It takes 10
        // above the text and 8 below it, with the rule 2 under the text.
        ensure(60);
        y_ += 10;
        y_ += text(s, font(11, true), 0, area_.width(), Qt::AlignLeft, kAccent);
        p_.setPen(QPen(kAccent, 1));
        p_.drawLine(QPointF(0, y_ + 2), QPointF(area_.width(), y_ + 2));
        y_ += 8;
    }

private:
    // Keeps 24 units clear at the foot for the footer, which takes 18: a 14-high text band and a
    // rule 4 above it.
    double bottom() const { return area_.height() - 24; }
    void footer() {
        const double top = area_.height() - 14;
        p_.setPen(QPen(kRule, 0.6));
        p_.drawLine(QPointF(0, top - 4), QPointF(area_.width(), top - 4));
        p_.setFont(font(7.5));
        p_.setPen(kInk);
        p_.drawText(QRectF(0, top, area_.width(), 14), Qt::AlignLeft | Qt::AlignVCenter, footerText_);
        p_.drawText(QRectF(0, top, area_.width(), 14), Qt::AlignRight | Qt::AlignVCenter,
                    texts::tr("Page %1 of %2").arg(page_).arg(std::max(total_, page_)));
    }

    QPdfWriter& writer_;
    QCPPainter& p_;
    QRectF area_;
    double y_ = 0;
    int page_ = 1, total_ = 0;
    QString footerText_;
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
        // Columns without a series are not drawn in the chart, so they get no legend entry.
        if (c.series < 0) continue;
        const QString label = c.name + QStringLiteral(" [") + c.unit + u']';
        // The 30 covers the 18-wide colour swatch, the 4 gap before the text and 8 of spacing
        // after it.
        const double tw = p.fontMetrics().horizontalAdvance(label) + 30;
        // An entry that would pass the right edge starts a new legend line, which may start a new
        // page.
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

QString verdictText(analysis::Verdict v) {
    switch (v) {
    case analysis::Verdict::Under:
        return texts::tr("under-cured");
    case analysis::Verdict::Over:
        return texts::tr("over-baked");
    case analysis::Verdict::Ok:
        break;
    }
    return texts::tr("cured");
}

// The whole report onto the writer; returns the number of pages.
int render(QPdfWriter& writer, const CycleReport& report, ChartView& chart, int totalPages) {
    QCPPainter painter(&writer);
    painter.setMode(QCPPainter::pmVectorized);
    // Vectorized, uncached drawing keeps the chart as vector paths in the PDF instead of a pixmap.
    painter.setMode(QCPPainter::pmNoCaching);
    painter.setRenderHint(QPainter::Antialiasing);
    Pages pages(writer, painter, totalPages,
                texts::tr("Cycle report") + QStringLiteral(" · ") +
                    texts::tr("%1, cycle %2").arg(report.oven, report.cycleNumber));
    const double w = pages.area().width();

    // Title block.
    painter.fillRect(QRectF(0, 0, w, 44), kAccent);
    // The band is drawn only on the first page. The cursor moves 6 and then 50, leaving 12 below
    // the 44-high band.
    pages.advance(6);
    painter.setFont(font(15, true));
    painter.setPen(Qt::white);
    painter.drawText(QRectF(10, 0, w - 20, 44), Qt::AlignLeft | Qt::AlignVCenter, texts::tr("Cycle report"));
    painter.setFont(font(10, true));
    painter.drawText(QRectF(10, 0, w - 20, 44), Qt::AlignRight | Qt::AlignVCenter,
                     texts::tr("%1 · Cycle %2").arg(report.oven, report.cycleNumber));
    pages.advance(50);

    QVector<std::pair<QString, QString>> head{
        {texts::tr("Oven"), report.oven},
        {texts::tr("Cycle number"), report.cycleNumber},
        {texts::tr("Start"), dateTimeText(report.start)},
        {texts::tr("End"), dateTimeText(report.end)},
        {texts::tr("Duration"), durationText(report.start.secsTo(report.end))},
        {texts::tr("File"), report.fileName},
        {texts::tr("Heating"), report.heating},
        {texts::tr("Set point"), number(report.setPoint, 1) + QStringLiteral(" °C")},
        {texts::tr("Consumption"), number(report.consumption, 3) + u' ' + report.consumptionUnit},
    };
    // Model and serial appear only when known, so the list may be odd, leaving the right half of
    // the last row empty.
    if (!report.model.isEmpty()) head.append({texts::tr("Oven model"), report.model});
    if (!report.serial.isEmpty()) head.append({texts::tr("Serial number"), report.serial});
    keyValues(pages, head);

    // The chart as the window draws it, at the size it would have on a screen the page's width.
    pages.heading(texts::tr("Chart"));
    // For example, 178 mm of width at 96 dpi is about 672.8 units, giving a chart of 672 by 376.
    const int chartW = static_cast<int>(w), chartH = static_cast<int>(w * 0.56);
    // The extra 20 keeps the chart and the start of its legend together.
    pages.ensure(chartH + 20);
    // Brought up to date with the model before drawing, so the page shows what the model now
    // holds.
    chart.syncFromModel();
    painter.save();
    painter.translate(0, pages.y());
    // Translated to the cursor and clipped to the chart box. save and restore undo both before the
    // frame is drawn.
    painter.setClipRect(QRectF(0, 0, chartW, chartH));
    chart.toPainter(&painter, chartW, chartH);
    painter.restore();
    painter.setPen(QPen(kRule, 0.6));
    painter.drawRect(QRectF(0, pages.y(), chartW, chartH));
    pages.advance(chartH + 6);
    legend(pages, report);

    if (report.cure) {
        const CureIndexResult& c = *report.cure;
        pages.heading(texts::tr("Cure Index"));
        // All four optionals of the window are dereferenced without a check, so a cure result must
        // carry every one of them.
        const QString minT = num::formatInt(*c.window.minTemperature);
        const QString maxT = num::formatInt(*c.window.maxTemperature);
        const QString window = texts::tr("%1 °C for %2 min or %3 °C for %4 min")
                                   .arg(minT, num::formatGeneral(*c.window.minMinutes), maxT,
                                        num::formatGeneral(*c.window.maxMinutes));
        pages.table({{texts::tr("Measure"), texts::tr("Value")},
                     {texts::tr("Curing window"), window},
                     {texts::tr("Time at %1 °C or above (T1)").arg(minT), durationText(c.secondsAtMin)},
                     {texts::tr("Time at %1 °C or above (T1)").arg(maxT), durationText(c.secondsAtMax)},
                     {texts::tr("Time from reaching the set point to the end"), durationText(c.heldSeconds)},
                     {texts::tr("Programmed curing time"), durationText(c.programmedSeconds)},
                     {texts::tr("Rating"), QString::number(c.rating) + u'%'},
                     {texts::tr("Cure Index"), number(c.index, 1) + u'%'}},
                    {0.6, 0.4}, {Qt::AlignLeft, Qt::AlignRight});
        // Keeps the verdict line on the same page as the end of its table.
        pages.ensure(30);
        pages.advance(6);
        const QString verdict =
            c.met ? texts::tr("Result: curing window met") : texts::tr("Result: curing window not met");
        const QColor colour = c.met ? QColor(0x1B, 0x7A, 0x2E) : QColor(0xB0, 0x1E, 0x1E);
        pages.advance(pages.text(verdict, font(11, true), 0, w, Qt::AlignLeft, colour) + 4);
    }

    if (report.schedule) {
        pages.heading(texts::tr("Cure schedule \"%1\"").arg(report.schedule->schedule.name));
        QVector<QStringList> rows{{texts::tr("Series"), texts::tr("Cure"), texts::tr("Verdict")}};
        for (const analysis::SeriesCure& s : report.schedule->series)
            rows.append({s.title, number(s.percent, 2) + u'%', verdictText(s.verdict)});
        pages.table(rows, {0.5, 0.25, 0.25}, {Qt::AlignLeft, Qt::AlignRight, Qt::AlignLeft});
    }

    pages.heading(texts::tr("Statistics"));
    QVector<QStringList> stats{{texts::tr("Page"), texts::tr("Figure"), texts::tr("Value")}};
    QString lastPage;
    for (const StatisticsEntry& e : report.statistics) {
        // A page name repeated in consecutive rows is shown once. For example, "Oven", "Oven",
        // "Energy" print as "Oven", "", "Energy".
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
    // Both captions sit at the same height, and the cursor is not advanced because only the footer
    // follows.
    pages.text(texts::tr("Date"), font(8), 0, w * 0.35);
    pages.text(texts::tr("Signature"), font(8), w * 0.5, w * 0.5);
    pages.finish();
    // The count becomes totalPages for the next pass.
    return pages.page();
}

} // namespace

ExportResult exportPdf(const CycleReport& report, ChartView& chart, const QString& name) {
    const QString path = exportFileName(ExportKind::Pdf, name);
    // Laid out twice: the first pass counts the pages that "page N of M" names.
    int pages = 0;
    QByteArray bytes;
    for (int pass = 0; pass < 2; ++pass) {
        // Each pass starts from empty bytes with a new buffer and writer, so only the second
        // pass's document remains.
        bytes.clear();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(kDpi);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(16, 14, 16, 12), QPageLayout::Millimeter));
        writer.setTitle(texts::tr("Cycle report") + u' ' + report.cycleNumber);
        writer.setCreator(QStringLiteral("Zunel"));
        // The painter created in render ends when render returns, which completes the document in
        // the buffer.
        pages = render(writer, report, chart, pages);
    }
    // Only the finished second pass is written, whole.
    text::writeBytesAtomic(path, bytes);
    return {{path}, {texts::tr("Saved the report to %1").arg(QDir::toNativeSeparators(path))}};
}

} // namespace zunel::report
