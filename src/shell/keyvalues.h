#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace zunel {

// The program's own small settings files beside Data.dat: one "key=value" a line, blank lines
// and lines starting with "#" passed over, written whole and atomically (text::writeLinesAtomic).
struct KeyValue {
    int line = 0; // from 0, for messages that name the line
    QString key;  // empty on a line without "="
    QString value;
};

QVector<KeyValue> parseKeyValues(const QStringList& lines);
QString keyValueLine(const QString& key, const QString& value);

} // namespace zunel
