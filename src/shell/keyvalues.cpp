/*
 * Reads settings lines into numbered key/value pairs and writes one pair back as a line, without
 * trimming or escaping.
 */
#include "shell/keyvalues.h"

namespace zunel {

QVector<KeyValue> parseKeyValues(const QStringList& lines) {
    QVector<KeyValue> out;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        // Only a "#" in the first column marks a comment; "  #x" is kept as an entry.
        if (line.trimmed().isEmpty() || line.startsWith(u'#')) continue;
        const qsizetype eq = line.indexOf(u'=');
        out.append({i, eq < 0 ? QString() : line.left(eq).trimmed(),
                    eq < 0 ? QString() : line.mid(eq + 1).trimmed()});
    }
    return out;
}

QString keyValueLine(const QString& key, const QString& value) {
    return key + u'=' + value;
}

} // namespace zunel
