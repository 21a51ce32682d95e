/*
 * Builds a plain panel with a single label that asks the user to wait, centred and bold on a white
 * background it fills itself, and keeps that label in the public LoadingGrid pointer.
 */
#include "ui/tform3.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zunel::ui {

TForm3::TForm3(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form3"));
    auto* layout = new QVBoxLayout(this);
    LoadingGrid = new QLabel(QStringLiteral("Pls wait, It may take several seconds..."), this);
    LoadingGrid->setObjectName(QStringLiteral("LoadingGrid"));
    LoadingGrid->setAlignment(Qt::AlignCenter);
    LoadingGrid->setStyleSheet(QStringLiteral("background: white; font-weight: bold;"));
    LoadingGrid->setAutoFillBackground(true);
    layout->addWidget(LoadingGrid);
}

} // namespace zunel::ui
