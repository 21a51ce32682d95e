#include "ui/livepage.h"

#include "archive/listing.h"
#include "archive/ovenid.h"
#include "chartview/chartview.h"
#include "live/diagram.h"
#include "live/linkstate.h"
#include "live/liveplot.h"
#include "shell/language.h"
#include "shell/languagelines.h"
#include "shell/numbers.h"
#include "shell/platform.h"
#include "shell/settings.h"
#include "shell/texts.h"
#include "ui/alarmbanner.h"
#include "ui/chartpage.h"
#include "ui/connectiondialog.h"
#include "ui/cycledocument.h"
#include "ui/ovenpages.h"
#include "ui/reportcontext.h"
#include "ui/richlist.h"
#include "ui/widgetkit.h"
#include "ui/widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

namespace zunel::ui {

namespace {
// A name less its extension only: "3.csv" is "3", while "Strefa 1/2" keeps its slash.
QString withoutExtension(const QString& name) {
    static const QRegularExpression extension(QStringLiteral("\\.[A-Za-z0-9]{1,4}$"));
    QString out = name;
    out.remove(extension);
    return out;
}
} // namespace

LivePage::LivePage(Platform& platform, CycleDocument& document, ChartPage& chart, ReportContext& context,
                   const LanguageTable& language, SettingsFile& settings, StatusBar& statusBar,
                   QWidget* parent)
    : QObject(parent), platform_(platform), document_(document), chart_(chart), context_(context),
      language_(language), settings_(settings), statusBar_(statusBar) {
    // The channels have a list of their own, shown in the left column while the live view is.
    channels_ = named<RichListBox>(parent, "ChannelList");
    channels_->setHeaderText(QStringLiteral("Channels"));
    channels_->setPicture(QPixmap());
    channels_->hide();
    connect(channels_, &RichListBox::itemDoubleClicked, this, &LivePage::editChannel);
    document_.setLiveName([this] { return channelName(); });
    connect(channels_, &RichListBox::itemClicked, this, [this] { document_.applyFilters(); });

    editPanel_ = named<QGroupBox>(parent, "EdycjaPanel", QStringLiteral("Edit"));
    {
        QGridLayout* form = makeFloating(editPanel_);
        form->addWidget(label(editPanel_, "EditPanelEditLabel", QStringLiteral("Description")), 0, 0);
        editField_ = named<QLineEdit>(editPanel_, "EditPanelEdit");
        editField_->setMaxLength(30);
        editField_->setMinimumWidth(200);
        form->addWidget(editField_, 0, 1);
        auto* ok = button(editPanel_, "EditOK", QStringLiteral("OK"));
        form->addWidget(ok, 1, 1);
        connect(ok, &QPushButton::clicked, this, &LivePage::confirmEdit);
        // Enter confirms a description only in its own edit.
        connect(editField_, &QLineEdit::returnPressed, this, &LivePage::confirmEdit);
    }
    editPanel_->hide();

    connectionTab_ = named<QWidget>(parent, "LiveControls");
    auto* row = new QHBoxLayout(connectionTab_);
    row->setContentsMargins(0, 0, 0, 0);
    connectButton_ = button(connectionTab_, "AdvSmoothButton12", QStringLiteral("Connect"));
    settingsButton_ = button(connectionTab_, "AdvSmoothButton14", QStringLiteral("⚙"));
    settingsButton_->setToolTip(QStringLiteral("Modbus Connection Settings"));
    testBox_ = named<QCheckBox>(connectionTab_, "TestCheckbox", QStringLiteral("test"));
    firstAddressLabel_ =
        label(connectionTab_, "PierwszyAdresModbusEditLabel", QStringLiteral("Pierwszy adres"));
    firstAddress_ = named<QLineEdit>(connectionTab_, "PierwszyAdresModbusEdit", QStringLiteral("200"));
    firstAddress_->setMaximumWidth(70);
    firstAddressLabel_->setBuddy(firstAddress_);
    resetDeltaButton_ = button(connectionTab_, "AdvSmoothButton15", QStringLiteral("Reset Δ"));
    cureWindowButton_ = button(connectionTab_, "OknoWypalaniaButton", QStringLiteral("CureIndex"));
    linkState_ = label(connectionTab_, "LinkStateLabel", QString());
    lastMinutes_ = button(connectionTab_, "LastMinutesButton", texts::tr("Last 30 min"));
    lastMinutes_->setCheckable(true);
    lastMinutes_->setToolTip(
        texts::tr("Scroll the live chart with the last 30 minutes, or show the whole session"));
    connect(lastMinutes_, &QPushButton::toggled, this, &LivePage::showLastMinutes);
    // A cycle opened from the archive is shown whole.
    connect(&document_, &CycleDocument::replaced, this, [this] {
        if (!document_.live() && lastMinutes_->isChecked()) showLastMinutes(false);
    });
    for (QWidget* w : {static_cast<QWidget*>(connectButton_), static_cast<QWidget*>(settingsButton_),
                       static_cast<QWidget*>(testBox_), static_cast<QWidget*>(firstAddressLabel_),
                       static_cast<QWidget*>(firstAddress_), static_cast<QWidget*>(resetDeltaButton_),
                       static_cast<QWidget*>(cureWindowButton_), static_cast<QWidget*>(lastMinutes_),
                       static_cast<QWidget*>(linkState_)})
        row->addWidget(w);
    row->addStretch(1);
    newRecording_ = button(parent, "AdvSmoothButton13", texts::tr("New recording"));
    newRecording_->hide();
    connect(connectButton_, &QPushButton::clicked, this, &LivePage::connectClicked);
    connect(settingsButton_, &QPushButton::clicked, this, [this] {
        ConnectionDialog dialog(poller_->settings(), poller_->serverAddress(), channels_->window());
        if (dialog.exec() != QDialog::Accepted) return;
        live::LinkSetup setup = linkSetup();
        setup.settings = dialog.settings();
        setup.serverAddress = dialog.serverAddress();
        applyLinkSetup(setup);
    });
    connect(resetDeltaButton_, &QPushButton::clicked, this, [this] { deltaMax_ = 0; });
    connect(newRecording_, &QPushButton::clicked, this, &LivePage::newRecording);
    connect(cureWindowButton_, &QPushButton::clicked, this, [this] {
        if (built_) {
            platform_.showMessage(QStringLiteral("Settings already not available after creating the table."));
            return;
        }
        Q_EMIT cureWindowAsked();
    });

    // "Ustawienia pieca": which channel each point of the chamber drawing shows, and the oven's
    // identity for the protocol.
    settingsPage_ = named<QWidget>(parent, "AdvSmoothTabPager22");
    auto* settingsColumn = new QVBoxLayout(settingsPage_);
    settingsDrawing_ = named<ChamberPage>(settingsPage_, "Image4");
    settingsDrawing_->setDrawingMargins(QMargins(60, 20, 90, 20));
    std::array<QWidget*, 9> selectors{};
    for (int i = 0; i < 9; ++i) {
        auto* selector =
            named<QComboBox>(settingsDrawing_, QStringLiteral("X11%1").arg(i).toLatin1().constData());
        for (int t = 1; t <= 9; ++t)
            selector->addItem(QStringLiteral("T%1").arg(t));
        selector->setCurrentIndex(i);
        selector->setFixedSize(89, 30);
        selectors_.append(selector);
        context_.setPointChannel(i, i, selector->currentText());
        connect(selector, &QComboBox::currentIndexChanged, &context_, [this, selector, i](int channel) {
            context_.setPointChannel(i, channel, selector->currentText());
        });
        selectors[i] = selector;
    }
    settingsDrawing_->setPointWidgets(selectors);
    settingsColumn->addWidget(settingsDrawing_, 1);
    auto* identity = new QGridLayout;
    modelLabel_ = label(settingsPage_, "ModelPiecaLabel", QStringLiteral("Model pieca"));
    identity->addWidget(modelLabel_, 0, 0);
    auto* model = named<QLineEdit>(settingsPage_, "ModelPiecaEdit");
    identity->addWidget(model, 0, 1);
    serialLabel_ = label(settingsPage_, "SerialNumberLabel", QStringLiteral("Nr. seryjny"));
    identity->addWidget(serialLabel_, 1, 0);
    auto* serial = named<QLineEdit>(settingsPage_, "SerialNumberEdit");
    identity->addWidget(serial, 1, 1);
    const auto tellIdentity = [this, model, serial] {
        context_.setOvenIdentity(model->text(), serial->text());
    };
    connect(model, &QLineEdit::textChanged, &context_, tellIdentity);
    connect(serial, &QLineEdit::textChanged, &context_, tellIdentity);
    identity->setColumnStretch(2, 1);
    settingsColumn->addLayout(identity);

    // "Piec": the chamber with the figures at the nine points, ranked by colour, and the spread.
    ovenPage_ = named<QWidget>(parent, "AdvSmoothTabPager23");
    ovenPage_->setMouseTracking(true);
    auto* ovenColumn = new QVBoxLayout(ovenPage_);
    ovenDrawing_ = named<ChamberPage>(ovenPage_, "Image3");
    ovenDrawing_->setDrawingMargins(QMargins(20, 20, 90, 20));
    std::array<QWidget*, 9> figures{};
    const char* figureNames[9] = {"T1LabelPiec", "Label13", "Label14", "Label15", "Label16",
                                  "Label17",     "Label18", "Label19", "Label20"};
    for (int i = 0; i < 9; ++i) {
        QLabel* figure = label(ovenDrawing_, figureNames[i], QStringLiteral("0,0"));
        QFont big = figure->font();
        big.setPointSize(20);
        big.setBold(true);
        figure->setFont(big);
        pointFigures_.append(figure);
        figures[i] = figure;
    }
    ovenDrawing_->setPointWidgets(figures);
    spread_ = label(ovenPage_, "Label22", QStringLiteral("roznica"));
    QFont spreadFont = spread_->font();
    spreadFont.setPointSize(16);
    spreadFont.setBold(true);
    spread_->setFont(spreadFont);
    spread_->setAlignment(Qt::AlignCenter);
    ovenColumn->addWidget(ovenDrawing_, 1);
    ovenColumn->addWidget(spread_);
    resetOvenColours();

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &LivePage::tick);
    timer_->start();

