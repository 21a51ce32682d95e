/*
 * Fills four statistics pages with labels and pictures named after cycle::StatisticsPanel's
 * controls, and refreshes them from the document's statistics each time the document is replaced.
 * The constructor files each label under its Stat in labels_ and each picture under its Mark in
 * pictures_; the burner status label and the power bar are filed as marks as well. show walks
 * every stat and mark the panel lists, rewriting captions through screenCaption and setting
 * visibility from isShown. Pictures start hidden until a cycle shows them.
 */
#include "ui/statisticstabs.h"

#include "chartview/pictures.h"
#include "shell/timetext.h"
#include "ui/cycledocument.h"
#include "ui/widgetkit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

namespace zunel::ui {

StatisticsTabs::StatisticsTabs(CycleDocument& document, QWidget* inputs, QWidget* burning,
                               QWidget* temperature, QWidget* cycle, QObject* parent)
    : QObject(parent), document_(document) {
    using cycle::Mark;
    using cycle::Stat;
    // A default panel supplies the captions before any cycle, so the labels start as they would
    // read for an empty document.
    const cycle::StatisticsPanel start; // the figures before any cycle
    for (const Stat s : {Stat::Duty1, Stat::Duty2, Stat::Duty3, Stat::Duty4, Stat::SwitchOns1,
                         Stat::SwitchOns2, Stat::SwitchOns3, Stat::SwitchOns4, Stat::CoefficientZ1})
        addLabel(cycle, s, screenCaption(s, start.caption(s)));

    inputs->layout()->addWidget(label(inputs, "MinLabel", QStringLiteral("Min")));
    addLabel(inputs, Stat::ProgrammedTime,
             screenCaption(Stat::ProgrammedTime, start.caption(Stat::ProgrammedTime)));
    inputs->layout()->addWidget(label(inputs, "SecLabel", QStringLiteral("Sec")));
    addLabel(inputs, Stat::SetPoint, screenCaption(Stat::SetPoint, start.caption(Stat::SetPoint)));
    addPicture(inputs, Mark::BurnerPicture, QStringLiteral("Palnik"));
    // Created through addLabel, so it sits in labels_ under Stat::Burners, and also filed as the
    // BurnerStatus mark so show hides or shows it like a picture.
    QLabel* status = addLabel(inputs, Stat::Burners, QString());
    status->setStyleSheet(
        QStringLiteral("background: #2EA043; color: white; border-radius: 9px; padding: 2px 7px;"));
    status->setFixedHeight(22);
    status->setAlignment(Qt::AlignCenter);
    status->hide();
    pictures_[static_cast<std::size_t>(Mark::BurnerStatus)] = status;
    addPicture(inputs, Mark::SecondChannel, QStringLiteral("CH2"));
    addPicture(inputs, Mark::Airing, QStringLiteral("Przewietrzanie"));
    addPicture(inputs, Mark::PowerRegulation, QStringLiteral("Regulacja mocy"));
    powerBar_ = named<QProgressBar>(inputs, "regulacjaMocyBar"); // the name of Mark::PowerBar
    powerBar_->setRange(0, 100);
    powerBar_->setMaximumWidth(140);
    powerBar_->hide();
    inputs->layout()->addWidget(powerBar_);
    // Filed as a mark so show toggles its visibility; its value is set separately in show.
    pictures_[static_cast<std::size_t>(Mark::PowerBar)] = powerBar_;
    // The pages are taken to carry a QHBoxLayout; the stretch keeps the controls packed to the
    // left.
    static_cast<QHBoxLayout*>(inputs->layout())->addStretch(1);

    addLabel(burning, Stat::Consumption, screenCaption(Stat::Consumption, start.caption(Stat::Consumption)));
    addPicture(burning, Mark::OilPicture, QStringLiteral("Olej"));
    addPicture(burning, Mark::GasPicture, QStringLiteral("Gaz"));
    addPicture(burning, Mark::ElectricPicture, QStringLiteral("Prąd"));
    static_cast<QHBoxLayout*>(burning->layout())->addStretch(1);

    // Both start empty and get their text only from show.
    addLabel(temperature, Stat::MeanDifference, QString());
    addLabel(temperature, Stat::SetPointReached, QString());
    static_cast<QHBoxLayout*>(temperature->layout())->addStretch(1);
    // The replacement of the document is the only refresh; nothing calls show at construction.
    connect(&document_, &CycleDocument::replaced, this, &StatisticsTabs::show);
}

QLabel* StatisticsTabs::addLabel(QWidget* page, cycle::Stat stat, const QString& text) {
    // The object name comes from the stat's control name, so each label can be found by its stat.
    QLabel* l = label(page, "", text);
    l->setObjectName(cycle::StatisticsPanel::controlName(stat));
    page->layout()->addWidget(l);
    labels_[static_cast<std::size_t>(stat)] = l;
    return l;
}

QLabel* StatisticsTabs::addPicture(QWidget* page, cycle::Mark mark, const QString& text) {
    const QString name = cycle::StatisticsPanel::controlName(mark);
    QLabel* l = label(page, "", QString());
    l->setObjectName(name);
    l->setFixedSize(48, 48);
    l->setAlignment(Qt::AlignCenter);
    // The picture is looked up by the same control name and drawn at 44 px inside its 48 px box.
    l->setPixmap(QPixmap::fromImage(chartview::pictures::byName(name, QSize(44, 44))));
    l->setToolTip(text);
    l->hide();
    page->layout()->addWidget(l);
    pictures_[static_cast<std::size_t>(mark)] = l;
    return l;
}

QString StatisticsTabs::screenCaption(cycle::Stat stat, const QString& caption) {
    using cycle::Stat;
    // A figure no cycle has given yet ("00.000kg", "0.000°C", "00:00") is a dash, not a zero
    // that reads as a measurement.
    static const cycle::StatisticsPanel start;
    // Only the text is compared, so a real reading whose caption equals the starting one also
    // shows as a dash.
    if ((stat == Stat::Consumption || stat == Stat::SetPoint || stat == Stat::ProgrammedTime) &&
        caption == start.caption(stat))
        return QStringLiteral("–");
    // The fuel's weight keeps a space before its unit, as the energy's "kWh" does.
    if (stat == Stat::Consumption && caption.endsWith(QLatin1String("kg")) &&
        !caption.endsWith(QLatin1String(" kg")))
        return screenText(caption.chopped(2) + QStringLiteral(" kg"));
    // Every other caption, a weight already spaced included, only passes through screenText.
    return screenText(caption);
}

void StatisticsTabs::show() {
    const cycle::StatisticsPanel& panel = document_.statistics();
    for (const cycle::Stat s : cycle::StatisticsPanel::stats())
        caption(s)->setText(screenCaption(s, panel.caption(s)));
    for (const cycle::Mark m : cycle::StatisticsPanel::marks())
        if (QWidget* w = picture(m)) w->setVisible(panel.isShown(m));
    // Values outside 0..100 show as 0 or 100; the value is set even while the bar is hidden.
    powerBar_->setValue(std::clamp(panel.regulacjaMocyBar, 0, 100));
}

} // namespace zunel::ui
