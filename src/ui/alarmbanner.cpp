/*
 * Shows the unacknowledged live alarms on a red frame laid over another widget, with a button
 * whose click is passed on as acknowledged(). The constructor builds the frame hidden. show()
 * fills it with one line for each alarm and raises it, and hide() takes it away.
 */
#include "ui/alarmbanner.h"

#include "shell/texts.h"
#include "ui/widgetkit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace zunel::ui {

AlarmBanner::AlarmBanner(QWidget* over, QObject* parent) : QObject(parent) {
    banner_ = named<QFrame>(over, "AlarmBanner");
    // Without background filling, the palette's red would not be painted behind the text.
    banner_->setAutoFillBackground(true);
    QPalette p = banner_->palette();
    p.setColor(QPalette::Window, QColor(0xC0, 0x10, 0x10));
    p.setColor(QPalette::WindowText, Qt::white);
    banner_->setPalette(p);
    auto* rowLayout = new QHBoxLayout(banner_);
    text_ = label(banner_, "AlarmText", QString());
    QFont bold = text_->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    text_->setFont(bold);
    rowLayout->addWidget(text_, 1);
    ack_ = button(banner_, "AlarmAckButton", texts::tr("Acknowledge alarm"));
    rowLayout->addWidget(ack_);
    // A click does not hide the banner; the owner must call hide().
    connect(ack_, &QPushButton::clicked, this, &AlarmBanner::acknowledged);
    banner_->hide();
}

void AlarmBanner::show(const QList<live::Alarm>& unacknowledged) {
    QStringList lines;
    for (const live::Alarm& a : unacknowledged)
        lines << texts::tr("ALARM") + QStringLiteral("  ") + a.text();
    text_->setText(lines.join(u'\n'));
    banner_->adjustSize();
    // A fixed spot in the covered widget's coordinates, after adjustSize has fitted the frame to
    // its lines.
    banner_->move(60, 30);
    banner_->show();
    banner_->raise();
}

void AlarmBanner::hide() {
    banner_->hide();
}

// Only the button changes; the alarm lines keep their old word until show() runs again.
void AlarmBanner::retranslate() {
    ack_->setText(texts::tr("Acknowledge alarm"));
}

} // namespace zunel::ui
