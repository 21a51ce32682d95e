/*
 * Writes cycle reports and trend sheets as CSV: UTF-8 with a byte order mark, CR LF line ends,
 * fields quoted only when needed. A comma decimal separator switches the field separator to a
 * semicolon, so a number like 1,5 stays one field. Names are passed through inertText. Each export
 * builds all its bytes first, writes them atomically to exportFileName's path, and returns a
 * message with the native path.
 */
#include "report/reports.h"

#include "report/exportcycle.h"
#include "report/trendsheet.h"

#include "shell/numbers.h"
#include "shell/textfile.h"
#include "shell/texts.h"

#include <QDir>
#include <cmath>

namespace zunel::report {

namespace {

// A field as RFC 4180 wants it: quoted when it holds the separator, a quote or a line break,
// with its quotes doubled.
QString csvField(const QString& text, QChar separator) {
    // Text with no separator, quote, CR or LF goes out unchanged. With ';' as separator, a;b
    // becomes "a;b", and say "x" becomes "say ""x""".
    if (!text.contains(separator) && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// Fields joined into one line with CR LF at its end, each quoted as it needs.
void addCsvLine(QString& out, const QStringList& fields, QChar separator) {
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0) out += separator;
        out += csvField(fields.at(i), separator);
    }
    // Every line ends in CR LF, the last one included.
    out += QStringLiteral("\r\n");
}

QByteArray withByteOrderMark(const QString& text) {
    // The three prefixed bytes are the UTF-8 byte order mark.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace

QString withExtension(const QString& name, const QString& extension) {
    // The check ignores case, so out.CSV keeps its name while out becomes out.csv.
    return name.endsWith(extension, Qt::CaseInsensitive) ? name : name + extension;
}

QByteArray csvBytes(const CycleReport& report, QChar decimalSeparator) {
    // Only ',' selects semicolon fields and comma decimals; any other character gives comma fields
    // and '.' decimals.
    const bool comma = decimalSeparator == u',';
    const QChar separator = comma ? u';' : u',';
    const QChar decimal = comma ? u',' : u'.';
    // The names come from the language file and the series captions; none may read as a formula.
    QStringList header{texts::tr("Date and time"), texts::tr("Elapsed [s]")};
    for (const ReportColumn& c : report.columns)
        header.append(inertText(c.header()));
    QString out;
    const auto addLine = [&](const QStringList& fields) { addCsvLine(out, fields, separator); };
    addLine(header);
    QStringList fields;
    // One line per row: time, elapsed seconds, then one field per column in report.columns order.
    // A NaN, for a column with no point at that row, becomes an empty field.
    for (const ReportRow& row : report.rows) {
        fields.clear();
        // Written without a zone, as the row's wall clock reads.
        fields.append(row.time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
        fields.append(num::formatInt(row.elapsed));
        for (const double v : row.values)
            fields.append(std::isnan(v) ? QString() : num::formatGeneral(v, decimal));
        addLine(fields);
    }
    return withByteOrderMark(out);
}

ExportResult exportCsv(const CycleReport& report, const QString& name, QChar decimalSeparator) {
    const QString path = exportFileName(ExportKind::Csv, name);
    // The bytes are complete before writing starts, so a failure while building them leaves no
    // file.
    text::writeBytesAtomic(path, csvBytes(report, decimalSeparator));
    return {{path}, {texts::tr("Saved the table to %1").arg(QDir::toNativeSeparators(path))}};
}

QByteArray trendCsvBytes(const TrendSheet& sheet, QChar decimalSeparator) {
    const bool comma = decimalSeparator == u',';
    const QChar separator = comma ? u';' : u',';
    const QChar decimal = comma ? u',' : u'.';
    const auto numberText = [&](double v) { return num::formatGeneral(v, decimal); };
    QString out;
    // Oven and file names come from folders anyone may name: none may read as a formula.
    for (const TrendFigure& f : trendFigures(sheet)) {
        QString value;
        // The value is filled from whichever alternative the figure holds: text, number or date.
        // Any other alternative leaves the field empty.
        if (const auto* t = std::get_if<QString>(&f.value)) value = inertText(*t);
        if (const auto* d = std::get_if<double>(&f.value)) value = numberText(*d);
        if (const auto* day = std::get_if<QDate>(&f.value)) value = day->toString(Qt::ISODate);
        addCsvLine(out, {f.label, value}, separator);
    }
    out += QStringLiteral("\r\n");
    // The header of the points table; each point line below has oven, file, start, value and
    // beyond, in that order.
    addCsvLine(out, trendColumns(sheet), separator);
    for (const TrendSheetPoint& p : sheet.points)
        addCsvLine(out,
                   {inertText(p.oven), inertText(p.file),
                    p.start.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")), numberText(p.value),
                    beyondText(p.beyond)},
                   separator);
    return withByteOrderMark(out);
}

ExportResult exportTrendCsv(const TrendSheet& sheet, const QString& name, QChar decimalSeparator) {
    const QString path = exportFileName(ExportKind::Csv, name);
    text::writeBytesAtomic(path, trendCsvBytes(sheet, decimalSeparator));
    return {{path}, {texts::tr("Saved the trend to %1").arg(QDir::toNativeSeparators(path))}};
}

} // namespace zunel::report
