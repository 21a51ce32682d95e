// The window feeds the plant's index as it works: the start checks the index beside the window,
// an import reads the cycles it filed, a saved report keeps its fields, and a workstation whose
// database cannot be reached goes on from its files, saying so in the status bar.
#include "archive/importer.h"
#include "controls.h"
#include "gen/cyclegen.h"
#include "plantindex/plantindex.h"
#include "plantindex/settings.h"
#include "programfolder.h"
#include "shell/textfile.h"
#include "ui/indexfeeder.h"
#include "ui/trendpage.h"

#include <QDateEdit>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// The import's second look at each file comes at once here: no test writes a drive file meanwhile
// unless it says so.
static const bool kImportAtOnce = (zunel::archive::setImportSettleTime(0), true);

using namespace zunel;
using namespace zunel::ui;

namespace {

// A port that takes connections and never answers: a database client waits there for its whole
// connect timeout, as for a server behind a dead link.
class SilentServer {
public:
    SilentServer() {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (socket_ >= 0 && ::bind(socket_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            ::listen(socket_, 8) == 0 && ::getsockname(socket_, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port_ = ntohs(a.sin_port);
    }
    ~SilentServer() {
        if (socket_ >= 0) ::close(socket_);
    }
    int port() const { return port_; }

private:
    int socket_ = -1;
    int port_ = 0;
};

class IndexFeedWindow : public ::testing::Test {
protected:
    void SetUp() override {
        test::makeProgramFolder(dir, platform, "PL\r\n0\r\n");
        platform.clock = QDateTime(QDate(2024, 6, 30), QTime(12, 0));
        folder = dir.path() + u'/';
    }

    void pointIndexAt(int port) {
        text::writeLinesAtomic(dir.filePath(plantindex::settingsFileName()),
                               {"engine=postgresql", "host=127.0.0.1", QStringLiteral("port=%1").arg(port),
                                "database=ovens", "user=line1"});
    }

    QString writeCycle(const QString& oven, int number) {
        gen::CyclePlan plan;
        plan.seed = static_cast<quint32>(number);
        plan.ovenId = oven;
        plan.rowCount = 60;
        plan.start = QDateTime(QDate(2024, 6, number), QTime(8, 0));
        QDir(dir.path()).mkpath(QStringLiteral("Data/") + oven);
        const QString path =
            dir.filePath(QStringLiteral("Data/%1/P%2.csv").arg(oven).arg(number, 4, 10, QLatin1Char('0')));
        gen::writeCycleFile(path, gen::generateCycle(plan));
        return path;
    }

    void startWindow() {
        form = std::make_unique<MainWindow>(platform, test::noPort());
        form->resize(1117, 830); // the window's own first size
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    static int darkPixels(const QImage& image) {
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 100;
        return dark;
    }

    QLabel* indexPanel() { return test::control<QLabel>(*form, QStringLiteral("DolnyBarPanel3")); }

    QTemporaryDir dir;
    QString folder;
    FixedPlatform platform;
    std::unique_ptr<MainWindow> form;
};

} // namespace

// The check of a server that never answers runs beside the window: the window is up and answers
// a click while the check still waits; when it gives up, the status bar names the database, and a
// later feed that reaches the index clears the note.
TEST_F(IndexFeedWindow, StartsAtOnceAndNamesAnIndexThatCannotBeReached) {
    SilentServer silent;
    ASSERT_GT(silent.port(), 0);
    pointIndexAt(silent.port());
    startWindow();
    auto* compact = test::control<QCheckBox>(*form, QStringLiteral("CompactListBox"));
    const bool wasCompact = compact->isChecked();
    QTest::mouseClick(compact, Qt::LeftButton, Qt::NoModifier, QPoint(6, compact->height() / 2));
    EXPECT_NE(compact->isChecked(), wasCompact);
    // Still waiting for the server: the window did not wait for it.
    EXPECT_TRUE(indexPanel()->text().isEmpty());

    const QString expected = QStringLiteral("Brak indeksu: 127.0.0.1:%1/ovens").arg(silent.port());
    ASSERT_TRUE(form->indexFeeder().waitForFeeds(20000));
    QCoreApplication::processEvents(); // the bar laid out anew for the longer text
    EXPECT_EQ(indexPanel()->text(), expected);
    EXPECT_TRUE(indexPanel()->isVisible());
    // The whole note fits its panel, and the panel's picture shows it (dark text on the bar).
    EXPECT_GE(indexPanel()->contentsRect().width(), indexPanel()->fontMetrics().horizontalAdvance(expected));
    EXPECT_GT(darkPixels(indexPanel()->grab().toImage()), 50);
    EXPECT_TRUE(indexPanel()->toolTip().startsWith(QStringLiteral("Indeks cykli jest nieosiągalny")))
        << indexPanel()->toolTip().toStdString();

    // The plant's database back (here: the embedded one): the next feed clears the note.
    QFile::remove(dir.filePath(plantindex::settingsFileName()));
    const QString cycle = writeCycle(QStringLiteral("pieca01x"), 3);
    form->openFile(cycle);
    form->exporter().setReportFields({QStringLiteral("Frame"), {}, QStringLiteral("B-7"), {}});
    form->exporter().save(dir.filePath(QStringLiteral("report.csv")), 5);
    ASSERT_TRUE(form->indexFeeder().waitForFeeds(20000));
    EXPECT_TRUE(indexPanel()->text().isEmpty());
}

// A closed port refuses at once: the note is there as soon as the check has run, and a report
// saved while the index is away is written, the note saying the index catches up.
TEST_F(IndexFeedWindow, AClosedPortIsNamedWithoutThePassword) {
    text::writeLinesAtomic(dir.filePath(plantindex::settingsFileName()),
                           {"engine=postgresql", "host=127.0.0.1", "port=1", "database=ovens", "user=line1"});
    qputenv("ZUNEL_INDEX_PASSWORD", "s3cret");
    startWindow();
    ASSERT_TRUE(form->indexFeeder().waitForFeeds(20000));
    qunsetenv("ZUNEL_INDEX_PASSWORD");
    EXPECT_EQ(indexPanel()->text(), QStringLiteral("Brak indeksu: 127.0.0.1:1/ovens"));
    EXPECT_FALSE(indexPanel()->toolTip().isEmpty());
    EXPECT_FALSE(indexPanel()->toolTip().contains(QStringLiteral("s3cret")));

    // A report saved meanwhile is written all the same; the panel says the index catches up.
    form->openFile(writeCycle(QStringLiteral("pieca01x"), 4));
    form->exporter().setReportFields({{}, {}, QStringLiteral("B-9"), {}});
    platform.errors.clear();
    form->exporter().save(dir.filePath(QStringLiteral("report.csv")), 5);
    ASSERT_TRUE(form->indexFeeder().waitForFeeds(20000));
    EXPECT_TRUE(platform.errors.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("report.csv"))));
    EXPECT_EQ(indexPanel()->text(), QStringLiteral("Brak indeksu: 127.0.0.1:1/ovens"));
    // The fields are kept beside the index, and the panel says exactly where.
    EXPECT_TRUE(indexPanel()->toolTip().contains(QStringLiteral("pola raportu są zachowane w ") + folder +
                                                 QStringLiteral("ReportFields.json")))
        << indexPanel()->toolTip().toStdString();
}

// A report saved with a batch is found by that batch in the trend page's search, and the cycles
// an import filed are in the index before any update.
TEST_F(IndexFeedWindow, ImportsAndSavedReportsFeedTheIndex) {
    startWindow();
    QTemporaryDir drive;
    QFile(drive.filePath(archive::driveMarkerName())).open(QIODevice::WriteOnly);
    for (int i = 1; i <= 2; ++i) {
        gen::CyclePlan plan;
        plan.seed = static_cast<quint32>(i);
        plan.form = gen::CycleForm::Raw;
        plan.rowCount = 60;
        plan.start = QDateTime(QDate(2024, 6, 10 + i), QTime(8, 0));
        gen::writeCycleFile(drive.filePath(QStringLiteral("P%1.csv").arg(i)), gen::generateCycle(plan));
    }
    platform.drives = {drive.path() + u'/'};
    test::control<QPushButton>(*form, QStringLiteral("ZunelLoadButton"))->click();
    ASSERT_TRUE(form->indexFeeder().waitForFeeds(20000));
    {
        plantindex::PlantIndex index(plantindex::readIndexSettings(folder));
        index.open();
        EXPECT_EQ(index.cycleCount(), 2);
    }

    form->openFile(dir.filePath(QStringLiteral("Data/pieca01x/P2.csv")));
    form->exporter().setReportFields(
        {QStringLiteral("Door"), QStringLiteral("L2"), QStringLiteral("B-42"), QStringLiteral("Ann")});
    form->exporter().save(dir.filePath(QStringLiteral("report.csv")), 5);
    ASSERT_TRUE(form->indexFeeder().waitForFeeds(20000));
    EXPECT_TRUE(indexPanel()->text().isEmpty());

    TrendPage& page = form->trendPage();
    test::control<QTabWidget>(*form, QStringLiteral("GlownySrodekPager"))->setCurrentWidget(&page);
    test::control<QDateEdit>(*form, QStringLiteral("TrendFrom"))->setDate(QDate(2024, 6, 1));
    test::control<QDateEdit>(*form, QStringLiteral("TrendTo"))->setDate(QDate(2024, 6, 30));
    test::control<QLineEdit>(*form, QStringLiteral("SearchBatch"))->setText(QStringLiteral("B-42"));
    QTRY_VERIFY_WITH_TIMEOUT(!page.busy(), 60000);
    test::control<QPushButton>(*form, QStringLiteral("SearchButton"))->click();
    // The search runs on the page's worker.
    QTRY_VERIFY_WITH_TIMEOUT(!page.busy(), 60000);
    auto* results = test::control<QTreeWidget>(*form, QStringLiteral("SearchResults"));
    ASSERT_EQ(results->topLevelItemCount(), 1);
    EXPECT_EQ(results->topLevelItem(0)->text(1), QStringLiteral("P2.csv"));
    EXPECT_EQ(results->topLevelItem(0)->text(7), QStringLiteral("B-42"));
}
