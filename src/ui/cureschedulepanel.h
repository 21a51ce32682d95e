#pragma once

#include "analysis/cureschedule.h"

#include <QGroupBox>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zunel {
class Platform;
}

namespace zunel::ui {

class CycleDocument;
class ReportContext;

// The cure-schedule panel: rates the cycle on screen against a schedule of the program folder's
// schedule file and adds new schedules to it. Floats over the window. The schedule chosen is
// written to the report context.
class CureSchedulePanel : public QGroupBox {
    Q_OBJECT
public:
    CureSchedulePanel(Platform& platform, CycleDocument& document, ReportContext& context, QWidget* parent);

    // Reads the schedule file anew and shows the panel at `at`.
    void open(const QString& programFolder, const QPoint& at);
    // The schedule chosen, when the panel has been opened and holds one.
    const analysis::CureSchedule* chosen() const;
    const analysis::ScheduleFile& schedules() const { return schedules_; }
    // Shows the cure of the cycle now on screen (a load replaced it).
    void refresh();
    void retranslate();

private:
    void fillCombo(const QString& choose);
    void tellChoice();
    void save();

    Platform& platform_;
    CycleDocument& document_;
    ReportContext& context_;
    QString programFolder_;
    analysis::ScheduleFile schedules_;
    QComboBox* combo_;
    QLabel *comboLabel_, *info_, *nameLabel_, *pointsLabel_;
    QTableWidget* table_;
    QLineEdit *nameEdit_, *pointsEdit_;
    QPushButton* saveButton_;
};

} // namespace zunel::ui
