// The cure schedule panel as the operator uses it: pick a schedule, read the cure of each series
// with under-cure and over-bake marked, add a schedule of one's own.
#include "analysis/cureschedule.h"
#include "controls.h"
#include "programfolder.h"
#include "shell/numbers.h"
#include "shell/textfile.h"
#include "ui/mainwindow.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace zunel;
using namespace zunel::ui;

namespace {

// 15 minutes across midnight: T1 at 210 °C, T2 at 170, the part probes at 190 and 160.
const QString kCureCycle = QStringLiteral(ZUNEL_SOURCE_DIR "/tests/fixtures/cure-cycle.csv");
const QString kGasCycle = QStringLiteral(ZUNEL_SOURCE_DIR "/tests/fixtures/gas-cycle.csv");

class CurePanel : public ::testing::Test {
protected:
    void SetUp() override {
        test::makeProgramFolder(dir, platform, "PL\r\n0\r\n");
        platform.separator = u',';
        text::writeLinesAtomic(dir.filePath(analysis::scheduleFileName()),
                               {"# schedules", "Polyester = 160:25, 180:15, 200:10", "Broken = 180:10",
                                "Fast = 180:10, 200:5; over-bake 250%"});
        form = std::make_unique<MainWindow>(platform, test::noPort());
        form->resize(1117, 830);
        form->show();
    }
    void TearDown() override { num::setDecimalSeparator(u'.'); }

    // Each row of the table: title, cure text, verdict text.
    std::vector<std::array<QString, 3>> rows() const {
        std::vector<std::array<QString, 3>> out;
        QTableWidget* t = test::control<QTableWidget>(*form, QStringLiteral("CureTable"));
        for (int r = 0; r < t->rowCount(); ++r)
            out.push_back({t->item(r, 0)->text(), t->item(r, 1)->text(), t->item(r, 2)->text()});
        return out;
    }

    QTemporaryDir dir;
    FixedPlatform platform;
    std::unique_ptr<MainWindow> form;
};

} // namespace

TEST_F(CurePanel, RatesTheLoadedCycleUnderTheChosenSchedule) {
    test::control<QPushButton>(*form, QStringLiteral("CureScheduleButton"))->click();
    ASSERT_TRUE(test::control<QGroupBox>(*form, QStringLiteral("CurePanel"))->isVisible());
    // The good schedules are listed; the bad line is named and does not stop them.
    ASSERT_EQ(test::control<QComboBox>(*form, QStringLiteral("ScheduleCombo"))->count(), 2);
    EXPECT_EQ(test::control<QComboBox>(*form, QStringLiteral("ScheduleCombo"))->itemText(0), "Polyester");
    EXPECT_EQ(test::control<QComboBox>(*form, QStringLiteral("ScheduleCombo"))->itemText(1), "Fast");
    EXPECT_TRUE(
        test::control<QLabel>(*form, QStringLiteral("CureScheduleInfo"))->text().contains("Wiersz 3: "))
        << test::control<QLabel>(*form, QStringLiteral("CureScheduleInfo"))->text().toStdString();
    // Nothing loaded yet: nothing rated.
    EXPECT_EQ(test::control<QTableWidget>(*form, QStringLiteral("CureTable"))->rowCount(), 0);
    EXPECT_TRUE(
        test::control<QLabel>(*form, QStringLiteral("CureScheduleInfo"))->text().contains(u"Wczytaj cykl"));

    // A load with the panel open rates the new cycle at once.
    form->openFile(kCureCycle);
    ASSERT_GT(form->document().chart().pointCount(0), 0);
    using Row = std::array<QString, 3>;
    EXPECT_EQ(rows(), (std::vector<Row>{{"T1", "150,00%", "utwardzone"},
                                        {"T2", "77,46%", "niedoutwardzone"},
                                        {"Temp detalu 1", "122,47%", "utwardzone"},
                                        {"Temp detalu 2", "60,00%", "niedoutwardzone"}}));

    test::control<QComboBox>(*form, QStringLiteral("ScheduleCombo"))
        ->setCurrentIndex(1); // Fast: 5 min at 200, over-bake above 250 %
    EXPECT_EQ(rows(), (std::vector<Row>{{"T1", "300,00%", "przepalone"},
                                        {"T2", "0,00%", "niedoutwardzone"},
                                        {"Temp detalu 1", "212,13%", "utwardzone"},
                                        {"Temp detalu 2", "0,00%", "niedoutwardzone"}}));
    EXPECT_TRUE(test::control<QLabel>(*form, QStringLiteral("CureScheduleInfo"))
                    ->text()
                    .startsWith(u"180 °C 10 min, 200 °C 5 min. Przepalenie powyżej 250%"))
        << test::control<QLabel>(*form, QStringLiteral("CureScheduleInfo"))->text().toStdString();

    // Under-cure and over-bake are marked in colour, seen in the panel's picture.
    QCoreApplication::processEvents();
    const QImage image = test::control<QGroupBox>(*form, QStringLiteral("CurePanel"))
                             ->grab()
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    int under = 0, over = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            under += image.pixel(x, y) == qRgb(0xf6, 0xc8, 0xc8);
            over += image.pixel(x, y) == qRgb(0xf6, 0xdc, 0xa8);
        }
    EXPECT_GT(under, 100);
    EXPECT_GT(over, 100);

    // A cycle with one part probe rates the air and that probe; one that cannot be shown clears the table.
    form->openFile(kGasCycle);
    ASSERT_EQ(test::control<QTableWidget>(*form, QStringLiteral("CureTable"))->rowCount(), 3);
    EXPECT_EQ(test::control<QTableWidget>(*form, QStringLiteral("CureTable"))->item(2, 0)->text(),
              "Temp detalu 1");
    form->openFile(dir.filePath("PL.dat"));
    EXPECT_EQ(test::control<QTableWidget>(*form, QStringLiteral("CureTable"))->rowCount(), 0);
}

