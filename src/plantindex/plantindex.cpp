#include "plantindex/plantindex.h"

#include "archive/ovenid.h"
#include "archive/summaries.h"
#include "cycle/cyclefile.h"
#include "cycle/rowclock.h"
#include "plantindex/feed.h"
#include "report/fieldstore.h"
#include "shell/error.h"
#include "shell/texts.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QThread>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace zunel::plantindex {

namespace {

// Bumped whenever the tables change; an index of another version is made anew.
const QString kSchemaVersion = QStringLiteral("5");

// Files read before their facts are written in one transaction: short enough that a second
// workstation never waits long, long enough that the embedded file is not synced per file.
constexpr int kBatch = 200;

QString nextConnectionName() {
    static std::atomic<int> counter{0};
    return QStringLiteral("zunel-plantindex-%1").arg(++counter);
}

// A row time as seconds of the controller's wall clock since 1970, for ordering and for trends.
qint64 wallSeconds(const QDateTime& t) {
    return QDateTime(t.date(), t.time(), Qt::UTC).toSecsSinceEpoch();
}

QString iso(const QDateTime& t) {
    return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) : QString();
}

QVariant nullable(const std::optional<double>& v) {
    return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Double));
}

QVariant text(const QString& s) {
    return s.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}

std::optional<double> optionalDouble(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    return v.toDouble();
}

// The per-probe facts as one JSON text: they are shown and exported, never searched.
QString probesJson(const CycleFacts& f) {
    QJsonArray probes;
    for (const ProbeFacts& p : f.probes) {
        QJsonObject o{{QStringLiteral("probe"), p.probe},
                      {QStringLiteral("name"), p.name},
                      {QStringLiteral("max"), p.maxTemperature}};
        if (p.secondsToSetPoint) o.insert(QStringLiteral("toSetPoint"), *p.secondsToSetPoint);
        QJsonObject schedules;
        for (const ScheduleOutcome& s : f.outcomes)
            for (const ProbeCure& c : s.probes) {
                if (c.probe != p.probe) continue;
                QJsonArray at;
                for (qint64 seconds : c.secondsAtOrAbove)
                    at.append(seconds);
                QJsonObject cure{{QStringLiteral("secondsAtOrAbove"), at}};
                if (c.cure) cure.insert(QStringLiteral("cure"), *c.cure);
                if (c.verdict) cure.insert(QStringLiteral("verdict"), analysis::verdictWord(*c.verdict));
                schedules.insert(s.schedule, cure);
            }
        if (!schedules.isEmpty()) o.insert(QStringLiteral("schedules"), schedules);
        probes.append(o);
    }
    return QString::fromUtf8(QJsonDocument(probes).toJson(QJsonDocument::Compact));
}

} // namespace

namespace {

// An update that read at least this many files renews the database's figures of its tables.
constexpr int kRenewFigures = 1000;

// Files read on every core between two looks at the progress (and a chance to stop).
constexpr qsizetype kStep = 50;

// The facts of count files, read(i) giving the i-th. Reading a file's facts is most of an
// update's work and shares nothing, so the files are shared out over the processor's cores; the
// database is written by the caller's thread alone.
QVector<CycleFacts> readFacts(qsizetype count, const std::function<CycleFacts(qsizetype)>& read) {
    QVector<CycleFacts> out(count);
    CycleFacts* facts = out.data();
    std::atomic<qsizetype> next{0};
    const auto work = [&] {
        for (qsizetype i; (i = next++) < count;)
            facts[i] = read(i);
    };
    const qsizetype helpers = std::min<qsizetype>(count, std::thread::hardware_concurrency()) - 1;
    std::vector<std::thread> threads;
    for (qsizetype t = 0; t < helpers; ++t)
        threads.emplace_back(work);
    work();
    for (std::thread& t : threads)
        t.join();
    return out;
}

} // namespace

// One prepared statement on the index's connection; every failure is an Error naming the
// database's complaint (which never carries the password).
class Statement {
public:
    Statement(const QSqlDatabase& db, const QString& sql) : query_(db) {
        query_.setForwardOnly(true);
        if (!query_.prepare(sql)) fail();
    }
    Statement& bind(const QVariant& v) {
        query_.addBindValue(v);
        return *this;
    }
    Statement& run() {
        if (!query_.exec()) fail();
        return *this;
    }
    bool next() { return query_.next(); }
    QVariant at(int i) const { return query_.value(i); }
    // The first column of the first row, or null; the statement is done with after it (a
    // statement left open would keep its transaction from committing).
    QVariant single() {
        run();
        const QVariant v = next() ? at(0) : QVariant();
        query_.finish();
        return v;
    }

private:
    [[noreturn]] void fail() const {
        throw Error(texts::tr("The cycle index: %1").arg(query_.lastError().text()));
    }
    QSqlQuery query_;
};

struct PlantIndex::Database {
    static QSqlDatabase of(const QString& name) { return QSqlDatabase::database(name, false); }
};

namespace {

// A statement without values (the tables' set-up): run as it is, since PostgreSQL prepares no
// table definitions.
void exec(const QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql)) throw Error(texts::tr("The cycle index: %1").arg(q.lastError().text()));
}

