#pragma once

#include "shell/platform.h"

namespace zunel::ui {

// The machine's services with real message boxes.
class GuiPlatform : public SystemPlatform {
public:
    using SystemPlatform::SystemPlatform;
    void showMessage(const QString& text) override;
    void showError(const QString& text) override;
};

} // namespace zunel::ui
