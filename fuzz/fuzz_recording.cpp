// A recording started on whatever lies at its path: any bytes (or a recording of this program
// with cuts, splices and a tail of zero bytes), a FIFO, a folder, a link. Afterwards either the
// open was refused and the file is exactly as it was, or the recording was continued: every
// complete line the file had is still there (only a cut last row and zero bytes after it are
// dropped), the file is a recording header and recording rows, and the new rows follow.
#include "cycle/cyclefile.h"
#include "fuzzinput.h"
#include "live/recording.h"
#include "shell/error.h"
#include "shell/numbers.h"

#include <QFileInfo>
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace zunel;

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

std::array<quint16, 9> channels(FuzzedDataProvider& in) {
    std::array<quint16, 9> c{};
    for (quint16& v : c)
        v = in.ConsumeIntegral<quint16>();
    return c;
}

// A recording of a few rows as this program writes it, then cut, spliced and overwritten.
QByteArray damagedRecording(FuzzedDataProvider& in, QChar separator) {
    QByteArray bytes;
    if (in.ConsumeBool()) bytes = cycle::recordingHeader().toLatin1() + "\r\n";
    const int rows = in.ConsumeIntegralInRange(0, 6);
    // Now and then written with the other separator, as another installation would.
    const QChar rowSeparator =
        in.ConsumeIntegralInRange(0, 7) == 0 ? (separator == u',' ? u'.' : u',') : separator;
    for (int r = 0; r < rows; ++r) {
        const QDateTime at = QDateTime(QDate(2026, 3, 7), QTime(0, 0)).addSecs(in.ConsumeIntegral<quint32>());
        bytes += live::recordingRow(channels(in), at, rowSeparator).toLatin1() + "\r\n";
    }
    const int changes = in.ConsumeIntegralInRange(0, 3);
    for (int i = 0; i < changes; ++i) {
        const qsizetype at = in.ConsumeIntegralInRange<qsizetype>(0, bytes.size());
        switch (in.ConsumeIntegralInRange(0, 2)) {
        case 0:
            bytes.truncate(at);
            break;
        case 1:
            bytes.insert(at, QByteArray::fromStdString(in.ConsumeRandomLengthString(64)));
            break;
        default:
            if (at < bytes.size()) bytes[at] = static_cast<char>(in.ConsumeIntegral<uint8_t>());
            break;
        }
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const QChar separator = in.ConsumeBool() ? u',' : u'.';
    num::setDecimalSeparator(separator);
    const int kind = in.ConsumeIntegralInRange(0, 7); // 0..2 a regular file, then odd ones
    QByteArray content = in.ConsumeBool() ? damagedRecording(in, separator) : QByteArray();
    qsizetype zeros = 0;
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 1:
        zeros = in.ConsumeIntegralInRange(1, 1000);
        break;
    case 2:
        // Beyond the block the tail is read in.
        zeros = in.ConsumeIntegralInRange(60000, 140000);
        break;
    default:
        break;
    }
    content += QByteArray::fromStdString(in.ConsumeRemainingBytesAsString());
    content += QByteArray(zeros, '\0');

    const QString folder = fuzz::workFolder() + QStringLiteral("/recording");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/1.csv"), target = folder + QStringLiteral("/target.csv");
    const QByteArray encoded = QFile::encodeName(path);
    switch (kind) {
    case 3:
        ::mkfifo(encoded.constData(), 0644);
        break;
    case 4:
        QDir().mkpath(path);
        break;
    case 5:
        ::symlink(QFile::encodeName(target).constData(), encoded.constData()); // to nothing
        break;
    case 6:
        break; // no file at all
    case 7:
        fuzz::writeInput(content, QStringLiteral("recording/target.csv"));
        ::symlink(QFile::encodeName(target).constData(), encoded.constData());
        break;
    default:
        fuzz::writeInput(content, QStringLiteral("recording/1.csv"));
        break;
    }
    const bool regular = kind <= 2 || kind == 7;
    if (kind == 6) content.clear();

    live::RecordingFile rec;
    bool opened = false;
    try {
        rec.open(path);
        opened = true;
    } catch (const Error&) {
    }
    if (!opened) {
        if (rec.isOpen()) fuzz::mismatch("refused but open");
        if (kind == 6) fuzz::mismatch("a new file refused");
        if (regular && bytesOf(path) != content) fuzz::mismatch("a refused file changed");
        if (kind == 3 && !QFileInfo(path).exists()) fuzz::mismatch("the FIFO went");
        if (kind == 4 && !QFileInfo(path).isDir()) fuzz::mismatch("the folder went");
        if (kind == 5 && QFileInfo::exists(target)) fuzz::mismatch("written through a link to nothing");
        QDir(folder).removeRecursively();
        return 0;
    }
    if (!regular && kind != 6) fuzz::mismatch("recording into something that is no regular file");

    const QDateTime at(QDate(2026, 3, 8), QTime(12, 0, 0));
    const std::array<quint16, 9> next = channels(in);
    rec.append(next, at);
    rec.append(next, at.addSecs(1));
    rec.close();

    const QByteArray row = live::recordingRow(next, at, separator).toLatin1() + "\r\n" +
                           live::recordingRow(next, at.addSecs(1), separator).toLatin1() + "\r\n";
    const QByteArray result = bytesOf(path);
    if (!result.endsWith(row)) fuzz::mismatch("the new rows are not at the end");
    const QByteArray kept = result.chopped(row.size());
    const QByteArray header = cycle::recordingHeader().toLatin1() + "\r\n";
    qsizetype contentEnd = content.size();
    while (contentEnd > 0 && content.at(contentEnd - 1) == '\0')
        --contentEnd;
    const QByteArray before = content.left(contentEnd);
    const QByteArray wholeLines = before.left(before.lastIndexOf('\n') + 1);
    const bool continued = kept == wholeLines || (before.endsWith('\r') && kept == before + '\n');
    const bool startedAgain = kept == header && header.startsWith(before);
    if (!continued && !startedAgain) fuzz::mismatch("complete lines lost");
    if (!kept.startsWith(header)) fuzz::mismatch("continued a file without the header");
    for (const QByteArray& line : kept.mid(header.size()).split('\n')) {
        if (line.isEmpty()) continue;
        if (!line.endsWith('\r') || !live::isRecordingRow(line.chopped(1), separator))
            fuzz::mismatch("continued a file that is no recording");
    }
    QDir(folder).removeRecursively();
    return 0;
}