TEST_F(CurePanel, SavingAScheduleWritesTheFileAndChoosesIt) {
    form->openFile(kCureCycle);
    test::control<QPushButton>(*form, QStringLiteral("CureScheduleButton"))->click();
    test::control<QLineEdit>(*form, QStringLiteral("ScheduleNameEdit"))->setText("Fast");
    test::control<QLineEdit>(*form, QStringLiteral("SchedulePointsEdit"))->setText("180:12, 200:6");
    test::control<QPushButton>(*form, QStringLiteral("ScheduleSaveButton"))->click();
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('\n').toStdString();
    // The same name is replaced in place, keeping its over-bake limit; the bad line stays for its author.
    EXPECT_EQ(text::readLines(dir.filePath(analysis::scheduleFileName())),
              (QStringList{"# schedules", "Polyester = 160:25, 180:15, 200:10", "Broken = 180:10",
                           "Fast = 180:12, 200:6; over-bake 250%"}));
    EXPECT_EQ(test::control<QComboBox>(*form, QStringLiteral("ScheduleCombo"))->currentText(), "Fast");
    EXPECT_EQ(test::control<QTableWidget>(*form, QStringLiteral("CureTable"))->item(0, 1)->text(), "250,00%");

    test::control<QLineEdit>(*form, QStringLiteral("ScheduleNameEdit"))->setText("Low");
    test::control<QLineEdit>(*form, QStringLiteral("SchedulePointsEdit"))->setText("150:30");
    test::control<QPushButton>(*form, QStringLiteral("ScheduleSaveButton"))->click();
    ASSERT_EQ(platform.errors.size(), 1);
    EXPECT_TRUE(platform.errors.first().contains(u"co najmniej dwóch punktów"));
    EXPECT_EQ(test::control<QComboBox>(*form, QStringLiteral("ScheduleCombo"))->count(), 2);
}

// A clock set back 1 s while the cycle ran adds nothing to the times at temperature, and the panel
// says where the step is, as the report does.
TEST_F(CurePanel, AClockSetBackIsNamedUnderTheCure) {
    QStringList lines = text::readLines(kCureCycle);
    QStringList third = lines[3].split(u';');
    third[3] = "23", third[4] = "55", third[5] = "59"; // the row before says 23:56:00
    lines[3] = third.join(u';');
    const QString stepped = dir.filePath("stepped.csv");
    text::writeLinesAtomic(stepped, lines);

    test::control<QPushButton>(*form, QStringLiteral("CureScheduleButton"))->click();
    form->openFile(stepped);
    const QString info = test::control<QLabel>(*form, QStringLiteral("CureScheduleInfo"))->text();
    EXPECT_TRUE(info.contains(u"Wiersz 4") || info.contains(u"Line 4")) << info.toStdString();
    EXPECT_TRUE(info.contains(u"23:56:00")) << info.toStdString();
    ASSERT_FALSE(rows().empty());
    // The step counts as no time, the next row's minute as 61 s: not a day added for a midnight.
    EXPECT_EQ(rows()[0][1], "150,17%");

    form->openFile(kCureCycle); // a cycle with a steady clock leaves no note behind
    EXPECT_FALSE(
        test::control<QLabel>(*form, QStringLiteral("CureScheduleInfo"))->text().contains(u"23:56:00"));
}
