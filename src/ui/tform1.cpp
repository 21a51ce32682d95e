#include "ui/tform1.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zunel::ui {

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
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
    CalendarOdFooter = new QLabel(QStringLiteral("Początek"), calendarCell);
    CalendarOdFooter->setObjectName(QStringLiteral("CalendarOdFooter"));
    calendarColumn->addWidget(CalendarOd, 1);
    calendarColumn->addWidget(CalendarOdFooter);

    auto* buttons = new QWidget(GridPanel1);
    buttons->setObjectName(QStringLiteral("GridPanel2"));
    auto* buttonGrid = new QGridLayout(buttons);
    buttonGrid->setContentsMargins(0, 0, 0, 0);
    AdvSmoothButton1 = new QPushButton(QStringLiteral("Zatwierdź"), buttons);
    AdvSmoothButton1->setObjectName(QStringLiteral("AdvSmoothButton1"));
    buttonGrid->addWidget(AdvSmoothButton1, 0, 3);
    const int shares[] = {2109, 2109, 1988, 3794};
    for (int i = 0; i < 4; ++i)
        buttonGrid->setColumnStretch(i, shares[i]);

    grid->addWidget(calendarCell, 0, 0);
    grid->addWidget(buttons, 1, 0);
    grid->setRowStretch(0, 8696);
    grid->setRowStretch(1, 1304);
}

} // namespace zunel::ui
