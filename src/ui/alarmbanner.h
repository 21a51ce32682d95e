#pragma once

#include "live/alarms.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

namespace zunel {
class Platform;
}

namespace zunel::ui {

// The live alarms on a red banner over the chart, where the operator looks, until acknowledged;
// each alarm and each acknowledgement also goes into the events file beside the recording.
class AlarmBanner : public QObject {
    Q_OBJECT
public:
    // recordingPath gives the recording being written, empty when none is open.
    AlarmBanner(Platform& platform, QWidget* over, std::function<QString()> recordingPath, QObject* parent);

    void raise(const QList<live::Alarm>& alarms);
    // The operator has seen the alarms: the banner goes, and the recording's events say so.
    void acknowledge();
    void retranslate();
    const QList<live::Alarm>& unacknowledged() const { return unacknowledged_; }

    // The events of a recording (alarms and their acknowledgement) beside it: N.csv has N.events.txt.
    static QString eventsPath(const QString& recordingPath);

private:
    void recordEvent(const QString& kind, const QString& text);

    Platform& platform_;
    std::function<QString()> recordingPath_;
    QList<live::Alarm> unacknowledged_;
    QString eventsFile_; // where the last event went
    QFrame* banner_;
    QLabel* text_;
    QPushButton* ack_;
};

} // namespace zunel::ui
