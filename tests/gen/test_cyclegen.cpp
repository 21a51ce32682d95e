/*
 * Tests for the cycle generator, checked by how the program's own import reads what it writes.
 * `generateCycle` turns a `CyclePlan` into a header line plus one line per row, and `generate`
 * splits those lines into fields. The tests cover several things: the same seed gives the same
 * bytes, fields follow the chosen form, outputs and temperatures behave over heat-up, hold and
 * cool-down, and the clock runs across midnight and year end. They also check that raw lines
 * normalise to archive lines and that oven identifiers decode back to what was asked for. The last
 * tests check that files are written whole with CRLF line ends, and that a demo archive is written
 * once and then only filled in.
 */
#include "archive/ovenid.h"
#include "cycle/cyclefile.h"
#include "cycle/fieldview.h"
#include <gen/cyclegen.h>

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {

using zunel::gen::CycleForm;
using zunel::gen::CyclePlan;

// Raw rows separate fields with ','; the archive form uses ';'.
QChar fieldSeparator(const CyclePlan& plan) {
    return plan.form == CycleForm::Raw ? QLatin1Char(',') : QLatin1Char(';');
}

// Raw rows always use '.' as the decimal mark; the archive form uses whatever the plan asks for.
QChar decimalMark(const CyclePlan& plan) {
    return plan.form == CycleForm::Raw ? QLatin1Char('.') : plan.decimalSeparator;
}

double number(QString text, QChar mark) {
    text.replace(mark, QLatin1Char('.'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    EXPECT_TRUE(ok) << text.toStdString();
    return value;
}

QString wholeText(int value) {
    return QString::number(value);
}

// The import's own reading of the identification fields 75 to 82: what the generator writes must
// decode to the oven it was asked for, by the function the import files cycles with.
using zunel::archive::decodeOvenIdentifier;

// The row's date and time as the program reads them, the year by its own rule.
QDateTime rowTime(const QStringList& row) {
    // toInt gives 0 for a non-number. Fields 3 to 5 are hour, minute and second, 54 and 55 month
    // and day, and 53 is the year, read by the program's own rule. UTC keeps addSecs comparisons
    // free of daylight-saving jumps.
    auto whole = [&row](int f) { return row.at(f).toInt(); };
    return QDateTime(QDate(zunel::cycle::yearOf(row.at(53)), whole(54), whole(55)),
                     QTime(whole(3), whole(4), whole(5)), Qt::UTC);
}

// The header is kept whole and apart from the rows, because its field 6 is the text "l" rather
// than a number.
struct Cycle {
    QString header;
    std::vector<QStringList> rows;
};

Cycle generate(const CyclePlan& plan) {
    const QStringList lines = zunel::gen::generateCycle(plan);
    Cycle cycle;
    cycle.header = lines.value(0);
    for (qsizetype i = 1; i < lines.size(); ++i)
        cycle.rows.push_back(lines.at(i).split(fieldSeparator(plan)));
    return cycle;
}

// The first row of the cool-down: the heating runs until the cool-down's length before the end.
std::size_t heatingEndRow(const CyclePlan& plan, std::size_t rows) {
    // Seconds from the first row to the last, e.g. 721 rows at 5 s give 3600.
    const qint64 total = qint64(rows - 1) * plan.intervalSeconds;
    // Only an explicit row count caps the cool-down at a third of the cycle. E.g. a total of 3600
    // s with a 1800 s cool-down keeps min(1800, 1200) = 1200.
    const qint64 coolDown =
        plan.rowCount > 0 ? std::min<qint64>(plan.coolDownSeconds, total / 3) : plan.coolDownSeconds;
    // Ceiling division finds the first row at or after the end of heating: (3600 − 1200 + 5 − 1) /
    // 5 = 480, which is the row at 2400 s.
    return std::size_t((total - coolDown + plan.intervalSeconds - 1) / plan.intervalSeconds);
}

struct SpecCase {
    const char* name;
    CyclePlan plan;
};

// Each plan sets only what it varies; every other field keeps the CyclePlan defaults.
CyclePlan oilWithAiring() {
    CyclePlan plan;
    plan.seed = 11;
    plan.heatingType = 0;
    plan.burnerCount = 2;
    plan.airing = true;
    plan.decimalSeparator = QLatin1Char(',');
    return plan;
}

CyclePlan gasTwoChannelsRaw() {
    CyclePlan plan;
    plan.seed = 12;
    plan.heatingType = 1;
    plan.burnerCount = 4;
    plan.secondChannel = true;
    plan.channelCount = 4;
    plan.partProbes = 2;
    plan.setPoint = 200.0;
    plan.curingMinutes = 20;
    plan.curingSeconds = 30;
    plan.form = CycleForm::Raw;
    plan.ovenId = QStringLiteral("gas-oven_2");
    return plan;
}

CyclePlan electricRegulated() {
    CyclePlan plan;
    plan.seed = 13;
    plan.heatingType = 3;
    plan.powerRegulation = true;
    plan.partProbes = 1;
    plan.setPoint = 160.0;
    plan.decimalSeparator = QLatin1Char('.');
    return plan;
}

CyclePlan electricSwitchedTwoChannels() {
    CyclePlan plan;
    plan.seed = 14;
    plan.heatingType = 3;
    plan.secondChannel = true;
    plan.channelCount = 4;
    plan.airing = true;
    plan.decimalSeparator = QLatin1Char(',');
    return plan;
}

// The benchmark's shape: one-second rows and a long hold.
CyclePlan gasHoursOfSeconds() {
    CyclePlan plan;
    plan.seed = 15;
    plan.heatingType = 2;
    plan.burnerCount = 8;
    plan.intervalSeconds = 1;
    plan.rowCount = 6 * 3600;
    plan.ovenId = QStringLiteral("abcdefghijklmnop");
    return plan;
}

// Between them the cases use heating types 0 to 3, both forms, both decimal marks in the archive
// form, and one or two part probes.
std::vector<SpecCase> specCases() {
    return {
        {"oil, 2 burners, airing, archive with ','", oilWithAiring()},
        {"gas, 4 burners, second channel, 2 probes, raw", gasTwoChannelsRaw()},
        {"electric, power regulation, archive with '.'", electricRegulated()},
        {"electric, switched, second channel, airing", electricSwitchedTwoChannels()},
        {"gas, 8 burners, six hours of one-second rows", gasHoursOfSeconds()},
    };
}

// A changed seed must keep the line count and the header and change at least one row, so the seed
// drives the row values only.
TEST(CycleGenerator, SameSeedGivesSameBytesOtherSeedOtherBytes) {
    for (const SpecCase& c : specCases()) {
        SCOPED_TRACE(c.name);
        const QStringList first = zunel::gen::generateCycle(c.plan);
        EXPECT_EQ(first, zunel::gen::generateCycle(c.plan));
        CyclePlan other = c.plan;
        other.seed += 1;
        const QStringList second = zunel::gen::generateCycle(other);
        ASSERT_EQ(first.size(), second.size());
        EXPECT_EQ(first.front(), second.front());
        EXPECT_NE(first, second);
    }
}

TEST(CycleGenerator, RowsCarryEveryFieldInTheirForm) {
    for (const SpecCase& c : specCases()) {
        SCOPED_TRACE(c.name);
        const CyclePlan& plan = c.plan;
        const QStringList lines = zunel::gen::generateCycle(plan);
        // One header line plus `rowCountOf(plan)` rows.
        ASSERT_EQ(lines.size(), zunel::gen::rowCountOf(plan) + 1);

        // The expected header is "m", then the field numbers 1 to 88, except that field 6 reads
        // "l".
        QStringList header{QStringLiteral("m")};
        for (int f = 1; f <= 88; ++f)
            header.append(f == 6 ? QStringLiteral("l") : wholeText(f));
        EXPECT_EQ(lines.front(), header.join(fieldSeparator(plan)));

        const QChar mark = decimalMark(plan);
        // In the archive form the other mark must never appear, so a ',' file holds no '.' and the
        // other way round.
        const QChar other = mark == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
        // An optional minus, digits, and at most two decimals after the plan's mark, e.g. "-3" or
        // "174,25".
        const QRegularExpression numeric(QStringLiteral("^-?[0-9]+(\\%1[0-9]{1,2})?$").arg(mark));
        // Consumption (field 6) is never negative and always carries the mark with one to three
        // decimals, e.g. "0,0" or "12,125".
        const QRegularExpression consumption(QStringLiteral("^[0-9]+\\%1[0-9]{1,3}$").arg(mark));
        const bool fuel = plan.heatingType != 3;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QString& line = lines.at(i);
            // Raw rows already use ',' between fields and '.' in numbers, so the only stray
            // character to look for is ';'.
            if (plan.form == CycleForm::Raw) {
                ASSERT_FALSE(line.contains(QLatin1Char(';'))) << line.toStdString();
            } else {
                ASSERT_FALSE(line.contains(other)) << line.toStdString();
            }
            const QStringList row = line.split(fieldSeparator(plan));
            ASSERT_EQ(row.size(), 89) << line.toStdString();
            ASSERT_EQ(row.at(0), wholeText(plan.heatingType));
            for (int f = 0; f < 89; ++f) {
                // Fields 75 to 82 carry the encoded oven identifier, which is not a number.
                if (f >= 75 && f <= 82) continue;
                const QRegularExpression& pattern = f == 6 ? consumption : numeric;
                ASSERT_TRUE(pattern.match(row.at(f)).hasMatch())
                    << "field " << f << ": " << line.toStdString();
            }
            // These five outputs are on/off flags; field 29 is on in every row, and 30, 34 and 36
            // stay off unless airing or a second channel is planned.
            for (int f : {28, 29, 30, 34, 36})
                ASSERT_TRUE(row.at(f) == QLatin1String("0") || row.at(f) == QLatin1String("1")) << f;
            ASSERT_EQ(row.at(29), QLatin1String("1"));
            if (!plan.airing) {
                ASSERT_EQ(row.at(30), QLatin1String("0"));
            }
            if (!plan.secondChannel) {
                ASSERT_EQ(row.at(34), QLatin1String("0"));
                ASSERT_EQ(row.at(36), QLatin1String("0"));
            }
            EXPECT_EQ(row.at(7), wholeText(plan.channelCount));
            EXPECT_EQ(row.at(44), wholeText(plan.curingMinutes));
            EXPECT_EQ(row.at(45), wholeText(plan.curingSeconds));
            EXPECT_EQ(number(row.at(48), mark), plan.setPoint);
            EXPECT_EQ(row.at(49), wholeText(fuel ? plan.burnerCount : 0));
            EXPECT_EQ(row.at(58), QLatin1String(plan.secondChannel ? "1" : "0"));
            EXPECT_EQ(row.at(59), QLatin1String(plan.airing ? "1" : "0"));
            EXPECT_EQ(row.at(60), QLatin1String(!fuel && plan.powerRegulation ? "1" : "0"));
            EXPECT_EQ(row.at(83), wholeText(plan.partProbes));
            // Only probe fields beyond the planned count must read 0, e.g. one probe leaves field
            // 85 at 0.
            for (int p = plan.partProbes; p < 2; ++p)
                EXPECT_EQ(row.at(84 + p), QLatin1String("0"));
            const int burners = fuel ? plan.burnerCount : 0;
            // Burner states sit in fields 17 to 24 and exchanger temperatures in 9 to 16. Burners
            // beyond the count, and every burner of an electric oven (burners = 0), stay in state
            // 0.
            for (int k = 0; k < 8; ++k) {
                const int state = row.at(17 + k).toInt();
                ASSERT_TRUE(state >= 0 && state <= 7) << line.toStdString();
                if (k >= burners) {
                    ASSERT_EQ(state, 0);
                }
                if (fuel && k >= burners) {
                    ASSERT_EQ(row.at(9 + k), QLatin1String("0"));
                }
            }
            // For an electric oven, field 11 holds the power level from 0 to 100, which is 0
            // unless regulated; the other exchanger fields hold 0.
            if (!fuel) {
                const int level = row.at(11).toInt();
                ASSERT_TRUE(level >= 0 && level <= 100);
                if (!plan.powerRegulation) {
                    ASSERT_EQ(level, 0);
                }
                for (int f : {10, 12, 13, 14, 15, 16})
                    ASSERT_EQ(row.at(f), QLatin1String("0"));
            }
        }
    }
}

// Outputs switch on and off as an oven does: heating from the start and in bursts while holding,
// off for the cool-down; airing in bursts; burners switch on before they work.
TEST(CycleGenerator, OutputsAndBurnerStatesFollowTheCycle) {
    for (const SpecCase& c : specCases()) {
        SCOPED_TRACE(c.name);
        const CyclePlan& plan = c.plan;
        const Cycle cycle = generate(plan);
        const bool fuel = plan.heatingType != 3;
        // Counts switch-ons, meaning rows that are on where the row before was not. For example
        // 0,1,1,0,1 gives 2.
        auto onRuns = [&cycle](int f) {
            int runs = 0;
            for (std::size_t i = 0; i < cycle.rows.size(); ++i)
                if (cycle.rows[i].at(f) == QLatin1String("1") &&
                    (i == 0 || cycle.rows[i - 1].at(f) != QLatin1String("1")))
                    ++runs;
            return runs;
        };
        // Heating is on from the first row and off by the last.
        EXPECT_EQ(cycle.rows.front().at(28), QLatin1String("1"));
        EXPECT_EQ(cycle.rows.back().at(28), QLatin1String("0"));
        // A regulated oven must sit between 0 and 100 percent on more than a quarter of its rows.
        if (!fuel && plan.powerRegulation) {
            // A regulated oven keeps its heaters on and varies the level instead.
            const auto levelBelowFull =
                std::count_if(cycle.rows.begin(), cycle.rows.end(), [](const QStringList& row) {
                    const int level = row.at(11).toInt();
                    return level > 0 && level < 100;
                });
            EXPECT_GT(levelBelowFull, std::ptrdiff_t(cycle.rows.size() / 4));
        } else {
            EXPECT_GE(onRuns(28), 3);
        }
        if (plan.airing) {
            EXPECT_GE(onRuns(30), 3);
        }
        if (plan.secondChannel) {
            EXPECT_GE(onRuns(34), 1);
        }
        // Nothing heats during the cool-down, and nothing is used.
        const std::size_t heatingEnd = heatingEndRow(plan, cycle.rows.size());
        for (std::size_t i = heatingEnd; i < cycle.rows.size(); ++i) {
            const QStringList& row = cycle.rows[i];
            ASSERT_EQ(row.at(28), QLatin1String("0")) << "row " << i;
            ASSERT_EQ(row.at(34), QLatin1String("0")) << "row " << i;
            ASSERT_EQ(row.at(6), cycle.rows[heatingEnd].at(6)) << "row " << i;
            for (int k = 0; k < 8; ++k)
                ASSERT_TRUE(row.at(17 + k) != QLatin1String("2") && row.at(17 + k) != QLatin1String("5"))
                    << "row " << i;
        }

        // The `fuel` term in the condition skips this loop entirely for electric ovens.
        for (int k = 0; fuel && k < plan.burnerCount; ++k) {
            SCOPED_TRACE(k + 1);
            int switchOns = 0;
            int hotWhileWorking = 0, working = 0;
            for (std::size_t i = 0; i < cycle.rows.size(); ++i) {
                const QStringList& row = cycle.rows[i];
                const int state = row.at(17 + k).toInt();
                if (state == 5) ++switchOns;
                if (state == 2) {
                    // A working state can never be first, since state 2 must follow 5 or another
                    // 2.
                    ASSERT_GT(i, 0u);
                    const int before = cycle.rows[i - 1].at(17 + k).toInt();
                    ASSERT_TRUE(before == 5 || before == 2) << "row " << i << " works after state " << before;
                    ++working;
                    // Working means the exchanger runs more than 20 degrees above T1 (field 1).
                    if (number(row.at(9 + k), decimalMark(plan)) >
                        number(row.at(1), decimalMark(plan)) + 20.0)
                        ++hotWhileWorking;
                }
            }
            EXPECT_GE(switchOns, 1);
            ASSERT_GT(working, 0);
            // Integer division allows a few cooler rows, e.g. 37 working rows need 35 hot ones.
            EXPECT_GE(hotWhileWorking, working * 95 / 100);
        }
    }
}

TEST(CycleGenerator, TemperaturesHeatHoldAndCoolWithLaggingSensors) {
    for (const SpecCase& c : specCases()) {
        SCOPED_TRACE(c.name);
        const CyclePlan& plan = c.plan;
        const Cycle cycle = generate(plan);
        const QChar mark = decimalMark(plan);
        auto value = [&](std::size_t i, int f) { return number(cycle.rows[i].at(f), mark); };
        // Gives the first row within 5 degrees of the set point, or the row count if none gets
        // there.
        auto firstReaching = [&](int f) {
            for (std::size_t i = 0; i < cycle.rows.size(); ++i)
                if (value(i, f) >= plan.setPoint - 5.0) return i;
            return cycle.rows.size();
        };

        EXPECT_LT(value(0, 1), plan.ambient + 5.0);
        EXPECT_LT(value(0, 8), plan.ambient + 5.0);
        const std::size_t chamberReach = firstReaching(1);
        const std::size_t workingReach = firstReaching(8);
        ASSERT_LT(workingReach, cycle.rows.size()) << "the working chamber never reaches the set point";
        // The chamber air (field 1) leads, the working chamber (field 8) follows, and the part
        // probes (84, 85) lag behind both.
        EXPECT_LT(chamberReach, workingReach);
        for (int p = 0; p < plan.partProbes; ++p)
            EXPECT_GT(firstReaching(84 + p), workingReach);

        // Holding: from reaching the set point until the heating stops, T1 stays near it.
        const std::size_t heatingEnd = heatingEndRow(plan, cycle.rows.size());
        double differenceSum = 0;
        for (std::size_t i = 0; i < cycle.rows.size(); ++i) {
            differenceSum += std::fabs(value(i, 1) - value(i, 2));
            // The band of ±10 holds only strictly between reaching the set point and the end of
            // heating.
            if (i > workingReach && i < heatingEnd) {
                ASSERT_NEAR(value(i, 1), plan.setPoint, 10.0) << "row " << i;
            }
        }
        // Across the whole cycle T1 and T2 differ by less than 5 degrees on average.
        EXPECT_LT(differenceSum / double(cycle.rows.size()), 5.0);
        EXPECT_LT(value(cycle.rows.size() - 1, 1), plan.setPoint - 40.0);

        // Consumption in field 6 starts at 0, never falls and ends above 1.
        double previous = 0;
        for (std::size_t i = 0; i < cycle.rows.size(); ++i) {
            const double used = value(i, 6);
            ASSERT_GE(used, previous) << "row " << i;
            previous = used;
        }
        EXPECT_EQ(value(0, 6), 0.0);
        EXPECT_GT(previous, 1.0);
    }
}

TEST(CycleGenerator, ClockAndDateAdvanceAcrossMidnightAndYearEnd) {
    struct Case {
        QDateTime start;
        int interval;
        int rows;
    };
    // A row count of 0 leaves the generator its default length. The third case steps from 23:59:58
    // on 31 December into the next year. The fourth runs 29 minutes from 28 February 23:50 to
    // 00:19 on 29 February, a leap day.
    const Case cases[] = {
        {QDateTime(QDate(2024, 3, 7), QTime(6, 0)), 5, 0},
        {QDateTime(QDate(2024, 3, 7), QTime(23, 30)), 5, 0},
        {QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58)), 1, 5},
        {QDateTime(QDate(2024, 2, 28), QTime(23, 50)), 60, 30},
        {QDateTime(QDate(2024, 5, 1), QTime(12, 0)), 60, 3 * 1440},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start.toString(Qt::ISODate).toStdString());
        CyclePlan plan;
        plan.start = c.start;
        plan.intervalSeconds = c.interval;
        plan.rowCount = c.rows;
        const Cycle cycle = generate(plan);
        // Built in UTC from the start's date and time so that it compares with `rowTime`.
        const QDateTime first(c.start.date(), c.start.time(), Qt::UTC);
        for (std::size_t i = 0; i < cycle.rows.size(); ++i)
            ASSERT_EQ(rowTime(cycle.rows[i]), first.addSecs(qint64(i) * c.interval)) << "row " << i;
    }
}

