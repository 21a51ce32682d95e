/*
 * Supplies the real machine's answers to Platform: the locale's formats, the clock, the build
 * version and the removable drives. Where the program runs on Windows it asks the system's own
 * calls; elsewhere it uses Qt's locale and storage classes and the kernel's /sys files. The folder
 * helpers that every archive path passes through are here too. Messages, errors and questions only
 * go to stderr, and every question is answered no.
 */
#include "shell/platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStorageInfo>
#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace zunel {

QString BuildVersion::toString() const {
    return QStringLiteral("%1.%2.%3.%4").arg(v1).arg(v2).arg(v3).arg(v4);
}

BuildVersion compiledBuildVersion() {
    return BuildVersion{ZUNEL_VERSION_MAJOR, ZUNEL_VERSION_MINOR, ZUNEL_VERSION_PATCH, ZUNEL_VERSION_TWEAK};
}

QString withTrailingSlash(const QString& folder) {
    QString f = QDir::fromNativeSeparators(folder);
    // Native separators become '/', and any run of trailing slashes is cut to none: "/data//"
    // gives "/data/". The size check keeps "/" as it is, and an empty folder comes out as "/".
    while (f.size() > 1 && f.endsWith(u'/'))
        f.chop(1);
    if (!f.endsWith(u'/')) f += u'/';
    return f;
}

QString archiveFolderOf(const QString& programFolder) {
    return withTrailingSlash(programFolder) + QStringLiteral("Data/");
}

SystemPlatform::SystemPlatform(QString programFolder)
    : folder_(withTrailingSlash(programFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                                        : programFolder)) {}

QChar SystemPlatform::decimalSeparator() const {
#ifdef Q_OS_WIN
    wchar_t buf[8] = {};
    // The count returned includes the terminating null, so more than 1 means at least one
    // character came back; only the first is used.
    if (GetLocaleInfoEx(LOCALE_NAME_SYSTEM_DEFAULT, LOCALE_SDECIMAL, buf, 8) > 1)
        return QChar(static_cast<char16_t>(buf[0]));
    return u'.';
#else
    const QString point = QLocale::system().decimalPoint();
    return point.isEmpty() ? QChar(u'.') : point.at(0);
#endif
}

QString SystemPlatform::shortDateFormat() const {
    return QLocale::system().dateFormat(QLocale::ShortFormat);
}

QString SystemPlatform::longTimeFormat() const {
    return clockTimeFormat(QLocale::system().timeFormat(QLocale::LongFormat));
}

QString clockTimeFormat(const QString& format) {
    // Qt's long format ends in the time zone ("HH:mm:ss t"); the clock of the oven hall is what
    // the user reads, so the zone and the space before it go. Quoted text stays as it is.
    QString out;
    bool quoted = false;
    // Each quote switches quoting and is kept itself; a 't' outside quotes is dropped, and
    // trimming then removes the space left before it.
    for (const QChar c : format) {
        if (c == u'\'') quoted = !quoted;
        if (!quoted && c == u't') continue;
        out += c;
    }
    return out.trimmed();
}

QDate SystemPlatform::today() const {
    return QDate::currentDate();
}

QDateTime SystemPlatform::now() const {
    return QDateTime::currentDateTime();
}

BuildVersion SystemPlatform::buildVersion() const {
#ifdef Q_OS_WIN
    // The version resource of the running executable is what the operator sees in Explorer too.
    BuildVersion v;
    wchar_t path[MAX_PATH];
    if (GetModuleFileNameW(nullptr, path, MAX_PATH) == 0) return v;
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &handle);
    if (size == 0) return v;
    QByteArray data(static_cast<qsizetype>(size), 0);
    if (!GetFileVersionInfoW(path, 0, size, data.data())) return v;
    VS_FIXEDFILEINFO* info = nullptr;
    UINT len = 0;
    if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &len) || !info) return v;
    // The fixed info packs major and minor into the high and low words of dwFileVersionMS, release
    // and build into those of dwFileVersionLS.
    v.v1 = HIWORD(info->dwFileVersionMS);
    v.v2 = LOWORD(info->dwFileVersionMS);
    v.v3 = HIWORD(info->dwFileVersionLS);
    v.v4 = LOWORD(info->dwFileVersionLS);
    return v;
#else
    return compiledBuildVersion();
#endif
}

#ifndef Q_OS_WIN
namespace {
// /sys/class/block/<name>/removable for a disk, or the parent disk's file for a partition.
bool isRemovableBlockDevice(const QString& device) {
    // A volume whose device is not under /dev, such as a network or virtual mount, never counts as
    // removable.
    if (!device.startsWith(QLatin1String("/dev/"))) return false;
    // Resolving links turns a path such as one under /dev/disk/by-label into the kernel's name,
    // say sdb1, which names its /sys entry.
    const QString name = QFileInfo(QFileInfo(device).canonicalFilePath()).fileName();
    if (name.isEmpty()) return false;
    const QString base = QStringLiteral("/sys/class/block/") + name;
    // A whole disk has its own removable file, a partition such as sdb1 has none, so the parent
    // disk's one level up is tried next; the first file that opens decides.
    for (const QString& candidate :
         {base + QStringLiteral("/removable"), base + QStringLiteral("/../removable")}) {
        QFile f(candidate);
        if (f.open(QIODevice::ReadOnly)) return f.readAll().trimmed() == "1";
    }
    return false;
}
} // namespace
#endif

QStringList SystemPlatform::removableDriveRoots() const {
    QStringList roots;
#ifdef Q_OS_WIN
    const DWORD mask = GetLogicalDrives();
    // Bit i of the mask stands for the letter 'A'+i, so bit 4 set means E: exists.
    for (int i = 0; i < 26; ++i) {
        if (!(mask & (1u << i))) continue;
        const wchar_t root[4] = {wchar_t(L'A' + i), L':', L'\\', 0};
        if (GetDriveTypeW(root) == DRIVE_REMOVABLE)
            roots.append(QString(QChar(u'A' + i)) + QStringLiteral(":/"));
    }
#else
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady()) continue;
        if (isRemovableBlockDevice(QString::fromLocal8Bit(volume.device())))
            roots.append(withTrailingSlash(volume.rootPath()));
    }
    // Mounted volumes come in no set order; sorting makes the list the same from call to call.
    roots.sort();
#endif
    return roots;
}

void SystemPlatform::showMessage(const QString& text) {
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

void SystemPlatform::showError(const QString& text) {
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

bool SystemPlatform::confirm(const QString& text) {
    std::fprintf(stderr, "%s\n", qPrintable(text));
    return false;
}

} // namespace zunel
