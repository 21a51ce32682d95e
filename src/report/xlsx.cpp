#include "report/reports.h"

#include "report/exportcycle.h"

#include "shell/error.h"
#include "shell/numbers.h"
#include "shell/textfile.h"
#include "shell/texts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <locale.h>
#include <xlsxwriter.h>

namespace zunel::report {

namespace {

// The library prints numbers into the workbook's XML with the C runtime, which follows the
// process locale: under a comma-decimal locale "1.5" would be written "1,5" and read back as
// text, or not at all. The thread writes in the C locale while the workbook is built.
class CNumericLocale {
public:
    CNumericLocale() : c_(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr))) {
        if (c_) previous_ = uselocale(c_);
    }
    ~CNumericLocale() {
        if (c_) {
            uselocale(previous_);
            freelocale(c_);
        }
    }
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    locale_t c_;
    locale_t previous_ = LC_GLOBAL_LOCALE;
};

lxw_datetime excelTime(const QDateTime& t) {
    const QDate d = t.date();
    const QTime c = t.time();
    return {d.year(), d.month(), d.day(), c.hour(), c.minute(), static_cast<double>(c.second())};
}

class Workbook {
public:
    explicit Workbook(const QString& path)
        : path_(path.toLocal8Bit()), book_(workbook_new(path_.constData())) {}
    ~Workbook() {
        if (book_) workbook_close(book_); // only after a failure: close() hands the book over
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;
    lxw_workbook* get() const { return book_; }
    lxw_error close() {
        lxw_workbook* b = std::exchange(book_, nullptr);
        return workbook_close(b);
    }

private:
    QByteArray path_;
    lxw_workbook* book_;
};

// Width in characters that shows text of this length without cutting it.
double widthFor(qsizetype characters) {
    return std::clamp(static_cast<double>(characters) + 2.0, 10.0, 60.0);
}

} // namespace

