#pragma once

#include <QString>
#include <stdexcept>

namespace zunel {

// The one error type raised by the core. A handler catches it at its edge and shows the text
// through the standard error report; the text names what went wrong, e.g. the offending field.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const noexcept { return text_; }

private:
    QString text_;
};

// Raised when a field index lies beyond the fields of a row, worded like a list index error.
Error listIndexError(qsizetype index);

// What the system means by an error number (errno), in the program's language for the errors a
// user meets with files and folders; the system's own words for any other.
QString systemErrorText(int errnum);

} // namespace zunel
