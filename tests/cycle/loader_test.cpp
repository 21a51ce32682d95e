#include "cycle/chartmodel.h"
#include "cycle/cyclefile.h"
#include "cycle/fieldview.h"
#include "cycle/loader.h"
#include "shell/error.h"
#include "shell/language.h"
#include "shell/numbers.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

using namespace zunel;
using namespace zunel::cycle;

namespace {

// A data row of 89 fields: gas oven, 2 burners, 5 March 2026, set point 180, everything else 0.
// Values are given by field number; time as seconds after 10:00:00.
QString row(int secondsAfterTen, std::map<int, QString> values = {}) {
    QStringList f(89, QStringLiteral("0"));
    f[0] = QStringLiteral("1");
    f[1] = QStringLiteral("100");
    f[2] = QStringLiteral("100");
    const int t = 10 * 3600 + secondsAfterTen;
    f[3] = QString::number(t / 3600 % 24);
    f[4] = QString::number(t / 60 % 60);
    f[5] = QString::number(t % 60);
    f[7] = QStringLiteral("2");
    f[44] = QStringLiteral("15");
    f[45] = QStringLiteral("0");
    f[48] = QStringLiteral("180");
    f[49] = QStringLiteral("2");
    f[53] = QStringLiteral("26");
    f[54] = QStringLiteral("3");
    f[55] = QString::number(5 + t / 86400);
    for (const auto& [k, v] : values)
        f[k] = v;
    return f.join(u';');
}

// Header, the rows, and the two trailing lines the loader never reads as rows.
QStringList cycleOf(const QStringList& rows, const QString& tail = QString()) {
    QStringList lines{recordingHeader()};
    lines += rows;
    lines << (tail.isEmpty() ? rows.last() : tail) << (tail.isEmpty() ? rows.last() : tail);
    return lines;
}

class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        num::setDecimalSeparator(u',');
        QStringList lines;
        for (int i = 0; i < 48; ++i)
            lines << QStringLiteral("L%1").arg(i);
        ASSERT_TRUE(dir.isValid());
        QFile f(dir.filePath(QStringLiteral("T.dat")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lines.join(QStringLiteral("\r\n")).toUtf8());
        f.close();
        ASSERT_EQ(language.load(f.fileName()), LanguageTable::LoadResult::Loaded);
    }
    void TearDown() override { num::setDecimalSeparator(u'.'); }

    void load(const QStringList& lines, bool absolute = false) {
        chart.clearAll();
        CycleLoader(chart, panel, values, language, [this](const QString& m) {
            messages << m;
        }).loadLines(lines, absolute);
    }
    QStringList labelsOf(int series) const {
        QStringList labels;
        for (int p = 0; p < chart.pointCount(series); ++p)
            labels << chart.xLabel(series, p);
        return labels;
    }
    // The figures and pictures by the window's control names, as the tables below give them.
    static Stat statNamed(const char* name) {
        for (const Stat s : StatisticsPanel::stats())
            if (StatisticsPanel::controlName(s) == QLatin1String(name)) return s;
        ADD_FAILURE() << "no figure " << name;
        return Stat::ProgrammedTime;
    }
    QString caption(const char* name) const { return panel.caption(statNamed(name)); }
    bool shown(const char* name) const {
        for (const Mark m : StatisticsPanel::marks())
            if (StatisticsPanel::controlName(m) == QLatin1String(name)) return panel.isShown(m);
        ADD_FAILURE() << "no picture " << name;
        return false;
    }

    QTemporaryDir dir;
    LanguageTable language;
    ChartModel chart;
    StatisticsPanel panel;
    LoadedValues values;
    QStringList messages;
};

} // namespace

TEST(FieldViewTest, SplitsLikeSplit) {
    for (const char* line :
         {"", "a", "a;b", "a;", "a;;b", "a;;", ";", ";;", ";a", "ab;cd;", "1;;;", ";;;x;"}) {
        const QString text = QString::fromLatin1(line);
        QStringList expected;
        splitAt(text, QStringLiteral(";"), expected);
        const FieldView view(text);
        ASSERT_EQ(view.size(), expected.size()) << line;
        for (int i = 0; i < expected.size(); ++i)
            EXPECT_EQ(view.at(i).toString(), expected.at(i)) << line;
    }
    EXPECT_THROW(FieldView(QStringLiteral("a;b")).at(2), Error);
}