// A transaction that is rolled back unless committed.
class Transaction {
public:
    explicit Transaction(QSqlDatabase db) : db_(std::move(db)) {
        // The embedded file's write lock is taken at the start, waiting its turn: a transaction
        // that read first and wrote then would fail at once ("database is locked") when another
        // connection wrote in between, where it should have waited.
        if (db_.driverName() == QLatin1String("QSQLITE")) {
            QSqlQuery begin(db_);
            if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
                throw Error(texts::tr("The cycle index: %1").arg(begin.lastError().text()));
            return;
        }
        if (!db_.transaction()) throw Error(texts::tr("The cycle index: %1").arg(db_.lastError().text()));
    }
    ~Transaction() {
        if (!done_) db_.rollback();
    }
    void commit() {
        if (!db_.commit()) throw Error(texts::tr("The cycle index: %1").arg(db_.lastError().text()));
        done_ = true;
    }

private:
    QSqlDatabase db_;
    bool done_ = false;
};

// Whether SQLite's complaint says the file itself is damaged or no database at all (its fixed
// texts for SQLITE_CORRUPT and SQLITE_NOTADB), as opposed to busy, locked, full or unreadable.
bool isCorruption(const QString& complaint) {
    return complaint.contains(QLatin1String("database disk image is malformed")) ||
           complaint.contains(QLatin1String("file is not a database"));
}

// Whether SQLite's complaint is that another connection holds the file (SQLITE_BUSY, SQLITE_LOCKED).
bool isLocked(const QString& complaint) {
    return complaint.contains(QLatin1String("database is locked")) ||
           complaint.contains(QLatin1String("database table is locked"));
}

// Whether the embedded file was checked whole already in this run, noting it as checked. The
// check reads the whole file (a quarter of a second for a year of ten ovens), and the archive list
// opens the index each time an oven is chosen.
bool checkedThisRun(const QString& file) {
    static QMutex mutex;
    static QSet<QString> checked;
    const QMutexLocker lock(&mutex);
    if (checked.contains(file)) return true;
    checked.insert(file);
    return false;
}

QStringList schemaStatements(Engine engine) {
    const bool pg = engine == Engine::Postgres;
    const QString id = pg ? QStringLiteral("BIGSERIAL PRIMARY KEY") : QStringLiteral("INTEGER PRIMARY KEY");
    return {
        QStringLiteral("CREATE TABLE IF NOT EXISTS zunel_meta (key VARCHAR(64) PRIMARY KEY, value TEXT)"),
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS zunel_cycles (id %1, oven TEXT NOT NULL, file TEXT NOT NULL, "
            "size BIGINT NOT NULL, modified BIGINT NOT NULL, day TEXT, start_at TEXT, start_s BIGINT, end_at TEXT, "
            "seconds BIGINT, heating INTEGER, set_point DOUBLE PRECISION, consumption DOUBLE "
            "PRECISION, rating INTEGER, held_seconds BIGINT, programmed_seconds BIGINT, max_t1 DOUBLE "
            "PRECISION, max_part DOUBLE PRECISION, probes TEXT, error TEXT, list_facts TEXT, complete INTEGER "
            "NOT NULL DEFAULT 1, cycle_key TEXT, in_band_seconds BIGINT, file_folded TEXT, changed BIGINT, inode "
            "BIGINT, UNIQUE (oven, file))")
            .arg(id),
        QStringLiteral("CREATE TABLE IF NOT EXISTS zunel_outcomes (cycle_id BIGINT NOT NULL REFERENCES "
                       "zunel_cycles(id) ON DELETE CASCADE, schedule TEXT NOT NULL, cure DOUBLE PRECISION, "
                       "verdict TEXT, PRIMARY KEY (cycle_id, schedule))"),
        // What users typed of a cycle, under its oven and identity (cycle::cycleIdentity), never
        // under its file name: a new file of an old name is another cycle. folded: the texts
        // case-folded for the search, the same in both engines.
        QStringLiteral("CREATE TABLE IF NOT EXISTS zunel_cycle_fields (oven TEXT NOT NULL, cycle_key TEXT NOT "
                       "NULL, file TEXT, product TEXT, line TEXT, batch TEXT, operator TEXT, notes TEXT, folded "
                       "TEXT, PRIMARY KEY (oven, cycle_key))"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS zunel_cycles_day ON zunel_cycles (day)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS zunel_cycles_oven_day ON zunel_cycles (oven, day)"),
        // A trend reads every cycle of a year: it is answered from these two indexes alone, never
        // from the wide rows (their per-probe texts would be read for nothing).
        QStringLiteral("CREATE INDEX IF NOT EXISTS zunel_cycles_trend ON zunel_cycles (day, oven, start_s, file, "
                       "id, max_t1, max_part, in_band_seconds, consumption, seconds, rating)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS zunel_outcomes_trend ON zunel_outcomes (cycle_id, schedule, "
                       "cure, verdict)"),
    };
}

QString metaValue(const QSqlDatabase& db, const QString& key) {
    return Statement(db, QStringLiteral("SELECT value FROM zunel_meta WHERE key = ?"))
        .bind(key)
        .single()
        .toString();
}

void setMeta(const QSqlDatabase& db, const QString& key, const QString& value) {
    Statement(db,
              QStringLiteral("INSERT INTO zunel_meta (key, value) VALUES (?, ?) ON CONFLICT (key) DO UPDATE "
                             "SET value = excluded.value"))
        .bind(key)
        .bind(value)
        .run();
}

} // namespace

namespace {

bool tableExists(const QSqlDatabase& db, Engine engine, const QString& table) {
    const QString sql = engine == Engine::Postgres
                            ? QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_name = ? "
                                             "AND table_schema = current_schema()")
                            : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?");
    return Statement(db, sql).bind(table).single().toInt() > 0;
}

// The identity of an archived file, for fields an older index kept by file name; empty when the
// file is gone or holds no dated row.
QString identityOfFile(const QString& path) {
    try {
        return cycle::cycleIdentity(cycle::readCycleBuffer(path));
    } catch (const Error&) {
        return {};
    }
}

