#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zunel::live {
struct LinkView;
}

namespace zunel::ui {

// The connection tab's controls (`LiveControls`): Connect, the link's settings, the service
// controls (test mode, the first register), "Reset Δ", the Cure Index settings, the live chart's
// last half hour and the link's state in words; and "New recording" for the main tab. They only
// say what the user asked for; the live page decides what it means.
class ConnectionControls : public QWidget {
    Q_OBJECT
public:
    // newRecordingParent holds "New recording" until the window lays it out on its main tab.
    ConnectionControls(QWidget* parent, QWidget* newRecordingParent);

    QPushButton* newRecordingButton() const { return newRecording_; }
    QString firstAddress() const;
    bool lastMinutes() const;
    // Checks or clears "Last 30 min" without a second round through lastMinutesToggled.
    void setLastMinutes(bool on);

    void setPolling(bool polling);
    void showLinkState(const live::LinkView& view);
    // Why the port would not open, until the next state replaces it.
    void showPortProblem(const QString& text);
    // The link counter, as Connect's tooltip.
    void setLinkCounter(const QString& text);
    void setServiceControlsVisible(bool visible);
    void retranslate();

Q_SIGNALS:
    void connectClicked();
    void settingsClicked();
    void newRecordingClicked();
    void resetSpreadClicked();
    void cureWindowClicked();
    void lastMinutesToggled(bool on);
    void testModeChanged(bool on);
    void firstAddressChanged(const QString& text);

private:
    QPushButton *connect_, *settings_, *resetSpread_, *cureWindow_, *lastMinutes_, *newRecording_;
    QCheckBox* test_;
    QLineEdit* firstAddress_;
    QLabel *firstAddressLabel_, *linkState_;
};

} // namespace zunel::ui
