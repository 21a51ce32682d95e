// Field splitting and number parsing of one line: the fast field view must split exactly as
// splitAt does, and every number that parses must come back the same through its text.
#include "cycle/cyclefile.h"
#include "cycle/fieldview.h"
#include "fuzzinput.h"
#include "shell/error.h"
#include "shell/numbers.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zunel;
    const QString line = QString::fromLatin1(fuzz::bytes(data, size));

    QStringList fields;
    cycle::splitAt(line, QStringLiteral(";"), fields);
    const cycle::FieldView view(line);
    if (view.size() != fields.size()) fuzz::mismatch("field count of FieldView and splitAt");
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (view.at(i) != fields.at(i)) fuzz::mismatch("field of FieldView and splitAt");
    if (cycle::isDataRowLine(line) != cycle::isDataRow(fields)) fuzz::mismatch("data row test");

    for (const QString& f : fields.mid(0, 64)) {
        int whole = 0;
        if (num::tryToInt(f, whole) && num::toInt(num::formatInt(whole)) != whole)
            fuzz::mismatch("whole number round trip");
        for (const QChar separator : {QChar(u','), QChar(u'.')}) {
            double value = 0;
            if (!num::tryToDouble(f, separator, value)) continue;
            if (!std::isfinite(value)) fuzz::mismatch("parsed decimal is not finite");
            // The general format keeps 15 significant digits: the text must parse again, close by.
            const double again = num::toDouble(num::formatGeneral(value, separator), separator);
            if (std::fabs(again - value) > std::fabs(value) * 1e-14)
                fuzz::mismatch("general format round trip");
            num::formatFixed2(value, separator);
        }
        try {
            cycle::yearOf(f);
        } catch (const Error&) {
        }
    }
    if (view.size() > cycle::fields::Day) cycle::rowDate(view);
    return 0;
}
