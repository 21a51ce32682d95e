/*
 * Shows the cure schedules read from the program folder's schedule file, lets the user pick one,
 * and rates each series of the cycle on screen against it in a table. The name shown in the combo
 * is the state everything else reads: chosen() looks it up in schedules_, tellChoice copies it to
 * the report context, and refresh rebuilds the info text and the table from it. open and save both
 * reread the file and refill the combo, then refresh. A replaced document or a new language
 * refreshes only while the panel is visible.
 */
#include "ui/cureschedulepanel.h"

#include "cycle/rowclock.h"
#include "shell/numbers.h"
#include "shell/texts.h"
#include "ui/cycledocument.h"
#include "ui/reportcontext.h"
#include "ui/widgetkit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace zunel::ui {

CureSchedulePanel::CureSchedulePanel(Platform& platform, CycleDocument& document, ReportContext& context,
                                     QWidget* parent)
    : QGroupBox(parent), platform_(platform), document_(document), context_(context) {
    setObjectName(QStringLiteral("CurePanel"));
    QGridLayout* form = makeFloating(this);
    comboLabel_ = label(this, "ScheduleComboLabel", QString());
    combo_ = named<QComboBox>(this, "ScheduleCombo");
    combo_->setMinimumWidth(260);
    comboLabel_->setBuddy(combo_);
    form->addWidget(comboLabel_, 0, 0);
    form->addWidget(combo_, 0, 1);
    info_ = label(this, "CureScheduleInfo", QString());
    info_->setWordWrap(true);
    form->addWidget(info_, 1, 0, 1, 2);
    table_ = named<QTableWidget>(this, "CureTable", 0, 3);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setMinimumSize(420, 150);
    form->addWidget(table_, 2, 0, 1, 2);
    nameLabel_ = label(this, "ScheduleNameLabel", QString());
    nameEdit_ = named<QLineEdit>(this, "ScheduleNameEdit");
    pointsLabel_ = label(this, "SchedulePointsLabel", QString());
    pointsEdit_ = named<QLineEdit>(this, "SchedulePointsEdit");
    // Shows the expected form: a temperature and its minutes for each point, separated by commas.
    pointsEdit_->setPlaceholderText(QStringLiteral("160:25, 180:15, 200:10"));
    saveButton_ = button(this, "ScheduleSaveButton", QString());
    form->addWidget(nameLabel_, 3, 0);
    form->addWidget(nameEdit_, 3, 1);
    form->addWidget(pointsLabel_, 4, 0);
    form->addWidget(pointsEdit_, 4, 1);
    form->addWidget(saveButton_, 5, 1);
    // The context hears of the choice before the panel redraws, so both follow the same schedule.
    connect(combo_, &QComboBox::currentIndexChanged, this, [this] {
        tellChoice();
        refresh();
    });
    // Save errors, such as a missing name, go to guarded as an Error rather than into the panel's
    // info.
    connect(saveButton_, &QPushButton::clicked, this, [this] { guarded(platform_, [this] { save(); }); });
    // The cure belongs to the cycle it was computed for.
    connect(&document_, &CycleDocument::replaced, this, [this] {
        // A hidden panel is refreshed the next time it opens, so replacements while it is hidden
        // cost nothing.
        if (isVisible()) refresh();
    });
    retranslate();
    hide();
}

void CureSchedulePanel::retranslate() {
    setTitle(texts::tr("Cure schedule"));
    comboLabel_->setText(texts::tr("Schedule"));
    table_->setHorizontalHeaderLabels({texts::tr("Series"), texts::tr("Cure"), texts::tr("Verdict")});
    nameLabel_->setText(texts::tr("Name"));
    pointsLabel_->setText(texts::tr("Points (°C:min, ...)"));
    saveButton_->setText(texts::tr("Save schedule"));
    if (isVisible()) refresh();
}

void CureSchedulePanel::open(const QString& programFolder, const QPoint& at) {
    programFolder_ = programFolder;
    schedules_ = analysis::readScheduleFile(programFolder_ + analysis::scheduleFileName());
    // Keeps the schedule chosen before, by name, when the reread file still has it.
    fillCombo(combo_->currentText());
    refresh();
    showFloating(this, at);
}

const analysis::CureSchedule* CureSchedulePanel::chosen() const {
    return schedules_.find(combo_->currentText());
}

