#pragma once

#include "analysis/cureschedule.h"
#include "analysis/cursors.h"
#include "analysis/overlay.h"
#include "archive/curemeasures.h"
#include "archive/summaries.h"
#include "chartview/cureindex.h"
#include "chartview/filters.h"
#include "chartview/navigation.h"
#include "cycle/backgroundload.h"
#include "cycle/chartmodel.h"
#include "cycle/loader.h"
#include "live/livecure.h"
#include "live/poller.h"
#include "live/recording.h"
#include "report/cyclereport.h"
#include "shell/language.h"
#include "shell/platform.h"
#include "shell/settings.h"
#include "ui/cycledocument.h"

#include <QHash>
#include <QMainWindow>
#include <QPixmap>
#include <QStringList>
#include <QVector>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <random>

class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTimer;
class QTranslator;

namespace zunel::chartview {
class ChartView;
}

namespace zunel::ui {

class FilterListBox;
class HeaderedList;
class RichListBox;
class ChamberPage;
class ProgressDialog;
class StatusBar;
class TimeLineWidget;
class TForm1;
class TForm3;

struct StartupOptions {
    // The serial link is opened as the window is created; tests of other things switch it off.
    bool openSerialPort = true;
    // Line 2 of the settings file equal to this shows the service controls.
    QString serviceCode = QString::fromUtf16(kDefaultServiceCode);
};

// The main window. It owns every control and the program's state for the whole run; its slots
// are the handlers of the controls. Handlers read widgets, ask the core and write widgets.
class TForm2 : public QMainWindow {
    Q_OBJECT
public:
    // Builds the window and runs the start-up sequence (FormCreate) before returning.
    explicit TForm2(Platform& platform, StartupOptions options = {}, QWidget* parent = nullptr);
    ~TForm2() override;

    // The calendar window and the wait panel lend their content to pop-ups of this window.
    void setForms(TForm1* form1, TForm3* form3);

    // State read by other parts of the program and by tests.
    bool livePolling() const { return LivePolling; }
    bool liveTableBuilt() const { return LiveTableBuilt; }
    int zoomLevel() const { return ZoomLevel; }
    int recordingCounter() const { return recordingCounter_; }
    const QString& languageCode() const { return languageCode_; }
    const QString& programFolder() const { return programFolder_; }
    const SettingsFile& settings() const { return DataMemo; }
    const LanguageTable& language() const { return JezykMemo; }
    // Language line n, or empty text when the table lacks it.
    QString languageLine(int n) const { return JezykMemo.line(n); }
    // Whether the chart is shown on its page (whichever centre page is in front).
    bool chartShown() const;
    // What the status bar's second panel shows when the link has nothing to say.
    QString versionText() const;
    const cycle::ChartModel& chartModel() const { return doc_->chart(); }
    const cycle::StatisticsPanel& statistics() const { return doc_->statistics(); }
    const cycle::LoadedValues& loadedValues() const { return doc_->values(); }
    const chartview::SeriesFilters& filters() const { return doc_->filters(); }
    CycleDocument& document() { return *doc_; }
    const live::LiveCureIndex& liveCureIndex() const { return liveCure_; }
    // The live recording being written; closed when polling is off.
    const live::RecordingFile& recording() const { return recording_; }
    double deltaMax() const { return DeltaMax; }
    // The folder of the chosen oven, with a trailing '/'.
    const QString& currentOvenFolder() const { return currentOvenFolder_; }
    bool dataDriveFound() const { return dataDriveFound_; }
    const QVector<archive::CycleSummary>& summaries() const { return summaries_; }
    const archive::CureMeasureCache& cureMeasures() const { return cureCache_; }
    chartview::CureWindow cureWindow() const;
    // The cure schedules as last read from the program folder.
    const analysis::ScheduleFile& schedules() const { return schedules_; }
    QDate today() const { return platform_.today(); }
    // For the calendar window: the timeline's visible range and closing its pop-up.
    void setTimelineRange(const QDateTime& from, const QDateTime& to);
    void closeRangePopup();

    void GetBuildInfo(quint16& v1, quint16& v2, quint16& v3, quint16& v4) const;
    QString GetBuildInfoAsString() const;

public Q_SLOTS:
    void FormCreate();
    void ZapiszData();
    void LoadLanguage();
    void AdvSmoothButton6Click();
    void AdvSmoothButton7Click();

