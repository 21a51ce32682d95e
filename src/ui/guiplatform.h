#pragma once

#include "shell/platform.h"

namespace zunel::ui {

// The machine's services with real message boxes.
class GuiPlatform : public SystemPlatform {
public:
    using SystemPlatform::SystemPlatform;
    // Folders that count as removable drives besides the machine's own, e.g. a copy of a
    // controller's drive on a service laptop.
    void setExtraDrives(const QStringList& roots) { extraDrives_ = roots; }
    QStringList removableDriveRoots() const override;
    void showMessage(const QString& text) override;
    bool confirm(const QString& text) override;
    void showError(const QString& text) override;
    bool showErrorWithChoice(const QString& text, const QString& choice) override;

private:
    QStringList extraDrives_;
};

} // namespace zunel::ui
