// The index fed by the work that makes its facts: an import reads the cycles it filed at once, a
// saved report keeps its fields, and an index that cannot be reached never fails either.
#include "archive/importer.h"
#include "plantindex/feed.h"
#include "plantindex/indexfixture.h"

#include <QJsonArray>
#include <sys/stat.h>

// The import's second look at each file comes at once here: no test writes a drive file meanwhile
// unless it says so.
static const bool kImportAtOnce = (zunel::archive::setImportSettleTime(0), true);

using namespace zunel;
using namespace zunel::plantindex;
using namespace zunel::testindex;

namespace {

// A controller's data drive (its marker in the root) beside the fixture's program folder.
class FeedTest : public IndexTest {
protected:
    void SetUp() override {
        IndexTest::SetUp();
        drive = dir.path() + QStringLiteral("/drive/");
        QDir().mkpath(drive);
        QFile marker(drive + archive::driveMarkerName());
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    }

    // Cycle `number` of an oven as the controller writes it on the drive, started on day `day` of June.
    QString put(const QString& oven, int number, int day) {
        gen::CyclePlan plan;
        plan.seed = static_cast<quint32>(number);
        plan.ovenId = oven;
        plan.form = gen::CycleForm::Raw;
        plan.rowCount = 40;
        plan.start = QDateTime(QDate(2024, 6, day), QTime(7, number % 50));
        const QString name = QStringLiteral("P%1.csv").arg(number, 4, 10, QLatin1Char('0'));
        gen::writeCycleFile(drive + name, gen::generateCycle(plan));
        return name;
    }

    QStringList indexedFiles(PlantIndex& index) {
        QStringList files;
        for (const IndexedCycle& c : all(index))
            files.append(c.oven + u'/' + c.file);
        files.sort();
        return files;
    }