ExportResult exportXlsx(const CycleReport& report, const QString& name) {
    const QString path = exportFileName(ExportKind::Workbook, name);
    // The library writes to a named file; it is built in a private folder and then put in place
    // whole, so a failed write never leaves half a workbook under the chosen name.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw Error(texts::tr("Cannot create file \"%1\". %2")
                        .arg(QDir::toNativeSeparators(path), scratch.errorString()));
    const QString tmp = scratch.filePath(QStringLiteral("report.xlsx"));
    {
        const CNumericLocale cNumbers;
        Workbook book(tmp);
        lxw_workbook* wb = book.get();
        if (!wb)
            throw Error(
                texts::tr("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(path), QString()));
        const auto u8 = [](const QString& s) { return s.toUtf8(); };
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Cycle");
        lxw_format* bold = workbook_add_format(wb);
        format_set_bold(bold);
        lxw_format* title = workbook_add_format(wb);
        format_set_bold(title);
        format_set_font_size(title, 14);
        lxw_format* dateTime = workbook_add_format(wb);
        format_set_num_format(dateTime, "yyyy-mm-dd hh:mm:ss");
        format_set_align(dateTime, LXW_ALIGN_LEFT);
        lxw_format* elapsed = workbook_add_format(wb);
        format_set_num_format(elapsed, "[h]:mm:ss");
        lxw_format* number = workbook_add_format(wb);
        format_set_num_format(number, "0.0##");
        lxw_format* headerCell = workbook_add_format(wb);
        format_set_bold(headerCell);
        format_set_bottom(headerCell, LXW_BORDER_THIN);
        format_set_text_wrap(headerCell);
        format_set_align(headerCell, LXW_ALIGN_CENTER);
        format_set_align(headerCell, LXW_ALIGN_VERTICAL_CENTER);
        lxw_format* left = workbook_add_format(wb);
        format_set_align(left, LXW_ALIGN_LEFT);

        lxw_row_t row = 0;
        worksheet_write_string(ws, row++, 0, u8(texts::tr("Cycle report")).constData(), title);
        qsizetype labelWidth = 0, valueWidth = 19;
        const auto label = [&](const QString& text) {
            labelWidth = std::max(labelWidth, text.size());
            worksheet_write_string(ws, row, 0, u8(text).constData(), bold);
        };
        const auto textLine = [&](const QString& l, const QString& v) {
            label(l);
            worksheet_write_string(ws, row++, 1, u8(v).constData(), left);
            valueWidth = std::max(valueWidth, v.size());
        };
        const auto numberLine = [&](const QString& l, double v) {
            label(l);
            worksheet_write_number(ws, row++, 1, v, left);
        };
        const auto timeLine = [&](const QString& l, const QDateTime& t) {
            label(l);
            lxw_datetime x = excelTime(t);
            worksheet_write_datetime(ws, row++, 1, &x, dateTime);
        };
        textLine(texts::tr("Oven"), report.oven);
        textLine(texts::tr("Cycle number"), report.cycleNumber);
        textLine(texts::tr("File"), report.fileName);
        timeLine(texts::tr("Start"), report.start);
        timeLine(texts::tr("End"), report.end);
        textLine(texts::tr("Heating"), report.heating);
        numberLine(texts::tr("Set point [°C]"), report.setPoint);
        numberLine(texts::tr("Consumption") + QStringLiteral(" [") + report.consumptionUnit + u']',
                   report.consumption);
        if (!report.model.isEmpty()) textLine(texts::tr("Oven model"), report.model);
        if (!report.serial.isEmpty()) textLine(texts::tr("Serial number"), report.serial);
        if (report.cure) {
            numberLine(texts::tr("Cure Index [%]"), std::round(report.cure->index * 10) / 10);
            textLine(texts::tr("Cure Index result"),
                     report.cure->met ? texts::tr("met") : texts::tr("not met"));
        }
        if (report.schedule) {
            textLine(texts::tr("Cure schedule"), report.schedule->schedule.name);
            for (const analysis::SeriesCure& c : report.schedule->series)
                numberLine(texts::tr("Cure %1 [%]").arg(c.title), std::round(c.percent * 100) / 100);
        }
        ++row;

        // The table.
        const lxw_row_t headerRow = row;
        worksheet_write_string(ws, headerRow, 0, u8(texts::tr("Date and time")).constData(), headerCell);
        worksheet_write_string(ws, headerRow, 1, u8(texts::tr("Elapsed")).constData(), headerCell);
        for (qsizetype c = 0; c < report.columns.size(); ++c) {
            const QString h = report.columns.at(c).header();
            worksheet_write_string(ws, headerRow, static_cast<lxw_col_t>(c + 2), u8(h).constData(),
                                   headerCell);
            worksheet_set_column(ws, static_cast<lxw_col_t>(c + 2), static_cast<lxw_col_t>(c + 2),
                                 widthFor(h.size()), nullptr);
        }
        worksheet_set_row(ws, headerRow, 30, nullptr);
        row = headerRow + 1;
        for (const ReportRow& r : report.rows) {
            lxw_datetime x = excelTime(r.time);
            worksheet_write_datetime(ws, row, 0, &x, dateTime);
            worksheet_write_number(ws, row, 1, static_cast<double>(r.elapsed) / 86400.0, elapsed);
            for (qsizetype c = 0; c < r.values.size(); ++c)
                if (!std::isnan(r.values.at(c)))
                    worksheet_write_number(ws, row, static_cast<lxw_col_t>(c + 2), r.values.at(c), number);
            ++row;
        }
        const lxw_row_t lastRow = row - 1;
        worksheet_set_column(ws, 0, 0, widthFor(std::max<qsizetype>(labelWidth, 19)), nullptr);
        worksheet_set_column(ws, 1, 1, widthFor(std::max<qsizetype>(valueWidth, 8)), nullptr);
        worksheet_freeze_panes(ws, headerRow + 1, 0);

        // The temperatures as a chart on a sheet of its own.
        lxw_chart* chart = workbook_add_chart(wb, LXW_CHART_LINE);
        chart_title_set_name(
            chart, u8(texts::tr("Cycle %1, oven %2").arg(report.cycleNumber, report.oven)).constData());
        chart_axis_set_name(chart->x_axis, u8(texts::tr("Time")).constData());
        chart_axis_set_name(chart->y_axis, u8(texts::tr("Temperature [°C]")).constData());
        chart_axis_set_num_format(chart->x_axis, "hh:mm");
        chart_axis_set_interval_unit(
            chart->x_axis, static_cast<uint16_t>(std::clamp<qsizetype>(report.rows.size() / 12, 1, 65535)));
        chart_axis_set_interval_tick(
            chart->x_axis, static_cast<uint16_t>(std::clamp<qsizetype>(report.rows.size() / 12, 1, 65535)));
        chart_legend_set_position(chart, LXW_CHART_LEGEND_BOTTOM);
        for (qsizetype c = 0; c < report.columns.size(); ++c) {
            const ReportColumn& col = report.columns.at(c);
            if (col.unit != QStringLiteral("°C")) continue;
            lxw_chart_series* s = chart_add_series(chart, nullptr, nullptr);
            const auto colIndex = static_cast<lxw_col_t>(c + 2);
            chart_series_set_categories(s, "Cycle", headerRow + 1, 0, lastRow, 0);
            chart_series_set_values(s, "Cycle", headerRow + 1, colIndex, lastRow, colIndex);
            chart_series_set_name_range(s, "Cycle", headerRow, colIndex);
            lxw_chart_line line{};
            line.color = col.series >= 0 ? col.color : 0;
            line.width = 1.5;
            chart_series_set_line(s, &line);
        }
        lxw_chartsheet* sheet = workbook_add_chartsheet(wb, "Chart");
        chartsheet_set_chart(sheet, chart);

        const lxw_error error = book.close();
        if (error != LXW_NO_ERROR)
            throw Error(texts::tr("Cannot create file \"%1\". %2")
                            .arg(QDir::toNativeSeparators(path), QString::fromUtf8(lxw_strerror(error))));
    }
    QFile built(tmp);
    if (!built.open(QIODevice::ReadOnly))
        throw Error(
            texts::tr("Cannot read file \"%1\". %2").arg(QDir::toNativeSeparators(tmp), built.errorString()));
    text::writeBytesAtomic(path, built.readAll());
    return {{path}, {texts::tr("Saved the workbook to %1").arg(QDir::toNativeSeparators(path))}};
}

} // namespace zunel::report
