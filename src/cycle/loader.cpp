#include "cycle/loader.h"
#include "shell/texts.h"

#include "cycle/cyclefile.h"
#include "cycle/fieldview.h"
#include "cycle/rowclock.h"
#include "cycle/setpoint.h"
#include "shell/error.h"
#include "shell/language.h"
#include "shell/languagelines.h"
#include "shell/numbers.h"

#include <QScopeGuard>
#include <QVector>
#include <algorithm>
#include <cmath>

namespace zunel::cycle {

namespace {

// Output fields whose on/off periods become bars, with their series and lane heights.
struct Output {
    int field;
    int series;
    double height;
};
constexpr Output kOutputs[] = {{28, 3, 1}, {29, 4, 2}, {30, 5, 3}, {34, 6, 4}, {36, 7, 5}};
constexpr int kOutputCount = 5;

// What an output field holds on a line, kept from the row pass so the period scan does not split
// every line five more times.
enum : char { Off = '0', On = '1', Other = 'o', Missing = 'x' };

template <class Row> char outputCode(const Row& f, int field) {
    if (field >= f.size()) return Missing;
    const auto v = f.at(field);
    if (v.size() != 1) return Other;
    if (QChar(v[0]) == u'1') return On;
    if (QChar(v[0]) == u'0') return Off;
    return Other;
}

template <class View> QString padOne(View v) {
    return v.size() == 1 ? QStringLiteral("0") + v.toString() : v.toString();
}

// The lines of a load as the row pass reads them: as text, each widened into a buffer, or as the
// bytes of an ASCII file, split and read where they lie.
struct TextRows {
    using View = QStringView;
    const CycleLines& lines;
    qsizetype size() const { return lines.size(); }
    QStringView line(qsizetype i, QString& buffer) const { return lines.line(i, buffer); }
};
struct ByteRows {
    using View = QLatin1StringView;
    const CycleLines& lines;
    qsizetype size() const { return lines.size(); }
    QLatin1StringView line(qsizetype i, QString&) const { return lines.lineBytes(i); }
};

constexpr Stat kBurnerSwitchOns[4] = {Stat::SwitchOns1, Stat::SwitchOns2, Stat::SwitchOns3, Stat::SwitchOns4};
constexpr Stat kBurnerDuty[4] = {Stat::Duty1, Stat::Duty2, Stat::Duty3, Stat::Duty4};

} // namespace

StatisticsPanel::StatisticsPanel() {
    // What the pages show before any cycle: zero figures and the captions of the designer.
    const std::pair<Stat, const char16_t*> start[] = {
        {Stat::ProgrammedTime, u"00:00"},      {Stat::SetPoint, u"0.000°C"},
        {Stat::Consumption, u"00.000kg"},      {Stat::Duty1, u"W1 Cykl pracy (B/D)"},
        {Stat::Duty2, u"W2 Cykl pracy (B/D)"}, {Stat::Duty3, u"W3 Cykl pracy (B/D)"},
        {Stat::Duty4, u"W4 Cykl pracy (B/D)"}, {Stat::SwitchOns1, u"P1 Wlaczen"},
        {Stat::SwitchOns2, u"P2 Wlaczen"},     {Stat::SwitchOns3, u"P3 Wlaczen"},
        {Stat::SwitchOns4, u"P4 Wlaczen"},     {Stat::CoefficientZ1, u"WSP temp. Z1 (B/D)"},
    };
    for (const auto& [stat, text] : start)
        setCaption(stat, QString::fromUtf16(text));
}

QString StatisticsPanel::controlName(Stat s) {
    static const char* const names[kStatCount] = {
        "Label1",  "Label2",  "PalnikStatus", "Label3", "SrRoznicaGrzania", "CzasOsiagnieciaLabel",
        "Label11", "Label12", "Label5",       "Label4", "Label6",           "Label7",
        "Label9",  "Label10", "WspZ1"};
    return QString::fromLatin1(names[static_cast<int>(s)]);
}

QString StatisticsPanel::controlName(Mark m) {
    static const char* const names[kMarkCount] = {
        "PalnikImg", "PalnikStatus", "GrodzImg", "PrzewietrzanieImg", "RegulacjaMocyImg", "regulacjaMocyBar",
        "Olej",      "Gaz",          "Prad",     "FooterImage"};
    return QString::fromLatin1(names[static_cast<int>(m)]);
}

namespace {
// Every value of an enumeration that counts from zero, in order.
template <class E, int N> const std::array<E, N>& everyValue() {
    static const auto all = [] {
        std::array<E, N> out{};
        for (int i = 0; i < N; ++i)
            out[static_cast<std::size_t>(i)] = static_cast<E>(i);
        return out;
    }();
    return all;
}
} // namespace

const std::array<Stat, kStatCount>& StatisticsPanel::stats() {
    return everyValue<Stat, kStatCount>();
}

const std::array<Mark, kMarkCount>& StatisticsPanel::marks() {
    return everyValue<Mark, kMarkCount>();
}

namespace {
// Writes the elapsed-time label into buf (32 characters) and returns its length. Built in place:
// this runs for every row of a day-long cycle.
int writeElapsed(qint64 s, char16_t* buf) {
    if (s == 0) {
        std::copy_n(u"00:00", 5, buf);
        return 5;
    }
    int len = 0;
    auto two = [&](qint64 v) {
        if (v < 10) buf[len++] = u'0';
        char digits[24];
        int d = 0;
        do {
            digits[d++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v > 0);
        while (d > 0)
            buf[len++] = static_cast<char16_t>(digits[--d]);
    };
    if (s >= 3600) {
        two(s / 3600);
        buf[len++] = u':';
    }
    two((s / 60) % 60);
    buf[len++] = u':';
    two(s % 60);
    return len;
}

quint32 addElapsedLabel(ChartModel& chart, qint64 s) {
    char16_t buf[32];
    return chart.addLabel(QStringView(buf, writeElapsed(s, buf)));
}
} // namespace

QString elapsedLabel(qint64 s) {
    char16_t buf[32];
    return QString(reinterpret_cast<const QChar*>(buf), writeElapsed(s, buf));
}

qint64 roundHalfEven(double value) {
    // Worked out by hand rather than through the rounding mode, which is slow to switch and
    // belongs to whoever else runs in this thread. The fraction v - floor(v) is exact.
    const double below = std::floor(value);
    const double fraction = value - below;
    double r = below;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0)) r = below + 1;
    return static_cast<qint64>(r);
}

