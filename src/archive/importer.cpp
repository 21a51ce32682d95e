#include "archive/importer.h"
#include "shell/texts.h"

#include "archive/ovenid.h"
#include "archive/summaries.h"
#include "cycle/cyclefile.h"
#include "cycle/cyclelines.h"
#include "cycle/fieldview.h"
#include "shell/error.h"
#include "shell/platform.h"
#include "shell/textfile.h"

#include <QDir>
#include <QHash>
#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <optional>

namespace zunel::archive {

namespace {

const QString& backupFolderName() {
    static const QString name = QStringLiteral("Backup");
    return name;
}

// A name counts as taken even when it is a dangling link: writing through it would land elsewhere.
bool taken(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QByteArray readBytes(const QString& path) {
    QFile file;
    text::openRegularFile(file, path);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Error(texts::tr("Cannot read file \"%1\". %2").arg(path, file.errorString()));
    return bytes;
}

// Whether path is a regular file holding exactly these bytes; an unreadable one does not.
bool holds(const QString& path, const QByteArray& bytes) {
    const QFileInfo info(path);
    if (!info.isFile() || info.isSymLink() || info.size() != bytes.size()) return false;
    try {
        return readBytes(path) == bytes;
    } catch (const Error&) {
        return false;
    }
}

void makeFolder(const QString& path) {
    if (!QDir().mkpath(path)) throw Error(texts::tr("Cannot create folder \"%1\".").arg(path));
}

std::atomic<qint64> g_settleMs{1500};

// A drive file as the import first saw it.
struct Seen {
    qint64 size = -1;
    QDateTime modified;
};
Seen seenNow(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() ? Seen{info.size(), info.lastModified()} : Seen{};
}

// Why converted lines are no whole cycle to archive: a last row cut short, or an empty line
// among the rows (line ends doubled by a copy, CR CR LF), where the chart's loader stops. None when
// they are whole.
std::optional<QString> notWholeReason(const QStringList& lines) {
    if (cycle::cutShortReason(lines))
        return texts::tr("the file ends in the middle of a row: it is still being written or was cut short");
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (lines.at(i).trimmed().isEmpty())
            return texts::tr("line %1 is empty, so the cycle cannot be opened (line ends doubled by a copy?)")
                .arg(i + 1);
    return std::nullopt;
}

// The first data row's oven, or nothing when the file has no data row. Only the fields up to the
// identification are copied out of the row, however long it is.
std::optional<QString> ovenOf(const QStringList& lines) {
    constexpr int kNeeded = cycle::fields::LastIdentification + 1;
    for (const QString& line : lines) {
        if (!cycle::isDataRowLine(line)) continue;
        const cycle::FieldView row(line);
        QStringList fields;
        for (qsizetype i = 0; i < std::min<qsizetype>(row.size(), kNeeded); ++i)
            fields.append(row.at(i).toString());
        return decodeOvenIdentifier(fields);
    }
    return std::nullopt;
}

// Text files hold no NUL and hardly any other control bytes; a two-byte text file has a
// byte-order mark (and NULs in every other byte).
bool looksBinary(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) return false;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 && b != '\t' && b != '\r' && b != '\n' && b != '\f' && b != 0x1A) return true;
    }
    return false;
}

class DriveImport {
public:
    DriveImport(const QString& driveRoot, const QString& programFolder, QChar separator,
                const QString& backupTakenText)
        : drive_(driveRoot), backup_(drive_.filePath(backupFolderName())),
          data_(QDir(archiveFolderOf(programFolder)).path()), separator_(separator),
          backupTakenText_(backupTakenText) {}

