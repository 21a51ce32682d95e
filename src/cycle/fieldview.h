#pragma once

#include <QDate>
#include <QStringView>
#include <QVarLengthArray>
#include <optional>

namespace zunel::cycle {

// The fields of one line as views into it, split by exactly the rules of splitAt, without
// allocating a string per field. For readers that go over many rows. View is QStringView for a
// line of text, or QLatin1StringView for a line of an ASCII file read as its bytes, which is then
// never widened.
template <class View> class BasicFieldView {
public:
    BasicFieldView() = default;
    explicit BasicFieldView(View line, QChar separator = u';') { split(line, separator); }

    void split(View line, QChar separator = u';');
    qsizetype size() const { return fields_.size(); }
    // Throws the list index error beyond the last field.
    View at(qsizetype index) const {
        if (index < 0 || index >= fields_.size()) outOfRange(index);
        return fields_[index];
    }

private:
    [[noreturn]] static void outOfRange(qsizetype index);

    QVarLengthArray<View, 96> fields_;
};

using FieldView = BasicFieldView<QStringView>;
using ByteFieldView = BasicFieldView<QLatin1StringView>;
extern template class BasicFieldView<QStringView>;
extern template class BasicFieldView<QLatin1StringView>;

// Field index as a whole number, or nothing when the row is too short or the field no number.
std::optional<int> wholeAt(const FieldView& row, qsizetype index);

// Years a row's date may name: field 53 is the year within the century, so 2000 + the field;
// anything far outside is no date (and would overflow the sum).
inline constexpr int kMinYear = 1, kMaxYear = 9999;

// 2000 + the year field. Throws Error naming the text when it is no whole number or the year
// lies outside kMinYear..kMaxYear.
int yearOf(QStringView field);
int yearOf(QLatin1StringView field);

// The date of a data row (fields 53, 54, 55), or nothing when a field holds "0", is no number or
// the three make no date.
std::optional<QDate> rowDate(const FieldView& row);

} // namespace zunel::cycle
