#include "ui/alarmbanner.h"

#include "shell/platform.h"
#include "shell/texts.h"
#include "ui/widgetkit.h"

#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace zunel::ui {

AlarmBanner::AlarmBanner(Platform& platform, QWidget* over, std::function<QString()> recordingPath,
                         QObject* parent)
    : QObject(parent), platform_(platform), recordingPath_(std::move(recordingPath)) {
    banner_ = named<QFrame>(over, "AlarmBanner");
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
    connect(ack_, &QPushButton::clicked, this, &AlarmBanner::acknowledge);
    banner_->hide();
}

QString AlarmBanner::eventsPath(const QString& recordingPath) {
    QString base = recordingPath;
    if (base.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)) base.chop(4);
    return base + QStringLiteral(".events.txt");
}

void AlarmBanner::recordEvent(const QString& kind, const QString& text) {
    // An acknowledgement after Disconnect still goes beside the recording its alarm went to.
    if (const QString recording = recordingPath_(); !recording.isEmpty()) eventsFile_ = eventsPath(recording);
    if (eventsFile_.isEmpty()) return;
    // One line an event, appended and handed to the system at once, like the rows beside it.
    QFile file(eventsFile_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    const QString line =
        platform_.now().toString(Qt::ISODate) + u';' + kind + u';' + text + QStringLiteral("\r\n");
    file.write(line.toUtf8());
}

void AlarmBanner::raise(const QList<live::Alarm>& alarms) {
    if (alarms.isEmpty()) return;
    for (const live::Alarm& a : alarms) {
        unacknowledged_.append(a);
        recordEvent(QStringLiteral("ALARM"), a.text());
    }
    QStringList lines;
    for (const live::Alarm& a : std::as_const(unacknowledged_))
        lines << texts::tr("ALARM") + QStringLiteral("  ") + a.text();
    text_->setText(lines.join(u'\n'));
    banner_->adjustSize();
    banner_->move(60, 30);
    banner_->show();
    banner_->raise();
}

void AlarmBanner::acknowledge() {
    for (const live::Alarm& a : std::as_const(unacknowledged_))
        recordEvent(QStringLiteral("ACK"), a.text());
    unacknowledged_.clear();
    banner_->hide();
}

void AlarmBanner::retranslate() {
    ack_->setText(texts::tr("Acknowledge alarm"));
}

} // namespace zunel::ui