// Normalising each raw line, header included, with either decimal mark must give exactly the
// archive line written with that mark from the same seed.
TEST(CycleGenerator, RawFormNormalisesToTheArchiveForm) {
    for (const QChar separator : {QLatin1Char(','), QLatin1Char('.')}) {
        CyclePlan plan = gasTwoChannelsRaw();
        const QStringList raw = zunel::gen::generateCycle(plan);
        plan.form = CycleForm::Archive;
        plan.decimalSeparator = separator;
        const QStringList archive = zunel::gen::generateCycle(plan);
        ASSERT_EQ(raw.size(), archive.size());
        for (qsizetype i = 0; i < raw.size(); ++i)
            ASSERT_EQ(zunel::cycle::normaliseLine(raw.at(i), separator), archive.at(i)) << "line " << i;
    }
}

// The decode is pinned to a hand-written row before it is used to judge the encoder.
TEST(OvenIdentifier, ComesBackThroughTheImportDecode) {
    // The decode above against the rule's own example, so that it cannot agree with a wrong encoder.
    QStringList example(89, QStringLiteral("0"));
    const char* texts[] = {"xAxB", "xCxD", "xExF", "xGxH", "xIxJ", "xKxL", "xMxN", "xOxP"};
    for (int f = 0; f < 8; ++f)
        example[75 + f] = QLatin1String(texts[f]);
    ASSERT_EQ(decodeOvenIdentifier(example), QLatin1String("badcfehgjilknmpo"));
    // And against a controller's own file: fields 75 to 82 of its first row read
    // "0i0p,0c0e,0200,0a0g,0z0,0,0,0", whose 4th and 2nd characters give pi ec 02 ga z.
    const QStringList fixture = zunel::cycle::convertRawLines(
        zunel::cycle::readCycleFile(QStringLiteral(ZUNEL_SOURCE_DIR "/tests/fixtures/gas-cycle-raw.csv")),
        QLatin1Char(','));
    // The converted fixture needs its header and at least one row.
    ASSERT_GE(fixture.size(), 2);
    ASSERT_EQ(decodeOvenIdentifier(zunel::cycle::splitFields(fixture.at(1))), QLatin1String("piec02gaz"));

    // Each identifier goes through eight encoded fields and back, then through every row of a
    // three-row raw file as the import converts it.
    for (const char* text :
         {"pieca01x", "abcdefg", "piec02gaz", "abcdefghijklmnop", "7_oven-a", "1234-56", "0000000a"}) {
        const QString id = QLatin1String(text);
        SCOPED_TRACE(text);
        const QStringList fields = zunel::gen::encodeOvenIdentifier(id);
        ASSERT_EQ(fields.size(), 8);
        QStringList row(89, QStringLiteral("0"));
        for (int f = 0; f < 8; ++f)
            row[75 + f] = fields.at(f);
        EXPECT_EQ(decodeOvenIdentifier(row), id);

        // And through a whole raw file as the import converts it.
        CyclePlan plan = gasTwoChannelsRaw();
        plan.ovenId = id;
        plan.rowCount = 3;
        const QStringList lines =
            zunel::cycle::convertRawLines(zunel::gen::generateCycle(plan), QLatin1Char(','));
        for (qsizetype i = 1; i < lines.size(); ++i)
            EXPECT_EQ(decodeOvenIdentifier(zunel::cycle::splitFields(lines.at(i))), id);
    }
}

