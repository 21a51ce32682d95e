/*
 * Keeps what users typed about each cycle in one JSON file in the program folder, under the
 * cycle's oven and identity. Every read parses the whole file. Each change (put, markWritten)
 * takes a lock file, reads again, edits the entries in memory and writes the whole document back
 * with writeBytesAtomic. put marks an entry pending. markWritten clears pending only where the
 * stored fields still equal those the caller wrote, so fields changed in between stay pending. A
 * missing file reads as an empty store; an unparsable one throws and is left as it is.
 */
#include "report/fieldstore.h"

#include "shell/error.h"
#include "shell/textfile.h"
#include "shell/texts.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>

namespace zunel::report {

namespace {

const QString kFileName = QStringLiteral("ReportFields.json");

// Two programs of one folder (the window and the companion) may both write: one at a time.
class StoreLock {
public:
    // The lock is held for the object's lifetime and released when QLockFile is destroyed, so a
    // StoreLock covers exactly the enclosing scope.
    explicit StoreLock(const QString& path) : lock_(path + QStringLiteral(".lock")) {
        // A lock file older than 30 s counts as stale, for example one left by a crashed program,
        // and may be taken over.
        lock_.setStaleLockTime(30000);
        // Waits up to 10 s for the other program before giving up with an Error.
        if (!lock_.tryLock(10000))
            throw Error(texts::tr("The report fields in %1 are being written by another program; try again.")
                            .arg(path));
    }

private:
    QLockFile lock_;
};

// Compares all four fields; markWritten uses it to tell whether an entry still holds what the
// index was given.
bool sameFields(const ReportFields& a, const ReportFields& b) {
    return a.product == b.product && a.line == b.line && a.batch == b.batch && a.operatorName == b.operatorName;
}

QVector<StoredFields> readStore(const QString& path) {
    QVector<StoredFields> out;
    // A store never written is empty, not an error.
    if (!QFileInfo::exists(path)) return out;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text::readProgramFile(path), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw Error(texts::tr("The report fields in %1 cannot be read: %2").arg(path, error.errorString()));
    // A missing or non-array "cycles" reads as no entries; a non-object element yields empty
    // strings and is then dropped below.
    for (const QJsonValue& v : doc.object().value(QStringLiteral("cycles")).toArray()) {
        const QJsonObject o = v.toObject();
        StoredFields s;
        s.oven = o.value(QStringLiteral("oven")).toString();
        s.identity = o.value(QStringLiteral("cycle")).toString();
        s.file = o.value(QStringLiteral("file")).toString();
        s.fields = {o.value(QStringLiteral("product")).toString(), o.value(QStringLiteral("line")).toString(),
                    o.value(QStringLiteral("batch")).toString(), o.value(QStringLiteral("operator")).toString()};
        // An absent "pending" reads as false, matching writeStore, which writes the key only when
        // it is true.
        s.pending = o.value(QStringLiteral("pending")).toBool();
        // Entries without oven or identity are skipped, so the next write drops them from the
        // file.
        if (!s.oven.isEmpty() && !s.identity.isEmpty()) out.append(s);
    }
    return out;
}

void writeStore(const QString& path, const QVector<StoredFields>& entries) {
    QJsonArray cycles;
    for (const StoredFields& s : entries) {
        QJsonObject o{{QStringLiteral("oven"), s.oven},         {QStringLiteral("cycle"), s.identity},
                      {QStringLiteral("file"), s.file},         {QStringLiteral("product"), s.fields.product},
                      {QStringLiteral("line"), s.fields.line},  {QStringLiteral("batch"), s.fields.batch},
                      {QStringLiteral("operator"), s.fields.operatorName}};
        if (s.pending) o.insert(QStringLiteral("pending"), true);
        cycles.append(o);
    }
    text::writeBytesAtomic(path, QJsonDocument(QJsonObject{{QStringLiteral("cycles"), cycles}}).toJson());
}

} // namespace

QString fieldsKey(const QString& oven, const QString& identity) {
    // For example, oven "Oven2" and identity "abc" give "Oven2/abc".
    return oven + u'/' + identity;
}

QHash<QString, ReportFields> fieldsByCycle(const QVector<StoredFields>& entries) {
    QHash<QString, ReportFields> out;
    // With duplicate keys, the later entry replaces the earlier one.
    for (const StoredFields& s : entries)
        out.insert(fieldsKey(s.oven, s.identity), s.fields);
    return out;
}

bool stated(const ReportFields& f) {
    return !f.product.isEmpty() || !f.line.isEmpty() || !f.batch.isEmpty() || !f.operatorName.isEmpty();
}

FieldStore::FieldStore(const QString& programFolder) : path_(programFolder + kFileName) {}

QVector<StoredFields> FieldStore::all() const {
    return readStore(path_);
}

std::optional<ReportFields> FieldStore::find(const QString& oven, const QString& identity) const {
    // An empty identity never matches, even if such an entry were stored.
    if (identity.isEmpty()) return std::nullopt;
    for (const StoredFields& s : readStore(path_))
        if (s.oven == oven && s.identity == identity) return s.fields;
    return std::nullopt;
}

void FieldStore::put(const QString& oven, const QString& identity, const QString& file,
                     const ReportFields& fields) {
    // The lock is taken before reading, so no other program can write between this read and the
    // write below and have its change lost.
    const StoreLock lock(path_);
    QVector<StoredFields> entries = readStore(path_);
    bool found = false;
    // Updates every matching entry, not just the first.
    for (StoredFields& s : entries)
        if (s.oven == oven && s.identity == identity) {
            s.file = file;
            s.fields = fields;
            s.pending = true;
            found = true;
        }
    // A new cycle is appended at the end, pending.
    if (!found) entries.append({oven, identity, file, fields, true});
    writeStore(path_, entries);
}

void FieldStore::markWritten(const QVector<StoredFields>& written) {
    // Returns without taking the lock when there is nothing to mark.
    if (written.isEmpty()) return;
    const StoreLock lock(path_);
    QVector<StoredFields> entries = readStore(path_);
    bool changed = false;
    for (StoredFields& s : entries)
        for (const StoredFields& w : written)
            if (s.pending && s.oven == w.oven && s.identity == w.identity && sameFields(s.fields, w.fields)) {
                s.pending = false;
                changed = true;
            }
    // The file is rewritten only when some entry actually changed.
    if (changed) writeStore(path_, entries);
}

} // namespace zunel::report