void CureSchedulePanel::fillCombo(const QString& choose) {
    // Signals are blocked while the list is rebuilt, so clearing and refilling triggers no refresh
    // per item; tellChoice is then called once by hand.
    const QSignalBlocker quiet(combo_);
    combo_->clear();
    for (const analysis::CureSchedule& s : schedules_.schedules)
        combo_->addItem(s.name);
    // findText gives -1 for a name no longer in the list, and max turns that into the first
    // schedule: choosing "B" from A and B gives 1, from A alone gives 0.
    combo_->setCurrentIndex(std::max(0, combo_->findText(choose)));
    tellChoice();
}

void CureSchedulePanel::tellChoice() {
    const analysis::CureSchedule* schedule = chosen();
    // Copies the schedule into the context, or clears it there when none is chosen.
    context_.setSchedule(schedule ? std::optional(*schedule) : std::nullopt);
}

void CureSchedulePanel::save() {
    analysis::CureSchedule s = analysis::parsePoints(nameEdit_->text().trimmed(), pointsEdit_->text());
    if (s.name.isEmpty()) throw Error(texts::tr("A cure schedule needs a name"));
    // Saving over an existing name keeps its over-bake percent, which the points text does not
    // carry.
    if (const analysis::CureSchedule* old = schedules_.find(s.name)) s.overBakePercent = old->overBakePercent;
    const QString path = programFolder_ + analysis::scheduleFileName();
    analysis::saveSchedule(path, s);
    // Reread so the combo and the errors reflect the file as written, not just the schedule
    // parsed.
    schedules_ = analysis::readScheduleFile(path);
    fillCombo(s.name);
    refresh();
    // The table and the info may have grown, so the floating panel is resized.
    adjustSize();
}

void CureSchedulePanel::refresh() {
    table_->setRowCount(0);
    // Problems found reading the schedule file stay in the info, after the schedule's own line.
    QStringList info = schedules_.errors;
    const analysis::CureSchedule* schedule = chosen();
    if (!schedule) {
        info.prepend(texts::tr("No cure schedules yet: add one below."));
        info_->setText(info.join(u'\n'));
        return;
    }
    QStringList points;
    for (const analysis::SchedulePoint& p : schedule->points)
        points.append(num::formatGeneral(p.temperature) + QStringLiteral(" °C ") +
                      num::formatGeneral(p.minutes) + QStringLiteral(" min"));
    // For points 160:25 and 180:15 this gives a line like "160 °C 25 min, 180 °C 15 min." followed
    // by the over-bake limit.
    info.prepend(points.join(QStringLiteral(", ")) + QStringLiteral(". ") +
                 texts::tr("Over-bake above %1%").arg(num::formatGeneral(schedule->overBakePercent)));
    if (!document_.hasCycle()) {
        info.append(texts::tr("Load a cycle to see its cure."));
        info_->setText(info.join(u'\n'));
        return;
    }
    try {
        const QVector<analysis::SeriesCure> cure =
            analysis::cycleCure(document_.lines(), document_.chart(), *schedule);
        table_->setRowCount(static_cast<int>(cure.size()));
        for (int row = 0; row < cure.size(); ++row) {
            const analysis::SeriesCure& c = cure.at(row);
            QString verdict = texts::tr("cured");
            QColor tint(0xd8, 0xf0, 0xd8);
            if (c.verdict == analysis::Verdict::Under)
                verdict = texts::tr("under-cured"), tint = QColor(0xf6, 0xc8, 0xc8);
            else if (c.verdict == analysis::Verdict::Over)
                verdict = texts::tr("over-baked"), tint = QColor(0xf6, 0xdc, 0xa8);
            const QString cells[] = {cycle::seriesName(document_.chart(), c.index),
                                     num::formatFixed2(c.percent) + u'%', verdict};
            for (int col = 0; col < 3; ++col) {
                auto* item = new QTableWidgetItem(cells[col]);
                // Each cell carries the verdict as an int under Qt::UserRole, so it can be read
                // back without parsing the translated text.
                item->setData(Qt::UserRole, static_cast<int>(c.verdict));
                // The series name stays untinted; the cure and the verdict share the verdict's
                // colour.
                if (col > 0) item->setBackground(tint);
                if (col == 1) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                table_->setItem(row, col, item);
            }
        }
        // A clock set back while the cycle ran: say so where its times are added up.
        const QString clockNote = cycle::rowClockNote(document_.lines());
        if (!clockNote.isEmpty()) info.append(clockNote);
    } catch (const Error& e) {
        // A cycle the chart stopped reading part-way cannot be rated; say why in the panel.
        info.append(e.text());
    }
    info_->setText(info.join(u'\n'));
}

} // namespace zunel::ui