// Writes one cycle's fields on db, inside the caller's transaction.
void putFields(const QSqlDatabase& db, const QString& oven, const QString& identity, const QString& file,
               const CycleFields& f) {
    const QString folded = QStringList{f.product, f.line, f.batch, f.operatorName, f.notes}
                               .join(u' ')
                               .toCaseFolded();
    Statement(db, QStringLiteral(
                      "INSERT INTO zunel_cycle_fields (oven, cycle_key, file, product, line, batch, operator, notes, "
                      "folded) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (oven, cycle_key) DO UPDATE SET file "
                      "= excluded.file, product = excluded.product, line = excluded.line, batch = excluded.batch, "
                      "operator = excluded.operator, notes = excluded.notes, folded = excluded.folded"))
        .bind(oven)
        .bind(identity)
        .bind(file)
        .bind(f.product)
        .bind(f.line)
        .bind(f.batch)
        .bind(f.operatorName)
        .bind(f.notes)
        .bind(folded)
        .run();
}

} // namespace

PlantIndex::PlantIndex(IndexSettings settings)
    : settings_(std::move(settings)), connection_(nextConnectionName()) {
    messages_ = settings_.notes;
}

PlantIndex::~PlantIndex() {
    {
        QSqlDatabase db = Database::of(connection_);
        if (db.isValid()) db.close();
    }
    if (QSqlDatabase::contains(connection_)) QSqlDatabase::removeDatabase(connection_);
}

void PlantIndex::open() {
    const bool pg = settings_.engine == Engine::Postgres;
    const QString driver = pg ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE");
    if (!QSqlDatabase::isDriverAvailable(driver))
        throw Error(
            texts::tr("The cycle index needs the Qt SQL driver %1, which is not installed.").arg(driver));
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, connection_);
    if (pg) {
        db.setHostName(settings_.host);
        db.setPort(settings_.port);
        db.setDatabaseName(settings_.database);
        db.setUserName(settings_.user);
        db.setPassword(settings_.password);
        // The server's notes on tables already there are no news to the user.
        db.setConnectOptions(QStringLiteral("connect_timeout=5;options=-cclient_min_messages=warning"));
    } else {
        // A FIFO in its place would hold whoever opens it, a link to a device would be read
        // without end: only a regular file, or none yet, is opened.
        const QFileInfo file(settings_.sqliteFile);
        if ((file.exists() || file.isSymLink()) && (!file.isFile() || file.isSymLink()))
            throw Error(texts::tr("The cycle index %1 is not a regular file; it is not opened.")
                            .arg(settings_.sqliteFile));
        db.setDatabaseName(settings_.sqliteFile);
        // Another process updating the same file waits its turn instead of failing.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(settings_.busyTimeoutMs));
    }
    if (!db.open())
        throw Error(texts::tr("The cycle index %1 cannot be opened: %2")
                        .arg(describe(settings_), db.lastError().text()));
    if (pg) {
        takeStoredFields(setUp());
        return;
    }
    bool corrupt = false;
    // Another program making or converting the same file at this moment answers "locked" at
    // once, past the busy wait: it is waited for as long as a busy file would be.
    const QDeadlineTimer patience(settings_.busyTimeoutMs);
    for (;;) {
        try {
            exec(db, QStringLiteral("PRAGMA foreign_keys = ON"));
            if (!checkedThisRun(settings_.sqliteFile) &&
                Statement(db, QStringLiteral("PRAGMA quick_check")).single().toString() != QLatin1String("ok"))
                corrupt = true;
            if (!corrupt) {
                takeStoredFields(setUp());
                return;
            }
            break;
        } catch (const Error& e) {
            if (isLocked(e.text()) && !patience.hasExpired()) {
                QThread::msleep(50);
                continue;
            }
            // Only what SQLite itself calls a damaged file is made anew. A busy, locked, full or
            // unreadable index is an error that leaves the file as it is: it is the users' index,
            // and another program may be writing it.
            corrupt = isCorruption(e.text());
            if (!corrupt) {
                db.close();
                throw Error(texts::tr("The cycle index %1 cannot be used now; it is left as it is. %2")
                                .arg(describe(settings_), e.text()));
            }
            break;
        }
    }
    // Derived from the cycle files, a damaged index is made anew; the damaged file is kept beside
    // it, and the report fields come back from the program folder's own copy of them.
    db.close();
    const QString kept = settings_.sqliteFile + QStringLiteral(".damaged-") +
                         QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (!QFile::rename(settings_.sqliteFile, kept))
        throw Error(texts::tr("The cycle index %1 is damaged and cannot be moved aside to %2; it is left as it is.")
                        .arg(describe(settings_), kept));
    for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        if (QFileInfo::exists(settings_.sqliteFile + suffix)) QFile::rename(settings_.sqliteFile + suffix, kept + suffix);
    if (!db.open())
        throw Error(texts::tr("The cycle index %1 cannot be opened: %2")
                        .arg(describe(settings_), db.lastError().text()));
    exec(db, QStringLiteral("PRAGMA foreign_keys = ON"));
    takeStoredFields(setUp());
    messages_.append(texts::tr("The cycle index was damaged; it is being built again from the cycle files. The "
                               "damaged file is kept as %1.")
                         .arg(kept));
}