// Each identifier here must make both the encoder and generateCycle throw std::invalid_argument.
TEST(OvenIdentifier, RefusesWhatTheImportWouldFileElsewhere) {
    for (const char* text : {"1234567", "-1234567", "abc12", "", "abcdefghijklmnopq", "Pieca01x", "piec.01x",
                             "piec,01x", "piec;01x", "piec 01x"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(zunel::gen::encodeOvenIdentifier(QLatin1String(text)), std::invalid_argument);
        CyclePlan plan;
        plan.ovenId = QLatin1String(text);
        EXPECT_THROW(zunel::gen::generateCycle(plan), std::invalid_argument);
    }
}

TEST(CycleGenerator, RefusesSpecsItCannotWriteFaithfully) {
    // Each case changes a single field of a default plan, and generateCycle must throw
    // std::invalid_argument before it writes anything.
    const std::vector<std::pair<const char*, std::function<void(CyclePlan&)>>> cases = {
        {"heating type 4", [](CyclePlan& s) { s.heatingType = 4; }},
        {"no burner", [](CyclePlan& s) { s.burnerCount = 0; }},
        {"nine burners", [](CyclePlan& s) { s.burnerCount = 9; }},
        {"three probes", [](CyclePlan& s) { s.partProbes = 3; }},
        {"five channels", [](CyclePlan& s) { s.channelCount = 5; }},
        {"zero interval", [](CyclePlan& s) { s.intervalSeconds = 0; }},
        {"60 curing seconds", [](CyclePlan& s) { s.curingSeconds = 60; }},
        {"year 2000 reads as no date",
         [](CyclePlan& s) { s.start = QDateTime(QDate(2000, 6, 1), QTime(8, 0)); }},
        {"set point at ambient", [](CyclePlan& s) { s.setPoint = s.ambient; }},
        {"';' as decimal mark", [](CyclePlan& s) { s.decimalSeparator = QLatin1Char(';'); }},
    };
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        CyclePlan plan;
        change(plan);
        EXPECT_THROW(zunel::gen::generateCycle(plan), std::invalid_argument);
    }
}

