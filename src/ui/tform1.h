#pragma once

#include <QDate>
#include <QWidget>

class QCalendarWidget;
class QLabel;
class QPushButton;

namespace zunel::ui {

class MainWindow;

// The date-range calendar. Never shown as a window of its own: the range pop-up of the main
// window borrows its panel GridPanel1. Two clicks make a range; the button lists it.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(MainWindow& form2, QWidget* parent = nullptr);

    QDate rangeStart() const { return rangeStart_; }
    QDate rangeEnd() const { return rangeEnd_; }
    int clickState() const { return clickState_; }

    QWidget* GridPanel1 = nullptr;
    QCalendarWidget* CalendarOd = nullptr;
    QLabel* CalendarOdFooter = nullptr;
    QPushButton* AdvSmoothButton1 = nullptr;

public Q_SLOTS:
    void FormCreate();
    void CalendarOdSelectDate(const QDate& date);
    void AdvSmoothButton1Click();

private:
    void markRange();

    MainWindow& form2_;
    int clickState_ = 0;
    QDate firstDay_;
    QDate rangeStart_, rangeEnd_;
};

} // namespace zunel::ui
