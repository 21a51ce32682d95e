#pragma once

#include <QWidget>

class QCalendarWidget;
class QLabel;
class QPushButton;

namespace zunel::ui {

// The date-range calendar. Never shown as a window of its own: the range pop-up of the main
// window borrows its panel GridPanel1.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    QWidget* GridPanel1 = nullptr;
    QCalendarWidget* CalendarOd = nullptr;
    QLabel* CalendarOdFooter = nullptr;
    QPushButton* AdvSmoothButton1 = nullptr;
};

} // namespace zunel::ui
