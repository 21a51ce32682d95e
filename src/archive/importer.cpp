#include "archive/importer.h"

#include "archive/ovenid.h"
#include "archive/summaries.h"
#include "cycle/cyclefile.h"
#include "cycle/cyclelines.h"
#include "shell/error.h"
#include "shell/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Cannot read file \"%1\". %2").arg(path, file.errorString()));
    return bytes;
}

void makeFolder(const QString& path) {
    if (!QDir().mkpath(path)) throw Error(QStringLiteral("Cannot create folder \"%1\".").arg(path));
}

// The first data row's oven, or nothing when the file has no data row.
std::optional<QString> ovenOf(const QStringList& lines) {
    for (const QString& line : lines)
        if (cycle::isDataRowLine(line)) return decodeOvenIdentifier(cycle::splitFields(line));
    return std::nullopt;
}

class DriveImport {
public:
    DriveImport(const QString& driveRoot, const QString& programFolder, QChar separator,
                const QString& backupTakenText)
        : drive_(driveRoot), backup_(drive_.filePath(backupFolderName())),
          data_(QDir(programFolder).filePath(QStringLiteral("Data"))), separator_(separator),
          backupTakenText_(backupTakenText) {}

    // Handles one file of the drive root; entry tells how far it got when this throws.
    void importFile(ImportedFile& entry) {
        const QString source = drive_.filePath(entry.file);
        const QByteArray original = readBytes(source);
        const QStringList lines =
            cycle::convertRawLines(text::splitLines(text::decode(original)), separator_);
        const std::optional<QString> oven = ovenOf(lines);
        if (!oven) return; // not a cycle: left on the drive as it is
        entry.oven = *oven;

        // Back up first: from here on the original bytes are on the drive, in the root or in Backup.
        makeFolder(backup_);
        const QString backup = QDir(backup_).filePath(entry.file);
        if (!taken(backup) && text::writeBytesIfAbsent(backup, original)) {
            // The copy is complete under its final name; only now may the drive's file go.
            if (!QFile::remove(source))
                throw Error(
                    QStringLiteral("Cannot delete file \"%1\"; it is also in \"%2\".").arg(source, backup));
            entry.backedUp = true;
        } else {
            // An earlier backup of the same name is never replaced; the file waits in the root.
            entry.message = QString(backupTakenText_).replace(QLatin1String("%1"), entry.file);
        }

        try {
            const QString ovenFolder = QDir(data_).filePath(entry.oven);
            makeFolder(ovenFolder);
            const QString target = QDir(ovenFolder).filePath(entry.file);
            entry.archived = !taken(target) && text::writeLinesIfAbsent(target, lines);
        } catch (const Error&) {
            // Put the file back where the next import looks, rather than leave it only in Backup
            // with nothing archived. If even that fails, it is still whole in Backup.
            if (entry.backedUp && text::renameNoReplace(backup, source)) entry.backedUp = false;
            throw;
        }
    }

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
            search.button = ButtonLook{false, 0, 255, 0};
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

QString defaultBackupTakenText() {
    return QStringLiteral("Backup already holds %1; the file stays on the drive.");
}

ImportResult importDrive(const QString& driveRoot, const QString& programFolder, QChar decimalSeparator,
                         const ImportProgress& progress, const QString& backupTakenText) {
    ImportResult result;
    DriveImport import(driveRoot, programFolder, decimalSeparator, backupTakenText);
    const QStringList names = listCycleFiles(driveRoot);
    const int count = static_cast<int>(names.size());
    for (int i = 0; i < count; ++i) {
        result.files.append(ImportedFile{names.at(i), {}, false, false, {}});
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
    return result;
}

QStringList convertChosenLines(const QStringList& lines, QChar decimalSeparator) {
    return cycle::convertChosenLines(lines, decimalSeparator);
}

QStringList readChosenFile(const QString& path, QChar decimalSeparator) {
    return convertChosenLines(cycle::readCycleFile(path), decimalSeparator);
}

} // namespace zunel::archive