    // Filled by the archive, filter, diagram and polling work.
    void OdswiezListePiecy();
    void OdswiezChartWgFiltrow();
    void resetKoloryLabelPiec();
    void ListBox1ItemClick(int itemindex);
    void ListBoxPrawyItemCheckClick(int item, bool checked);
    void AdvSmoothButton9Click();
    void AdvSmoothButton10Click();
    void ChartZoomReset();
    void ComboPiecItemSelected(int itemindex);
    void wczytajKalendarz(const QDate& dataOd, const QDate& dataDo);
    void DataButtonClick();
    // A bar of the timeline: selects its cycle in the list and loads it.
    void TimeLineSectionClick(int section);
    void Popup1BeforeClose() {}
    void OknoWypalaniaButtonClick();
    void AdvSmoothButton18Click();
    void UpdateOknoWypalania();
    void AdvSmoothButton4Click();
    void T1NazwaEditChange();
    int getSekundWtemperaturze(int cykl, int temperatura);
    int getCyklSekund(int cykl);
    void Timer1Timer();
    void GlownySrodekPagerChange();

    void AdvSmoothButton1Click();
    void AdvSmoothButton2Click();
    void AdvSmoothButton3Click();
    void Chart1MouseMove(int x, int y);
    void Chart1MouseWheelUp() { AdvSmoothButton2Click(); }
    void Chart1MouseWheelDown() { AdvSmoothButton3Click(); }
    bool Chart1AllowScroll(bool leftAxis, double newMin, double newMax);

    // Bound now; the import, export, renaming and live work fill them.
    void AdvSmoothButton8Click();
    void FileOpenDialog1FileOkClick(const QString& fileName);
    void AdvSmoothButton11Click();
    // The save dialog confirmed: filterIndex 1 spreadsheet, 2 bitmap, 3 protocol, 4 workbook,
    // 5 CSV table, 6 PDF cycle report.
    void SaveTextFileDialog1CanClose(const QString& name, int filterIndex);
    // What the cycle reports are made of: the cycle on the chart, its statistics, the Cure Index
    // settings, the schedule chosen in the cure panel and the oven settings' model and serial.
    report::ReportInput reportInput();
    void AdvSmoothButton12Click();
    void AdvSmoothButton13Click();
    void AdvSmoothButton14Click();
    void ModbusClient1HoldingRegistersRead(const zunel::live::PollOutcome& outcome);
    void AdvSmoothButton15Click();
    void ZunelLoadButtonClick();
    void TestCheckboxClick();
    void ListBox1ItemDblClick(int itemindex);
    void LabeledEdit1KeyPress();
    void EditOKClick() { Zatwierdz(); }
    void Zatwierdz();
    void EdycjaPanelEndCollapsePanel();
    void AdvSmoothTabPager22Show();
    void AdvSmoothTabPager23Show();
    void AdvSmoothTabPager23MouseMove();

    // The cure schedule panel: opening it reads the schedule file anew.
    void CureScheduleButtonClick();
    void ScheduleComboChange(int index);
    void ScheduleSaveButtonClick();

    // Cursors: a click on the chart places A, a right click B; the read-out panel shows both.
    void Chart1Click(double x, Qt::MouseButton button);
    void CursorClearButtonClick();

    // Comparison with a reference cycle drawn over the loaded one. The button shows the panel
    // (and the file dialog when nothing is compared yet); the reference stays over every cycle
    // loaded after it, aligned anew, until it is removed or the live view takes the chart.
    void CompareButtonClick();
    void CompareChooseButtonClick();
    void CompareFileChosen(const QString& path);
    void CompareAlignComboChange(int index);
    void CompareRemoveButtonClick();

