#include "live/session.h"

#include "archive/ovenid.h"
#include "live/liveplot.h"
#include "shell/error.h"
#include "shell/platform.h"
#include "shell/settings.h"
#include "shell/texts.h"

#include <QDir>
#include <QFile>
#include <QTimer>
#include <utility>

namespace zunel::live {

LiveSession::LiveSession(Platform& platform, SettingsFile& settings, QObject* parent)
    : QObject(parent), platform_(platform), settings_(settings) {
    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &LiveSession::tick);
    timer_->start();

    poller_ = new ModbusPoller(this);
    poller_->setObjectName(QStringLiteral("ModbusClient1"));
    connect(poller_, &ModbusPoller::requestFinished, this, &LiveSession::replyArrived);
    // The adapter is gone: the poller opens it again by itself, with growing waits, until it is
    // back or the user disconnects; meanwhile the ticks send nothing.
    poller_->setAutoReconnect(true);
    connect(poller_, &ModbusPoller::portFailed, this, &LiveSession::linkLost);
    connect(poller_, &ModbusPoller::reconnecting, this,
            [this](int, const QString& text) { showLinkProblem(text); });
    connect(poller_, &ModbusPoller::reconnected, this, [this] {
        linkProblem_.clear();
        showLinkCounter();
        refreshLinkState();
    });
}

void LiveSession::takeLinkSetup(const LinkSetup& setup) {
    hideOpenErrorAtStart_ = setup.hideOpenErrorAtStart;
    alarms_.setLimits(setup.alarms);
    poller_->setServerAddress(setup.serverAddress);
}

void LiveSession::loadLinkSetup() {
    const LinkSetupRead read = readLinkSetup(programFolder_ + QString::fromUtf16(kLinkSetupFileName));
    takeLinkSetup(read.setup);
    try {
        poller_->setSettings(read.setup.settings);
    } catch (const Error& e) {
        platform_.showError(e.text());
    }
    if (!read.problem.isEmpty()) platform_.showMessage(read.problem);
}

LinkSetup LiveSession::linkSetup() const {
    return LinkSetup{poller_->settings(), poller_->serverAddress(), hideOpenErrorAtStart_, alarms_.limits()};
}

void LiveSession::saveLinkSetup() {
    try {
        writeLinkSetup(programFolder_ + QString::fromUtf16(kLinkSetupFileName), linkSetup());
    } catch (const Error& e) {
        platform_.showError(texts::tr("Cannot save the connection settings: %1").arg(e.text()));
    }
}

void LiveSession::applyLinkSetup(const LinkSetup& setup) {
    takeLinkSetup(setup);
    try {
        poller_->setSettings(setup.settings);
    } catch (const Error& e) {
        saveLinkSetup();
        portRefused(e.text());
        platform_.showError(e.text());
        return;
    }
    saveLinkSetup();
}

void LiveSession::portRefused(const QString& text) {
    showLinkProblem(QStringLiteral("COM: ") + text);
    Q_EMIT portProblem(text);
}

void LiveSession::openPortAtStart() {
    try {
        poller_->open();
    } catch (const Error& e) {
        portRefused(e.text());
        if (hideOpenErrorAtStart_) return;
        if (platform_.showErrorWithChoice(e.text(), texts::tr("Do not show this again at start"))) {
            hideOpenErrorAtStart_ = true;
            saveLinkSetup();
        }
    }
}

bool LiveSession::start() {
    try {
        poller_->open();
    } catch (const Error& e) {
        showLinkProblem(QStringLiteral("COM: ") + e.text());
        platform_.showError(e.text());
        return false;
    }
    polling_ = true;
    // A new session has no reading yet, and no failure from before is current.
    linkProblem_.clear();
    lastReading_.invalidate();
    sessionClock_.start();
    alarms_.reset();
    readingSinceTick_ = true; // the first tick of a session asks; it has nothing to miss yet
    // Its Cure Index and its minute counters start together from zero.
    liveCure_.resetIndex();
    liveCure_.resetCounters();
    // Before the recording starts, so that the view it belongs to stands.
    Q_EMIT pollingChanged(true);
    newRecording();
    refreshLinkState();
    return true;
}

void LiveSession::stop() {
    // After Disconnect no failure or attempt to reopen a lost port is current.
    linkProblem_.clear();
    readingSinceTick_ = true;
    endPolling();
    refreshLinkState();
}

void LiveSession::endPolling() {
    polling_ = false;
    poller_->stopReconnecting();
    closeRecording();
    gapPending_ = true;
    Q_EMIT pollingChanged(false);
}

void LiveSession::stopPolling(const QString& why) {
    endPolling();
    showLinkProblem(why);
}

void LiveSession::linkLost(const QString& why) {
    showLinkProblem(why);
    gapPending_ = true;
    // Not polling: nobody is waiting for the port, so it is not reopened behind the user's back.
    if (!polling_) poller_->stopReconnecting();
}

void LiveSession::tick() {
    refreshLinkState();
    if (!polling_) return;
    // A second without a reading is a hole in the line, not a straight stroke across it.
    if (!std::exchange(readingSinceTick_, false)) gapPending_ = true;
    raiseAlarms(alarms_.linkAge(lastReading_.isValid() ? lastReading_.elapsed() : sessionClock_.elapsed(),
                                platform_.now()));
    try {
        poller_->requestTick(firstAddress_);
    } catch (const Error& e) {
        // A setting that fails every tick (no open port, a start address that is not a number)
        // would raise a box a second and lock the user out: say it once and stop, as a lost
        // port does. Connect starts again once the setting is mended.
        stopPolling(texts::tr("COM: polling stopped: %1").arg(e.text()));
        return;
    }
    if (testMode_) testReadingsArrived(makeTestReadings());
    updateLiveCureIndex();
}