    alarmBanner_ = new AlarmBanner(
        platform_, chart_.chart(), [this] { return recording_.isOpen() ? recording_.path() : QString(); },
        this);

    poller_ = new live::ModbusPoller(this);
    poller_->setObjectName(QStringLiteral("ModbusClient1"));
    connect(poller_, &live::ModbusPoller::requestFinished, this, &LivePage::replyArrived);
    // The adapter is gone: the poller opens it again by itself, with growing waits, until it is
    // back or the user disconnects; meanwhile the ticks send nothing.
    poller_->setAutoReconnect(true);
    connect(poller_, &live::ModbusPoller::portFailed, this, &LivePage::linkLost);
    connect(poller_, &live::ModbusPoller::reconnecting, this,
            [this](int, const QString& text) { showLinkStatus(text); });
    connect(poller_, &live::ModbusPoller::reconnected, this, [this] {
        linkProblem_.clear();
        showLinkCounter();
        refreshLinkState();
    });
    setServiceControlsVisible(false);
    refreshLinkState();
}

void LivePage::loadLinkSetup() {
    const live::LinkSetupRead read =
        live::readLinkSetup(programFolder_ + QString::fromUtf16(live::kLinkSetupFileName));
    hideOpenErrorAtStart_ = read.setup.hideOpenErrorAtStart;
    alarms_.setLimits(read.setup.alarms);
    poller_->setServerAddress(read.setup.serverAddress);
    guarded(platform_, [&] { poller_->setSettings(read.setup.settings); });
    if (!read.problem.isEmpty()) platform_.showMessage(read.problem);
}

