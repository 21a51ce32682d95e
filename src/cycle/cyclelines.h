#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>

namespace zunel::cycle {

// The lines of one cycle as the chart's cycle buffer holds them: archive form, lower case. A
// loader reads them one at a time and never needs them all as strings at once.
class CycleLines {
public:
    virtual ~CycleLines() = default;
    virtual qsizetype size() const = 0;
    // Line i. The text may be written into buffer; the view stays valid while buffer is not
    // changed and this object lives.
    virtual QStringView line(qsizetype i, QString& buffer) const = 0;
    // Lines held as their bytes, each line's text exactly its bytes read as Latin-1 (an ASCII
    // file): a reader over many rows may then take them by lineBytes and never widen them.
    virtual bool holdsBytes() const { return false; }
    // Line i as bytes; only where holdsBytes. Valid while this object lives.
    virtual QLatin1StringView lineBytes(qsizetype) const { return {}; }
};

// Lines already in memory.
class ListLines final : public CycleLines {
public:
    explicit ListLines(const QStringList& lines) : lines_(lines) {}
    qsizetype size() const override { return lines_.size(); }
    QStringView line(qsizetype i, QString&) const override { return lines_.at(i); }

private:
    const QStringList& lines_;
};

// How the lines of a file reach the buffer.
enum class FileForm {
    Archive, // an archived cycle, only lower-cased (a list click)
    Chosen,  // a file picked in the dialog: converted from the controller's form unless it
             // already has ";" anywhere, then lower-cased
};

// Opens a cycle file for a load: read whole into memory. A plain ASCII file (as the controller
// writes them) keeps its bytes and its lines are converted one at a time as the loader asks for
// them; any other file is converted whole, exactly as readCycleBuffer / the chosen-file reader do.
// Throws Error naming the file when it cannot be read or is cut short while it is read.
std::unique_ptr<CycleLines> openCycleLines(const QString& path, FileForm form, QChar decimalSeparator);

// The chosen-file conversion on lines in memory (see FileForm::Chosen).
QStringList convertChosenLines(const QStringList& lines, QChar decimalSeparator);

} // namespace zunel::cycle
