#pragma once

#include <QDate>
#include <QStringView>
#include <QVarLengthArray>
#include <optional>

namespace zunel::cycle {

// The fields of one line as views into it, split by exactly the rules of Split, without
// allocating a string per field. For readers that go over many rows.
class FieldView {
public:
    FieldView() = default;
    explicit FieldView(QStringView line, QChar separator = u';') { split(line, separator); }

    void split(QStringView line, QChar separator = u';');
    qsizetype size() const { return fields_.size(); }
    // Throws the list index error beyond the last field.
    QStringView at(qsizetype index) const {
        if (index < 0 || index >= fields_.size()) outOfRange(index);
        return fields_[index];
    }

private:
    [[noreturn]] static void outOfRange(qsizetype index);

    QVarLengthArray<QStringView, 96> fields_;
};

// Field index as a whole number, or nothing when the row is too short or the field no number.
std::optional<int> wholeAt(const FieldView& row, qsizetype index);

// Years a row's date may name: field 53 is the year within the century, so 2000 + the field;
// anything far outside is no date (and would overflow the sum).
inline constexpr int kMinYear = 1, kMaxYear = 9999;

// 2000 + the year field. Throws Error naming the text when it is no whole number or the year
// lies outside kMinYear..kMaxYear.
int yearOf(QStringView field);

// The date of a data row (fields 53, 54, 55), or nothing when a field holds "0", is no number or
// the three make no date.
std::optional<QDate> rowDate(const FieldView& row);

} // namespace zunel::cycle