live::LinkSetup LivePage::linkSetup() const {
    return live::LinkSetup{poller_->settings(), poller_->serverAddress(), hideOpenErrorAtStart_,
                           alarms_.limits()};
}

void LivePage::saveLinkSetup() {
    try {
        live::writeLinkSetup(programFolder_ + QString::fromUtf16(live::kLinkSetupFileName), linkSetup());
    } catch (const Error& e) {
        platform_.showError(texts::tr("Cannot save the connection settings: %1").arg(e.text()));
    }
}

void LivePage::applyLinkSetup(const live::LinkSetup& setup) {
    hideOpenErrorAtStart_ = setup.hideOpenErrorAtStart;
    alarms_.setLimits(setup.alarms);
    poller_->setServerAddress(setup.serverAddress);
    // Kept even when the port does not open with them: the user may plug the adapter in later.
    const auto reopen = [&] { poller_->setSettings(setup.settings); };
    try {
        reopen();
    } catch (const Error& e) {
        saveLinkSetup();
        showLinkStatus(QStringLiteral("COM: ") + e.text());
        linkState_->setText(e.text());
        platform_.showError(e.text());
        return;
    }
    saveLinkSetup();
}

void LivePage::openPortAtStart() {
    try {
        poller_->open();
    } catch (const Error& e) {
        showLinkStatus(QStringLiteral("COM: ") + e.text());
        linkState_->setText(e.text());
        if (hideOpenErrorAtStart_) return;
        if (platform_.showErrorWithChoice(e.text(), texts::tr("Do not show this again at start"))) {
            hideOpenErrorAtStart_ = true;
            saveLinkSetup();
        }
    }
}

