// The cure schedule file of the program folder: any file gives schedules the cure computation can
// use (two or more points, rising temperatures, falling minutes, all finite) and errors for the
// rest; every schedule written back reads as the same schedule.
#include "analysis/cureschedule.h"
#include "fuzzinput.h"
#include "shell/error.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zunel;
    const QString path = fuzz::writeInput(fuzz::bytes(data, size), analysis::scheduleFileName());
    const analysis::ScheduleFile file = analysis::readScheduleFile(path);
    for (const analysis::CureSchedule& s : file.schedules) {
        if (s.points.size() < 2) fuzz::mismatch("a schedule of fewer than two points");
        for (qsizetype i = 0; i < s.points.size(); ++i) {
            const analysis::SchedulePoint& p = s.points.at(i);
            if (!std::isfinite(p.temperature) || !(p.minutes > 0) || !std::isfinite(p.minutes))
                fuzz::mismatch("a point that is not finite and positive");
            if (i > 0 &&
                !(p.temperature > s.points.at(i - 1).temperature && p.minutes < s.points.at(i - 1).minutes))
                fuzz::mismatch("points out of order");
        }
        const double cure =
            analysis::curePercent(s, {{0, s.points.first().temperature}, {60, 1e300}, {120, -1e300}});
        if (!std::isfinite(cure) || cure < 0) fuzz::mismatch("a cure that is not a finite share");
        try {
            const analysis::CureSchedule back = analysis::parseScheduleLine(analysis::formatScheduleLine(s));
            if (back.name != s.name.trimmed() || back.points.size() != s.points.size() ||
                back.overBakePercent != s.overBakePercent)
                fuzz::mismatch("a schedule written back reads differently");
        } catch (const Error&) {
            fuzz::mismatch("a schedule written back does not read");
        }
    }
    return 0;
}
