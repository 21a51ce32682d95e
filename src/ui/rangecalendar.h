#pragma once

#include <QDate>
#include <QWidget>

class QCalendarWidget;
class QLabel;
class QPushButton;

namespace zunel::ui {

// The date-range calendar of the range pop-up: two clicks make a range, the confirm button
// hands it on. The panel keeps the designer's object names (`GridPanel1`, `CalendarOd`,
// `CalendarOdFooter`, `AdvSmoothButton1`), by which tests and tools find its controls.
class RangeCalendar : public QWidget {
    Q_OBJECT
public:
    RangeCalendar(const QDate& today, QWidget* parent);

    // The confirm button's caption, and the footer's before the second click and after it.
    void setTexts(const QString& confirm, const QString& pickEnd, const QString& rangeChosen);
    // Days after today cannot be chosen; today is the day the calendar opens on.
    void setToday(const QDate& today);
    void setLocaleOfDays(const QLocale& locale);
    // A click on a day, as the calendar takes it: the first of two starts a range, the second ends it.
    void clickDay(const QDate& date);
    // What the confirm button does: emits rangeConfirmed for the range chosen.
    void confirm();

    QDate rangeStart() const { return rangeStart_; }
    QDate rangeEnd() const { return rangeEnd_; }
    QCalendarWidget* calendar() const { return calendar_; }
    QPushButton* confirmButton() const { return confirm_; }
    QString footerText() const;

Q_SIGNALS:
    // The range confirmed, both days included.
    void rangeConfirmed(const QDate& first, const QDate& last);

private:
    void markRange();

    QCalendarWidget* calendar_;
    QLabel* footer_;
    QPushButton* confirm_;
    QString pickEnd_, rangeChosen_;
    bool firstClicked_ = false;
    QDate firstDay_;
    QDate rangeStart_, rangeEnd_;
};

} // namespace zunel::ui