void LivePage::showLastMinutes(bool on) {
    if (lastMinutes_->isChecked() != on) lastMinutes_->setChecked(on); // comes back here
    // A live point a second: 30 minutes are the last 1800 points.
    chart_.chart()->setTrailingSpan(on ? 30 * 60 : 0);
    chart_.zoomReset();
    chart_.chart()->refresh();
}

void LivePage::setServiceControlsVisible(bool visible) {
    testBox_->setVisible(visible);
    firstAddress_->setVisible(visible);
    firstAddressLabel_->setVisible(visible);
}

void LivePage::refreshLinkState() {
    live::LinkState state;
    state.polling = polling_;
    state.problem = linkProblem_;
    state.intervalMs = timer_->interval();
    if (lastReading_.isValid()) state.readingAgeMs = lastReading_.elapsed();
    const live::LinkView view = live::describeLink(state);
    statusBar_.setPanelText(StatusBar::Panel::Link, view.text);
    statusBar_.setPanelColour(StatusBar::Panel::Link, view.stale ? QColor(Qt::red) : QColor());
    linkState_->setText(view.text);
    setTextColour(linkState_, view.stale ? QColor(Qt::red) : QColor(Qt::black));
    // Old values must not pass for current ones: greyed until the next reading redraws them.
    if (view.stale == valuesGreyed_) return;
    valuesGreyed_ = view.stale;
    chart_.readOutStrip()->setEnabled(!view.stale);
    if (view.stale) {
        for (QLabel* l : std::as_const(pointFigures_))
            setTextColour(l, Qt::gray);
        setTextColour(spread_, Qt::gray);
    }
}

void LivePage::setVersionText(const QString& text) {
    versionText_ = text;
    if (!linkStatusShown_) statusBar_.setPanelText(StatusBar::Panel::Version, versionText_);
}

