#include "archive/listing.h"

#include "archive/curemeasures.h"
#include "shell/error.h"
#include "shell/language.h"
#include "shell/languagelines.h"
#include "shell/numbers.h"
#include "shell/platform.h"
#include "shell/texts.h"

#include <QDir>
#include <QFile>
#include <climits>
#include <cmath>

namespace zunel::archive {

QString entryCaption(const QString& text, bool lineBreak) {
    // The text may be anything a user typed (a channel's description): it is shown, never read as
    // markup. The closing tags stay in the order the list's stored and printed captions have.
    return QStringLiteral("<b><font face=\"Calibri\" color=\"red\">") + text.toHtmlEscaped() +
           QStringLiteral("</b></font>") + (lineBreak ? QStringLiteral("<br>") : QString());
}

QString entryTimes(const QString& startLabel, const QString& start, const QString& endLabel,
                   const QString& end) {
    return QStringLiteral("<b>") + startLabel + QStringLiteral(":</b> ") + start + QStringLiteral("<br><b>") +
           endLabel + QStringLiteral(":</b> ") + end;
}

CycleListing buildListing(const QVector<CycleSummary>& summaries, const QDate& from, const QDate& to,
                          const LanguageTable& language, const Platform& platform,
                          const std::function<int(const CycleSummary&)>& rating) {
    auto L = [&language](int n) { return language.line(n); };
    CycleListing out;
    for (const CycleSummary& s : summaries) {
        if (!s.startDate || *s.startDate < from || *s.startDate > to) continue;
        ListEntry e;
        e.info = QStringLiteral("nr ") + s.number;
        e.caption = entryCaption(platform.formatShortDate(*s.startDate));
        // A cycle whose last line is not a data row has no end yet: it shows a dash there.
        const QString endTime = s.endTime ? s.endTime->join(u':') : QStringLiteral("-");
        e.notes = entryTimes(L(lang::Start), s.startTime, L(lang::End), endTime) + QStringLiteral("<br><i>") +
                  L(lang::Consumption) + QStringLiteral(": ") + s.consumption.value_or(QStringLiteral("-")) +
                  QStringLiteral("<br>") + L(lang::Temperature) + QStringLiteral(": ") +
                  s.setTemperature.value_or(QStringLiteral("-")) + QStringLiteral("°C</i><br><br>");
        e.name = s.fileName;
        if (s.start) {
            TimelineSection section;
            section.start = s.start->toDateTime();
            // Without an end the section marks the start only; it never ends before it starts.
            section.end = s.end ? std::max(s.end->toDateTime(), section.start) : section.start;
            const CycleRecord end = s.end.value_or(*s.start);
            section.hint = QStringLiteral("(nr %1) %2:%3 - %4:%5")
                               .arg(s.number)
                               .arg(s.start->hour)
                               .arg(s.start->minute)
                               .arg(end.hour)
                               .arg(end.minute);
            section.name = s.fileName;
            out.timeline.append(section);
        }
        double consumption = 0;
        if (s.consumption && num::tryToDouble(*s.consumption, num::decimalSeparator(), consumption))
            out.consumption += consumption;
        try {
            e.progress = rating ? rating(s) : 0;
        } catch (const Error& error) {
            e.progress = 0;
            out.messages.append(L(lang::InvalidCycleFile) + u' ' + s.fileName + QStringLiteral(": ") +
                                error.text());
        }
        out.entries.append(e);
    }
    out.footer = num::formatInt(out.entries.size()) + u' ' + L(lang::Cycles);
    out.consumptionText = num::formatGeneral(out.consumption);
    out.dateButton = platform.formatShortDate(from) + QStringLiteral(" - ") + platform.formatShortDate(to);
    return out;
}

QString consumptionUnit(const QString& cyclePath) {
    QFile file(cyclePath);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    file.readLine(64 * 1024); // the header
    const QByteArray row = file.readLine(64 * 1024);
    const QByteArray type = row.left(row.indexOf(';')).trimmed();
    if (type == "3") return QStringLiteral("kWh");
    if (type == "0" || type == "1" || type == "2") return QStringLiteral("kg");
    return QString();
}

CycleRating rateCycle(const QString& path, const std::optional<QString>& setTemperature,
                      CureMeasureCache& cache) {
    CycleRating r;
    double setPoint = 0;
    if (!setTemperature || !num::tryToDouble(*setTemperature, num::decimalSeparator(), setPoint)) return r;
    // A set point beyond any whole number of degrees is no temperature, whatever a cast made of it.
    const double degrees = std::floor(setPoint);
    if (!(degrees >= INT_MIN / 2 && degrees <= INT_MAX / 2))
        throw Error(texts::tr("'%1' is not a valid set temperature").arg(*setTemperature));
    r.heldSeconds = cache.secondsAtTemperature(path, setPoint);
    if (r.heldSeconds <= 0) return r;
    r.programmedSeconds = cache.programmedSeconds(path);
    if (r.programmedSeconds <= 0) return r;
    // Clamped before it becomes an int: a few seconds programmed against a long hold is a
    // share of billions of percent.
    r.percent = static_cast<int>(
        std::clamp(std::floor(static_cast<double>(r.heldSeconds) / r.programmedSeconds * 100.0), 0.0, 100.0));
    return r;
}

CycleRating rateCycleFile(const QString& path, CureMeasureCache& cache) {
    return rateCycle(path, summariseCycle(path, QDate(), nullptr).setTemperature, cache);
}

int cycleRating(const CycleSummary& summary, const QString& ovenFolder, CureMeasureCache& cache) {
    return rateCycle(QDir(ovenFolder).filePath(summary.fileName), summary.setTemperature, cache).percent;
}

} // namespace zunel::archive
