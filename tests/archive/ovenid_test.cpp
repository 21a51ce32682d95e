#include "archive/ovenid.h"
#include "cycle/cyclefile.h"

#include <gen/cyclegen.h>

#include <gtest/gtest.h>

using namespace zunel::archive;

namespace {
// A data row of 89 fields whose identification fields 75 to 82 are the given texts.
QStringList rowWithIdentification(const QStringList& id) {
    QStringList row(89, QStringLiteral("0"));
    for (int i = 0; i < id.size(); ++i)
        row[75 + i] = id.at(i);
    return row;
}
} // namespace

TEST(OvenIdentifier, DecodesFourthThenSecondCharacter) {
    struct Case {
        QStringList fields;
        const char* id;
    } cases[] = {
        {{"xAxB", "xCxD", "xExF", "xGxH", "xIxJ", "xKxL", "xMxN", "xOxP"}, "badcfehgjilknmpo"},
        // Three characters: no 4th character, the 2nd still counts.
        {{"xAx", "xBx", "xCx", "xDx", "xEx", "xFx", "xGx", "xHx"}, "abcdefgh"},
        // Short fields: 75..78 give nothing, 79..82 their 2nd character.
        {{"ab", "cd", "ef", "gh", "xPxO", "xI", "xE", "xN"}, "opien"},    // 5 characters -> 0
        {{"ab", "cd", "ef", "gh", "xPxO", "xIxE", "xN", "xZ"}, "opeinz"}, // 6 characters -> 0
        {{"ab", "cd", "ef", "gh", "xPxO", "xIxE", "xN", "xZxW"}, "opeinwz"},
        {{"x1x2", "x3x4", "x5x6", "x7x8"}, "0"}, // 21436587 is a number
        {{"x1x2", "x3x4", "x5x6", "xax7"}, "2143657a"},
    };
    for (const auto& c : cases) {
        const QString id = decodeOvenIdentifier(rowWithIdentification(c.fields));
        const QString expected = QString::fromLatin1(c.id);
        EXPECT_EQ(id, expected.size() < 7 ? QStringLiteral("0") : expected) << c.id;
    }
}

TEST(OvenIdentifier, ShortRowsAndUnsafeNamesGoToFolderZero) {
    QStringList shortRow(82, QStringLiteral("xAxB"));
    EXPECT_EQ(decodeOvenIdentifier(shortRow), QStringLiteral("0"));
    // Characters that would make the folder name a path or that a file system refuses.
    const QStringList unsafe[] = {
        {"x.x.", "x.x.", "x/x/", "xaxb", "xcxd", "xexf"},  // "../../badcfe"-like path
        {"x\\x.", "x.x.", "xaxb", "xcxd", "xexf", "xgxh"}, // backslash
        {"x:xc", "xaxb", "xcxd", "xexf", "xgxh", "xixj"},  // drive letter
        {"x*xa", "xaxb", "xcxd", "xexf", "xgxh", "xixj"},
        {"xhx.", "xdxi", "xexd", "x1xn"}, // ".hidden1": a hidden folder the oven list never shows
    };
    for (const auto& fields : unsafe)
        EXPECT_EQ(decodeOvenIdentifier(rowWithIdentification(fields)), QStringLiteral("0"))
            << fields.join(u' ').toStdString();
}

TEST(OvenIdentifier, PlainFolderNames) {
    for (const char* ok : {"piec01a", "oven-7 b", "abc.def"})
        EXPECT_TRUE(isPlainFolderName(QString::fromLatin1(ok))) << ok;
    for (const char* bad :
         {"", ".", "..", "a/b", "a\\b", "c:abc", "abc.", "abc ", "con", "COM1", "lpt9.txt", "a|b"})
        EXPECT_FALSE(isPlainFolderName(QString::fromLatin1(bad))) << bad;
    // An oven is a plain folder that is not hidden.
    for (const char* ok : {"piec01a", "abc.def", "0"})
        EXPECT_TRUE(isOvenName(QString::fromLatin1(ok))) << ok;
    for (const char* bad : {".hidden1", ".piec01", "..", "a/b", ""})
        EXPECT_FALSE(isOvenName(QString::fromLatin1(bad))) << bad;
}

TEST(OvenIdentifier, GeneratedControllerFilesDecodeToTheirOven) {
    for (const char* id : {"piec01olej", "oven-7_b", "abcdefg", "zz9876543210abcd"}) {
        zunel::gen::CyclePlan plan;
        plan.ovenId = QString::fromLatin1(id);
        plan.form = zunel::gen::CycleForm::Raw;
        plan.rowCount = 3;
        const QStringList archive = zunel::cycle::convertRawLines(zunel::gen::generateCycle(plan), u',');
        const QStringList row = zunel::cycle::splitFields(archive.at(1));
        ASSERT_TRUE(zunel::cycle::isDataRow(row));
        EXPECT_EQ(decodeOvenIdentifier(row), plan.ovenId);
    }
}
