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
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zunel;
    if (size < 3) return 0;
    num::setDecimalSeparator(data[0] & 1 ? u',' : u'.');
    const int temperature = static_cast<int8_t>(data[1]) * 4 + static_cast<int8_t>(data[2]);
    const QByteArray input = fuzz::bytes(data + 3, size - 3);
    const QString path = fuzz::writeInput(input);
    // Each measure from the file, and from its bytes lent to a cache as the cycle index lends
    // them: the same figure, or an error both ways.
    archive::CureMeasureCache lent;
    const QFileInfo info(path);
    lent.lend(path, info.size(), info.lastModified(), input);
    const auto same = [](auto&& fromFile, auto&& fromBytes, const char* what) {
        std::optional<int> a, b;
        try {
            a = fromFile();
        } catch (const Error&) {
        }
        try {
            b = fromBytes();
        } catch (const Error&) {
        }
        if (a != b) fuzz::mismatch(what);
    };
    same([&] { return archive::secondsAtTemperature(path, temperature); },
         [&] { return lent.secondsAtTemperature(path, temperature); }, "seconds at temperature from the bytes");
    same([&] { return archive::programmedSeconds(path); }, [&] { return lent.programmedSeconds(path); },
         "programmed seconds from the bytes");
    const archive::CycleSummary summary = archive::summariseCycle(path, QDate(2026, 3, 5), nullptr);
    archive::CureMeasureCache cache;
    try {
        const int rating = archive::cycleRating(summary, QFileInfo(path).path(), cache);
        if (rating < 0 || rating > 100) fuzz::mismatch("rating outside 0..100");
    } catch (const Error&) {
    }
    return 0;
}