bool PlantIndex::setUp() {
    QSqlDatabase db = Database::of(connection_);
    const bool pg = settings_.engine == Engine::Postgres;
    if (!pg) {
        exec(db, QStringLiteral("PRAGMA journal_mode = WAL"));
        exec(db, QStringLiteral("PRAGMA synchronous = NORMAL"));
    }
    Transaction t(db);
    // Workstations starting together must not create the tables twice.
    if (pg) exec(db, QStringLiteral("SELECT pg_advisory_xact_lock(7340101)"));
    exec(db, schemaStatements(settings_.engine).first());
    // The tables of this version are all there once it is noted: an index opened again (each
    // oven chosen, each feed) only reads the note.
    if (metaValue(db, QStringLiteral("schema")) == kSchemaVersion) {
        t.commit();
        return false;
    }
    // The users' fields of an index made before they were kept by the cycle's identity move to
    // their new table; the derived tables are made anew from the files.
    struct OldFields {
        QString oven, file;
        CycleFields fields;
    };
    QVector<OldFields> old;
    if (tableExists(db, settings_.engine, QStringLiteral("zunel_fields"))) {
        Statement q(db, QStringLiteral("SELECT oven, file, product, line, batch, operator, notes FROM zunel_fields"));
        q.run();
        while (q.next())
            old.append({q.at(0).toString(), q.at(1).toString(),
                        {q.at(2).toString(), q.at(3).toString(), q.at(4).toString(), q.at(5).toString(),
                         q.at(6).toString()}});
    }
    for (const char* table : {"zunel_outcomes", "zunel_cycles"})
        exec(db, QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(table)));
    for (const QString& sql : schemaStatements(settings_.engine))
        exec(db, sql);
    QVector<report::StoredFields> moved;
    for (const OldFields& o : std::as_const(old)) {
        // A file gone since keeps its fields under its name, where no cycle will meet them.
        QString identity = identityOfFile(settings_.archiveFolder + o.oven + u'/' + o.file);
        if (identity.isEmpty()) identity = QStringLiteral("file:") + o.file;
        putFields(db, o.oven, identity, o.file, o.fields);
        moved.append({o.oven, identity, o.file,
                      {o.fields.product, o.fields.line, o.fields.batch, o.fields.operatorName}, false});
    }
    if (!old.isEmpty()) exec(db, QStringLiteral("DROP TABLE zunel_fields"));
    setMeta(db, QStringLiteral("schema"), kSchemaVersion);
    t.commit();
    // And are kept beside the index too, where no fault of the index can reach them.
    if (moved.isEmpty() || settings_.programFolder.isEmpty()) return true;
    try {
        report::FieldStore store(settings_.programFolder);
        for (const report::StoredFields& m : std::as_const(moved))
            if (!store.find(m.oven, m.identity)) store.put(m.oven, m.identity, m.file, m.fields);
        store.markWritten(moved);
    } catch (const Error& e) {
        messages_.append(e.text());
    }
    return true;
}

namespace {

// "?, ?, ?" for a list of values bound one by one.
QString placeholders(qsizetype count) {
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks.append(QStringLiteral("?"));
    return marks.join(QStringLiteral(", "));
}

} // namespace

void PlantIndex::write(const QVector<CycleFacts>& facts) {
    if (facts.isEmpty()) return;
    QSqlDatabase db = Database::of(connection_);
    Transaction t(db);
    Statement upsert(
        db,
        QStringLiteral(
            "INSERT INTO zunel_cycles (oven, file, size, modified, day, start_at, start_s, end_at, seconds, heating, "
            "set_point, consumption, rating, held_seconds, programmed_seconds, max_t1, max_part, probes, "
            "error, list_facts, cycle_key, in_band_seconds, file_folded, changed, inode, complete) VALUES (?, ?, ?, "
            "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1) "
            "ON CONFLICT (oven, file) "
            "DO "
            "UPDATE SET size = excluded.size, modified = excluded.modified, day = excluded.day, start_at = "
            "excluded.start_at, start_s = excluded.start_s, end_at = excluded.end_at, seconds = excluded.seconds, heating = "
            "excluded.heating, set_point = excluded.set_point, consumption = excluded.consumption, rating = "
            "excluded.rating, held_seconds = excluded.held_seconds, programmed_seconds = "
            "excluded.programmed_seconds, max_t1 = excluded.max_t1, max_part = excluded.max_part, probes = "
            "excluded.probes, error = excluded.error, list_facts = excluded.list_facts, cycle_key = excluded.cycle_key, "
            "in_band_seconds = excluded.in_band_seconds, file_folded = excluded.file_folded, changed = excluded.changed, "
            "inode = excluded.inode, complete = 1 RETURNING id"));
    // Only this workstation's schedules are replaced: another's results of an unchanged file stay
    // (those of a changed file went before it was read).
    Statement clear(db, QStringLiteral("DELETE FROM zunel_outcomes WHERE cycle_id = ? AND schedule = ?"));
    Statement outcome(db,
                      QStringLiteral("INSERT INTO zunel_outcomes (cycle_id, schedule, cure, verdict) VALUES "
                                     "(?, ?, ?, ?)"));
    for (const CycleFacts& f : facts) {
        upsert.bind(f.oven)
            .bind(f.file)
            .bind(f.size)
            .bind(f.modified)
            .bind(text(f.day ? f.day->toString(Qt::ISODate) : QString()))
            .bind(text(f.start.isValid() ? iso(f.start) : QString()))
            .bind(f.start.isValid() ? QVariant(wallSeconds(f.start)) : QVariant(QMetaType(QMetaType::LongLong)))
            .bind(text(f.end.isValid() ? iso(f.end) : QString()))
            .bind(f.seconds)
            .bind(f.heating)
            .bind(nullable(f.setPoint))
            .bind(nullable(f.consumption))
            .bind(f.rating)
            .bind(f.heldSeconds)
            .bind(f.programmedSeconds)
            .bind(nullable(f.maxT1))
            .bind(nullable(f.maxPart))
            .bind(probesJson(f))
            .bind(text(f.error.isEmpty() ? QString() : f.error))
            .bind(f.listFacts.isEmpty() ? QVariant(QMetaType(QMetaType::QString))
                                        : QVariant(QString::fromUtf8(f.listFacts)))
            .bind(text(f.identity.isEmpty() ? QString() : f.identity))
            .bind(f.inBandSeconds)
            .bind(f.file.toCaseFolded())
            .bind(f.changed)
            .bind(f.inode);
        const QVariant id = upsert.single();
        if (id.isNull()) throw Error(texts::tr("The cycle index: no entry for %1").arg(f.file));
        for (const ScheduleOutcome& o : f.outcomes)
            clear.bind(id.toLongLong()).bind(o.schedule).run();
        for (const ScheduleOutcome& o : f.outcomes)
            outcome.bind(id.toLongLong())
                .bind(o.schedule)
                .bind(nullable(o.cure))
                .bind(text(o.verdict ? analysis::verdictWord(*o.verdict) : QString()))
                .run();
    }
    t.commit();
}