    // Handles one file of the drive root; entry tells how far it got when this throws.
    void importFile(ImportedFile& entry) {
        const QString source = drive_.filePath(entry.file);
        const QString backup = QDir(backup_).filePath(entry.file);
        QByteArray original;
        try {
            original = readBytes(source);
        } catch (const Error&) {
            // A second workstation importing the same drive took it meanwhile: it is filed and
            // backed up by that import, not lost, and this one goes on with the next file.
            if (takenByAnotherImport(source, backup)) return;
            throw;
        }
        // Not a cycle: left on the drive as it is, with the reason for the import's summary.
        if (original.isEmpty()) {
            entry.leftReason = emptyFileReason();
            return;
        }
        if (looksBinary(original)) {
            entry.leftReason = binaryFileReason();
            return;
        }
        const QStringList lines = cycle::convertRawLines(text::bytesToLines(original), separator_);
        const std::optional<QString> oven = ovenOf(lines);
        if (!oven) {
            entry.leftReason = notCycleFileReason();
            return;
        }
        entry.oven = *oven;
        // Only a whole file is taken: one still being written (its size or time other than the
        // import first saw, some time before), cut in its last row, or that the chart cannot
        // open, stays on the drive with its reason; its complete copy is taken later.
        const Seen first = seen_.value(entry.file);
        const Seen now = seenNow(source);
        if (first.size != original.size() || now.size != original.size() || now.modified != first.modified) {
            entry.leftReason = stillWrittenReason();
            return;
        }
        if (const std::optional<QString> why = notWholeReason(lines)) {
            entry.leftReason = *why;
            return;
        }

        // Archive first: the drive's file leaves the root only once the archive holds its cycle.
        const QString ovenFolder = QDir(data_).filePath(entry.oven);
        makeFolder(ovenFolder);
        if (!isOvenFolder(QFileInfo(ovenFolder))) {
            entry.leftReason = hiddenOvenFolderReason();
            return;
        }
        const QString target = QDir(ovenFolder).filePath(entry.file);
        const QByteArray converted = text::crlfLines(lines);
        // An archive file is never replaced. The same cycle imported again (put back on the
        // drive, or an import cut short after its archive copy) is in the archive all the same.
        if (!taken(target) && text::writeBytesIfAbsent(target, converted))
            entry.archived = true;
        else if (holds(target, converted))
            entry.alreadyArchived = true;
        else if (isCutCopyOf(target, converted)) {
            // An earlier import took this very cycle cut short: its whole copy takes its place, which
            // loses nothing the archive held.
            text::writeBytesAtomic(target, converted);
            entry.archived = true;
        } else {
            entry.leftReason = archiveTakenReason();
            return;
        }

        // Then off the drive, by way of Backup: the copy there is complete under its final name
        // before the drive's file goes, and an earlier backup of the same name is never replaced.
        makeFolder(backup_);
        if (!taken(backup) && text::writeBytesIfAbsent(backup, original)) {
            if (!QFile::remove(source))
                throw Error(
                    texts::tr("Cannot delete file \"%1\"; it is also in \"%2\".").arg(source, backup));
            entry.backedUp = true;
        } else if (takenByAnotherImport(source, backup)) {
            // Backed up and taken off the drive by the other import.
        } else {
            entry.message = QString(backupTakenText_).replace(QLatin1String("%1"), entry.file);
            entry.leftReason = backupTakenReason();
        }
    }

private:
    // The drive's file is gone from the root and Backup holds it: another import moved it.
    static bool takenByAnotherImport(const QString& source, const QString& backup) {
        return !QFileInfo::exists(source) && QFileInfo(backup).isFile();
    }

    // Whether the archive file is a copy of this cycle cut short: the start of these very bytes,
    // ending in the middle of a row.
    static bool isCutCopyOf(const QString& target, const QByteArray& converted) {
        const QFileInfo info(target);
        if (!info.isFile() || info.isSymLink() || info.size() >= converted.size()) return false;
        try {
            const QByteArray held = readBytes(target);
            return converted.startsWith(held) && cycle::cutShortReason(text::bytesToLines(held)).has_value();
        } catch (const Error&) {
            return false;
        }
    }

public:
    QHash<QString, Seen> seen_; // by name: each drive file as the import first saw it

private:
    QDir drive_;
    QString backup_;
    QString data_;
    QChar separator_;
    QString backupTakenText_;
};

} // namespace

QString driveMarkerName() {
    return QStringLiteral("Zunel.movek");
}

bool holdsDriveMarker(const QString& root) {
    return QFileInfo(QDir(root).filePath(driveMarkerName())).isFile();
}

DriveSearch findDataDrive(const QStringList& removableRoots) {
    DriveSearch search;
    for (const QString& root : removableRoots) {
        if (holdsDriveMarker(root)) {
            search.found = true;
            search.root = root;
            break;
        }
    }
    return search;
}

QStringList ImportResult::messages() const {
    QStringList out;
    for (const ImportedFile& f : files)
        if (!f.message.isEmpty()) out.append(f.message);
    return out;
}

