#pragma once

#include "report/cyclereport.h"

#include <QHash>
#include <QString>
#include <QVector>
#include <optional>

// What users typed about their cycles (product, coating line, paint batch, operator), kept in the
// program folder beside the cycle index: the index may be away, locked, damaged or rebuilt, and
// none of that may lose a word of it. Each cycle's fields are kept under its oven and its identity
// (cycle::cycleIdentity), never under its file name alone, so they never pass to another cycle.
// The index takes them from here (PlantIndex::takeFields) whenever it is reached.
namespace zunel::report {

struct StoredFields {
    QString oven;     // the oven folder's name
    QString identity; // cycle::cycleIdentity of the cycle's lines
    QString file;     // the file's name when the fields were given, for a person reading the file
    ReportFields fields;
    bool pending = true; // not yet known to be in the index
};

class FieldStore {
public:
    // The store of a program folder (with a trailing slash).
    explicit FieldStore(const QString& programFolder);
    // Where the fields are kept, for messages.
    const QString& path() const { return path_; }

    // Every entry. An unreadable store is an Error naming it (it is never replaced by an empty one).
    QVector<StoredFields> all() const;
    // The fields of one cycle; none when nothing was given for it.
    std::optional<ReportFields> find(const QString& oven, const QString& identity) const;
    // Keeps the fields of a cycle, replacing what was given for it before, marked pending until
    // the index has them. Written whole beside the old file and renamed over it. Throws Error.
    void put(const QString& oven, const QString& identity, const QString& file, const ReportFields& fields);
    // Marks entries as in the index, where their fields are still those given.
    void markWritten(const QVector<StoredFields>& written);

private:
    QString path_;
};

// The fields of every cycle of the store by fieldsKey(oven, identity), for work over many cycles.
QHash<QString, ReportFields> fieldsByCycle(const QVector<StoredFields>& entries);
QString fieldsKey(const QString& oven, const QString& identity);

// Whether any of the fields is given.
bool stated(const ReportFields& fields);

} // namespace zunel::report
