#include "report/reports.h"

#include "report/exportcycle.h"
#include "report/trendsheet.h"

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
#include <functional>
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
    // constant_memory: rows go to disk as they are finished, so a recording of weeks (a million
    // rows and more) is written without holding every cell; its scratch files go into tmpdir.
    Workbook(const QString& path, const QString& tmpdir)
        : path_(QFile::encodeName(path)), tmpdir_(QFile::encodeName(tmpdir)) {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = tmpdir_.data();
        options.use_zip64 = LXW_TRUE;
        book_ = workbook_new_opt(path_.constData(), &options);
    }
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
    QByteArray path_, tmpdir_;
    lxw_workbook* book_ = nullptr;
};

// Width in characters that shows text of this length without cutting it.
double widthFor(qsizetype characters) {
    return std::clamp(static_cast<double>(characters) + 2.0, 10.0, 60.0);
}

// The most characters (code points) a cell of a workbook holds.
constexpr qsizetype kCellCharacters = 32767;
// Rows of a sheet, the table's header row included.
constexpr lxw_row_t kSheetRows = LXW_ROW_MAX;

// The first `count` code points of text.
QString firstCodePoints(const QString& text, qsizetype count) {
    qsizetype units = 0;
    for (qsizetype points = 0; points < count && units < text.size(); ++points)
        units += text.at(units).isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
    return text.left(units);
}

qsizetype codePoints(const QString& text) {
    return text.toUcs4().size();
}

// A sheet being written, row by row. Every call of the library is checked: a cell the library
// refuses must never leave the workbook silently short of it.
class Sheet {
public:
    Sheet(lxw_workbook* book, const QString& name, const QString& path, QStringList& notes)
        : name_(name), path_(path), notes_(notes) {
        ws_ = workbook_add_worksheet(book, name.toUtf8().constData());
        if (!ws_) fail(LXW_ERROR_MEMORY_MALLOC_FAILED);
    }
    lxw_worksheet* get() const { return ws_; }
    const QString& name() const { return name_; }

    // A text cell; one longer than a cell holds is cut, with "…" at its end, and said so in the
    // notes naming what it is.
    void text(lxw_row_t row, lxw_col_t col, const QString& value, lxw_format* format, const QString& what) {
        QString shown = value;
        if (value.size() > kCellCharacters / 2) { // a cheap look first: most texts are short
            const qsizetype n = codePoints(value);
            if (n > kCellCharacters) {
                shown = firstCodePoints(value, kCellCharacters - 1) + QChar(0x2026);
                char cell[LXW_MAX_CELL_NAME_LENGTH];
                lxw_rowcol_to_cell(cell, row, col);
                notes_.append(
                    texts::tr("%1 is cut to its first %2 of %3 characters (sheet \"%4\", cell %5): a "
                              "cell holds no more.")
                        .arg(what, num::formatInt(kCellCharacters - 1), num::formatInt(n), name_,
                             QString::fromLatin1(cell)));
            }
        }
        check(worksheet_write_string(ws_, row, col, shown.toUtf8().constData(), format));
    }
    void number(lxw_row_t row, lxw_col_t col, double value, lxw_format* format) {
        check(worksheet_write_number(ws_, row, col, value, format));
    }
    void dateTime(lxw_row_t row, lxw_col_t col, const QDateTime& value, lxw_format* format) {
        lxw_datetime x = excelTime(value);
        check(worksheet_write_datetime(ws_, row, col, &x, format));
    }
    void column(lxw_col_t col, double width) { check(worksheet_set_column(ws_, col, col, width, nullptr)); }

    void check(lxw_error error) const {
        if (error != LXW_NO_ERROR) fail(error);
    }

private:
    [[noreturn]] void fail(lxw_error error) const {
        throw Error(texts::tr("Cannot create file \"%1\". %2")
                        .arg(QDir::toNativeSeparators(path_), QString::fromUtf8(lxw_strerror(error))));
    }

