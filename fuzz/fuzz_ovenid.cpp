// The oven identifier decoded from a first data row: whatever the row holds, the result names one
// folder under Data that the oven list shows.
#include "archive/ovenid.h"
#include "cycle/cyclefile.h"
#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zunel;
    const QString line = QString::fromUtf8(fuzz::bytes(data, size));
    const QString oven = archive::decodeOvenIdentifier(cycle::splitFields(line));
    if (oven != QLatin1String("0") && (oven.size() < 7 || !archive::isOvenName(oven)))
        fuzz::mismatch("oven folder name");
    return 0;
}
