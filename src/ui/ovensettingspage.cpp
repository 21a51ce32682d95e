/*
 * Builds the "Ustawienia pieca" page: nine channel selectors placed at the chamber drawing's
 * points, and edit fields for the oven model and serial number. Each selector is registered with
 * the report context as it is built and again on every change of its choice. An edit of either
 * field sends both texts to the context together.
 */
#include "ui/ovensettingspage.h"

#include "shell/texts.h"
#include "ui/ovenpages.h"
#include "ui/reportcontext.h"
#include "ui/widgetkit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <array>

namespace zunel::ui {

OvenSettingsPage::OvenSettingsPage(ReportContext& context, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("AdvSmoothTabPager22"));
    auto* column = new QVBoxLayout(this);
    auto* drawing = named<ChamberPage>(this, "Image4");
    drawing->setDrawingMargins(QMargins(60, 20, 90, 20));
    std::array<QWidget*, 9> selectors{};
    for (int i = 0; i < 9; ++i) {
        // The names run X110..X118, following the point index i.
        auto* selector = named<QComboBox>(drawing, QStringLiteral("X11%1").arg(i).toLatin1().constData());
        for (int t = 1; t <= 9; ++t)
            selector->addItem(QStringLiteral("T%1").arg(t));
        // Point i starts on channel T(i+1), so the default maps point 0 to T1 and point 8 to T9.
        selector->setCurrentIndex(i);
        selector->setFixedSize(89, 30);
        selectors[i] = selector;
        // The channel is registered before the connection exists, so the setCurrentIndex call
        // above reaches no handler; this call is the only one that tells the context the defaults.
        context.setPointChannel(i, i, selector->currentText());
        // The combo index is the channel counted from 0, and its text ("T1".."T9") goes along with
        // it. The lambda holds the context by reference; using &context as the connection's
        // context object drops the connection if the context is destroyed first.
        connect(selector, &QComboBox::currentIndexChanged, &context, [&context, selector, i](int channel) {
            context.setPointChannel(i, channel, selector->currentText());
        });
    }
    drawing->setPointWidgets(selectors);
    column->addWidget(drawing, 1);

    auto* identity = new QGridLayout;
    modelLabel_ = label(this, "ModelPiecaLabel", QStringLiteral("Model pieca"));
    identity->addWidget(modelLabel_, 0, 0);
    auto* model = named<QLineEdit>(this, "ModelPiecaEdit");
    identity->addWidget(model, 0, 1);
    serialLabel_ = label(this, "SerialNumberLabel", QStringLiteral("Nr. seryjny"));
    identity->addWidget(serialLabel_, 1, 0);
    auto* serial = named<QLineEdit>(this, "SerialNumberEdit");
    identity->addWidget(serial, 1, 1);
    identity->setColumnStretch(2, 1);
    column->addLayout(identity);
    // Both fields are sent on every change, so the context never gets one without the other.
    const auto tellIdentity = [&context, model, serial] {
        context.setOvenIdentity(model->text(), serial->text());
    };
    connect(model, &QLineEdit::textChanged, &context, tellIdentity);
    connect(serial, &QLineEdit::textChanged, &context, tellIdentity);
}

void OvenSettingsPage::retranslate() {
    modelLabel_->setText(texts::tr("Oven model"));
    serialLabel_->setText(texts::tr("Serial no."));
}

} // namespace zunel::ui