UpdateResult PlantIndex::update(const QVector<analysis::CureSchedule>& schedules, const QDate& today,
                                bool rebuild, const UpdateProgress& progress) {
    QSqlDatabase db = Database::of(connection_);
    UpdateResult result;
    result.messages = messages_;
    // The cycles that lack a result under one of this workstation's schedules: read again (once),
    // whatever else they hold.
    QSet<qint64> lacking;
    if (!schedules.isEmpty()) {
        QStringList keys;
        for (const analysis::CureSchedule& s : schedules)
            keys.append(scheduleKey(s));
        Statement q(db, QStringLiteral("SELECT c.id FROM zunel_cycles c WHERE c.error IS NULL AND "
                                       "(SELECT COUNT(*) FROM zunel_outcomes o WHERE o.cycle_id = c.id AND "
                                       "o.schedule IN (%1)) < ?")
                            .arg(placeholders(keys.size())));
        for (const QString& key : std::as_const(keys))
            q.bind(key);
        q.bind(static_cast<qint64>(keys.size()));
        q.run();
        while (q.next())
            lacking.insert(q.at(0).toLongLong());
    }

    struct Known {
        qint64 id, size, modified, changed, inode;
        bool complete; // false: the list kept its facts since the index last read the file whole
        bool read;     // the index ever read the file whole
        bool failed;   // the file could not be read whole: named at every update until it is mended
    };
    // By oven, then file: the oven's names are looked up without building a key per file.
    QHash<QString, QHash<QString, Known>> known;
    {
        Statement q(db, QStringLiteral("SELECT id, oven, file, size, modified, complete, probes IS NOT NULL, "
                                       "COALESCE(changed, -1), COALESCE(inode, -1), error IS NOT NULL FROM zunel_cycles"));
        q.run();
        QHash<QString, Known>* oven = nullptr;
        QString ovenName;
        while (q.next()) {
            const QString name = q.at(1).toString();
            if (!oven || name != ovenName) {
                ovenName = name;
                oven = &known[name];
            }
            oven->insert(q.at(2).toString(),
                         {q.at(0).toLongLong(), q.at(3).toLongLong(), q.at(4).toLongLong(), q.at(7).toLongLong(),
                          q.at(8).toLongLong(), q.at(5).toInt() != 0, q.at(6).toInt() != 0, q.at(9).toInt() != 0});
        }
    }

    struct ToRead {
        QString ovenFolder, file;
        bool isNew;
    };
    QVector<ToRead> toRead;
    QVector<qint64> stale; // changed files: every workstation's results of them go
    const QString data = settings_.archiveFolder;
    // The live recordings' folder is no oven: a recording grows while it is made, and reading it
    // whole at every update cost seconds and a gigabyte; the window opens recordings from there.
    const QStringList ovens = archive::withoutLiveRecordings(archive::listOvens(data));
    // An archive that shows no oven at all is a share not mounted or a folder gone, not an archive
    // whose every cycle was deleted: the index is left as it is.
    if (ovens.isEmpty() && !known.isEmpty())
        throw Error(texts::tr("The archive folder %1 holds no oven folder (a network share that is not "
                              "mounted?); the cycle index is left as it is.")
                        .arg(QDir::toNativeSeparators(data)));
    for (const QString& oven : ovens) {
        const QString folder = QDir(data).filePath(oven);
        const QString prefix = folder + u'/';
        QHash<QString, Known>& files = known[oven];
        for (const QString& file : archive::listCycleFiles(folder)) {
            const std::optional<FileStamp> stamp = fileStamp(prefix + file);
            const auto it = files.constFind(file);
            const bool isNew = it == files.constEnd() || !it->read;
            const bool same = !isNew && it->complete && !rebuild && stamp && it->size == stamp->size &&
                              it->modified == stamp->modified && it->changed == stamp->changed &&
                              it->inode == stamp->inode;
            if (same && !lacking.contains(it->id)) {
                ++result.unchanged;
                if (it->failed) result.incomplete.append(file);
            } else {
                toRead.append({folder, file, isNew});
                if (!same && !isNew) stale.append(it->id);
            }
            if (it != files.constEnd()) files.remove(file);
        }
    }

    // What is left of the known entries of an oven whose folder is there has no file any more. An
    // oven whose folder is not there (moved, or on a share not mounted) keeps its cycles.
    QVector<qint64> gone;
    for (auto it = known.cbegin(); it != known.cend(); ++it)
        if (ovens.contains(it.key()) || it.key() == archive::liveRecordingsFolder())
            for (const Known& k : it.value())
                gone.append(k.id);
    // Each id bound in turn into one statement, in one transaction.
    const auto dropAll = [&db](const char* sql, const QVector<qint64>& ids) {
        if (ids.isEmpty()) return;
        Transaction t(db);
        Statement drop(db, QString::fromLatin1(sql));
        for (qint64 id : ids)
            drop.bind(id).run();
        t.commit();
    };
    dropAll("DELETE FROM zunel_cycles WHERE id = ?", gone);
    result.removed = static_cast<int>(gone.size());
    dropAll("DELETE FROM zunel_outcomes WHERE cycle_id = ?", stale);

    QVector<CycleFacts> batch;
    for (qsizetype from = 0; from < toRead.size(); from += kStep) {
        const qsizetype to = std::min(toRead.size(), from + kStep);
        batch += readFacts(to - from, [&](qsizetype i) {
            const ToRead& r = toRead.at(from + i);
            return readCycleFacts(r.ovenFolder, r.file, schedules, today);
        });
        for (qsizetype i = from; i < to; ++i) {
            const CycleFacts& f = batch.at(batch.size() - (to - i));
            if (!f.error.isEmpty()) result.incomplete.append(f.file);
            ++(toRead.at(i).isNew ? result.added : result.changed);
        }
        if (batch.size() >= kBatch) {
            write(batch);
            batch.clear();
        }
        if (progress && !progress(static_cast<int>(to), static_cast<int>(toRead.size()))) {
            write(batch);
            return result;
        }
    }
    write(batch);
    // After many new entries the database's figures of its tables are renewed, so that it plans
    // a trend or a search from its indexes rather than from the wide rows.
    if (result.added + result.changed >= kRenewFigures) {
        exec(db, QStringLiteral("ANALYZE zunel_cycles"));
        exec(db, QStringLiteral("ANALYZE zunel_outcomes"));
    }
    return result;
}

