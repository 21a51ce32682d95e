/*
 * Tests the line-level helpers for cycle files: splitting on a separator, the loader's field view,
 * and normalising controller lines to archive form. It also tests telling data rows from other
 * lines, reading typed fields and years with errors that name the field, reading files with or
 * without a byte-order mark, and the recording header. Most tests are tables of input and expected
 * output run in a loop, each failure reporting its input. Only the field test changes the global
 * decimal separator, setting a comma and then a dot.
 */
#include "cycle/cyclefile.h"
#include "cycle/fieldview.h"
#include "shell/error.h"
#include "shell/numbers.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

using namespace zunel;
using namespace zunel::cycle;

TEST(SplitTest, FieldsFollowTheTable) {
    struct Case {
        const char* line;
        QStringList fields;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a;b", {"a", "b"}},
        {"a;", {"a", ""}},
        {"a;;b", {"a", "", "b"}},
        {"a;;", {"a", ""}}, // separator after an empty field adds nothing at the end
        {";", {""}},
        {";;", {"", ""}},
        {";a", {"", "a"}},
        {"ab;cd;", {"ab", "cd", ""}},
        {"1;;;", {"1", "", ""}},
        {" ; ", {" ", " "}},
    };
    // out starts with a stale entry, so each case also proves that splitAt replaces whatever the
    // list held, an empty line giving an empty list.
    QStringList out{QStringLiteral("stale")};
    for (const auto& c : cases) {
        splitAt(QString::fromLatin1(c.line), QStringLiteral(";"), out);
        EXPECT_EQ(out, c.fields) << '"' << c.line << '"';
    }
}

// The loader's field view finds separators several characters at a time; wherever they fall
// within or across those blocks, and at the line's end, it must give exactly splitAt's fields.
TEST(SplitTest, FieldViewGivesSplitsFieldsWhereverSeparatorsFall) {
    std::mt19937 random(11);
    QStringList lines;
    for (int length = 0; length <= 40; ++length)
        for (int k = 0; k < 60; ++k) {
            QString line;
            for (int i = 0; i < length; ++i)
                line += QChar(u"ab;;;x"[random() % 6]);
            lines << line;
        }
    // A row as long as a cycle's with a separator as its last character.
    lines << QStringLiteral("1;21,5;").repeated(40) << QStringLiteral(";").repeated(33);
    QStringList expected;
    for (const QString& line : lines) {
        // splitAt is the reference here; the view's fields for each line must match it exactly, in
        // count and text.
        splitAt(line, QStringLiteral(";"), expected);
        const FieldView view(line);
        QStringList got;
        for (qsizetype i = 0; i < view.size(); ++i)
            got << view.at(i).toString();
        ASSERT_EQ(got, expected) << '"' << qPrintable(line) << '"';
    }
}

TEST(SplitTest, MultiCharacterAndEmptySeparators) {
    QStringList out;
    splitAt(QStringLiteral("a::b::"), QStringLiteral("::"), out);
    EXPECT_EQ(out, (QStringList{"a", "b", ""}));
    // An empty separator splits nothing: the whole line is one field.
    splitAt(QStringLiteral("a;b"), QString(), out);
    EXPECT_EQ(out, QStringList{QStringLiteral("a;b")});
}