// The file holds exactly the lines of the second write, each ending in CRLF and Latin-1 encoded.
// Its first bytes are the header's, so there is no byte order mark. The folder holds no other
// file, hidden ones included.
TEST(CycleFile, EveryLineEndsInCrLfWithoutByteOrderMark) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("P0001.csv"));
    CyclePlan plan;
    plan.rowCount = 50;
    const QStringList lines = zunel::gen::generateCycle(plan);
    zunel::gen::writeCycleFile(path, lines);
    // A second, shorter write replaces the file whole.
    plan.rowCount = 10;
    const QStringList shorter = zunel::gen::generateCycle(plan);
    zunel::gen::writeCycleFile(path, shorter);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes, (shorter.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    EXPECT_TRUE(bytes.startsWith("m;1;2;"));
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("P0001.csv")});

    // Writing into a folder that does not exist throws std::runtime_error.
    EXPECT_THROW(zunel::gen::writeCycleFile(dir.filePath(QStringLiteral("missing/P0001.csv")), lines),
                 std::runtime_error);
}

// Just the first two rows, the last row and the row count of a cycle file.
struct DemoCycle {
    QString file;
    QStringList first;
    QStringList second;
    QStringList last;
    qsizetype rows = 0;
};

// Reads each oven folder's cycles by file name; only the first rows and the last row matter here.
QMap<QString, std::vector<DemoCycle>> readDemoArchive(const QString& dataDir) {
    QMap<QString, std::vector<DemoCycle>> ovens;
    for (const QString& oven : QDir(dataDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        std::vector<DemoCycle>& cycles = ovens[oven];
        const QDir folder(QDir(dataDir).filePath(oven));
        for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
            QFile file(folder.filePath(name));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            // A file ending in CRLF splits into a trailing empty piece. Header, 3 rows and that
            // piece make 5, so the last row sits at index 3 and there are 3 rows. trimmed() drops
            // each '\r'.
            const QList<QByteArray> lines = file.readAll().split('\n');
            EXPECT_GE(lines.size(), 4) << name.toStdString();
            // Fewer than four pieces means fewer than two rows, so there is no second row to
            // check.
            if (lines.size() < 4) continue;
            auto fields = [](const QByteArray& line) {
                return QString::fromLatin1(line.trimmed()).split(QLatin1Char(';'));
            };
            cycles.push_back({name, fields(lines.at(1)), fields(lines.at(2)),
                              fields(lines.at(lines.size() - 2)), lines.size() - 2});
        }
    }
    return ovens;
}

