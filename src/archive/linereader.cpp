#include "archive/linereader.h"
#include "shell/texts.h"

#include "cycle/cyclefile.h"
#include "shell/error.h"
#include "shell/textfile.h"

#include <cstring>

namespace zunel::archive {

namespace {
// Small enough to stay a plain heap block (and in the processor's cache); the buffer is reused.
constexpr qint64 kChunk = 16 * 1024;

bool isBreak(char c) {
    return c == '\r' || c == '\n';
}
} // namespace

LineReader::LineReader(const QString& path) : source_(&file_) {
    text::openRegularFile(file_, path);
}

LineReader::LineReader(const QByteArray& bytes) : source_(&memory_) {
    memory_.setData(bytes);
    memory_.open(QIODevice::ReadOnly);
}

bool LineReader::fillBuffer() {
    buffer_.resize(kChunk);
    const qint64 n = source_->read(buffer_.data(), kChunk);
    buffer_.resize(std::max<qint64>(n, 0));
    at_ = 0;
    return !buffer_.isEmpty();
}

int LineReader::peekByte(qsizetype ahead) {
    if (at_ + ahead >= buffer_.size()) {
        // Keep what is left of the buffer and read on behind it.
        buffer_ = buffer_.mid(at_) + source_->read(kChunk);
        at_ = 0;
        if (ahead >= buffer_.size()) return -1;
    }
    return static_cast<unsigned char>(buffer_.at(at_ + ahead));
}

void LineReader::startOfFile() {
    if (started_) return;
    started_ = true;
    source_->seek(0);
    fillBuffer();
    if (buffer_.startsWith("\xFF\xFE") || buffer_.startsWith("\xFE\xFF")) {
        // Two-byte text cannot be cut into lines as bytes; take the whole file then.
        source_->seek(0);
        wideLines_ = text::splitLines(text::decode(source_->readAll()));
        wide_ = true;
        buffer_.clear();
        return;
    }
    if (buffer_.startsWith("\xEF\xBB\xBF")) at_ = 3;
}

void LineReader::readLineBytes(QByteArray* keep) {
    qsizetype separators = 0;
    bool keeping = keep != nullptr;
    for (;;) {
        if (at_ >= buffer_.size() && !fillBuffer()) return; // the end of the file ends the line
        const char* d = buffer_.constData();
        const qsizetype n = buffer_.size();
        qsizetype end = at_;
        while (end < n && !isBreak(d[end]))
            ++end;
        if (keeping) {
            qsizetype cut = end;
            if (keepFields_ > 0) {
                // Stop before the separator that would start field keepFields_.
                for (qsizetype i = at_; i < end; ++i) {
                    if (d[i] == ';' && ++separators == keepFields_) {
                        cut = i;
                        keeping = false;
                        break;
                    }
                }
            }
            keep->append(d + at_, cut - at_);
        }
        at_ = end;
        if (end < n) {
            const char c = d[end];
            ++at_;
            if (c == '\r' && peekByte() == '\n') ++at_;
            return;
        }
    }
}

std::optional<QString> LineReader::next() {
    startOfFile();
    if (wide_) {
        if (wideAt_ >= wideLines_.size()) return std::nullopt;
        return wideLines_.at(wideAt_++);
    }
    if (peekByte() < 0) return std::nullopt;
    QByteArray line;
    readLineBytes(&line);
    return text::decode(line);
}

std::optional<QString> LineReader::nextDataRow() {
    startOfFile();
    if (wide_) {
        while (wideAt_ < wideLines_.size()) {
            const QString& line = wideLines_.at(wideAt_++);
            if (cycle::isDataRowLine(line)) return line;
        }
        return std::nullopt;
    }
    for (;;) {
        const int first = peekByte();
        if (first < 0) return std::nullopt;
        // A data row starts with its heating type, alone or before a separator; the first two
        // bytes decide, so other lines are passed over without keeping a byte of them.
        bool dataRow = false;
        if (first >= '0' && first <= '3') {
            const int second = peekByte(1);
            dataRow = second < 0 || second == ';' || isBreak(static_cast<char>(second));
        }
        if (!dataRow) {
            readLineBytes(nullptr);
            continue;
        }
        QByteArray line;
        readLineBytes(&line);
        return text::decode(line);
    }
}

std::optional<QString> LineReader::lastLine() {
    startOfFile();
    if (wide_) return wideLines_.isEmpty() ? std::nullopt : std::optional<QString>(wideLines_.last());
    // A tail of zero bytes (what a power cut leaves on a memory card) is no line: the last line
    // is the one before it, as the chart's load takes it.
    qint64 size = source_->size();
    for (qint64 to = size; to > 0;) {
        const qint64 from = std::max<qint64>(0, to - kChunk);
        source_->seek(from);
        const QByteArray chunk = source_->read(to - from);
        qsizetype i = chunk.size();
        while (i > 0 && chunk.at(i - 1) == '\0')
            --i;
        size = from + i;
        if (i > 0) break;
        to = from;
    }
    if (size == 0) return std::nullopt;
    // One final line break ends the last line.
    qint64 end = size;
    source_->seek(std::max<qint64>(0, size - 2));
    const QByteArray tail = source_->read(2);
    if (tail.endsWith("\r\n"))
        end -= 2;
    else if (tail.endsWith('\n') || tail.endsWith('\r'))
        end -= 1;
    if (end == 0) return std::nullopt;
    // Back from there to the line break before the last line, a chunk at a time.
    qint64 start = 0;
    for (qint64 to = end; to > 0;) {
        const qint64 from = std::max<qint64>(0, to - kChunk);
        source_->seek(from);
        const QByteArray chunk = source_->read(to - from);
        qsizetype i = chunk.size();
        while (i > 0 && !isBreak(chunk.at(i - 1)))
            --i;
        if (i > 0) {
            start = from + i;
            break;
        }
        to = from;
    }
    source_->seek(start);
    buffer_.clear();
    at_ = 0;
    if (start == 0) {
        fillBuffer();
        if (buffer_.startsWith("\xEF\xBB\xBF")) at_ = 3;
    }
    QByteArray line;
    readLineBytes(&line);
    while (line.endsWith('\0'))
        line.chop(1);
    return text::decode(line);
}

std::optional<QString> firstDataRow(LineReader& reader) {
    return reader.nextDataRow();
}

} // namespace zunel::archive
