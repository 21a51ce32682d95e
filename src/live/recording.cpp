#include "live/recording.h"

#include "cycle/cyclefile.h"
#include "shell/error.h"
#include "shell/numbers.h"
#include "shell/texts.h"

#include <QDate>
#include <QStringList>
#include <QTime>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace zunel::live {

namespace {

QString tenths(quint16 value, QChar separator) {
    return QString::number(value / 10) + separator + QChar(u'0' + value % 10);
}

// How far back an existing recording is searched for its last line end; a row is a few hundred
// bytes, so a longer tail without one is not a recording.
constexpr qint64 kTailSearch = 64 * 1024;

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

RecordingFile::~RecordingFile() {
    close();
}

void RecordingFile::open(const QString& path) {
    close();
    file_.setFileName(path);
    // Unbuffered: every write goes straight to the operating system, which keeps it when the
    // program dies.
    if (!file_.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        throw Error(texts::tr("Cannot open the recording \"%1\": %2").arg(path, file_.errorString()));
    rows_ = 0;
    sinceSync_ = 0;
    const qint64 size = file_.size();
    qint64 end = 0;       // where the next line goes
    bool wantsLf = false; // the last row was cut between its CR and its LF
    if (size > 0) {
        const qint64 from = std::max<qint64>(0, size - kTailSearch);
        file_.seek(from);
        const QByteArray tail = file_.read(size - from);
        const qsizetype newline = tail.lastIndexOf('\n');
        end = newline < 0 ? 0 : from + newline + 1;
        if (end > 0 && end < size && tail.endsWith('\r') && !tail.contains('\0')) {
            end = size;
            wantsLf = true;
        }
        if (end < size && !file_.resize(end)) {
            const QString why = file_.errorString();
            file_.close();
            throw Error(texts::tr("Cannot open the recording \"%1\": %2").arg(path, why));
        }
    }
    file_.seek(end);
    try {
        if (wantsLf) writeWhole("\n");
        if (end == 0) writeWhole(cycle::recordingHeader().toLatin1() + "\r\n");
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
        throw Error(texts::tr("Cannot write the recording \"%1\": %2").arg(file_.fileName(), why));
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
