#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

// Bringing cycles in from the controller's data drive, and opening a single chosen file. Plain
// results only: the window decides what to show and never waits on a dialog from here.
namespace zunel::archive {

// The file that marks a controller's data drive, in the drive's root.
QString driveMarkerName();

struct DriveSearch {
    bool found = false;
    QString root; // the drive root holding the marker, as given; empty when none does
};

// The first of the removable drive roots (in the order given) whose root holds the marker file.
// The search stops there: a later drive without the marker must not undo the find.
DriveSearch findDataDrive(const QStringList& removableRoots);

// True when the folder holds the marker file.
bool holdsDriveMarker(const QString& root);

// What happened to one "*.csv" of the drive root.
struct ImportedFile {
    QString file;                 // name in the drive root
    QString oven;                 // the oven folder it belongs to; empty when the file has no data row
    bool archived = false;        // written to Data/<oven>/ by this import
    bool alreadyArchived = false; // Data/<oven>/ held the very same converted file already
    bool backedUp = false;        // moved to the drive's Backup folder by this import
    QString message;              // a text the window shows, empty when there is nothing to say
    QString leftReason;           // why the file is still in the drive root, in words; empty when it left
};

// A file the import left in the drive root, and why.
struct LeftFile {
    QString file;
    QString reason;
};

struct ImportResult {
    QVector<ImportedFile> files; // in the order handled; the file the import stopped at included
    QString error;               // set when the import stopped; files after that one were not touched

    // The per-file messages, in order.
    QStringList messages() const;
    // Every file still in the drive root after the import, with the reason, in order: files
    // that are empty, binary or no cycle files, those the archive could not take and those
    // whose backup name was taken; then
    // what is named like a cycle file but is no regular file (a folder, a FIFO). Files
    // after the one the import stopped at are not listed (they were not looked at).
    QVector<LeftFile> leftOnDrive() const;
};

// Called after each file: index of that file (from 0) and the number of files.
using ImportProgress = std::function<void(int index, int count)>;

// Shown when Backup already holds a file of the same name; "%1" is the file name.
QString defaultBackupTakenText();

// Why a file stays on the drive unread: it is empty, binary (not text) or holds no data row.
QString emptyFileReason();
QString binaryFileReason();
QString notCycleFileReason();
QString notRegularFileReason(); // a folder, FIFO or device named like a cycle file
QString backupTakenReason();
QString archiveTakenReason();     // the oven folder holds another file of the same name
QString stillWrittenReason();     // the file grew or changed between the import's two looks at it

// How long the import waits between its first look at the drive's files and the second (1.5 s);
// for tests, which set it to 0 unless they write a file meanwhile.
void setImportSettleTime(qint64 ms);
QString hiddenOvenFolderReason(); // the oven folder exists but the oven list would not show it

// Imports every "*.csv" of driveRoot (name order, case ignored) into programFolder's Data folder.
// For each file: convert it (normalise with decimalSeparator, lower case); without a data row it
// stays on the drive untouched; otherwise its oven is decoded from the first data row and its
// converted lines are written to Data/<oven>/<name>. Only once the archive holds the cycle
// (written now, or the same bytes there already) is the file copied into <driveRoot>/Backup (never
// over an existing backup) and, the copy complete under its final name, deleted from the drive
// root. A file stays in the drive root, with its reason, when the archive holds another file of
// its name, when its oven folder is one the oven list does not show (isOvenFolder), or when its
// name is taken in Backup (then with backupTakenText as its message; it is archived all the same).
//
// Whatever fails, a file's original bytes are either in the drive root or complete in Backup, and
// an archive file is either absent or complete; no temporary file is left. A file leaves the
// drive root only when the archive holds it. The first failure stops the import
// (ImportResult::error). A file that a second import of the same drive (another workstation) moved
// to Backup meanwhile is that import's: it is passed over, neither a failure nor left on the drive.
ImportResult importDrive(const QString& driveRoot, const QString& programFolder, QChar decimalSeparator,
                         const ImportProgress& progress = {},
                         const QString& backupTakenText = defaultBackupTakenText());

// What the window says when an import ends: how many files were archived, and each file left
// in the drive's root with the reason it stayed there.
QString importSummary(const ImportResult& result);

// The lines the cycle loader gets for a file chosen in the file dialog: a controller file is
// converted as by the import; a file already in archive form (a line holding ";") is only
// lower-cased, since normalising it again would turn decimal commas into field separators.
QStringList convertChosenLines(const QStringList& lines, QChar decimalSeparator);

// Reads the chosen file (byte-order mark honoured) and converts it as above. Throws Error when
// the file cannot be read.
QStringList readChosenFile(const QString& path, QChar decimalSeparator);

} // namespace zunel::archive
