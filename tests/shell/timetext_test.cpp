// Times and days on screen: zero-padded clock times, days in the language's form; other numbers
// left as they are.
#include "shell/texts.h"
#include "shell/timetext.h"

#include <gtest/gtest.h>

using namespace zunel;

// Clock times are padded to two digits per field. Year-month-day dates become d.MM.yyyy in Polish
// and dd/MM/yyyy in English. Anything that is no valid time or day, such as 123 hours, 30 February
// or decimals, stays as written.
TEST(ScreenText, ClockTimesArePaddedAndDaysFollowTheLanguage) {
    texts::setLanguage(QStringLiteral("PL"));
    const struct {
        const char* model;
        const char* screen;
    } cases[] = {
        {"7:1:40", "07:01:40"},
        {"Koniec: 10:8:0", "Koniec: 10:08:00"},
        {"Początek: 7:4", "Początek: 07:04"},
        {"A: 7:0:45   B: 12:30:05", "A: 07:00:45   B: 12:30:05"},
        {"Czas 2026-12-9", "Czas 9.12.2026"},
        {"2026-3-5 6:0:0", "5.03.2026 06:00:00"},
        // Not times or days: left alone.
        {"Czas osiągnięcia: 123:45", "Czas osiągnięcia: 123:45"},
        {"29.249", "29.249"},
        {"v.1.5:8", "v.1.5:8"},
        {"12,5:3", "12,5:3"},
        {"2026-02-30", "2026-02-30"},
        {"T1 CH1", "T1 CH1"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(screenText(QString::fromUtf8(c.model)), QString::fromUtf8(c.screen)) << c.model;
    texts::setLanguage(QStringLiteral("EN"));
    EXPECT_EQ(screenText(QStringLiteral("Czas 2026-12-9")), QStringLiteral("Czas 09/12/2026"));
    // The language is reset to a null code because this test has no fixture to do it.
    texts::setLanguage(QString());
}

// A count of seconds becomes hours:minutes:seconds. Hours are padded to two digits but may grow
// past them, and a negative count gets a minus before the padded form: -61 gives -00:01:01.
TEST(ScreenText, DurationsAreHoursMinutesSeconds) {
    EXPECT_EQ(durationText(0), "00:00:00");
    EXPECT_EQ(durationText(3 * 3600 + 4 * 60 + 5), "03:04:05");
    EXPECT_EQ(durationText(-61), "-00:01:01");
    EXPECT_EQ(durationText(100 * 3600), "100:00:00");
}
