// Odd files in an oven folder or on the controller's drive: every good cycle is still listed,
// rated and loadable, and every odd file is named with a reason instead of taking the others down.
#include "archive/curemeasures.h"
#include "archive/importer.h"
#include "archive/linereader.h"
#include "archive/listing.h"
#include "archive/summaries.h"
#include "archiverow.h"
#include "cycle/chartmodel.h"
#include "cycle/cyclefile.h"
#include "cycle/fieldview.h"
#include "cycle/loader.h"
#include "shell/error.h"
#include "shell/language.h"
#include "shell/numbers.h"
#include "shell/platform.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

#include <sys/stat.h>

// The import's second look at each file comes at once here: no test writes a drive file meanwhile
// unless it says so.
static const bool kImportAtOnce = (zunel::archive::setImportSettleTime(0), true);

using namespace zunel;
using namespace zunel::archive;

namespace {

const QString kHostile = QStringLiteral(ZUNEL_SOURCE_DIR "/tests/fixtures/hostile-oven");

class Hostile : public ::testing::Test {
protected:
    void SetUp() override {
        num::setDecimalSeparator(u',');
        platform.dateFormat = QStringLiteral("yyyy-MM-dd");
        language.load(QStringLiteral(ZUNEL_SOURCE_DIR "/dist/PL.dat"));
    }
    void TearDown() override { num::setDecimalSeparator(u'.'); }
    QString write(const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        return f.fileName();
    }