    // The live view.
    void StworzInfrastruktureDoZunel();
    // A good reply's nine registers (tenths of a degree), or a test tick's ten readings (whole
    // degrees): plotted, shown on the diagram, and kept for the next Cure Index update.
    void plotReply(const std::array<quint16, 9>& registers);
    void plotTestReadings(const std::array<int, 10>& readings);
    void RysujPiec(const int* values, int count);
    // One second of the live Cure Index, from the freshest readings; a tick without any adds nothing.
    void updateLiveCureIndex();

private:
    void buildLayout();
    QWidget* buildToolTabs();
    QWidget* buildLeftColumn();
    QWidget* buildCentre();
    QWidget* buildRightColumn();
    void buildFloatingPanels();
    void buildCurePanel();
    void retranslateCurePanel();
    // Fills the schedule list from schedules_, keeping the chosen name where it still exists.
    void fillScheduleCombo(const QString& choose);
    // The cure of the loaded cycle under the chosen schedule, into the panel's table.
    void updateCurePanel();
    void buildCursorPanel();
    // The cursors' read-out for the series shown now.
    void updateCursorPanel();
    void clearCursors();
    void buildComparePanel();
    void retranslateComparePanel();
    // Draws the reference over the chart as the panel says; the reason it cannot goes into the
    // panel and, when asked for, into an Error.
    void updateOverlay(bool reportProblem);
    // Makes a panel float over the window and returns the grid its fields go into.
    QGridLayout* floatingPanel(QGroupBox* panel);
    void showFloatingPanel(QGroupBox* panel, const QPoint& at);
    void bindLaterHandlers();
    void applyLanguageCaptions();
    void buildStatisticsPages();
    // Shows the statistics panel and the chart model in their widgets.
    void showStatistics();
    void showChart();
    void applyZoom(const chartview::ZoomStep& step);
    // Loads a cycle file: the document replaces the cycle on screen whole.
    void loadCycleFile(const QString& path, cycle::FileForm form, const QString& name);
    // Shows the cycle the document now holds, and nothing of the one before.
    void showCycle();
    void showLoadBusy(bool busy);
    // The file that keeps the rating measures, and its reading before the first listing.
    QString cureMeasuresFile() const;
    void readCureMeasuresOnce();
    QString chartCycleName() const;
    QString liveTimeLabel() const;
    // Progress after each of `count` files: the bar follows the share read, and the window keeps
    // painting while a long scan or import runs inside its handler.
    std::function<void(int, int)> fileProgress();
    // The same from a worker thread: the bar moves through the window's event loop.
    std::function<void(int, int)> queuedProgress();
    // Runs work on a worker thread while the window keeps painting, with a busy cursor; returns
    // when it is done and rethrows what it threw.
    void runBesideWindow(const std::function<void()>& work);
    void setServiceControlsVisible(bool visible);
    void switchLanguage(const QString& code);
    // A link failure in the status bar, until the next good reply.
    void showLinkStatus(const QString& text);
    // Polling ends with a reason in the status bar; Connect starts it again.
    void stopPolling(const QString& why);
    // The port went away: said in the status bar while the poller opens it again by itself.
    void linkLost(const QString& why);
    // The link counter, on request: the tooltip of the link's status panel and of Connect.
    void showLinkCounter();
    // Ends the recording being written, its list entry noting when.
    void closeRecording();
    // A good reply's row into the recording; a recording that cannot be written stops, once.
    void recordReply(const std::array<quint16, 9>& registers);
    // The language of the program's own texts, Qt's dialogs and the calendar.
    void applyOwnLanguage(const QString& code);
    // Runs a handler body; an error ends the handler and is shown by the standard error report.
    template <class F> void guarded(F&& body);

    Platform& platform_;
    StartupOptions options_;
    TForm1* form1_ = nullptr;
    TForm3* form3_ = nullptr;

    // Module state.
    bool LivePolling = false;
    bool LiveTableBuilt = false;
    int ZoomLevel = 100;
    QString languageCode_;
    int recordingCounter_ = 0;
    QChar decimalSeparator_ = u'.';
    QString programFolder_;
    QString currentOvenFolder_;
    QString dataDriveRoot_;
    bool dataDriveFound_ = false;
    CycleDocument* doc_ = nullptr;         // the cycle on screen
    QProgressBar* loadProgress_ = nullptr; // over the chart while a big cycle loads
    live::LiveCureIndex liveCure_;
    std::optional<std::array<int, 9>> freshReadings_; // whole degrees, not yet counted
    double DeltaMax = 0;
    int editedEntry_ = 0;
    bool linkStatusShown_ = false; // the status bar shows a link failure
    bool gapPending_ = false;      // the readings broke off; the next one starts after a gap
    live::RecordingFile recording_;
    int recordingEntry_ = -1; // the list entry of the recording being written
    QTimer* liveReplot_ = nullptr;
    QVector<archive::CycleSummary> summaries_;
    archive::CureMeasureCache cureCache_;
    analysis::ScheduleFile schedules_;
    std::optional<analysis::OverlayCycle> reference_; // the cycle compared with
    QString referenceName_;
    QString overlayProblem_; // why the reference is not drawn over the cycle on the chart
    bool cureCacheRead_ = false;
    std::unique_ptr<QTranslator> qtWords_; // Qt's own words in Polish, while the program is

