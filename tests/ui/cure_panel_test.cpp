// The cure schedule panel as the operator uses it: pick a schedule, read the cure of each series
// with under-cure and over-bake marked, add a schedule of one's own.
#include "analysis/cureschedule.h"
#include "programfolder.h"
#include "shell/numbers.h"
#include "shell/textfile.h"
#include "ui/tform2.h"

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
        form = std::make_unique<TForm2>(platform, test::noPort());
        form->resize(1117, 830);
        form->show();
    }
    void TearDown() override { num::setDecimalSeparator(u'.'); }

    // Each row of the table: title, cure text, verdict text.
    std::vector<std::array<QString, 3>> rows() const {
        std::vector<std::array<QString, 3>> out;
        QTableWidget* t = form->CureTable;
        for (int r = 0; r < t->rowCount(); ++r)
            out.push_back({t->item(r, 0)->text(), t->item(r, 1)->text(), t->item(r, 2)->text()});
        return out;
    }

    QTemporaryDir dir;
    FixedPlatform platform;
    std::unique_ptr<TForm2> form;
};

} // namespace

TEST_F(CurePanel, RatesTheLoadedCycleUnderTheChosenSchedule) {
    form->CureScheduleButton->click();
    ASSERT_TRUE(form->CurePanel->isVisible());
    // The good schedules are listed; the bad line is named and does not stop them.
    ASSERT_EQ(form->ScheduleCombo->count(), 2);
    EXPECT_EQ(form->ScheduleCombo->itemText(0), "Polyester");
    EXPECT_EQ(form->ScheduleCombo->itemText(1), "Fast");
    EXPECT_TRUE(form->CureScheduleInfo->text().contains("Wiersz 3: "))
        << form->CureScheduleInfo->text().toStdString();
    // Nothing loaded yet: nothing rated.
    EXPECT_EQ(form->CureTable->rowCount(), 0);
    EXPECT_TRUE(form->CureScheduleInfo->text().contains(u"Wczytaj cykl"));

    // A load with the panel open rates the new cycle at once.
    form->FileOpenDialog1FileOkClick(kCureCycle);
    ASSERT_GT(form->chartModel().pointCount(0), 0);
    using Row = std::array<QString, 3>;
    EXPECT_EQ(rows(), (std::vector<Row>{{"T1", "150,00%", "utwardzone"},
                                        {"T2", "77,46%", "niedoutwardzone"},
                                        {"Series76 (Temp detalu 1)", "122,47%", "utwardzone"},
                                        {"Series77 (Temp detalu 2)", "60,00%", "niedoutwardzone"}}));

    form->ScheduleCombo->setCurrentIndex(1); // Fast: 5 min at 200, over-bake above 250 %
    EXPECT_EQ(rows(), (std::vector<Row>{{"T1", "300,00%", "przepalone"},
                                        {"T2", "0,00%", "niedoutwardzone"},
                                        {"Series76 (Temp detalu 1)", "212,13%", "utwardzone"},
                                        {"Series77 (Temp detalu 2)", "0,00%", "niedoutwardzone"}}));
    EXPECT_TRUE(
        form->CureScheduleInfo->text().startsWith(u"180 °C 10 min, 200 °C 5 min. Przepalenie powyżej 250%"))
        << form->CureScheduleInfo->text().toStdString();

    // Under-cure and over-bake are marked in colour, seen in the panel's picture.
    QCoreApplication::processEvents();
    const QImage image = form->CurePanel->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int under = 0, over = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            under += image.pixel(x, y) == qRgb(0xf6, 0xc8, 0xc8);
            over += image.pixel(x, y) == qRgb(0xf6, 0xdc, 0xa8);
        }
    EXPECT_GT(under, 100);
    EXPECT_GT(over, 100);

    // A cycle with one part probe rates the air and that probe; one that cannot be shown clears the table.
    form->FileOpenDialog1FileOkClick(kGasCycle);
    ASSERT_EQ(form->CureTable->rowCount(), 3);
    EXPECT_EQ(form->CureTable->item(2, 0)->text(), "Series76 (Temp detalu 1)");
    form->FileOpenDialog1FileOkClick(dir.filePath("PL.dat"));
    EXPECT_EQ(form->CureTable->rowCount(), 0);
}

TEST_F(CurePanel, SavingAScheduleWritesTheFileAndChoosesIt) {
    form->FileOpenDialog1FileOkClick(kCureCycle);
    form->CureScheduleButton->click();
    form->ScheduleNameEdit->setText("Fast");
    form->SchedulePointsEdit->setText("180:12, 200:6");
    form->ScheduleSaveButton->click();
    EXPECT_TRUE(platform.errors.isEmpty()) << platform.errors.join('\n').toStdString();
    // The same name is replaced in place, keeping its over-bake limit; the bad line stays for its author.
    EXPECT_EQ(text::readLines(dir.filePath(analysis::scheduleFileName())),
              (QStringList{"# schedules", "Polyester = 160:25, 180:15, 200:10", "Broken = 180:10",
                           "Fast = 180:12, 200:6; over-bake 250%"}));
    EXPECT_EQ(form->ScheduleCombo->currentText(), "Fast");
    EXPECT_EQ(form->CureTable->item(0, 1)->text(), "250,00%");

    form->ScheduleNameEdit->setText("Low");
    form->SchedulePointsEdit->setText("150:30");
    form->ScheduleSaveButton->click();
    ASSERT_EQ(platform.errors.size(), 1);
    EXPECT_TRUE(platform.errors.first().contains(u"co najmniej dwóch punktów"));
    EXPECT_EQ(form->ScheduleCombo->count(), 2);
}