TEST(TimeLabels, ElapsedForm) {
    struct Case {
        qint64 s;
        const char* label;
    } cases[] = {{0, "00:00"},       {5, "00:05"},       {65, "01:05"},       {3599, "59:59"},
                 {3600, "01:00:00"}, {3725, "01:02:05"}, {90061, "25:01:01"}, {360000, "100:00:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(elapsedLabel(c.s), QLatin1String(c.label)) << c.s;
}

TEST(TimeLabels, HalvesRoundToEven) {
    EXPECT_EQ(roundHalfEven(12.5), 12);
    EXPECT_EQ(roundHalfEven(13.5), 14);
    EXPECT_EQ(roundHalfEven(66.6667), 67);
    EXPECT_EQ(roundHalfEven(150.0), 150);
    // The same as rounding to nearest in the default mode, over halves, near-halves and signs.
    for (int i = -4000; i <= 4000; ++i) {
        for (double v :
             {i / 8.0, i / 3.0, i * 0.1, std::nextafter(i / 2.0, 1e9), std::nextafter(i / 2.0, -1e9)})
            EXPECT_EQ(roundHalfEven(v), static_cast<qint64>(std::nearbyint(v))) << v;
    }
    EXPECT_EQ(roundHalfEven(4503599627370497.0), 4503599627370497);
}

TEST_F(LoaderTest, RowsBecomePointsWithTimeLabels) {
    // Rows a good hour apart: the hours are shown once there are any.
    load(cycleOf({row(0), row(3660, {{1, "150,5"}}), row(3725, {{8, "120"}})}));
    EXPECT_EQ(labelsOf(series::T1), (QStringList{"00:00", "01:01:00", "01:02:05"}));
    EXPECT_EQ(chart.series(series::T1).xs, (QVector<double>{0, 1, 2}));
    EXPECT_DOUBLE_EQ(chart.yValue(series::T1, 1), 150.5);
    EXPECT_DOUBLE_EQ(chart.yValue(series::WorkingChamber, 2), 120);
    EXPECT_EQ(chart.pointCount(series::SetPoint), 3);
    EXPECT_EQ(chart.pointCount(8), 3); // W1 on every fuel-fired row
    EXPECT_EQ(chart.pointCount(series::Power), 0);
    EXPECT_TRUE(chart.visible());
    EXPECT_EQ(chart.bottomAxisTitle(), QStringLiteral("Czas 2026-3-5"));

    load(cycleOf({row(0, {{3, "19"}, {4, "45"}, {5, "2"}}), row(1)}), true);
    EXPECT_EQ(labelsOf(series::T1).first(), QStringLiteral("19:45:2"));
}

// A recording that stopped for a while: its lines break where the rows' clock jumps by more than
// twice the usual step, and every row keeps its point.
TEST_F(LoaderTest, TheLinesBreakWhereTheRowsClockJumps) {
    struct Case {
        std::vector<int> seconds;
        QVector<double> breaks;
    } cases[] = {
        {{0, 1, 2, 3, 85, 86, 87}, {4}}, // 82 s without a reading
        {{0, 10, 20, 30, 40}, {}},       // steady
        {{0, 10, 20, 41, 51, 61}, {3}},  // just over twice the usual 10 s
        {{0, 10, 20, 40, 50, 60}, {}},   // twice the usual step is no break yet
        {{0, 1, 2, 300, 301, 302, 900, 901}, {3, 6}},
        {{0, 1, 2, 1, 2, 3}, {}}, // a clock set back is no outage
        {{0, 0, 0}, {}},          // no step at all
    };
    for (const Case& c : cases) {
        QStringList rows;
        for (int t : c.seconds)
            rows << row(t);
        load(cycleOf(rows));
        EXPECT_EQ(chart.lineBreaks(), c.breaks) << ::testing::PrintToString(c.seconds);
        EXPECT_EQ(chart.pointCount(series::T1), static_cast<int>(c.seconds.size()));
    }
    chart.clearAll();
    EXPECT_TRUE(chart.lineBreaks().isEmpty());
}

TEST_F(LoaderTest, FourLineFileIsOneRow) {
    load({recordingHeader(), row(0), row(10), row(20)});
    EXPECT_EQ(chart.pointCount(series::T1), 1);
}

TEST_F(LoaderTest, BurnerEventsOnlyOnNewPositiveCodes) {
    // Burner 1 runs 0, 2, 2, 0, 2, 5, 2; burner 2 shows 1 once; burner 1 later 7 and 9.
    const char* codes[] = {"0", "2", "2", "0", "2", "5", "2", "7", "9"};
    QStringList rows;
    for (int i = 0; i < 9; ++i)
        rows << row(
            i,
            {{17, QString::fromLatin1(codes[i])}, {18, i == 3 ? "1" : "0"}, {9, QString::number(200 + i)}});
    load(cycleOf(rows));
    const Series& works = chart.series(ChartModel::burnerEventBase(1) + 2);
    ASSERT_EQ(works.pointCount(), 2); // the first 2 and the 2 after the 5; the 5 has its own series
    EXPECT_EQ(works.bubbles.at(0).x, 1);
    EXPECT_EQ(works.bubbles.at(1).x, 6);
    EXPECT_DOUBLE_EQ(works.bubbles.at(1).y, 206); // sits on the burner's exchanger curve
    EXPECT_DOUBLE_EQ(works.bubbles.at(1).radius, 5);
    EXPECT_EQ(chart.series(ChartModel::burnerEventBase(1) + 5).pointCount(), 1);
    EXPECT_EQ(chart.pointCount(22), 1);            // burner 1, code 7
    EXPECT_EQ(chart.pointCount(24), 1);            // burner 2, code 1
    EXPECT_EQ(chart.series(23).bubbles.size(), 0); // a code above 7 lands nowhere
    EXPECT_EQ(chart.pointCount(23), 9);
    EXPECT_EQ(caption("Label6"), QStringLiteral("P1 Wlaczen 1"));
}

TEST_F(LoaderTest, DutyCycleCountsTheCurrentRowFirst) {
    struct Case {
        std::vector<const char*> codes;
        std::vector<const char*> labelAfterRow;
    } cases[] = {
        {{"2", "2", "2"}, {"keep", "W1 cykl pracy 200%", "W1 cykl pracy 150%"}},
        {{"5", "2", "2", "2"}, {"keep", "W1 cykl pracy 100%", "W1 cykl pracy 100%", "W1 cykl pracy 100%"}},
        // Once the burner has worked the label follows every row, whatever its state.
        {{"2", "2", "3", "3"}, {"keep", "W1 cykl pracy 200%", "W1 cykl pracy 100%", "W1 cykl pracy 67%"}},
    };
    for (const auto& c : cases) {
        for (size_t upTo = 1; upTo <= c.codes.size(); ++upTo) {
            QStringList rows;
            for (size_t i = 0; i < upTo; ++i)
                rows << row(int(i), {{17, QString::fromLatin1(c.codes[i])}});
            panel.setCaption(Stat::Duty1, QStringLiteral("keep"));
            load(cycleOf(rows));
            EXPECT_EQ(caption("Label11"), QLatin1String(c.labelAfterRow[upTo - 1]))
                << c.codes[0] << " row " << upTo;
        }
    }
}

TEST_F(LoaderTest, OnOffPeriodsBecomeBars) {
    // Field 28 on lines 10..14, off on 15; field 29 on from line 18 to the end of the rows;
    // field 36 starts on the last row read and goes on into the next line.
    QStringList rows;
    const int n = 24; // lines 1..20 are rows, 21 and 22 trail
    for (int line = 1; line <= 20; ++line)
        rows << row(line, {{28, line >= 10 && line <= 14 ? "1" : "0"},
                           {29, line >= 18 ? "1" : "0"},
                           {36, line == 20 ? "1" : "0"}});
    QStringList lines = cycleOf(rows, row(21, {{36, "1"}, {55, "6"}}));
    ASSERT_EQ(lines.size(), n - 1);
    // lines: 0 header, 1..20 rows, 21 and 22 trailing, so N = 23 and rows are read to line 20.
    load(lines);
    const Series& heaters = chart.series(series::Heaters);
    ASSERT_EQ(heaters.arrows.size(), 1);
    EXPECT_EQ(heaters.arrows[0].x0, 9);
    EXPECT_EQ(heaters.arrows[0].x1, 13);
    EXPECT_EQ(heaters.arrows[0].y0, 1);
    EXPECT_TRUE(heaters.startXDateTime);
    const Series& fan = chart.series(series::Fan);
    ASSERT_EQ(fan.arrows.size(), 1);
    EXPECT_EQ(fan.arrows[0].x0, 17);
    EXPECT_EQ(fan.arrows[0].x1, 19); // the sample of line N-3
    const Series& fan2 = chart.series(series::Fan2);
    ASSERT_EQ(fan2.arrows.size(), 1);
    EXPECT_EQ(fan2.arrows[0].x0, 19);
    EXPECT_EQ(fan2.arrows[0].x1, 20); // continued on line N-2
    EXPECT_EQ(fan2.arrows[0].y0, 5);
    // The axis takes its date from the last line the scan split: line N-2 here.
    EXPECT_EQ(chart.bottomAxisTitle(), QStringLiteral("Czas 2026-3-6"));
}

TEST_F(LoaderTest, OddOutputValueKeepsThePeriodOpenWithoutHanging) {
    load(cycleOf({row(0, {{28, "1"}}), row(1, {{28, "x"}}), row(2, {{28, "1"}}), row(3, {{28, "0"}})}));
    const Series& heaters = chart.series(series::Heaters);
    ASSERT_EQ(heaters.arrows.size(), 1);
    EXPECT_EQ(heaters.arrows[0].x1, 2);
}

TEST_F(LoaderTest, ReachAndHeldTime) {
    // Set point 180: 174,9 does not reach, 175 does, 12:05 in; the last row is 40:00 in.
    load(cycleOf(
        {row(0, {{8, "20"}}), row(600, {{8, "174,9"}}), row(725, {{8, "175"}}), row(2400, {{8, "181"}})}));
    EXPECT_EQ(caption("CzasOsiagnieciaLabel"), QStringLiteral("L15 12:05 L19: 27:55"));

    // A row at the first row's own time that meets the threshold reached it at the start: the
    // hold counts from there, as the list, the reports and the index count it.
    load(cycleOf({row(0, {{8, "20"}}), row(0, {{8, "179"}}), row(30, {{8, "179"}}), row(90, {{8, "180"}})}));
    EXPECT_EQ(caption("CzasOsiagnieciaLabel"), QStringLiteral("L16 L19: 1:30"));
    load(cycleOf({row(0, {{8, "20"}}), row(0, {{8, "179"}}), row(0, {{8, "179"}})}));
    EXPECT_EQ(caption("CzasOsiagnieciaLabel"), QStringLiteral("L16 L19: 0:0"));

    // Never reached: the previous cycle's text does not stay behind.
    load(cycleOf({row(0, {{8, "20"}}), row(60, {{8, "100"}})}));
    EXPECT_EQ(caption("CzasOsiagnieciaLabel"), QString());
}

TEST_F(LoaderTest, MeanDifferenceIsFloorOfHalfTheMean) {
    struct Case {
        const char *t1, *t2;
        const char* text;
    } cases[] = {
        {"100", "100", "L180°C"},
        {"100", "92,1", "L183°C"},
        {"100", "92", "L184°C"},
        {"100", "107,9", "L183°C"},
        // Readings at the ends of the number range: the true figure, never an overflow to INF.
        {"1e308", "-1e308", "L181E308°C"},
        {"-1,7e308", "1,7e308", "L181,7E308°C"},
        {"1e308", "0", "L185E307°C"},
    };
    for (const auto& c : cases) {
        const std::map<int, QString> values{{1, QString::fromLatin1(c.t1)}, {2, QString::fromLatin1(c.t2)}};
        load(cycleOf({row(0, values), row(1, values), row(2, values)}));
        EXPECT_EQ(caption("SrRoznicaGrzania"), QString::fromUtf8(c.text)) << c.t1 << " " << c.t2;
    }
}

TEST_F(LoaderTest, LineOneDescribesTheOven) {
    load(cycleOf({row(0, {{44, "5"}, {45, "0"}, {6, "1,25"}, {58, "1"}, {59, "0"}}), row(1, {{6, "2,5"}})}));
    EXPECT_EQ(caption("Label1"), QStringLiteral("05:00"));
    EXPECT_EQ(caption("Label2"), QStringLiteral("180 °C"));
    EXPECT_EQ(caption("Label3"), QStringLiteral("2,5kg"));
    EXPECT_EQ(caption("PalnikStatus"), QStringLiteral("2"));
    EXPECT_EQ(caption("Label4"), QStringLiteral("0"));
    EXPECT_EQ(caption("WspZ1"), QStringLiteral("Wspol.temp Z1 0%"));
    EXPECT_TRUE(shown("PalnikImg"));
    EXPECT_TRUE(shown("GrodzImg"));
    EXPECT_FALSE(shown("PrzewietrzanieImg"));
    EXPECT_TRUE(shown("Gaz"));
    EXPECT_FALSE(shown("Olej"));
    EXPECT_EQ(panel.footerPicture, QStringLiteral("Gaz"));
    EXPECT_EQ(values.heatingType, 1);
    EXPECT_EQ(values.burnerCount, 2);
    EXPECT_EQ(values.channelCount, 2);
    EXPECT_EQ(chart.title(series::Heaters), QStringLiteral("L23 1"));
    EXPECT_EQ(chart.title(series::SecondHeating), QStringLiteral("L23 2"));

    // An electric oven with power regulation, later rows of another type drawn by their own type.
    load(cycleOf({row(0, {{0, "3"}, {44, "120"}, {45, "30"}, {60, "1"}, {11, "40"}, {9, "12,5"}, {6, "3"}}),
                  row(1, {{0, "1"}})}));
    EXPECT_EQ(caption("Label1"), QStringLiteral("120:30"));
    EXPECT_EQ(caption("Label3"), QStringLiteral("0kg")); // the last row was fuel-fired
    EXPECT_EQ(chart.pointCount(series::Power), 1);
    EXPECT_EQ(chart.pointCount(8), 1);
    EXPECT_FALSE(shown("PalnikImg"));
    EXPECT_EQ(values.burnerCount, 2); // kept from the earlier load
    EXPECT_TRUE(shown("regulacjaMocyBar"));
    EXPECT_EQ(panel.regulacjaMocyBar, 40);
    EXPECT_EQ(chart.title(series::Heaters), QStringLiteral("L24"));
    EXPECT_EQ(chart.title(series::SecondHeating), QStringLiteral("L24 CH2"));
    EXPECT_TRUE(shown("Prad"));
}

TEST_F(LoaderTest, PartTemperaturesFromWideRowsOnly) {
    load(cycleOf({row(0, {{83, "2"}, {84, "50"}, {85, "40"}}), row(1, {{83, "1"}, {84, "55"}}),
                  row(2).section(u';', 0, 84)}));
    EXPECT_EQ(chart.pointCount(series::Part1), 2);
    EXPECT_EQ(chart.pointCount(series::Part2), 1);
    EXPECT_EQ(values.elementCount, 0); // the last row read has 85 fields
}

TEST_F(LoaderTest, UnknownHeatingTypeHidesTheChartAndSaysSo) {
    load(cycleOf({row(0), row(1)}));
    QStringList rows{row(0, {{0, "m"}}), row(1)};
    try {
        load(cycleOf(rows));
        FAIL() << "a header-like line 1 is not a heating type";
    } catch (const Error& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Line 2: 'm' is not a valid integer value"));
    }
}

TEST_F(LoaderTest, BadFieldStopsTheLoadAndKeepsEarlierPoints) {
    try {
        load(cycleOf({row(0), row(1), row(2, {{1, "21.5"}}), row(3)}));
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Line 4: '21.5' is not a valid floating point value"));
    }
    EXPECT_EQ(chart.pointCount(series::T1), 2);
}
