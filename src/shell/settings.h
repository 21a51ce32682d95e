#pragma once

#include <QString>
#include <QStringList>

namespace zunel {

// The service code that unlocks the service controls when it stands on line 2 of the settings
// file. It is a setting with a default, handed to the window at start-up, not a literal in logic.
inline constexpr char16_t kDefaultServiceCode[] = u"SV";

// The settings file Data.dat: line 0 language code, line 1 recording counter, line 2 optional
// service code, later lines kept as they are. Held whole in memory and written back whole.
class SettingsFile {
public:
    // The file's lines by what they hold.
    enum Line : int { LanguageLine = 0, RecordingCounterLine = 1, ServiceCodeLine = 2 };

    explicit SettingsFile(QString path = {}) : path_(std::move(path)) {}

    void setPath(const QString& path) { path_ = path; }
    const QString& path() const { return path_; }

    // Reads the file into the buffer; false (buffer emptied) when there is no such file.
    // Throws Error when the file exists but cannot be read.
    bool load();
    // Shown at start-up when there is no settings file.
    static QString missingFileText() { return QStringLiteral("Error no settings data"); }

    const QStringList& lines() const { return lines_; }
    bool isEmpty() const { return lines_.isEmpty(); }

    // Line 0, or empty text when the buffer has none.
    QString languageCode() const;
    // Line 1 as a whole number. A missing or unreadable counter counts as 0 so that a damaged
    // file never stops the program; the line itself is left as it is until a recording sets it.
    int recordingCounter() const;
    // The counter a new recording takes after `counter`: one more, and 1 again past the largest
    // value a counter holds or after a negative one (which no recording writes), so a damaged
    // settings file can neither overflow it nor name a recording "-5.csv".
    static int nextRecordingCounter(int counter);
    // True when line 2 exists and equals the code.
    bool hasServiceCode(const QString& code) const;

    // Sets one line. A buffer shorter than that grows: a missing line 1 becomes "0" (a valid
    // counter), other missing lines become empty, so the file written next is always readable.
    void setLine(int index, const QString& value);
    void setLanguageCode(const QString& code) { setLine(LanguageLine, code); }
    void setRecordingCounter(int counter);

    // Writes every line of the buffer (CR LF), creating the file if needed. The old file stays
    // complete until the new one is fully on disk. Throws Error on failure.
    void save() const;

private:
    QString path_;
    QStringList lines_;
};

} // namespace zunel