void LiveSession::replyArrived(const PollOutcome& outcome) {
    showLinkCounter();
    if (outcome.reply != ReplyKind::NormalReply) {
        showLinkProblem(statusText(outcome));
        return;
    }
    // The link answers again: a failure text from before would tell the user it still fails.
    linkProblem_.clear();
    readingSinceTick_ = true;
    lastReading_.start();
    const std::array<quint16, kChannelCount> registers = outcome.channels();
    const QDateTime at = platform_.now();
    record(registers, at);
    LiveReading reading;
    reading.at = at;
    reading.registers = registers;
    freshReadings_ = wholeDegrees(registers);
    const int values[kChannelCount] = {registers[0], registers[1], registers[2], registers[3], registers[4],
                                       registers[5], registers[6], registers[7], registers[8]};
    show(std::move(reading), values, kChannelCount);
    refreshLinkState();
    std::array<double, kChannelCount> celsius{};
    for (size_t k = 0; k < celsius.size(); ++k)
        celsius[k] = registers[k] / 10.0;
    raiseAlarms(alarms_.reading(celsius, platform_.now()));
}

void LiveSession::testReadingsArrived(const std::array<int, 10>& readings) {
    LiveReading reading;
    reading.at = platform_.now();
    reading.testReadings = readings;
    std::array<int, 9> whole{};
    std::copy_n(readings.begin(), whole.size(), whole.begin());
    freshReadings_ = whole;
    readingSinceTick_ = true;
    show(std::move(reading), readings.data(), static_cast<int>(readings.size()));
}

void LiveSession::show(LiveReading reading, const int* values, int count) {
    reading.afterGap = std::exchange(gapPending_, false);
    reading.diagram = rankChamber(values, count, pointChannels_, largestSpread_);
    Q_EMIT readingArrived(reading);
}

void LiveSession::updateLiveCureIndex() {
    if (!freshReadings_) return;
    const std::array<int, 9> readings = *std::exchange(freshReadings_, std::nullopt);
    if (liveCure_.update(readings, cureWindow_)) Q_EMIT cureIndexChanged();
}

void LiveSession::showLinkProblem(const QString& text) {
    linkProblem_ = text;
    refreshLinkState();
}

void LiveSession::refreshLinkState() {
    LinkState state;
    state.polling = polling_;
    state.problem = linkProblem_;
    state.intervalMs = timer_->interval();
    if (lastReading_.isValid()) state.readingAgeMs = lastReading_.elapsed();
    const LinkView view = describeLink(state);
    Q_EMIT linkStateChanged(view);
    // Old values must not pass for current ones: they stay marked until the next reading.
    if (view.stale == valuesStale_) return;
    valuesStale_ = view.stale;
    Q_EMIT valuesStaleChanged(view.stale);
}

void LiveSession::showLinkCounter() {
    Q_EMIT linkCounterChanged(linkStatsText(poller_->stats()));
}

void LiveSession::restate() {
    showLinkCounter();
    refreshLinkState();
}

int LiveSession::recordingCounter() const {
    return settings_.recordingCounter();
}

void LiveSession::newRecording() {
    try {
        closeRecording();
        // The recordings folder is made when missing, so the first recording does not fail.
        const QString folder = archiveFolderOf(programFolder_) + archive::liveRecordingsFolder();
        if (!QDir().mkpath(folder)) throw Error(texts::tr("Cannot create folder \"%1\".").arg(folder));
        // A number whose file is anything but a recording (a cycle copied there, a report) is
        // passed over, and the counter starts again at 1 past the largest value it can hold.
        const int number = nextRecordingNumber(folder, settings_.recordingCounter());
        settings_.setRecordingCounter(number);
        settings_.save();
        // The header now, a row for every good reply from here on, each on disk before the next
        // request goes out.
        recording_.open(recordingPath(folder, number));
        Q_EMIT recordingStarted(recording_.path(), number, platform_.now());
    } catch (const Error& e) {
        platform_.showError(e.text());
    }
}

void LiveSession::closeRecording(const QString& reason) {
    if (!recording_.isOpen()) return;
    const qint64 rows = recording_.rows();
    recording_.close();
    Q_EMIT recordingStopped(rows, platform_.now(), reason);
}

void LiveSession::record(const std::array<quint16, kChannelCount>& registers, const QDateTime& at) {
    if (!recording_.isOpen()) return;
    try {
        recording_.append(registers, at);
    } catch (const Error& e) {
        // A full disk would fail every second: say it once and stop recording; polling goes on.
        closeRecording(texts::tr("Recording stopped: %1").arg(e.text()));
    }
}

void LiveSession::raiseAlarms(const QList<Alarm>& alarms) {
    if (alarms.isEmpty()) return;
    for (const Alarm& a : alarms) {
        unacknowledged_.append(a);
        recordEvent(QStringLiteral("ALARM"), a.text());
    }
    Q_EMIT alarmRaised(unacknowledged_);
}

void LiveSession::acknowledgeAlarms() {
    for (const Alarm& a : std::as_const(unacknowledged_))
        recordEvent(QStringLiteral("ACK"), a.text());
    unacknowledged_.clear();
    Q_EMIT alarmsAcknowledged();
}

void LiveSession::recordEvent(const QString& kind, const QString& text) {
    // An acknowledgement after Disconnect still goes beside the recording its alarm went to.
    if (recording_.isOpen()) eventsFile_ = eventsPath(recording_.path());
    if (eventsFile_.isEmpty()) return;
    // One line an event, appended and handed to the system at once, like the rows beside it.
    QFile file(eventsFile_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    const QString line =
        platform_.now().toString(Qt::ISODate) + u';' + kind + u';' + text + QStringLiteral("\r\n");
    file.write(line.toUtf8());
}

} // namespace zunel::live