    // Hidden buffers.
    SettingsFile DataMemo;
    LanguageTable JezykMemo;

public:
    // Controls, named as the handlers and the rest of the program address them.
    QWidget* GlownyGrid = nullptr;
    QWidget* GridPanel1 = nullptr; // the main area: list, centre and filters
    QTabWidget* Advsmoothtabpager1 = nullptr;
    QWidget *AdvSmoothTabPage1 = nullptr, *AdvSmoothTabPage2 = nullptr, *AdvSmoothTabPage3 = nullptr,
            *AdvSmoothTabPage4 = nullptr, *AdvSmoothTabPage5 = nullptr, *AdvSmoothTabPage6 = nullptr,
            *AdvSmoothTabPage7 = nullptr, *AdvSmoothTabPager11 = nullptr, *AdvSmoothTabPager12 = nullptr,
            *AdvSmoothTabPager13 = nullptr;
    QPushButton *AdvSmoothButton1 = nullptr, *AdvSmoothButton2 = nullptr, *AdvSmoothButton3 = nullptr,
                *AdvSmoothButton4 = nullptr, *AdvSmoothButton6 = nullptr, *AdvSmoothButton7 = nullptr,
                *AdvSmoothButton8 = nullptr, *AdvSmoothButton9 = nullptr, *AdvSmoothButton10 = nullptr,
                *AdvSmoothButton11 = nullptr, *AdvSmoothButton12 = nullptr, *AdvSmoothButton13 = nullptr,
                *AdvSmoothButton14 = nullptr, *AdvSmoothButton15 = nullptr, *ZunelLoadButton = nullptr,
                *OknoWypalaniaButton = nullptr, *DataButton = nullptr;
    QCheckBox *TestCheckbox = nullptr, *AbsoluteTimeSlider = nullptr;
    QLineEdit* PierwszyAdresModbusEdit = nullptr;
    QComboBox* ComboPiec = nullptr;
    RichListBox* ListBox1 = nullptr;
    FilterListBox* ListBoxPrawy = nullptr;
    QLabel *FooterImage = nullptr, *FooterConsLabel = nullptr, *CzasLabel = nullptr;
    QVector<QLabel*> TLabels; // T1Label .. T9Label
    QVector<QLabel*> TNames;  // the channel name beside each of them
    QLabel *AdvSmoothLabel5 = nullptr, *AdvSmoothLabel6 = nullptr;
    QTabWidget* GlownySrodekPager = nullptr;
    QWidget *AdvSmoothTabPager21 = nullptr, *AdvSmoothTabPager22 = nullptr, *AdvSmoothTabPager23 = nullptr;
    TimeLineWidget* TimeLine = nullptr;
    QLineEdit *MinOknoZunelTempEdit = nullptr, *MinOknoZunelCzasEdit = nullptr,
              *MaxOknoZunelTempEdit = nullptr, *MaxOknoZunelCzasEdit = nullptr, *T1NazwaEdit = nullptr,
              *T2NazwaEdit = nullptr, *CureIndexT1Edit = nullptr;
    chartview::ChartView* Chart1 = nullptr;
    QVector<QComboBox*> XSelectors; // X110 .. X118
    QLineEdit *ModelPiecaEdit = nullptr, *SerialNumberEdit = nullptr;
    ChamberPage *Image3 = nullptr, *Image4 = nullptr;
    QVector<QLabel*> PiecLabels; // the figures at points 1..9 on "Piec"
    QLabel* Label22 = nullptr;
    QLabel *SrRoznicaGrzania = nullptr, *CzasOsiagnieciaLabel = nullptr;
    QHash<QString, QLabel*> statisticsLabels;    // Label1, Label2, ... by name
    QHash<QString, QWidget*> statisticsPictures; // PalnikImg, Olej, ... by name
    QProgressBar* regulacjaMocyBar = nullptr;
    QGroupBox *AnalizaPanel = nullptr, *EdycjaPanel = nullptr, *ExpanderUstawieniaZunel = nullptr;
    QPushButton* CureScheduleButton = nullptr;
    QGroupBox* CurePanel = nullptr;
    QComboBox* ScheduleCombo = nullptr;
    QLabel *ScheduleComboLabel = nullptr, *CureScheduleInfo = nullptr, *ScheduleNameLabel = nullptr,
           *SchedulePointsLabel = nullptr;
    QTableWidget* CureTable = nullptr;
    QLineEdit *ScheduleNameEdit = nullptr, *SchedulePointsEdit = nullptr;
    QPushButton* ScheduleSaveButton = nullptr;
    QGroupBox* CursorPanel = nullptr;
    QLabel* CursorTimes = nullptr;
    QTableWidget* CursorTable = nullptr;
    QPushButton* CursorClearButton = nullptr;
    QPushButton* CompareButton = nullptr;
    QGroupBox* ComparePanel = nullptr;
    QLabel *CompareInfo = nullptr, *CompareAlignLabel = nullptr;
    QComboBox* CompareAlignCombo = nullptr;
    QPushButton *CompareChooseButton = nullptr, *CompareRemoveButton = nullptr;
    QFrame *Popup1 = nullptr, *ConnectingPopup = nullptr;
    QLabel* Popup1Header = nullptr;
    ProgressDialog* MsgDialog = nullptr;
    StatusBar* DolnyBar = nullptr;
    QTimer* Timer1 = nullptr;
    live::ModbusPoller* ModbusClient1 = nullptr; // the serial link and its client
};

} // namespace zunel::ui
