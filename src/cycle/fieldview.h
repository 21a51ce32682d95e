#pragma once

#include <QStringView>
#include <QVarLengthArray>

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
    QStringView at(qsizetype index) const;

private:
    QVarLengthArray<QStringView, 96> fields_;
};

} // namespace zunel::cycle
