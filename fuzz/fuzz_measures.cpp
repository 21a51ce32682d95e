// The two rating measures of a cycle file and the rating built from them, as the list computes
// them for each entry. A bad file may only end in an Error.
#include "archive/curemeasures.h"
#include "archive/listing.h"
#include "archive/summaries.h"
#include "fuzzinput.h"
#include "shell/error.h"
#include "shell/numbers.h"

#include <QDate>
#include <QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zunel;
    if (size < 3) return 0;
    num::setDecimalSeparator(data[0] & 1 ? u',' : u'.');
    const int temperature = static_cast<int8_t>(data[1]) * 4 + static_cast<int8_t>(data[2]);
    const QString path = fuzz::writeInput(fuzz::bytes(data + 3, size - 3));
    try {
        archive::secondsAtTemperature(path, temperature);
    } catch (const Error&) {
    }
    try {
        archive::programmedSeconds(path);
    } catch (const Error&) {
    }
    const archive::CycleSummary summary = archive::summariseCycle(path, QDate(2026, 3, 5), nullptr);
    archive::CureMeasureCache cache;
    try {
        const int rating = archive::cycleRating(summary, QFileInfo(path).path(), cache);
        if (rating < 0 || rating > 100) fuzz::mismatch("rating outside 0..100");
    } catch (const Error&) {
    }
    return 0;
}