CycleLoader::CycleLoader(ChartModel& chart, StatisticsPanel& panel, LoadedValues& values,
                         const LanguageTable& language, MessageSink message)
    : chart_(chart), panel_(panel), values_(values), language_(language), message_(std::move(message)) {}

std::optional<QString> notCycleFileReason(const QStringList& lines) {
    return notCycleFileReason(ListLines(lines));
}

std::optional<QString> notCycleFileReason(const CycleLines& lines) {
    if (lines.size() < 2) return std::nullopt;
    constexpr int kNeeded = fields::HasPowerRegulation + 1;
    QString buffer;
    const FieldView row(lines.line(1, buffer));
    if (row.size() >= kNeeded) return std::nullopt;
    return texts::tr("This is not a cycle file: line 2 holds %1 fields, a cycle data row at least %2.")
        .arg(row.size())
        .arg(kNeeded);
}

bool CycleLoader::load(const QStringList& lines, bool absoluteTime) {
    return load(ListLines(lines), absoluteTime);
}

bool CycleLoader::load(const CycleLines& lines, bool absoluteTime) {
    if (lines.size() < 4) {
        message_(language_.line(lang::InvalidCycleFile));
        return false;
    }
    if (const std::optional<QString> reason = notCycleFileReason(lines)) throw Error(*reason);
    loadLines(lines, absoluteTime);
    return true;
}

void CycleLoader::loadLines(const QStringList& lines, bool absoluteTime) {
    loadLines(ListLines(lines), absoluteTime);
}

void CycleLoader::loadLines(const CycleLines& lines, bool absoluteTime) {
    if (lines.holdsBytes())
        readRows(ByteRows{lines}, absoluteTime);
    else
        readRows(TextRows{lines}, absoluteTime);
}

