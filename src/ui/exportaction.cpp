#include "ui/exportaction.h"

#include "chartview/chartview.h"
#include "cycle/rowclock.h"
#include "printout/printout.h"
#include "report/cyclereport.h"
#include "report/export.h"
#include "report/exportcycle.h"
#include "report/fieldstore.h"
#include "report/reports.h"
#include "shell/error.h"
#include "shell/numbers.h"
#include "shell/platform.h"
#include "shell/texts.h"
#include "ui/chartpage.h"
#include "ui/cycledocument.h"
#include "ui/reportcontext.h"
#include "ui/reportfieldspanel.h"
#include "ui/widgetkit.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QPrintDialog>
#include <QPrinter>

namespace zunel::ui {

ExportAction::ExportAction(Platform& platform, CycleDocument& document, ChartPage& chart,
                           ReportContext& context, QWidget* mainArea, QObject* parent)
    : QObject(parent), platform_(platform), document_(document), chart_(chart), context_(context),
      mainArea_(mainArea) {
    connect(&document_, &CycleDocument::replaced, this, [this] {
        if (report::stated(reportFields())) lastGiven_ = reportFields();
        context_.setReportFields({});
        fieldsOfCycle_ = false;
    });
}

const report::ReportFields& ExportAction::reportFields() const {
    return context_.reportFields();
}

void ExportAction::setReportFields(const report::ReportFields& fields) {
    context_.setReportFields(fields);
    fieldsOfCycle_ = true;
}

void ExportAction::takeKeptFields() {
    if (fieldsOfCycle_) return;
    fieldsOfCycle_ = true;
    if (document_.live() || !document_.hasCycle() || programFolder_.isEmpty()) return;
    try {
        const QString oven = QFileInfo(document_.path()).absoluteDir().dirName();
        context_.setReportFields(report::FieldStore(programFolder_)
                                     .find(oven, cycle::cycleIdentity(document_.lines()))
                                     .value_or(report::ReportFields{}));
    } catch (const Error& e) {
        platform_.showMessage(e.text());
    }
}

bool ExportAction::canSave() const {
    return document_.hasCycle() || document_.live();
}

QString ExportAction::nothingToSaveText() {
    return texts::tr("Nothing to save yet: open a cycle from the list or a file first.");
}

void ExportAction::askAndSave(QWidget* dialogParent) {
    if (!canSave()) return;
    QFileDialog dialog(dialogParent);
    dialog.setObjectName(QStringLiteral("SaveTextFileDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The question is asked about the name the chosen type really writes, after the dialog.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setWindowTitle(texts::tr("Save the chart"));
    dialog.setNameFilters(typeNames());
    if (!lastFolder_.isEmpty() && QFileInfo(lastFolder_).isDir()) dialog.setDirectory(lastFolder_);
    if (lastType_ >= 1 && lastType_ <= typeNames().size())
        dialog.selectNameFilter(typeNames().at(lastType_ - 1));
    // The report's header fields below the file list; the platform's own dialog has no room for
    // them, so the dialog is Qt's.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    takeKeptFields();
    auto* fields = new ReportFieldsPanel(&dialog);
    fields->setFields(reportFields());
    fields->offerLastFields(lastGiven_);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(fields, grid->rowCount(), 0, 1, grid->columnCount());
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // What was typed is kept even when the save is cancelled: it was typed for this work.
    context_.setReportFields(fields->fields());
    if (!accepted || dialog.selectedFiles().isEmpty()) return;
    const int type = static_cast<int>(dialog.nameFilters().indexOf(dialog.selectedNameFilter())) + 1;
    setLast(QFileInfo(dialog.selectedFiles().first()).absolutePath(), type);
    save(dialog.selectedFiles().first(), type);
}

QStringList ExportAction::typeNames() {
    // The three first types keep their places, so the index of each stays what it was.
    return {texts::tr("Excel file (*.xls)"), texts::tr("Bitmap (*.bmp)"),
            texts::tr("Protocol (*.htm)"),   texts::tr("Excel workbook (*.xlsx)"),
            texts::tr("CSV table (*.csv)"),  texts::tr("PDF cycle report (*.pdf)")};
}

report::ReportInput ExportAction::reportInput() {
    report::ReportInput in;
    in.chart = &document_.chart();
    in.panel = &document_.statistics();
    in.values = &document_.values();
    in.lines = document_.lines();
    in.file = document_.path();
    in.cureWindow = context_.cureWindow();
    if (context_.schedule()) in.schedule = *context_.schedule();
    in.model = context_.model();
    in.serial = context_.serial();
    takeKeptFields();
    in.fields = reportFields();
    return in;
}

void ExportAction::printReport(QWidget* dialogParent) {
    if (!canSave()) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(16, 14, 16, 12), QPageLayout::Millimeter));
    QPrintDialog dialog(&printer, dialogParent);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    dialog.setWindowTitle(texts::tr("Print the cycle report"));
    if (dialog.exec() != QDialog::Accepted) return;
    print(printer);
}

void ExportAction::print(QPrinter& printer) {
    if (!canSave()) return;
    // The pages laid out as the saved PDF's, whatever the printer's own resolution; the printer
    // still draws the text and lines in vectors at its fineness.
    printer.setResolution(printout::reportResolution());
    guarded(platform_, [&] {
        chartview::ChartView& chart = *chart_.chart();
        chart.refresh();
        printout::printReport(report::buildReport(reportInput()), chart, printer);
    });
}

void ExportAction::save(const QString& name, int filterIndex) {
    guarded(platform_, [&] {
        const std::optional<report::ExportKind> kind = report::exportKindAt(filterIndex);
        if (!kind) return;
        chartview::ChartView& chart = *chart_.chart();
        printout::ExportSource source;
        source.model = &document_.chart();
        source.chart = &chart;
        if (*kind == report::ExportKind::Bitmap && document_.live()) {
            // In the live view the picture is the whole main area: channels, chart and filters.
            mainArea_->repaint();
            source.picture = mainArea_->grab().toImage();
        }
        source.reportInput = [this] { return reportInput(); };
        source.programFolder = programFolder_;
        source.fields = context_.protocolFields(platform_.formatShortDate(platform_.today()));
        source.decimalSeparator = num::decimalSeparator();
        if (report::drawsChart(*kind)) chart.refresh();
        // The files as they will be named, extension added: a report never replaces a cycle of the
        // archive, and the user is asked about the name that will really be written.
        const report::ExportResult result =
            printout::saveCycle(*kind, source, name, archiveFolderOf(programFolder_), platform_);
        for (const QString& message : result.messages)
            platform_.showMessage(message);
        // The live session's readings are no cycle file yet: the index has nothing to keep them for.
        if (!result.written.isEmpty() && !document_.live())
            Q_EMIT reportSaved(document_.path(), reportFields());
    });
}

} // namespace zunel::ui