void LivePage::retranslate() {
    newRecording_->setText(texts::tr("New recording"));
    lastMinutes_->setText(texts::tr("Last 30 min"));
    alarmBanner_->retranslate();
    lastMinutes_->setToolTip(
        texts::tr("Scroll the live chart with the last 30 minutes, or show the whole session"));
    modelLabel_->setText(texts::tr("Oven model"));
    serialLabel_->setText(texts::tr("Serial no."));
    // The spread reads its word until the first reading replaces it with a figure.
    if (spread_->text() == QStringLiteral("roznica") || spread_->text() == QStringLiteral("spread"))
        spread_->setText(texts::tr("spread"));
    channels_->setHeaderText(texts::tr("Channels"));
    showLinkCounter();
    refreshLinkState();
}

QString LivePage::timeLabel() const {
    return platform_.now().time().toString(platform_.longTimeFormat());
}

QString LivePage::channelName() const {
    // The description the user gave the selected channel, which may hold any character.
    if (channels_->count() == 0) return {};
    const int selected = channels_->selectedIndex();
    return withoutExtension(channels_->entry(selected >= 0 ? selected : 0).name);
}

void LivePage::startView() {
    if (!built_) {
        for (int k = 0; k < 9; ++k) {
            const QString name = QStringLiteral("T%1").arg(k + 1);
            channels_->addEntry(RichEntry{archive::entryCaption(QStringLiteral("Channel info"), true),
                                          live::LiveCureIndex::initialNotes(), name, true, name, 0});
            channels_->setProgressMaximum(k, 100);
        }
        built_ = true;
    }
    // Nothing of a cycle loaded before stays on the live chart or in the filter list.
    document_.reset(true);
    liveCure_.resetCounters();
    const auto& channelItems = cycle::SeriesFilters::channelItems();
    for (int c = 0; c < 9; ++c) {
        document_.filters().setVisible(channelItems[c], true);
        document_.filters().setCaption(channelItems[c], QStringLiteral("T%1").arg(c + 1));
        document_.filters().setChecked(channelItems[c], true);
    }
    document_.applyFilters();
    newRecording_->show();
    Q_EMIT viewStarted();
}

void LivePage::connectClicked() {
    // Disconnect while the lost port is being reopened: the attempts stop, nothing is opened.
    const bool disconnecting = polling_;
    if (disconnecting) poller_->stopReconnecting();
    try {
        if (!disconnecting) poller_->open();
    } catch (const Error& e) {
        showLinkStatus(QStringLiteral("COM: ") + e.text());
        platform_.showError(e.text());
        return;
    }
    polling_ = !polling_;
    // A new session has no reading yet; after Disconnect no failure or attempt is current.
    linkProblem_.clear();
    if (polling_) {
        lastReading_.invalidate();
        sessionClock_.start();
        alarms_.reset();
    }
    readingSinceTick_ = true; // the first tick of a session asks; it has nothing to miss yet
    connectButton_->setText(polling_ ? QStringLiteral("Disconnect") : QStringLiteral("Connect"));
    if (polling_ && !document_.live()) startView();
    if (polling_) {
        // A new session: its Cure Index and its minute counters start together from zero, and
        // its readings go into a recording of their own.
        liveCure_.resetIndex();
        liveCure_.resetCounters();
        newRecording();
    } else {
        closeRecording();
        gapPending_ = true;
    }
    Q_EMIT pollingChanged(polling_);
    document_.applyFilters();
    chart_.zoomReset();
    document_.chart().setVisible(true);
    chart_.chart()->setVisible(true);
    chart_.chart()->refresh();
    refreshLinkState();
}

void LivePage::plotReply(const std::array<quint16, 9>& registers) {
    if (std::exchange(gapPending_, false)) live::appendGap(document_.chart(), timeLabel());
    freshReadings_ = live::appendReply(document_.chart(), registers, timeLabel());
    chart_.readingAdded();
    const int values[9] = {registers[0], registers[1], registers[2], registers[3], registers[4],
                           registers[5], registers[6], registers[7], registers[8]};
    drawOven(values, 9);
}

