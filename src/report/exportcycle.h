#pragma once

#include "report/cyclereport.h"
#include "report/export.h"
#include "shell/platform.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <optional>

// Saving the loaded cycle as one of the save dialog's file types: where the files go, whether
// they may go there, and the writing itself. The window and the companion both come through
// here, so a type means the same files whichever asked for it.
namespace zunel::report {

// The save dialog's file types in the order of its filter list, so the value is its 1-based
// filter index.
enum class ExportKind { Spreadsheet = 1, Bitmap, Protocol, Workbook, Csv, Pdf };

// The type at the save dialog's filter index; nothing for an index it does not have.
std::optional<ExportKind> exportKindAt(int filterIndex);
// The type by the companion's word for it: xls, bmp, protocol, xlsx, csv or pdf.
std::optional<ExportKind> exportKindNamed(QStringView word);
// Whether the type draws the chart (and so needs a chart view, and a GUI application).
bool drawsChart(ExportKind kind);

// The file the type writes for the name the user typed: the spreadsheet, bitmap and protocol
// always append their extension, the workbook, CSV and PDF only when the name lacks it.
QString exportFileName(ExportKind kind, const QString& name);

// Whether a save may go ahead, for the name the user typed.
struct SaveTarget {
    QString path;         // the final file name (exportFileName)
    QStringList files;    // every file the type writes under that name, path first
    QStringList existing; // those of files that exist: the caller asks before replacing them
    QString refusal;      // why nothing may be written, in the program's language; empty when it may
    bool mayWrite() const { return refusal.isEmpty(); }
};

// Checks the files a save of the type would write for the typed name against what is there. A
// report never replaces a file inside archiveFolder (the program's Data folder, also when it is
// reached through a link): that is refused. Any other file that exists goes into `existing`.
// The protocol's template images, copied into a "Data" folder beside it, are not counted:
// they are copies of the program's own.
SaveTarget checkSaveTarget(const QString& name, ExportKind kind, const QString& archiveFolder);

// The question to ask before replacing target.existing, in the program's language.
QString replaceQuestion(const SaveTarget& target);

// What the save dialog's confirmation does with the typed name, for any writer: checkSaveTarget,
// then a refusal is thrown as an Error and nothing is written; files that would be replaced are
// asked about (platform.confirm, replaceQuestion) and a No writes nothing; else write().
ExportResult saveChecked(ExportKind kind, const QString& name, const QString& archiveFolder,
                         Platform& platform, const std::function<ExportResult()>& write);

} // namespace zunel::report
