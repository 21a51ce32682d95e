#include "archive/summaries.h"

#include <memory>

#include "archive/curemeasures.h"
#include "archive/linereader.h"
#include "archive/ovenid.h"

#include "cycle/cyclefile.h"
#include "cycle/fieldview.h"
#include "shell/error.h"
#include "shell/language.h"
#include "shell/numbers.h"
#include "shell/textfile.h"
#include "shell/languagelines.h"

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

bool isOvenFolder(const QFileInfo& folder) {
    // Read-only is the folder's own mode, not what the current user may do: root may write anywhere.
    const bool readOnly = !(folder.permissions() & QFileDevice::WriteOwner);
    return isOvenName(folder.fileName()) && folder.isDir() && !folder.isSymLink() && !folder.isHidden() &&
           !readOnly && folder.isWritable();
}

QStringList listOvens(const QString& dataFolder) {
    QStringList ovens;
    for (const QString& name : sortedEntries(dataFolder, QDir::Dirs | QDir::Hidden | QDir::System))
        if (isOvenFolder(QFileInfo(QDir(dataFolder).filePath(name)))) ovens.append(name);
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

namespace {

// The fields a summary reads: up to the date (53..55) of the first data row, clock time and
// consumption (3..6) of the last line. Nothing after them is kept, however long the line.
constexpr int kSummaryFields = f::Day + 1;

void summariseFrom(LineReader& reader, CycleSummary& s, const QDate& today, QString* message) {
    reader.keepFields(kSummaryFields);
    const std::optional<QString> head = firstDataRow(reader);
    if (!head) {
        if (message) *message = s.fileName;
        return;
    }
    const FieldView first(*head);
    // A first row too short to carry the clock time, the set point and the date is no cycle
    // the list can show; it is named like a file without data rows.
    if (first.size() < kSummaryFields) {
        if (message) *message = s.fileName;
        return;
    }
    s.startTime = first.at(f::Hour).toString() + u':' + first.at(f::Minute).toString();
    s.setTemperature = first.at(f::SetPoint).toString();
    const std::optional<QDate> date = rowDate(first);
    if (date) {
        s.startDate = *date;
        const auto h = wholeAt(first, f::Hour), m = wholeAt(first, f::Minute);
        if (h && m) s.start = CycleRecord{date->year(), date->month(), date->day(), *h, *m};
    } else {
        s.startDate = today;
        if (message) *message = s.fileName;
    }

    const std::optional<QString> tail = reader.lastLine();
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
}

} // namespace

namespace {

// The summary of the file at path, read by the reader open() gives.
template <class Open>
CycleSummary summariseWith(const QString& path, Open&& open, const QDate& today, QString* message) {
    CycleSummary s;
    s.fileName = QFileInfo(path).fileName();
    s.number = cycleNumber(s.fileName);
    try {
        const std::unique_ptr<LineReader> reader = open();
        summariseFrom(*reader, s, today, message);
    } catch (const Error&) {
        // A file that cannot be read is named and left with an empty summary, like one without
        // data rows: the other files of the oven are summarised as usual.
        CycleSummary empty;
        empty.fileName = s.fileName;
        empty.number = s.number;
        s = empty;
        if (message) *message = s.fileName;
    }
    return s;
}

} // namespace

CycleSummary summariseCycle(const QString& path, const QDate& today, QString* message) {
    return summariseWith(path, [&] { return std::make_unique<LineReader>(path); }, today, message);
}

CycleSummary summariseCycleBytes(const QString& path, const QByteArray& bytes, const QDate& today,
                                 QString* message) {
    return summariseWith(path, [&] { return std::make_unique<LineReader>(bytes); }, today, message);
}

OvenScan scanOven(const QString& ovenFolder, const QDate& today, const LanguageTable& language,
                  const std::function<void(int, int)>& progress, CureMeasureCache* cache) {
    OvenScan scan;
    const QStringList files = listCycleFiles(ovenFolder);
    scan.summaries.reserve(files.size());
    const QDir dir(ovenFolder);
    for (int i = 0; i < files.size(); ++i) {
        QString flagged;
        const QString path = dir.filePath(files.at(i));
        scan.summaries.append(cache ? cache->summary(path, today, &flagged)
                                    : summariseCycle(path, today, &flagged));
        if (!flagged.isEmpty()) scan.messages.append(language.line(lang::MissingDateOrData) + flagged);
        if (progress) progress(i, static_cast<int>(files.size()));
    }
    return scan;
}

} // namespace zunel::archive