    lxw_worksheet* ws_ = nullptr;
    QString name_, path_;
    QStringList& notes_;
};

// The cell formats the program's workbooks share.
struct Formats {
    explicit Formats(lxw_workbook* wb)
        : bold(workbook_add_format(wb)), title(workbook_add_format(wb)), left(workbook_add_format(wb)),
          day(workbook_add_format(wb)), dateTime(workbook_add_format(wb)), elapsed(workbook_add_format(wb)),
          number(workbook_add_format(wb)), headerCell(workbook_add_format(wb)) {
        format_set_bold(bold);
        format_set_bold(title);
        format_set_font_size(title, 14);
        format_set_align(left, LXW_ALIGN_LEFT);
        format_set_num_format(day, "yyyy-mm-dd");
        format_set_align(day, LXW_ALIGN_LEFT);
        format_set_num_format(dateTime, "yyyy-mm-dd hh:mm:ss");
        format_set_align(dateTime, LXW_ALIGN_LEFT);
        format_set_num_format(elapsed, "[h]:mm:ss");
        format_set_num_format(number, "0.0##");
        format_set_bold(headerCell);
        format_set_bottom(headerCell, LXW_BORDER_THIN);
        format_set_text_wrap(headerCell);
        format_set_align(headerCell, LXW_ALIGN_CENTER);
        format_set_align(headerCell, LXW_ALIGN_VERTICAL_CENTER);
    }
    lxw_format *bold, *title, *left, *day, *dateTime, *elapsed, *number, *headerCell;
};

