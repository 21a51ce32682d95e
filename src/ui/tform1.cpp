/*
 * Builds the date-range calendar panel: a calendar with a footer label above a confirm button,
 * laid out in grids whose rows and columns stretch by fixed shares. Clicks on the calendar
 * alternate between fixing a first day and closing the range, and each click repaints the marked
 * days. The button hands the range to the main window.
 */
#include "ui/tform1.h"

#include "ui/mainwindow.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace zunel::ui {

TForm1::TForm1(MainWindow& form2, QWidget* parent) : QWidget(parent), form2_(form2) {
    setObjectName(QStringLiteral("Form1"));
    auto* outer = new QVBoxLayout(this);
    GridPanel1 = new QWidget(this);
    GridPanel1->setObjectName(QStringLiteral("GridPanel1"));
    outer->addWidget(GridPanel1);

    auto* grid = new QGridLayout(GridPanel1);
    auto* calendarCell = new QWidget(GridPanel1);
    auto* calendarColumn = new QVBoxLayout(calendarCell);
    calendarColumn->setContentsMargins(0, 0, 0, 0);
    CalendarOd = new QCalendarWidget(calendarCell);
    CalendarOd->setObjectName(QStringLiteral("CalendarOd"));
    CalendarOd->setToolTip(QStringLiteral("Początek"));
    CalendarOd->setGridVisible(true);
    CalendarOdFooter = new QLabel(QStringLiteral("Początek"), calendarCell);
    CalendarOdFooter->setObjectName(QStringLiteral("CalendarOdFooter"));
    calendarColumn->addWidget(CalendarOd, 1);
    calendarColumn->addWidget(CalendarOdFooter);
    connect(CalendarOd, &QCalendarWidget::clicked, this, &TForm1::CalendarOdSelectDate);

    auto* buttons = new QWidget(GridPanel1);
    buttons->setObjectName(QStringLiteral("GridPanel2"));
    auto* buttonGrid = new QGridLayout(buttons);
    buttonGrid->setContentsMargins(0, 0, 0, 0);
    AdvSmoothButton1 = new QPushButton(QStringLiteral("Zatwierdź"), buttons);
    AdvSmoothButton1->setObjectName(QStringLiteral("AdvSmoothButton1"));
    buttonGrid->addWidget(AdvSmoothButton1, 0, 3);
    // Relative stretch factors: the four columns split the row width in these proportions, and
    // only the last column holds the button, so it sits at the right.
    const int shares[] = {2109, 2109, 1988, 3794};
    for (int i = 0; i < 4; ++i)
        buttonGrid->setColumnStretch(i, shares[i]);
    connect(AdvSmoothButton1, &QPushButton::clicked, this, &TForm1::AdvSmoothButton1Click);

    grid->addWidget(calendarCell, 0, 0);
    grid->addWidget(buttons, 1, 0);
    // The calendar row gets 8696 of every 10000 units of height and the button row gets the rest.
    grid->setRowStretch(0, 8696);
    grid->setRowStretch(1, 1304);
    FormCreate();
}

// Both ends of the range and the calendar page start at the main window's today, so the button
// lists that one day until the user clicks.
void TForm1::FormCreate() {
    const QDate today = form2_.today();
    CalendarOd->setCurrentPage(today.year(), today.month());
    CalendarOd->setSelectedDate(today);
    rangeStart_ = rangeEnd_ = today;
    AdvSmoothButton1->setText(form2_.languageLine(12));
}

// Example: clicking the 10th and then the 3rd moves clickState 0→1→0 and gives the range 3rd–10th,
// because min and max order the two days whatever the click order.
void TForm1::CalendarOdSelectDate(const QDate& date) {
    if (clickState_ == 0) {
        firstDay_ = date;
        // Until the second click the calendar holds the one day clicked.
        rangeStart_ = rangeEnd_ = date;
        CalendarOdFooter->setText(form2_.languageLine(13));
        clickState_ = 1;
    } else {
        rangeStart_ = std::min(firstDay_, date);
        rangeEnd_ = std::max(firstDay_, date);
        clickState_ = 0;
        CalendarOdFooter->setText(form2_.languageLine(14));
    }
    markRange();
}

void TForm1::markRange() {
    // A null date clears the formats of all dates, so the days of an earlier range lose their tint
    // before the new ones are painted.
    CalendarOd->setDateTextFormat(QDate(), QTextCharFormat());
    QTextCharFormat inRange;
    inRange.setBackground(QColor(0xC8, 0xDC, 0xF5));
    // The validity check ends the walk on a null date; with the start after the end, nothing is
    // painted.
    for (QDate d = rangeStart_; d.isValid() && d <= rangeEnd_; d = d.addDays(1))
        CalendarOd->setDateTextFormat(d, inRange);
}

// The end bound is midnight after the last day, so a one-day range from the 3rd to the 3rd becomes
// 3rd 00:00 to 4th 00:00 and covers the whole day.
void TForm1::AdvSmoothButton1Click() {
    form2_.showRange(rangeStart_, rangeEnd_, QDateTime(rangeStart_, QTime(0, 0)),
                     QDateTime(rangeEnd_.addDays(1), QTime(0, 0)));
}

} // namespace zunel::ui
