#include "cycle/fieldview.h"

#include "shell/error.h"

namespace zunel::cycle {

void FieldView::split(QStringView line, QChar separator) {
    fields_.clear();
    const qsizetype n = line.size();
    qsizetype pos = 0;
    while (pos < n) {
        const qsizetype found = line.indexOf(separator, pos);
        if (found < 0) {
            fields_.append(line.mid(pos));
            return;
        }
        fields_.append(line.mid(pos, found - pos));
        pos = found + 1;
        // A separator at the very end adds an empty field only after a non-empty one.
        if (pos == n && found > 0 && line[found - 1] != separator) fields_.append(QStringView());
    }
}

QStringView FieldView::at(qsizetype index) const {
    if (index < 0 || index >= fields_.size()) throw listIndexError(index);
    return fields_[index];
}

} // namespace zunel::cycle