UpdateResult PlantIndex::updateFiles(const QString& ovenFolder, const QStringList& files,
                                     const QVector<analysis::CureSchedule>& schedules, const QDate& today) {
    UpdateResult result;
    const QVector<CycleFacts> facts = readFacts(
        files.size(), [&](qsizetype i) { return readCycleFacts(ovenFolder, files.at(i), schedules, today); });
    for (const CycleFacts& f : facts)
        if (!f.error.isEmpty()) result.incomplete.append(f.file);
    write(facts);
    result.changed = static_cast<int>(files.size());
    return result;
}

int PlantIndex::cycleCount() {
    return Statement(Database::of(connection_), QStringLiteral("SELECT COUNT(*) FROM zunel_cycles"))
        .single()
        .toInt();
}

QStringList PlantIndex::ovens() {
    Statement q(Database::of(connection_),
                QStringLiteral("SELECT DISTINCT oven FROM zunel_cycles ORDER BY oven"));
    q.run();
    QStringList out;
    while (q.next())
        out.append(q.at(0).toString());
    return archive::withoutLiveRecordings(out);
}

namespace {


// The column of a measure: fixed texts only, so no word from outside ever reaches the SQL.
QString measureColumn(Measure m) {
    switch (m) {
    case Measure::Cure:
        return QStringLiteral("o.cure");
    case Measure::MaxT1:
        return QStringLiteral("c.max_t1");
    case Measure::MaxPart:
        return QStringLiteral("c.max_part");
    case Measure::AtTemperature:
        return QStringLiteral("c.in_band_seconds");
    case Measure::Consumption:
        return QStringLiteral("c.consumption");
    case Measure::Duration:
        return QStringLiteral("c.seconds");
    case Measure::Rating:
        return QStringLiteral("c.rating");
    }
    return {};
}

// Times are kept in seconds and trended in minutes.
double measureValue(Measure m, const QVariant& v) {
    const double d = v.toDouble();
    return m == Measure::AtTemperature || m == Measure::Duration ? d / 60.0 : d;
}

// Row times are the controller's wall clock, kept as UTC so that no zone moves them. They are
// read by position, as iso() writes them: a year's trend of every oven reads tens of thousands.
QDateTime fromIso(const QVariant& v) {
    if (v.isNull()) return {};
    const QString text = v.toString();
    if (text.size() != 19) return QDateTime::fromString(text, Qt::ISODate);
    const QStringView t(text);
    const QDate date(t.mid(0, 4).toInt(), t.mid(5, 2).toInt(), t.mid(8, 2).toInt());
    const QTime time(t.mid(11, 2).toInt(), t.mid(14, 2).toInt(), t.mid(17, 2).toInt());
    return QDateTime(date, time, Qt::UTC);
}

} // namespace

