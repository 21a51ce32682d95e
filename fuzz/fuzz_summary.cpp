// The cycle summary, which reads a file's head up to the first data row and its tail, from the file
// or from its bytes in memory. The line reader behind it must cut a file into the same lines as the
// whole-file reader, whatever the line ends, and give the same last line.
#include "archive/linereader.h"
#include "archive/summaries.h"
#include "cycle/cyclefile.h"
#include "cycle/fieldview.h"
#include "fuzzinput.h"
#include "shell/numbers.h"
#include "shell/textfile.h"

#include <QDate>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zunel;
    const QByteArray input = fuzz::bytes(data, size);
    const QString path = fuzz::writeInput(input);
    QString message;
    const archive::CycleSummary summary = archive::summariseCycle(path, QDate(2026, 3, 5), &message);
    // The cycle index reads a file once and summarises its bytes in memory: the same summary.
    QString fromBytes;
    if (archive::summariseCycleBytes(path, input, QDate(2026, 3, 5), &fromBytes) != summary ||
        fromBytes != message)
        fuzz::mismatch("summary of the bytes in memory");

    // Line for line against the whole-file reader. Each line is decoded on its own, so only
    // ASCII files (as cycle files are) must match to the letter; the others must not crash.
    const bool ascii = std::all_of(input.begin(), input.end(), [](char c) { return c >= 0; });
    const QStringList whole = text::readLines(path);
    archive::LineReader reader(path);
    QStringList read;
    while (const auto line = reader.next())
        read << *line;
    const std::optional<QString> last = reader.lastLine();
    if (!ascii) return 0;
    if (read != whole) fuzz::mismatch("LineReader lines");
    if (last ? whole.isEmpty() || *last != whole.last()
             : !(whole.isEmpty() || whole == QStringList{QString()}))
        fuzz::mismatch("LineReader last line");

    // Kept fields and the data-row walk agree with the whole lines.
    archive::LineReader rows(path);
    rows.keepFields(4);
    for (const QString& line : whole) {
        if (!cycle::isDataRowLine(line)) continue;
        const std::optional<QString> row = rows.nextDataRow();
        if (!row) fuzz::mismatch("data row missed");
        const cycle::FieldView full(line), kept(*row);
        if (kept.size() > 4 || kept.size() > full.size()) fuzz::mismatch("kept field count");
        for (qsizetype i = 0; i < kept.size(); ++i)
            if (kept.at(i) != full.at(i)) fuzz::mismatch("kept field");
    }
    if (rows.nextDataRow()) fuzz::mismatch("data row too many");
    return 0;
}
