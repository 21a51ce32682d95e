#include "cycle/chartmodel.h"
#include "cycle/cyclefile.h"
#include "cycle/cyclelines.h"
#include "cycle/loader.h"
#include "gen/cyclegen.h"
#include "loadfixture.h"
#include "shell/error.h"
#include "shell/language.h"
#include "shell/numbers.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zunel;
using namespace zunel::cycle;

namespace {

QString writeFile(const QTemporaryDir& dir, const QByteArray& bytes) {
    const QString path = dir.filePath(QStringLiteral("P0001.csv"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw Error(QStringLiteral("cannot write"));
    f.write(bytes);
    return path;
}

QStringList allLines(const CycleLines& lines) {
    QStringList out;
    QString buffer;
    for (qsizetype i = 0; i < lines.size(); ++i)
        out << lines.line(i, buffer).toString();
    return out;
}

// Every point of every series with its label, and every caption, as one text to compare.
QStringList snapshot(const ChartModel& chart, const StatisticsPanel& panel, const LoadedValues& values) {
    QStringList out;
    for (int s = 0; s < chart.seriesCount(); ++s) {
        const Series& series = chart.series(s);
        out << QStringLiteral("series %1 %2 %3").arg(s).arg(series.pointCount()).arg(series.title);
        for (int p = 0; p < series.pointCount(); ++p) {
            QString point = chart.xLabel(s, p) + u' ' + QString::number(chart.yValue(s, p), 'g', 17);
            if (series.kind == SeriesKind::Line || series.kind == SeriesKind::Area)
                point += u' ' + QString::number(series.xs.at(p), 'g', 17);
            out << point;
        }
    }
    for (const Stat s : StatisticsPanel::stats())
        out << StatisticsPanel::controlName(s) + u'=' + panel.caption(s);
    for (const Mark m : StatisticsPanel::marks())
        out << StatisticsPanel::controlName(m) + u'=' + (panel.isShown(m) ? u'1' : u'0');
    out << QStringLiteral("%1 %2 %3 %4 %5")
               .arg(values.heatingType)
               .arg(values.channelCount)
               .arg(values.burnerCount)
               .arg(values.elementCount)
               .arg(values.setPoint);
    out << chart.bottomAxisTitle();
    return out;
}

} // namespace

// A file is read one line at a time from its bytes when it is plain ASCII, and whole otherwise;
// either way the loader must see exactly the lines the string readers give.
TEST(CycleLinesTest, SameLinesAsTheStringReaders) {
    QTemporaryDir dir;
    const QByteArray cases[] = {
        "",
        "m;1;2\r\n1;21,5;X\r\n3;22;E5\r\n",
        "m;1\n1;2\n\n3;4",                   // LF only, an empty line, no line end at the end
        "m;1\r1;2\r\r\n3;4\r\n",             // CR alone and CR CR LF
        "M,1,2\r\n1,21.5,22.0\r\n",          // the controller's form
        "M,1;2\r\n1,21.5,22.0\r\n",          // one ";" anywhere: taken as archive form
        "\xEF\xBB\xBFm;1\r\n1;\xC5\x81\r\n", // byte-order mark, UTF-8 letter
        "m;1\r\n1;\xa3\xd3\r\n",             // Windows-1250 letters
    };
    // Every printable character at every offset of the blocks the bytes are widened in.
    QByteArray printable;
    for (char c = ' '; c <= '~'; ++c)
        printable += c;
    QList<QByteArray> all(std::begin(cases), std::end(cases));
    for (int offset = 0; offset < 17; ++offset)
        all << "m;1\r\n" + QByteArray(offset, 'Z') + printable + printable.toLower() + "\r\n" + printable;
    for (const QByteArray& bytes : all) {
        const QString path = writeFile(dir, bytes);
        EXPECT_EQ(allLines(*openCycleLines(path, FileForm::Archive, u',')), readCycleBuffer(path))
            << bytes.constData();
        for (QChar separator : {u',', u'.', u'X'})
            EXPECT_EQ(allLines(*openCycleLines(path, FileForm::Chosen, separator)),
                      convertChosenLines(readCycleFile(path), separator))
                << bytes.constData() << " " << separator.toLatin1();
    }
    EXPECT_THROW(openCycleLines(dir.filePath(QStringLiteral("none.csv")), FileForm::Archive, u','), Error);
}

class FileLoadTest : public test::LoadFixture {
protected:
    // Loads the file through the mapped reader and through a list in memory, each into a window
    // state that held another cycle before, and returns both as text with the error, if any.
    std::pair<QStringList, QStringList> bothWays(const QString& path, bool absolute) {
        QStringList result[2];
        for (int way = 0; way < 2; ++way) {
            ChartModel chart;
            StatisticsPanel panel;
            LoadedValues values;
            panel.setCaption(Stat::Consumption, QStringLiteral("from before"));
            QStringList messages;
            CycleLoader loader(chart, panel, values, language, [&](const QString& m) { messages << m; });
            QString error;
            try {
                if (way == 0)
                    loader.load(*openCycleLines(path, FileForm::Archive, u','), absolute);
                else
                    loader.load(readCycleBuffer(path), absolute);
            } catch (const Error& e) {
                error = e.text();
            }
            result[way] = snapshot(chart, panel, values) << messages << error;
        }
        return {result[0], result[1]};
    }
};

TEST_F(FileLoadTest, MappedFileLoadsLikeTheLinesInMemory) {
    gen::CyclePlan plan;
    plan.heatingType = 1;
    plan.burnerCount = 4;
    plan.partProbes = 2;
    plan.secondChannel = true;
    plan.airing = true;
    plan.intervalSeconds = 1;
    plan.rowCount = 600;
    plan.decimalSeparator = u',';
    QStringList lines = gen::generateCycle(plan);
    const QString path = dir.filePath(QStringLiteral("P0002.csv"));

    // Whole; then stopped by a bad field, where the captions kept from the rows must come from
    // the last rows read, not from whatever line was read last.
    QStringList damaged = lines;
    QStringList fields = damaged[400].split(u';');
    fields[fields::T1] = QStringLiteral("Q");
    fields[fields::Consumption] = QStringLiteral("999,999"); // must not reach the caption
    damaged[400] = fields.join(u';');
    QStringList upper = lines;
    upper[300] = upper[300].toUpper();
    // Each reader of a field meets a text it refuses, or one it reads only by its rarer rules; the
    // file's bytes must give what the text gives, error text and all.
    const auto withField = [&](int line, int field, const QString& text) {
        QStringList out = lines;
        QStringList f = out[line].split(u';');
        f[field] = text;
        out[line] = f.join(u';');
        return out;
    };
    const QStringList fieldCases[] = {
        withField(200, fields::T1, QStringLiteral("1,5E2")),   withField(200, fields::T2, QStringLiteral("+7")),
        withField(200, 17, QStringLiteral("2x")),              withField(200, 18, QStringLiteral("+5")),
        withField(200, fields::Year, QStringLiteral("abc")),   withField(200, fields::Year, QStringLiteral("99999")),
        withField(200, fields::Month, QStringLiteral("13")),   withField(200, fields::Hour, QStringLiteral("24")),
        withField(200, fields::HeatingType, QStringLiteral("31")),
        withField(200, fields::ChannelCount, QString(20, u'9')),
        withField(1, fields::HasAiring, QStringLiteral("1 ")),
    };
    for (const QStringList& file : fieldCases) {
        gen::writeCycleFile(path, file);
        const auto [mapped, list] = bothWays(path, true);
        EXPECT_EQ(mapped, list) << list.last().toStdString();
    }
    for (const QStringList& file : {lines, damaged, upper}) {
        gen::writeCycleFile(path, file);
        for (bool absolute : {false, true}) {
            const auto [mapped, list] = bothWays(path, absolute);
            EXPECT_EQ(mapped, list);
            EXPECT_GT(mapped.size(), 400 * 10);
        }
    }
    gen::writeCycleFile(path, damaged);
    const QStringList stopped = bothWays(path, false).first;
    EXPECT_EQ(stopped.last(), QStringLiteral("Line 401: 'q' is not a valid floating point value"));
    EXPECT_FALSE(stopped.contains(QStringLiteral("Label3=999,999kg")));
}

TEST_F(FileLoadTest, ProgressCanStopALoad) {
    gen::CyclePlan plan;
    plan.rowCount = 20000;
    plan.intervalSeconds = 1;
    plan.decimalSeparator = u',';
    const QString path = dir.filePath(QStringLiteral("P0003.csv"));
    gen::writeCycleFile(path, gen::generateCycle(plan));

    ChartModel chart;
    StatisticsPanel panel;
    LoadedValues values;
    CycleLoader loader(chart, panel, values, language, [](const QString&) {});
    QVector<qsizetype> seen;
    loader.setProgress([&](qsizetype done, qsizetype total) {
        seen << done;
        EXPECT_EQ(total, 20001);
        return seen.size() < 2;
    });
    EXPECT_THROW(loader.load(*openCycleLines(path, FileForm::Archive, u','), false), LoadCancelled);
    ASSERT_EQ(seen.size(), 2);
    EXPECT_LT(seen[0], seen[1]);
    EXPECT_LT(chart.pointCount(series::T1), 20000);
}

TEST(ChartLabels, RowsShareOneLabelAndATableStartsAfreshWhenEmpty) {
    ChartModel chart;
    chart.addXY(0, 0, 1, QStringLiteral("00:00"));
    chart.addXY(1, 0, 2, QStringLiteral("00:00"));
    chart.addXY(0, 1, 3, QStringLiteral("00:05"));
    chart.addXY(1, 1, 4, QString());
    chart.addArrow(3, 0, 1, 2, 1, QStringLiteral("bar"));
    chart.addBubble(16, 1, 2, 5, QStringLiteral("00:05"));
    const quint32 id = chart.addLabel(u"00:05");
    EXPECT_EQ(chart.labelText(id), QStringLiteral("00:05"));
    chart.addXYLabelled(2, 7, 8, id);

    EXPECT_EQ(chart.xLabel(0, 0), QStringLiteral("00:00"));
    EXPECT_EQ(chart.xLabel(1, 0), QStringLiteral("00:00"));
    EXPECT_EQ(chart.xLabel(0, 1), QStringLiteral("00:05"));
    EXPECT_EQ(chart.xLabel(1, 1), QString());
    EXPECT_EQ(chart.xLabel(3, 0), QStringLiteral("bar"));
    EXPECT_EQ(chart.xLabel(16, 0), QStringLiteral("00:05"));
    EXPECT_EQ(chart.xLabel(2, 0), QStringLiteral("00:05"));
    EXPECT_EQ(chart.series(0).labelIds.at(0), chart.series(1).labelIds.at(0)) << "one label for one row";
    EXPECT_THROW(chart.labelText(999), Error);

    // Labels of any text: Latin-1 ones, then one beyond it, after which all still read back.
    ChartModel wide;
    const QString texts[] = {QStringLiteral("12:00"), QStringLiteral("zé"), QStringLiteral("łódź"),
                             QStringLiteral("12:01")};
    quint32 ids[4];
    for (int i = 0; i < 4; ++i)
        ids[i] = wide.addLabel(texts[i]);
    EXPECT_EQ(wide.addLabel(QStringLiteral("12:01")), ids[3]) << "the same text as the label before";
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(wide.labelText(ids[i]), texts[i]);

    chart.clear(0);
    EXPECT_EQ(chart.xLabel(1, 0), QStringLiteral("00:00")) << "other series keep their labels";
    chart.clearAll();
    EXPECT_EQ(chart.addLabel(u"x"), 1u) << "the table starts afresh once no point uses it";
    EXPECT_THROW(chart.labelText(2), Error);
}

// Series added row by row keep one y a point while they have a point on every row, and then share
// the rows' x and label columns; a series that misses a row, starts late, gets a point of its own
// or stops early (a load that ends on a bad field) ends with exactly the points it was given.
TEST(ChartRows, SeriesOnEveryRowShareTheColumnsAndOthersKeepTheirOwnPoints) {
    ChartModel chart;
    quint32 label[4];
    for (int r = 0; r < 4; ++r)
        label[r] = chart.addLabel(QStringLiteral("00:0%1").arg(r));
    auto row = [&](int r, std::initializer_list<int> series) {
        chart.startRow(r * 10, label[r]);
        for (int s : series)
            chart.addRowPoint(s, s * 100 + r);
    };
    row(0, {0, 1, 2, 5});
    row(1, {0, 1, 5});
    chart.addXYLabelled(3, 15, 7, label[1]); // a point of its own only
    row(2, {0, 1, 2, 4, 5});
    chart.addXYLabelled(1, 25, 31, label[2]); // a point between rows
    row(3, {0, 5, 3});
    chart.endRows();

    struct Expected {
        int series;
        QVector<double> xs, ys;
        QVector<quint32> labels;
    } cases[] = {
        {0, {0, 10, 20, 30}, {0, 1, 2, 3}, {label[0], label[1], label[2], label[3]}},
        {5, {0, 10, 20, 30}, {500, 501, 502, 503}, {label[0], label[1], label[2], label[3]}},
        {1, {0, 10, 20, 25}, {100, 101, 102, 31}, {label[0], label[1], label[2], label[2]}},
        {2, {0, 20}, {200, 202}, {label[0], label[2]}},
        {3, {15, 30}, {7, 303}, {label[1], label[3]}},
        {4, {20}, {402}, {label[2]}},
    };
    for (const Expected& e : cases) {
        const Series& s = chart.series(e.series);
        EXPECT_EQ(s.xs, e.xs) << e.series;
        EXPECT_EQ(s.ys, e.ys) << e.series;
        EXPECT_EQ(s.labelIds, e.labels) << e.series;
        EXPECT_EQ(chart.pointCount(e.series), e.ys.size()) << e.series;
    }
    EXPECT_EQ(chart.series(0).xs.constData(), chart.series(5).xs.constData()) << "one x column, shared";
    EXPECT_EQ(chart.series(0).labelIds.constData(), chart.series(5).labelIds.constData());

    // Rows that end early for a series: it keeps the rows it had.
    ChartModel cut;
    cut.startRow(0, label[0]);
    cut.addRowPoint(0, 1);
    cut.addRowPoint(1, 2);
    cut.startRow(1, label[1]);
    cut.addRowPoint(0, 3);
    cut.endRows();
    EXPECT_EQ(cut.series(0).xs, (QVector<double>{0, 1}));
    EXPECT_EQ(cut.series(1).xs, QVector<double>{0});
    EXPECT_EQ(cut.series(1).labelIds, QVector<quint32>{label[0]});
}
