#pragma once

#include "cycle/chartmodel.h"
#include "cycle/cyclelines.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace zunel {
class LanguageTable;
}

namespace zunel::cycle {

// The statistics pages as the loader leaves them: captions of labels and the visibility of the
// pictures, by control name. The state lives as long as the window: a load writes only what it
// computes, and what it does not write keeps the previous load's text.
struct StatisticsPanel {
    StatisticsPanel();

    QHash<QString, QString> captions;
    QHash<QString, bool> shown;
    int regulacjaMocyBar = 0;
    QString footerPicture; // "Olej", "Gaz" or "Prad": the picture FooterImage shows
    bool toolTabsEnabled = true;

    QString caption(const QString& name) const { return captions.value(name); }
    bool isShown(const QString& name) const { return shown.value(name); }
    void setCaption(const QString& name, const QString& text) { captions.insert(name, text); }
    void setShown(const QString& name, bool on) { shown.insert(name, on); }

    // Names in display order, for the window and the command-line output.
    static const QStringList& labelNames();
    static const QStringList& pictureNames();
};

// What a load leaves for the filter set-up and other readers.
struct LoadedValues {
    int heatingType = 0;
    int channelCount = 0;
    int burnerCount = 0;
    int elementCount = 0;
    double setPoint = 0;
};

// Turns the lines of one archive-form cycle file into the chart model and the statistics panel.
// Errors (a field that is not a number, a row too short, a date that does not exist) end the
// load with an Error; what was added before stays.
class CycleLoader {
public:
    using MessageSink = std::function<void(const QString&)>;

    CycleLoader(ChartModel& chart, StatisticsPanel& panel, LoadedValues& values,
                const LanguageTable& language, MessageSink message);

    // The whole load of the given lines (line 0 is the header). The series must be cleared.
    void WczytajWykres(const QStringList& lines, bool absoluteTime);
    void WczytajWykres(const CycleLines& lines, bool absoluteTime);

    // What a click on a cycle does with the lines it read: a file too short to hold a row the
    // loader reads (under four lines) gets language line 17 and no load. True when loaded.
    // Lines that are no cycle file (notCycleFileReason) raise an Error with the reason.
    bool load(const QStringList& lines, bool absoluteTime);
    bool load(const CycleLines& lines, bool absoluteTime);

    // Called now and then during a load with the lines done and the lines in all; returning
    // false stops the load with LoadCancelled.
    using Progress = std::function<bool(qsizetype done, qsizetype total)>;
    void setProgress(Progress progress) { progress_ = std::move(progress); }

private:
    ChartModel& chart_;
    StatisticsPanel& panel_;
    LoadedValues& values_;
    const LanguageTable& language_;
    MessageSink message_;
    Progress progress_;
};

// Why the lines are not a cycle file the loader can read, in words naming the line, or nothing.
// Line 1 is the first the loader reads and must carry a data row's first 61 fields; a stray CSV
// or a binary file fails here instead of at some field number deep inside the load.
std::optional<QString> notCycleFileReason(const QStringList& lines);
std::optional<QString> notCycleFileReason(const CycleLines& lines);

// Thrown out of a load whose progress callback asked it to stop.
struct LoadCancelled {};

// Elapsed-time label of a row s seconds after the first: "00:00", "mm:ss" or "h:mm:ss".
QString elapsedLabel(qint64 seconds);

// Rounds halves to the even neighbour, as the duty-cycle figure does.
qint64 roundHalfEven(double value);

} // namespace zunel::cycle
