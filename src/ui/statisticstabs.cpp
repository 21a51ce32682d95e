#include "ui/statisticstabs.h"

#include "chartview/pictures.h"
#include "ui/cycledocument.h"
#include "ui/widgetkit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

namespace zunel::ui {

StatisticsTabs::StatisticsTabs(CycleDocument& document, QWidget* inputs, QWidget* burning,
                               QWidget* temperature, QWidget* cycle, QObject* parent)
    : QObject(parent), document_(document) {
    for (auto [name, text] :
         {std::pair{"Label11", "W1 Cykl pracy (B/D)"}, std::pair{"Label12", "W2 Cykl pracy (B/D)"},
          std::pair{"Label5", "W3 Cykl pracy (B/D)"}, std::pair{"Label4", "W4 Cykl pracy (B/D)"},
          std::pair{"Label6", "P1 Wlaczen"}, std::pair{"Label7", "P2 Wlaczen"},
          std::pair{"Label9", "P3 Wlaczen"}, std::pair{"Label10", "P4 Wlaczen"},
          std::pair{"WspZ1", "WSP temp. Z1 (B/D)"}})
        addLabel(cycle, name, QString::fromUtf8(text));

    inputs->layout()->addWidget(label(inputs, "MinLabel", QStringLiteral("Min")));
    addLabel(inputs, "Label1", QStringLiteral("00:00"));
    inputs->layout()->addWidget(label(inputs, "SecLabel", QStringLiteral("Sec")));
    addLabel(inputs, "Label2", QStringLiteral("0.000°C"));
    addPicture(inputs, "PalnikImg", QStringLiteral("Palnik"));
    QLabel* status = addLabel(inputs, "PalnikStatus", QString());
    status->setStyleSheet(
        QStringLiteral("background: #2EA043; color: white; border-radius: 9px; padding: 2px 7px;"));
    status->setFixedHeight(22);
    status->setAlignment(Qt::AlignCenter);
    status->hide();
    pictures_.insert(QStringLiteral("PalnikStatus"), status);
    addPicture(inputs, "GrodzImg", QStringLiteral("CH2"));
    addPicture(inputs, "PrzewietrzanieImg", QStringLiteral("Przewietrzanie"));
    addPicture(inputs, "RegulacjaMocyImg", QStringLiteral("Regulacja mocy"));
    powerBar_ = named<QProgressBar>(inputs, "regulacjaMocyBar");
    powerBar_->setRange(0, 100);
    powerBar_->setMaximumWidth(140);
    powerBar_->hide();
    inputs->layout()->addWidget(powerBar_);
    pictures_.insert(QStringLiteral("regulacjaMocyBar"), powerBar_);
    static_cast<QHBoxLayout*>(inputs->layout())->addStretch(1);

    addLabel(burning, "Label3", QStringLiteral("00.000kg"));
    addPicture(burning, "Olej", QStringLiteral("Olej"));
    addPicture(burning, "Gaz", QStringLiteral("Gaz"));
    addPicture(burning, "Prad", QStringLiteral("Prąd"));
    static_cast<QHBoxLayout*>(burning->layout())->addStretch(1);

    addLabel(temperature, "SrRoznicaGrzania", QString());
    addLabel(temperature, "CzasOsiagnieciaLabel", QString());
    static_cast<QHBoxLayout*>(temperature->layout())->addStretch(1);
    connect(&document_, &CycleDocument::replaced, this, &StatisticsTabs::show);
}

QLabel* StatisticsTabs::addLabel(QWidget* page, const char* name, const QString& text) {
    QLabel* l = label(page, name, text);
    page->layout()->addWidget(l);
    labels_.insert(QLatin1String(name), l);
    return l;
}

QLabel* StatisticsTabs::addPicture(QWidget* page, const char* name, const QString& text) {
    QLabel* l = label(page, name, QString());
    l->setFixedSize(48, 48);
    l->setAlignment(Qt::AlignCenter);
    l->setPixmap(QPixmap::fromImage(chartview::pictures::byName(QLatin1String(name), QSize(44, 44))));
    l->setToolTip(text);
    l->hide();
    page->layout()->addWidget(l);
    pictures_.insert(QLatin1String(name), l);
    return l;
}

void StatisticsTabs::show() {
    const cycle::StatisticsPanel& panel = document_.statistics();
    for (auto it = labels_.cbegin(); it != labels_.cend(); ++it)
        if (panel.captions.contains(it.key())) it.value()->setText(panel.caption(it.key()));
    for (auto it = pictures_.cbegin(); it != pictures_.cend(); ++it)
        it.value()->setVisible(panel.isShown(it.key()));
    powerBar_->setValue(std::clamp(panel.regulacjaMocyBar, 0, 100));
}

} // namespace zunel::ui