QVector<LeftFile> ImportResult::leftOnDrive() const {
    QVector<LeftFile> out;
    for (const ImportedFile& f : files)
        if (!f.leftReason.isEmpty()) out.append({f.file, f.leftReason});
    return out;
}

QString emptyFileReason() {
    return texts::tr("the file is empty");
}

QString binaryFileReason() {
    return texts::tr("the file is binary, not text");
}

QString notCycleFileReason() {
    return texts::tr("not a cycle file: no line is a data row");
}

QString notRegularFileReason() {
    return QStringLiteral("not a regular file");
}

QString stillWrittenReason() {
    return texts::tr("the file changed while it was imported: it is still being written");
}

void setImportSettleTime(qint64 ms) {
    g_settleMs.store(ms);
}

QString archiveTakenReason() {
    return texts::tr("the archive already holds another file of this name");
}

QString hiddenOvenFolderReason() {
    return texts::tr("its oven folder is a link, hidden or read-only: the oven list would not show it");
}

QString backupTakenReason() {
    return texts::tr("Backup already holds a file of this name");
}

QString defaultBackupTakenText() {
    return texts::tr("Backup already holds %1; the file stays on the drive.");
}

ImportResult importDrive(const QString& driveRoot, const QString& programFolder, QChar decimalSeparator,
                         const ImportProgress& progress, const QString& backupTakenText) {
    ImportResult result;
    DriveImport import(driveRoot, programFolder, decimalSeparator, backupTakenText);
    const QStringList names = listCycleFiles(driveRoot);
    // Every file looked at twice, some time apart: one the controller (or a copy) is still
    // writing has grown by the second look, and stays on the drive.
    for (const QString& name : names)
        import.seen_.insert(name, seenNow(QDir(driveRoot).filePath(name)));
    if (!names.isEmpty() && g_settleMs.load() > 0) QThread::msleep(static_cast<unsigned long>(g_settleMs.load()));
    const int count = static_cast<int>(names.size());
    for (int i = 0; i < count; ++i) {
        result.files.append(ImportedFile{names.at(i), {}, false, false, false, {}, {}});
        try {
            import.importFile(result.files.last());
        } catch (const Error& e) {
            // Stop at the first failure: a pulled drive or a full disk would fail every later file
            // too, and each further file would only add to what the operator has to sort out.
            result.error = e.text();
            break;
        }
        if (progress) progress(i, count);
    }
    if (result.error.isEmpty()) {
        // Folders, FIFOs and devices named like cycle files are never read, but still named.
        const QDir root(driveRoot);
        for (const QString& name : root.entryList(
                 {QStringLiteral("*.csv")}, QDir::Dirs | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
            if (!QFileInfo(root.filePath(name)).isFile())
                result.files.append(ImportedFile{name, {}, false, false, false, {}, notRegularFileReason()});
    }
    return result;
}

QString importSummary(const ImportResult& result) {
    if (result.files.isEmpty() && result.error.isEmpty()) return texts::tr("No cycle files on the drive.");
    // Archived: the archive holds the cycle, whether this import wrote it or found it there.
    const auto archived =
        std::count_if(result.files.cbegin(), result.files.cend(),
                      [](const ImportedFile& f) { return f.archived || f.alreadyArchived; });
    QStringList left;
    for (const LeftFile& f : result.leftOnDrive())
        left.append(QStringLiteral("- ") + f.file + QStringLiteral(": ") + f.reason);
    // The file the import stopped at is still in the drive's root too, for the error's reason.
    if (!result.error.isEmpty() && !result.files.isEmpty()) {
        const ImportedFile& stopped = result.files.last();
        if (!stopped.backedUp && stopped.leftReason.isEmpty())
            left.append(QStringLiteral("- ") + stopped.file + QStringLiteral(": ") + result.error);
    }
    QString text = texts::tr("%1 of %2 files archived.").arg(archived).arg(result.files.size());
    if (!left.isEmpty()) text += u'\n' + texts::tr("Left on the drive:") + u'\n' + left.join(u'\n');
    return text;
}

QStringList convertChosenLines(const QStringList& lines, QChar decimalSeparator) {
    return cycle::convertChosenLines(lines, decimalSeparator);
}

QStringList readChosenFile(const QString& path, QChar decimalSeparator) {
    return convertChosenLines(cycle::readCycleFile(path), decimalSeparator);
}

} // namespace zunel::archive
