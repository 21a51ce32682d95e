#include "cycle/cyclelines.h"

#include "cycle/cyclefile.h"
#include "shell/error.h"
#include "shell/textfile.h"
#include "shell/texts.h"

#include <QFile>
#include <QVector>
#include <algorithm>
#include <cstring>
#include <limits>

namespace zunel::cycle {

namespace {

bool isAscii(const uchar* data, qsizetype size) {
    // No early exit: a plain loop the compiler vectorises, as cycle files are ASCII throughout.
    uchar any = 0;
    for (qsizetype i = 0; i < size; ++i)
        any |= data[i];
    return any < 0x80;
}

// A plain ASCII file, mapped (or read when the file system cannot map it). Lines are found once;
// each is converted into the caller's buffer when asked for, so the file is never held as text.
class MappedLines final : public CycleLines {
public:
    MappedLines(std::unique_ptr<QFile> file, uchar* map, QByteArray bytes, qsizetype size, bool raw,
                QChar separator)
        : file_(std::move(file)), map_(map), size_(size), bytes_(std::move(bytes)), raw_(raw),
          separator_(separator.unicode()) {
        data_ = map_ ? map_ : reinterpret_cast<const uchar*>(bytes_.constData());
        // Lines end at CR LF, LF or CR alone, as the text reader splits them; a last line without
        // an end counts when it is not empty. memchr finds the usual LF far faster than a loop.
        qsizetype pos = 0;
        while (pos < size_) {
            const auto* lf = static_cast<const uchar*>(std::memchr(data_ + pos, '\n', size_t(size_ - pos)));
            const qsizetype segmentEnd = lf ? lf - data_ : size_;
            const auto* cr =
                static_cast<const uchar*>(std::memchr(data_ + pos, '\r', size_t(segmentEnd - pos)));
            const qsizetype end = cr ? cr - data_ : segmentEnd;
            lines_.append({static_cast<quint32>(pos), static_cast<quint32>(end - pos)});
            if (!cr)
                pos = segmentEnd + 1;
            else
                pos = lf && end + 1 == segmentEnd ? segmentEnd + 1 : end + 1;
        }
    }
    ~MappedLines() override {
        if (map_) file_->unmap(map_);
    }

    qsizetype size() const override { return lines_.size(); }

    QStringView line(qsizetype i, QString& buffer) const override {
        const Line& at = lines_.at(i);
        const qsizetype n = at.length;
        buffer.resize(n);
        QChar* out = buffer.data();
        const uchar* in = data_ + at.start;
        if (raw_) {
            for (qsizetype k = 0; k < n; ++k) {
                char16_t c = in[k];
                if (c == u',')
                    c = u';';
                else if (c == u'.')
                    c = separator_;
                else if (c >= u'A' && c <= u'Z')
                    c += u'a' - u'A';
                out[k] = QChar(c);
            }
        } else {
            for (qsizetype k = 0; k < n; ++k) {
                const char16_t c = in[k];
                out[k] = QChar(c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c);
            }
        }
        return QStringView(buffer.constData(), n);
    }

private:
    std::unique_ptr<QFile> file_;
    uchar* map_;
    const uchar* data_ = nullptr;
    qsizetype size_;
    QByteArray bytes_;
    bool raw_;
    char16_t separator_;
    struct Line {
        quint32 start, length;
    };
    QVector<Line> lines_;
};

// Lines converted whole, for files with other characters than ASCII.
class OwnedLines final : public CycleLines {
public:
    explicit OwnedLines(QStringList lines) : lines_(std::move(lines)) {}
    qsizetype size() const override { return lines_.size(); }
    QStringView line(qsizetype i, QString&) const override { return lines_.at(i); }

private:
    QStringList lines_;
};

QStringList lowered(QStringList lines) {
    for (QString& line : lines)
        line = line.toLower();
    return lines;
}

} // namespace

QStringList convertChosenLines(const QStringList& lines, QChar decimalSeparator) {
    const bool archiveForm =
        std::any_of(lines.begin(), lines.end(), [](const QString& line) { return line.contains(u';'); });
    if (!archiveForm) return convertRawLines(lines, decimalSeparator);
    return lowered(lines);
}

std::unique_ptr<CycleLines> openCycleLines(const QString& path, FileForm form, QChar decimalSeparator) {
    // Only a regular file is opened: a FIFO would block the load, a folder is no cycle.
    auto file = std::make_unique<QFile>();
    text::openRegularFile(*file, path);
    const qint64 size = file->size();
    uchar* map = size > 0 && size < std::numeric_limits<quint32>::max() ? file->map(0, size) : nullptr;
    QByteArray bytes;
    if (!map) {
        bytes = file->readAll();
        if (file->error() != QFileDevice::NoError)
            throw Error(texts::tr("Cannot read file \"%1\". %2").arg(path, file->errorString()));
    }
    const uchar* data = map ? map : reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype length = map ? size : bytes.size();

    // A separator that lower-cases to more than one character cannot be converted one
    // character at a time.
    const QString loweredSeparator = QString(decimalSeparator).toLower();
    const bool raw = form == FileForm::Chosen && !std::memchr(data, ';', static_cast<size_t>(length));
    const bool fast = isAscii(data, length) && length < std::numeric_limits<quint32>::max() &&
                      (!raw || loweredSeparator.size() == 1);
    if (!fast) {
        if (map) bytes = QByteArray(reinterpret_cast<const char*>(map), length);
        if (map) file->unmap(map);
        const QStringList lines = text::splitLines(text::decode(bytes));
        return std::make_unique<OwnedLines>(
            form == FileForm::Chosen ? convertChosenLines(lines, decimalSeparator) : lowered(lines));
    }
    return std::make_unique<MappedLines>(std::move(file), map, std::move(bytes), length, raw,
                                         raw ? loweredSeparator.at(0) : QChar());
}

} // namespace zunel::cycle