TEST(Normalisation, CommasBecomeSeparatorsBeforeDotsBecomeDecimals) {
    // In the controller's form a comma separates fields and a dot marks decimals. With a comma
    // system, commas become ; first and then dots become commas, so 3,21.5 becomes 3;21,5; with a
    // dot system the dots stay.
    struct Case {
        const char* raw;
        char sep;
        const char* archive;
    } cases[] = {
        {"3,21.5,22.0", ',', "3;21,5;22,0"},
        {"3,21.5,22.0", '.', "3;21.5;22.0"},
        {"3,180.5,179.9,6,5,0,1.250", ',', "3;180,5;179,9;6;5;0;1,250"},
        {"3,180.5,179.9,6,5,0,1.250", '.', "3;180.5;179.9;6;5;0;1.250"},
        {"m,1,2,3,4,5,l", ',', "m;1;2;3;4;5;l"},
        // An archive line normalised a second time on a "," system: each decimal comma becomes a
        // field separator and shifts every later field.
        {"3;21,5;22,0", ',', "3;21;5;22;0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(normaliseLine(QString::fromLatin1(c.raw), QLatin1Char(c.sep)), QLatin1String(c.archive))
            << c.raw;
}

TEST(Normalisation, ImportConversionAlsoLowerCases) {
    // Converting whole lines also lower-cases them, so M becomes m and XAXB becomes xaxb.
    const QStringList out = convertRawLines({QStringLiteral("M,1,L"), QStringLiteral("3,1.5,XAXB")}, u',');
    EXPECT_EQ(out, (QStringList{"m;1;l", "3;1,5;xaxb"}));
}

// Only a field 0 of exactly 0, 1, 2 or 3 makes a data row; a space, a leading zero, a sign, an
// empty field or 4 does not.
TEST(DataRows, FieldZeroMustBeExactlyAHeatingType) {
    struct Case {
        const char* line;
        bool dataRow;
    } cases[] = {{"0;1;2", true}, {"1;x", true},      {"2", true},     {"3;21,5", true},
                 {"4;1", false},  {"m;1;2;3", false}, {" 3;1", false}, {"03;1", false},
                 {"", false},     {";3", false},      {"3 ;1", false}, {"-1;2", false}};
    for (const auto& c : cases) {
        const QString line = QString::fromLatin1(c.line);
        // The check on split fields and the check on the whole line must agree on every case.
        EXPECT_EQ(isDataRow(splitFields(line)), c.dataRow) << c.line;
        EXPECT_EQ(isDataRowLine(line), c.dataRow) << c.line;
    }
}

TEST(Fields, ParseWithTheInstalledSeparatorAndNameTheFault) {
    // Field 2 holds x for the integer error, and index 4 is one past the last field.
    const QStringList row = splitFields(QStringLiteral("3;21,5;x;19"));
    num::setDecimalSeparator(u',');
    EXPECT_DOUBLE_EQ(decimalField(row, 1), 21.5);
    EXPECT_EQ(wholeField(row, 3), 19);
    // With the dot installed the same 21,5 is refused, which shows that fields are read with the
    // installed separator.
    num::setDecimalSeparator(u'.');
    try {
        decimalField(row, 1);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.text(), QStringLiteral("'21,5' is not a valid floating point value"));
    }
    try {
        wholeField(row, 2);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.text(), QStringLiteral("'x' is not a valid integer value"));
    }
    try {
        field(row, 4);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.text(), QStringLiteral("List index out of bounds (4)"));
    }
}

TEST(Fields, TheYearFieldIsTheYearWithinThisCentury) {
    // A field and what yearOf makes of it: the year, or the text of the error it throws.
    const std::pair<const char*, const char*> cases[] = {
        {"16", "2016"},
        {"0", "2000"},
        {"99", "2099"},
        {"100", "2100"},  // no wrap at a century
        {"-1999", "1"},   // the earliest year a date can hold
        {"7999", "9999"}, // the latest
        {"-2000", "'-2000' is not a valid year"},
        {"8000", "'8000' is not a valid year"},
        {"2147483647", "'2147483647' is not a valid year"}, // 2000 more would overflow
        {"x", "'x' is not a valid integer value"},
        {"", "'' is not a valid integer value"},
    };
    // read turns a thrown Error into its text, so each case compares a single string.
    const auto read = [](auto field) {
        try {
            return QString::number(yearOf(field));
        } catch (const Error& e) {
            return e.text();
        }
    };
    // Each field is read both as a QStringView and as a Latin-1 view, and the two must give the
    // same result.
    for (const auto& [field, expected] : cases) {
        SCOPED_TRACE(field);
        const QString text = QString::fromLatin1(field);
        EXPECT_EQ(read(QStringView(text)), expected);
        EXPECT_EQ(read(QLatin1StringView(field)), expected);
    }

    // Fields 53, 54 and 55 of a row: 19;3;5 is 5 March 2019.
    const QStringList row =
        splitFields(QStringLiteral("0") + QStringLiteral(";0").repeated(52) + QStringLiteral(";19;3;5"));
    ASSERT_EQ(row.size(), 56);
    EXPECT_EQ(
        QDate(yearOf(row.at(fields::Year)), wholeField(row, fields::Month), wholeField(row, fields::Day)),
        QDate(2019, 3, 5));
}

TEST(CycleFiles, ReadWithOrWithoutByteOrderMark) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("P0001.csv"));
    // Read first with no prefix, then with the UTF-8 byte-order mark, which must not reach the
    // first line.
    for (const QByteArray& prefix : {QByteArray(), QByteArray("\xEF\xBB\xBF")}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(prefix + "m;1;2\r\n3;21,5;22\r\n3;22,0;22,5\r\n");
        f.close();
        const QStringList lines = readCycleFile(path);
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(lines.first(), QStringLiteral("m;1;2"));
        EXPECT_TRUE(isDataRowLine(lines.at(1)));
    }
}

TEST(RecordingHeader, EightyNineFieldsWithTheLetterL) {
    const QStringList header = splitFields(recordingHeader());
    ASSERT_EQ(header.size(), 89);
    EXPECT_EQ(header.at(0), QStringLiteral("m"));
    EXPECT_EQ(header.at(5), QStringLiteral("5"));
    EXPECT_EQ(header.at(6), QStringLiteral("l"));
    EXPECT_EQ(header.at(88), QStringLiteral("88"));
    // The header has no separator after its last field.
    EXPECT_FALSE(recordingHeader().endsWith(u';'));
}
