#include "cycle/cyclelines.h"

#include "cycle/cyclefile.h"
#include "shell/error.h"
#include "shell/textfile.h"
#include "shell/texts.h"

#include <QVector>
#include <algorithm>
#include <cstring>
#include <limits>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace zunel::cycle {

namespace {

bool isAscii(const uchar* data, qsizetype size) {
    // Eight bytes a step and no early exit, as cycle files are ASCII throughout: the build at -O2
    // does not vectorise a loop of single bytes.
    quint64 any = 0;
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, data + i, 8);
        any |= word;
    }
    for (; i < size; ++i)
        any |= data[i];
    return (any & 0x8080808080808080u) == 0;
}

// Widens ASCII bytes to UTF-16 with A..Z lower-cased, sixteen bytes a step where the processor
// has SSE2 (every x86-64 does).
void widenLowered(const uchar* in, qsizetype n, char16_t* out) {
    qsizetype k = 0;
#ifdef __SSE2__
    const __m128i beforeA = _mm_set1_epi8('A' - 1), afterZ = _mm_set1_epi8('Z' + 1);
    const __m128i caseBit = _mm_set1_epi8('a' - 'A'), zero = _mm_setzero_si128();
    for (; k + 16 <= n; k += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k));
        // Signed compares are right for ASCII, which is all this is called for.
        const __m128i upper = _mm_and_si128(_mm_cmpgt_epi8(bytes, beforeA), _mm_cmplt_epi8(bytes, afterZ));
        const __m128i lowered = _mm_or_si128(bytes, _mm_and_si128(upper, caseBit));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_unpacklo_epi8(lowered, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k + 8), _mm_unpackhi_epi8(lowered, zero));
    }
#endif
    for (; k < n; ++k) {
        const char16_t c = in[k];
        out[k] = c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
    }
}

// A plain ASCII file, read whole into memory. Lines are found once; each is converted into the
// caller's buffer when asked for, so the file is never held as text.
class AsciiLines final : public CycleLines {
public:
    AsciiLines(QByteArray bytes, bool raw, QChar separator)
        : bytes_(std::move(bytes)), raw_(raw), separator_(separator.unicode()) {
        data_ = reinterpret_cast<const uchar*>(bytes_.constData());
        const qsizetype size = bytes_.size();
        // Lines end at CR LF, LF or CR alone, as the text reader splits them; a last line without
        // an end counts when it is not empty. memchr finds the usual LF far faster than a loop.
        qsizetype pos = 0;
        while (pos < size) {
            const auto* lf = static_cast<const uchar*>(std::memchr(data_ + pos, '\n', size_t(size - pos)));
            const qsizetype segmentEnd = lf ? lf - data_ : size;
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
            widenLowered(in, n, reinterpret_cast<char16_t*>(out));
        }
        return QStringView(buffer.constData(), n);
    }

private:
    QByteArray bytes_;
    const uchar* data_ = nullptr;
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
    // Only a regular file is opened: a FIFO would block the load, a folder is no cycle. The bytes
    // are read, not mapped: a file cut short under a mapping would kill the program at the next
    // line the loader asks for; read, a file cut while it is read is an error naming it.
    QByteArray bytes = text::readRegularFile(path);
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype length = bytes.size();

    // A separator that lower-cases to more than one character cannot be converted one
    // character at a time.
    const QString loweredSeparator = QString(decimalSeparator).toLower();
    const bool raw = form == FileForm::Chosen && !std::memchr(data, ';', static_cast<size_t>(length));
    const bool fast = isAscii(data, length) && length < std::numeric_limits<quint32>::max() &&
                      (!raw || loweredSeparator.size() == 1);
    if (!fast) {
        const QStringList lines = text::splitLines(text::decode(bytes));
        return std::make_unique<OwnedLines>(
            form == FileForm::Chosen ? convertChosenLines(lines, decimalSeparator) : lowered(lines));
    }
    return std::make_unique<AsciiLines>(std::move(bytes), raw, raw ? loweredSeparator.at(0) : QChar());
}

} // namespace zunel::cycle