    QString drive;
};

TEST_P(FeedTest, AnImportPutsExactlyTheFilesItFiledInTheIndex) {
    QStringList expected;
    for (int i = 1; i <= 5; ++i) {
        const QString oven = i <= 3 ? QStringLiteral("pieca01x") : QStringLiteral("pieca02x");
        expected.append(oven + u'/' + put(oven, i, i));
    }
    expected.sort();
    // Filed before, by hand: the import did not file it, so it is the next update's to read.
    write(QStringLiteral("pieca01x"), 99, 9);
    writeSettingsFile();

    const archive::ImportResult import = archive::importDrive(drive, folder, u'.');
    ASSERT_TRUE(import.error.isEmpty()) << import.error.toStdString();
    const FeedResult feed = feedImport(folder, import, kToday);
    EXPECT_TRUE(feed.fed) << feed.error.toStdString();
    EXPECT_EQ(feed.cycles, 5);
    EXPECT_EQ(feed.index, describe(settings));

    auto index = open();
    EXPECT_EQ(indexedFiles(*index), expected);
    EXPECT_EQ(index->cycleCount(), 5);
    // The cycles are read whole: the search states their facts as a full update does.
    for (const IndexedCycle& c : all(*index)) {
        EXPECT_TRUE(c.error.isEmpty()) << c.file.toStdString() << ": " << c.error.toStdString();
        EXPECT_TRUE(c.maxT1.has_value()) << c.file.toStdString();
    }

    // The same cycles again (a second drive of copies): nothing new is filed, nothing is asked.
    for (int i = 1; i <= 2; ++i)
        put(QStringLiteral("pieca01x"), i, i);
    const archive::ImportResult again = archive::importDrive(drive, folder, u'.');
    const FeedResult none = feedImport(folder, again, kToday);
    EXPECT_FALSE(none.fed);
    EXPECT_TRUE(none.index.isEmpty());
    EXPECT_EQ(index->cycleCount(), 5);
}

// Two workstations importing the same drive folder at once into one index: every cycle is
// filed and indexed once, nothing is lost.
TEST_P(FeedTest, TwoImportsOfOneDriveAtOnceGiveEveryFileOnce) {
    QStringList expected;
    for (int i = 1; i <= 30; ++i) {
        const QString oven = i % 2 ? QStringLiteral("pieca01x") : QStringLiteral("pieca02x");
        expected.append(oven + u'/' + put(oven, i, i % 28 + 1));
    }
    expected.sort();
    writeSettingsFile();
    QProcess a, b;
    for (QProcess* p : {&a, &b})
        p->start(QStringLiteral(ZUNEL_CLI),
                 {QStringLiteral("--program-folder"), folder, QStringLiteral("--decimal-separator"),
                  QStringLiteral("."), QStringLiteral("import"), drive});
    QStringList indexedByImports;
    for (QProcess* p : {&a, &b}) {
        ASSERT_TRUE(p->waitForFinished(120000));
        const QByteArray err = p->readAllStandardError();
        const QJsonObject out = QJsonDocument::fromJson(p->readAllStandardOutput()).object();
        SCOPED_TRACE(err.toStdString());
        // Neither stops at a file the other took first.
        EXPECT_EQ(p->exitCode(), 0);
        // An import that filed nothing asked nothing of the index ("index": null).
        const QJsonObject index = out.value(QStringLiteral("index")).toObject();
        EXPECT_TRUE(index.value(QStringLiteral("error")).toString().isEmpty())
            << index.value(QStringLiteral("error")).toString().toStdString();
        for (const QJsonValue f : out.value(QStringLiteral("files")).toArray())
            if (f.toObject().value(QStringLiteral("archived")).toBool())
                indexedByImports.append(f.toObject().value(QStringLiteral("oven")).toString() + u'/' +
                                        f.toObject().value(QStringLiteral("file")).toString());
    }
    indexedByImports.sort();
    indexedByImports.removeDuplicates();
    EXPECT_EQ(indexedByImports, expected);

    // Every cycle in the archive and in the index once; each original in the drive's Backup.
    QStringList archived;
    for (const QString& oven : {QStringLiteral("pieca01x"), QStringLiteral("pieca02x")})
        for (const QString& f : QDir(folder + QStringLiteral("Data/") + oven).entryList(QDir::Files))
            archived.append(oven + u'/' + f);
    archived.sort();
    EXPECT_EQ(archived, expected);
    for (const QString& name : expected)
        EXPECT_TRUE(QFileInfo::exists(drive + QStringLiteral("Backup/") + name.section(u'/', 1)))
            << name.toStdString();
    auto index = open();
    EXPECT_EQ(indexedFiles(*index), expected);
    EXPECT_EQ(index->cycleCount(), 30);
}

// A report saved with its fields, by the companion's export of one cycle or its period report,
// makes the cycles findable by batch, product and text; a report without fields keeps them.
TEST_P(FeedTest, ASavedReportsFieldsFindItsCycle) {
    const QString first = write(QStringLiteral("pieca01x"), 1, 3);
    write(QStringLiteral("pieca01x"), 2, 4);
    write(QStringLiteral("pieca02x"), 3, 5);
    write(QStringLiteral("pieca02x"), 4, 20);
    writeSettingsFile();
    const QString out = dir.path() + QStringLiteral("/out/");
    QDir().mkpath(out);
    const QJsonObject saved = cli({QStringLiteral("export"), first, QStringLiteral("--type=csv"),
                                   QStringLiteral("--out=") + out + QStringLiteral("cycle.csv"),
                                   QStringLiteral("--batch=B-77"), QStringLiteral("--product=Door frame")});
    EXPECT_EQ(saved.value(QStringLiteral("index")).toObject().value(QStringLiteral("cycles")).toInt(), 1);
    const QJsonObject period =
        cli({QStringLiteral("report"), folder + QStringLiteral("Data/pieca02x"), QStringLiteral("2024-06-01"),
             QStringLiteral("2024-06-10"), QStringLiteral("--out=") + out + QStringLiteral("period.pdf"),
             QStringLiteral("--batch=B-88"), QStringLiteral("--operator=Ann")});
    EXPECT_EQ(period.value(QStringLiteral("index")).toObject().value(QStringLiteral("cycles")).toInt(), 1);

    const auto found = [&](const QString& option) {
        const QJsonObject r =
            cli({QStringLiteral("find"), QStringLiteral("2024-06-01"), QStringLiteral("2024-06-30"), option});
        QStringList files;
        for (const QJsonValue c : r.value(QStringLiteral("cycles")).toArray())
            files.append(c.toObject().value(QStringLiteral("oven")).toString() + u'/' +
                         c.toObject().value(QStringLiteral("file")).toString());
        return files.join(u',');
    };
    const struct {
        const char* option;
        const char* expected;
    } cases[] = {
        {"--batch=B-77", "pieca01x/P0001.csv"}, {"--product=Door frame", "pieca01x/P0001.csv"},
        {"--text=door", "pieca01x/P0001.csv"},  {"--batch=B-88", "pieca02x/P0003.csv"},
        {"--text=ann", "pieca02x/P0003.csv"},   {"--batch=B-99", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(found(QString::fromLatin1(c.option)).toStdString(), c.expected) << c.option;

    // A save of the same cycle with no field typed tells the index nothing.
    const FeedResult none = feedFields(folder, {first}, report::ReportFields{});
    EXPECT_FALSE(none.fed);
    EXPECT_EQ(found(QStringLiteral("--batch=B-77")), QStringLiteral("pieca01x/P0001.csv"));
}

INSTANTIATE_TEST_SUITE_P(Engines, FeedTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

// Report fields are the users' own: given while the index is a folder (no database at all), they
// are kept beside it and reach it once it can be made; an index deleted and made anew (as a
// rebuild by hand does) gets them all back.
TEST(IndexFeed, ReportFieldsOutliveAnIndexThatIsAwayOrDeleted) {
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    const QString oven = oneCycleProgramFolder(folder);
    const auto batchFinds = [&] { return cyclesOfBatch(folder, QStringLiteral("LOT-A17")).size(); };
    QDir().mkpath(folder + sqliteFileName()); // no database can be made here
    const FeedResult away =
        feedFields(folder, {oven + QStringLiteral("P0001.csv")}, report::ReportFields{{}, {}, QStringLiteral("LOT-A17"), {}});
    EXPECT_FALSE(away.fed);
    EXPECT_EQ(away.fieldsKeptIn, folder + QStringLiteral("ReportFields.json"));
    EXPECT_TRUE(missedFeedText(away).contains(away.fieldsKeptIn));
    QDir(folder + sqliteFileName()).removeRecursively();
    EXPECT_EQ(batchFinds(), 1);
    ASSERT_TRUE(QFile::remove(folder + sqliteFileName()));
    EXPECT_EQ(batchFinds(), 1);
}

// An index that cannot be reached, a server on a closed port or an embedded file that cannot be
// opened, never fails the import or the report: the work is done, the user is told the index
// catches up, and its next update does.
TEST(IndexFeed, AnIndexThatCannotBeReachedNeverFailsTheWork) {
    const struct {
        const char* name;
        QByteArray settings; // empty: the embedded index, its file made a folder
        const char* index;
    } cases[] = {
        {"server", "engine=postgresql\nhost=127.0.0.1\nport=1\ndatabase=ovens\nuser=line1\npassword=s3cret\n",
         "line1@127.0.0.1:1/ovens"},
        {"file", QByteArray(), "PlantIndex.sqlite"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString folder = dir.path() + u'/', drive = dir.path() + QStringLiteral("/drive/");
        QDir().mkpath(drive);
        QFile(drive + archive::driveMarkerName()).open(QIODevice::WriteOnly);
        for (int i = 1; i <= 2; ++i) {
            gen::CyclePlan plan;
            plan.seed = static_cast<quint32>(i);
            plan.form = gen::CycleForm::Raw;
            plan.rowCount = 30;
            plan.start = QDateTime(QDate(2024, 6, i), QTime(7, 0));
            gen::writeCycleFile(drive + QStringLiteral("P%1.csv").arg(i), gen::generateCycle(plan));
        }
        const QString ini = folder + settingsFileName();
        if (c.settings.isEmpty()) {
            QDir().mkpath(folder + sqliteFileName());
        } else {
            QFile f(ini);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.settings);
            f.close();
            ASSERT_EQ(::chmod(QFile::encodeName(ini).constData(), 0600), 0);
        }
        const auto cli = [&](const QStringList& args) { return runCli(folder, args); };
        const QJsonObject imported = cli({QStringLiteral("import"), drive});
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("Data/pieca01x/P1.csv")));
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("Data/pieca01x/P2.csv")));
        const QJsonObject index = imported.value(QStringLiteral("index")).toObject();
        EXPECT_FALSE(index.value(QStringLiteral("fed")).toBool());
        EXPECT_TRUE(index.value(QStringLiteral("index")).toString().endsWith(QLatin1String(c.index)));
        const QString said = QJsonDocument(imported).toJson();
        EXPECT_FALSE(said.contains(QStringLiteral("s3cret")));
        EXPECT_TRUE(said.contains(QStringLiteral("catches up at its next update"))) << said.toStdString();

        const QJsonObject saved = cli(
            {QStringLiteral("export"), folder + QStringLiteral("Data/pieca01x/P1.csv"),
             QStringLiteral("--type=csv"), QStringLiteral("--out=") + dir.path() + QStringLiteral("/r.csv"),
             QStringLiteral("--batch=B-1")});
        EXPECT_EQ(saved.value(QStringLiteral("written")).toArray().size(), 1);
        EXPECT_FALSE(saved.value(QStringLiteral("index")).toObject().value(QStringLiteral("fed")).toBool());

        // The index mended (here: made the embedded one of the program folder), its next update
        // reads the cycles filed while it was away.
        QFile::remove(ini);
        QDir(folder + sqliteFileName()).removeRecursively();
        EXPECT_EQ(cli({QStringLiteral("index"), folder}).value(QStringLiteral("cycles")).toInt(), 2);
    }
}

} // namespace
