#include "archive/summaries.h"

#include "archive/linereader.h"

#include "cycle/cyclefile.h"
#include "cycle/fieldview.h"
#include "shell/error.h"
#include "shell/language.h"
#include "shell/numbers.h"
#include "shell/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zunel::archive {

namespace {

using cycle::FieldView;
using cycle::rowDate;
using cycle::wholeAt;
namespace f = cycle::fields;

QStringList sortedEntries(const QString& folder, QDir::Filters filters, const QStringList& nameFilters = {}) {
    QDir dir(folder);
    QStringList names =
        dir.entryList(nameFilters, filters | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    // Name order as the controller's PC shows it; equal names differing only in case keep a fixed order.
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

} // namespace

QStringList listOvens(const QString& dataFolder) {
    QStringList ovens;
    for (const QString& name : sortedEntries(dataFolder, QDir::Dirs | QDir::Hidden | QDir::System)) {
        const QFileInfo info(QDir(dataFolder).filePath(name));
        // Only plain folders: hidden, read-only or linked ones are not ovens.
        if (info.isSymLink() || info.isHidden() || !info.isWritable()) continue;
        ovens.append(name);
    }
    return ovens;
}

QStringList listCycleFiles(const QString& ovenFolder) {
    return sortedEntries(ovenFolder, QDir::Files, {QStringLiteral("*.csv")});
}

QString cycleNumber(const QString& fileName) {
    QString n = fileName;
    n.remove(QStringLiteral(".csv"));
    n.remove(u'P');
    return n;
}

CycleSummary summariseCycle(const QString& path, const QDate& today, QString* message) {
    CycleSummary s;
    s.fileName = QFileInfo(path).fileName();
    s.number = cycleNumber(s.fileName);
    std::optional<LineReader> reader;
    try {
        reader.emplace(path);
    } catch (const Error&) {
        if (message) *message = s.fileName;
        return s;
    }
    const std::optional<QString> head = firstDataRow(*reader);
    if (!head) {
        if (message) *message = s.fileName;
        return s;
    }
    const FieldView first(*head);
    s.startTime = first.at(f::Hour).toString() + u':' +
                  (first.size() > f::Minute ? first.at(f::Minute).toString() : QString());
    if (first.size() > f::SetPoint) s.setTemperature = first.at(f::SetPoint).toString();
    const std::optional<QDate> date = rowDate(first);
    if (date) {
        s.startDate = *date;
        const auto h = wholeAt(first, f::Hour), m = wholeAt(first, f::Minute);
        if (h && m) s.start = CycleRecord{date->year(), date->month(), date->day(), *h, *m};
    } else {
        s.startDate = today;
        if (message) *message = s.fileName;
    }

    const std::optional<QString> tail = lastLine(reader->file());
    if (tail && cycle::isDataRowLine(*tail)) {
        const FieldView last(*tail);
        if (last.size() > f::Consumption) {
            s.endTime = QStringList{last.at(f::Hour).toString(), last.at(f::Minute).toString(),
                                    last.at(f::Second).toString()};
            s.consumption = last.at(f::Consumption).toString();
        }
        const auto h = wholeAt(last, f::Hour), m = wholeAt(last, f::Minute);
        // A cycle that runs past midnight ends on the date of its last line.
        const std::optional<QDate> endDate = rowDate(last);
        const QDate day =
            endDate ? *endDate : (s.start ? QDate(s.start->year, s.start->month, s.start->day) : QDate());
        if (h && m && day.isValid() && s.start)
            s.end = CycleRecord{day.year(), day.month(), day.day(), *h, *m};
    }
    return s;
}

OvenScan scanOven(const QString& ovenFolder, const QDate& today, const LanguageTable& language,
                  const std::function<void(int, int)>& progress) {
    OvenScan scan;
    const QStringList files = listCycleFiles(ovenFolder);
    scan.summaries.reserve(files.size());
    const QDir dir(ovenFolder);
    for (int i = 0; i < files.size(); ++i) {
        QString flagged;
        scan.summaries.append(summariseCycle(dir.filePath(files.at(i)), today, &flagged));
        if (!flagged.isEmpty()) scan.messages.append(language.line(45) + flagged);
        if (progress) progress(i, static_cast<int>(files.size()));
    }
    return scan;
}

} // namespace zunel::archive