// The library writes to a named file; the workbook is built (by build, in the C locale) in a
// private folder and then put in place at path whole, so a failed write never leaves half a
// workbook under the chosen name.
void writeWorkbook(const QString& path, const std::function<void(lxw_workbook*)>& build) {
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw Error(texts::tr("Cannot create file \"%1\". %2")
                        .arg(QDir::toNativeSeparators(path), scratch.errorString()));
    const QString tmp = scratch.filePath(QStringLiteral("report.xlsx"));
    {
        const CNumericLocale cNumbers;
        Workbook book(tmp, scratch.path());
        if (!book.get())
            throw Error(
                texts::tr("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(path), QString()));
        build(book.get());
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
}

} // namespace

ExportResult exportXlsx(const CycleReport& report, const QString& name) {
    const QString path = exportFileName(ExportKind::Workbook, name);
    QStringList notes; // what the workbook could not hold as it is
    qsizetype extraSheets = 0;
    QStringList continuation;
    const QString firstSheet = QStringLiteral("Cycle");
    writeWorkbook(path, [&](lxw_workbook* wb) {
        Sheet ws(wb, firstSheet, path, notes);
        const Formats formats(wb);
        lxw_format *bold = formats.bold, *title = formats.title, *dateTime = formats.dateTime,
                   *elapsed = formats.elapsed, *number = formats.number, *headerCell = formats.headerCell,
                   *left = formats.left;

        // The table's rows per sheet: the first sheet holds the header block (its title, the
        // lines below, a line saying where the table goes on when it does, and an empty line)
        // above the table's header row; the others hold the header row alone.
        const ReportFields& f = report.fields;
        const QVector<std::pair<QString, QString>> typed{
            {texts::tr("Product or part"), f.product}, {texts::tr("Coating line"), f.line},
            {texts::tr("Paint batch"), f.batch},       {texts::tr("Operator"), f.operatorName},
            {texts::tr("Oven model"), report.model},   {texts::tr("Serial number"), report.serial}};
        const auto typedLines =
            std::count_if(typed.begin(), typed.end(), [](const auto& t) { return !t.second.isEmpty(); });
        const std::optional<CycleVerdict> verdict = cycleVerdict(report);
        qsizetype headerLines = 9 + typedLines + (verdict ? 2 : 0) + (report.cure ? 2 : 0) +
                                (report.schedule ? 1 + report.schedule->series.size() : 0);
        const auto rowsBelow = [](qsizetype lines) { return static_cast<qsizetype>(kSheetRows) - lines - 2; };
        if (report.rows.size() > rowsBelow(headerLines)) ++headerLines;
        const qsizetype firstRows = rowsBelow(headerLines), nextRows = static_cast<qsizetype>(kSheetRows) - 1;
        extraSheets =
            report.rows.size() > firstRows ? (report.rows.size() - firstRows + nextRows - 1) / nextRows : 0;
        for (qsizetype k = 0; k < extraSheets; ++k)
            continuation.append(QStringLiteral("Cycle ") + num::formatInt(k + 2));

        lxw_row_t row = 0;
        ws.text(row++, 0, texts::tr("Cycle report"), title, texts::tr("Cycle report"));
        qsizetype labelWidth = 0, valueWidth = 19;
        const auto label = [&](const QString& text) {
            labelWidth = std::max(labelWidth, text.size());
            ws.text(row, 0, text, bold, text);
        };
        const auto textLine = [&](const QString& l, const QString& v) {
            label(l);
            ws.text(row++, 1, v, left, l);
            valueWidth = std::max(valueWidth, std::min(v.size(), kCellCharacters));
        };
        const auto numberLine = [&](const QString& l, double v) {
            label(l);
            ws.number(row++, 1, v, left);
        };
        const auto timeLine = [&](const QString& l, const QDateTime& t) {
            label(l);
            ws.dateTime(row++, 1, t, dateTime);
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
        for (const auto& [l, v] : typed)
            if (!v.isEmpty()) textLine(l, v);
        if (verdict) {
            textLine(texts::tr("Verdict"), verdict->word);
            textLine(texts::tr("Verdict rule"), verdict->rule);
        }
        if (report.cure) {
            numberLine(texts::tr("Cure Index [%]"), std::round(report.cure->index * 10) / 10);
            textLine(texts::tr("Curing window met"), report.cure->met ? texts::tr("yes") : texts::tr("no"));
        }
        if (report.schedule) {
            textLine(texts::tr("Cure schedule"), report.schedule->schedule.name);
            for (const analysis::ProbeResult& p : report.probes)
                if (p.curePercent)
                    numberLine(texts::tr("Cure %1 [%]").arg(p.name), std::round(*p.curePercent * 100) / 100);
        }
        if (extraSheets > 0)
            textLine(texts::tr("Rows"), texts::tr("%1, on sheet \"%2\" and continued on %3")
                                            .arg(num::formatInt(report.rows.size()), firstSheet,
                                                 continuation.join(QStringLiteral(", "))));
        ++row;
        if (row != static_cast<lxw_row_t>(headerLines + 1)) // the rows per sheet above counted wrong
            throw Error(QStringLiteral("The workbook's header block has %1 lines, not %2")
                            .arg(row - 1)
                            .arg(headerLines));

        // The table: its header row, then a row per data row; a sheet that is full goes on to
        // the next with the same header.
        const auto tableHeader = [&](Sheet& sheet, lxw_row_t at) {
            const QString columnHeader = texts::tr("A column header");
            sheet.text(at, 0, texts::tr("Date and time"), headerCell, columnHeader);
            sheet.text(at, 1, texts::tr("Elapsed"), headerCell, columnHeader);
            for (qsizetype c = 0; c < report.columns.size(); ++c) {
                const QString h = report.columns.at(c).header();
                sheet.text(at, static_cast<lxw_col_t>(c + 2), h, headerCell, columnHeader);
                sheet.column(static_cast<lxw_col_t>(c + 2), widthFor(h.size()));
            }
            sheet.check(worksheet_set_row(sheet.get(), at, 30, nullptr));
            worksheet_freeze_panes(sheet.get(), at + 1, 0);
        };
        const auto tableRows = [&](Sheet& sheet, lxw_row_t at, qsizetype from, qsizetype to) {
            for (qsizetype i = from; i < to; ++i, ++at) {
                const ReportRow& r = report.rows.at(i);
                sheet.dateTime(at, 0, r.time, dateTime);
                sheet.number(at, 1, static_cast<double>(r.elapsed) / 86400.0, elapsed);
                for (qsizetype c = 0; c < r.values.size(); ++c)
                    if (!std::isnan(r.values.at(c)))
                        sheet.number(at, static_cast<lxw_col_t>(c + 2), r.values.at(c), number);
            }
        };
        const lxw_row_t headerRow = row;
        tableHeader(ws, headerRow);
        const qsizetype onFirst = std::min(report.rows.size(), firstRows);
        tableRows(ws, headerRow + 1, 0, onFirst);
        const lxw_row_t lastRow = headerRow + static_cast<lxw_row_t>(std::max<qsizetype>(onFirst, 1));
        ws.column(0, widthFor(std::max<qsizetype>(labelWidth, 19)));
        ws.column(1, widthFor(std::max<qsizetype>(valueWidth, 8)));

        // The temperatures as a chart on a sheet of its own: the first sheet's rows, as one
        // series of a chart reads one range.
        // A scatter on the elapsed time: a line chart's categories are texts to some spreadsheet
        // programs, which then put every point at one place; numbers on both axes read alike.
        lxw_chart* chart = workbook_add_chart(wb, LXW_CHART_SCATTER_STRAIGHT);
        if (!chart) ws.check(LXW_ERROR_MEMORY_MALLOC_FAILED);
        QString chartTitle = texts::tr("Cycle %1, oven %2").arg(report.cycleNumber, report.oven);
        if (extraSheets > 0) chartTitle += u' ' + texts::tr("(the rows of sheet \"%1\")").arg(firstSheet);
        chart_title_set_name(chart, firstCodePoints(chartTitle, 255).toUtf8().constData());
        chart_axis_set_name(chart->x_axis, texts::tr("Elapsed [h:mm]").toUtf8().constData());
        chart_axis_set_name(chart->y_axis, texts::tr("Temperature [°C]").toUtf8().constData());
        // The elapsed column holds days, so a time format reads hours and minutes off it.
        chart_axis_set_num_format(chart->x_axis, "[h]:mm");
        chart_axis_set_min(chart->x_axis, 0);
        if (onFirst > 0) {
            const double last = static_cast<double>(report.rows.at(onFirst - 1).elapsed) / 86400.0;
            if (last > 0) chart_axis_set_max(chart->x_axis, last);
        }
        chart_legend_set_position(chart, LXW_CHART_LEGEND_BOTTOM);
        const QByteArray sheetName = firstSheet.toUtf8();
        for (qsizetype c = 0; c < report.columns.size(); ++c) {
            const ReportColumn& col = report.columns.at(c);
            if (col.unit != QStringLiteral("°C")) continue;
            lxw_chart_series* s = chart_add_series(chart, nullptr, nullptr);
            if (!s) ws.check(LXW_ERROR_MEMORY_MALLOC_FAILED);
            const auto colIndex = static_cast<lxw_col_t>(c + 2);
            chart_series_set_categories(s, sheetName.constData(), headerRow + 1, 1, lastRow, 1);
            chart_series_set_values(s, sheetName.constData(), headerRow + 1, colIndex, lastRow, colIndex);
            chart_series_set_name_range(s, sheetName.constData(), headerRow, colIndex);
            lxw_chart_line line{};
            line.color = col.series >= 0 ? col.color : 0;
            line.width = 1.5;
            chart_series_set_line(s, &line);
            chart_series_set_marker_type(s, LXW_CHART_MARKER_NONE);
        }

        // Rows the first sheet cannot hold go on, in order, on sheets of their own.
        qsizetype done = onFirst;
        for (const QString& sheetName : std::as_const(continuation)) {
            Sheet more(wb, sheetName, path, notes);
            tableHeader(more, 0);
            const qsizetype next = std::min(report.rows.size(), done + nextRows);
            tableRows(more, 1, done, next);
            more.column(0, widthFor(19));
            more.column(1, widthFor(8));
            done = next;
        }

        lxw_chartsheet* sheet = workbook_add_chartsheet(wb, "Chart");
        if (!sheet) ws.check(LXW_ERROR_MEMORY_MALLOC_FAILED);
        ws.check(chartsheet_set_chart(sheet, chart));
    });
    if (extraSheets > 0)
        notes.prepend(
            texts::tr("The table has %1 rows, more than a sheet holds: it goes on from sheet \"%2\" "
                      "on %3. The chart shows the rows of \"%2\".")
                .arg(num::formatInt(report.rows.size()), firstSheet,
                     continuation.join(QStringLiteral(", "))));
    return {{path},
            notes + QStringList{texts::tr("Saved the workbook to %1").arg(QDir::toNativeSeparators(path))}};
}

ExportResult exportTrendXlsx(const TrendSheet& trend, const QString& name) {
    const QString path = exportFileName(ExportKind::Workbook, name);
    QStringList notes;
    writeWorkbook(path, [&](lxw_workbook* wb) {
        Sheet ws(wb, QStringLiteral("Trend"), path, notes);
        const Formats formats(wb);
        lxw_format *bold = formats.bold, *left = formats.left, *day = formats.day,
                   *dateTime = formats.dateTime, *number = formats.number, *headerCell = formats.headerCell;

        lxw_row_t row = 0;
        qsizetype labelWidth = 0, valueWidth = 12;
        for (const TrendFigure& f : trendFigures(trend)) {
            ws.text(row, 0, f.label, bold, f.label);
            labelWidth = std::max(labelWidth, f.label.size());
            if (const auto* t = std::get_if<QString>(&f.value)) {
                ws.text(row, 1, *t, left, f.label);
                valueWidth = std::max(valueWidth, t->size());
            }
            if (const auto* d = std::get_if<double>(&f.value)) ws.number(row, 1, *d, left);
            if (const auto* d = std::get_if<QDate>(&f.value))
                ws.dateTime(row, 1, QDateTime(*d, QTime(0, 0)), day);
            ++row;
        }
        ++row;
        const QStringList columns = trendColumns(trend);
        const lxw_row_t headerRow = row;
        for (qsizetype c = 0; c < columns.size(); ++c)
            ws.text(headerRow, static_cast<lxw_col_t>(c), columns.at(c), headerCell,
                    texts::tr("A column header"));
        worksheet_freeze_panes(ws.get(), headerRow + 1, 0);
        qsizetype ovenWidth = columns.at(0).size(), fileWidth = columns.at(1).size();
        for (const TrendSheetPoint& p : trend.points) {
            ++row;
            ws.text(row, 0, p.oven, nullptr, texts::tr("Oven"));
            ws.text(row, 1, p.file, nullptr, texts::tr("File"));
            ws.dateTime(row, 2, p.start, dateTime);
            ws.number(row, 3, p.value, number);
            ws.text(row, 4, beyondText(p.beyond), nullptr, columns.at(4));
            ovenWidth = std::max(ovenWidth, p.oven.size());
            fileWidth = std::max(fileWidth, p.file.size());
        }
        ws.column(0, widthFor(std::max(labelWidth, ovenWidth)));
        ws.column(1, widthFor(std::max(valueWidth, fileWidth)));
        ws.column(2, widthFor(std::max<qsizetype>(19, columns.at(2).size())));
        ws.column(3, widthFor(columns.at(3).size()));
        ws.column(4, widthFor(columns.at(4).size()));
    });
    return {{path},
            notes + QStringList{texts::tr("Saved the trend to %1").arg(QDir::toNativeSeparators(path))}};
}

} // namespace zunel::report
