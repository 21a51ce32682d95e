#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <optional>

namespace zunel::archive {

// Reads a cycle file from its start one line at a time, so a reader that needs only the first
// rows does not read the whole file. Lines are decoded as whole files are (byte-order mark,
// UTF-8, else Windows-1250) and end at CR LF, LF or a lone CR, as in a line list.
//
// The bytes go through a fixed-size buffer once, whatever the line ends: a file of lone CRs or
// one line of hundreds of megabytes costs time in proportion to its size. A reader that needs
// only the leading fields of a row can say so (keepFields); the rest of each line is then
// passed over without being kept.
class LineReader {
public:
    // Throws Error when the file cannot be opened or is not a regular file.
    explicit LineReader(const QString& path);
    // Reads a file's bytes already in memory, as from the file.
    explicit LineReader(const QByteArray& bytes);

    // Keep only fields 0 .. count-1 of each line (0: whole lines). Those fields read exactly as
    // in the whole line; the line just has no more after them.
    void keepFields(int count) { keepFields_ = count; }

    // The next line, or nothing at the end of the file.
    std::optional<QString> next();
    // The next line that is a data row, or nothing; other lines are passed over unread.
    std::optional<QString> nextDataRow();
    // The last line as a line list holds it (one final line break ends it; a second one makes
    // an empty last line), or nothing for an empty file. Reads only the tail of a one-byte file
    // and decodes it in the file's own encoding. The reading position is left undefined.
    std::optional<QString> lastLine();

private:
    bool fillBuffer();
    int peekByte(qsizetype ahead = 0); // -1 at the end of the file
    void startOfFile();
    // Reads up to the end of the current line; keeps its bytes when keep is set.
    void readLineBytes(QByteArray* keep);

    QFile file_;
    QBuffer memory_;
    QIODevice* source_; // the file or the bytes in memory
    QByteArray buffer_;
    qsizetype at_ = 0;
    bool started_ = false;
    int keepFields_ = 0;
    bool wide_ = false; // a two-byte file, read whole
    QStringList wideLines_;
    qsizetype wideAt_ = 0;
};

// The next line of the reader that is a data row, or nothing.
std::optional<QString> firstDataRow(LineReader& reader);

} // namespace zunel::archive
