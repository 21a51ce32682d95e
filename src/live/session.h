#pragma once

#include "analysis/curewindow.h"
#include "live/alarms.h"
#include "live/diagram.h"
#include "live/linksetup.h"
#include "live/linkstate.h"
#include "live/livecure.h"
#include "live/poller.h"
#include "live/recording.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <array>
#include <optional>

class QTimer;

namespace zunel {
class Platform;
class SettingsFile;
} // namespace zunel

namespace zunel::live {

// The register the controller's block starts at unless the service controls say otherwise.
inline constexpr int kDefaultFirstRegister = 200;

// One set of readings as the window shows it: on the chart, in the read-out strip and on the
// chamber drawing.
struct LiveReading {
    QDateTime at;
    // The readings broke off before this one (a missed second, a lost link, Disconnect): the
    // chart leaves a hole rather than joining the two sides.
    bool afterGap = false;
    // A good reply's nine registers in tenths of a degree, or test mode's ten made-up readings
    // in whole degrees; exactly one of the two.
    std::optional<std::array<quint16, kChannelCount>> registers;
    std::optional<std::array<int, 10>> testReadings;
    // The chamber's points ranked, with the largest spread of the session so far.
    DiagramView diagram;
};

// One oven watched live: the serial link and its poller, the one-second tick, the alarms and their
// events file, the recording of every good reply (its number kept in the settings file), the link
// kept in the program folder's connection file, the live Cure Index and the largest spread. It
// shows nothing: what the window shows comes out as signals, so it runs and is tested without a
// display. Boxes go through the platform, as everywhere else.
class LiveSession : public QObject {
    Q_OBJECT
public:
    LiveSession(Platform& platform, SettingsFile& settings, QObject* parent = nullptr);

    void setProgramFolder(const QString& folder) { programFolder_ = folder; }

    // The link kept from the last run, given to the poller; a damaged file is said in a message
    // and its defaults taken.
    void loadLinkSetup();
    // Opens the port as the program starts. A port that cannot be opened is said as the link's
    // problem, and in a box unless the user chose not to see it again.
    void openPortAtStart();
    LinkSetup linkSetup() const;
    // The link changes at once and is kept for the next run, also when the port does not open
    // with it: the user may plug the adapter in later.
    void applyLinkSetup(const LinkSetup& setup);
    // The register block's start address as typed (checked at each tick, where a bad one stops
    // polling with a word).
    void setFirstAddress(const QString& text) { firstAddress_ = text; }
    // Test mode: every tick while polling makes up ten readings besides asking the controller.
    void setTestMode(bool on) { testMode_ = on; }

    bool polling() const { return polling_; }
    // Connect: opens the port, starts a new session and its recording. False, with the reason
    // in a box, when the port cannot be opened.
    bool start();
    // Disconnect: the recording ends, the port stays open for the next Connect.
    void stop();
    // One second: a request goes out while polling; the Cure Index counts the freshest readings.
    void tick();
    // A request ended: a good reply is recorded, shown and checked against the alarm limits.
    void replyArrived(const PollOutcome& outcome);
    // Test mode's readings: shown and counted, never recorded.
    void testReadingsArrived(const std::array<int, 10>& readings);

    // The curing window the Cure Index and test mode's curing lines use.
    void setCureWindow(const analysis::CureWindow& window) { cureWindow_ = window; }
    // The channel (0..8) each point of the chamber drawing shows.
    void setPointChannels(const std::array<int, 9>& channels) { pointChannels_ = channels; }
    void resetLargestSpread() { largestSpread_ = 0; }
    double largestSpread() const { return largestSpread_; }
    // Counts the freshest readings into the Cure Index once; a second call without new ones adds
    // nothing.
    void updateLiveCureIndex();
    const LiveCureIndex& liveCureIndex() const { return liveCure_; }

    // Starts a new recording file (Connect does, and "New recording" by hand).
    void newRecording();
    const RecordingFile& recording() const { return recording_; }
    int recordingCounter() const;

    const QList<Alarm>& unacknowledgedAlarms() const { return unacknowledged_; }
    // The operator has seen the alarms: the recording's events say so.
    void acknowledgeAlarms();

    // Says the link's state now; restate() also its counter (the program's language changed).
    void refreshLinkState();
    void restate();

    // The poller itself, for tests and tools that set the link up directly.
    ModbusPoller& poller() const { return *poller_; }

Q_SIGNALS:
    void readingArrived(const zunel::live::LiveReading& reading);
    // The link's state in words, with the age of the last reading; every second and at each change.
    void linkStateChanged(const zunel::live::LinkView& view);
    // The last reading became too old to pass for current, or a new one came.
    void valuesStaleChanged(bool stale);
    // The port could not be opened with the link set up: the error's own text.
    void portProblem(const QString& text);
    // The link counter as lines of text, after each request.
    void linkCounterChanged(const QString& text);
    void pollingChanged(bool polling);
    void recordingStarted(const QString& path, int number, const QDateTime& at);
    // reason is empty when the recording ended as it should (Disconnect, a new recording), and
    // says why when writing failed.
    void recordingStopped(qint64 rows, const QDateTime& at, const QString& reason);
    void cureIndexChanged();
    // Every alarm not yet acknowledged, the new ones last.
    void alarmRaised(const QList<zunel::live::Alarm>& unacknowledged);
    void alarmsAcknowledged();

private:
    void showLinkProblem(const QString& text);
    // The port would not open with the link set up: said as the link's problem.
    void portRefused(const QString& text);
    void showLinkCounter();
    void saveLinkSetup();
    void takeLinkSetup(const LinkSetup& setup);
    // Polling ends without the user: said as the link's problem.
    void stopPolling(const QString& why);
    void endPolling();
    void linkLost(const QString& why);
    void closeRecording(const QString& reason = {});
    void record(const std::array<quint16, kChannelCount>& registers, const QDateTime& at);
    void show(LiveReading reading, const int* values, int count);
    void raiseAlarms(const QList<Alarm>& alarms);
    void recordEvent(const QString& kind, const QString& text);

    Platform& platform_;
    SettingsFile& settings_;
    QString programFolder_;
    QString firstAddress_ = QString::number(kDefaultFirstRegister);
    bool testMode_ = false;
    bool polling_ = false;
    bool hideOpenErrorAtStart_ = false;
    QString linkProblem_;          // the last failure of the link, until a reading comes
    QElapsedTimer lastReading_;    // invalid before the session's first reading
    QElapsedTimer sessionClock_;   // since Connect, for the lost-link alarm before any reading
    bool valuesStale_ = false;     // the values on screen are too old to be current
    bool gapPending_ = false;      // the readings broke off; the next one starts after a gap
    bool readingSinceTick_ = true; // a reading came since the last tick (none due before the first)
    analysis::CureWindow cureWindow_;
    std::array<int, 9> pointChannels_{0, 1, 2, 3, 4, 5, 6, 7, 8};
    double largestSpread_ = 0;
    LiveCureIndex liveCure_;
    std::optional<std::array<int, 9>> freshReadings_; // whole degrees, not yet counted
    RecordingFile recording_;
    AlarmMonitor alarms_;
    QList<Alarm> unacknowledged_;
    QString eventsFile_; // where the last event went
    ModbusPoller* poller_;
    QTimer* timer_;
};

} // namespace zunel::live

Q_DECLARE_METATYPE(zunel::live::LiveReading)
