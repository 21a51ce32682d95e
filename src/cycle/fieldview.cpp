#include "cycle/fieldview.h"

#include "cycle/cyclefile.h"
#include "shell/error.h"
#include "shell/numbers.h"
#include "shell/texts.h"

#include <algorithm>

namespace zunel::cycle {

void FieldView::split(QStringView line, QChar separator) {
    const qsizetype n = line.size();
    const char16_t* data = line.utf16();
    const char16_t sep = separator.unicode();
    // Room for every field first, so the loop below writes without checking: this runs for every
    // row of a cycle. Counting is one quick pass the compiler vectorises.
    fields_.resize(std::count(data, data + n, sep) + 2);
    QStringView* out = fields_.data();
    qsizetype count = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (data[i] != sep) continue;
        out[count++] = QStringView(data + start, i - start);
        // A separator at the very end adds an empty field only after a non-empty one.
        if (i + 1 == n && i > start) out[count++] = QStringView();
        start = i + 1;
    }
    if (start < n) out[count++] = QStringView(data + start, n - start);
    fields_.resize(count);
}

void FieldView::outOfRange(qsizetype index) {
    throw listIndexError(index);
}

std::optional<int> wholeAt(const FieldView& row, qsizetype index) {
    int v = 0;
    if (index >= row.size() || !num::tryToInt(row.at(index), v)) return std::nullopt;
    return v;
}

int yearOf(QStringView field) {
    const int v = num::toInt(field);
    if (v < kMinYear - 2000 || v > kMaxYear - 2000)
        throw Error(texts::tr("'%1' is not a valid year").arg(field.toString()));
    return 2000 + v;
}

std::optional<QDate> rowDate(const FieldView& row) {
    const auto y = wholeAt(row, fields::Year), m = wholeAt(row, fields::Month), d = wholeAt(row, fields::Day);
    if (!y || !m || !d || *y == 0 || *m == 0 || *d == 0) return std::nullopt;
    if (*y < kMinYear - 2000 || *y > kMaxYear - 2000) return std::nullopt;
    const QDate date(2000 + *y, *m, *d);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

} // namespace zunel::cycle
