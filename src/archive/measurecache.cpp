// The file behind CureMeasureCache: JSON, written by this program only.
#include "archive/curemeasures.h"

#include "cycle/setpoint.h"

#include "shell/error.h"
#include "shell/textfile.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <cmath>
#include <limits>
#include <optional>

namespace zunel::archive {

namespace {

const QString kFormat = QStringLiteral("zunel cure measures");
constexpr int kVersion = 1;

// A JSON number that is a whole number within [low, high].
std::optional<qint64> whole(const QJsonValue& v, qint64 low, qint64 high) {
    if (!v.isDouble()) return std::nullopt;
    const double d = v.toDouble();
    if (!(d >= static_cast<double>(low) && d <= static_cast<double>(high)) || std::floor(d) != d)
        return std::nullopt;
    return static_cast<qint64>(d);
}

constexpr qint64 kIntMax = std::numeric_limits<int>::max();
constexpr qint64 kIntMin = std::numeric_limits<int>::min();
// Whole numbers a double carries exactly.
constexpr qint64 kExact = qint64(1) << 53;

// A set point as the file names it: the shortest text that reads back as the same number, so
// whole degrees stay "180" as they always were.
QString setPointKey(double setPoint) {
    return QString::number(setPoint, 'g', QLocale::FloatingPointShortest);
}

// A record as five whole numbers: year, month, day, hour, minute.
QJsonArray recordJson(const CycleRecord& r) {
    return QJsonArray{r.year, r.month, r.day, r.hour, r.minute};
}

std::optional<CycleRecord> recordFrom(const QJsonValue& v) {
    const QJsonArray a = v.toArray();
    if (!v.isArray() || a.size() != 5) return std::nullopt;
    int n[5];
    for (int i = 0; i < 5; ++i) {
        const auto x = whole(a.at(i), kIntMin, kIntMax);
        if (!x) return std::nullopt;
        n[i] = static_cast<int>(*x);
    }
    // Records are only made of dates that exist.
    if (!QDate(n[0], n[1], n[2]).isValid()) return std::nullopt;
    return CycleRecord{n[0], n[1], n[2], n[3], n[4]};
}

// A summary as the file keeps it. Only summaries read without a message are kept, so the start
// date is the file's own and always there; the other fields are left out when absent.
QJsonObject summaryJson(const CycleSummary& s) {
    QJsonObject o{{QStringLiteral("startDate"), s.startDate->toString(Qt::ISODate)},
                  {QStringLiteral("startTime"), s.startTime}};
    if (s.start) o.insert(QStringLiteral("start"), recordJson(*s.start));
    if (s.end) o.insert(QStringLiteral("end"), recordJson(*s.end));
    if (s.endTime) o.insert(QStringLiteral("endTime"), QJsonArray::fromStringList(*s.endTime));
    if (s.consumption) o.insert(QStringLiteral("consumption"), *s.consumption);
    if (s.setTemperature) o.insert(QStringLiteral("setTemperature"), *s.setTemperature);
    return o;
}

// The summary of an entry, or nothing when a field is not as summaryJson writes it.
std::optional<CycleSummary> summaryFrom(const QJsonObject& o) {
    CycleSummary s;
    const QJsonValue date = o.value(QStringLiteral("startDate")), time = o.value(QStringLiteral("startTime"));
    if (!date.isString() || !time.isString()) return std::nullopt;
    s.startDate = QDate::fromString(date.toString(), Qt::ISODate);
    if (!s.startDate->isValid()) return std::nullopt;
    s.startTime = time.toString();
    for (const auto& [key, record] :
         {std::pair{QStringLiteral("start"), &s.start}, {QStringLiteral("end"), &s.end}}) {
        if (!o.contains(key)) continue;
        *record = recordFrom(o.value(key));
        if (!*record) return std::nullopt;
    }
    if (o.contains(QStringLiteral("endTime"))) {
        const QJsonValue v = o.value(QStringLiteral("endTime"));
        const QJsonArray a = v.toArray();
        if (!v.isArray() || a.size() != 3) return std::nullopt;
        QStringList parts;
        for (const QJsonValue& part : a) {
            if (!part.isString()) return std::nullopt;
            parts << part.toString();
        }
        s.endTime = parts;
    }
    for (const auto& [key, text] : {std::pair{QStringLiteral("consumption"), &s.consumption},
                                    {QStringLiteral("setTemperature"), &s.setTemperature}}) {
        if (!o.contains(key)) continue;
        if (!o.value(key).isString()) return std::nullopt;
        *text = o.value(key).toString();
    }
    return s;
}

} // namespace

bool CureMeasureCache::readFrom(const QString& cacheFile, QString* refusal) {
    if (!QFileInfo::exists(cacheFile) && !QFileInfo(cacheFile).isSymLink()) return false;
    QByteArray bytes;
    try {
        // A FIFO there would hold the window at its first listing, a link to a device would read
        // without end: only a regular file of a sane size is read.
        bytes = text::readProgramFile(cacheFile);
    } catch (const Error& e) {
        if (refusal) *refusal = e.text();
        return false;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return false;
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("format")).toString() != kFormat ||
        whole(root.value(QStringLiteral("version")), kVersion, kVersion) != kVersion ||
        !root.value(QStringLiteral("entries")).isArray())
        return false;

