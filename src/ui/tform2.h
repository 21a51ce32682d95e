#pragma once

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
#include "shell/language.h"
#include "shell/platform.h"
#include "shell/settings.h"

#include <QHash>
#include <QMainWindow>
#include <QPixmap>
#include <QStringList>
#include <QVector>
#include <array>
#include <functional>
#include <optional>
#include <random>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;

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
    // Where the chart goes for a window of the given outer size.
    static QRect chartPlacement(const QSize& outerSize);
    const cycle::ChartModel& chartModel() const { return chartModel_; }
    const cycle::StatisticsPanel& statistics() const { return panel_; }
    const cycle::LoadedValues& loadedValues() const { return loaded_; }
    const chartview::SeriesFilters& filters() const { return filters_; }
    const live::LiveCureIndex& liveCureIndex() const { return liveCure_; }
    double deltaMax() const { return DeltaMax; }
    const QStringList& cycleLines() const { return Memo1; }
    // The folder of the chosen oven, with a trailing '/'.
    const QString& currentOvenFolder() const { return currentOvenFolder_; }
    bool dataDriveFound() const { return dataDriveFound_; }
    const QVector<archive::CycleSummary>& summaries() const { return summaries_; }
    const archive::CureMeasureCache& cureMeasures() const { return cureCache_; }
    chartview::CureWindow cureWindow() const;
    QDate today() const { return platform_.today(); }
    // For the calendar window: the timeline's visible range and closing its pop-up.
    void setTimelineRange(const QDateTime& from, const QDateTime& to);
    void closeRangePopup();

    void GetBuildInfo(quint16& v1, quint16& v2, quint16& v3, quint16& v4) const;
    QString GetBuildInfoAsString() const;

public Q_SLOTS:
    void FormCreate();
    void FormResize();
    void ZapiszData();
    void LoadLanguage();
    void AdvSmoothButton6Click();
    void AdvSmoothButton7Click();

    // Filled by the archive, filter, diagram and polling work.
    void OdswiezListePiecy();
    void OdswiezChartWgFiltrow();
    void resetKoloryLabelPiec();
    void ListBox1ItemClick(int itemindex);
    void WczytajWykres();
    void WczytajWykresAI();
    void WczytajFiltry();
    void ListBoxPrawyItemCheckClick(int item, bool checked);
    void AdvSmoothButton9Click();
    void AdvSmoothButton10Click();
    void ChartZoomReset();
    void ComboPiecItemSelected(int itemindex);
    void wczytajKalendarz(const QDate& dataOd, const QDate& dataDo);
    void DataButtonClick();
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
    // The save dialog confirmed: filterIndex 1 spreadsheet, 2 bitmap, 3 protocol.
    void SaveTextFileDialog1CanClose(const QString& name, int filterIndex);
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

    // The live view.
    void StworzInfrastruktureDoZunel();
    // A good reply's nine registers (tenths of a degree), or a test tick's ten readings (whole
    // degrees): plotted, shown on the diagram, and kept for the next Cure Index update.
    void plotReply(const std::array<quint16, 9>& registers);
    void plotTestReadings(const std::array<int, 10>& readings);
    void RysujPiec(const int* values, int count);
    // One second of the live Cure Index, from the freshest readings; a tick without any adds nothing.
    void updateLiveCureIndex();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildLayout();
    QWidget* buildToolTabs();
    QWidget* buildLeftColumn();
    QWidget* buildCentre();
    QWidget* buildRightColumn();
    void buildFloatingPanels();
    void bindLaterHandlers();
    void applyLanguageCaptions();
    void buildStatisticsPages();
    // Shows the statistics panel and the chart model in their widgets.
    void showStatistics();
    void showChart();
    void applyZoom(const chartview::ZoomStep& step);
    // Clears the chart, loads the lines into the cycle buffer and, if they hold a cycle, the chart.
    void loadCycle(const QStringList& lines);
    // Loads a cycle file into the (cleared) chart: at once when it is small, otherwise on a worker
    // thread with a busy cursor and progress, the window painting on; a second load replaces one
    // still running.
    void loadCycleFile(const QString& path, cycle::FileForm form);
    // Shows a finished load as the click would have: messages, statistics, filters, zoom.
    void showLoadedCycle(cycle::LoadResult&& result);
    void showLoadBusy(bool busy);
    // Before a listing: reads the kept rating measures once; after it: writes them when they grew.
    void keepCureMeasures();
    QString chartCycleName() const;
    QString liveTimeLabel() const;
    // Progress after each of `count` files: the bar follows the share read, and the window keeps
    // painting while a long scan or import runs inside its handler.
    std::function<void(int, int)> fileProgress();
    void setServiceControlsVisible(bool visible);
    void switchLanguage(const QString& code);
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
    cycle::ChartModel chartModel_;
    cycle::BackgroundLoader cycleLoad_{this};
    QProgressBar* loadProgress_ = nullptr; // over the chart while a big cycle loads
    cycle::StatisticsPanel panel_;
    cycle::LoadedValues loaded_;
    chartview::SeriesFilters filters_;
    live::LiveCureIndex liveCure_;
    std::optional<std::array<int, 9>> freshReadings_; // whole degrees, not yet counted
    double DeltaMax = 0;
    int editedEntry_ = 0;
    QTimer* liveReplot_ = nullptr;
    QVector<archive::CycleSummary> summaries_;
    archive::CureMeasureCache cureCache_;
    bool cureCacheRead_ = false;

    // Hidden buffers.
    SettingsFile DataMemo;
    LanguageTable JezykMemo;
    QStringList Memo1, Memo2, MemoTemp, Memo3, ListBox3;
    QVector<QPixmap> PictureContainer;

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
    QFrame *Popup1 = nullptr, *ConnectingPopup = nullptr;
    QLabel* Popup1Header = nullptr;
    ProgressDialog* MsgDialog = nullptr;
    StatusBar* DolnyBar = nullptr;
    QTimer* Timer1 = nullptr;
    live::ModbusPoller* ModbusClient1 = nullptr; // the serial link and its client
};

} // namespace zunel::ui
