/*
 * Checks names for folders under the archive's data folder, and turns a cycle's controller
 * identification fields into such a name. decodeOvenIdentifier depends on isOvenName, which builds
 * on isPlainFolderName. withoutLiveRecordings drops only exact matches of the live recordings'
 * folder name.
 */
#include "archive/ovenid.h"

#include "shell/numbers.h"

namespace zunel::archive {

bool isPlainFolderName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    if (name.endsWith(u'.') || name.endsWith(u' ')) return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' ||
            c == u'"' || c == u'<' || c == u'>' || c == u'|')
            return false;
    }
    static const QStringList reserved = {QStringLiteral("con"), QStringLiteral("prn"), QStringLiteral("aux"),
                                         QStringLiteral("nul")};
    // Only the text before the first dot is checked against device names, so "aux.csv" and "Con.1"
    // fail as "aux" and "con".
    const QString stem = name.section(u'.', 0, 0).toLower();
    if (reserved.contains(stem)) return false;
    // Device names ending in one digit fail: "com1" and "LPT9" do, but "com10" has a
    // five-character stem and passes.
    if (stem.size() == 4 &&
        (stem.startsWith(QLatin1String("com")) || stem.startsWith(QLatin1String("lpt"))) && stem[3].isDigit())
        return false;
    return true;
}

bool isOvenName(const QString& name) {
    return isPlainFolderName(name) && !name.startsWith(u'.');
}

QString decodeOvenIdentifier(const QStringList& fields) {
    const QString unknown = QStringLiteral("0");
    if (fields.size() < 83) return unknown;
    QString id;
    for (int f = 75; f <= 82; ++f) {
        const QString& text = fields.at(f);
        if (text.size() > 2) {
            if (text.size() >= 4) id += text.at(3);
            id += text.at(1);
        } else if (f >= 79 && text.size() == 2) {
            id += text.at(1);
        }
    }
    int asNumber = 0;
    // An id that num::tryToInt accepts as a number, such as "1234567", counts as unidentified.
    if (num::tryToInt(id, asNumber)) return unknown;
    id = id.toLower();
    if (id.size() < 7 || !isOvenName(id)) return unknown;
    return id;
}

QString liveRecordingsFolder() {
    return QStringLiteral("Temp");
}

QStringList withoutLiveRecordings(const QStringList& names) {
    QStringList out;
    for (const QString& name : names)
        if (name != liveRecordingsFolder()) out.append(name);
    return out;
}

} // namespace zunel::archive
