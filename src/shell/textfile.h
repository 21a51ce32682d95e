#pragma once

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QTemporaryFile>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>
#include <utility>

namespace zunel::text {

// Decodes file contents: a byte-order mark selects UTF-8 or UTF-16; without one the bytes are
// UTF-8 when they are valid UTF-8 and Windows-1250 otherwise (the code page these files were
// written with on Polish desktops).
QString decode(const QByteArray& bytes);

// Splits text into lines at CR LF, LF or CR; a final line break does not add an empty line.
QStringList splitLines(const QString& text);

// Opens a file for reading only when it is a regular file: a FIFO, a device or a folder where a
// file is expected is refused at once rather than read (a FIFO would block the reader forever).
// Throws Error naming the path when the file cannot be opened or is not a regular file.
void openRegularFile(QFile& file, const QString& path);

// Decodes file contents as decode() does and cuts them into lines as splitLines() does; plain
// ASCII is cut straight from the bytes, without a second copy of the whole text.
QStringList bytesToLines(const QByteArray& bytes);

// No limit on the size of a file read whole.
inline constexpr qint64 kAnySize = -1;

// Reads the rest of a file opened by openRegularFile, to its end, in plain reads (no mapping: a file
// cut short under a mapping kills the program). Its size is taken first: a file that ends before
// it (cut while it was read) is an Error naming the path, never half a file taken for all of it. A
// file larger than maxBytes is refused with an Error naming the path, before a byte is read.
QByteArray readOpenFile(QFile& file, const QString& path, qint64 maxBytes = kAnySize);

// openRegularFile and readOpenFile together.
QByteArray readRegularFile(const QString& path, qint64 maxBytes = kAnySize);

// Reads a whole text file into lines. Throws Error when the file cannot be opened or read.
QStringList readLines(const QString& path, qint64 maxBytes = kAnySize);

// The files of the program folder (Data.dat, the language files, Schedules.dat, the measures'
// cache, the protocol's template and pictures) are read only through these: only a regular file,
// opened without blocking, of at most kProgramFileLimit bytes. A FIFO, a device, a folder or a
// giant in their place is an Error naming the path, at once.
inline constexpr qint64 kProgramFileLimit = qint64(64) << 20;
QByteArray readProgramFile(const QString& path);
QStringList readProgramLines(const QString& path, qint64 maxBytes = kProgramFileLimit);

// Line numbers for a message: the first few, then how many more (a damaged file may have
// thousands).
QString lineList(const QStringList& numbers);

// The program's own small settings files (Window.ini, Connection.ini) hold a few hundred bytes: one
// larger than this is no such file and is passed over unread.
inline constexpr qint64 kSettingsFileLimit = qint64(64) << 10;

// For tests: called with the path by readOpenFile once it has taken the size, before it reads
// (a test cuts the file there). An empty function ends it.
void setAfterSizeTaken(std::function<void(const QString& path)> hook);

// The bytes the writers below put into a file for lines: UTF-8, CR LF after every line.
QByteArray crlfLines(const QStringList& lines);

// Writes lines with CR LF line ends so that the file is either the old one or the complete new one:
// the text goes to a temporary file beside it that is renamed over the target once fully written.
// Throws Error when anything fails; the old file is then untouched.
void writeLinesAtomic(const QString& path, const QStringList& lines);
void writeBytesAtomic(const QString& path, const QByteArray& bytes);

// A file written through a device by a writer that streams (a PDF writer of many pages), so that
// it is either the old file or the complete new one: the bytes go unbuffered to a temporary file
// beside the path, every write checked; commit() syncs it, compares its size and renames it over
// the path. A writer that is never committed, or whose commit fails, leaves the old file as it was
// and no temporary file behind.
class AtomicFileWriter final : public QIODevice {
public:
    explicit AtomicFileWriter(QString path);
    ~AtomicFileWriter() override;
    // Makes the temporary file. Throws Error naming the path and why.
    void start();
    // Puts the new file in the old one's place. Throws Error naming why (a write that failed, a
    // full disk) and leaves the old file.
    void commit();

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    QString path_;
    std::unique_ptr<QTemporaryFile> temp_;
    qint64 written_ = 0;
    QString failure_; // the first write's failure, in words
};

// Writes several files that belong together (a page and its picture) so that on any failure
// every target keeps its old contents, or stays absent: each is written whole to a temporary
// file beside its target first, and only then do they take their places, in order; when one
// cannot, those placed before it are put back. No file system renames two files in one step: a
// crash (a power cut, not a failure) between two of those renames leaves files of both ages in
// place, each with its other version beside it in its temporary file. Throws Error naming the
// file that failed, and any file that still holds old contents that could not be put back.
void writeFilesTogether(const QVector<std::pair<QString, QByteArray>>& files);

// The same, for files that must never be replaced (archive and backup copies): when path is
// already taken, nothing is written and false comes back. The final rename itself refuses to
// replace, so a file that appears while the new one is being written is kept too.
bool writeLinesIfAbsent(const QString& path, const QStringList& lines);
bool writeBytesIfAbsent(const QString& path, const QByteArray& bytes);

// Renames a file only when no entry of the new name exists. The file system decides (a rename
// that refuses to replace, else a hard link, which fails on an existing name); only where it
// supports neither does an existence check directly before a plain rename stand in. Returns
// false on any failure, with errno EEXIST when the name was taken.
bool renameNoReplace(const QString& from, const QString& to);

} // namespace zunel::text
