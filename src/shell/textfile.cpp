#include "shell/textfile.h"
#include "shell/texts.h"

#include "shell/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>
#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#include <QStringDecoder>
#include <algorithm>
#include <mutex>

namespace zunel::text {

namespace {

const char16_t kWindows1250High[128] = {
    0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021, 0xFFFD, 0x2030, 0x0160, 0x2039, 0x015A,
    0x0164, 0x017D, 0x0179, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122,
    0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154,
    0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD,
    0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA,
    0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4,
    0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

QString decodeWindows1250(const char* data, qsizetype size) {
    QString out(size, Qt::Uninitialized);
    QChar* dst = out.data();
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        dst[i] = QChar(b < 0x80 ? char16_t(b) : kWindows1250High[b - 0x80]);
    }
    return out;
}

bool isAscii(const char* data, qsizetype size) {
    for (qsizetype i = 0; i < size; ++i)
        if (static_cast<unsigned char>(data[i]) >= 0x80) return false;
    return true;
}

} // namespace

QString decode(const QByteArray& bytes) {
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    if (size >= 3 && bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(data + 3, size - 3);
    if (size >= 2 && (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))) {
        const bool le = static_cast<unsigned char>(data[0]) == 0xFF;
        QStringDecoder d(le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return d(QByteArrayView(data + 2, size - 2));
    }
    if (isAscii(data, size)) return QString::fromLatin1(data, size);
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString decoded = utf8(bytes);
    if (!utf8.hasError()) return decoded;
    return decodeWindows1250(data, size);
}

QStringList splitLines(const QString& text) {
    QStringList lines;
    const qsizetype n = text.size();
    const QChar* s = text.constData();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = s[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && s[i + 1] == u'\n') ++i;
            start = i + 1;
        }
    }
    if (start < n) lines.append(text.mid(start));
    return lines;
}

