#pragma once

#include "live/poller.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace zunel::ui {

// "Modbus Connection Settings": every setting of the serial link. A setting the serial bus cannot
// honour is shown disabled, its tooltip saying why.
class ConnectionDialog : public QDialog {
    Q_OBJECT
public:
    ConnectionDialog(const live::ConnectionSettings& settings, int serverAddress, QWidget* parent = nullptr);
    live::ConnectionSettings settings() const;
    int serverAddress() const;

private:
    void markSupport(QWidget* w, live::Setting setting);

    live::ConnectionSettings original_;
    QComboBox *port_, *baud_, *dataBits_, *parity_, *stopBits_, *flow_, *mode_, *connection_, *priority_;
    QSpinBox *server_, *customBaud_, *silent_, *sendTimeout_, *receiveTimeout_, *retries_, *turnaround_;
    QCheckBox *dtr_, *rts_, *echo_;
};

} // namespace zunel::ui
