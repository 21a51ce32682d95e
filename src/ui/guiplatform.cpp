#include "ui/guiplatform.h"

#include <QApplication>
#include <QMessageBox>

namespace zunel::ui {

void GuiPlatform::showMessage(const QString& text) {
    QMessageBox::information(QApplication::activeWindow(), QApplication::applicationDisplayName(), text);
}

void GuiPlatform::showError(const QString& text) {
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(), text);
}

} // namespace zunel::ui