void openRegularFile(QFile& file, const QString& path) {
    const auto notRegular = [&path] {
        return Error(texts::tr("Cannot open file \"%1\". It is not a regular file.").arg(path));
    };
#ifdef Q_OS_WIN
    if (QFileInfo(path).isDir()) throw notRegular();
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(texts::tr("Cannot open file \"%1\". %2").arg(path, file.errorString()));
#else
    // Opened without blocking, so that a FIFO cannot hold the open itself, and checked on the
    // descriptor, so that what is read is what was checked.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw Error(texts::tr("Cannot open file \"%1\". %2").arg(path, systemErrorText(errno)));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw notRegular();
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Unbuffered: every reader here reads in large blocks of its own.
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw Error(texts::tr("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    }
#endif
}

QStringList bytesToLines(const QByteArray& bytes) {
    if (!isAscii(bytes.constData(), bytes.size())) return splitLines(decode(bytes));
    // Plain ASCII, as cycle files are: cut the bytes into lines directly, one copy per line,
    // rather than building the whole text first and cutting that.
    QStringList lines;
    lines.reserve(bytes.count('\n') + 1);
    const char* data = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = data[i];
        if (c == '\r' || c == '\n') {
            lines.append(QString::fromLatin1(data + start, i - start));
            if (c == '\r' && i + 1 < n && data[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    if (start < n) lines.append(QString::fromLatin1(data + start, n - start));
    return lines;
}

namespace {

std::mutex g_hookMutex;
std::function<void(const QString&)> g_afterSizeTaken;

void afterSizeTaken(const QString& path) {
    std::function<void(const QString&)> hook;
    {
        const std::lock_guard lock(g_hookMutex);
        hook = g_afterSizeTaken;
    }
    if (hook) hook(path);
}

} // namespace

void setAfterSizeTaken(std::function<void(const QString& path)> hook) {
    const std::lock_guard lock(g_hookMutex);
    g_afterSizeTaken = std::move(hook);
}

QByteArray readOpenFile(QFile& file, const QString& path, qint64 maxBytes) {
    const auto tooLarge = [&] {
        if (maxBytes < (qint64(1) << 20))
            return Error(
                texts::tr("Cannot read file \"%1\". It is larger than %2 KB, more than such a file ever holds.")
                    .arg(path)
                    .arg(maxBytes >> 10));
        return Error(
            texts::tr("Cannot read file \"%1\". It is larger than %2 MB, more than such a file ever holds.")
                .arg(path)
                .arg(maxBytes >> 20));
    };
    const qint64 size = file.size() - file.pos();
    if (maxBytes >= 0 && size > maxBytes) throw tooLarge();
    afterSizeTaken(path);
    // One byte more than the size, so that the read which finds the end needs no larger buffer.
    QByteArray bytes(size + 1, Qt::Uninitialized);
    qint64 done = 0;
    // Past the size taken, a file still being written (a recording) is read on to its end.
    for (;;) {
        if (done == bytes.size()) {
            if (maxBytes >= 0 && done >= maxBytes) throw tooLarge();
            bytes.resize(done + std::max<qint64>(64 * 1024, done / 4));
        }
        errno = 0;
        const qint64 n = file.read(bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            const QString why = errno != 0 ? systemErrorText(errno) : file.errorString();
            throw Error(texts::tr("Cannot read file \"%1\". %2").arg(path, why));
        }
        if (n == 0) break;
        done += n;
    }
    if (done < size)
        throw Error(texts::tr("Cannot read file \"%1\". It became shorter while it was read.").arg(path));
    bytes.resize(done);
    return bytes;
}

QByteArray readRegularFile(const QString& path, qint64 maxBytes) {
    QFile file;
    openRegularFile(file, path);
    return readOpenFile(file, path, maxBytes);
}

QStringList readLines(const QString& path, qint64 maxBytes) {
    return bytesToLines(readRegularFile(path, maxBytes));
}

QByteArray readProgramFile(const QString& path) {
    return readRegularFile(path, kProgramFileLimit);
}

QString lineList(const QStringList& numbers) {
    constexpr qsizetype kShown = 8;
    if (numbers.size() <= kShown) return numbers.join(QStringLiteral(", "));
    return numbers.mid(0, kShown).join(QStringLiteral(", ")) + u' ' +
           texts::tr("and %1 more").arg(numbers.size() - kShown);
}

QStringList readProgramLines(const QString& path, qint64 maxBytes) {
    return readLines(path, maxBytes);
}

#ifndef Q_OS_WIN
namespace {
// Makes a new name in a folder durable before anything depends on it (such as deleting the only
// other copy of a file). File systems that cannot sync a folder are left to their own devices.
void syncFolderOf(const QByteArray& path) {
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
} // namespace
#endif

bool renameNoReplace(const QString& from, const QString& to) {
#ifdef Q_OS_WIN
    if (MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(from).utf16()),
                    reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(to).utf16()),
                    MOVEFILE_WRITE_THROUGH))
        return true;
    const DWORD code = GetLastError();
    errno = (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) ? EEXIST : EIO;
    return false;
#else
    const QByteArray src = QFile::encodeName(from), dst = QFile::encodeName(to);
    const auto done = [&] {
        syncFolderOf(dst);
        return true;
    };
    if (::renameat2(AT_FDCWD, src.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE) == 0)
        return done();
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
    if (::link(src.constData(), dst.constData()) == 0) {
        ::unlink(src.constData());
        return done();
    }
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) return false;
    struct stat st {};
    if (::lstat(dst.constData(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    if (std::rename(src.constData(), dst.constData()) != 0) return false;
    return done();
#endif
}

namespace {

[[noreturn]] void writeFailed(const QString& path, const QString& why) {
    throw Error(texts::tr("Cannot write file \"%1\". %2").arg(path, why));
}

QString systemError() {
    return systemErrorText(errno);
}

// The bytes in a new temporary file beside path, complete on the disk: closed, and removed with
// the object unless the caller takes it over. QSaveFile is not used: under a full disk its
// buffered flush can report success after a short write and commit a truncated file. Written
// unbuffered, every byte checked, synced and the size on disk compared.
// A temporary file's bytes made durable and checked: synced, closed, and its size on the disk
// compared with what was written. Throws Error naming path when any of it fails.
void finishTemporary(QTemporaryFile& temp, const QString& path, qint64 written) {
    const int fd = temp.handle();
#ifdef Q_OS_WIN
    if (_commit(fd) != 0) writeFailed(path, systemError());
#else
    if (::fsync(fd) != 0) writeFailed(path, systemError());
#endif
    temp.close();
    if (QFileInfo(temp.fileName()).size() != written) writeFailed(path, texts::tr("Short write"));
}

std::unique_ptr<QTemporaryFile> writeTemporary(const QString& path, const QByteArray& bytes) {
    auto temp = std::make_unique<QTemporaryFile>(path + QStringLiteral(".XXXXXX.tmp"));
    temp->setAutoRemove(true);
    errno = 0;
    if (!temp->open()) {
        // The system's reason in the program's language; Qt's text is English only.
        const int code = errno;
        throw Error(texts::tr("Cannot create file \"%1\". %2")
                        .arg(path, code != 0 ? systemErrorText(code) : temp->errorString()));
    }
    // The new file takes the old one's permissions (a fresh one the usual read-for-all).
    temp->setPermissions(QFileInfo::exists(path) ? QFile::permissions(path)
                                                 : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                       QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const int fd = temp->handle();
    qsizetype done = 0;
    while (done < bytes.size()) {
        const auto n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) writeFailed(path, n < 0 ? systemError() : texts::tr("Disk full"));
        done += n;
    }
    finishTemporary(*temp, path, bytes.size());
    return temp;
}

// Renames from over to, replacing whatever to names.
bool renameReplacing(const QString& from, const QString& to) {
#ifdef Q_OS_WIN
    return MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(from).utf16()),
                       reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(to).utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#else
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

// The one writer behind writeBytesAtomic and writeBytesIfAbsent. Returns false only when
// replace is off and path is taken; then nothing was written.
bool writeAtomic(const QString& path, const QByteArray& bytes, bool replace) {
    const std::unique_ptr<QTemporaryFile> temp = writeTemporary(path, bytes);
    const QString tempName = temp->fileName();
    if (!replace) {
        if (renameNoReplace(tempName, path)) {
            temp->setAutoRemove(false); // it now is the target
            return true;
        }
        if (errno == EEXIST) return false; // the temporary file goes with temp
        writeFailed(path, systemError());
    }
    if (!renameReplacing(tempName, path)) writeFailed(path, systemError());
    temp->setAutoRemove(false); // it now is the target
    return true;
}

// How a new file took its target's place, so that it can be undone.
struct Placed {
    enum How { Swapped, MovedAside, Created } how = Created;
    QString target;
    QTemporaryFile* temp = nullptr; // after a swap it holds the target's old contents
    QString aside;                  // MovedAside: where the old file went
};

// Puts the complete temporary file in target's place. An existing target is swapped with it in
// one step where the file system can (its old contents then lie under the temporary name), or
// else moved aside first. False with errno set when it could not be done; nothing changed then.
bool place(const QString& target, QTemporaryFile& temp, Placed& placed) {
    placed = {Placed::Created, target, &temp, {}};
    const QString tempName = temp.fileName();
#ifndef Q_OS_WIN
    const QByteArray to = QFile::encodeName(target);
    struct stat st {};
    if (::lstat(to.constData(), &st) != 0) {
        if (errno != ENOENT) return false;
        return renameNoReplace(tempName, target);
    }
    if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    if (::renameat2(AT_FDCWD, QFile::encodeName(tempName).constData(), AT_FDCWD, to.constData(),
                    RENAME_EXCHANGE) == 0) {
        placed.how = Placed::Swapped;
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
#else
    if (!QFileInfo::exists(target)) return renameNoReplace(tempName, target);
    if (QFileInfo(target).isDir()) {
        errno = EISDIR;
        return false;
    }
#endif
    // No swap here: the old file steps aside under a name of its own, then the new one moves in.
    QTemporaryFile reserve(target + QStringLiteral(".XXXXXX.old"));
    if (!reserve.open()) return false;
    reserve.setAutoRemove(false);
    placed.aside = reserve.fileName();
    reserve.close();
    if (!renameReplacing(target, placed.aside)) {
        const int error = errno;
        QFile::remove(placed.aside);
        errno = error;
        return false;
    }
    if (!renameReplacing(tempName, target)) {
        const int error = errno;
        renameReplacing(placed.aside, target);
        errno = error;
        return false;
    }
    placed.how = Placed::MovedAside;
    return true;
}

// Undoes place(); returns the file that still holds the target's old contents when that could
// not be put back (nothing is deleted then), or an empty text.
QString undo(const Placed& placed) {
    switch (placed.how) {
    case Placed::Swapped:
#ifndef Q_OS_WIN
        if (::renameat2(AT_FDCWD, QFile::encodeName(placed.temp->fileName()).constData(), AT_FDCWD,
                        QFile::encodeName(placed.target).constData(), RENAME_EXCHANGE) == 0)
            return {};
#endif
        placed.temp->setAutoRemove(false);
        return placed.temp->fileName();
    case Placed::MovedAside:
        return renameReplacing(placed.aside, placed.target) ? QString() : placed.aside;
    case Placed::Created:
        QFile::remove(placed.target);
        return {};
    }
    return {};
}

} // namespace

QByteArray crlfLines(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

AtomicFileWriter::AtomicFileWriter(QString path) : path_(std::move(path)) {}

AtomicFileWriter::~AtomicFileWriter() = default; // an uncommitted temporary file goes with temp_

void AtomicFileWriter::start() {
    temp_ = writeTemporary(path_, QByteArray());
    // Opened again for writing, unbuffered: every byte reaches the system at once, checked.
    if (!temp_->open()) writeFailed(path_, temp_->errorString());
    written_ = 0;
    failure_.clear();
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 AtomicFileWriter::writeData(const char* data, qint64 size) {
    if (!failure_.isEmpty() || !temp_) return -1;
    const int fd = temp_->handle();
    qint64 done = 0;
    while (done < size) {
        const auto n = ::write(fd, data + done, static_cast<size_t>(size - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failure_ = n < 0 ? systemError() : texts::tr("Disk full");
            return -1;
        }
        done += n;
    }
    written_ += done;
    return done;
}

void AtomicFileWriter::commit() {
    if (!temp_) writeFailed(path_, texts::tr("Short write"));
    QIODevice::close();
    if (!failure_.isEmpty()) writeFailed(path_, failure_);
    finishTemporary(*temp_, path_, written_);
    if (!renameReplacing(temp_->fileName(), path_)) writeFailed(path_, systemError());
    temp_->setAutoRemove(false); // it now is the target
    temp_.reset();
}

void writeBytesAtomic(const QString& path, const QByteArray& bytes) {
    writeAtomic(path, bytes, true);
}

bool writeBytesIfAbsent(const QString& path, const QByteArray& bytes) {
    return writeAtomic(path, bytes, false);
}

void writeLinesAtomic(const QString& path, const QStringList& lines) {
    writeBytesAtomic(path, crlfLines(lines));
}

bool writeLinesIfAbsent(const QString& path, const QStringList& lines) {
    return writeBytesIfAbsent(path, crlfLines(lines));
}

void writeFilesTogether(const QVector<std::pair<QString, QByteArray>>& files) {
    // Every file complete on the disk before any takes its place: a full disk stops here, with
    // every target as it was.
    std::vector<std::unique_ptr<QTemporaryFile>> temps;
    temps.reserve(static_cast<size_t>(files.size()));
    for (const auto& [path, bytes] : files)
        temps.push_back(writeTemporary(path, bytes));

    std::vector<Placed> done;
    for (qsizetype i = 0; i < files.size(); ++i) {
        Placed placed;
        if (place(files.at(i).first, *temps.at(static_cast<size_t>(i)), placed)) {
            done.push_back(placed);
            continue;
        }
        const QString why = systemError();
        QStringList kept;
        for (auto it = done.rbegin(); it != done.rend(); ++it)
            if (const QString k = undo(*it); !k.isEmpty()) kept.append(QDir::toNativeSeparators(k));
        QString message = texts::tr("Cannot write file \"%1\". %2").arg(files.at(i).first, why);
        if (!kept.isEmpty())
            message +=
                u' ' +
                texts::tr("The previous contents are kept in %1.").arg(kept.join(QStringLiteral(", ")));
        throw Error(message);
    }
    // All in place: the old contents go (a swapped one with its temporary file).
    for (const Placed& placed : done) {
        if (placed.how == Placed::MovedAside) QFile::remove(placed.aside);
#ifndef Q_OS_WIN
        syncFolderOf(QFile::encodeName(placed.target));
#endif
    }
}

} // namespace zunel::text
