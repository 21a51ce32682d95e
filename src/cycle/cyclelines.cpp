#include "cycle/cyclelines.h"

#include "cycle/cyclefile.h"
#include "shell/error.h"
#include "shell/textfile.h"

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
        qsizetype start = 0;
        for (qsizetype i = 0; i < size_; ++i) {
            const uchar c = data_[i];
            if (c == '\r' || c == '\n') {
                starts_.append(static_cast<quint32>(start));
                if (c == '\r' && i + 1 < size_ && data_[i + 1] == '\n') ++i;
                start = i + 1;
            }
        }
        if (start < size_) starts_.append(static_cast<quint32>(start));
    }
    ~MappedLines() override {
        if (map_) file_->unmap(map_);
    }

    qsizetype size() const override { return starts_.size(); }

    QStringView line(qsizetype i, QString& buffer) const override {
        const qsizetype start = starts_.at(i);
        qsizetype end = start;
        while (end < size_ && data_[end] != '\r' && data_[end] != '\n')
            ++end;
        const qsizetype n = end - start;
        buffer.resize(n);
        QChar* out = buffer.data();
        const uchar* in = data_ + start;
        for (qsizetype k = 0; k < n; ++k) {
            char16_t c = in[k];
            if (raw_) {
                if (c == u',')
                    c = u';';
                else if (c == u'.')
                    c = separator_;
            }
            if (c >= u'A' && c <= u'Z') c += u'a' - u'A';
            out[k] = QChar(c);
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
    QVector<quint32> starts_;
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
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file->errorString()));
    const qint64 size = file->size();
    uchar* map = size > 0 && size < std::numeric_limits<quint32>::max() ? file->map(0, size) : nullptr;
    QByteArray bytes;
    if (!map) {
        bytes = file->readAll();
        if (file->error() != QFileDevice::NoError)
            throw Error(QStringLiteral("Cannot read file \"%1\". %2").arg(path, file->errorString()));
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
