/*
 * GuiPlatform puts Qt message boxes behind the platform's message, confirmation and error calls.
 * Each box has the active window as its parent and the application's display name as its title. It
 * also adds configured extra folders to the machine's removable drive roots.
 */
#include "ui/guiplatform.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>

namespace zunel::ui {

QStringList GuiPlatform::removableDriveRoots() const {
    QStringList roots = SystemPlatform::removableDriveRoots();
    // Extra folders come after the machine's own roots. Each one passes through withTrailingSlash,
    // as the program folder does elsewhere.
    for (const QString& root : extraDrives_)
        roots.append(withTrailingSlash(root));
    return roots;
}

void GuiPlatform::showMessage(const QString& text) {
    QMessageBox::information(QApplication::activeWindow(), QApplication::applicationDisplayName(), text);
}

bool GuiPlatform::confirm(const QString& text) {
    // Only the Yes button counts as consent. No, or closing the box, returns false.
    return QMessageBox::question(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                                 text) == QMessageBox::Yes;
}

void GuiPlatform::showError(const QString& text) {
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(), text);
}

bool GuiPlatform::showErrorWithChoice(const QString& text, const QString& choice) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    // The box owns the check box as its child, so the pointer is still valid after exec returns.
    auto* check = new QCheckBox(choice, &box);
    box.setCheckBox(check);
    box.exec();
    // The answer is the check box's state, whichever way the box was closed.
    return check->isChecked();
}

} // namespace zunel::ui
