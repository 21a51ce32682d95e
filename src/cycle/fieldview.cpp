#include "cycle/fieldview.h"

#include "cycle/cyclefile.h"
#include "shell/error.h"
#include "shell/numbers.h"

namespace zunel::cycle {

void FieldView::split(QStringView line, QChar separator) {
    fields_.clear();
    const qsizetype n = line.size();
    const QChar* data = line.data();
    const char16_t sep = separator.unicode();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (data[i].unicode() != sep) continue;
        fields_.append(QStringView(data + start, i - start));
        // A separator at the very end adds an empty field only after a non-empty one.
        if (i + 1 == n && i > start) fields_.append(QStringView());
        start = i + 1;
    }
    if (start < n) fields_.append(QStringView(data + start, n - start));
}

QStringView FieldView::at(qsizetype index) const {
    if (index < 0 || index >= fields_.size()) throw listIndexError(index);
    return fields_[index];
}

std::optional<int> wholeAt(const FieldView& row, qsizetype index) {
    int v = 0;
    if (index >= row.size() || !num::tryToInt(row.at(index), v)) return std::nullopt;
    return v;
}

int yearOf(QStringView field) {
    const int v = num::toInt(field);
    if (v < kMinYear - 2000 || v > kMaxYear - 2000)
        throw Error(QStringLiteral("'%1' is not a valid year").arg(field.toString()));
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
