/*
 * Builds the range panel, a calendar over its footer line and a button row, and turns pairs of
 * clicks into an ordered first and last day. clickDay alternates between a first click, which pins
 * one day, and a second, which orders both days into rangeStart_ and rangeEnd_; markRange repaints
 * the shaded days after each click. confirm emits whatever range is held, so pressing it between
 * the two clicks emits the single day of the first. The footer shows the texts given by setTexts,
 * which are empty until it is called.
 */
#include "ui/rangecalendar.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace zunel::ui {

// Before any click the range is today alone, so confirming at once emits today as both first and
// last day.
RangeCalendar::RangeCalendar(const QDate& today, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("GridPanel1"));
    auto* grid = new QGridLayout(this);
    auto* calendarCell = new QWidget(this);
    auto* calendarColumn = new QVBoxLayout(calendarCell);
    calendarColumn->setContentsMargins(0, 0, 0, 0);
    calendar_ = new QCalendarWidget(calendarCell);
    calendar_->setObjectName(QStringLiteral("CalendarOd"));
    calendar_->setToolTip(QStringLiteral("Początek"));
    calendar_->setGridVisible(true);
    footer_ = new QLabel(QStringLiteral("Początek"), calendarCell);
    footer_->setObjectName(QStringLiteral("CalendarOdFooter"));
    calendarColumn->addWidget(calendar_, 1);
    calendarColumn->addWidget(footer_);
    connect(calendar_, &QCalendarWidget::clicked, this, &RangeCalendar::clickDay);

    auto* buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("GridPanel2"));
    auto* buttonGrid = new QGridLayout(buttons);
    buttonGrid->setContentsMargins(0, 0, 0, 0);
    confirm_ = new QPushButton(QStringLiteral("Zatwierdź"), buttons);
    confirm_->setObjectName(QStringLiteral("AdvSmoothButton1"));
    buttonGrid->addWidget(confirm_, 0, 3);
    // The button in the last of four columns, as wide as the designer made it.
    const int shares[] = {2109, 2109, 1988, 3794};
    for (int i = 0; i < 4; ++i)
        buttonGrid->setColumnStretch(i, shares[i]);
    connect(confirm_, &QPushButton::clicked, this, &RangeCalendar::confirm);

    grid->addWidget(calendarCell, 0, 0);
    grid->addWidget(buttons, 1, 0);
    // Rows share 8696 to 1304, so the calendar cell takes about 87% of the height and the button
    // row the rest.
    grid->setRowStretch(0, 8696);
    grid->setRowStretch(1, 1304);
    // Today is selected but not shaded; shading happens only in markRange, after a click.
    calendar_->setCurrentPage(today.year(), today.month());
    calendar_->setSelectedDate(today);
    rangeStart_ = rangeEnd_ = today;
}

void RangeCalendar::setTexts(const QString& confirm, const QString& pickEnd, const QString& rangeChosen) {
    confirm_->setText(confirm);
    pickEnd_ = pickEnd;
    rangeChosen_ = rangeChosen;
}

void RangeCalendar::setToday(const QDate& today) {
    // Only caps the selectable days; the page shown and the range held stay as the constructor set
    // them.
    calendar_->setMaximumDate(today);
}

void RangeCalendar::setLocaleOfDays(const QLocale& locale) {
    calendar_->setLocale(locale);
}

QString RangeCalendar::footerText() const {
    return footer_->text();
}

void RangeCalendar::clickDay(const QDate& date) {
    // firstClicked_ flips on every click, so clicks alternate strictly between starting and ending
    // a range.
    if (!firstClicked_) {
        firstDay_ = date;
        // Until the second click the calendar holds the one day clicked.
        rangeStart_ = rangeEnd_ = date;
        footer_->setText(pickEnd_);
        firstClicked_ = true;
    } else {
        // min and max let the second click fall before the first: clicking the 12th and then the
        // 5th gives 5th to 12th.
        rangeStart_ = std::min(firstDay_, date);
        rangeEnd_ = std::max(firstDay_, date);
        firstClicked_ = false;
        footer_->setText(rangeChosen_);
    }
    markRange();
}

void RangeCalendar::markRange() {
    // An invalid QDate clears the formats of every date, so the previous range's shading is gone
    // before the new one is painted.
    calendar_->setDateTextFormat(QDate(), QTextCharFormat());
    QTextCharFormat inRange;
    inRange.setBackground(QColor(0xC8, 0xDC, 0xF5));
    // Both ends are included: a range from the 5th to the 12th shades eight days.
    for (QDate d = rangeStart_; d.isValid() && d <= rangeEnd_; d = d.addDays(1))
        calendar_->setDateTextFormat(d, inRange);
}

void RangeCalendar::confirm() {
    Q_EMIT rangeConfirmed(rangeStart_, rangeEnd_);
}

} // namespace zunel::ui