void LivePage::plotTestReadings(const std::array<int, 10>& readings) {
    if (std::exchange(gapPending_, false)) live::appendGap(document_.chart(), timeLabel());
    freshReadings_ =
        live::appendTestReadings(document_.chart(), readings, context_.cureWindow(), timeLabel());
    readingSinceTick_ = true;
    chart_.readingAdded();
    drawOven(readings.data(), 10);
}

void LivePage::resetOvenColours() {
    for (QLabel* l : std::as_const(pointFigures_))
        setTextColour(l, Qt::black);
    setTextColour(spread_, Qt::black);
}

void LivePage::drawOven(const int* values, int count) {
    std::array<int, 9> selectors{};
    for (int p = 0; p < 9; ++p)
        selectors[p] = selectors_[p]->currentIndex();
    const live::DiagramView v = live::rankChamber(values, count, selectors, deltaMax_);
    chart_.showReading(timeLabel(), v.channelTexts);
    for (int p = 0; p < 9; ++p) {
        pointFigures_[p]->setText(v.pointTexts[p]);
        setTextColour(pointFigures_[p], QColor(QRgb(v.pointColours[p])));
    }
    spread_->setText(v.spreadText);
    setTextColour(spread_, QColor(QRgb(v.spreadColour)));
}

void LivePage::updateLiveCureIndex() {
    if (!freshReadings_) return;
    const std::array<int, 9> readings = *freshReadings_;
    freshReadings_.reset();
    if (!liveCure_.update(readings, context_.cureWindow())) return;
    for (int k = 0; k < 9 && k < channels_->count(); ++k) {
        RichEntry e = channels_->entry(k);
        e.notes = liveCure_.notes(k);
        e.progress = qRound(liveCure_.index(k)); // shown as a whole percent, rounded
        channels_->setEntry(k, e);
        // The bar shows the percent its label gives: full at 100%, and full beyond it.
        channels_->setProgressMaximum(k, std::max(100, e.progress));
    }
}

void LivePage::tick() {
    refreshLinkState();
    if (!polling_) return;
    // A second without a reading is a hole in the line, not a straight stroke across it.
    if (!std::exchange(readingSinceTick_, false)) gapPending_ = true;
    alarmBanner_->raise(alarms_.linkAge(
        lastReading_.isValid() ? lastReading_.elapsed() : sessionClock_.elapsed(), platform_.now()));
    try {
        poller_->requestTick(firstAddress_->text());
    } catch (const Error& e) {
        // A setting that fails every tick (no open port, a start address that is not a number)
        // would raise a box a second and lock the user out: say it once and stop, as a lost
        // port does. Connect starts again once the setting is mended.
        stopPolling(texts::tr("COM: polling stopped: %1").arg(e.text()));
        return;
    }
    if (testBox_->isChecked()) plotTestReadings(live::makeTestReadings());
    if (built_) updateLiveCureIndex();
}

void LivePage::replyArrived(const live::PollOutcome& outcome) {
    showLinkCounter();
    if (outcome.reply != live::ReplyKind::NormalReply) {
        showLinkStatus(live::statusText(outcome));
        return;
    }
    // The link answers again: a failure text from before would tell the user it still fails.
    linkProblem_.clear();
    readingSinceTick_ = true;
    lastReading_.start();
    recordReply(outcome.channels());
    plotReply(outcome.channels());
    refreshLinkState();
    std::array<double, 9> celsius{};
    for (int k = 0; k < 9; ++k)
        celsius[static_cast<size_t>(k)] = outcome.channels()[static_cast<size_t>(k)] / 10.0;
    alarmBanner_->raise(alarms_.reading(celsius, platform_.now()));
}

void LivePage::showLinkStatus(const QString& text) {
    linkProblem_ = text;
    refreshLinkState();
}

void LivePage::stopPolling(const QString& why) {
    polling_ = false;
    showLinkStatus(why);
    poller_->stopReconnecting();
    closeRecording();
    gapPending_ = true;
    connectButton_->setText(QStringLiteral("Connect"));
    Q_EMIT pollingChanged(false);
}

