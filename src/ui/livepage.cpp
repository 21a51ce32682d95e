/*
 * LivePage creates the live session and the widgets that show it: the channel panel, connection
 * controls, oven settings and readings pages, and the alarm banner over the chart. It wires the
 * session's signals to the chart page, status bar, controls and banner, and the controls' signals
 * to the session or to this page. Pressing connect starts or stops polling. When polling starts
 * while the document is not live, startView resets the document to a live one and ticks the nine
 * channel series. Each reading is appended to the document's chart model and then shown on the
 * chart page and the oven page.
 */
#include "ui/livepage.h"

#include "chartview/chartview.h"
#include "live/liveplot.h"
#include "live/session.h"
#include "shell/platform.h"
#include "shell/settings.h"
#include "ui/alarmbanner.h"
#include "ui/channelpanel.h"
#include "ui/chartpage.h"
#include "ui/connectioncontrols.h"
#include "ui/connectiondialog.h"
#include "ui/cycledocument.h"
#include "ui/ovenreadingspage.h"
#include "ui/ovensettingspage.h"
#include "ui/reportcontext.h"
#include "ui/richlist.h"
#include "ui/widgets.h"

#include <QPushButton>

namespace zunel::ui {

LivePage::LivePage(Platform& platform, CycleDocument& document, ChartPage& chart, ReportContext& context,
                   const LanguageTable& language, SettingsFile& settings, StatusBar& statusBar,
                   QWidget* parent)
    : QObject(parent), platform_(platform), document_(document), chart_(chart), context_(context),
      statusBar_(statusBar) {
    channels_ = new ChannelPanel(platform_, language, parent);
    // The document asks the channel panel for the live name each time it needs one. A renamed
    // channel re-applies the filters, so the new name reaches the document.
    document_.setLiveName([this] { return channels_->channelName(); });
    connect(channels_, &ChannelPanel::channelNameChanged, &document_, &CycleDocument::applyFilters);
    controls_ = new ConnectionControls(parent, parent);
    settingsPage_ = new OvenSettingsPage(context_, parent);
    ovenPage_ = new OvenReadingsPage(parent);
    // The banner is given the chart view, so alarms appear over the chart.
    alarmBanner_ = new AlarmBanner(chart_.chart(), this);
    session_ = new live::LiveSession(platform_, settings, this);
    // Both connect steps run only after every widget and the session exist. Their connections, and
    // setFirstAddress, use controls_, channels_, ovenPage_, alarmBanner_ and session_.
    connectSession();
    connectControls();
    // A cycle opened from the archive is shown whole.
    connect(&document_, &CycleDocument::replaced, this, [this] {
        // A non-live cycle replacing the document while the last-minutes view is on clears the
        // trailing span.
        if (!document_.live() && controls_->lastMinutes()) showLastMinutes(false);
    });
    // This runs after all the connections above are made, so the link state the session reports
    // can reach the status bar and the controls.
    session_->refreshLinkState();
}

void LivePage::connectSession() {
    live::LiveSession& s = *session_;
    const auto takeContext = [this] {
        session_->setCureWindow(context_.cureWindow());
        session_->setPointChannels(context_.pointChannels());
    };
    // This runs now and again on every ReportContext::changed, so the session always holds the
    // current cure window and point channels.
    takeContext();
    connect(&context_, &ReportContext::changed, this, takeContext);
    // Only the starting address is read here. Later changes arrive through firstAddressChanged.
    s.setFirstAddress(controls_->firstAddress());

    connect(&s, &live::LiveSession::readingArrived, this, &LivePage::showReading);
    connect(&s, &live::LiveSession::cureIndexChanged, this,
            [this] { channels_->showCureIndex(session_->liveCureIndex()); });
    connect(&s, &live::LiveSession::linkStateChanged, this, [this](const live::LinkView& view) {
        statusBar_.setPanelText(StatusBar::Panel::Link, view.text);
        // A stale link is painted red. A default QColor puts the panel back to its normal colour.
        statusBar_.setPanelColour(StatusBar::Panel::Link, view.stale ? QColor(Qt::red) : QColor());
        controls_->showLinkState(view);
    });
    connect(&s, &live::LiveSession::valuesStaleChanged, this, [this](bool stale) {
        // Stale values disable the read-out strip and grey out the oven page. Fresh values enable
        // the strip again, while the oven page changes only with the next reading's diagram.
        chart_.readOutStrip()->setEnabled(!stale);
        if (stale) ovenPage_->greyOut();
    });
    connect(&s, &live::LiveSession::portProblem, controls_, &ConnectionControls::showPortProblem);
    connect(&s, &live::LiveSession::linkCounterChanged, this, [this](const QString& text) {
        statusBar_.setPanelToolTip(StatusBar::Panel::Version, text);
        statusBar_.setPanelToolTip(StatusBar::Panel::Link, text);
        controls_->setLinkCounter(text);
    });
    connect(&s, &live::LiveSession::pollingChanged, this, [this](bool polling) {
        controls_->setPolling(polling);
        // Only a polling start on a non-live document builds the live view. A restart while the
        // document is already live keeps the readings on the chart.
        if (polling && !document_.live()) startView();
        Q_EMIT pollingChanged(polling);
    });
    connect(&s, &live::LiveSession::recordingStarted, this,
            [this](const QString& path, int number, const QDateTime& at) {
                // The new recording's file becomes the document's live file. The channel panel
                // gets a row with the recording's number and start time.
                document_.setLiveFile(path);
                channels_->addRecording(number, at);
            });
    connect(&s, &live::LiveSession::recordingStopped, this,
            [this](qint64 rows, const QDateTime& at, const QString& reason) {
                channels_->closeRecording(rows, at);
                // A non-empty reason for stopping replaces the version text in the status bar.
                if (!reason.isEmpty()) statusBar_.setPanelText(StatusBar::Panel::Version, reason);
            });
    connect(&s, &live::LiveSession::alarmRaised, alarmBanner_, &AlarmBanner::show);
    connect(&s, &live::LiveSession::alarmsAcknowledged, alarmBanner_, &AlarmBanner::hide);
    // Acknowledgement runs both ways. The banner's button tells the session, and the session's
    // acknowledgement hides the banner.
    connect(alarmBanner_, &AlarmBanner::acknowledged, &s, &live::LiveSession::acknowledgeAlarms);
}

void LivePage::connectControls() {
    ConnectionControls& c = *controls_;
    connect(&c, &ConnectionControls::connectClicked, this, &LivePage::connectClicked);
    connect(&c, &ConnectionControls::settingsClicked, this, &LivePage::editLinkSetup);
    connect(&c, &ConnectionControls::newRecordingClicked, session_, &live::LiveSession::newRecording);
    connect(&c, &ConnectionControls::resetSpreadClicked, session_, &live::LiveSession::resetLargestSpread);
    connect(&c, &ConnectionControls::lastMinutesToggled, this, &LivePage::showLastMinutes);
    connect(&c, &ConnectionControls::testModeChanged, session_, &live::LiveSession::setTestMode);
    connect(&c, &ConnectionControls::firstAddressChanged, session_, &live::LiveSession::setFirstAddress);
    connect(&c, &ConnectionControls::cureWindowClicked, this, [this] {
        // Once the channel list is built, the request is answered with a message and
        // cureWindowAsked is not emitted.
        if (built()) {
            platform_.showMessage(QStringLiteral("Settings already not available after creating the table."));
            return;
        }
        Q_EMIT cureWindowAsked();
    });
}

RichListBox* LivePage::channelList() const {
    return channels_->list();
}

QWidget* LivePage::connectionTab() const {
    return controls_;
}

QPushButton* LivePage::newRecordingButton() const {
    return controls_->newRecordingButton();
}

QWidget* LivePage::settingsPage() const {
    return settingsPage_;
}

QWidget* LivePage::ovenPage() const {
    return ovenPage_;
}

bool LivePage::built() const {
    return channels_->built();
}

void LivePage::setProgramFolder(const QString& folder) {
    session_->setProgramFolder(folder);
}

void LivePage::setServiceControlsVisible(bool visible) {
    controls_->setServiceControlsVisible(visible);
}

void LivePage::editChannel(int index) {
    channels_->editChannel(index);
}

void LivePage::editLinkSetup() {
    live::LinkSetup setup = session_->linkSetup();
    // The dialog works on a copy of the session's link setup, parented to the window that holds
    // the channel list. Cancelling leaves the session untouched.
    ConnectionDialog dialog(setup.settings, setup.serverAddress, channelList()->window());
    if (dialog.exec() != QDialog::Accepted) return;
    setup.settings = dialog.settings();
    setup.serverAddress = dialog.serverAddress();
    // Settings and server address are written back together and applied in a single call.
    session_->applyLinkSetup(setup);
}

void LivePage::showLastMinutes(bool on) {
    // The toggle on the controls is set here too, so it stays in step when this is called from
    // code, such as the replaced handler.
    controls_->setLastMinutes(on);
    // A live point a second: 30 minutes are the last 1800 points.
    chart_.chart()->setTrailingSpan(on ? 30 * 60 : 0);
    // The zoom is reset after the span changes, so the view is fitted to the new span before it is
    // redrawn.
    chart_.zoomReset();
    chart_.chart()->refresh();
}

void LivePage::retranslate() {
    controls_->retranslate();
    alarmBanner_->retranslate();
    settingsPage_->retranslate();
    ovenPage_->retranslate();
    channels_->retranslate();
    session_->restate();
}

void LivePage::startView() {
    // The channel list is built before the document is reset. built() turns true from here on.
    channels_->build();
    // Nothing of a cycle loaded before stays on the live chart or in the filter list.
    document_.reset(true);
    const auto& channelItems = cycle::SeriesFilters::channelItems();
    // The first nine channel items are each made visible, captioned "T1" to "T9" (c = 0 gives
    // "T1"), and ticked. applyFilters runs once, after all nine.
    for (int c = 0; c < 9; ++c) {
        document_.filters().setVisible(channelItems[c], true);
        document_.filters().setCaption(channelItems[c], QStringLiteral("T%1").arg(c + 1));
        document_.filters().setChecked(channelItems[c], true);
    }
    document_.applyFilters();
    // The "New recording" button is shown here, once the live view exists.
    controls_->newRecordingButton()->show();
    // The signal comes last, so the window switches the left column and maximises only after the
    // chart is ready.
    Q_EMIT viewStarted();
}

void LivePage::connectClicked() {
    // A running session is stopped. Otherwise it is started, and a failed start returns before the
    // chart is touched. A stop and a successful start both go on to refresh the chart.
    if (session_->polling())
        session_->stop();
    else if (!session_->start())
        return;
    document_.applyFilters();
    chart_.zoomReset();
    // Both the document's chart model and the chart view are made visible, then redrawn.
    document_.chart().setVisible(true);
    chart_.chart()->setVisible(true);
    chart_.chart()->refresh();
}

void LivePage::showReading(const live::LiveReading& reading) {
    // This one time text, in the platform's long time format, labels the gap, the new values and
    // the read-out strip.
    const QString time = reading.at.time().toString(platform_.longTimeFormat());
    cycle::ChartModel& chart = document_.chart();
    // A reading that follows a gap first adds a gap marker, so the curves do not join across it.
    if (reading.afterGap) live::appendGap(chart, time);
    // Register values from the device come before test readings. A reading with neither still
    // updates the read-out strip and the oven drawing.
    if (reading.registers)
        live::appendReply(chart, *reading.registers, time);
    else if (reading.testReadings)
        live::appendTestReadings(chart, *reading.testReadings, context_.cureWindow(), time);
    // The chart page is told only after the model holds the new values.
    chart_.readingAdded();
    chart_.showReading(time, reading.diagram.channelTexts);
    ovenPage_->showDiagram(reading.diagram);
}

} // namespace zunel::ui