    // Every entry is checked before any is taken: one odd entry says the file is not ours.
    QHash<QString, Entry> read;
    for (const QJsonValue& value : root.value(QStringLiteral("entries")).toArray()) {
        if (!value.isObject()) return false;
        const QJsonObject o = value.toObject();
        const QString path = o.value(QStringLiteral("path")).toString();
        const auto size = whole(o.value(QStringLiteral("size")), 0, kExact);
        const auto modified = whole(o.value(QStringLiteral("modified")), -kExact, kExact);
        const auto programmed = whole(o.value(QStringLiteral("programmed")), -1, kIntMax);
        const QJsonValue temperatures = o.value(QStringLiteral("atTemperature"));
        if (path.isEmpty() || !size || !modified || !programmed || !temperatures.isObject() ||
            read.contains(path))
            return false;
        Entry e;
        e.size = *size;
        e.modified = QDateTime::fromMSecsSinceEpoch(*modified, Qt::UTC);
        e.programmed = static_cast<int>(*programmed);
        const QJsonObject t = temperatures.toObject();
        for (auto it = t.begin(); it != t.end(); ++it) {
            bool ok = false;
            const double setPoint = it.key().toDouble(&ok);
            const auto seconds = whole(it.value(), kIntMin, kIntMax);
            if (!ok || !std::isfinite(setPoint) || it.key() != setPointKey(setPoint) || !seconds)
                return false;
            // Set points that are none were measured by an older program; they are never asked for.
            if (cycle::isSetPoint(setPoint)) e.atTemperature.insert(setPoint, static_cast<int>(*seconds));
        }
        // Written by a program that kept no summaries: the summary is read from the cycle.
        if (o.contains(QStringLiteral("summary"))) {
            const QJsonValue summary = o.value(QStringLiteral("summary"));
            if (!summary.isObject()) return false;
            e.summary = summaryFrom(summary.toObject());
            if (!e.summary) return false;
        }
        read.insert(path, e);
    }
    // Measures made in this run are newer than the file's.
    for (auto it = read.begin(); it != read.end(); ++it)
        if (!entries_.contains(it.key())) entries_.insert(it.key(), it.value());
    return true;
}

bool CureMeasureCache::writeTo(const QString& cacheFile) {
    if (!changed_) return true;
    QJsonArray entries;
    for (auto it = entries_.cbegin(); it != entries_.cend(); ++it) {
        const Entry& e = it.value();
        // Files gone or changed since they were measured would only ever be measured again.
        const QFileInfo info(it.key());
        if (!info.exists() || info.size() != e.size || info.lastModified() != e.modified) continue;
        QJsonObject temperatures;
        for (auto t = e.atTemperature.cbegin(); t != e.atTemperature.cend(); ++t)
            temperatures.insert(setPointKey(t.key()), t.value());
        QJsonObject entry{{QStringLiteral("path"), it.key()},
                          {QStringLiteral("size"), e.size},
                          {QStringLiteral("modified"), e.modified.toMSecsSinceEpoch()},
                          {QStringLiteral("programmed"), e.programmed},
                          {QStringLiteral("atTemperature"), temperatures}};
        if (e.summary) entry.insert(QStringLiteral("summary"), summaryJson(*e.summary));
        entries.append(entry);
    }
    const QJsonObject root{{QStringLiteral("format"), kFormat},
                           {QStringLiteral("version"), kVersion},
                           {QStringLiteral("entries"), entries}};
    try {
        text::writeBytesAtomic(cacheFile, QJsonDocument(root).toJson(QJsonDocument::Compact));
    } catch (const Error&) {
        return false;
    }
    changed_ = false;
    return true;
}

} // namespace zunel::archive