QVector<TrendPoint> PlantIndex::trendPoints(const QStringList& ovens, const QDate& from, const QDate& to,
                                            Measure measure, const QString& schedule) {
    const QString column = measureColumn(measure);
    QString sql = QStringLiteral("SELECT c.oven, c.file, c.start_s, %1 FROM zunel_cycles c ").arg(column);
    if (measure == Measure::Cure)
        sql += QStringLiteral("JOIN zunel_outcomes o ON o.cycle_id = c.id AND o.schedule = ? ");
    sql += QStringLiteral("WHERE c.day >= ? AND c.day <= ? AND c.start_s IS NOT NULL AND %1 IS NOT NULL ")
               .arg(column);
    if (!ovens.isEmpty()) sql += QStringLiteral("AND c.oven IN (%1) ").arg(placeholders(ovens.size()));
    // Put in order here: sorted by the database, a year of every oven took longer than reading it.
    Statement q(Database::of(connection_), sql);
    if (measure == Measure::Cure) q.bind(schedule);
    q.bind(from.toString(Qt::ISODate)).bind(to.toString(Qt::ISODate));
    for (const QString& oven : ovens)
        q.bind(oven);
    q.run();
    struct Row {
        qint64 start;
        TrendPoint point;
    };
    std::vector<Row> rows;
    QString oven; // the same text for every point of an oven, not a copy each
    while (q.next()) {
        const QString name = q.at(0).toString();
        if (name != oven) oven = name;
        const qint64 start = q.at(2).toLongLong();
        rows.push_back({start, {oven, q.at(1).toString(), {}, measureValue(measure, q.at(3))}});
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if (a.start != b.start) return a.start < b.start;
        if (a.point.oven != b.point.oven) return a.point.oven < b.point.oven;
        return a.point.file < b.point.file;
    });
    QVector<TrendPoint> out;
    out.reserve(static_cast<qsizetype>(rows.size()));
    for (Row& r : rows) {
        r.point.start = QDateTime::fromSecsSinceEpoch(r.start, Qt::UTC);
        out.append(std::move(r.point));
    }
    return out;
}

QVector<IndexedCycle> PlantIndex::find(const SearchQuery& query) {
    QString sql = QStringLiteral(
        "SELECT c.oven, c.file, c.day, c.start_at, c.end_at, c.seconds, c.set_point, c.consumption, "
        "c.rating, "
        "c.max_t1, c.max_part, o.cure, o.verdict, f.product, f.line, f.batch, f.operator, f.notes, c.error "
        "FROM zunel_cycles c LEFT JOIN zunel_outcomes o ON o.cycle_id = c.id AND o.schedule = ? "
        "LEFT JOIN zunel_cycle_fields f ON f.oven = c.oven AND f.cycle_key = c.cycle_key WHERE c.day >= ? AND "
        "c.day <= ? ");
    QVariantList values{query.schedule, query.from.toString(Qt::ISODate), query.to.toString(Qt::ISODate)};
    if (!query.ovens.isEmpty()) {
        sql += QStringLiteral("AND c.oven IN (%1) ").arg(placeholders(query.ovens.size()));
        for (const QString& oven : query.ovens)
            values.append(oven);
    }
    if (!query.verdict.isEmpty()) {
        sql += QStringLiteral("AND o.verdict = ? ");
        values.append(query.verdict);
    }
    if (!query.product.isEmpty()) {
        sql += QStringLiteral("AND f.product = ? ");
        values.append(query.product);
    }
    if (!query.batch.isEmpty()) {
        sql += QStringLiteral("AND f.batch = ? ");
        values.append(query.batch);
    }
    if (!query.text.isEmpty()) {
        // Both sides case-folded by the program, not by the database: SQLite's LOWER and LIKE fold
        // ASCII only, and a search must find "Żaneta" as "żaneta" in either engine.
        sql += QStringLiteral("AND (c.file_folded LIKE ? ESCAPE '!' OR f.folded LIKE ? ESCAPE '!') ");
        QString pattern = query.text.toCaseFolded();
        pattern.replace(u'!', QStringLiteral("!!"))
            .replace(u'%', QStringLiteral("!%"))
            .replace(u'_', QStringLiteral("!_"));
        values.append(u'%' + pattern + u'%');
        values.append(u'%' + pattern + u'%');
    }
    sql += QStringLiteral("ORDER BY c.start_at, c.oven, c.file");
    Statement q(Database::of(connection_), sql);
    for (const QVariant& v : values)
        q.bind(v);
    q.run();
    QVector<IndexedCycle> out;
    while (q.next()) {
        IndexedCycle c;
        c.oven = q.at(0).toString();
        c.file = q.at(1).toString();
        if (!q.at(2).isNull()) c.day = QDate::fromString(q.at(2).toString(), Qt::ISODate);
        c.start = fromIso(q.at(3));
        c.end = fromIso(q.at(4));
        c.seconds = q.at(5).toLongLong();
        c.setPoint = optionalDouble(q.at(6));
        c.consumption = optionalDouble(q.at(7));
        c.rating = q.at(8).toInt();
        c.maxT1 = optionalDouble(q.at(9));
        c.maxPart = optionalDouble(q.at(10));
        c.cure = optionalDouble(q.at(11));
        c.verdict = q.at(12).toString();
        c.fields = {q.at(13).toString(), q.at(14).toString(), q.at(15).toString(), q.at(16).toString(),
                    q.at(17).toString()};
        c.error = q.at(18).toString();
        out.append(c);
    }
    return out;
}

QString PlantIndex::ovenOf(const QString& ovenFolder) const {
    const QFileInfo folder(ovenFolder.endsWith(u'/') ? ovenFolder.chopped(1) : ovenFolder);
    const QString archive = QFileInfo(settings_.archiveFolder).canonicalFilePath();
    if (archive.isEmpty() || QFileInfo(folder.absolutePath()).canonicalFilePath() != archive) return {};
    return folder.fileName();
}

void PlantIndex::loadListFacts(const QString& ovenFolder, archive::CureMeasureCache& cache) {
    const QString oven = ovenOf(ovenFolder);
    if (oven.isEmpty()) return;
    const QString prefix = QDir(ovenFolder).path() + u'/';
    Statement q(Database::of(connection_),
                QStringLiteral("SELECT file, size, modified, list_facts FROM zunel_cycles WHERE oven = ? AND "
                               "list_facts IS NOT NULL"));
    q.bind(oven).run();
    // An entry that is not as the cache writes it is passed over: its file is read again.
    while (q.next())
        cache.take({prefix + q.at(0).toString(), q.at(1).toLongLong(), q.at(2).toLongLong(),
                    q.at(3).toString().toUtf8()});
}

