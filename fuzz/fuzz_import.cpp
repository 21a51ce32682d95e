// The import of a controller's drive built from the input: a few files named like cycles (raw
// bytes, or controller rows with fields replaced), folders and FIFOs of such names, earlier
// Backup copies, earlier archive files and odd oven folders. Whatever the drive holds:
// - no original is lost: its bytes are whole in the drive root or, once it left, in Backup;
// - a file off the drive is archived: the archive holds its converted lines;
// - an archived file lies directly in an oven folder the oven list shows, under Data;
// - nothing written before is changed (but for an archive copy of the very cycle cut short, which
//   its whole copy replaces), and nothing is left over (no temporary files).
#include "archive/importer.h"
#include "archive/ovenid.h"
#include "archive/summaries.h"
#include "cycle/cyclefile.h"
#include "fuzzinput.h"
#include "shell/textfile.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <fuzzer/FuzzedDataProvider.h>
#include <map>
#include <sys/stat.h>

namespace {

using namespace zunel;

const char* const kNames[] = {"P0001.csv", "P0002.csv", "p0001.csv", "Q.CSV"};
const char* const kOvens[] = {"piec01olej", "0"};

void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        fuzz::mismatch("cannot set up the drive");
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

bool isRegular(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink();
}

// A controller's file of a few rows of the oven "piec01olej", with fields replaced as the input
// says: the identification, the heating type, anything.
QByteArray controllerFile(FuzzedDataProvider& in) {
    QStringList header;
    header << QStringLiteral("m");
    for (int i = 1; i <= 88; ++i)
        header << (i == 6 ? QStringLiteral("l") : QString::number(i));
    QStringList row(89, QStringLiteral("0"));
    const std::pair<int, const char*> set[] = {
        {0, "1"},     {1, "180.5"}, {2, "179.9"}, {3, "6"},     {4, "5"},
        {6, "1.250"}, {7, "2"},     {53, "24"},   {54, "3"},    {55, "7"},
        {75, "xixp"}, {76, "xcxe"}, {77, "x1x0"}, {78, "xlxo"}, {79, "xjxe"},
    };
    for (const auto& [field, text] : set)
        row[field] = QString::fromLatin1(text);
    QVector<QStringList> rows(in.ConsumeIntegralInRange(1, 4), row);
    const int replacements = in.ConsumeIntegralInRange(0, 6);
    for (int r = 0; r < replacements; ++r) {
        const int which = in.ConsumeIntegralInRange(-1, static_cast<int>(rows.size()) - 1);
        const int field = in.ConsumeIntegralInRange(0, 95);
        const QString value =
            QString::fromLatin1(QByteArray::fromStdString(in.ConsumeRandomLengthString(12)));
        for (int i = 0; i < rows.size(); ++i) {
            if (which >= 0 && which != i) continue;
            while (rows[i].size() <= field)
                rows[i].append(QString());
            rows[i][field] = value;
        }
    }
    static const char* const ends[] = {"\r\n", "\n", "\r"};
    const char* end = ends[in.ConsumeIntegralInRange(0, 2)];
    QByteArray bytes;
    if (in.ConsumeBool()) bytes += header.join(u',').toLatin1() + end;
    for (const QStringList& r : rows)
        bytes += r.join(u',').toLatin1() + end;
    if (in.ConsumeBool()) bytes.chop(in.ConsumeIntegralInRange<qsizetype>(0, bytes.size()));
    return bytes;
}

// The oven the import should file these bytes under, found as the oven list's reader would.
QString ovenOf(const QByteArray& bytes, QChar separator) {
    const QStringList lines = cycle::convertRawLines(text::bytesToLines(bytes), separator);
    for (const QString& line : lines)
        if (cycle::isDataRowLine(line)) return archive::decodeOvenIdentifier(cycle::splitFields(line));
    return {};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const QChar separator = in.ConsumeBool() ? u',' : u'.';
    const QString root = fuzz::workFolder() + QStringLiteral("/import");
    QDir(root).removeRecursively();
    const QString drive = root + QStringLiteral("/drive"), program = root + QStringLiteral("/program"),
                  data_ = program + QStringLiteral("/Data"), backup = drive + QStringLiteral("/Backup");
    QDir().mkpath(drive);
    QDir().mkpath(data_);
    put(drive + QStringLiteral("/Zunel.movek"), {});

    // An odd oven folder: a link to another folder, read-only (root writes there all the same),
    // or a file where the folder would go.
    const QString oddOven = data_ + u'/' + QString::fromLatin1(kOvens[in.ConsumeIntegralInRange(0, 1)]);
    switch (in.ConsumeIntegralInRange(0, 4)) {
    case 1:
        QDir().mkpath(data_ + QStringLiteral("/elsewhere"));
        QFile::link(data_ + QStringLiteral("/elsewhere"), oddOven);
        break;
    case 2:
        QDir().mkpath(oddOven);
        ::chmod(QFile::encodeName(oddOven).constData(), 0555);
        break;
    case 3:
        put(oddOven, "not a folder");
        break;
    default:
        break;
    }

    std::map<QString, QByteArray> originals; // regular files of the drive root
    std::map<QString, QByteArray> before;    // files laid out before the import, by path
    QSet<QString> laidOut;                   // every path made before the import
    const int files = in.ConsumeIntegralInRange(1, 4);
    for (int i = 0; i < files; ++i) {
        const QString name = QString::fromLatin1(kNames[in.ConsumeIntegralInRange(0, 3)]);
        const QString path = drive + u'/' + name;
        if (laidOut.contains(path)) continue;
        laidOut.insert(path);
        QByteArray bytes;
        switch (in.ConsumeIntegralInRange(0, 3)) {
        case 0:
            bytes = QByteArray::fromStdString(in.ConsumeRandomLengthString(4096));
            break;
        case 1:
            bytes = controllerFile(in);
            break;
        case 2:
            ::mkfifo(QFile::encodeName(path).constData(), 0644);
            continue;
        default:
            QDir().mkpath(path);
            continue;
        }
        put(path, bytes);
        originals[name] = bytes;
        // An earlier backup of the name: the same bytes, others, or a folder.
        const QString backupPath = backup + u'/' + name;
        switch (in.ConsumeIntegralInRange(0, 3)) {
        case 1:
        case 2:
            QDir().mkpath(backup);
            before[backupPath] = in.ConsumeBool() ? bytes : QByteArray("an earlier cycle");
            put(backupPath, before[backupPath]);
            laidOut.insert(backupPath);
            break;
        case 3:
            QDir().mkpath(backupPath);
            laidOut.insert(backupPath);
            break;
        default:
            break;
        }
        // An earlier archive file of the name in the oven the file decodes to: the very
        // converted file, another one, or a folder.
        const QString oven = ovenOf(bytes, separator);
        const QFileInfo ovenFolder(data_ + u'/' + oven);
        if (oven.isEmpty() || (ovenFolder.exists() && !ovenFolder.isDir())) continue;
        const QString archivePath = data_ + u'/' + oven + u'/' + name;
        const int earlier = in.ConsumeIntegralInRange(0, 3);
        if (earlier == 0) continue;
        QDir().mkpath(data_ + u'/' + oven);
        laidOut.insert(archivePath);
        if (earlier == 3) {
            QDir().mkpath(archivePath);
            continue;
        }
        before[archivePath] =
            earlier == 1 ? text::crlfLines(cycle::convertRawLines(text::bytesToLines(bytes), separator))
                         : QByteArray("another cycle");
        put(archivePath, before[archivePath]);
    }
    QDirIterator made(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (made.hasNext())
        laidOut.insert(made.next());

    // The import's second look at each file comes at once: nothing writes the drive meanwhile.
    archive::setImportSettleTime(0);
    const archive::ImportResult result = archive::importDrive(drive, program, separator);

    std::map<QString, const archive::ImportedFile*> entries;
    for (const archive::ImportedFile& f : result.files)
        entries[f.file] = &f;
    QSet<QString> allowed = laidOut;
    allowed << backup << data_;
    for (const auto& [name, bytes] : originals) {
        const QString path = drive + u'/' + name, backupPath = backup + u'/' + name;
        const auto found = entries.find(name);
        const archive::ImportedFile* entry = found == entries.end() ? nullptr : found->second;
        const QByteArray converted =
            text::crlfLines(cycle::convertRawLines(text::bytesToLines(bytes), separator));
        if (entry && !entry->oven.isEmpty()) {
            const QString folder = data_ + u'/' + entry->oven;
            allowed << folder << folder + u'/' + name;
            if (entry->archived || entry->alreadyArchived) {
                if (entry->oven != QLatin1String("0") && !archive::isOvenName(entry->oven))
                    fuzz::mismatch("archived under a name that is no oven");
                if (!archive::isOvenFolder(QFileInfo(folder)))
                    fuzz::mismatch("archived where the list does not look");
                if (!isRegular(folder + u'/' + name) || bytesOf(folder + u'/' + name) != converted)
                    fuzz::mismatch("the archive does not hold the converted file");
            }
            const auto earlier = before.find(folder + u'/' + name);
            if (entry->archived && earlier != before.end()) {
                const bool cutCopy = converted.startsWith(earlier->second) &&
                                     cycle::cutShortReason(text::bytesToLines(earlier->second)).has_value();
                if (!cutCopy) fuzz::mismatch("an archive file replaced");
                before.erase(earlier); // replaced by its whole copy, as it should be
            }
        }
        allowed << backupPath;
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
            if (!isRegular(path) || bytesOf(path) != bytes) fuzz::mismatch("the drive's file changed");
            if (entry && entry->backedUp) fuzz::mismatch("backed up but still in the root");
        } else {
            if (!isRegular(backupPath) || bytesOf(backupPath) != bytes) fuzz::mismatch("an original lost");
            if (before.count(backupPath)) fuzz::mismatch("an earlier backup replaced");
            if (!entry || !entry->backedUp || !(entry->archived || entry->alreadyArchived))
                fuzz::mismatch("off the drive without being archived");
        }
    }
    for (const auto& [path, bytes] : before)
        if (!isRegular(path) || bytesOf(path) != bytes) fuzz::mismatch("an earlier file changed");
    QDirIterator after(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (after.hasNext()) {
        const QString path = after.next();
        if (!allowed.contains(path)) {
            fprintf(stderr, "left over: %s\n", qPrintable(path));
            fuzz::mismatch("something left over");
        }
    }
    // Folders and FIFOs named like cycles are still there, and named.
    for (const QString& path : laidOut) {
        const QString name = QFileInfo(path).fileName();
        if (QFileInfo(path).path() != drive || originals.count(name) ||
            !name.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
            continue;
        if (!QFileInfo::exists(path)) fuzz::mismatch("a folder or FIFO went");
        if (result.error.isEmpty() && !entries.count(name)) fuzz::mismatch("not named");
    }
    ::chmod(QFile::encodeName(oddOven).constData(), 0755);
    QDir(root).removeRecursively();
    return 0;
}
