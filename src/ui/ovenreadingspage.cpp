/*
 * Builds the "Piec" page: a chamber drawing with nine bold figures placed at its points and a
 * spread label under it, then rewrites and recolours them from each diagram view. Text and colour
 * arrive ready-made in the view; the page only copies them. Greying and retranslation change the
 * labels' look or placeholder word without touching any figure a reading has set.
 */
#include "ui/ovenreadingspage.h"

#include "live/diagram.h"
#include "shell/texts.h"
#include "ui/ovenpages.h"
#include "ui/widgetkit.h"

#include <QLabel>
#include <QVBoxLayout>
#include <array>

namespace zunel::ui {

namespace {
QFont boldOfSize(QFont font, int points) {
    font.setPointSize(points);
    font.setBold(true);
    return font;
}
} // namespace

OvenReadingsPage::OvenReadingsPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("AdvSmoothTabPager23"));
    setMouseTracking(true);
    auto* column = new QVBoxLayout(this);
    auto* drawing = named<ChamberPage>(this, "Image3");
    drawing->setDrawingMargins(QMargins(20, 20, 90, 20));
    std::array<QWidget*, 9> figures{};
    const char* figureNames[9] = {"T1LabelPiec", "Label13", "Label14", "Label15", "Label16",
                                  "Label17",     "Label18", "Label19", "Label20"};
    for (int i = 0; i < 9; ++i) {
        // Each figure reads "0,0" until the first diagram arrives.
        QLabel* figure = label(drawing, figureNames[i], QStringLiteral("0,0"));
        figure->setFont(boldOfSize(figure->font(), 20));
        setTextColour(figure, Qt::black);
        // figures_ holds the same labels in point order; showDiagram indexes it 0..8, so it must
        // keep all nine entries.
        figures_.append(figure);
        figures[i] = figure;
    }
    drawing->setPointWidgets(figures);
    spread_ = label(this, "Label22", QStringLiteral("roznica"));
    spread_->setFont(boldOfSize(spread_->font(), 16));
    spread_->setAlignment(Qt::AlignCenter);
    setTextColour(spread_, Qt::black);
    column->addWidget(drawing, 1);
    column->addWidget(spread_);
}

// Reads nine texts and nine colours from the view, figure p taking entry p. QColor built from a
// QRgb ignores its alpha byte, so every colour is drawn solid.
void OvenReadingsPage::showDiagram(const live::DiagramView& view) {
    for (int p = 0; p < 9; ++p) {
        figures_[p]->setText(view.pointTexts[p]);
        setTextColour(figures_[p], QColor(QRgb(view.pointColours[p])));
    }
    spread_->setText(view.spreadText);
    setTextColour(spread_, QColor(QRgb(view.spreadColour)));
}

// Only the colours change; the texts stay as the last reading left them.
void OvenReadingsPage::greyOut() {
    for (QLabel* l : std::as_const(figures_))
        setTextColour(l, Qt::gray);
    setTextColour(spread_, Qt::gray);
}

void OvenReadingsPage::retranslate() {
    // The spread reads its word until the first reading replaces it with a figure.
    if (spread_->text() == QStringLiteral("roznica") || spread_->text() == QStringLiteral("spread"))
        spread_->setText(texts::tr("spread"));
}

} // namespace zunel::ui