template <class Lines> void CycleLoader::readRows(const Lines& lines, bool absoluteTime) {
    using Row = BasicFieldView<typename Lines::View>;
    const qsizetype n = lines.size();
    auto L = [this](int line) { return language_.line(line); };

    // Start of a load.
    RowClock clock;
    int lastState[8] = {};
    bool firstRowDone = false;
    values_.channelCount = 0;
    values_.setPoint = 0;
    num::Mean halfSpread; // half the T1/T2 spread of each data row
    // The hold time, by the one rule every surface states it with.
    SetPointTime hold;
    bool holdStarted = false;
    QVector<qint64> rowSeconds; // the data rows' seconds by the rows' clock (their x: chart_.rowXs())
    QVector<double> jumps;      // the x of rows whose clock jumped forward: the lines break there too
    int switchOns[4] = {}, workingRows[4] = {}, rowsSeen[4] = {};
    panel_.setCaption(Stat::Duty4, QStringLiteral("0"));
    panel_.setCaption(Stat::Duty3, QStringLiteral("0"));

    const int perRow[] = {series::T1,
                          series::T2,
                          series::SetPoint,
                          series::WorkingChamber,
                          series::Part1,
                          series::Part2,
                          8,
                          9,
                          10,
                          11,
                          12,
                          13,
                          14,
                          15};
    for (int s : perRow)
        chart_.reserve(s, static_cast<int>(n));

    // Output codes of lines 1 .. n-3 for the period scan, five per line.
    QVector<char> codes(n * kOutputCount, Missing);

    // Captions that change on almost every row are kept here and written once, after the rows or
    // when a bad field stops the load, so the panel shows what was computed up to there.
    // Lines are read one at a time, so these remember the line whose field the caption shows.
    qsizetype pendingWsp = 0, pendingConsumption = 0;
    bool consumptionInKwh = false, wspSet = false, consumptionSet = false;
    // Working rows and rows seen when the duty figure last changed; the percentage is worked out
    // once, when the caption is written.
    std::pair<int, int> pendingDuty[4] = {};
    bool dutySet[4] = {};
    auto fieldOf = [&lines](qsizetype line, int field) {
        QString buffer;
        return Row(lines.line(line, buffer)).at(field).toString();
    };
    auto flushCaptions = [&] {
        if (wspSet)
            panel_.setCaption(Stat::CoefficientZ1, QStringLiteral("Wspol.temp Z1 ") +
                                                       fieldOf(pendingWsp, fields::HasPowerRegulation) +
                                                       u'%');
        if (consumptionSet)
            panel_.setCaption(Stat::Consumption,
                              fieldOf(pendingConsumption, fields::Consumption) +
                                  (consumptionInKwh ? QStringLiteral(" kWh") : QStringLiteral("kg")));
        for (int k = 0; k < 4; ++k)
            if (dutySet[k])
                panel_.setCaption(
                    kBurnerDuty[k],
                    QStringLiteral("W%1 cykl pracy %2%")
                        .arg(k + 1)
                        .arg(roundHalfEven(static_cast<double>(pendingDuty[k].first) /
                                           static_cast<double>(pendingDuty[k].second) * 100.0)));
    };

    quint32 label = ChartModel::kNoLabel; // the time label of the last data row
    QString labelText;
    QString row;
    Row f;
    qsizetype at = 0; // the line being read, for an error to name
    // However the rows end, the series get their x and labels.
    auto rowsEnd = qScopeGuard([this] { chart_.endRows(); });
    try {
        for (qsizetype i = 1; i < n - 2; ++i) {
            at = i;
            if (progress_ && (i & 4095) == 0 && !progress_(i, n)) throw LoadCancelled();
            f.split(lines.line(i, row));
            const double sample = static_cast<double>(i - 1);
            for (int o = 0; o < kOutputCount; ++o)
                codes[i * kOutputCount + o] = outputCode(f, kOutputs[o].field);

            const auto kind = f.at(fields::HeatingType);
            const char16_t kindCode = kind.size() == 1 ? QChar(kind[0]).unicode() : u'\0';
            const bool dataRow = kindCode >= u'0' && kindCode <= u'3';
            const bool fuelFired = dataRow && kindCode != u'3';
            if (dataRow) {
                // Elapsed time by the rows' clock, which never runs backwards.
                const qint64 s = clock.next(f, i);
                if (clock.jumpedForward()) jumps.append(sample);
                f.at(fields::HasPowerRegulation);
                pendingWsp = i;
                wspSet = true;
                if (absoluteTime) {
                    labelText.clear();
                    labelText.append(f.at(fields::Hour)).append(u':').append(f.at(fields::Minute));
                    labelText.append(u':').append(f.at(fields::Second));
                    label = chart_.addLabel(labelText);
                } else {
                    label = addElapsedLabel(chart_, s);
                }
                rowSeconds.append(s);
                chart_.startRow(sample, label);

                const double t1 = num::toDouble(f.at(fields::T1));
                const double t2 = num::toDouble(f.at(fields::T2));
                chart_.addRowPoint(series::T1, t1);
                chart_.addRowPoint(series::T2, t2);
                const double rowSetPoint = num::toDouble(f.at(fields::SetPoint));
                chart_.addRowPoint(series::SetPoint, rowSetPoint);
                // Halved before subtracting, which is exact and cannot overflow as t1 - t2 can.
                halfSpread.add(std::fabs(t1 / 2 - t2 / 2));
                values_.channelCount = std::max(values_.channelCount, num::toInt(f.at(fields::ChannelCount)));

                const double working = num::toDouble(f.at(fields::WorkingChamber));
                // The cycle's set point is its first row's, and that row is tested against it too.
                const double setPoint = firstRowDone ? values_.setPoint : rowSetPoint;
                if (!holdStarted) {
                    hold = SetPointTime(setPoint);
                    holdStarted = true;
                }
                const bool firstReach = !hold.reached() && reachesSetPoint(working, setPoint);
                hold.add(s, working);
                if (firstReach)
                    panel_.setCaption(Stat::SetPointReached,
                                      s == 0 ? L(lang::SetPointReachedAtStart)
                                             : L(lang::SetPointReached) + u' ' + chart_.labelText(label));
                chart_.addRowPoint(series::WorkingChamber, working);
            }

            // Part temperatures, on every line: on a line that is no data row, at the line's x
            // with the last data row's time.
            values_.elementCount = 0;
            if (f.size() >= 86 && !f.at(fields::ProbeCount).isEmpty())
                values_.elementCount = num::toInt(f.at(fields::ProbeCount));
            for (int k = 1; k <= std::min(values_.elementCount, 2); ++k) {
                const int index = k == 1 ? series::Part1 : series::Part2;
                const double y = num::toDouble(f.at(k == 1 ? fields::Part1 : fields::Part2));
                if (dataRow)
                    chart_.addRowPoint(index, y);
                else
                    chart_.addXYLabelled(index, sample, y, label);
            }

            if (fuelFired) {
                double exchanger[8];
                for (int k = 1; k <= 8; ++k) {
                    exchanger[k - 1] = num::toDouble(f.at(8 + k));
                    chart_.addRowPoint(7 + k, exchanger[k - 1]);
                }
                for (int k = 1; k <= 8; ++k) {
                    const int v = num::toInt(f.at(16 + k));
                    if (v == lastState[k - 1] || v <= 0) continue;
                    lastState[k - 1] = v;
                    if (k <= 4 && v == 5) {
                        ++switchOns[k - 1];
                        panel_.setCaption(kBurnerSwitchOns[k - 1],
                                          QStringLiteral("P%1 Wlaczen %2").arg(k).arg(switchOns[k - 1]));
                    }
                    // Codes above 7 have no event series; they would land on a neighbouring series.
                    if (v <= 7)
                        chart_.addBubble(ChartModel::burnerEventBase(k) + v, sample, exchanger[k - 1], 5,
                                         QString());
                }
                for (int k = 0; k < 4; ++k) {
                    if (lastState[k] == 2) ++workingRows[k];
                    if (workingRows[k] > 0 && rowsSeen[k] > 0) {
                        pendingDuty[k] = {workingRows[k], rowsSeen[k]};
                        dutySet[k] = true;
                    }
                    ++rowsSeen[k];
                }
                f.at(fields::Consumption);
                pendingConsumption = i;
                consumptionInKwh = false;
                consumptionSet = true;
            }

            if (!firstRowDone) {
                panel_.setCaption(Stat::ProgrammedTime, padOne(f.at(fields::CuringMinutes)) + u':' +
                                                            padOne(f.at(fields::CuringSeconds)));
                values_.setPoint = num::toDouble(f.at(fields::SetPoint));
                panel_.setCaption(Stat::SetPoint, f.at(fields::SetPoint).toString() + QStringLiteral(" °C"));
                values_.heatingType = num::toInt(kind);
                const bool burners = values_.heatingType >= 0 && values_.heatingType <= 2;
                panel_.setShown(Mark::BurnerPicture, burners);
                panel_.setShown(Mark::BurnerStatus, burners);
                if (burners) {
                    panel_.setCaption(Stat::Burners, f.at(fields::BurnerCount).toString());
                    values_.burnerCount = num::toInt(f.at(fields::BurnerCount));
                }
                if (f.size() >= 16) {
                    const QLatin1StringView one("1");
                    panel_.setShown(Mark::SecondChannel, f.at(fields::HasSecondChannel) == one);
                    panel_.setShown(Mark::Airing, f.at(fields::HasAiring) == one);
                    const bool regulation = f.at(fields::HasPowerRegulation) == one;
                    panel_.setShown(Mark::PowerRegulation, regulation);
                    panel_.setShown(Mark::PowerBar, regulation);
                    if (regulation) panel_.regulacjaMocyBar = num::toInt(f.at(fields::PowerLevel));
                }
                firstRowDone = true;
            }

            if (dataRow && !fuelFired) {
                chart_.addRowPoint(series::Power, num::toDouble(f.at(fields::Power)));
                f.at(fields::Consumption);
                pendingConsumption = i;
                consumptionInKwh = true;
                consumptionSet = true;
            }
        }
    } catch (const Error& e) {
        flushCaptions();
        // Which line of the file holds the bad field, counted from 1 as an editor counts them.
        throw Error(texts::tr("Line %1: %2").arg(at + 1).arg(e.text()));
    } catch (...) {
        flushCaptions();
        throw;
    }
    flushCaptions();
    QVector<double> breaks = clockBreaks(chart_.rowXs(), rowSeconds) + jumps;
    std::sort(breaks.begin(), breaks.end());
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
    chart_.setLineBreaks(breaks);
    rowsEnd.dismiss();
    chart_.endRows();

    // Presentation by heating type.
    const int type = values_.heatingType;
    const bool known = type >= 0 && type <= 3;
    chart_.setVisible(known);
    panel_.toolTabsEnabled = known;
    const Mark heatingPicture = type == 0   ? Mark::OilPicture
                                : type == 3 ? Mark::ElectricPicture
                                            : Mark::GasPicture;
    for (const Mark m : {Mark::OilPicture, Mark::GasPicture, Mark::ElectricPicture})
        panel_.setShown(m, known && m == heatingPicture);
    panel_.setShown(Mark::Footer, known);
    if (known) {
        panel_.footerPicture = StatisticsPanel::controlName(heatingPicture);
        chart_.setTitle(series::Heaters,
                        type == 3 ? L(lang::Heaters) : L(lang::Burner) + QStringLiteral(" 1"));
        chart_.setTitle(series::SecondHeating, type == 3 ? L(lang::Heaters) + QStringLiteral(" CH2")
                                                         : L(lang::Burner) + QStringLiteral(" 2"));
    } else {
        message_(L(lang::InvalidCycleFile));
    }

    // Statistics over the whole cycle; a file without data rows has none to show.
    if (halfSpread.count() > 0) {
        panel_.setCaption(Stat::MeanDifference,
                          // The general format shows any size of figure; huge temperatures must
                          // not overflow a cast to a whole number.
                          L(lang::MeanSpread) + num::formatGeneral(std::floor(halfSpread.value())) +
                              QStringLiteral("°C"));
        if (hold.reached()) {
            const qint64 held = hold.held();
            panel_.setCaption(Stat::SetPointReached, panel_.caption(Stat::SetPointReached) + u' ' +
                                                         L(lang::HoldTime) + QStringLiteral(": ") +
                                                         num::formatInt(held / 60) + u':' +
                                                         num::formatInt(held % 60));
        } else {
            // Not reached in this cycle: nothing to say, rather than the previous cycle's text.
            panel_.setCaption(Stat::SetPointReached, QString());
        }
    }

    // On/off periods of the outputs as bars.
    chart_.setStartXDateTime(series::Heaters, true);
    qsizetype lastSplit = n - 3;
    Row extra; // line n-2, split only when a period starts on line n-3
    QString extraLine;
    bool extraSplit = false;
    auto code = [&](qsizetype line, int o) -> char {
        char c;
        if (line < n - 2) {
            c = codes[line * kOutputCount + o];
        } else {
            if (!extraSplit) {
                extra.split(lines.line(line, extraLine));
                extraSplit = true;
            }
            c = outputCode(extra, kOutputs[o].field);
        }
        if (c == Missing) throw listIndexError(kOutputs[o].field);
        return c;
    };
    for (int o = 0; o < kOutputCount; ++o) {
        QVector<QPair<qsizetype, qsizetype>> periods;
        for (qsizetype i = 1; i < n - 2; ++i) {
            if (o == kOutputCount - 1) lastSplit = i;
            if (code(i, o) != On) continue;
            qsizetype j = i + 1;
            for (;;) {
                if (o == kOutputCount - 1) lastSplit = j;
                // Only "0" ends a period early; any other value keeps it open, so an odd value
                // can never hold the scan in place.
                if (code(j, o) == Off) break;
                if (++j >= n - 2) break;
            }
            periods.append({i, j});
            i = j;
        }
        for (const auto& [start, end] : periods)
            chart_.addArrow(kOutputs[o].series, static_cast<double>(start - 1), kOutputs[o].height,
                            static_cast<double>(end - 2), kOutputs[o].height, QString());
    }

    // The time axis is titled with the date of the last line the scan read.
    QString lastLine;
    const Row last(lines.line(lastSplit, lastLine));
    chart_.setBottomAxisTitle(QStringLiteral("Czas ") + num::formatInt(yearOf(last.at(fields::Year))) + u'-' +
                              last.at(fields::Month).toString() + u'-' + last.at(fields::Day).toString());
}

} // namespace zunel::cycle
