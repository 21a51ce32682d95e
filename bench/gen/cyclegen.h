#pragma once

// Seeded generator of cycle files as an oven controller records them: for benchmarks, tests and a
// demo archive to click through. The same CyclePlan (seed included) always gives the same bytes, on any
// machine and in any time zone.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

namespace zunel::gen {

// raw: as the controller writes it on its data drive ("," between fields, "." as decimal mark).
// archive: as the oven folders hold it (";" between fields, CyclePlan::decimalSeparator as decimal mark).
enum class CycleForm { Raw, Archive };

// Everything that shapes one generated cycle. Fields that do not apply to the heating type are
// ignored (burners for electric ovens, power regulation for fuel-fired ones). generateCycle throws
// std::invalid_argument naming the offending value when one is out of range.
struct CyclePlan {
    quint32 seed = 1;

    int heatingType = 1; // 0 oil burners, 1 or 2 gas burners, 3 electric heaters
    int burnerCount = 2; // 1..8, fuel-fired ovens only
    bool secondChannel = false;
    bool airing = false;
    bool powerRegulation = false; // electric ovens only
    int partProbes = 0;           // 0..2
    int channelCount = 2;         // chamber sensors as the controller reports them, 0..4

    double setPoint = 180.0; // °C, written with one decimal
    int curingMinutes = 45;  // the programmed curing time
    int curingSeconds = 0;   // 0..59
    double ambient = 20.0;   // °C at the start of the cycle

    // Wall-clock time of the first row, taken as written (no time zone, no daylight saving jumps).
    QDateTime start{QDate(2024, 3, 7), QTime(6, 0)};
    int intervalSeconds = 5; // between rows, >= 1

    // The controller heats during heat-up and hold, then switches the heating off for the cool-down.
    // rowCount 0 derives the length from the three phases; a positive rowCount fixes it instead,
    // keeping heat-up and cool-down (each at most a third of the cycle) and stretching the hold.
    int heatUpSeconds = 25 * 60;
    int holdSeconds = 45 * 60;
    int coolDownSeconds = 20 * 60;
    int rowCount = 0;

    // Lower case letters, digits, "_" and "-", 7 to 16 characters, not an integer: the identifier
    // the import files the cycle under.
    QString ovenId = QStringLiteral("pieca01x");

    CycleForm form = CycleForm::Archive;
    QChar decimalSeparator = QLatin1Char('.'); // archive form only: "." or ","
};

// Number of data rows generateCycle makes for these settings (after validation).
int rowCountOf(const CyclePlan& plan);

// Header line plus one data row per sample, 89 fields each, without line ends. The heating outputs
// (fields 28 and 34) follow the lead burner or heater bank of the first and second channel; the fan
// runs all cycle; airing comes in bursts and then through the cool-down. Burner states: 5 on the row
// a burner switches on, 2 while it burns, 3 on the row it stops, 7 and then 4 for a failed ignition
// and its lock-out, 1 on the first row of the cool-down, 6 on the last row, 0 otherwise.
QStringList generateCycle(const CyclePlan& plan);

// The texts of fields 75 to 82 that carry id. Throws std::invalid_argument for an id the import
// could not give back (see CyclePlan::ovenId).
QStringList encodeOvenIdentifier(const QString& id);

// Writes lines as a cycle file: ASCII, CR LF after every line, no byte-order mark. The file is
// written under a temporary name and renamed, so a reader never sees half a file. Throws
// an error (a std::runtime_error) naming the path on failure.
void writeCycleFile(const QString& path, const QStringList& lines);

struct DemoArchiveResult {
    QStringList ovens;   // folder names, one per oven
    QStringList written; // paths of the files written
    QStringList skipped; // paths that already existed and were left alone
};

// Fills dataDir (the program's Data folder) with three ovens, one oil, one gas and one electric,
// each with cycles over the 30 days before today and today, in archive form with decimalSeparator.
// Existing files are never overwritten; what is missing is written with the same content as in an
// empty folder.
DemoArchiveResult writeDemoArchive(const QString& dataDir, const QDate& today, quint32 seed,
                                   QChar decimalSeparator = QLatin1Char('.'));

// The lines of one cycle of that archive, as writeDemoArchive writes its file: oven 0 (oil), 1 (gas)
// or 2 (electric), its file P<number>.
QStringList demoCycle(const QDate& today, quint32 seed, int oven, int number,
                      QChar decimalSeparator = QLatin1Char('.'));

} // namespace zunel::gen
