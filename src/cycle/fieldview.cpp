#include "cycle/fieldview.h"

#include "cycle/cyclefile.h"
#include "shell/error.h"
#include "shell/numbers.h"
#include "shell/texts.h"

#include <algorithm>
#include <bit>
#include <type_traits>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace zunel::cycle {

namespace {

// Calls found(i) for every i with data[i] == sep, in order. A vector of characters a step where
// the processor has SSE2: a line is a few hundred characters and this runs for every row of a
// cycle.
template <class Found> void forEachSeparator(const char16_t* data, qsizetype n, char16_t sep, Found found) {
    qsizetype i = 0;
#ifdef __SSE2__
    const __m128i wanted = _mm_set1_epi16(static_cast<short>(sep));
    for (; i + 8 <= n; i += 8) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        // Two mask bits per character; keep the low one of each.
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(chars, wanted))) & 0x5555u;
        while (mask != 0) {
            found(i + std::countr_zero(mask) / 2);
            mask &= mask - 1;
        }
    }
#endif
    for (; i < n; ++i)
        if (data[i] == sep) found(i);
}

template <class Found> void forEachSeparator(const char* data, qsizetype n, char16_t sep, Found found) {
    // A separator beyond Latin-1 is in no byte.
    if (sep > 0xff) return;
    const char wantedByte = static_cast<char>(sep);
    qsizetype i = 0;
#ifdef __SSE2__
    const __m128i wanted = _mm_set1_epi8(wantedByte);
    for (; i + 16 <= n; i += 16) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(chars, wanted)));
        while (mask != 0) {
            found(i + std::countr_zero(mask));
            mask &= mask - 1;
        }
    }
#endif
    for (; i < n; ++i)
        if (data[i] == wantedByte) found(i);
}

} // namespace

template <class View> void BasicFieldView<View>::split(View line, QChar separator) {
    using Char = std::conditional_t<std::is_same_v<View, QStringView>, char16_t, char>;
    const qsizetype n = line.size();
    const Char* data = reinterpret_cast<const Char*>(line.data());
    const char16_t sep = separator.unicode();
    // Room for every field first, so the pass below writes without checking.
    qsizetype separators = 0;
    forEachSeparator(data, n, sep, [&](qsizetype) { ++separators; });
    fields_.resize(separators + 2);
    View* out = fields_.data();
    qsizetype count = 0;
    qsizetype start = 0;
    forEachSeparator(data, n, sep, [&](qsizetype i) {
        out[count++] = View(line.data() + start, i - start);
        // A separator at the very end adds an empty field only after a non-empty one.
        if (i + 1 == n && i > start) out[count++] = View();
        start = i + 1;
    });
    if (start < n) out[count++] = View(line.data() + start, n - start);
    fields_.resize(count);
}

template <class View> void BasicFieldView<View>::outOfRange(qsizetype index) {
    throw listIndexError(index);
}

template class BasicFieldView<QStringView>;
template class BasicFieldView<QLatin1StringView>;

std::optional<int> wholeAt(const FieldView& row, qsizetype index) {
    int v = 0;
    if (index >= row.size() || !num::tryToInt(row.at(index), v)) return std::nullopt;
    return v;
}

namespace {
template <class View> int yearOfField(View field) {
    const int v = num::toInt(field);
    if (v < kMinYear - 2000 || v > kMaxYear - 2000)
        throw Error(texts::tr("'%1' is not a valid year").arg(field.toString()));
    return 2000 + v;
}
} // namespace

int yearOf(QStringView field) {
    return yearOfField(field);
}

int yearOf(QLatin1StringView field) {
    return yearOfField(field);
}

std::optional<QDate> rowDate(const FieldView& row) {
    const auto y = wholeAt(row, fields::Year), m = wholeAt(row, fields::Month), d = wholeAt(row, fields::Day);
    if (!y || !m || !d || *y == 0 || *m == 0 || *d == 0) return std::nullopt;
    if (*y < kMinYear - 2000 || *y > kMaxYear - 2000) return std::nullopt;
    const QDate date(2000 + *y, *m, *d);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

} // namespace zunel::cycle
