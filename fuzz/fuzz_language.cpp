// The language file reader: any file gives a table whose lines can be asked for by any number.
#include "fuzzinput.h"
#include "shell/language.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zunel;
    const QString path = fuzz::writeInput(fuzz::bytes(data, size), QStringLiteral("PL.dat"));
    LanguageTable table;
    const LanguageTable::LoadResult r = table.load(path);
    if ((r == LanguageTable::LoadResult::Empty) != (table.size() == 0)) fuzz::mismatch("empty table");
    for (int n : {-1, 0, 17, 45, table.size(), 1 << 30})
        table.line(n);
    return 0;
}
