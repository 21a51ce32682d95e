/*
 * SettingsFile holds the settings file's lines in memory. load fills them through the program-file
 * reader, the getters read fixed line positions with safe fallbacks, the setters grow the buffer
 * as needed, and save writes the whole buffer back atomically.
 */
#include "shell/settings.h"

#include "shell/numbers.h"
#include "shell/textfile.h"

#include <QFileInfo>
#include <limits>

namespace zunel {

bool SettingsFile::load() {
    // Cleared first, so that a missing file leaves an empty buffer rather than stale lines.
    lines_.clear();
    if (!QFileInfo::exists(path_)) return false;
    lines_ = text::readProgramLines(path_);
    return true;
}

QString SettingsFile::languageCode() const {
    return lines_.value(LanguageLine);
}

int SettingsFile::recordingCounter() const {
    int counter = 0;
    if (lines_.size() > RecordingCounterLine && num::tryToInt(lines_.at(RecordingCounterLine), counter))
        return counter;
    return 0;
}

void SettingsFile::setRecordingCounter(int counter) {
    setLine(RecordingCounterLine, num::formatInt(counter));
}

int SettingsFile::nextRecordingCounter(int counter) {
    // For example, 41 gives 42, while -3 or the largest int gives 1.
    return counter < 0 || counter == std::numeric_limits<int>::max() ? 1 : counter + 1;
}

bool SettingsFile::hasServiceCode(const QString& code) const {
    return lines_.size() > ServiceCodeLine && !code.isEmpty() && lines_.at(ServiceCodeLine) == code;
}

void SettingsFile::setLine(int index, const QString& value) {
    while (lines_.size() <= index || lines_.size() <= RecordingCounterLine)
        lines_.append(lines_.size() == RecordingCounterLine ? QStringLiteral("0") : QString());
    lines_[index] = value;
}

void SettingsFile::save() const {
    text::writeLinesAtomic(path_, lines_);
}

} // namespace zunel
