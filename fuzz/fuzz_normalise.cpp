// The normaliser and the text decoder: cutting the bytes into lines directly must give the lines
// of the decoded text, and a normalised file must not change when normalised again with "."
// (it no longer holds a ",").
#include "cycle/cyclefile.h"
#include "fuzzinput.h"
#include "shell/textfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zunel;
    const QByteArray input = fuzz::bytes(data, size);
    const QStringList lines = text::bytesToLines(input);
    if (lines != text::splitLines(text::decode(input))) fuzz::mismatch("bytesToLines and splitLines");
    const QStringList once = cycle::convertRawLines(lines, u'.');
    if (once.size() != lines.size()) fuzz::mismatch("line count changed by the conversion");
    if (cycle::convertRawLines(once, u'.') != once) fuzz::mismatch("normalising twice with '.'");
    const QStringList comma = cycle::convertRawLines(lines, u',');
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (cycle::normaliseLine(lines.at(i), u',').toLower() != comma.at(i))
            fuzz::mismatch("line conversion");
    return 0;
}
