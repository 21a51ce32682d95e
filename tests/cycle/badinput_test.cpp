// Malformed cycle files end a load with a message or an error naming the fault, never a crash
// or a hang.
#include "cycle/chartmodel.h"
#include "cycle/cyclefile.h"
#include "cycle/loader.h"
#include "shell/error.h"
#include "shell/language.h"
#include "shell/numbers.h"
#include "shell/textfile.h"

#include <gen/cyclegen.h>
#include <gtest/gtest.h>
#include <random>

using namespace zunel;
using namespace zunel::cycle;

namespace {

// Message covers both a load that returned false and one that returned true but reported messages.
enum class Outcome { Loaded, Message, Error };

struct Result {
    Outcome outcome;
    QString text;
};

// Loads file contents the way a click on a cycle does.
Result loadBytes(const QByteArray& bytes) {
    // The language table is loaded once from the source tree and shared by every call.
    static const LanguageTable language = [] {
        LanguageTable t;
        t.load(QStringLiteral(ZUNEL_SOURCE_DIR "/dist/PL.dat"));
        return t;
    }();
    ChartModel chart;
    StatisticsPanel panel;
    LoadedValues values;
    QStringList messages;
    CycleLoader loader(chart, panel, values, language, [&](const QString& m) { messages << m; });
    try {
        // Bytes are decoded, split into lines and lower-cased before the loader sees them, as a
        // click does.
        QStringList lines = text::splitLines(text::decode(bytes));
        for (QString& line : lines)
            line = line.toLower();
        const bool loaded = loader.load(lines, false);
        // Messages are joined with | so one text carries all of them for the checks.
        return {loaded && messages.isEmpty() ? Outcome::Loaded : Outcome::Message, messages.join(u'|')};
    } catch (const Error& e) {
        return {Outcome::Error, e.text()};
    }
}

QByteArray goodCycle(int rows, quint32 seed = 7) {
    gen::CyclePlan plan;
    plan.seed = seed;
    plan.heatingType = 1;
    plan.burnerCount = 4;
    plan.secondChannel = true;
    plan.partProbes = 2;
    plan.rowCount = rows;
    plan.decimalSeparator = u',';
    // Lines end in CRLF, including the last, so splitting on LF leaves an empty piece at the end.
    return gen::generateCycle(plan).join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

// Splitting on LF alone leaves each piece its CR, so the new line gets a CR back and the file
// keeps CRLF; index counts from 0, and index 4 is the fifth line.
QByteArray withLine(const QByteArray& file, int index, const QByteArray& line) {
    QList<QByteArray> lines = file.split('\n');
    lines[index] = line + '\r';
    return lines.join('\n');
}

class BadInput : public ::testing::Test {
protected:
    // The decimal separator is a global setting: a comma for these files, and a dot again
    // afterwards so other tests start from the dot.
    void SetUp() override { num::setDecimalSeparator(u','); }
    void TearDown() override { num::setDecimalSeparator(u'.'); }
};

} // namespace

TEST_F(BadInput, EachKindGetsItsMessageOrANamedError) {
    const QByteArray good = goodCycle(12);
    const QByteArray row1 = good.split('\n').at(1).trimmed();
    struct Case {
        const char* what;
        QByteArray bytes;
        Outcome outcome;
        const char* mentions;
    } cases[] = {
        {"empty file", "", Outcome::Message, ""},
        {"header only", "m;1;2\r\n", Outcome::Message, ""},
        {"two lines", "m;1\r\n" + row1 + "\r\n", Outcome::Message, ""},
        {"three lines", "m;1\r\n" + row1 + "\r\n" + row1 + "\r\n", Outcome::Message, ""},
        {"four lines", "m;1\r\n" + row1 + "\r\n" + row1 + "\r\n" + row1 + "\r\n", Outcome::Loaded, ""},
        {"the generated cycle", good, Outcome::Loaded, ""},
        {"blank line among rows", withLine(good, 4, ""), Outcome::Error, "List index out of bounds (0)"},
        {"row of too few fields", withLine(good, 4, "1;20,5;20,1;10;0;0"), Outcome::Error,
         "List index out of bounds"},
        {"letter in a number field",
         withLine(good, 4, row1.left(row1.indexOf(';')) + ";2x,5" + row1.mid(row1.indexOf(';', 2))),
         Outcome::Error, "'2x,5'"},
        {"the other decimal mark", QByteArray(good).replace("0,", "0."), Outcome::Error, "floating point"},
        {"huge number",
         withLine(good, 4,
                  QByteArray(row1).replace(row1.left(row1.indexOf(';', 2)), "1;1" + QByteArray(400, '9'))),
         Outcome::Error, "floating point"},
        {"very long line", withLine(good, 4, row1 + QByteArray(2'000'000, ';')), Outcome::Loaded, ""},
        {"binary garbage", QByteArray("\x00\xff\xfe\x01;\x80\x81\r\n\x00\x00\x00\r\n;;;\r\n\x7f\r\n", 20),
         Outcome::Error, ""},
        {"garbage heating type", withLine(good, 1, "9" + row1.mid(1)), Outcome::Message, ""},
    };
    for (const auto& c : cases) {
        const Result r = loadBytes(c.bytes);
        EXPECT_EQ(r.outcome, c.outcome) << c.what << ": " << r.text.toStdString();
        // Anything other than a clean load must come with a text saying why.
        if (c.outcome != Outcome::Loaded) {
            EXPECT_FALSE(r.text.isEmpty()) << c.what;
        }
        // An empty mentions string is contained in every text, so those cases check only the
        // outcome.
        EXPECT_TRUE(r.text.contains(QLatin1String(c.mentions))) << c.what << ": " << r.text.toStdString();
    }
}

TEST_F(BadInput, MissingDayOrMonthStopsTheLoad) {
    const QByteArray good = goodCycle(12);
    // A 0 in field 54 or 55 of the fourth line is a zero month or day, which makes no date and
    // must end the load with an error.
    for (int field : {54, 55}) {
        QList<QByteArray> fields = good.split('\n').at(3).trimmed().split(';');
        fields[field] = "0";
        const Result r = loadBytes(withLine(good, 3, fields.join(';')));
        EXPECT_EQ(r.outcome, Outcome::Error) << field;
        EXPECT_TRUE(r.text.contains(QStringLiteral("not a valid date and time"))) << r.text.toStdString();
    }
}

TEST_F(BadInput, RandomMutationsOfARealCycleNeverCrash) {
    const QByteArray good = goodCycle(60);
    // A fixed seed makes the 3000 rounds the same on every run.
    std::mt19937 rng(20261213);
    // The size 24 is given because the alphabet holds a NUL byte, which would end a plain C string
    // early.
    const QByteArray alphabet("0123456789;,.-+eE \r\nxm\x00\xff", 24);
    int loaded = 0, failed = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = good;
        // Each round makes one to six edits to a fresh copy of the good cycle.
        const int edits = 1 + static_cast<int>(rng() % 6);
        // Editing stops once the bytes are empty, because at is taken modulo the size.
        for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
            const qsizetype at = static_cast<qsizetype>(rng() % static_cast<quint32>(bytes.size()));
            switch (rng() % 5) {
            case 0:
                // Removes 1 to 40 bytes starting at at; a count past the end only removes what is
                // there.
                bytes.remove(at, 1 + rng() % 40);
                break;
            case 1:
                bytes.insert(at, alphabet.at(rng() % alphabet.size()));
                break;
            case 2:
                bytes[at] = alphabet.at(rng() % alphabet.size());
                break;
            case 3:
                bytes.truncate(at);
                break;
            default:
                // Copies up to 200 bytes from another random place to at, which can repeat whole
                // lines or parts of them.
                bytes.insert(
                    at, bytes.mid(static_cast<qsizetype>(rng() % static_cast<quint32>(bytes.size())), 200));
                break;
            }
        }
        const Result r = loadBytes(bytes);
        (r.outcome == Outcome::Error ? failed : loaded)++;
        if (r.outcome == Outcome::Error) {
            ASSERT_FALSE(r.text.isEmpty());
        }
    }
    // Both paths were exercised.
    EXPECT_GT(loaded, 0);
    EXPECT_GT(failed, 0);
}
