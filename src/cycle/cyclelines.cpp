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

// Lower-cases A..Z of ASCII bytes in place, sixteen bytes a step where the processor has SSE2
// (every x86-64 does).
void lowerInPlace(uchar* data, qsizetype n) {
    qsizetype k = 0;
#ifdef __SSE2__
    const __m128i beforeA = _mm_set1_epi8('A' - 1), afterZ = _mm_set1_epi8('Z' + 1);
    const __m128i caseBit = _mm_set1_epi8('a' - 'A');
    for (; k + 16 <= n; k += 16) {
        auto* at = reinterpret_cast<__m128i*>(data + k);
        const __m128i bytes = _mm_loadu_si128(at);
        // Signed compares are right for ASCII, which is all this is called for.
        const __m128i upper = _mm_and_si128(_mm_cmpgt_epi8(bytes, beforeA), _mm_cmplt_epi8(bytes, afterZ));
        // Rows are digits and separators: most steps change nothing and write nothing.
        if (_mm_movemask_epi8(upper) != 0) _mm_storeu_si128(at, _mm_or_si128(bytes, _mm_and_si128(upper, caseBit)));
    }
#endif
    for (; k < n; ++k)
        if (data[k] >= 'A' && data[k] <= 'Z') data[k] += 'a' - 'A';
}

// The controller's form to the archive form, byte for byte: "," separates fields, "." is the
// decimal separator (an ASCII one), and all is lower case.
void convertRawInPlace(uchar* data, qsizetype n, uchar separator) {
    for (qsizetype k = 0; k < n; ++k) {
        uchar& c = data[k];
        if (c == ',')
            c = ';';
        else if (c == '.')
            c = separator;
        else if (c >= 'A' && c <= 'Z')
            c += 'a' - 'A';
    }
}

// A plain ASCII file, read whole into memory and converted to the archive form in place, once.
// Its lines are its bytes: a loader reads them as they are, other readers get each widened into
// their buffer when they ask, so the file is never held as text.
class AsciiLines final : public CycleLines {
public:
    AsciiLines(QByteArray bytes, bool raw, uchar separator) : bytes_(std::move(bytes)) {
        auto* data = reinterpret_cast<uchar*>(bytes_.data());
        const qsizetype size = bytes_.size();
        if (raw)
            convertRawInPlace(data, size, separator);
        else
            lowerInPlace(data, size);
        data_ = reinterpret_cast<const char*>(data);
        // Lines end at CR LF, LF or CR alone, as the text reader splits them; a last line without
        // an end counts when it is not empty. memchr finds the usual LF far faster than a loop.
        qsizetype pos = 0;
        while (pos < size) {
            const auto* lf = static_cast<const char*>(std::memchr(data_ + pos, '\n', size_t(size - pos)));
            const qsizetype segmentEnd = lf ? lf - data_ : size;
            const auto* cr = static_cast<const char*>(std::memchr(data_ + pos, '\r', size_t(segmentEnd - pos)));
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
        const QLatin1StringView bytes = lineBytes(i);
        const qsizetype n = bytes.size();
        buffer.resize(n);
        widen(reinterpret_cast<const uchar*>(bytes.data()), n, reinterpret_cast<char16_t*>(buffer.data()));
        return QStringView(buffer.constData(), n);
    }

    bool holdsBytes() const override { return true; }
    QLatin1StringView lineBytes(qsizetype i) const override {
        const Line& at = lines_.at(i);
        return QLatin1StringView(data_ + at.start, at.length);
    }

private:
    // ASCII bytes to UTF-16, sixteen a step where the processor has SSE2.
    static void widen(const uchar* in, qsizetype n, char16_t* out) {
        qsizetype k = 0;
#ifdef __SSE2__
        const __m128i zero = _mm_setzero_si128();
        for (; k + 16 <= n; k += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_unpacklo_epi8(bytes, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k + 8), _mm_unpackhi_epi8(bytes, zero));
        }
#endif
        for (; k < n; ++k)
            out[k] = in[k];
    }

    QByteArray bytes_;
    const char* data_ = nullptr;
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

    // The controller's form is converted byte for byte, which takes a separator that is one
    // ASCII character once lower-cased.
    const QString loweredSeparator = QString(decimalSeparator).toLower();
    const bool raw = form == FileForm::Chosen && !std::memchr(data, ';', static_cast<size_t>(length));
    const bool fast = isAscii(data, length) && length < std::numeric_limits<quint32>::max() &&
                      (!raw || (loweredSeparator.size() == 1 && loweredSeparator.at(0).unicode() < 0x80));
    if (!fast) {
        const QStringList lines = text::splitLines(text::decode(bytes));
        return std::make_unique<OwnedLines>(
            form == FileForm::Chosen ? convertChosenLines(lines, decimalSeparator) : lowered(lines));
    }
    return std::make_unique<AsciiLines>(std::move(bytes), raw,
                                        raw ? static_cast<uchar>(loweredSeparator.at(0).unicode()) : uchar(0));
}

} // namespace zunel::cycle