void PlantIndex::keepListFacts(const QVector<archive::CureMeasureCache::Kept>& kept) {
    if (kept.isEmpty()) return;
    QSqlDatabase db = Database::of(connection_);
    Transaction t(db);
    // A file whose size or time differs from what the index read of it is read whole again by the
    // next update; until then its other facts are those of its earlier content.
    Statement upsert(
        db, QStringLiteral(
                "INSERT INTO zunel_cycles (oven, file, size, modified, list_facts, complete) VALUES (?, ?, ?, ?, "
                "?, 0) ON CONFLICT (oven, file) DO UPDATE SET list_facts = excluded.list_facts, complete = CASE "
                "WHEN zunel_cycles.size = excluded.size AND zunel_cycles.modified = excluded.modified THEN "
                "zunel_cycles.complete ELSE 0 END, size = excluded.size, modified = excluded.modified"));
    QHash<QString, QString> ovens; // by folder
    for (const archive::CureMeasureCache::Kept& k : kept) {
        const QFileInfo file(k.path);
        auto it = ovens.find(file.path());
        if (it == ovens.end()) it = ovens.insert(file.path(), ovenOf(file.path()));
        if (it->isEmpty()) continue;
        upsert.bind(*it).bind(file.fileName()).bind(k.size).bind(k.modified).bind(QString::fromUtf8(k.facts)).run();
    }
    t.commit();
}

void PlantIndex::setFields(const QString& oven, const QString& identity, const QString& file,
                           const CycleFields& f) {
    QSqlDatabase db = Database::of(connection_);
    Transaction t(db);
    putFields(db, oven, identity, file, f);
    t.commit();
}

void PlantIndex::takeStoredFields(bool all) {
    if (settings_.programFolder.isEmpty()) return;
    try {
        report::FieldStore store(settings_.programFolder);
        QVector<report::StoredFields> pending;
        for (const report::StoredFields& s : store.all())
            if (s.pending || all) pending.append(s);
        if (pending.isEmpty()) return;
        QSqlDatabase db = Database::of(connection_);
        Transaction t(db);
        for (const report::StoredFields& s : std::as_const(pending))
            putFields(db, s.oven, s.identity, s.file, cycleFields(s.fields));
        t.commit();
        store.markWritten(pending);
    } catch (const Error& e) {
        messages_.append(e.text());
    }
}

std::unique_ptr<PlantIndex> openIndex(const QString& programFolder) {
    auto index = std::make_unique<PlantIndex>(readIndexSettings(programFolder));
    index->open();
    return index;
}

std::unique_ptr<PlantIndex> openIndexUnlessAway(const QString& programFolder) {
    static QMutex mutex;
    static QHash<QString, QDateTime> unreachable; // by the index's description, when last found so
    IndexSettings settings = readIndexSettings(programFolder);
    const QString name = describe(settings);
    {
        const QMutexLocker lock(&mutex);
        const auto it = unreachable.constFind(name);
        if (it != unreachable.constEnd() && it->secsTo(QDateTime::currentDateTimeUtc()) < 60)
            throw Error(texts::tr("The cycle index %1 could not be reached a moment ago.").arg(name));
    }
    auto index = std::make_unique<PlantIndex>(std::move(settings));
    try {
        index->open();
    } catch (const Error&) {
        const QMutexLocker lock(&mutex);
        unreachable.insert(name, QDateTime::currentDateTimeUtc());
        throw;
    }
    const QMutexLocker lock(&mutex);
    unreachable.remove(name);
    return index;
}

QVector<analysis::CureSchedule> programSchedules(const QString& programFolder) {
    return analysis::readScheduleFile(programFolder + analysis::scheduleFileName()).schedules;
}

Tolerance toleranceOf(Measure measure, const std::optional<analysis::CureSchedule>& schedule) {
    Tolerance tolerance;
    if (!schedule) return tolerance;
    // A full cure and no over-bake; a part probe reaching the schedule's lowest temperature. The
    // chamber air has no limit of its own.
    if (measure == Measure::Cure) tolerance = {100.0, schedule->overBakePercent};
    if (measure == Measure::MaxPart && !schedule->points.isEmpty())
        tolerance.lower = schedule->points.first().temperature;
    return tolerance;
}

Trend runTrend(PlantIndex& index, const TrendQuery& q) {
    if (q.baselineFrom && q.baselineTo && *q.baselineFrom > *q.baselineTo)
        throw Error(texts::tr("The baseline's first day %1 is after its last day %2.")
                        .arg(q.baselineFrom->toString(Qt::ISODate), q.baselineTo->toString(Qt::ISODate)));
    const QString schedule = q.schedule ? scheduleKey(*q.schedule) : QString();
    QVector<TrendPoint> points = index.trendPoints(q.ovens, q.from, q.to, q.measure, schedule);
    const Tolerance tolerance = toleranceOf(q.measure, q.schedule);
    // A baseline inside the charted days is taken from its points; one reaching outside them (this
    // month against the limits of an earlier, stable period) is read on its own.
    const QDate baselineFrom = q.baselineFrom.value_or(q.from), baselineTo = q.baselineTo.value_or(q.to);
    if (baselineFrom >= q.from && baselineTo <= q.to)
        return makeTrend(q.measure, std::move(points), q.baselineFrom, q.baselineTo, tolerance);
    QVector<double> baseline;
    for (const TrendPoint& p : index.trendPoints(q.ovens, baselineFrom, baselineTo, q.measure, schedule))
        baseline.append(p.value);
    return makeTrend(q.measure, std::move(points), baseline, tolerance);
}

} // namespace zunel::plantindex
