// One cycle, one set of figures: the statistics page, the list's rating, the cycle report, the PDF
// a person reads and the cycle index state the same duration, hold time, time at temperature and
// set point reached of each cycle, and all of them equal the figures worked out by hand below.
#include "analysis/probes.h"
#include "archive/curemeasures.h"
#include "archive/listing.h"
#include "archive/summaries.h"
#include "cycle/chartmodel.h"
#include "cycle/cyclefile.h"
#include "cycle/loader.h"
#include "plantindex/facts.h"
#include "plantindex/indexfixture.h"
#include "report/cyclereport.h"
#include "report/period.h"
#include "shell/error.h"
#include "shell/language.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

using namespace zunel;

namespace {

// One reading a minute from 2024-06-05 08:00:00 unless `at` moves its clock (seconds after 8:00).
struct Reading {
    int chamber; // T1, T2 and the working chamber
    int part;    // the part probe
    std::optional<int> at;
};

QString rowOf(int setPoint, const Reading& r, int index) {
    QStringList f(89, QStringLiteral("0"));
    const QDateTime at = QDateTime(QDate(2024, 6, 5), QTime(8, 0), Qt::UTC).addSecs(r.at.value_or(index * 60));
    f[0] = "1";
    f[1] = f[2] = f[8] = QString::number(r.chamber);
    f[3] = QString::number(at.time().hour());
    f[4] = QString::number(at.time().minute());
    f[5] = QString::number(at.time().second());
    f[6] = QString::number(index);
    f[44] = "10"; // ten programmed minutes
    f[48] = QString::number(setPoint);
    f[53] = QString::number(at.date().year() % 100);
    f[54] = QString::number(at.date().month());
    f[55] = QString::number(at.date().day());
    f[83] = "1";
    f[84] = QString::number(r.part);
    return f.join(u';');
}

// A finished file: the header, a row per reading, and the two lines that close it (the last
// reading again), which the chart does not draw.
QStringList cycleLines(int setPoint, const std::vector<Reading>& readings) {
    QStringList lines{QStringLiteral("m;1;2;3")};
    for (size_t i = 0; i < readings.size(); ++i)
        lines.append(rowOf(setPoint, readings[i], static_cast<int>(i)));
    lines << lines.last() << lines.last();
    return lines;
}

const std::vector<Reading> kOrdinary{{20, 20, {}},   {100, 80, {}},  {176, 150, {}},
                                     {180, 170, {}}, {181, 178, {}}, {180, 178, {}},
                                     {179, 170, {}}, {120, 100, {}}, {60, 60, {}}};

struct Loaded {
    cycle::ChartModel chart;
    cycle::StatisticsPanel panel;
    cycle::LoadedValues values;
};

// The hold time the statistics page shows: "... L19: minutes:seconds".
std::optional<qint64> statisticsHold(const QString& caption) {
    static const QRegularExpression held(QStringLiteral("L19: (\\d+):(\\d+)$"));
    const QRegularExpressionMatch m = held.match(caption);
    if (!m.hasMatch()) return std::nullopt;
    return m.captured(1).toLongLong() * 60 + m.captured(2).toLongLong();
}

QString clockText(qint64 seconds) {
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

TEST(OneTruth, EverySurfaceStatesTheSameFiguresOfACycle) {
    struct Case {
        const char* what;
        int setPoint;
        std::vector<Reading> readings;
        bool cut;                       // the file's last line cut in the middle of its row
        qint64 duration;                // first to last row drawn, by the rows' clock
        std::optional<qint64> reached;  // the chamber at the set point (at most 5 °C below it)
        qint64 held;                    // from there to the last row drawn
        qint64 inBand;                  // minutes closed by a reading at the set point
        std::optional<qint64> partToSetPoint;
    };
    std::vector<Reading> back = kOrdinary;
    back[4].at = 4 * 60 - 600; // the clock set back ten minutes at the fifth reading
    for (size_t i = 5; i < back.size(); ++i)
        back[i].at = static_cast<int>(i) * 60 - 600;
    std::vector<Reading> stray = kOrdinary;
    stray[4].at = 4 * 60 - 86400; // one row written a day behind
    std::vector<Reading> underPart = kOrdinary;
    underPart[4].part = underPart[5].part = 179; // a part probe just under its 180 °C
    std::vector<Reading> cold = kOrdinary;
    for (Reading& r : cold)
        r.chamber = std::min(r.chamber, 150), r.part = std::min(r.part, 140);
    const Case cases[] = {
        // 176 °C at 2 min reaches 180 °C; the last row drawn is at 8 min; the readings of
        // 3 to 7 min close a minute each at the set point; the part reaches 175 °C at 4 min.
        {"ordinary", 180, kOrdinary, false, 480, 120, 360, 300, 240},
        {"set point 0 is none", 0, kOrdinary, false, 480, std::nullopt, 0, 0, std::nullopt},
        {"a part probe 1 °C under the set point reached it", 180, underPart, false, 480, 120, 360, 300, 240},
        // Set back at 4 min: that step counts no time, the rows after it count on from 3 min.
        {"the clock set back", 180, back, false, 420, 120, 300, 240, 180},
        {"never hot enough", 180, cold, false, 480, std::nullopt, 0, 0, std::nullopt},
        // Neither the step back to the stray row nor the day forward from it counts: the rows after
        // it count on from 3 min, so the last is at 6 min; the part reaches 175 °C on the stray row.
        {"one row a day behind", 180, stray, false, 360, 120, 240, 180, 180},
        {"cut short", 180, kOrdinary, true, 480, 120, 360, 300, 240},
    };
    const bool pdf = !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString program = dir.path() + u'/';
        const QString oven = program + QStringLiteral("Data/piec01/");
        QDir().mkpath(oven);
        QStringList lines = cycleLines(c.setPoint, c.readings);
        if (c.cut) lines.last() = lines.last().left(9);
        const QString path = oven + QStringLiteral("P0001.csv");
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write((lines.join(QStringLiteral("\r\n")) + (c.cut ? "" : "\r\n")).toUtf8());
        }

        // The window: the statistics page's caption, as a load fills it.
        LanguageTable language;
        QFile pl(program + QStringLiteral("PL.dat"));
        ASSERT_TRUE(pl.open(QIODevice::WriteOnly));
        for (int i = 0; i < 30; ++i)
            pl.write(QStringLiteral("L%1\r\n").arg(i).toUtf8());
        pl.close();
        ASSERT_EQ(language.load(pl.fileName()), LanguageTable::LoadResult::Loaded);
        Loaded loaded;
        cycle::CycleLoader loader(loaded.chart, loaded.panel, loaded.values, language, [](const QString&) {});
        ASSERT_TRUE(loader.load(cycle::readCycleBuffer(path), false));
        const QString caption = loaded.panel.caption(cycle::Stat::SetPointReached);
        if (c.reached) {
            EXPECT_EQ(statisticsHold(caption), c.held) << caption.toStdString();
        } else {
            EXPECT_EQ(caption, QString());
        }

        // The list: its rating's hold time, or for a cut file no rating but a reason.
        archive::CureMeasureCache cache;
        const archive::CycleSummary summary = archive::summariseCycle(path, QDate(2024, 6, 5), nullptr);
        if (c.cut) {
            EXPECT_THROW(archive::rateCycle(path, summary.setTemperature, cache), Error);
        } else {
            const archive::CycleRating rating = archive::rateCycle(path, summary.setTemperature, cache);
            EXPECT_EQ(rating.heldSeconds, c.held);
            EXPECT_EQ(rating.percent, c.reached ? std::min<qint64>(100, c.held * 100 / 600) : 0);
        }

        // The report every format prints: its duration, its table's last elapsed time, the hold
        // time of its Cure Index and the part probe's time to the set point.
        report::ReportInput in;
        in.chart = &loaded.chart;
        in.panel = &loaded.panel;
        in.values = &loaded.values;
        in.lines = cycle::readCycleBuffer(path);
        in.file = path;
        in.cureWindow = analysis::CureWindow{};
        const report::CycleReport r = report::buildReport(in);
        EXPECT_EQ(r.seconds, c.duration);
        EXPECT_EQ(r.rows.last().elapsed, c.duration);
        ASSERT_TRUE(r.cure);
        EXPECT_EQ(r.cure->heldSeconds, c.cut ? 0 : c.held);
        EXPECT_EQ(r.incomplete.isEmpty(), !c.cut);
        std::optional<qint64> partReached;
        for (const analysis::ProbeResult& p : r.probes)
            if (p.index == cycle::series::Part1) partReached = p.secondsToSetPoint;
        EXPECT_EQ(partReached, c.partToSetPoint);

        // The index.
        const plantindex::CycleFacts facts = plantindex::readCycleFacts(oven, QStringLiteral("P0001.csv"), {}, {});
        EXPECT_EQ(facts.seconds, c.duration);
        EXPECT_EQ(facts.inBandSeconds, c.inBand);
        EXPECT_EQ(facts.heldSeconds, c.cut ? 0 : c.held);
        EXPECT_EQ(facts.error.isEmpty(), !c.cut) << facts.error.toStdString();

        // The PDF as a person reads it, written by the companion.
        if (!pdf) continue;
        QProcess cli;
        cli.start(QStringLiteral(ZUNEL_CLI), {QStringLiteral("--program-folder"), program, QStringLiteral("export"),
                                               path, QStringLiteral("--type=pdf"),
                                               QStringLiteral("--out=") + program + QStringLiteral("report")});
        ASSERT_TRUE(cli.waitForFinished(120000));
        ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), program + QStringLiteral("report.pdf"),
                                                 QStringLiteral("-")});
        ASSERT_TRUE(text.waitForFinished(60000));
        const QString words = QString::fromUtf8(text.readAllStandardOutput());
        const auto figureAfter = [&](const QString& label) {
            const QRegularExpression re(QRegularExpression::escape(label) + QStringLiteral("\\)?\\s+(\\d\\d:\\d\\d:\\d\\d)"));
            return re.match(words).captured(1);
        };
        const QString duration = figureAfter(QStringLiteral("Czas trwania")).isEmpty()
                                     ? figureAfter(QStringLiteral("Duration"))
                                     : figureAfter(QStringLiteral("Czas trwania"));
        EXPECT_EQ(duration, clockText(c.duration)) << words.toStdString();
        const QString hold = figureAfter(QStringLiteral("do końca")).isEmpty()
                                 ? figureAfter(QStringLiteral("to the end"))
                                 : figureAfter(QStringLiteral("do końca"));
        EXPECT_EQ(hold, clockText(c.cut ? 0 : c.held)) << words.toStdString();
        EXPECT_EQ(words.contains(QStringLiteral("Incomplete cycle")) || words.contains(QStringLiteral("Cykl niepełny")),
                  c.cut);
    }
}