void LivePage::linkLost(const QString& why) {
    showLinkStatus(why);
    gapPending_ = true;
    // Not polling: nobody is waiting for the port, so it is not reopened behind the user's back.
    if (!polling_) poller_->stopReconnecting();
}

void LivePage::showLinkCounter() {
    const QString text = live::linkStatsText(poller_->stats());
    statusBar_.setPanelToolTip(StatusBar::Panel::Version, text);
    statusBar_.setPanelToolTip(StatusBar::Panel::Link, text);
    connectButton_->setToolTip(text);
}

void LivePage::newRecording() {
    guarded(platform_, [&] {
        closeRecording();
        // The recordings folder is made when missing, so the first recording does not fail.
        const QString folder = archiveFolderOf(programFolder_) + archive::liveRecordingsFolder();
        if (!QDir().mkpath(folder)) throw Error(texts::tr("Cannot create folder \"%1\".").arg(folder));
        // A number whose file is anything but a recording (a cycle copied there, a report) is
        // passed over, and the counter starts again at 1 past the largest value it can hold.
        recordingCounter_ = live::nextRecordingNumber(folder, recordingCounter_);
        settings_.setRecordingCounter(recordingCounter_);
        settings_.save();
        const QString n = num::formatInt(recordingCounter_);
        // The header now, a row for every good reply from here on, each on disk before the next
        // request goes out.
        recording_.open(live::recordingPath(folder, recordingCounter_));
        document_.setLiveFile(recording_.path());
        const QDateTime now = platform_.now();
        recordingEntry_ = channels_->count();
        channels_->addEntry(
            RichEntry{archive::entryCaption(platform_.formatShortDate(now.date())),
                      QStringLiteral("<b>") + language_.line(lang::Start) + QStringLiteral(":</b> ") +
                          now.time().toString(platform_.longTimeFormat()) + QStringLiteral("<br><b>") +
                          language_.line(lang::End) + QStringLiteral(":</b> "),
                      n + QStringLiteral(".csv"), true, n + QStringLiteral(".csv"), -1});
    });
}

void LivePage::closeRecording() {
    if (!recording_.isOpen()) return;
    const qint64 rows = recording_.rows();
    recording_.close();
    if (recordingEntry_ < 0 || recordingEntry_ >= channels_->count()) return;
    RichEntry e = channels_->entry(recordingEntry_);
    e.notes += platform_.now().time().toString(platform_.longTimeFormat()) + QStringLiteral("<br>") +
               texts::tr("Rows: %1").arg(rows);
    channels_->setEntry(recordingEntry_, e);
    recordingEntry_ = -1;
}

void LivePage::recordReply(const std::array<quint16, 9>& registers) {
    if (!recording_.isOpen()) return;
    try {
        recording_.append(registers, platform_.now());
    } catch (const Error& e) {
        // A full disk would fail every second: say it once and stop recording; polling goes on.
        closeRecording();
        statusBar_.setPanelText(StatusBar::Panel::Version, texts::tr("Recording stopped: %1").arg(e.text()));
        linkStatusShown_ = true;
    }
}

void LivePage::editChannel(int index) {
    if (index < 0 || index >= channels_->count()) return;
    const QString name = channels_->entry(index).name;
    editPanel_->setTitle(name);
    editField_->setText(name);
    editedEntry_ = index;
    showFloating(editPanel_, channels_->mapTo(editPanel_->parentWidget(), QPoint(channels_->width(), 40)));
    editField_->setFocus();
}

void LivePage::confirmEdit() {
    if (editedEntry_ >= 0 && editedEntry_ < channels_->count()) {
        const QString text = editField_->text();
        RichEntry e = channels_->entry(editedEntry_);
        e.name = text;
        e.caption = archive::entryCaption(text, true);
        channels_->setEntry(editedEntry_, e);
        document_.applyFilters();
    }
    editPanel_->hide();
}

} // namespace zunel::ui
