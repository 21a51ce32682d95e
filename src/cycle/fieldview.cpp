#include "cycle/fieldview.h"

#include "shell/error.h"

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

} // namespace zunel::cycle
