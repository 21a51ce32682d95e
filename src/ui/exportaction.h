#pragma once

#include "report/cyclereport.h"

#include <QObject>
#include <functional>

class QWidget;

namespace zunel {
class Platform;
}

namespace zunel::ui {

class ChartPage;
class CureSchedulePanel;
class CureWindowPanel;
class CycleDocument;
class LivePage;

// "Zapisz": the save dialog and the six kinds of file the cycle on screen (or the live session's
// readings) can be saved as.
class ExportAction : public QObject {
    Q_OBJECT
public:
    ExportAction(Platform& platform, CycleDocument& document, ChartPage& chart, const LivePage& live,
                 const CureWindowPanel& cureWindow, const CureSchedulePanel& schedules, QWidget* mainArea,
                 QObject* parent);

    void setProgramFolder(const QString& folder) { programFolder_ = folder; }
    // Asks for a name and a type, then saves.
    void askAndSave(QWidget* dialogParent);
    // A cycle is on the chart or the live view is shown: there is something to save. Without it
    // the dialog is not offered at all, rather than refusing after the user chose a name.
    bool canSave() const;
    // The PDF cycle report through the print dialog.
    void printReport(QWidget* dialogParent);
    // Why "Zapisz" is greyed out, for its tooltip.
    static QString nothingToSaveText();
    // The save dialog's types in the program's language, in the order of save()'s filterIndex.
    static QStringList typeNames();
    // The save dialog confirmed: filterIndex 1 spreadsheet, 2 bitmap, 3 protocol, 4 workbook,
    // 5 CSV table, 6 PDF cycle report.
    void save(const QString& name, int filterIndex);
    // The report's header fields, typed in the dialog's report panel: kept for the next save
    // until changed there.
    const report::ReportFields& reportFields() const { return reportFields_; }
    void setReportFields(const report::ReportFields& fields) { reportFields_ = fields; }
    // Where and as what the last save went: the dialog opens there with that type next time.
    const QString& lastFolder() const { return lastFolder_; }
    int lastType() const { return lastType_; }
    void setLast(const QString& folder, int type) {
        lastFolder_ = folder;
        lastType_ = type;
    }

Q_SIGNALS:
    // The cycle of the archive (its file) was saved with the report fields typed for it.
    void reportSaved(const QString& cycleFile, const report::ReportFields& fields);

private:
    report::ReportInput reportInput();

    Platform& platform_;
    CycleDocument& document_;
    ChartPage& chart_;
    const LivePage& live_;
    const CureWindowPanel& cureWindow_;
    const CureSchedulePanel& schedules_;
    QWidget* mainArea_;
    QString programFolder_;
    report::ReportFields reportFields_;
    QString lastFolder_;
    int lastType_ = 0;
};

} // namespace zunel::ui
