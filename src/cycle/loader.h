#pragma once

#include "cycle/chartmodel.h"
#include "cycle/cyclelines.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

namespace zunel {
class LanguageTable;
}

namespace zunel::cycle {

// The figures of the statistics pages, in display order. The window's labels and the companion's
// JSON name each by its control name (controlName), which stays as the designer gave it.
enum class Stat {
    ProgrammedTime,  // Label1
    SetPoint,        // Label2
    Burners,         // PalnikStatus
    Consumption,     // Label3
    MeanDifference,  // SrRoznicaGrzania
    SetPointReached, // CzasOsiagnieciaLabel
    Duty1,           // Label11
    Duty2,           // Label12
    Duty3,           // Label5
    Duty4,           // Label4
    SwitchOns1,      // Label6
    SwitchOns2,      // Label7
    SwitchOns3,      // Label9
    SwitchOns4,      // Label10
    CoefficientZ1,   // WspZ1
};
inline constexpr int kStatCount = static_cast<int>(Stat::CoefficientZ1) + 1;

// The pictures and bars of the statistics pages that a cycle shows or hides, in display order.
enum class Mark {
    BurnerPicture,   // PalnikImg
    BurnerStatus,    // PalnikStatus
    SecondChannel,   // GrodzImg
    Airing,          // PrzewietrzanieImg
    PowerRegulation, // RegulacjaMocyImg
    PowerBar,        // regulacjaMocyBar
    OilPicture,      // Olej
    GasPicture,      // Gaz
    ElectricPicture, // Prad
    Footer,          // FooterImage
};
inline constexpr int kMarkCount = static_cast<int>(Mark::Footer) + 1;

// The statistics pages as a load leaves them: the text of each figure and whether each picture
// shows. A load starts from a fresh one, so nothing of an earlier cycle stays.
class StatisticsPanel {
public:
    StatisticsPanel();

    int regulacjaMocyBar = 0;
    QString footerPicture; // "Olej", "Gaz" or "Prad": the picture FooterImage shows
    bool toolTabsEnabled = true;

    const QString& caption(Stat s) const { return captions_[static_cast<std::size_t>(s)]; }
    bool isShown(Mark m) const { return shown_[static_cast<std::size_t>(m)]; }
    void setCaption(Stat s, const QString& text) { captions_[static_cast<std::size_t>(s)] = text; }
    void setShown(Mark m, bool on) { shown_[static_cast<std::size_t>(m)] = on; }
    bool operator==(const StatisticsPanel&) const = default;

    // The control names of the window's labels and pictures, which the companion prints as keys.
    static QString controlName(Stat s);
    static QString controlName(Mark m);
    // Every figure or picture in display order.
    static const std::array<Stat, kStatCount>& stats();
    static const std::array<Mark, kMarkCount>& marks();

private:
    std::array<QString, kStatCount> captions_;
    std::array<bool, kMarkCount> shown_{};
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
    void loadLines(const QStringList& lines, bool absoluteTime);
    void loadLines(const CycleLines& lines, bool absoluteTime);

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
    // The row pass over lines read as text or as bytes (see CycleLines::holdsBytes).
    template <class Lines> void readRows(const Lines& lines, bool absoluteTime);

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
