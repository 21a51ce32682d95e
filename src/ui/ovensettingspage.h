#pragma once

#include <QWidget>

class QLabel;

namespace zunel::ui {

class ReportContext;

// "Ustawienia pieca": which channel each point of the chamber drawing shows (`X110`..`X118` on
// `Image4`), and the oven's model and serial number for the protocol. Each change is written to
// the report context at once.
class OvenSettingsPage : public QWidget {
    Q_OBJECT
public:
    OvenSettingsPage(ReportContext& context, QWidget* parent);
    void retranslate();

private:
    QLabel *modelLabel_, *serialLabel_;
};

} // namespace zunel::ui
