/*
 * Checks how the archive reads a controller's oven folder and turns its cycle files into
 * summaries, listings, a timeline and a rating. A test writes its files into a fresh temporary
 * directory with the fixture's helpers, then calls one archive function on them and compares plain
 * values. Texts come from a language table whose lines read as their own keys, so expected strings
 * such as "L45P1.csv" show which line was used. The decimal comma set in SetUp is global and is
 * put back in TearDown, so other tests see a point again.
 */
#include "archive/curemeasures.h"
#include "archive/listing.h"
#include "archive/summaries.h"
#include "shell/language.h"
#include "shell/numbers.h"
#include "shell/platform.h"

#include "archiverow.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <thread>

using namespace zunel;
using namespace zunel::archive;
using zunel::test::row;

namespace {

// Each test gets its own directory holding the 48-line language file and an empty "oven" folder.
class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With a comma, "2,25" parses as a number and totals print as "3,75".
        num::setDecimalSeparator(u',');
        // Captions and the date button below use this pattern, e.g. "07.03.2016".
        platform.dateFormat = QStringLiteral("dd.MM.yyyy");
        QStringList lines;
        for (int i = 0; i < 48; ++i)
            lines << QStringLiteral("L%1").arg(i);
        write("PL.dat", lines);
        language.load(dir.filePath("PL.dat"));
        QDir(dir.path()).mkpath("oven");
    }
    void TearDown() override { num::setDecimalSeparator(u'.'); }
    QString write(const QString& name, const QStringList& lines) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        // Lines end in CRLF, with one after the last line too; an empty list writes an empty file.
        // Truncate lets a test rewrite the same name, as the loops and the rating test do.
        f.write((lines.join("\r\n") + (lines.isEmpty() ? "" : "\r\n")).toUtf8());
        return f.fileName();
    }
    QString oven(const QString& name, const QStringList& lines) { return write("oven/" + name, lines); }

    QTemporaryDir dir;
    LanguageTable language;
    FixedPlatform platform;
    // scanOven gives a file without a usable date this day as its start date.
    const QDate today{2026, 3, 5};
};

} // namespace

TEST_F(ArchiveTest, NumbersAndOrderOfCycleFiles) {
    // The number keeps its leading zeros.
    EXPECT_EQ(cycleNumber("P0123.csv"), "0123");
    EXPECT_EQ(cycleNumber("TEMP.csv"), "TEM");
    // "notes.txt" must be left out, while "P1.CSV" must be kept despite its upper-case extension.
    for (const char* name : {"p10.csv", "P2.csv", "a.csv", "B.csv", "P1.CSV", "notes.txt"})
        oven(name, {"m"});
    // As the controller's PC lists them: by name, ignoring case (the *.csv mask ignores case there too).
    const QStringList files = listCycleFiles(dir.filePath("oven"));
    EXPECT_EQ(files.filter(QStringLiteral(".csv"), Qt::CaseInsensitive).size(), files.size());
    EXPECT_EQ(files.mid(0, 2), (QStringList{"a.csv", "B.csv"}));
    // The order is by text, not by value: "p10" precedes "P2" because '1' sorts before '2'.
    EXPECT_LT(files.indexOf("p10.csv"), files.indexOf("P2.csv"));
}

TEST_F(ArchiveTest, OvensArePlainFolders) {
    QDir data(dir.filePath("Data"));
    data.mkpath("zeta");
    data.mkpath("Alpha");
    data.mkpath(".hidden");
    QFile(data.filePath("file.csv")).open(QIODevice::WriteOnly);
    // The hidden folder and the plain file are not ovens.
    EXPECT_EQ(listOvens(data.path()), (QStringList{"Alpha", "zeta"}));
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(listOvens(dir.filePath("missing")).isEmpty());
}

TEST_F(ArchiveTest, SummaryFromFirstDataRowAndLastLine) {
    // The start comes from the first data row and the end from the last line; the middle row with
    // hour 8 plays no part. Fields 3 to 6 hold hour, minute, second and consumption.
    const QString path =
        oven("P12.csv", {"m;1", row(), row({{3, "8"}}), row({{3, "9"}, {4, "30"}, {5, "15"}, {6, "2,25"}})});
    QString message;
    const CycleSummary s = summariseCycle(path, today, &message);
    EXPECT_TRUE(message.isEmpty());
    EXPECT_EQ(s.number, "12");
    EXPECT_EQ(s.startDate, QDate(2016, 3, 7));
    // The time is not zero-padded: "6:5", not "06:05".
    EXPECT_EQ(s.startTime, "6:5");
    EXPECT_EQ(s.start, (CycleRecord{2016, 3, 7, 6, 5}));
    EXPECT_EQ(s.end, (CycleRecord{2016, 3, 7, 9, 30}));
    EXPECT_EQ(s.endTime, (QStringList{"9", "30", "15"}));
    EXPECT_EQ(s.consumption, "2,25");
    EXPECT_EQ(s.setTemperature, "180,7");
}

