#pragma once

#include "live/alarms.h"

#include <QList>
#include <QObject>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

namespace zunel::ui {

// The live alarms on a red banner over the chart, where the operator looks, until acknowledged.
class AlarmBanner : public QObject {
    Q_OBJECT
public:
    AlarmBanner(QWidget* over, QObject* parent);

    // Every alarm not yet acknowledged, one a line.
    void show(const QList<live::Alarm>& unacknowledged);
    void hide();
    void retranslate();

Q_SIGNALS:
    // The operator has seen the alarms.
    void acknowledged();

private:
    QFrame* banner_;
    QLabel* text_;
    QPushButton* ack_;
};

} // namespace zunel::ui
