#include "report/reports.h"

#include "report/exportcycle.h"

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
    if (!text.contains(separator) && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace

QString withExtension(const QString& name, const QString& extension) {
    return name.endsWith(extension, Qt::CaseInsensitive) ? name : name + extension;
}

QByteArray csvBytes(const CycleReport& report, QChar decimalSeparator) {
    const bool comma = decimalSeparator == u',';
    const QChar separator = comma ? u';' : u',';
    const QChar decimal = comma ? u',' : u'.';
    // The names come from the language file and the series captions; none may read as a formula.
    QStringList header{texts::tr("Date and time"), texts::tr("Elapsed [s]")};
    for (const ReportColumn& c : report.columns)
        header.append(inertText(c.header()));
    QString out;
    const auto addLine = [&](const QStringList& fields) {
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (i > 0) out += separator;
            out += csvField(fields.at(i), separator);
        }
        out += QStringLiteral("\r\n");
    };
    addLine(header);
    QStringList fields;
    for (const ReportRow& row : report.rows) {
        fields.clear();
        fields.append(row.time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
        fields.append(num::formatInt(row.elapsed));
        for (const double v : row.values)
            fields.append(std::isnan(v) ? QString() : num::formatGeneral(v, decimal));
        addLine(fields);
    }
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

ExportResult exportCsv(const CycleReport& report, const QString& name, QChar decimalSeparator) {
    const QString path = exportFileName(ExportKind::Csv, name);
    text::writeBytesAtomic(path, csvBytes(report, decimalSeparator));
    return {{path}, {texts::tr("Saved the table to %1").arg(QDir::toNativeSeparators(path))}};
}

} // namespace zunel::report
