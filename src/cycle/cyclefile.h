#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <optional>
#include <QStringView>

// The cycle file format: one line per sample, fields separated by ";" in the archive (by "," with
// "." decimals as the controller writes them), line 0 a header, data rows recognised by field 0.
namespace zunel::cycle {

// Breaks a line into fields at every occurrence of the separator. The list is cleared first.
// An empty line gives no field; a line ending in a separator gives a trailing empty field only
// when the separator follows a non-empty field ("a;" -> a,"" but "a;;" -> a,"").
void splitAt(const QString& str, const QString& subStr, QStringList& list);

// Convenience form of splitAt with ";".
QStringList splitFields(const QString& line);

// Raw controller line to archive line: every "," becomes ";", then every "." becomes the
// decimal separator. The order matters when the separator is ",".
QString normaliseLine(const QString& line, QChar decimalSeparator);

// What a file goes through when it is imported or opened from the file dialog: every line
// normalised, then lower-cased (the import keeps its lines in a lower-case buffer).
// The lines are converted in place, so a caller that hands over its list pays for no copy.
QStringList convertRawLines(QStringList lines, QChar decimalSeparator);

// A data row's field 0 is exactly "0", "1", "2" or "3" (the heating type), compared as text.
bool isDataRow(const QStringList& fields);
// The same test on an unsplit archive line, without splitting it.
bool isDataRowLine(QStringView line);

// Whether a file was cut short in the middle of its last row (a copy or a write that stopped):
// that line is a data row with fewer fields than fullFields, what the file's first data row holds
// (fields counted as FieldView splits them; a reader that keeps only the leading fields compares
// at most that many). A cut file holds no whole cycle: the list, the reports and the index call
// it incomplete rather than rate what it holds. The reason, in the program's language, for a cut
// last line; none otherwise. line: the last line's index in the file.
std::optional<QString> cutShortReason(QStringView lastLine, qsizetype line, qsizetype fullFields);
// The same over a file's lines.
std::optional<QString> cutShortReason(const QStringList& lines);

// Field access for readers: an index beyond the row raises the list index error, a field that
// is not a number raises an error naming the text.
const QString& field(const QStringList& fields, qsizetype index);
int wholeField(const QStringList& fields, qsizetype index);
double decimalField(const QStringList& fields, qsizetype index);

// The largest file taken for a cycle: a week of readings every second is about 150 MB. Anything
// larger is named and passed over by the index rather than read into memory on every core.
inline constexpr qint64 kCycleFileLimit = 512LL * 1024 * 1024;

// Reads a cycle file into lines (byte-order mark honoured; otherwise UTF-8 or Windows-1250).
QStringList readCycleFile(const QString& path);

// Reads an archived cycle as the chart's cycle buffer holds it: in lower case.
QStringList readCycleBuffer(const QString& path);
// The same of a cycle file's bytes, already read whole.
QStringList cycleBufferOf(const QByteArray& bytes);

// Heating types carried in field 0.
enum class HeatingType { Oil = 0, Gas1 = 1, Gas2 = 2, Electric = 3 };

// Field numbers of a data row that several readers use.
namespace fields {
inline constexpr int HeatingType = 0, T1 = 1, T2 = 2, Hour = 3, Minute = 4, Second = 5, Consumption = 6,
                     ChannelCount = 7, WorkingChamber = 8, FirstExchanger = 9, Power = 9, PowerLevel = 11,
                     FirstBurnerState = 17, HeatingOutput1 = 28, Fan = 29, Airing = 30, HeatingOutput2 = 34,
                     Fan2 = 36, CuringMinutes = 44, CuringSeconds = 45, SetPoint = 48, BurnerCount = 49,
                     Year = 53, Month = 54, Day = 55, HasSecondChannel = 58, HasAiring = 59,
                     HasPowerRegulation = 60, FirstIdentification = 75, LastIdentification = 82,
                     ProbeCount = 83, Part1 = 84, Part2 = 85, RowWidth = 89;
}

// The header line a live recording writes: "m", then 1 to 88, with "l" in place of 6.
QString recordingHeader();

} // namespace zunel::cycle