TEST_F(ArchiveTest, CycleRunningPastMidnightEndsOnItsLastDay) {
    // Field 55 carries the day, so the end is 8 March 0:10 although the cycle starts on the 7th at
    // 23:50.
    const QString path =
        oven("P1.csv", {"m", row({{3, "23"}, {4, "50"}}), row({{3, "0"}, {4, "5"}, {55, "8"}}),
                        row({{3, "0"}, {4, "10"}, {55, "8"}})});
    const CycleSummary s = summariseCycle(path, today, nullptr);
    EXPECT_EQ(s.end, (CycleRecord{2016, 3, 8, 0, 10}));
}

TEST_F(ArchiveTest, FilesWithoutDateOrDataRowsAreFlagged) {
    oven("P1.csv", {"m;1;2"});
    // Field 54 set to "0" spoils the date of the first data row, so this file starts on today with
    // no start record.
    oven("P2.csv", {"m", row({{54, "0"}}), row()});
    // P3 has a date and so raises no message; its last line is just not a data row.
    oven("P3.csv", {"m", row(), "m;trailer"});
    oven("P4.csv", {});
    const OvenScan scan = scanOven(dir.filePath("oven"), today, language);
    ASSERT_EQ(scan.summaries.size(), 4);
    EXPECT_EQ(scan.messages, (QStringList{"L45P1.csv", "L45P2.csv", "L45P4.csv"}));
    EXPECT_FALSE(scan.summaries[0].startDate);
    EXPECT_EQ(scan.summaries[1].startDate, today);
    EXPECT_FALSE(scan.summaries[1].start);
    EXPECT_FALSE(scan.summaries[2].end); // last line is not a data row
    EXPECT_FALSE(scan.summaries[2].consumption);
}

TEST_F(ArchiveTest, ListingTextsTotalsAndTimeline) {
    oven("P0012.csv", {"m", row(), row({{3, "9"}, {4, "30"}, {5, "0"}, {6, "1,5"}})});
    oven("P0013.csv",
         {"m", row({{55, "8"}, {3, "23"}, {4, "50"}}), row({{55, "9"}, {3, "0"}, {4, "20"}, {6, "2,25"}})});
    oven("P0014.csv", {"m", row({{55, "9"}}), "m;trailer"});
    oven("P0015.csv", {"m", row({{55, "20"}}), row({{55, "20"}})});
    const OvenScan scan = scanOven(dir.filePath("oven"), today, language);
    const CycleListing l = buildListing(scan.summaries, QDate(2016, 3, 7), QDate(2016, 3, 9), language,
                                        platform, [](const CycleSummary&) { return 25; });
    // P0015, dated the 20th, lies outside 7 to 9 March.
    ASSERT_EQ(l.entries.size(), 3);
    const ListEntry& e = l.entries[0];
    EXPECT_EQ(e.caption, "<b><font face=\"Calibri\" color=\"red\">07.03.2016</b></font>");
    EXPECT_EQ(e.notes, "<b>L22:</b> 6:5<br><b>L20:</b> 9:30:0<br><i>L21: 1,5<br>L7: 180,7°C</i><br><br>");
    EXPECT_EQ(e.info, "nr 0012");
    EXPECT_EQ(e.name, "P0012.csv");
    EXPECT_EQ(e.progress, 25);
    // P0014 has no end, so end and consumption show as dashes.
    EXPECT_EQ(l.entries[2].notes, "<b>L22:</b> 6:5<br><b>L20:</b> -<br><i>L21: -<br>L7: 180,7°C</i><br><br>");
    ASSERT_EQ(l.timeline.size(), 3);
    EXPECT_EQ(l.timeline[0].hint, "(nr 0012) 6:5 - 9:30");
    EXPECT_EQ(l.timeline[1].start, QDateTime(QDate(2016, 3, 8), QTime(23, 50)));
    EXPECT_EQ(l.timeline[1].end, QDateTime(QDate(2016, 3, 9), QTime(0, 20)));
    // A cycle without an end is drawn as a zero-length span at its start.
    EXPECT_EQ(l.timeline[2].end, l.timeline[2].start);
    // 1,5 from P0012 plus 2,25 from P0013 makes 3,75; P0014 has no consumption.
    EXPECT_EQ(l.consumptionText, "3,75");
    EXPECT_EQ(l.footer, "3 L9");
    EXPECT_EQ(l.dateButton, "07.03.2016 - 09.03.2016");

    const CycleListing empty =
        buildListing(scan.summaries, QDate(2020, 1, 1), QDate(2020, 1, 1), language, platform, {});
    EXPECT_TRUE(empty.entries.isEmpty());
    EXPECT_EQ(empty.footer, "0 L9");
    EXPECT_EQ(empty.consumptionText, "0");
}

