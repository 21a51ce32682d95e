// How CureMeasureCache hands its entries to a store and takes them back: JSON, written by this
// program only.
#include "archive/curemeasures.h"

#include "cycle/setpoint.h"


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

bool CureMeasureCache::take(const Kept& kept) {
    if (entries_.contains(kept.path)) return true;
    // Every part is checked before any is taken: one odd part says the facts are not ours.
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(kept.facts, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject() || kept.path.isEmpty() || kept.size < 0)
        return false;
    const QJsonObject o = doc.object();
    const auto programmed = whole(o.value(QStringLiteral("programmed")), -1, kIntMax);
    const QJsonValue temperatures = o.value(QStringLiteral("atTemperature"));
    if (!programmed || !temperatures.isObject()) return false;
    Entry e;
    e.size = kept.size;
    e.modified = QDateTime::fromMSecsSinceEpoch(kept.modified, Qt::UTC);
    e.programmed = static_cast<int>(*programmed);
    const QJsonObject t = temperatures.toObject();
    for (auto it = t.begin(); it != t.end(); ++it) {
        bool ok = false;
        const double setPoint = it.key().toDouble(&ok);
        const auto seconds = whole(it.value(), kIntMin, kIntMax);
        if (!ok || !std::isfinite(setPoint) || it.key() != setPointKey(setPoint) || !seconds) return false;
        // Set points that are none were measured by an older program; they are never asked for.
        if (cycle::isSetPoint(setPoint)) e.atTemperature.insert(setPoint, static_cast<int>(*seconds));
    }
    if (o.contains(QStringLiteral("summary"))) {
        const QJsonValue summary = o.value(QStringLiteral("summary"));
        if (!summary.isObject()) return false;
        e.summary = summaryFrom(summary.toObject());
        if (!e.summary) return false;
    }
    entries_.insert(kept.path, e);
    return true;
}

std::optional<CureMeasureCache::Kept> CureMeasureCache::kept(const QString& path) const {
    const auto it = entries_.constFind(path);
    if (it == entries_.constEnd()) return std::nullopt;
    const Entry& e = *it;
    QJsonObject temperatures;
    for (auto t = e.atTemperature.cbegin(); t != e.atTemperature.cend(); ++t)
        temperatures.insert(setPointKey(t.key()), t.value());
    QJsonObject facts{{QStringLiteral("programmed"), e.programmed},
                      {QStringLiteral("atTemperature"), temperatures}};
    if (e.summary) facts.insert(QStringLiteral("summary"), summaryJson(*e.summary));
    return Kept{path, e.size, e.modified.toMSecsSinceEpoch(), QJsonDocument(facts).toJson(QJsonDocument::Compact)};
}

QVector<CureMeasureCache::Kept> CureMeasureCache::takeChanged() {
    QVector<Kept> out;
    for (const QString& path : std::as_const(changed_)) {
        // A file gone or changed since it was measured would only ever be measured again.
        const QFileInfo info(path);
        const Entry& e = entries_[path];
        if (!info.exists() || info.size() != e.size || info.lastModified() != e.modified) continue;
        if (auto k = kept(path)) out.append(std::move(*k));
    }
    changed_.clear();
    return out;
}

} // namespace zunel::archive
