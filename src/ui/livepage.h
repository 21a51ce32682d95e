#pragma once

#include <QObject>

class QPushButton;
class QWidget;

namespace zunel {
class LanguageTable;
class Platform;
class SettingsFile;
} // namespace zunel

namespace zunel::live {
class LiveSession;
struct LiveReading;
} // namespace zunel::live

namespace zunel::ui {

class AlarmBanner;
class ChannelPanel;
class ChartPage;
class ConnectionControls;
class CycleDocument;
class OvenReadingsPage;
class OvenSettingsPage;
class ReportContext;
class RichListBox;
class StatusBar;

// The live view: joins the live session to what shows it. Connect turns the document into a clean
// live chart and the left column into the channel list; each reading lands on the chart, the
// read-out strip and the chamber drawing; the link's state goes to the status bar and the
// connection tab, alarms to the banner over the chart.
class LivePage : public QObject {
    Q_OBJECT
public:
    LivePage(Platform& platform, CycleDocument& document, ChartPage& chart, ReportContext& context,
             const LanguageTable& language, SettingsFile& settings, StatusBar& statusBar, QWidget* parent);

    live::LiveSession& session() const { return *session_; }

    // The widgets the window lays out: the channel list (left column), the connection tab's
    // controls, "New recording", and the two chamber pages of the centre.
    RichListBox* channelList() const;
    QWidget* connectionTab() const;
    QPushButton* newRecordingButton() const;
    QWidget* settingsPage() const;
    QWidget* ovenPage() const;

    void setProgramFolder(const QString& folder);
    void setServiceControlsVisible(bool visible);
    void retranslate();

    // The live view has been built once: the channel list holds the nine channels.
    bool built() const;
    // Connect / Disconnect.
    void connectClicked();
    // Builds the live view: the channel list, a clean live chart, the window maximised.
    void startView();
    // A double click on a channel: its description is edited in a floating panel.
    void editChannel(int index);
    // The live chart scrolls with the last 30 minutes, or shows the whole session.
    void showLastMinutes(bool on);

Q_SIGNALS:
    // Polling started or ended: the window locks or frees what may not run beside it.
    void pollingChanged(bool polling);
    // "CureIndex" before the live view is built: the window shows the curing window's panel.
    void cureWindowAsked();
    // The live view is built (the window shows the channel list and maximises).
    void viewStarted();

private:
    void connectSession();
    void connectControls();
    void showReading(const live::LiveReading& reading);
    void editLinkSetup();

    Platform& platform_;
    CycleDocument& document_;
    ChartPage& chart_;
    ReportContext& context_;
    StatusBar& statusBar_;
    live::LiveSession* session_;
    ConnectionControls* controls_;
    ChannelPanel* channels_;
    OvenSettingsPage* settingsPage_;
    OvenReadingsPage* ovenPage_;
    AlarmBanner* alarmBanner_;
};

} // namespace zunel::ui
