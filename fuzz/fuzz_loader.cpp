// The cycle loader with its statistics, then the filter set-up and refresh, over the lines of any
// file as a click on a list entry hands them over. A bad file may only end in an Error.
#include "cycle/filters.h"
#include "cycle/chartmodel.h"
#include "cycle/loader.h"
#include "fuzzinput.h"
#include "shell/error.h"
#include "shell/language.h"
#include "shell/numbers.h"
#include "shell/textfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zunel;
    if (size < 1) return 0;
    // The first byte picks the decimal separator and the time labels.
    num::setDecimalSeparator(data[0] & 1 ? u',' : u'.');
    const bool absolute = data[0] & 2;
    QStringList lines = text::bytesToLines(fuzz::bytes(data + 1, size - 1));
    for (QString& line : lines)
        line = std::move(line).toLower();

    static const LanguageTable language;
    cycle::ChartModel chart;
    cycle::StatisticsPanel panel;
    cycle::LoadedValues values;
    cycle::SeriesFilters filters;
    cycle::applyStartState(chart, filters, language);
    cycle::CycleLoader loader(chart, panel, values, language, [](const QString&) {});
    try {
        cycle::notCycleFileReason(lines);
        if (loader.load(lines, absolute)) {
            filters.setUp(values, panel.isShown(zunel::cycle::Mark::SecondChannel),
                          panel.isShown(zunel::cycle::Mark::PowerBar));
            filters.checkAllVisible(true);
            filters.refresh(chart, false, QStringLiteral("P1"));
        }
    } catch (const Error&) {
    }
    return 0;
}
