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
        entries.append(QJsonObject{{QStringLiteral("path"), it.key()},
                                   {QStringLiteral("size"), e.size},
                                   {QStringLiteral("modified"), e.modified.toMSecsSinceEpoch()},
                                   {QStringLiteral("programmed"), e.programmed},
                                   {QStringLiteral("atTemperature"), temperatures}});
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
