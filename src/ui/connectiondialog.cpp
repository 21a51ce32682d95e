/*
 * Builds a form with one widget per serial link setting, filled from a ConnectionSettings and a
 * server address, and rebuilds both from the widgets when asked. Combo boxes map their current
 * index straight onto the matching enum, so each list's items must stay in the enum's order.
 * Support is checked at two levels: markSupport disables a whole setting the link does not honour,
 * and disableUnsupported disables single choices in the flow-control, transmission-mode and
 * connection-mode lists. settings() starts from a copy of the settings passed in, so fields the
 * form does not show come back unchanged.
 */
#include "ui/connectiondialog.h"

#include "shell/texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSerialPortInfo>
#include <QSpinBox>
#include <QStandardItemModel>

namespace zunel::ui {

namespace {

// A spin box clamps its value to [min, max], so a stored value out of range shows as the nearest
// bound.
QSpinBox* spin(QWidget* parent, int min, int max, int value) {
    auto* s = new QSpinBox(parent);
    s->setRange(min, max);
    s->setValue(value);
    return s;
}

QComboBox* combo(QWidget* parent, const QStringList& items, int current) {
    auto* c = new QComboBox(parent);
    c->addItems(items);
    c->setCurrentIndex(current);
    return c;
}

// Choices the serial bus cannot carry out stay in the list, disabled, with the reason as tooltip.
template <class Enum> void disableUnsupported(QComboBox* box, int count) {
    // A combo's own model is a QStandardItemModel; should it ever be another model, the cast gives
    // null and the loop does nothing.
    auto* model = qobject_cast<QStandardItemModel*>(box->model());
    for (int i = 0; i < count && model; ++i) {
        // The item index is cast to Enum, so count must equal the number of items and the items
        // must follow the enum's order; an empty reason means the choice is supported.
        const QString reason = live::unsupportedReason(static_cast<Enum>(i));
        if (reason.isEmpty()) continue;
        model->item(i)->setEnabled(false);
        model->item(i)->setToolTip(reason);
    }
}

} // namespace

ConnectionDialog::ConnectionDialog(const live::ConnectionSettings& s, int serverAddress, QWidget* parent)
    : QDialog(parent), original_(s) {
    setWindowTitle(texts::tr("Modbus Connection Settings"));
    setObjectName(QStringLiteral("ModbusConnectionSettings"));
    auto* form = new QFormLayout(this);

    // Pseudo-terminals are not listed by the system, so the port is free text as well as a list.
    port_ = new QComboBox(this);
    port_->setEditable(true);
    port_->setMinimumContentsLength(24); // a pty path or a by-id name must show whole
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        port_->addItem(info.systemLocation());
    port_->setCurrentText(s.port);
    port_->setObjectName(QStringLiteral("SerialPortEdit"));
    // The controller's own address on the bus, 1 to 247 (0 is a broadcast, which gets no reply).
    server_ = spin(this, 1, 247, serverAddress);
    server_->setObjectName(QStringLiteral("ServerAddressEdit"));
    QStringList rates;
    for (int r : live::ConnectionSettings::standardBaudRates())
        rates << QString::number(r);
    // "Custom" is the last item, one past the standard rates; settings() relies on that to tell it
    // apart.
    rates << texts::tr("Custom");
    // The rate's position in the standard list, used when the saved rate is not the custom marker;
    // were the list 9600, 19200 and 38400, a saved 19200 would select item 1 and Custom would be
    // item 3.
    const int rateIndex = static_cast<int>(live::ConnectionSettings::standardBaudRates().indexOf(s.baudRate));
    baud_ = combo(this, rates,
                  s.baudRate == live::ConnectionSettings::kCustomBaudRate ? rates.size() - 1 : rateIndex);
    customBaud_ = spin(this, 1, 4000000, s.customBaudRate);
    // Index 0 means 7 data bits and 1 means 8; any other stored value shows as 8.
    dataBits_ = combo(this, {QStringLiteral("7"), QStringLiteral("8")}, s.dataBits == 7 ? 0 : 1);
    parity_ =
        combo(this, {texts::tr("None"), texts::tr("Odd"), texts::tr("Even")}, static_cast<int>(s.parity));
    // Any stored value other than 2 stop bits shows as 1.
    stopBits_ = combo(this, {QStringLiteral("1"), QStringLiteral("2")}, s.stopBits == 2 ? 1 : 0);
    flow_ = combo(
        this,
        {texts::tr("None"), texts::tr("RTS toggle"), QStringLiteral("RTS/CTS"), QStringLiteral("DTR/DSR")},
        static_cast<int>(s.flowControl));
    disableUnsupported<live::FlowControl>(flow_, 4);
    dtr_ = new QCheckBox(QStringLiteral("DTR"), this);
    dtr_->setChecked(s.dtrEnabled);
    rts_ = new QCheckBox(QStringLiteral("RTS"), this);
    rts_->setChecked(s.rtsEnabled);
    echo_ = new QCheckBox(this);
    echo_->setChecked(s.echoQueryBeforeReply);
    mode_ =
        combo(this, {QStringLiteral("RTU"), QStringLiteral("ASCII")}, static_cast<int>(s.transmissionMode));
    disableUnsupported<live::TransmissionMode>(mode_, 2);
    silent_ = spin(this, 0, 1000, s.silentInterval);
    connection_ = combo(this, {texts::tr("Client"), texts::tr("Server"), texts::tr("Monitor")},
                        static_cast<int>(s.connectionMode));
    disableUnsupported<live::ConnectionMode>(connection_, 3);
    sendTimeout_ = spin(this, 1, 60000, s.sendTimeoutMs);
    receiveTimeout_ = spin(this, 1, 60000, s.receiveTimeoutMs);
    retries_ = spin(this, 0, 100, s.maxRetries);
    turnaround_ = spin(this, 0, 10000, s.turnaroundDelayMs);
    priority_ = combo(this,
                      {texts::tr("Idle"), texts::tr("Lowest"), texts::tr("Lower"), texts::tr("Normal"),
                       texts::tr("Higher"), texts::tr("Highest"), texts::tr("Time critical")},
                      static_cast<int>(s.threadPriority));

    using S = live::Setting;
    // Each row ties a caption, still untranslated, to its widget and to the setting whose support
    // decides whether that widget is enabled; the array order is the form's order.
    const std::pair<const char*, std::pair<QWidget*, S>> rows[] = {
        {"Serial port", {port_, S::Port}},
        {"Baud rate, bit/s", {baud_, S::BaudRate}},
        {"Custom rate", {customBaud_, S::CustomBaudRate}},
        {"Data bits", {dataBits_, S::DataBits}},
        {"Parity", {parity_, S::Parity}},
        {"Stop bits", {stopBits_, S::StopBits}},
        {"Flow control", {flow_, S::FlowControl}},
        {"DTR enabled", {dtr_, S::DtrEnabled}},
        {"RTS enabled", {rts_, S::RtsEnabled}},
        {"Echo query before reply", {echo_, S::EchoQueryBeforeReply}},
        {"Transmission mode", {mode_, S::TransmissionMode}},
        {"Silent interval", {silent_, S::SilentInterval}},
        {"Connection mode", {connection_, S::ConnectionMode}},
        {"Send timeout, ms", {sendTimeout_, S::SendTimeout}},
        {"Receive timeout, ms", {receiveTimeout_, S::ReceiveTimeout}},
        {"Maximum retries", {retries_, S::MaxRetries}},
        {"Turnaround delay, ms", {turnaround_, S::TurnaroundDelay}},
        {"Thread priority", {priority_, S::ThreadPriority}},
    };
    for (const auto& [caption, row] : rows) {
        form->addRow(texts::tr(caption), row.first);
        markSupport(row.first, row.second);
        // The server address has no Setting of its own, so it is placed right after the port row
        // and is never disabled by markSupport.
        if (row.second == S::Port) form->addRow(texts::tr("Server address (1-247)"), server_);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

// A setting the link honours keeps its widget as built; only unsupported ones are disabled and
// given the reason.
void ConnectionDialog::markSupport(QWidget* w, live::Setting setting) {
    const live::SettingSupport support = live::settingSupport(setting);
    if (support.honoured) return;
    w->setEnabled(false);
    w->setToolTip(support.reason);
}

int ConnectionDialog::serverAddress() const {
    return server_->value();
}

live::ConnectionSettings ConnectionDialog::settings() const {
    live::ConnectionSettings s = original_;
    // Trimmed because the port box is editable and a typed name may carry spaces.
    s.port = port_->currentText().trimmed();
    const QList<int> rates = live::ConnectionSettings::standardBaudRates();
    // Any index past the standard rates is Custom and stores the marker; the custom rate below is
    // saved either way.
    s.baudRate = baud_->currentIndex() < rates.size() ? rates.at(baud_->currentIndex())
                                                      : live::ConnectionSettings::kCustomBaudRate;
    s.customBaudRate = customBaud_->value();
    // These reverse the constructor's mappings: index 0 is 7 data bits here and 1 stop bit below.
    s.dataBits = dataBits_->currentIndex() == 0 ? 7 : 8;
    s.parity = static_cast<live::Parity>(parity_->currentIndex());
    s.stopBits = stopBits_->currentIndex() == 0 ? 1 : 2;
    s.flowControl = static_cast<live::FlowControl>(flow_->currentIndex());
    s.dtrEnabled = dtr_->isChecked();
    s.rtsEnabled = rts_->isChecked();
    s.echoQueryBeforeReply = echo_->isChecked();
    s.transmissionMode = static_cast<live::TransmissionMode>(mode_->currentIndex());
    s.silentInterval = silent_->value();
    s.connectionMode = static_cast<live::ConnectionMode>(connection_->currentIndex());
    s.sendTimeoutMs = sendTimeout_->value();
    s.receiveTimeoutMs = receiveTimeout_->value();
    s.maxRetries = retries_->value();
    s.turnaroundDelayMs = turnaround_->value();
    s.threadPriority = static_cast<live::ThreadPriority>(priority_->currentIndex());
    return s;
}

} // namespace zunel::ui
