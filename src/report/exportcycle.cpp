#include "report/exportcycle.h"

#include "report/reports.h"
#include "shell/error.h"
#include "shell/texts.h"

#include <QDir>
#include <QFileInfo>

namespace zunel::report {

namespace {

struct KindInfo {
    ExportKind kind;
    const char* word;
    const char* extension;
    bool alwaysAppended; // the extension is added whatever the name ends with
    bool drawsChart;
};

constexpr KindInfo kKinds[] = {
    {ExportKind::Spreadsheet, "xls", ".xls", true, false},
    {ExportKind::Bitmap, "bmp", ".bmp", true, true},
    {ExportKind::Protocol, "protocol", ".htm", true, true},
    {ExportKind::Workbook, "xlsx", ".xlsx", false, false},
    {ExportKind::Csv, "csv", ".csv", false, false},
    {ExportKind::Pdf, "pdf", ".pdf", false, true},
};

const KindInfo& infoOf(ExportKind kind) {
    for (const KindInfo& k : kKinds)
        if (k.kind == kind) return k;
    throw Error(QStringLiteral("Unknown export type %1").arg(static_cast<int>(kind)));
}

#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseSensitive;
#endif

// Whether the entry path names lies in folder or below it. The entry itself is not followed:
// a save renames its new file over the name, so a link there is replaced, not what it points
// to. Its folder is followed, as writing into it writes wherever it leads.
bool liesIn(const QString& path, const QString& canonicalFolder) {
    if (canonicalFolder.isEmpty()) return false;
    const QString parent = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    if (parent.isEmpty()) return false; // no such folder: nothing of it can be replaced
    return parent.compare(canonicalFolder, kFileNameCase) == 0 ||
           parent.startsWith(canonicalFolder + u'/', kFileNameCase);
}

// An entry of that name, a dangling link included: a save would replace it.
bool entryExists(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

std::optional<ExportKind> exportKindAt(int filterIndex) {
    for (const KindInfo& k : kKinds)
        if (static_cast<int>(k.kind) == filterIndex) return k.kind;
    return std::nullopt;
}

std::optional<ExportKind> exportKindNamed(QStringView word) {
    for (const KindInfo& k : kKinds)
        if (word == QLatin1String(k.word)) return k.kind;
    return std::nullopt;
}

bool drawsChart(ExportKind kind) {
    return infoOf(kind).drawsChart;
}

QString exportFileName(ExportKind kind, const QString& name) {
    const KindInfo& k = infoOf(kind);
    const QString extension = QString::fromLatin1(k.extension);
    return k.alwaysAppended ? name + extension : withExtension(name, extension);
}

SaveTarget checkSaveTarget(const QString& name, ExportKind kind, const QString& archiveFolder) {
    SaveTarget target;
    target.path = exportFileName(kind, name);
    target.files.append(target.path);
    if (kind == ExportKind::Protocol) target.files.append(protocolPicturePath(name));
    const QString archive = QFileInfo(archiveFolder).canonicalFilePath();
    for (const QString& file : std::as_const(target.files)) {
        const bool exists = entryExists(file);
        // A new file beside the archive's cycles is written, unless the archive would take it for
        // a cycle: it lists every ".csv" of an oven folder, whatever the case (P0002.CSV).
        const bool listedAsCycle = file.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive);
        if ((exists || listedAsCycle) && liesIn(file, archive)) {
            target.refusal =
                exists ? texts::tr("\"%1\" belongs to the program's archive, and a report never replaces a file "
                                   "there. Choose another name or folder.")
                             .arg(QDir::toNativeSeparators(file))
                       : texts::tr("\"%1\" would lie in the program's archive, which would list it as a "
                                   "cycle. Choose another folder.")
                             .arg(QDir::toNativeSeparators(file));
            return target;
        }
        if (exists) target.existing.append(file);
    }
    return target;
}

QString replaceQuestion(const SaveTarget& target) {
    QStringList shown;
    for (const QString& file : target.existing)
        shown.append(QDir::toNativeSeparators(file));
    if (shown.size() == 1)
        return texts::tr("\"%1\" already exists.\nDo you want to replace it?").arg(shown.first());
    return texts::tr("These files already exist:\n%1\nDo you want to replace them?").arg(shown.join(u'\n'));
}

ExportResult saveChecked(ExportKind kind, const QString& name, const QString& archiveFolder,
                         Platform& platform, const std::function<ExportResult()>& write) {
    const SaveTarget target = checkSaveTarget(name, kind, archiveFolder);
    if (!target.mayWrite()) throw Error(target.refusal);
    if (!target.existing.isEmpty() && !platform.confirm(replaceQuestion(target))) return {};
    return write();
}

} // namespace zunel::report
