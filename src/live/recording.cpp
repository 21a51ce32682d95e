#include "live/recording.h"

#include "cycle/cyclefile.h"
#include "shell/error.h"
#include "shell/numbers.h"
#include "shell/settings.h"
#include "shell/textfile.h"
#include "shell/texts.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTime>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zunel::live {

namespace {

QString tenths(quint16 value, QChar separator) {
    return QString::number(value / 10) + separator + QChar(u'0' + value % 10);
}

// How far back an existing recording is searched for its last line end and checked row by row;
// a row is a few hundred bytes, so a longer tail without one is not a recording.
constexpr qint64 kTailSearch = 64 * 1024;
// The longest cut row that is dropped: a whole row of the recording is under 400 bytes.
constexpr qint64 kLongestCut = 1024;
// The longest tail of zero bytes taken for the trace of a power cut. A card leaves a few
// clusters; gigabytes of zeros are some other file, not worth reading through.
constexpr qint64 kLongestZeroTail = 64 * 1024 * 1024;

// The separator byte as the row's Latin-1 text carries it.
char separatorByte(QChar separator) {
    return QString(separator).toLatin1().at(0);
}

bool isDigits(QByteArrayView text, qsizetype most) {
    if (text.isEmpty() || text.size() > most) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

QString notRecordingReason(const char* why) {
    return texts::tr("it is no recording of this program: %1").arg(texts::tr(why));
}

RecordingState foreign(const QString& reason) {
    RecordingState s;
    s.kind = RecordingState::Kind::Foreign;
    s.reason = reason;
    return s;
}

QString notRegularReason() {
    return texts::tr("it is not a regular file");
}

// Reads what an existing file holds through a file open for reading; nothing is written.
class Inspection {
public:
    Inspection(QFile& file, const QString& path, QChar separator)
        : file_(file), path_(path), separator_(separator) {}

    RecordingState run() {
        const qint64 contentEnd = endBeforeZeros();
        if (contentEnd < 0) return foreign(notRecordingReason("it ends in a long run of zero bytes"));
        const QByteArray header = cycle::recordingHeader().toLatin1() + "\r\n";
        const QByteArray head = readAt(0, std::min<qint64>(contentEnd, header.size()));
        // Nothing, or no more than the start of the header: a recording cut before its first row
        // was whole. Starting it again from the header loses nothing.
        if (contentEnd < header.size() && header.startsWith(head)) return {};
        if (head != header) return foreign(notRecordingReason("its first line is not a recording's header"));

        const qint64 headerEnd = header.size();
        const qint64 from = std::max(headerEnd, contentEnd - kTailSearch);
        const QByteArray tail = readAt(from, contentEnd - from);
        const qsizetype lastLf = tail.lastIndexOf('\n');
        if (lastLf < 0 && from > headerEnd) return foreign(notRowsReason());
        RecordingState state;
        state.kind = RecordingState::Kind::Recording;
        state.end = lastLf < 0 ? headerEnd : from + lastLf + 1;
        const QByteArrayView cut = QByteArrayView(tail).sliced(state.end - from);
        if (cut.size() > kLongestCut) return foreign(notRowsReason());
        // The last row lost only its LF: it is whole and stays.
        qsizetype checkedEnd = lastLf + 1;
        if (cut.endsWith('\r') && isRecordingRow(cut.chopped(1), separator_)) {
            state.end = contentEnd;
            state.wantsLf = true;
            checkedEnd = tail.size();
        }
        // Every whole line of the tail must be a row of this form; the first may have begun
        // before the tail, unless the tail starts right after the header.
        qsizetype line = 0;
        if (from > headerEnd) line = tail.indexOf('\n') + 1;
        if (from > headerEnd && line >= checkedEnd) return foreign(notRowsReason());
        while (line < checkedEnd) {
            qsizetype lf = tail.indexOf('\n', line);
            if (lf < 0) lf = checkedEnd; // the row that lost its LF
            const QByteArrayView row = QByteArrayView(tail).sliced(line, lf - line);
            if (!row.endsWith('\r') || !isRecordingRow(row.chopped(1), separator_)) {
                const QChar other = separator_ == u',' ? u'.' : u',';
                if (row.endsWith('\r') && isRecordingRow(row.chopped(1), other))
                    return foreign(
                        texts::tr("its rows were written with the decimal separator \"%1\"").arg(other));
                return foreign(notRowsReason());
            }
            line = lf + 1;
        }
        return state;
    }

private:
    static QString notRowsReason() { return notRecordingReason("its last lines are not recording rows"); }

    QByteArray readAt(qint64 from, qint64 size) {
        if (!file_.seek(from)) throw readError();
        QByteArray bytes = file_.read(size);
        if (bytes.size() != size) throw readError();
        return bytes;
    }

    Error readError() const {
        return Error(texts::tr("Cannot read file \"%1\". %2").arg(path_, file_.errorString()));
    }

    // Where the content ends before a tail of zero bytes; -1 when the zeros run on too long.
    qint64 endBeforeZeros() {
        const qint64 size = file_.size();
        qint64 end = size;
        while (end > 0) {
            if (size - end > kLongestZeroTail) return -1;
            const qint64 from = std::max<qint64>(0, end - kTailSearch);
            const QByteArray block = readAt(from, end - from);
            qsizetype n = block.size();
            while (n > 0 && block.at(n - 1) == '\0')
                --n;
            if (n > 0) return from + n;
            end = from;
        }
        return 0;
    }

    QFile& file_;
    const QString& path_;
    QChar separator_;
};

// Opens path for reading and writing, creating it when missing, only when it is (or becomes) a
// regular file: without blocking on a FIFO, checked on the descriptor that is then used.
// False when it is no regular file; throws Error when it cannot be opened.
bool openRegularForWriting(QFile& file, const QString& path) {
    const auto cannotOpen = [&](const QString& why) {
        return Error(texts::tr("Cannot open the recording \"%1\": %2").arg(path, why));
    };
    const QFileInfo info(path);
    // Writing through a link to nothing would create a file wherever the link points.
    if (info.isSymLink() && !info.exists()) return false;
#ifdef Q_OS_WIN
    if (info.exists() && !info.isFile()) return false;
    file.setFileName(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) throw cannotOpen(file.errorString());
#else
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EISDIR) return false;
    if (fd < 0) throw cannotOpen(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Unbuffered: every write goes straight to the operating system, which keeps it when the
    // program dies.
    if (!file.open(fd, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw cannotOpen(file.errorString());
    }
#endif
    return true;
}

} // namespace

QString recordingRow(const std::array<quint16, kChannelCount>& channels, const QDateTime& at,
                     QChar decimalSeparator) {
    QStringList f(cycle::fields::RowWidth, QStringLiteral("0"));
    f[cycle::fields::HeatingType] = QString::number(kRecordingHeatingType);
    for (int k = 0; k < kChannelCount; ++k)
        f[kRecordingChannelFields[k]] = tenths(channels[static_cast<size_t>(k)], decimalSeparator);
    const QTime time = at.time();
    const QDate date = at.date();
    f[cycle::fields::Hour] = QString::number(time.hour());
    f[cycle::fields::Minute] = QString::number(time.minute());
    f[cycle::fields::Second] = QString::number(time.second());
    f[cycle::fields::ChannelCount] = QStringLiteral("2");
    f[cycle::fields::BurnerCount] = QString::number(kRecordingBurnerCount);
    f[cycle::fields::Year] = QString::number(date.year() - 2000);
    f[cycle::fields::Month] = QString::number(date.month());
    f[cycle::fields::Day] = QString::number(date.day());
    return f.join(u';');
}

bool isRecordingRow(QByteArrayView line, QChar decimalSeparator) {
    namespace f = cycle::fields;
    const char separator = separatorByte(decimalSeparator);
    qsizetype start = 0;
    for (int index = 0; index < f::RowWidth; ++index) {
        qsizetype next = line.indexOf(';', start);
        if (next < 0) {
            if (index != f::RowWidth - 1) return false;
            next = line.size();
        }
        const QByteArrayView text = line.sliced(start, next - start);
        start = next + 1;
        bool good = false;
        if (std::find(std::begin(kRecordingChannelFields), std::end(kRecordingChannelFields), index) !=
            std::end(kRecordingChannelFields)) {
            // Tenths of a register: up to 6553, the separator, one digit.
            good = text.size() >= 3 && text.at(text.size() - 2) == separator && isDigits(text.last(1), 1) &&
                   isDigits(text.first(text.size() - 2), 4);
        } else if (index == f::Hour || index == f::Minute || index == f::Second || index == f::Month ||
                   index == f::Day) {
            good = isDigits(text, 2);
        } else if (index == f::Year) {
            good = isDigits(text.startsWith('-') ? text.sliced(1) : text, 4);
        } else if (index == f::HeatingType) {
            good = text == QByteArrayView(QByteArray::number(kRecordingHeatingType));
        } else if (index == f::ChannelCount) {
            good = text == "2";
        } else if (index == f::BurnerCount) {
            good = text == QByteArrayView(QByteArray::number(kRecordingBurnerCount));
        } else {
            good = text == "0";
        }
        if (!good) return false;
    }
    return start == line.size() + 1;
}

RecordingState inspectRecording(const QString& path, QChar decimalSeparator) {
    const QFileInfo info(path);
    if (!info.exists()) {
        if (info.isSymLink()) return foreign(notRegularReason());
        return {};
    }
    if (!info.isFile()) return foreign(notRegularReason());
    QFile file;
    try {
        text::openRegularFile(file, path);
    } catch (const Error&) {
        // Replaced by something else since it was looked at, or unreadable: no place to record.
        if (!QFileInfo(path).isFile()) return foreign(notRegularReason());
        throw;
    }
    return Inspection(file, path, decimalSeparator).run();
}

QString recordingPath(const QString& folder, int number) {
    return QDir(folder).filePath(num::formatInt(number) + QStringLiteral(".csv"));
}

QString eventsPath(const QString& recordingPath) {
    QString base = recordingPath;
    if (base.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)) base.chop(4);
    return base + QStringLiteral(".events.txt");
}

int nextRecordingNumber(const QString& folder, int counter) {
    // Enough for any folder a person filled by hand, few enough that a wrong folder is not
    // searched for ever.
    constexpr int kMostPassedOver = 10000;
    int number = counter;
    for (int i = 0; i < kMostPassedOver; ++i) {
        number = SettingsFile::nextRecordingCounter(number);
        try {
            if (inspectRecording(recordingPath(folder, number), num::decimalSeparator()).kind !=
                RecordingState::Kind::Foreign)
                return number;
        } catch (const Error&) {
            // Unreadable: not a file to record into either.
        }
    }
    throw Error(
        texts::tr("No free recording number after %1 in \"%2\"").arg(num::formatInt(counter), folder));
}

RecordingFile::~RecordingFile() {
    close();
}

void RecordingFile::open(const QString& path) {
    close();
    path_ = path;
    const auto refuse = [&](const QString& why) {
        if (file_.isOpen()) file_.close();
        return Error(texts::tr("Cannot open the recording \"%1\": %2").arg(path, why));
    };
    if (!openRegularForWriting(file_, path)) throw refuse(notRegularReason());
    RecordingState state;
    try {
        state = Inspection(file_, path, num::decimalSeparator()).run();
    } catch (const Error& e) {
        throw refuse(e.text());
    }
    if (state.kind == RecordingState::Kind::Foreign) throw refuse(state.reason);
    rows_ = 0;
    sinceSync_ = 0;
    if (state.end < file_.size() && !file_.resize(state.end)) throw refuse(file_.errorString());
    try {
        if (!file_.seek(state.end)) throw refuse(file_.errorString());
        if (state.wantsLf) writeWhole("\n");
        if (state.end == 0) writeWhole(cycle::recordingHeader().toLatin1() + "\r\n");
    } catch (...) {
        file_.close();
        throw;
    }
}

void RecordingFile::append(const std::array<quint16, kChannelCount>& channels, const QDateTime& at) {
    if (!file_.isOpen()) return;
    writeWhole(recordingRow(channels, at, num::decimalSeparator()).toLatin1() + "\r\n");
    ++rows_;
    if (syncEvery_ > 0 && ++sinceSync_ >= syncEvery_) sync();
}

void RecordingFile::writeWhole(const QByteArray& bytes) {
    const qint64 at = file_.pos();
    const qint64 written = file_.write(bytes);
    if (written != bytes.size()) {
        const QString why = file_.errorString();
        // A half row would be read as a row with missing fields: take it back where possible.
        if (written > 0) {
            file_.resize(at);
            file_.seek(at);
        }
        throw Error(texts::tr("Cannot write the recording \"%1\": %2").arg(path_, why));
    }
}

void RecordingFile::sync() {
    sinceSync_ = 0;
#ifdef Q_OS_WIN
    _commit(file_.handle());
#else
    ::fsync(file_.handle());
#endif
}

void RecordingFile::close() {
    if (!file_.isOpen()) return;
    sync();
    file_.close();
}

} // namespace zunel::live