TEST_F(ArchiveTest, SecondsAtTemperatureAndProgrammedTime) {
    // A finished file: its last row repeated by the two lines that close it, which the chart
    // does not draw.
    const auto closed = [](QStringList lines) {
        // Both closing lines repeat the last row, as a finished file has them.
        lines << lines.last() << lines.last();
        return lines;
    };
    struct Case {
        QStringList lines;
        int temperature, seconds;
    } cases[] = {
        {closed({"m", row({{8, "175"}}), row({{4, "20"}}), row({{4, "35"}})}), 180, 1800}, // 175 qualifies
        {closed({"m", row({{8, "174,9"}}), row({{4, "20"}}), row({{4, "35"}})}), 180, 0},
        {closed({"m", row({{8, "0"}}), row({{8, "0"}, {4, "20"}}), row({{8, "0"}, {4, "35"}})}), 3,
         0}, // 0 never qualifies
        // From the first qualifying row to the last row the chart draws, dips included.
        {closed({"m", row({{8, "100"}}), row({{8, "180"}, {4, "10"}}), row({{8, "100"}, {4, "20"}}),
                 row({{4, "40"}}), row({{4, "50"}})}),
         180,
         2400},
        // The two closing lines count no time, whatever their clock says.
        {{"m", row({{8, "180"}}), row({{4, "20"}}), row({{4, "40"}}), row({{4, "55"}})}, 180, 900},
        // Past midnight the date moves on; the clock set back counts no time.
        {closed({"m", row({{3, "23"}, {4, "50"}, {8, "180"}}), row({{3, "0"}, {4, "10"}, {55, "8"}})}), 180, 1200},
        {closed({"m", row({{8, "180"}}), row({{4, "20"}}), row({{4, "10"}}), row({{4, "30"}})}), 180, 2100},
        {{"m;1"}, 180, 0},
    };
    // Every case rewrites the same file, so none sees data from an earlier one.
    for (const auto& c : cases)
        EXPECT_EQ(secondsAtTemperature(write("c.csv", c.lines), c.temperature), c.seconds) << c.lines.join('|').left(80).toStdString();
    EXPECT_EQ(
        programmedSeconds(write("p.csv", {"m", row({{44, "50"}, {45, "30"}}), row({{44, "1"}}), row()})),
        3030);
    // The walk stops two lines before the end: a data row only in the last two lines gives nothing.
    EXPECT_EQ(programmedSeconds(write("p.csv", {"m", row(), row()})), 0);
    EXPECT_EQ(programmedSeconds(write("p.csv", {"m"})), 0);
}

TEST_F(ArchiveTest, RatingIsComputedOnceWhileTheFileStaysTheSame) {
    // Field 44 programs 60 minutes, 3600 s; the temperature holds from 6:05 to 6:20, as the last
    // two lines count no time.
    const QString path =
        oven("P1.csv", {"m", row({{8, "180"}, {44, "60"}}), row({{4, "20"}}), row({{4, "20"}}), row({{4, "20"}})});
    const CycleSummary s = summariseCycle(path, today, nullptr);
    CureMeasureCache cache;
    EXPECT_EQ(cycleRating(s, dir.filePath("oven"), cache), 25); // 900 s of 3600 s
    EXPECT_EQ(cycleRating(s, dir.filePath("oven"), cache), 25);
    // Two reads, one per measure; the second rating came from the cache.
    EXPECT_EQ(cache.fileReads(), 2);
    oven("P1.csv", {"m", row({{8, "180"}, {44, "60"}}), row({{4, "35"}}), row({{4, "35"}}),
                    row({{4, "35"}, {6, "12,75"}})});
    // The rewritten file runs to 6:35, 1800 s of 3600, so 50 and two new reads.
    EXPECT_EQ(cycleRating(s, dir.filePath("oven"), cache), 50);
    EXPECT_EQ(cache.fileReads(), 4);
}

TEST_F(ArchiveTest, LastLineIsTakenAsALineListHoldsIt) {
    const QString last = row({{3, "9"}, {4, "30"}, {6, "7,5"}});
    // Three thousand characters in field 70 make the last line longer than one read from the
    // file's end.
    const QString longLast = row({{3, "9"}, {4, "30"}, {6, "7,5"}, {70, QString(3000, u'7')}});
    struct Case {
        QByteArray bytes;
        bool ended;
    } cases[] = {
        {("m\r\n" + row() + "\r\n" + last + "\r\n").toUtf8(), true},
        {("m\r\n" + row() + "\r\n" + last).toUtf8(), true},               // no final line break
        {("m\n" + row() + "\n" + last + "\n").toUtf8(), true},            // LF only
        {("m\r\n" + row() + "\r\n" + longLast + "\r\n").toUtf8(), true},  // longer than one tail read
        {("m\r\n" + row() + "\r\n" + last + "\r\n\r\n").toUtf8(), false}, // an empty last line
        {("\xEF\xBB\xBF" + row() + "\r\n").toUtf8(), true},               // one line with a mark
    };
    for (const auto& c : cases) {
        QFile f(dir.filePath("oven/L.csv"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(c.bytes);
        f.close();
        const CycleSummary s = summariseCycle(f.fileName(), today, nullptr);
        EXPECT_EQ(s.end.has_value(), c.ended) << c.bytes.right(20).toStdString();
        if (c.ended) {
            // With the byte-order mark the only line is the default row, which is both start and
            // end, so its consumption is 1,5.
            EXPECT_EQ(s.consumption.value_or(""), s.endTime->at(0) == "9" ? "7,5" : "1,5");
        }
    }
}