// Writes a demo archive for a fixed day with seed 42 and ',' decimals, then checks it only through
// the files on disk.
TEST(DemoArchive, ThreeOvensWithCyclesOverTheLastThirtyDaysAndToday) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString dataDir = dir.filePath(QStringLiteral("Data"));
    const QDate today(2024, 3, 1); // the month before holds a leap day
    const zunel::gen::DemoArchiveResult result =
        zunel::gen::writeDemoArchive(dataDir, today, 42, QLatin1Char(','));
    EXPECT_TRUE(result.skipped.isEmpty());

    const auto ovens = readDemoArchive(dataDir);
    ASSERT_EQ(ovens.size(), 3);
    EXPECT_EQ(QStringList(ovens.keys()), [&] {
        QStringList sorted = result.ovens;
        sorted.sort();
        return sorted;
    }());

    QSet<int> heating;
    bool secondChannelWithProbes = false, regulatedElectric = false, pastMidnight = false;
    qsizetype files = 0;
    for (auto it = ovens.cbegin(); it != ovens.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const std::vector<DemoCycle>& cycles = it.value();
        files += qsizetype(cycles.size());
        ASSERT_FALSE(cycles.empty());
        const QStringList& description = cycles.front().first;
        // Heating types 1 and 2 count alike here, so {0, 1, 3} is met by either gas type.
        heating.insert(description.at(0) == QLatin1String("2") ? 1 : description.at(0).toInt());
        secondChannelWithProbes |=
            description.at(58) == QLatin1String("1") && description.at(83) == QLatin1String("2");
        regulatedElectric |=
            description.at(0) == QLatin1String("3") && description.at(60) == QLatin1String("1");

        QSet<QDate> days;
        int cyclesToday = 0;
        QDateTime previousEnd;
        for (std::size_t n = 0; n < cycles.size(); ++n) {
            const DemoCycle& cycle = cycles[n];
            SCOPED_TRACE(cycle.file.toStdString());
            // Files are numbered in order from P0001.csv, four digits with leading zeros.
            EXPECT_EQ(cycle.file, QStringLiteral("P%1.csv").arg(n + 1, 4, 10, QLatin1Char('0')));
            EXPECT_EQ(decodeOvenIdentifier(cycle.first), it.key());
            EXPECT_EQ(cycle.first.at(0), description.at(0));
            const QDateTime start = rowTime(cycle.first);
            const QDateTime end = rowTime(cycle.last);
            EXPECT_GE(start.date(), today.addDays(-30));
            EXPECT_LE(start.date(), today);
            // Demo rows are 5 seconds apart.
            EXPECT_EQ(rowTime(cycle.second), start.addSecs(5));
            EXPECT_GT(cycle.rows, 700);
            EXPECT_LT(cycle.rows, 1500);
            // Each cycle of an oven must start after the previous one ended.
            if (previousEnd.isValid()) {
                EXPECT_LT(previousEnd, start) << "cycles overlap or are out of order";
            }
            previousEnd = end;
            days.insert(start.date());
            cyclesToday += start.date() == today;
            pastMidnight |= end.date() > start.date();
            // With ',' as the decimal mark, no field of these rows may hold a '.'.
            for (const QStringList* row : {&cycle.first, &cycle.last})
                EXPECT_FALSE(row->join(QLatin1Char(';')).contains(QLatin1Char('.')));
        }
        // Each oven has at least two cycles starting today and starts on at least 20 different
        // days.
        EXPECT_GE(cyclesToday, 2);
        EXPECT_GE(days.size(), 20);
    }
    EXPECT_EQ(heating, (QSet<int>{0, 1, 3}));
    EXPECT_TRUE(secondChannelWithProbes);
    EXPECT_TRUE(regulatedElectric);
    EXPECT_TRUE(pastMidnight);
    EXPECT_EQ(files, result.written.size());
}

