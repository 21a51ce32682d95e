/*
 * Writes one PDF covering every archived cycle of the chosen oven in the listed date range. The
 * button asks for a file name, then write checks the target, gathers the period input from the
 * archive browser and the report context, and renders it on a worker under a progress dialog.
 * Faults raised inside write are handed to guarded, and the export's messages are shown one by one
 * at the end. write can also be called directly with a name.
 */
#include "ui/periodreportaction.h"

#include "plantindex/trend.h"
#include "printout/printout.h"
#include "report/exportcycle.h"
#include "report/fieldstore.h"
#include "report/period.h"
#include "shell/error.h"
#include "shell/numbers.h"
#include "shell/platform.h"
#include "shell/texts.h"
#include "ui/archivebrowser.h"
#include "ui/reportcontext.h"
#include "ui/widgetkit.h"

#include <QDir>
#include <QFileDialog>
#include <QPushButton>

namespace zunel::ui {

PeriodReportAction::PeriodReportAction(Platform& platform, const LanguageTable& language,
                                       const ArchiveBrowser& archive, const ReportContext& context,
                                       QWidget* window)
    : QObject(window), platform_(platform), language_(language), archive_(archive), context_(context),
      window_(window) {
    button_ = ui::button(window, "PeriodReportButton", QString());
    connect(button_, &QPushButton::clicked, this, &PeriodReportAction::askAndWrite);
    // The button is created without text, so the captions are set here at once.
    retranslate();
}

void PeriodReportAction::retranslate() {
    button_->setText(texts::tr("Period report"));
    button_->setToolTip(texts::tr("One PDF of every cycle listed: a summary page, then each cycle's report"));
}

// A period needs a chosen oven folder and a valid start date; the end date is not checked here.
bool PeriodReportAction::hasPeriod() const {
    return !archive_.currentOvenFolder().isEmpty() && archive_.listedFrom().isValid();
}

void PeriodReportAction::askAndWrite() {
    if (!hasPeriod()) {
        platform_.showMessage(texts::tr("Choose an oven and the dates of the period first."));
        return;
    }
    // The oven's name is the last part of its folder path; the suggested file name joins it with
    // both listed dates in ISO form.
    const QString oven = QDir(archive_.currentOvenFolder()).dirName();
    const QString suggested = texts::tr("Period report %1 %2 to %3")
                                  .arg(oven, archive_.listedFrom().toString(Qt::ISODate),
                                       archive_.listedTo().toString(Qt::ISODate));
    const QString name = QFileDialog::getSaveFileName(
        window_, texts::tr("Period report"),
        QDir(programFolder_).filePath(suggested + QStringLiteral(".pdf")),
        texts::tr("PDF cycle report (*.pdf)"), nullptr, QFileDialog::DontConfirmOverwrite);
    if (!name.isEmpty()) write(name);
}

void PeriodReportAction::write(const QString& name) {
    guarded(platform_, [&] {
        // The check is repeated because write can be reached without askAndWrite; throwing here
        // stops it before any file is touched.
        if (!hasPeriod()) throw Error(texts::tr("Choose an oven and the dates of the period first."));
        // As every report: never over a file of the archive, and asked about the name really written.
        const report::SaveTarget target =
            report::checkSaveTarget(name, report::ExportKind::Pdf, archiveFolderOf(programFolder_));
        if (!target.mayWrite()) throw Error(target.refusal);
        // Declining the replace question returns from the lambda with nothing written and no
        // message.
        if (!target.existing.isEmpty() && !platform_.confirm(report::replaceQuestion(target))) return;

        report::PeriodInput in;
        in.ovenFolder = archive_.currentOvenFolder();
        in.from = archive_.listedFrom();
        in.to = archive_.listedTo();
        // The schedule is optional; without one, in.schedule keeps its default value.
        if (context_.schedule()) in.schedule = *context_.schedule();
        in.cureWindow = context_.cureWindow();
        // Each cycle's own fields, never those typed for the cycle on screen.
        try {
            in.cycleFields = report::fieldsByCycle(report::FieldStore(programFolder_).all());
        } catch (const Error& e) {
            platform_.showMessage(e.text());
        }
        in.language = &language_;
        in.decimalSeparator = num::decimalSeparator();
        // An empty list stops the write before the progress dialog opens.
        const QStringList files = report::periodFiles(in.ovenFolder, archive_.summaries(), in.from, in.to);
        if (files.isEmpty()) throw Error(texts::tr("No cycle started in the period."));
        report::ExportResult result;
        bool cancelled = false;
        // The date is read here, before the worker starts, and handed to periodTrend.
        const QDate today = platform_.today();
        try {
            runWithProgress(window_, "PeriodReportProgress",
                            texts::tr("Writing the period report (cycles: %1) …").arg(files.size()),
                            [&](const WorkProgress& progress) {
                                // The index's connection is opened here, on the worker: an
                                // unreachable server holds up no window.
                                in.trend = plantindex::periodTrend(
                                    programFolder_, QDir(in.ovenFolder).dirName(), in.from, in.to, today,
                                    in.schedule);
                                // Each step passes done and total to the progress dialog; when the
                                // dialog says stop, cancelled is set and false tells the exporter
                                // to end.
                                result = printout::exportPeriodPdf(in, files, name, [&](int done, int total) {
                                    cancelled = !progress(done, total);
                                    return !cancelled;
                                });
                            });
        } catch (const Error& e) {
            // Cancelled, nothing was written: said, not reported as a fault.
            if (!cancelled) throw;
            result.messages = {e.text()};
        }
        // The messages of a finished export are shown too, as well as the cancel message.
        for (const QString& message : result.messages)
            platform_.showMessage(message);
    });
}

} // namespace zunel::ui
