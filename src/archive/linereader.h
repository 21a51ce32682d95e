#pragma once

#include <QFile>
#include <QString>
#include <optional>

namespace zunel::archive {

// Reads a cycle file from its start one line at a time, so a reader that needs only the first
// rows does not read the whole file. Lines are decoded as whole files are (byte-order mark,
// UTF-8, else Windows-1250).
class LineReader {
public:
    // Throws Error when the file cannot be opened.
    explicit LineReader(const QString& path);
    // The next line, or nothing at the end of the file.
    std::optional<QString> next();
    QFile& file() { return file_; }

private:
    QFile file_;
    bool first_ = true;
    QStringList wide_; // a two-byte file, read whole
    qsizetype wideAt_ = -1;
};

// The next line of the reader that is a data row, or nothing.
std::optional<QString> firstDataRow(LineReader& reader);

// The last line as a line list holds it (one final line break ends it; a second one makes an
// empty last line). Reads only the tail of the file.
std::optional<QString> lastLine(QFile& file);

} // namespace zunel::archive
