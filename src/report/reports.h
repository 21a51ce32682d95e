#pragma once

#include "report/cyclereport.h"
#include "report/export.h"

#include <QByteArray>
#include <QChar>
#include <QString>

// The cycle reports beside the three exports of the save dialog: a workbook with a chart, a CSV
// table and a PDF report for the customer. Each takes the report gathered by buildReport.

namespace zunel::report {

// name with the extension, unless it already ends with it (in any case).
QString withExtension(const QString& name, const QString& extension);

// RFC 4180 text: a header line with names and units, then a line per row with the ISO 8601
// date and time, the elapsed seconds and the values. A program that writes "," as its decimal
// separator gets ";" between fields; otherwise "," separates and "." is the decimal point. UTF-8
// with a byte-order mark, CR LF line ends.
QByteArray csvBytes(const CycleReport& report, QChar decimalSeparator);
// Writes name + ".csv".
ExportResult exportCsv(const CycleReport& report, const QString& name, QChar decimalSeparator);

// The workbook: sheet "Cycle" with the header block and the table (date-time cells, elapsed time,
// a numeric column per series), and a line chart of the temperature series on a sheet of its
// own. Writes name + ".xlsx".
ExportResult exportXlsx(const CycleReport& report, const QString& name);

} // namespace zunel::report
