/*
 * Reads cycle files into lines, converts the controller's comma form to the archive's semicolon
 * form, splits lines into fields and tests rows. Readers get lines from readCycleFile or one of
 * the lower-casing buffer forms. They pick data rows with isDataRow or isDataRowLine, then take
 * fields by index through field, wholeField and decimalField. cutShortReason checks the last line
 * against the first data row.
 */
#include "cycle/cyclefile.h"
#include "shell/texts.h"

#include "shell/error.h"
#include "shell/numbers.h"
#include "shell/textfile.h"

namespace zunel::cycle {

void splitAt(const QString& str, const QString& subStr, QStringList& list) {
    list.clear();
    const qsizetype n = str.size();
    const qsizetype sepLen = subStr.size();
    // An empty string gives an empty list. An empty separator is never searched for, since pos
    // could not advance; the whole string becomes one field.
    if (n == 0) return;
    if (sepLen == 0) {
        list.append(str);
        return;
    }
    qsizetype pos = 0;
    while (pos < n) {
        const qsizetype found = str.indexOf(subStr, pos);
        if (found < 0) {
            list.append(str.mid(pos));
            return;
        }
        // A separator right at pos gives an empty field. So ";" alone gives one empty field, and
        // ";a" gives "" then "a".
        if (found == pos) {
            list.append(QString());
            pos += sepLen;
        } else {
            list.append(str.mid(pos, found - pos));
            pos = found + sepLen;
            // This adds the trailing empty field only after a non-empty one: "a;" gives "a", "".
            if (pos == n) list.append(QString());
        }
    }
}

QStringList splitFields(const QString& line) {
    QStringList out;
    splitAt(line, QStringLiteral(";"), out);
    return out;
}

QString normaliseLine(const QString& line, QChar decimalSeparator) {
    QString out = line;
    out.replace(u',', u';');
    out.replace(u'.', decimalSeparator);
    return out;
}

QStringList convertRawLines(QStringList lines, QChar decimalSeparator) {
    for (QString& line : lines) {
        // These are the same two replacements as normaliseLine, in the same order. With ',' as the
        // decimal separator, "1,2.5" becomes "1;2,5".
        line.replace(u',', u';');
        line.replace(u'.', decimalSeparator);
        line = std::move(line).toLower();
    }
    return lines;
}

namespace {
bool isHeatingTypeText(QStringView f) {
    return f.size() == 1 && f[0] >= u'0' && f[0] <= u'3';
}
} // namespace

bool isDataRow(const QStringList& fields) {
    return !fields.isEmpty() && isHeatingTypeText(fields.first());
}

bool isDataRowLine(QStringView line) {
    const qsizetype sep = line.indexOf(u';');
    return isHeatingTypeText(sep < 0 ? line : line.left(sep));
}

std::optional<QString> cutShortReason(QStringView lastLine, qsizetype line, qsizetype fullFields) {
    if (!isDataRowLine(lastLine)) return std::nullopt;
    const qsizetype fields = lastLine.count(u';') + 1;
    if (fields >= fullFields) return std::nullopt;
    // The line is reported 1-based, hence line + 1.
    return texts::tr("The file ends in the middle of a row (line %1 holds %2 of %3 fields): it was cut short, "
                     "so the cycle is incomplete and is not rated.")
        .arg(line + 1)
        .arg(fields)
        .arg(fullFields);
}

std::optional<QString> cutShortReason(const QStringList& lines) {
    for (qsizetype i = 1; i < lines.size() - 1; ++i)
        if (isDataRowLine(lines.at(i)))
            return cutShortReason(lines.last(), lines.size() - 1, lines.at(i).count(u';') + 1);
    return std::nullopt;
}

const QString& field(const QStringList& fields, qsizetype index) {
    if (index < 0 || index >= fields.size()) throw listIndexError(index);
    return fields.at(index);
}

int wholeField(const QStringList& fields, qsizetype index) {
    return num::toInt(field(fields, index));
}

double decimalField(const QStringList& fields, qsizetype index) {
    return num::toDouble(field(fields, index));
}

QStringList readCycleFile(const QString& path) {
    return text::readLines(path);
}

namespace {
QStringList lowered(QStringList lines) {
    for (QString& line : lines)
        line = line.toLower();
    return lines;
}
} // namespace

QStringList readCycleBuffer(const QString& path) {
    return lowered(readCycleFile(path));
}

QStringList cycleBufferOf(const QByteArray& bytes) {
    return lowered(text::bytesToLines(bytes));
}

// Each step adds one field, so the result holds 89 fields: "m;1;2;3;4;5;l;7;…;88".
QString recordingHeader() {
    QString header = QStringLiteral("m");
    for (int i = 1; i <= 88; ++i) {
        header += u';';
        header += i == 6 ? QStringLiteral("l") : QString::number(i);
    }
    return header;
}

} // namespace zunel::cycle
