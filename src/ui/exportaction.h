#pragma once

#include "report/cyclereport.h"

#include <QObject>
#include <functional>

class QPrinter;
class QWidget;

namespace zunel {
class Platform;
}

namespace zunel::ui {

class ChartPage;
class CycleDocument;
class ReportContext;

// "Zapisz": the save dialog and the six kinds of file the cycle on screen (or the live session's
// readings) can be saved as. What the files say beside the readings (the oven, the curing window,
// the schedule, the header fields) comes from the report context.
class ExportAction : public QObject {
    Q_OBJECT
public:
    ExportAction(Platform& platform, CycleDocument& document, ChartPage& chart, ReportContext& context,
                 QWidget* mainArea, QObject* parent);

    void setProgramFolder(const QString& folder) { programFolder_ = folder; }
    // Asks for a name and a type, then saves.
    void askAndSave(QWidget* dialogParent);
    // A cycle is on the chart or the live view is shown: there is something to save. Without it
    // the dialog is not offered at all, rather than refusing after the user chose a name.
    bool canSave() const;
    // The PDF cycle report through the print dialog.
    void printReport(QWidget* dialogParent);
    // The same onto a printer already set up: the saved PDF's pages, drawn by its code.
    void print(QPrinter& printer);
    // Why "Zapisz" is greyed out, for its tooltip.
    static QString nothingToSaveText();
    // The save dialog's types in the program's language, in the order of save()'s filterIndex.
    static QStringList typeNames();
    // The save dialog confirmed: filterIndex 1 spreadsheet, 2 bitmap, 3 protocol, 4 workbook,
    // 5 CSV table, 6 PDF cycle report.
    void save(const QString& name, int filterIndex);
    // The report's header fields of the cycle on screen: those typed for it in the dialog's
    // report panel, or those kept for it (report::FieldStore) from an earlier save; none for a
    // cycle never given any. Another cycle loaded starts without: fields belong to one cycle.
    const report::ReportFields& reportFields() const;
    void setReportFields(const report::ReportFields& fields);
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
    // Takes the kept fields of the cycle on screen, once after each load.
    void takeKeptFields();

    Platform& platform_;
    CycleDocument& document_;
    ChartPage& chart_;
    ReportContext& context_;
    QWidget* mainArea_;
    QString programFolder_;
    bool fieldsOfCycle_ = false;     // the context's fields belong to the cycle on screen
    report::ReportFields lastGiven_; // typed for the cycle before, offered as a choice
    QString lastFolder_;
    int lastType_ = 0;
};

} // namespace zunel::ui
