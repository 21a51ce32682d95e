#pragma once

#include "shell/language.h"
#include "shell/platform.h"
#include "shell/settings.h"

#include <QMainWindow>
#include <QStringList>
#include <memory>

class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTranslator;

namespace zunel::live {
class LiveSession;
}

namespace zunel::ui {

class ArchiveBrowser;
class ChartPage;
class ComparePanel;
class CureSchedulePanel;
class CureWindowPanel;
class CursorPanel;
class CycleDocument;
class ExportAction;
class FilterPanel;
class IndexFeeder;
class LivePage;
class PeriodReportAction;
class ReportContext;
class StatisticsTabs;
class StatusBar;
class TrendPage;
class WindowActions;
class WindowMemory;

struct StartupOptions {
    // The serial link is opened as the window is created; tests of other things switch it off.
    bool openSerialPort = true;
    // Line 2 of the settings file equal to this shows the service controls.
    QString serviceCode = QString::fromUtf16(kDefaultServiceCode);
};

// The main window (`Form2`). It reads the settings and the language, builds the panels, lays them
// out and connects them; the panels own their widgets and the document holds the cycle on screen.
// It computes nothing itself.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Builds the window and runs the start-up sequence before returning.
    explicit MainWindow(Platform& platform, StartupOptions options = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The panels, for the calendar and for tests.
    CycleDocument& document() const { return *document_; }
    ArchiveBrowser& archive() const { return *archive_; }
    ChartPage& chartPage() const { return *chartPage_; }
    FilterPanel& filterPanel() const { return *filters_; }
    StatisticsTabs& statisticsTabs() const { return *statistics_; }
    CureWindowPanel& cureWindowPanel() const { return *cureWindow_; }
    CureSchedulePanel& curePanel() const { return *curePanel_; }
    CursorPanel& cursorPanel() const { return *cursors_; }
    ComparePanel& comparePanel() const { return *compare_; }
    LivePage& livePage() const { return *live_; }
    live::LiveSession& liveSession() const;
    ReportContext& reportContext() const { return *context_; }
    ExportAction& exporter() const { return *export_; }
    PeriodReportAction& periodReport() const { return *period_; }
    TrendPage& trendPage() const { return *trends_; }
    IndexFeeder& indexFeeder() const { return *feeder_; }

    const QString& languageCode() const { return languageCode_; }
    const QString& programFolder() const { return programFolder_; }
    const SettingsFile& settings() const { return settings_; }
    const LanguageTable& language() const { return language_; }
    // Language line n, or empty text when the table lacks it.
    QString languageLine(int n) const { return language_.line(n); }
    QString versionText() const;
    QDate today() const { return platform_.today(); }

    // The calendar's range confirmed: the list and the timeline show it, the pop-up closes.
    void showRange(const QDate& from, const QDate& to, const QDateTime& timelineFrom,
                   const QDateTime& timelineTo);
    // A cycle file chosen in the file dialog, dropped, or given on the command line (relative to
    // the working folder).
    void openFile(const QString& path);
    void switchLanguage(const QString& code);
    WindowActions& actions() const { return *actions_; }
    WindowMemory& memory() const { return *memory_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildLayout();
    QWidget* buildToolTabs();
    void startUp();
    void loadLanguage();
    void applyOwnLanguage(const QString& code);
    void applyLanguageCaptions();
    void setServiceControlsVisible(bool visible);
    void loadCycle(const QString& path, int form, const QString& name);
    // What the window shows beside the panels for the cycle on screen.
    void showCycle();
    // The archive or the live view in the left column; the archive's buttons only with it.
    void showArchiveView(bool archive);
    // "Zapisz" only when there is something to save, its tooltip saying why not.
    void refreshSaveButton();
    // Shortcuts, help, "O programie", recent files, drops and the remembered state.
    void buildDesktopManners();

    Platform& platform_;
    StartupOptions options_;
    QString languageCode_;
    QString programFolder_;
    SettingsFile settings_;
    LanguageTable language_;
    std::unique_ptr<QTranslator> qtWords_; // Qt's own words in Polish, while the program is

    CycleDocument* document_;
    ReportContext* context_;
    ArchiveBrowser* archive_ = nullptr;
    ChartPage* chartPage_ = nullptr;
    FilterPanel* filters_ = nullptr;
    StatisticsTabs* statistics_ = nullptr;
    CureWindowPanel* cureWindow_ = nullptr;
    CureSchedulePanel* curePanel_ = nullptr;
    CursorPanel* cursors_ = nullptr;
    ComparePanel* compare_ = nullptr;
    LivePage* live_ = nullptr;
    ExportAction* export_ = nullptr;
    PeriodReportAction* period_ = nullptr;
    TrendPage* trends_ = nullptr;
    IndexFeeder* feeder_ = nullptr;

    QTabWidget *toolTabs_ = nullptr, *centre_ = nullptr;
    QStackedWidget* leftColumn_ = nullptr;
    QWidget *mainArea_ = nullptr, *chartTab_ = nullptr;
    QHBoxLayout *fileRow_ = nullptr, *cycleRow_ = nullptr; // the first tab's two rows
    QWidget *mainTab_ = nullptr, *exportTab_ = nullptr, *cycleTab_ = nullptr, *analysisTab_ = nullptr,
            *languageTab_ = nullptr, *inputsTab_ = nullptr, *burningTab_ = nullptr,
            *temperatureTab_ = nullptr, *connectionTab_ = nullptr, *serviceTab_ = nullptr;
    QPushButton *importButton_ = nullptr, *openButton_ = nullptr, *saveButton_ = nullptr,
                *cureScheduleButton_ = nullptr, *compareButton_ = nullptr;
    QCheckBox* absoluteTime_ = nullptr;
    QLabel* absoluteCaption_ = nullptr;
    QGroupBox* analysisPanel_ = nullptr;
    StatusBar* statusBar_ = nullptr;
    WindowActions* actions_ = nullptr;
    WindowMemory* memory_ = nullptr;
    QPushButton *recentButton_ = nullptr, *helpButton_ = nullptr, *aboutButton_ = nullptr;
    QCheckBox* compactList_ = nullptr;
};

} // namespace zunel::ui
