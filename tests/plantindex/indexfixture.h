#pragma once

// The index's tests run each case on SQLite and on a PostgreSQL server the test program starts
// itself: the fixture makes a program folder of generated cycles and the settings of one engine.

#include "analysis/cureschedule.h"
#include "gen/cyclegen.h"
#include "plantindex/plantindex.h"
#include "plantindex/postgresserver.h"
#include "plantindex/settings.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace zunel::testindex {

using namespace zunel::plantindex;

// One server for the whole test program, started on the first test that asks for it.
// The PostgreSQL server of the test run (the CTest fixture "pg_server" starts one for every test
// and names its folder in ZUNEL_TEST_PG_DIR); a test run by hand starts its own.
inline testpg::PostgresServer* server() {
    static std::unique_ptr<testpg::PostgresServer> s;
    static QString failure;
    if (!s && failure.isEmpty()) {
        s = std::make_unique<testpg::PostgresServer>();
        const QString shared = qEnvironmentVariable("ZUNEL_TEST_PG_DIR");
        failure = shared.isEmpty() ? s->start() : s->attach(shared);
        if (!failure.isEmpty()) {
            ADD_FAILURE() << "PostgreSQL did not start: " << failure.toStdString();
            s.reset();
        }
    }
    return s.get();
}

inline const QDate kToday(2024, 6, 30);

// A program folder (with a trailing slash) of one oven "pieca01x" holding one generated cycle,
// P0001.csv, started on 5 June 2024 at 7:00; returns the oven's folder.
inline QString oneCycleProgramFolder(const QString& folder) {
    const QString oven = folder + QStringLiteral("Data/pieca01x/");
    QDir().mkpath(oven);
    gen::CyclePlan plan;
    plan.start = QDateTime(QDate(2024, 6, 5), QTime(7, 0));
    gen::writeCycleFile(oven + QStringLiteral("P0001.csv"), gen::generateCycle(plan));
    return oven;
}

// The cycles of June 2024 that the index of a program folder, brought up to date, finds by batch.
inline QVector<IndexedCycle> cyclesOfBatch(const QString& programFolder, const QString& batch) {
    auto index = openIndex(programFolder);
    index->update({}, QDate(2024, 6, 30));
    SearchQuery q;
    q.from = QDate(2024, 6, 1);
    q.to = QDate(2024, 6, 30);
    q.batch = batch;
    return index->find(q);
}

inline analysis::CureSchedule schedule() {
    return analysis::parsePoints(QStringLiteral("powder"), QStringLiteral("200:10,180:15,160:25"));
}

// The companion run on the program folder; it must succeed. Its JSON answer.
inline QJsonObject runCli(const QString& folder, const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(ZUNEL_CLI), QStringList{QStringLiteral("--program-folder"), folder} + args);
    EXPECT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// The engine in the name of each case.
inline std::string engineName(const ::testing::TestParamInfo<Engine>& info) {
    return info.param == Engine::Sqlite ? "SQLite" : "PostgreSQL";
}

// A program folder with ovens of generated cycles, and the index settings for one engine.
class IndexTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path() + u'/';
        settings = readIndexSettings(folder);
        if (GetParam() == Engine::Postgres) {
            if (!testpg::PostgresServer::available()) GTEST_SKIP() << "PostgreSQL 15 is not installed";
            testpg::PostgresServer* pg = server();
            ASSERT_NE(pg, nullptr);
            settings.engine = Engine::Postgres;
            settings.host = pg->host();
            settings.port = pg->port();
            settings.user = testpg::PostgresServer::user();
            settings.database = pg->createDatabase();
            ASSERT_FALSE(settings.database.isEmpty());
        }
    }

    // Cycle `number` of an oven, started on day `day` of June; set point and hold shape it.
    QString write(const QString& oven, int number, int day, double setPoint = 180, int holdMinutes = 30,
                  int partProbes = 1) {
        gen::CyclePlan plan;
        plan.seed = static_cast<quint32>(number * 7 + day);
        plan.setPoint = setPoint;
        plan.partProbes = partProbes;
        plan.intervalSeconds = 60;
        plan.heatUpSeconds = 20 * 60;
        plan.holdSeconds = holdMinutes * 60;
        plan.coolDownSeconds = 10 * 60;
        plan.start = QDateTime(QDate(2024, 6, day), QTime(6, number % 12 * 2));
        const QString ovenFolder = folder + QStringLiteral("Data/") + oven;
        QDir().mkpath(ovenFolder);
        const QString path = ovenFolder + QStringLiteral("/P%1.csv").arg(number, 4, 10, QLatin1Char('0'));
        gen::writeCycleFile(path, gen::generateCycle(plan));
        return path;
    }

    // The companion finds the index through the program folder's settings.
    void writeSettingsFile() {
        if (GetParam() != Engine::Postgres) return;
        QFile ini(folder + settingsFileName());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("engine=postgresql\nhost=%1\nport=%2\ndatabase=%3\nuser=%4\n")
                      .arg(settings.host)
                      .arg(settings.port)
                      .arg(settings.database, settings.user)
                      .toUtf8());
    }

    QJsonObject cli(const QStringList& args) { return runCli(folder, args); }

    std::unique_ptr<PlantIndex> open() {
        auto index = std::make_unique<PlantIndex>(settings);
        index->open();
        return index;
    }

    QVector<IndexedCycle> all(PlantIndex& index, const QString& verdict = {}) {
        SearchQuery q;
        q.from = QDate(2024, 1, 1);
        q.to = QDate(2024, 12, 31);
        q.schedule = plantindex::scheduleKey(schedule());
        q.verdict = verdict;
        return index.find(q);
    }

    QTemporaryDir dir;
    QString folder;
    IndexSettings settings;
};

} // namespace zunel::testindex