QByteArray fileHash(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
}

// A second write with the same day, seed and mark must restore only the removed file, skip every
// other one and leave the hand-edited file as it is.
TEST(DemoArchive, WritingAgainKeepsExistingFilesAndRestoresMissingOnes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDate today(2024, 5, 20);
    const zunel::gen::DemoArchiveResult first =
        zunel::gen::writeDemoArchive(dir.path(), today, 7, QLatin1Char('.'));
    // At least one file per day for each of three ovens over 31 days.
    ASSERT_GE(first.written.size(), 3 * 31);
    QMap<QString, QByteArray> hashes;
    for (const QString& path : first.written)
        hashes[path] = fileHash(path);

    const QString edited = first.written.at(0);
    const QString removed = first.written.at(first.written.size() / 2);
    {
        QFile file(edited);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("edited by hand\r\n");
    }
    ASSERT_TRUE(QFile::remove(removed));

    const zunel::gen::DemoArchiveResult second =
        zunel::gen::writeDemoArchive(dir.path(), today, 7, QLatin1Char('.'));
    EXPECT_EQ(second.written, QStringList{removed});
    EXPECT_EQ(second.skipped.size(), first.written.size() - 1);
    for (auto it = hashes.cbegin(); it != hashes.cend(); ++it) {
        if (it.key() == edited) {
            EXPECT_NE(fileHash(it.key()), it.value());
        } else
            EXPECT_EQ(fileHash(it.key()), it.value()) << it.key().toStdString();
    }
    QFile file(edited);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("edited by hand\r\n"));
}

} // namespace
