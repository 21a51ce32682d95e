#pragma once

#include <QObject>
#include <QString>

class QPushButton;
class QWidget;

namespace zunel {
class LanguageTable;
class Platform;
} // namespace zunel

namespace zunel::ui {

class ArchiveBrowser;
class ReportContext;

// "Raport okresu": one PDF of every cycle the list shows for its oven and date range, a summary
// page and then each cycle's report. A month of day-long cycles takes a minute or more, so it is
// written on a worker thread under a progress dialog that can cancel it.
class PeriodReportAction : public QObject {
    Q_OBJECT
public:
    PeriodReportAction(Platform& platform, const LanguageTable& language, const ArchiveBrowser& archive,
                       const ReportContext& context, QWidget* window);

    // The button, on the window's main tab.
    QPushButton* button() const { return button_; }
    void setProgramFolder(const QString& folder) { programFolder_ = folder; }
    void retranslate();

    // Asks for a name, then writes.
    void askAndWrite();
    // Writes the report of the listed range under name (".pdf" added unless it ends so); a file
    // of the archive is never replaced, another that exists is asked about.
    void write(const QString& name);
    // An oven chosen and a range listed: there is a period to report.
    bool hasPeriod() const;

private:
    Platform& platform_;
    const LanguageTable& language_;
    const ArchiveBrowser& archive_;
    const ReportContext& context_;
    QWidget* window_;
    QPushButton* button_;
    QString programFolder_;
};

} // namespace zunel::ui
