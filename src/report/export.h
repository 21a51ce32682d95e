#pragma once

#include "report/imagefile.h"
#include "cycle/chartmodel.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <array>

namespace zunel::report {

// The ten temperature series that leave the program, in column order: T1, T2 and the eight
// exchanger temperatures.
inline constexpr std::array<int, 10> kExportedSeries = {0, 1, 8, 9, 10, 11, 12, 13, 14, 15};

// What one export wrote and what the window shows afterwards.
struct ExportResult {
    QStringList written;  // paths of the files written, in the order they were written
    QStringList messages; // message boxes, in order
};

// The texts the protocol is filled with: the oven settings tab and today's date.
struct ProtocolFields {
    QString model;                   // ModelPiecaEdit
    QString serial;                  // SerialNumberEdit
    QString today;                   // today's date in the short date format
    std::array<QString, 9> channels; // captions selected in X110 .. X118
};

// A text the user typed as a spreadsheet program takes it as text, never as a formula: one that
// starts with "=", "+", "-" or "@" (also after leading blanks, which a table drops), or with a
// tab or a carriage return, gets an apostrophe in front. Anything else is returned as it is.
QString inertText(const QString& typed);

// The temperature table shared by the spreadsheet and the protocol: two header lines, then one
// row per point of T1 (at least one row, even for an empty chart). A row gets a value cell for
// every shown exported series that has a point there, so cells shift left under the header
// (which always reads T1 to T9) when a series is hidden or shorter.
QStringList temperatureTable(const cycle::ChartModel& model);

// The whole spreadsheet: an HTML table with the office markup a spreadsheet program reads as a
// worksheet. Lower case throughout, as every exported text is.
QStringList spreadsheetLines(const cycle::ChartModel& model);

// The protocol: the template lower-cased, its placeholders filled in this order ("modelxxx",
// "dmg", "serialnumberarea", "x110" .. "x118"; a later placeholder is also replaced inside an
// earlier value), then the chart picture, the open div of the template closed and the
// temperature table. Values are made inert (inertText) and HTML-escaped: a spreadsheet program
// opens the page as a sheet. pictureFile is the picture's file name beside
// the protocol; it is referenced relatively, so it must already be lower case.
QStringList protocolLines(const QStringList& templateLines, const ProtocolFields& fields,
                          const cycle::ChartModel& model, const QString& pictureFile);

// The bytes written for exported lines: CR LF line ends, ASCII only. Anything beyond ASCII
// becomes a numeric character reference, which reads the same whatever charset the page
// declares (the spreadsheet says windows-1252, a protocol template may say anything).
QByteArray exportedBytes(const QStringList& lines);

// Where the protocol's chart picture goes for the name N: N's folder, N's file name in lower
// case, ".jpg". The protocol text is lower-cased, so only a lower-case name is sure to be
// found by that text on a case-sensitive file system.
QString protocolPicturePath(const QString& name);

// The writers behind the save dialog; name is the path the user chose, and the extension is
// appended whatever it already ends with. Each throws Error when a target cannot be written
// (or the protocol template cannot be read); nothing after that step happens then.
ExportResult exportSpreadsheet(const cycle::ChartModel& model, const QString& name);
// name + ".bmp": a picture of the chart, or of whatever the caller grabbed.
ExportResult exportBitmap(const QImage& picture, const QString& name);
// name + ".htm" from programFolder + "Data/Protocol.dat", the chart picture as a JPEG beside it
// (protocolPicturePath), and the three images of programFolder + "Data/" copied into a "Data"
// folder beside it. Trouble with that folder or a copy is reported as a message and the rest
// goes on; the protocol itself is complete by then.
ExportResult exportProtocol(const cycle::ChartModel& model, const QImage& picture,
                            const QString& programFolder, const ProtocolFields& fields, const QString& name);

} // namespace zunel::report
