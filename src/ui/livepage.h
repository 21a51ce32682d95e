#pragma once

#include "live/alarms.h"
#include "live/linksetup.h"
#include "live/livecure.h"
#include "live/poller.h"
#include "live/recording.h"

#include <QElapsedTimer>
#include <QObject>
#include <QVector>
#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QWidget;

namespace zunel {
class LanguageTable;
class Platform;
class SettingsFile;
} // namespace zunel

namespace zunel::ui {

class AlarmBanner;

class ChamberPage;
class ChartPage;
class CycleDocument;
class ReportContext;
class RichListBox;
class StatusBar;

// The live view: the serial link to the oven controller and its poller, the nine channels in
// their own list with the live Cure Index, the chamber drawing ranked hottest to coldest, the
// recording of every good reply, and the link's state in the status bar. Connect starts it; the
// chart of the document is then the live chart, started clean.
class LivePage : public QObject {
    Q_OBJECT
public:
    LivePage(Platform& platform, CycleDocument& document, ChartPage& chart, ReportContext& context,
             const LanguageTable& language, SettingsFile& settings, StatusBar& statusBar, QWidget* parent);

    // The widgets the window lays out: the channel list (left column), the connection tab's
    // controls, "New recording", and the two chamber pages of the centre.
    RichListBox* channelList() const { return channels_; }
    QWidget* connectionTab() const { return connectionTab_; }
    QPushButton* newRecordingButton() const { return newRecording_; }
    QWidget* settingsPage() const { return settingsPage_; }
    QWidget* ovenPage() const { return ovenPage_; }

    void setProgramFolder(const QString& folder) { programFolder_ = folder; }
    // The link kept from the last run (the program folder's connection file), given to the poller;
    // a damaged file is said in a message and its defaults taken.
    void loadLinkSetup();
    // Opens the port as the window starts. A port that cannot be opened is said on the status
    // bar and the connection tab, and in a box unless the user chose not to see it again.
    void openPortAtStart();
    live::LinkSetup linkSetup() const;
    // The settings dialog's OK: the link changes at once and is kept for the next run.
    void applyLinkSetup(const live::LinkSetup& setup);
    void setRecordingCounter(int counter) { recordingCounter_ = counter; }
    void setVersionText(const QString& text);
    void setServiceControlsVisible(bool visible);
    void retranslate();

    bool polling() const { return polling_; }
    bool built() const { return built_; }
    int recordingCounter() const { return recordingCounter_; }
    live::ModbusPoller& poller() const { return *poller_; }
    const live::RecordingFile& recording() const { return recording_; }
    const live::LiveCureIndex& liveCureIndex() const { return liveCure_; }
    double deltaMax() const { return deltaMax_; }

    // Connect / Disconnect.
    void connectClicked();
    // Builds the live view: the channel list, a clean live chart, the window maximised.
    void startView();
    // One second: a request goes out while polling; the Cure Index counts the freshest readings.
    void tick();
    void replyArrived(const live::PollOutcome& outcome);
    // A good reply's nine registers (tenths of a degree), or a test tick's ten readings (whole
    // degrees): plotted, shown on the diagram, and kept for the next Cure Index update.
    void plotReply(const std::array<quint16, 9>& registers);
    void plotTestReadings(const std::array<int, 10>& readings);
    void drawOven(const int* values, int count);
    void updateLiveCureIndex();
    // Starts a new recording file (Connect does, and "New recording" by hand).
    void newRecording();
    // A double click on a channel: its description is edited in a floating panel.
    void editChannel(int index);
    void confirmEdit();
    void showLinkCounter();
    // The live chart scrolls with the last 30 minutes, or shows the whole session.
    void showLastMinutes(bool on);
    const AlarmBanner& alarms() const { return *alarmBanner_; }

Q_SIGNALS:
    // Polling started or ended: the window locks or frees what may not run beside it.
    void pollingChanged(bool polling);
    // "CureIndex" before the live view is built: the window shows the curing window's panel.
    void cureWindowAsked();
    // The live view is built (the window shows the channel list and maximises).
    void viewStarted();

private:
    // A failure of the link ("COM: ..."), shown until a reading comes; the status bar's link panel
    // and the connection tab say the link's state, with the age of the last reading.
    void showLinkStatus(const QString& text);
    void refreshLinkState();
    void saveLinkSetup();
    void stopPolling(const QString& why);
    void linkLost(const QString& why);
    void closeRecording();
    void recordReply(const std::array<quint16, 9>& registers);
    void resetOvenColours();
    QString timeLabel() const;
    QString channelName() const;

    Platform& platform_;
    CycleDocument& document_;
    ChartPage& chart_;
    ReportContext& context_;
    const LanguageTable& language_;
    SettingsFile& settings_;
    StatusBar& statusBar_;
    QString programFolder_, versionText_;
    bool polling_ = false;
    bool hideOpenErrorAtStart_ = false;
    bool built_ = false;
    int recordingCounter_ = 0;
    double deltaMax_ = 0;
    bool linkStatusShown_ = false; // the version's panel shows a note (a recording stopped)
    QString linkProblem_;          // the last failure of the link, until a reading comes
    QElapsedTimer lastReading_;    // invalid before the session's first reading
    bool valuesGreyed_ = false;    // the values on screen are too old to be current
    bool gapPending_ = false;      // the readings broke off; the next one starts after a gap
    bool readingSinceTick_ = true; // a reading came since the last tick (none due before the first)
    int editedEntry_ = 0;
    int recordingEntry_ = -1; // the list entry of the recording being written
    live::LiveCureIndex liveCure_;
    std::optional<std::array<int, 9>> freshReadings_; // whole degrees, not yet counted
    live::RecordingFile recording_;
    live::ModbusPoller* poller_;
    QTimer* timer_;
    RichListBox* channels_;
    QGroupBox* editPanel_;
    QLineEdit* editField_;
    QWidget *connectionTab_, *settingsPage_, *ovenPage_;
    QPushButton *connectButton_, *settingsButton_, *resetDeltaButton_, *newRecording_, *cureWindowButton_;
    QCheckBox* testBox_;
    QPushButton* lastMinutes_; // the live chart shows the last 30 minutes, or the whole session
    live::AlarmMonitor alarms_;
    QElapsedTimer sessionClock_; // since Connect, for the lost-link alarm before any reading
    AlarmBanner* alarmBanner_;
    QLineEdit* firstAddress_;
    QLabel* firstAddressLabel_;
    QLabel* linkState_; // the link's state on the connection tab
    QVector<QComboBox*> selectors_;
    ChamberPage *settingsDrawing_, *ovenDrawing_;
    QVector<QLabel*> pointFigures_;
    QLabel *spread_, *modelLabel_, *serialLabel_;
};

} // namespace zunel::ui
