/*
 * Builds the connection tab's row of controls and turns each click, toggle or edit into one of its
 * own signals, leaving the meaning to whoever listens. The setters go the other way: the live page
 * pushes the polling state, the link's state and its counter back into the row. "New recording" is
 * made on a different parent and hidden so the window can place it elsewhere. The service controls
 * start hidden until setServiceControlsVisible(true).
 */
#include "ui/connectioncontrols.h"

#include "live/linkstate.h"
#include "live/session.h"
#include "shell/texts.h"
#include "ui/widgetkit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zunel::ui {

ConnectionControls::ConnectionControls(QWidget* parent, QWidget* newRecordingParent) : QWidget(parent) {
    setObjectName(QStringLiteral("LiveControls"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    connect_ = button(this, "AdvSmoothButton12", QStringLiteral("Connect"));
    settings_ = button(this, "AdvSmoothButton14", QStringLiteral("⚙"));
    settings_->setToolTip(QStringLiteral("Modbus Connection Settings"));
    test_ = named<QCheckBox>(this, "TestCheckbox", QStringLiteral("test"));
    firstAddressLabel_ = label(this, "PierwszyAdresModbusEditLabel", QStringLiteral("Pierwszy adres"));
    firstAddress_ =
        named<QLineEdit>(this, "PierwszyAdresModbusEdit", QString::number(live::kDefaultFirstRegister));
    firstAddress_->setMaximumWidth(70);
    firstAddressLabel_->setBuddy(firstAddress_);
    resetSpread_ = button(this, "AdvSmoothButton15", QStringLiteral("Reset Δ"));
    cureWindow_ = button(this, "OknoWypalaniaButton", QStringLiteral("CureIndex"));
    linkState_ = label(this, "LinkStateLabel", QString());
    lastMinutes_ = button(this, "LastMinutesButton", QString());
    lastMinutes_->setCheckable(true);
    // The casts give the initializer list a single element type; widgets are added left to right
    // in this order, with the link's state last before the stretch.
    for (QWidget* w :
         {static_cast<QWidget*>(connect_), static_cast<QWidget*>(settings_), static_cast<QWidget*>(test_),
          static_cast<QWidget*>(firstAddressLabel_), static_cast<QWidget*>(firstAddress_),
          static_cast<QWidget*>(resetSpread_), static_cast<QWidget*>(cureWindow_),
          static_cast<QWidget*>(lastMinutes_), static_cast<QWidget*>(linkState_)})
        row->addWidget(w);
    // The stretch keeps the controls packed at the left as the row widens.
    row->addStretch(1);
    newRecording_ = button(newRecordingParent, "AdvSmoothButton13", QString());
    // Hidden here; the window shows it once it is laid out on the main tab.
    newRecording_->hide();
    retranslate();

    connect(connect_, &QPushButton::clicked, this, &ConnectionControls::connectClicked);
    connect(settings_, &QPushButton::clicked, this, &ConnectionControls::settingsClicked);
    connect(newRecording_, &QPushButton::clicked, this, &ConnectionControls::newRecordingClicked);
    connect(resetSpread_, &QPushButton::clicked, this, &ConnectionControls::resetSpreadClicked);
    connect(cureWindow_, &QPushButton::clicked, this, &ConnectionControls::cureWindowClicked);
    connect(lastMinutes_, &QPushButton::toggled, this, &ConnectionControls::lastMinutesToggled);
    connect(test_, &QCheckBox::toggled, this, &ConnectionControls::testModeChanged);
    connect(firstAddress_, &QLineEdit::textChanged, this, &ConnectionControls::firstAddressChanged);
    // The test checkbox, the first address and its label start hidden; only a call with true shows
    // them.
    setServiceControlsVisible(false);
}

QString ConnectionControls::firstAddress() const {
    return firstAddress_->text();
}

bool ConnectionControls::lastMinutes() const {
    return lastMinutes_->isChecked();
}

void ConnectionControls::setLastMinutes(bool on) {
    // Blocks toggled for this call only, so a state set from code does not come back as
    // lastMinutesToggled.
    const QSignalBlocker quiet(lastMinutes_);
    lastMinutes_->setChecked(on);
}

void ConnectionControls::setPolling(bool polling) {
    // One button both starts and stops polling; its text is the only sign of which it will do
    // next.
    connect_->setText(polling ? QStringLiteral("Disconnect") : QStringLiteral("Connect"));
}

void ConnectionControls::showLinkState(const live::LinkView& view) {
    linkState_->setText(view.text);
    // A stale link is shown in red; any other state sets the colour back to black, so a recovered
    // link loses the red.
    setTextColour(linkState_, view.stale ? QColor(Qt::red) : QColor(Qt::black));
}

void ConnectionControls::showPortProblem(const QString& text) {
    // Leaves the colour of the last state as it was.
    linkState_->setText(text);
}

void ConnectionControls::setLinkCounter(const QString& text) {
    connect_->setToolTip(text);
}

void ConnectionControls::setServiceControlsVisible(bool visible) {
    test_->setVisible(visible);
    firstAddress_->setVisible(visible);
    firstAddressLabel_->setVisible(visible);
}

void ConnectionControls::retranslate() {
    // Only these two texts are translated; the rest of the row keeps its fixed captions.
    newRecording_->setText(texts::tr("New recording"));
    lastMinutes_->setText(texts::tr("Last 30 min"));
    lastMinutes_->setToolTip(
        texts::tr("Scroll the live chart with the last 30 minutes, or show the whole session"));
}

} // namespace zunel::ui