    QTemporaryDir dir;
    LanguageTable language;
    FixedPlatform platform;
    const QDate today{2026, 3, 5};
};

QByteArray fixture(const QString& name) {
    QFile f(kHostile + u'/' + name);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Rows of 7 March 2016 from 6:05:00, at 180 °C in the working chamber unless told otherwise.
QString row(std::map<int, QString> values = {}) {
    values.try_emplace(8, QStringLiteral("180"));
    return test::row(values);
}

} // namespace

TEST_F(Hostile, EveryGoodCycleIsListedRatedAndLoadsAndEveryOddOneIsNamed) {
    const OvenScan scan = scanOven(kHostile, today, language);
    ASSERT_EQ(scan.summaries.size(), 8);
    const QString L45 = language.line(45);
    // Short first row, empty, binary and header-only: named, never listed.
    EXPECT_EQ(scan.messages,
              (QStringList{L45 + "P0004.csv", L45 + "P0005.csv", L45 + "P0006.csv", L45 + "P0007.csv"}));
    for (int i : {3, 4, 5, 6})
        EXPECT_FALSE(scan.summaries[i].startDate) << i;

    CureMeasureCache cache;
    const CycleListing l =
        buildListing(scan.summaries, QDate(2026, 3, 5), QDate(2026, 3, 6), language, platform,
                     [&](const CycleSummary& s) { return cycleRating(s, kHostile, cache); });
    QStringList names;
    for (const ListEntry& e : l.entries)
        names << e.name;
    EXPECT_EQ(names, (QStringList{"P0001.csv", "P0002.csv", "P0003.csv", "P0008.csv"}));
    // Reaching 175 °C at 22:08, the last row the chart draws at 22:17, of 30 programmed minutes;
    // past midnight 23:58 to 0:08; the trailer cycle's last drawn row is 22:18.
    EXPECT_EQ(l.entries[0].progress, 30);
    EXPECT_EQ(l.entries[3].progress, 33);
    EXPECT_EQ(l.entries[2].progress, 33);
    // The cut-short and the trailer cycle show "-" where their end is missing; the cut-short one
    // is incomplete: an empty bar and a message naming it.
    for (int i : {1, 2})
        EXPECT_TRUE(l.entries[i].notes.contains(language.line(20) + ":</b> -<br>")) << i;
    EXPECT_EQ(l.entries[1].progress, 0);
    ASSERT_EQ(l.messages.size(), 1);
    EXPECT_TRUE(l.messages[0].startsWith(language.line(17) + " P0002.csv: "));
    EXPECT_EQ(l.footer, "4 " + language.line(9));
    EXPECT_EQ(l.consumptionText, "1,95"); // 0,95 + 1,0: the other two have no end to add

    // A click on each listed entry loads its cycle.
    for (const ListEntry& e : l.entries) {
        cycle::ChartModel chart;
        cycle::StatisticsPanel panel;
        cycle::LoadedValues values;
        QStringList messages;
        cycle::CycleLoader loader(chart, panel, values, language, [&](const QString& m) { messages << m; });
        EXPECT_NO_THROW(EXPECT_TRUE(loader.load(cycle::readCycleBuffer(kHostile + u'/' + e.name), false)))
            << e.name.toStdString();
        EXPECT_TRUE(messages.isEmpty()) << e.name.toStdString();
        EXPECT_GE(chart.pointCount(0), 17) << e.name.toStdString();
    }
}

TEST_F(Hostile, ReadOnlyOvenFoldersAreNotListedForAnyUser) {
    QDir data(dir.filePath("Data"));
    data.mkpath("open");
    data.mkpath("locked");
    // The mode, not what this user may do: root may write into a read-only folder.
    ASSERT_EQ(::chmod(QFile::encodeName(data.filePath("locked")).constData(), 0555), 0);
    EXPECT_EQ(listOvens(data.path()), QStringList{"open"});
    ::chmod(QFile::encodeName(data.filePath("locked")).constData(), 0755);
}

TEST_F(Hostile, AnyLineEndsAndEncodingsGiveTheSameSummaryAndRating) {
    // Long enough that the tail of a two-byte file lies beyond the first kilobytes.
    QStringList lines{"m;1;2"};
    for (int m = 0; m < 40; ++m)
        lines << row({{4, QString::number(m)}, {6, QStringLiteral("%1,5").arg(m)}});
    const QString text = lines.join("\r\n") + "\r\n";
    QString cr = text, lf = text;
    cr.replace("\r\n", "\r");
    lf.replace("\r\n", "\n");
    const auto utf16 = [&](QStringConverter::Encoding e, const char* mark) {
        QStringEncoder enc(e);
        return QByteArray(mark) + QByteArray(enc(text));
    };
    const std::pair<const char*, QByteArray> cases[] = {
        {"CR LF", text.toLatin1()},
        {"CR", cr.toLatin1()},
        {"LF", lf.toLatin1()},
        {"UTF-8 mark", "\xEF\xBB\xBF" + text.toUtf8()},
        {"UTF-16 LE", utf16(QStringConverter::Utf16LE, "\xFF\xFE")},
        {"UTF-16 BE", utf16(QStringConverter::Utf16BE, "\xFE\xFF")},
    };
    for (const auto& [what, bytes] : cases) {
        const QString path = write("P1.csv", bytes);
        QString message;
        const CycleSummary s = summariseCycle(path, today, &message);
        EXPECT_TRUE(message.isEmpty()) << what;
        EXPECT_EQ(s.end, (CycleRecord{2016, 3, 7, 6, 39})) << what;
        EXPECT_EQ(s.endTime, (QStringList{"6", "39", "0"})) << what;
        EXPECT_EQ(s.consumption, "39,5") << what;
        EXPECT_EQ(secondsAtTemperature(path, 180), 2220) << what; // to 6:37, the last row drawn
        EXPECT_EQ(programmedSeconds(path), 3600) << what;
    }
}

TEST_F(Hostile, LineReaderSplitsAtEveryKindOfLineEndAcrossItsBuffer) {
    // Lines around an edge of the reader's buffer (a multiple of 16 KiB), with a CR LF pair split across it.
    const QByteArray filler(65535 - 2, 'x');
    const QByteArray bytes = "a\r" + filler + "\r\nb\n\rc\r\r" + QByteArray(70000, ';') + "\nd";
    LineReader reader(write("l.csv", bytes));
    QStringList got;
    while (const auto line = reader.next())
        got << *line;
    EXPECT_EQ(got,
              (QStringList{"a", QString::fromLatin1(filler), "b", "", "c", "", QString(70000, u';'), "d"}));
    EXPECT_EQ(reader.lastLine(), "d");
    // A tail of zero bytes after the last line, with or without its line end, past a buffer's edge.
    for (const QByteArray& end : {QByteArray("d\r\n"), QByteArray("d")}) {
        LineReader zeroTail(write("z.csv", "a\r\n" + end + QByteArray(70000, '\0')));
        EXPECT_EQ(zeroTail.lastLine(), "d") << end.size();
    }

    // Only the leading fields are kept when asked; they read exactly as in the whole line.
    LineReader limited(write("k.csv", "0;1;;3;4;5\r\n1;2"));
    limited.keepFields(3);
    EXPECT_EQ(limited.nextDataRow(), "0;1;");
    EXPECT_EQ(limited.nextDataRow(), "1;2");
    EXPECT_EQ(limited.nextDataRow(), std::nullopt);
}

TEST_F(Hostile, OnlyRegularFilesAreOpened) {
    const QString fifo = dir.filePath("P9.csv");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    // Nothing writes into the FIFO: opening it for reading as a file would wait forever.
    for (const QString& path : {fifo, dir.path()}) {
        EXPECT_THROW(LineReader{path}, Error);
        EXPECT_THROW(cycle::readCycleFile(path), Error);
        QString message;
        summariseCycle(path, today, &message);
        EXPECT_FALSE(message.isEmpty());
    }
    // A scan and an import pass over it.
    EXPECT_TRUE(listCycleFiles(dir.path()).isEmpty());
}

TEST_F(Hostile, HugeNumbersAreOutOfRangeNotOverflow) {
    // A year that would overflow 2000 + year is no date.
    QString message;
    const CycleSummary s = summariseCycle(
        write("y.csv", ("m\r\n" + row({{53, "2147483647"}}) + "\r\n" + row({{53, "2147483647"}})).toUtf8()),
        today, &message);
    EXPECT_EQ(s.startDate, today);
    EXPECT_FALSE(message.isEmpty());
    EXPECT_THROW(cycle::yearOf(u"2147483647"), Error);
    EXPECT_EQ(cycle::yearOf(u"16"), 2016);

    // A programmed time whose seconds do not fit, and a set point beyond any whole number.
    const QString minutes =
        write("P2.csv", ("m\r\n" + row({{44, "2147483647"}}) + "\r\n" + row() + "\r\n" + row()).toUtf8());
    try {
        programmedSeconds(minutes);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.text(), "'2147483647:0' is not a valid curing time");
    }
    CycleSummary hot = summariseCycle(
        write("P3.csv", ("m\r\n" + row({{48, "6e10"}}) + "\r\n" + row()).toUtf8()), today, nullptr);
    CureMeasureCache cache;
    EXPECT_THROW(cycleRating(hot, dir.path(), cache), Error);
    const CycleListing l =
        buildListing({hot}, QDate(2016, 3, 7), QDate(2016, 3, 7), language, platform,
                     [&](const CycleSummary& s) { return cycleRating(s, dir.path(), cache); });
    ASSERT_EQ(l.entries.size(), 1);
    ASSERT_EQ(l.messages.size(), 1);
    EXPECT_TRUE(l.messages[0].contains("P3.csv")) << l.messages[0].toStdString();
    EXPECT_TRUE(l.messages[0].contains("'6e10' is not a valid set temperature"));
}

