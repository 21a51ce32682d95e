#include "ui/guiplatform.h"

#include <QApplication>
#include <QMessageBox>

namespace zunel::ui {

QStringList GuiPlatform::removableDriveRoots() const {
    QStringList roots = SystemPlatform::removableDriveRoots();
    for (const QString& root : extraDrives_)
        roots.append(withTrailingSlash(root));
    return roots;
}

void GuiPlatform::showMessage(const QString& text) {
    QMessageBox::information(QApplication::activeWindow(), QApplication::applicationDisplayName(), text);
}

void GuiPlatform::showError(const QString& text) {
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(), text);
}

bool GuiPlatform::askYesNo(const QString& text) {
    return QMessageBox::question(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                                 text) == QMessageBox::Yes;
}

} // namespace zunel::ui
