/*
 * Tests that the program's own texts, error messages, system error reasons and date names follow
 * the language set with texts::setLanguage, and that a clock format loses only its time-zone
 * field. The language is global state, so the OwnLanguage fixture puts English back after each of
 * its tests.
 */
#include "shell/error.h"
#include "shell/numbers.h"
#include "shell/platform.h"
#include "shell/textfile.h"
#include "shell/texts.h"

#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

using namespace zunel;

namespace {
// Each test leaves the program's own texts in English, as the other tests expect them.
struct OwnLanguage : ::testing::Test {
    // TearDown runs even after a failed assertion, so a broken test cannot leave the next one in
    // Polish.
    void TearDown() override { texts::setLanguage(QStringLiteral("EN")); }
};

// Runs the action and gives the text of the Error it throws, or an empty string if it throws none;
// other exception types pass through.
QString errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.text();
    }
    return {};
}
} // namespace

// Both tr and the number parser's error follow the language. A key with no translation comes back
// unchanged, in English.
TEST_F(OwnLanguage, FollowTheLanguageCode) {
    texts::setLanguage(QStringLiteral("PL"));
    EXPECT_EQ(texts::tr("Directory exists"), QStringLiteral("Folder już istnieje"));
    EXPECT_EQ(errorOf([] { num::toDouble(u"21.5", u','); }),
              QStringLiteral("'21.5' nie jest poprawną liczbą dziesiętną"));
    texts::setLanguage(QStringLiteral("EN"));
    EXPECT_EQ(texts::tr("Directory exists"), QStringLiteral("Directory exists"));
    EXPECT_EQ(errorOf([] { num::toDouble(u"21.5", u','); }),
              QStringLiteral("'21.5' is not a valid floating point value"));
    // A text without a translation still shows, in English.
    texts::setLanguage(QStringLiteral("PL"));
    EXPECT_EQ(texts::tr("no such text"), QStringLiteral("no such text"));
}

// Where a file cannot be read or written, the system's reason reads in the program's language too.
TEST_F(OwnLanguage, TheSystemsReasonsAreSaidInTheProgramsLanguage) {
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain.dat"));
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString missing = dir.filePath(QStringLiteral("none.dat"));
    // A path beneath a regular file fails because part of the path is not a folder. Reading and
    // creating both report that reason, each with its own opening words.
    const QString underAFile = plain + QStringLiteral("/x.dat"); // a file where a folder should be
    struct Case {
        const char* language;
        std::function<void()> action;
        QString text;
    } cases[] = {
        {"PL", [&] { text::readLines(missing); },
         QStringLiteral("Nie można otworzyć pliku \"%1\". Nie ma takiego pliku ani folderu.").arg(missing)},
        {"EN", [&] { text::readLines(missing); },
         QStringLiteral("Cannot open file \"%1\". There is no such file or folder.").arg(missing)},
        {"PL", [&] { text::readLines(underAFile); },
         QStringLiteral("Nie można otworzyć pliku \"%1\". Część ścieżki nie jest folderem.").arg(underAFile)},
        {"PL", [&] { text::writeLinesAtomic(underAFile, {QStringLiteral("x")}); },
         QStringLiteral("Nie można utworzyć pliku \"%1\". Część ścieżki nie jest folderem.").arg(underAFile)},
    };
    for (const Case& c : cases) {
        texts::setLanguage(QLatin1String(c.language));
        EXPECT_EQ(errorOf(c.action), c.text);
    }
    // An error the program has no words for keeps the system's.
    EXPECT_EQ(systemErrorText(EDOM), QString::fromLocal8Bit(std::strerror(EDOM)));
}

// The date format is taken from the platform; only the month and day names change with the
// language. In Polish the month appears as "marca", and an all-numeric format reads the same in
// any language.
TEST_F(OwnLanguage, DatesNameMonthsInTheProgramsLanguage) {
    FixedPlatform platform;
    platform.dateFormat = QStringLiteral("d MMMM yyyy, dddd");
    const QDate day(2026, 3, 5);
    texts::setLanguage(QStringLiteral("PL"));
    EXPECT_EQ(platform.formatShortDate(day), QStringLiteral("5 marca 2026, czwartek"));
    texts::setLanguage(QStringLiteral("EN"));
    EXPECT_EQ(platform.formatShortDate(day), QStringLiteral("5 March 2026, Thursday"));
    platform.dateFormat = QStringLiteral("yyyy-MM-dd");
    EXPECT_EQ(platform.formatShortDate(day), QStringLiteral("2026-03-05"));
}

// The t field and the space beside it are dropped wherever t stands, while the quoted 'at', which
// contains a t, is left alone.
TEST(ClockTimeFormat, DropsTheTimeZoneOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"HH:mm:ss t", "HH:mm:ss"},     {"h:mm:ss AP t", "h:mm:ss AP"}, {"HH:mm:ss", "HH:mm:ss"},
        {"HH 'at' mm t", "HH 'at' mm"}, {"t HH:mm", "HH:mm"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(clockTimeFormat(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}