TEST_F(Hostile, ImportNamesEveryFileItLeavesOnTheDriveWithTheReason) {
    QDir drive(dir.filePath("drive"));
    drive.mkpath(".");
    const auto put = [&](const QString& name, const QByteArray& bytes) {
        QFile f(drive.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    };
    QByteArray raw = fixture("P0001.csv");
    raw.replace(',', '.');
    raw.replace(';', ',');
    put("P0001.csv", raw);
    put("P0005.csv", fixture("P0005.csv"));
    put("P0006.csv", fixture("P0006.csv"));
    put("P0007.csv", fixture("P0007.csv"));
    put("stray.csv", "Name,Value\r\nfoo,1\r\n");
    drive.mkdir("folder.csv");
    ASSERT_EQ(::mkfifo(QFile::encodeName(drive.filePath("fifo.csv")).constData(), 0644), 0);
    const ImportResult r = importDrive(drive.path(), dir.filePath("program"), u',');
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    ASSERT_EQ(r.files.size(), 7);
    EXPECT_TRUE(r.files[0].archived);
    EXPECT_TRUE(r.files[0].backedUp);
    const QVector<LeftFile> left = r.leftOnDrive();
    ASSERT_EQ(left.size(), 6);
    const std::pair<QString, QString> expected[] = {
        {"P0005.csv", emptyFileReason()},     {"P0006.csv", binaryFileReason()},
        {"P0007.csv", notCycleFileReason()},  {"stray.csv", notCycleFileReason()},
        {"fifo.csv", notRegularFileReason()}, {"folder.csv", notRegularFileReason()}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(left[i].file, expected[i].first);
        EXPECT_EQ(left[i].reason, expected[i].second);
        EXPECT_TRUE(QFile::exists(drive.filePath(left[i].file)));
    }
}

TEST_F(Hostile, AFileThatIsNoCycleSaysSoAndNamesTheLine) {
    const QStringList stray{"name;value", "a;1", "b;2", "c;3", "d;4", "e;5", "f;6"};
    const std::optional<QString> reason = cycle::notCycleFileReason(stray);
    ASSERT_TRUE(reason);
    EXPECT_EQ(*reason, "This is not a cycle file: line 2 holds 2 fields, a cycle data row at least 61.");
    cycle::ChartModel chart;
    cycle::StatisticsPanel panel;
    cycle::LoadedValues values;
    cycle::CycleLoader loader(chart, panel, values, language, [](const QString&) {});
    try {
        loader.load(stray, false);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.text(), *reason);
    }
    EXPECT_FALSE(cycle::notCycleFileReason(cycle::readCycleBuffer(kHostile + "/P0001.csv")));
}
