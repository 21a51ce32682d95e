/*
 * Main window of the oven monitor: it builds every panel in code and serves two modes, browsing an
 * oven's archived cycle files and polling a controller over Modbus. In archive mode an oven's
 * listing fills the cycle list, and a chosen file loads into the CycleDocument. The document's
 * signals then drive showCycle, which refreshes statistics, chart, cursors and the overlay. In
 * live mode each one-second tick asks the poller for registers, and good replies are recorded to
 * CSV, plotted and fed to the live cure index. LiveTableBuilt switches the list and many handlers
 * from archive to live behaviour. Slots wrap their work in guarded, so an Error is shown as a
 * message and does not leave the slot.
 */
#include "ui/tform2.h"
#include "shell/texts.h"

#include "archive/importer.h"
#include "archive/listing.h"
#include "chartview/chartview.h"
#include "chartview/pictures.h"
#include "cycle/cyclefile.h"
#include "live/diagram.h"
#include "live/liveplot.h"
#include "report/export.h"
#include "report/reports.h"
#include "shell/error.h"
#include "shell/numbers.h"
#include "shell/textfile.h"
#include "ui/connectiondialog.h"
#include "ui/ovenpages.h"
#include "ui/richlist.h"
#include "ui/tform1.h"
#include "ui/tform3.h"
#include "ui/timeline.h"
#include "ui/widgets.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QVBoxLayout>

namespace zunel::ui {

namespace {

// The constructor arguments come first and the parent last. The object name is set here so that
// later findChild lookups by name, such as EditOK or EditPanelEdit, can find the widget.
template <class W, class... Args> W* named(QWidget* parent, const char* name, Args&&... args) {
    auto* w = new W(std::forward<Args>(args)..., parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

// Every button made through here gets the same minimum height.
QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = named<QPushButton>(parent, name, caption);
    b->setMinimumHeight(28);
    return b;
}

QLabel* label(QWidget* parent, const char* name, const QString& text) {
    return named<QLabel>(parent, name, text);
}

// Rows or columns of a grid panel that keep their share of the panel as it is resized.
void setRowShares(QGridLayout* grid, std::initializer_list<double> shares) {
    // Each share is multiplied by 100 and truncated to an int, so only two decimal places count.
    // Example: {4.10, 8.85, 81.71, 5.34} gives row stretches of about 410, 885, 8171 and 534.
    int i = 0;
    for (double s : shares)
        grid->setRowStretch(i++, static_cast<int>(s * 100));
}
void setColumnShares(QGridLayout* grid, std::initializer_list<double> shares) {
    // Example: {21.875, 78.125} becomes 2187 and 7812, because the half unit is cut off by the
    // cast.
    int i = 0;
    for (double s : shares)
        grid->setColumnStretch(i++, static_cast<int>(s * 100));
}

// Esc pressed anywhere in a floating panel puts it away: the edits and buttons leave the key to
// their panel, so one filter on the panel sees it.
class EscapeCloses : public QObject {
public:
    // The filter is a child of its panel, so the panel deletes it.
    explicit EscapeCloses(QWidget* panel) : QObject(panel), panel_(panel) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only key presses whose target is the panel itself are handled. Returning true swallows
        // the Esc, and every other event goes on to the base filter.
        if (watched == panel_ && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            panel_->hide();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* panel_;
};

// A name less its extension only: "3.csv" is "3", while "Strefa 1/2" keeps its slash.
QString withoutExtension(const QString& name) {
    // Only a final dot followed by one to four ASCII letters or digits is removed. "3.csv" becomes
    // "3" and "a.b.csv" becomes "a.b", while "notes.config" keeps its six-letter tail. The
    // expression is compiled once for all calls.
    static const QRegularExpression extension(QStringLiteral("\\.[A-Za-z0-9]{1,4}$"));
    QString out = name;
    out.remove(extension);
    return out;
}

QGridLayout* gridOf(QWidget* panel) {
    // Every panel grid gets the same 2-pixel margins and spacing, so the nested panels line up.
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(2);
    return grid;
}

void setPageCaption(QTabWidget* tabs, QWidget* page, const QString& caption) {
    // indexOf returns -1 for a page that is not in these tabs, and such a page is left alone.
    const int index = tabs->indexOf(page);
    if (index >= 0) tabs->setTabText(index, caption);
}

void setPageTabVisible(QTabWidget* tabs, QWidget* page, bool visible) {
    const int index = tabs->indexOf(page);
    if (index >= 0) tabs->setTabVisible(index, visible);
}

QLineEdit* digitsEdit(QWidget* parent, const char* name, const QString& text, int maxLength) {
    // The validator accepts only ASCII digits or an empty text. With a maxLength of 3, "200" is
    // allowed, but "2000" and "-5" are not.
    auto* e = named<QLineEdit>(parent, name, text);
    e->setMaxLength(maxLength);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    return e;
}

} // namespace

template <class F> void TForm2::guarded(F&& body) {
    // Catches only Error and shows its text through the platform. Any other exception type passes
    // on to the caller.
    try {
        body();
    } catch (const Error& e) {
        platform_.showError(e.text());
    }
}

TForm2::TForm2(Platform& platform, StartupOptions options, QWidget* parent)
    : QMainWindow(parent), platform_(platform), options_(std::move(options)) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("MOVEK Zunel"));
    // Tooltips carry the link counter; a monitoring window is often looked at without the focus.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    // The document comes first: buildLayout reads its chart model for titles and for the colours
    // of the value strip. The connects that follow need Chart1, which buildLayout creates.
    doc_ = new CycleDocument(platform_, JezykMemo, this);
    buildLayout();
    connect(doc_, &CycleDocument::drawingOffered, Chart1, &chartview::ChartView::offerDrawing);
    connect(doc_, &CycleDocument::replaced, this, &TForm2::showCycle);
    connect(doc_, &CycleDocument::loadBusy, this, &TForm2::showLoadBusy);
    // loadProgress_ is made lazily by showLoadBusy, so a percentage that arrives before the first
    // busy signal is dropped.
    connect(doc_, &CycleDocument::loadProgress, this, [this](int percent) {
        if (loadProgress_) loadProgress_->setValue(percent);
    });
    // The floating panels come after the layout: AnalizaPanel is parented to Chart1, and the
    // others are drawn over the main area.
    buildFloatingPanels();
    // bindLaterHandlers needs the buttons of the layout and the edits and buttons of the floating
    // panels, so it must run after both.
    bindLaterHandlers();
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The one-second tick sends the poll requests, adds test readings and updates the live cure
    // index. It does nothing while LivePolling is off.
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TForm2::Timer1Timer);
    Timer1->start();
    // Readings may come faster than the eye needs: the live chart redraws at most 25 times a second.
    liveReplot_ = new QTimer(this);
    liveReplot_->setSingleShot(true);
    liveReplot_->setInterval(40);
    connect(liveReplot_, &QTimer::timeout, this, [this] { Chart1->refresh(); });
    resize(1117, 830);
    move(0, 0);
    // The poller has to exist before FormCreate: LoadLanguage goes through applyOwnLanguage to
    // showLinkCounter, which reads the poller's stats.
    ModbusClient1 = new live::ModbusPoller(this);
    ModbusClient1->setObjectName(QStringLiteral("ModbusClient1"));
    connect(ModbusClient1, &live::ModbusPoller::requestFinished, this,
            &TForm2::ModbusClient1HoldingRegistersRead);
    // The adapter is gone: the poller opens it again by itself, with growing waits, until it is
    // back or the user disconnects; meanwhile the ticks send nothing.
    ModbusClient1->setAutoReconnect(true);
    connect(ModbusClient1, &live::ModbusPoller::portFailed, this, &TForm2::linkLost);
    connect(ModbusClient1, &live::ModbusPoller::reconnecting, this,
            [this](int, const QString& text) { showLinkStatus(text); });
    connect(ModbusClient1, &live::ModbusPoller::reconnected, this, &TForm2::showLinkCounter);
    FormCreate();
    // After the settings are read, so that a port that cannot be opened is reported in the
    // language the user chose.
    if (options_.openSerialPort) guarded([this] { ModbusClient1->open(); });
}

TForm2::~TForm2() = default;

// Either form may be null, and every use checks for that. The calendar gets the current locale
// here because the language may already have been chosen in FormCreate, before the forms were set.
void TForm2::setForms(TForm1* form1, TForm3* form3) {
    form1_ = form1;
    form3_ = form3;
    if (form1_) form1_->CalendarOd->setLocale(texts::locale());
}

void TForm2::buildLayout() {
    GlownyGrid = named<QWidget>(this, "GlownyGrid");
    auto* grid = new QVBoxLayout(GlownyGrid);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);

    // The vertical stretches 1304, 8429 and 266 split the height among the tool tabs, the
    // three-column main area and the status bar.
    grid->addWidget(buildToolTabs(), 1304);

    GridPanel1 = named<QWidget>(GlownyGrid, "GridPanel1");
    QWidget* gridPanel1 = GridPanel1;
    auto* columns = gridOf(gridPanel1);
    columns->addWidget(buildLeftColumn(), 0, 0);
    columns->addWidget(buildCentre(), 0, 1);
    columns->addWidget(buildRightColumn(), 0, 2);
    // The left list, the chart area and the filter column get stretches of about 1587, 6841 and
    // 1572.
    setColumnShares(columns, {15.87, 68.41, 15.72});
    grid->addWidget(gridPanel1, 8429);

    DolnyBar = named<StatusBar>(GlownyGrid, "DolnyBar");
    // Panel 1 later shows the version text or a link status text. Panels 1 and 2 also carry the
    // link counter as tool tips.
    DolnyBar->setPanelText(0, QStringLiteral("movek Zunel [BETA]"));
    DolnyBar->setPanelText(1, QStringLiteral("V."));
    DolnyBar->setPanelText(2, QStringLiteral("COM:"));
    grid->addWidget(DolnyBar, 266);
    setCentralWidget(GlownyGrid);
}

QWidget* TForm2::buildToolTabs() {
    Advsmoothtabpager1 = named<QTabWidget>(GlownyGrid, "Advsmoothtabpager1");
    // Each page gets a horizontal row layout. Later code casts page->layout() back to QHBoxLayout
    // to add the trailing stretch, so the layout must stay a QHBoxLayout.
    auto page = [this](const char* name, const QString& caption) {
        auto* p = named<QWidget>(Advsmoothtabpager1, name);
        Advsmoothtabpager1->addTab(p, caption);
        auto* row = new QHBoxLayout(p);
        row->setContentsMargins(6, 4, 6, 4);
        return p;
    };

    // The caption and the texts of ZunelLoadButton and AdvSmoothButton8 come from the language
    // table in applyLanguageCaptions.
    AdvSmoothTabPage2 = page("AdvSmoothTabPage2", QString());
    // Shown with the live view: it starts a new recording file by hand.
    AdvSmoothButton13 = button(AdvSmoothTabPage2, "AdvSmoothButton13", texts::tr("New recording"));
    AdvSmoothButton13->hide();
    ZunelLoadButton = button(AdvSmoothTabPage2, "ZunelLoadButton", QString());
    AdvSmoothButton8 = button(AdvSmoothTabPage2, "AdvSmoothButton8", QString());
    AdvSmoothButton11 = button(AdvSmoothTabPage2, "AdvSmoothButton11", QStringLiteral("Zapisz"));
    CureScheduleButton = button(AdvSmoothTabPage2, "CureScheduleButton", texts::tr("Cure schedule"));
    connect(CureScheduleButton, &QPushButton::clicked, this, &TForm2::CureScheduleButtonClick);
    CompareButton = button(AdvSmoothTabPage2, "CompareButton", texts::tr("Compare with …"));
    connect(CompareButton, &QPushButton::clicked, this, &TForm2::CompareButtonClick);
    auto* absoluteCaption = label(AdvSmoothTabPage2, "AbsoluteTimeCaption", QStringLiteral("Absolute time"));
    // The check box is read at every load by loadCycleFile. Changing it affects the next load, not
    // the cycle already shown.
    AbsoluteTimeSlider = named<QCheckBox>(AdvSmoothTabPage2, "AbsoluteTimeSlider");
    AbsoluteTimeSlider->setChecked(true);
    for (QWidget* w : {static_cast<QWidget*>(AdvSmoothButton13), static_cast<QWidget*>(ZunelLoadButton),
                       static_cast<QWidget*>(AdvSmoothButton8), static_cast<QWidget*>(AdvSmoothButton11),
                       static_cast<QWidget*>(CureScheduleButton), static_cast<QWidget*>(CompareButton),
                       static_cast<QWidget*>(absoluteCaption), static_cast<QWidget*>(AbsoluteTimeSlider)})
        AdvSmoothTabPage2->layout()->addWidget(w);
    static_cast<QHBoxLayout*>(AdvSmoothTabPage2->layout())->addStretch(1);

    AdvSmoothTabPager11 = page("AdvSmoothTabPager11", QStringLiteral("Parametry wejściowe"));
    AdvSmoothTabPager12 = page("AdvSmoothTabPager12", QStringLiteral("Dynamika i spalanie"));
    AdvSmoothTabPager13 = page("AdvSmoothTabPager13", QStringLiteral("Temperatura"));

    AdvSmoothTabPage1 = page("AdvSmoothTabPage1", QStringLiteral("Export"));
    AdvSmoothTabPage3 = page("AdvSmoothTabPage3", QStringLiteral("Cykl"));
    for (auto [name, text] :
         {std::pair{"Label11", "W1 Cykl pracy (B/D)"}, std::pair{"Label12", "W2 Cykl pracy (B/D)"},
          std::pair{"Label5", "W3 Cykl pracy (B/D)"}, std::pair{"Label4", "W4 Cykl pracy (B/D)"},
          std::pair{"Label6", "P1 Wlaczen"}, std::pair{"Label7", "P2 Wlaczen"},
          std::pair{"Label9", "P3 Wlaczen"}, std::pair{"Label10", "P4 Wlaczen"},
          std::pair{"WspZ1", "WSP temp. Z1 (B/D)"}}) {
        // Each label is stored under its object name. showStatistics sets its text whenever the
        // document's captions hold that key.
        QLabel* l = label(AdvSmoothTabPage3, name, QString::fromUtf8(text));
        AdvSmoothTabPage3->layout()->addWidget(l);
        statisticsLabels.insert(QLatin1String(name), l);
    }
    AdvSmoothTabPage4 = page("AdvSmoothTabPage4", QStringLiteral("Analiza cykli"));
    AdvSmoothTabPage4->layout()->addWidget(label(
        AdvSmoothTabPage4, "Label8", QStringLiteral("przebywanie w okresie minut w temperaturze... ?")));
    AdvSmoothButton4 = button(AdvSmoothTabPage4, "AdvSmoothButton4", QStringLiteral("Analizuj"));
    AdvSmoothTabPage4->layout()->addWidget(AdvSmoothButton4);
    connect(AdvSmoothButton4, &QPushButton::clicked, this, &TForm2::AdvSmoothButton4Click);

    AdvSmoothTabPage5 = page("AdvSmoothTabPage5", QStringLiteral("Język"));
    AdvSmoothButton6 = button(AdvSmoothTabPage5, "AdvSmoothButton6", QStringLiteral("PL"));
    AdvSmoothButton7 = button(AdvSmoothTabPage5, "AdvSmoothButton7", QStringLiteral("EN"));
    AdvSmoothTabPage5->layout()->addWidget(AdvSmoothButton6);
    AdvSmoothTabPage5->layout()->addWidget(AdvSmoothButton7);
    static_cast<QHBoxLayout*>(AdvSmoothTabPage5->layout())->addStretch(1);
    connect(AdvSmoothButton6, &QPushButton::clicked, this, &TForm2::AdvSmoothButton6Click);
    connect(AdvSmoothButton7, &QPushButton::clicked, this, &TForm2::AdvSmoothButton7Click);

    AdvSmoothTabPage6 = page("AdvSmoothTabPage6", QStringLiteral("Vectrano Connect"));
    AdvSmoothButton12 = button(AdvSmoothTabPage6, "AdvSmoothButton12", QStringLiteral("Connect"));
    AdvSmoothButton14 = button(AdvSmoothTabPage6, "AdvSmoothButton14", QStringLiteral("⚙"));
    AdvSmoothButton14->setToolTip(QStringLiteral("Modbus Connection Settings"));
    TestCheckbox = named<QCheckBox>(AdvSmoothTabPage6, "TestCheckbox", QStringLiteral("test"));
    auto* firstAddressLabel =
        label(AdvSmoothTabPage6, "PierwszyAdresModbusEditLabel", QStringLiteral("Pierwszy adres"));
    // The start address stays text here. requestTick receives it on every tick, and when the
    // poller rejects it, polling stops with a message.
    PierwszyAdresModbusEdit =
        named<QLineEdit>(AdvSmoothTabPage6, "PierwszyAdresModbusEdit", QStringLiteral("200"));
    PierwszyAdresModbusEdit->setMaximumWidth(70);
    firstAddressLabel->setBuddy(PierwszyAdresModbusEdit);
    AdvSmoothButton15 = button(AdvSmoothTabPage6, "AdvSmoothButton15", QStringLiteral("Reset Δ"));
    OknoWypalaniaButton = button(AdvSmoothTabPage6, "OknoWypalaniaButton", QStringLiteral("CureIndex"));
    connect(OknoWypalaniaButton, &QPushButton::clicked, this, &TForm2::OknoWypalaniaButtonClick);
    for (QWidget* w : {static_cast<QWidget*>(AdvSmoothButton12), static_cast<QWidget*>(AdvSmoothButton14),
                       static_cast<QWidget*>(TestCheckbox), static_cast<QWidget*>(firstAddressLabel),
                       static_cast<QWidget*>(PierwszyAdresModbusEdit),
                       static_cast<QWidget*>(AdvSmoothButton15), static_cast<QWidget*>(OknoWypalaniaButton)})
        AdvSmoothTabPage6->layout()->addWidget(w);
    static_cast<QHBoxLayout*>(AdvSmoothTabPage6->layout())->addStretch(1);

    // This page is shown only when the settings file grants the service code
    // (setServiceControlsVisible).
    AdvSmoothTabPage7 = page("AdvSmoothTabPage7", QStringLiteral("empty"));

    buildStatisticsPages();
    // The export, cycle and analysis tabs start hidden; TestCheckboxClick shows the cycle and
    // analysis tabs again.
    setPageTabVisible(Advsmoothtabpager1, AdvSmoothTabPage1, false);
    setPageTabVisible(Advsmoothtabpager1, AdvSmoothTabPage3, false);
    setPageTabVisible(Advsmoothtabpager1, AdvSmoothTabPage4, false);
    Advsmoothtabpager1->setCurrentWidget(AdvSmoothTabPage2);
    return Advsmoothtabpager1;
}

QWidget* TForm2::buildLeftColumn() {
    auto* column = named<QWidget>(GlownyGrid, "GridLewyNew");
    auto* grid = gridOf(column);
    ComboPiec = named<QComboBox>(column, "ComboPiec");
    ComboPiec->setPlaceholderText(QStringLiteral("Wybierz piec"));
    ComboPiec->setToolTip(QStringLiteral("Wybór pieca"));
    ComboPiec->setCurrentIndex(-1);
    DataButton = button(column, "DataButton", QString());
    // activated fires only on a user's choice, not on the programmatic clear and fill in
    // OdswiezListePiecy, so refilling the combo never starts a scan.
    connect(ComboPiec, &QComboBox::activated, this, &TForm2::ComboPiecItemSelected);
    connect(DataButton, &QPushButton::clicked, this, &TForm2::DataButtonClick);
    ListBox1 = named<RichListBox>(column, "ListBox1");
    connect(ListBox1, &RichListBox::itemClicked, this, &TForm2::ListBox1ItemClick);
    ListBox1->setHeaderText(QStringLiteral("Lista cykli "));
    ListBox1->setPicture(QPixmap::fromImage(chartview::pictures::listEntry(QSize(32, 32))));
    ListBox1->setFooterText(QStringLiteral("Footer"));
    auto* footerPanel = named<QWidget>(column, "GridPanel2");
    auto* footerGrid = gridOf(footerPanel);
    FooterImage = label(footerPanel, "FooterImage", QString());
    // Hidden until the statistics of a loaded cycle mark FooterImage as shown.
    FooterImage->hide();
    FooterConsLabel = label(footerPanel, "FooterConsLabel", QStringLiteral("00.000kg"));
    footerGrid->addWidget(FooterImage, 0, 0);
    footerGrid->addWidget(FooterConsLabel, 0, 1);
    setColumnShares(footerGrid, {21.875, 78.125});
    grid->addWidget(ComboPiec, 0, 0);
    grid->addWidget(DataButton, 1, 0);
    grid->addWidget(ListBox1, 2, 0);
    grid->addWidget(footerPanel, 3, 0);
    setRowShares(grid, {4.10, 8.85, 81.71, 5.34});
    return column;
}

QWidget* TForm2::buildCentre() {
    auto* centre = named<QWidget>(GlownyGrid, "GridSrodkowyNew");
    auto* grid = gridOf(centre);
    GlownySrodekPager = named<QTabWidget>(centre, "GlownySrodekPager");

    AdvSmoothTabPager21 = named<QWidget>(GlownySrodekPager, "AdvSmoothTabPager21");
    auto* chartPage = new QVBoxLayout(AdvSmoothTabPager21);
    chartPage->setContentsMargins(0, 0, 0, 0);
    Chart1 = named<chartview::ChartView>(AdvSmoothTabPager21, "Chart1");
    // These titles are placeholders until applyLanguageCaptions replaces them with lines of the
    // language table.
    doc_->chart().setChartTitle(QStringLiteral("Komora robocza"));
    doc_->chart().setLeftAxisTitle(QStringLiteral("Temperatura"));
    doc_->chart().setBottomAxisTitle(QStringLiteral("Czas"));
    Chart1->setModel(&doc_->chart());
    // The chart stays hidden until showChart finds the document's chart visible.
    Chart1->hide();
    chartPage->addWidget(Chart1);
    GlownySrodekPager->addTab(AdvSmoothTabPager21, QStringLiteral("Wykres"));

    AdvSmoothTabPager22 = named<QWidget>(GlownySrodekPager, "AdvSmoothTabPager22");
    auto* settingsPage = new QVBoxLayout(AdvSmoothTabPager22);
    Image4 = named<ChamberPage>(AdvSmoothTabPager22, "Image4");
    Image4->setDrawingMargins(QMargins(60, 20, 90, 20));
    std::array<QWidget*, 9> selectors{};
    for (int i = 0; i < 9; ++i) {
        // The selectors are named X110 to X118. Each one lists T1 to T9, and its index is the
        // channel shown at that point of the drawing.
        auto* selector = named<QComboBox>(Image4, QStringLiteral("X11%1").arg(i).toLatin1().constData());
        for (int t = 1; t <= 9; ++t)
            selector->addItem(QStringLiteral("T%1").arg(t));
        // No channel is chosen at first; FormCreate then sets selector i to index i, so point i
        // starts on channel T(i+1).
        selector->setCurrentIndex(-1);
        selector->setFixedSize(89, 30);
        XSelectors.append(selector);
        selectors[i] = selector;
    }
    Image4->setPointWidgets(selectors);
    settingsPage->addWidget(Image4, 1);
    auto* identity = new QGridLayout;
    identity->addWidget(label(AdvSmoothTabPager22, "ModelPiecaLabel", QStringLiteral("Model pieca")), 0, 0);
    ModelPiecaEdit = named<QLineEdit>(AdvSmoothTabPager22, "ModelPiecaEdit");
    identity->addWidget(ModelPiecaEdit, 0, 1);
    identity->addWidget(label(AdvSmoothTabPager22, "SerialNumberLabel", QStringLiteral("Nr. seryjny")), 1, 0);
    SerialNumberEdit = named<QLineEdit>(AdvSmoothTabPager22, "SerialNumberEdit");
    identity->addWidget(SerialNumberEdit, 1, 1);
    identity->setColumnStretch(2, 1);
    settingsPage->addLayout(identity);
    GlownySrodekPager->addTab(AdvSmoothTabPager22, QStringLiteral("Ustawienia pieca"));

    AdvSmoothTabPager23 = named<QWidget>(GlownySrodekPager, "AdvSmoothTabPager23");
    AdvSmoothTabPager23->setMouseTracking(true);
    auto* ovenPage = new QVBoxLayout(AdvSmoothTabPager23);
    Image3 = named<ChamberPage>(AdvSmoothTabPager23, "Image3");
    Image3->setDrawingMargins(QMargins(20, 20, 90, 20));
    std::array<QWidget*, 9> figures{};
    // The nine figure labels line up with XSelectors by index: RysujPiec writes the value chosen
    // by selector p into PiecLabels[p].
    const char* figureNames[9] = {"T1LabelPiec", "Label13", "Label14", "Label15", "Label16",
                                  "Label17",     "Label18", "Label19", "Label20"};
    for (int i = 0; i < 9; ++i) {
        QLabel* figure = label(Image3, figureNames[i], QStringLiteral("0,0"));
        QFont big = figure->font();
        big.setPointSize(20);
        big.setBold(true);
        figure->setFont(big);
        PiecLabels.append(figure);
        figures[i] = figure;
    }
    Image3->setPointWidgets(figures);
    // The spread text and its colour are written by RysujPiec on every live reading.
    Label22 = label(AdvSmoothTabPager23, "Label22", QStringLiteral("roznica"));
    QFont spreadFont = Label22->font();
    spreadFont.setPointSize(16);
    spreadFont.setBold(true);
    Label22->setFont(spreadFont);
    Label22->setAlignment(Qt::AlignCenter);
    ovenPage->addWidget(Image3, 1);
    ovenPage->addWidget(Label22);
    GlownySrodekPager->addTab(AdvSmoothTabPager23, QStringLiteral("Piec"));
    GlownySrodekPager->setCurrentWidget(AdvSmoothTabPager21);
    // bindLaterHandlers connects a second handler to this signal for the two pages' own show
    // actions. Both handlers run on each page change.
    connect(GlownySrodekPager, &QTabWidget::currentChanged, this, &TForm2::GlownySrodekPagerChange);

    TimeLine = named<TimeLineWidget>(centre, "TimeLine");

    auto* strip = named<QWidget>(centre, "dolnyGrid9ch");
    auto* stripGrid = gridOf(strip);
    CzasLabel = label(strip, "CzasLabel", QStringLiteral("00:00"));
    CzasLabel->setIndent(4);
    stripGrid->addWidget(CzasLabel, 0, 0);
    // Column 0 holds the time and columns 1 to 9 hold the channels. All ten columns get an equal
    // stretch below.
    for (int i = 1; i <= 9; ++i) {
        // Each value carries its channel's name in the colour of its line, so the strip reads
        // "T1 185,3°C" and never runs the time into the first value.
        auto* cell = new QHBoxLayout;
        cell->setSpacing(3);
        auto* name = label(strip, QStringLiteral("T%1Name").arg(i).toLatin1().constData(),
                           QStringLiteral("T%1").arg(i));
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        // Channel i reads the series kReadOutSeries[i-1]. Its name takes the series' outline
        // colour when that is non-zero, otherwise its fill colour, darkened by darker(130).
        const cycle::Series& source = doc_->chart().series(chartview::kReadOutSeries[i - 1]);
        QPalette pal = name->palette();
        pal.setColor(QPalette::WindowText,
                     QColor(QRgb(source.outline ? source.outline : source.color)).darker(130));
        name->setPalette(pal);
        auto* t =
            label(strip, QStringLiteral("T%1Label").arg(i).toLatin1().constData(), QStringLiteral("0.0°C"));
        cell->addWidget(name);
        cell->addWidget(t, 1);
        TNames.append(name);
        TLabels.append(t);
        stripGrid->addLayout(cell, 0, i);
    }
    for (int i = 0; i < 10; ++i)
        stripGrid->setColumnStretch(i, 1);

    grid->addWidget(GlownySrodekPager, 0, 0);
    grid->addWidget(TimeLine, 1, 0);
    grid->addWidget(strip, 2, 0);
    setRowShares(grid, {85.16, 9.63, 5.21});
    return centre;
}

QWidget* TForm2::buildRightColumn() {
    auto* column = named<QWidget>(GlownyGrid, "GridPrawyNew");
    auto* grid = gridOf(column);
    ListBoxPrawy = named<FilterListBox>(column, "ListBoxPrawy");
    ListBoxPrawy->setHeaderText(QStringLiteral("Header"));
    connect(ListBoxPrawy, &FilterListBox::itemCheckClicked, this, &TForm2::ListBoxPrawyItemCheckClick);

    auto* buttons = named<QWidget>(column, "PrzyciskiPodFiltramiGrid");
    auto* buttonGrid = gridOf(buttons);
    AdvSmoothButton9 = button(buttons, "AdvSmoothButton9", QStringLiteral("Zaznacz wsz."));
    AdvSmoothButton10 = button(buttons, "AdvSmoothButton10", QStringLiteral("Odznacz wsz."));
    connect(AdvSmoothButton9, &QPushButton::clicked, this, &TForm2::AdvSmoothButton9Click);
    connect(AdvSmoothButton10, &QPushButton::clicked, this, &TForm2::AdvSmoothButton10Click);
    buttonGrid->addWidget(AdvSmoothButton9, 0, 0);
    buttonGrid->addWidget(AdvSmoothButton10, 0, 1);
    // Two equal halves, stretch 5000 each, in both directions.
    setColumnShares(buttonGrid, {50, 50});
    setRowShares(buttonGrid, {50, 50});

    auto* zoom = named<QWidget>(column, "ZoomGrid");
    auto* zoomGrid = gridOf(zoom);
    AdvSmoothButton3 = button(zoom, "AdvSmoothButton3", QStringLiteral("-"));
    AdvSmoothButton2 = button(zoom, "AdvSmoothButton2", QStringLiteral("+"));
    AdvSmoothButton1 = button(zoom, "AdvSmoothButton1", QStringLiteral("X"));
    AdvSmoothLabel5 = label(zoom, "AdvSmoothLabel5", QStringLiteral("100%"));
    AdvSmoothLabel6 = label(zoom, "AdvSmoothLabel6", QStringLiteral("ZOOM"));
    // The ZOOM caption sits above the level label in column 3. The -, + and X buttons fill row 1
    // to its left.
    zoomGrid->addWidget(AdvSmoothLabel6, 0, 3);
    zoomGrid->addWidget(AdvSmoothButton3, 1, 0);
    zoomGrid->addWidget(AdvSmoothButton2, 1, 1);
    zoomGrid->addWidget(AdvSmoothButton1, 1, 2);
    zoomGrid->addWidget(AdvSmoothLabel5, 1, 3);
    setColumnShares(zoomGrid, {25.23, 25.23, 24.56, 24.98});
    setRowShares(zoomGrid, {16.51, 83.49});

    grid->addWidget(ListBoxPrawy, 0, 0);
    grid->addWidget(buttons, 1, 0);
    grid->addWidget(zoom, 2, 0);
    setRowShares(grid, {82.28, 10.11, 7.61});
    return column;
}

void TForm2::buildStatisticsPages() {
    // Both helpers register widgets by object name. showStatistics looks up texts and visibility
    // in the document's statistics under these same names.
    auto addLabel = [this](QWidget* page, const char* name, const QString& text) {
        QLabel* l = label(page, name, text);
        page->layout()->addWidget(l);
        statisticsLabels.insert(QLatin1String(name), l);
        return l;
    };
    auto addPicture = [this](QWidget* page, const char* name, const QString& text) {
        QLabel* l = label(page, name, QString());
        // A fixed 48-pixel box around a 44-pixel picture keeps every mark the same size whatever
        // the picture's own size.
        l->setFixedSize(48, 48);
        l->setAlignment(Qt::AlignCenter);
        l->setPixmap(QPixmap::fromImage(chartview::pictures::byName(QLatin1String(name), QSize(44, 44))));
        l->setToolTip(text);
        // Every picture starts hidden and is shown only when a loaded cycle's statistics mark its
        // name as shown.
        l->hide();
        page->layout()->addWidget(l);
        statisticsPictures.insert(QLatin1String(name), l);
        return l;
    };
    QWidget* inputs = AdvSmoothTabPager11;
    inputs->layout()->addWidget(label(inputs, "MinLabel", QStringLiteral("Min")));
    addLabel(inputs, "Label1", QStringLiteral("00:00"));
    inputs->layout()->addWidget(label(inputs, "SecLabel", QStringLiteral("Sec")));
    addLabel(inputs, "Label2", QStringLiteral("0.000°C"));
    addPicture(inputs, "PalnikImg", QStringLiteral("Palnik"));
    QLabel* status = addLabel(inputs, "PalnikStatus", QString());
    status->setStyleSheet(
        QStringLiteral("background: #2EA043; color: white; border-radius: 9px; padding: 2px 7px;"));
    status->setFixedHeight(22);
    status->setAlignment(Qt::AlignCenter);
    status->hide();
    // PalnikStatus sits in both maps: showStatistics sets its text from the captions and its
    // visibility from isShown.
    statisticsPictures.insert(QStringLiteral("PalnikStatus"), status);
    addPicture(inputs, "GrodzImg", QStringLiteral("CH2"));
    addPicture(inputs, "PrzewietrzanieImg", QStringLiteral("Przewietrzanie"));
    addPicture(inputs, "RegulacjaMocyImg", QStringLiteral("Regulacja mocy"));
    regulacjaMocyBar = named<QProgressBar>(inputs, "regulacjaMocyBar");
    regulacjaMocyBar->setRange(0, 100);
    regulacjaMocyBar->setMaximumWidth(140);
    regulacjaMocyBar->hide();
    inputs->layout()->addWidget(regulacjaMocyBar);
    // The bar is in the pictures map too, so its visibility follows isShown("regulacjaMocyBar").
    // Its value is set separately in showStatistics.
    statisticsPictures.insert(QStringLiteral("regulacjaMocyBar"), regulacjaMocyBar);
    static_cast<QHBoxLayout*>(inputs->layout())->addStretch(1);

    QWidget* burning = AdvSmoothTabPager12;
    addLabel(burning, "Label3", QStringLiteral("00.000kg"));
    addPicture(burning, "Olej", QStringLiteral("Olej"));
    addPicture(burning, "Gaz", QStringLiteral("Gaz"));
    addPicture(burning, "Prad", QStringLiteral("Prąd"));
    static_cast<QHBoxLayout*>(burning->layout())->addStretch(1);

    QWidget* temperature = AdvSmoothTabPager13;
    SrRoznicaGrzania = addLabel(temperature, "SrRoznicaGrzania", QString());
    CzasOsiagnieciaLabel = addLabel(temperature, "CzasOsiagnieciaLabel", QString());
    static_cast<QHBoxLayout*>(temperature->layout())->addStretch(1);
}

QGridLayout* TForm2::floatingPanel(QGroupBox* panel) {
    // Drawn over the chart, so it paints its own background: text of the chart must never show
    // through its labels. A close control and Esc put it away without looking for its OK.
    panel->setAutoFillBackground(true);
    panel->setBackgroundRole(QPalette::Window);
    auto* outer = new QVBoxLayout(panel);
    // The fixed-size constraint keeps the panel exactly as large as its contents, so adjustSize
    // gives the real size before showFloatingPanel places it.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    auto* head = new QHBoxLayout;
    head->addStretch(1);
    auto* close = new QToolButton(panel);
    close->setObjectName(panel->objectName() + QStringLiteral("Close"));
    close->setText(QStringLiteral("✕"));
    close->setAutoRaise(true);
    close->setToolTip(texts::tr("Close"));
    head->addWidget(close);
    outer->addLayout(head);
    // Closing only hides the panel; its contents stay for the next showing.
    connect(close, &QToolButton::clicked, panel, &QWidget::hide);
    panel->installEventFilter(new EscapeCloses(panel));
    // The caller fills this grid, which sits below the head row with the close control.
    auto* form = new QGridLayout;
    form->setHorizontalSpacing(10);
    outer->addLayout(form);
    return form;
}

void TForm2::showFloatingPanel(QGroupBox* panel, const QPoint& at) {
    panel->adjustSize();
    // Inside the window even at its smallest, so that its close control can be reached.
    const QWidget* area = panel->parentWidget();
    // The panel is kept inside its parent. Example: in an 800×600 area a 300×200 panel asked for
    // at (700, 50) lands at (500, 50). A panel wider than its area goes to x 0.
    const QPoint clamped(std::clamp(at.x(), 0, std::max(0, area->width() - panel->width())),
                         std::clamp(at.y(), 0, std::max(0, area->height() - panel->height())));
    panel->move(clamped);
    panel->show();
    panel->raise();
    // Typing can start at once in the first edit the panel holds, if it has one.
    if (auto* first = panel->findChild<QLineEdit*>()) first->setFocus();
}

void TForm2::buildFloatingPanels() {
    // This panel is a child of Chart1, so the point given to showFloatingPanel is in chart
    // coordinates. The later panels are children of the window.
    AnalizaPanel = named<QGroupBox>(Chart1, "AnalizaPanel", QStringLiteral("AnalizaPanel"));
    {
        QGridLayout* form = floatingPanel(AnalizaPanel);
        form->addWidget(label(AnalizaPanel, "LabeledEdit1Label", QStringLiteral("Minimalna temperatura")), 0,
                        0);
        form->addWidget(digitsEdit(AnalizaPanel, "LabeledEdit1", QString(), 3), 0, 1);
        form->addWidget(
            label(AnalizaPanel, "LabeledEdit2Label", QStringLiteral("Minut w temperaturze minimalnej")), 1,
            0);
        form->addWidget(digitsEdit(AnalizaPanel, "LabeledEdit2", QString(), 3), 1, 1);
        // The analysis has no action of its own yet: its button closes the panel.
        auto* ok = button(AnalizaPanel, "AdvSmoothButton5", QStringLiteral("OK"));
        form->addWidget(ok, 2, 1);
        connect(ok, &QPushButton::clicked, AnalizaPanel, &QWidget::hide);
    }
    AnalizaPanel->hide();

    buildCurePanel();
    buildCursorPanel();
    buildComparePanel();

    EdycjaPanel = named<QGroupBox>(this, "EdycjaPanel", QStringLiteral("Edit"));
    {
        QGridLayout* form = floatingPanel(EdycjaPanel);
        form->addWidget(label(EdycjaPanel, "EditPanelEditLabel", QStringLiteral("Description")), 0, 0);
        auto* edit = named<QLineEdit>(EdycjaPanel, "EditPanelEdit");
        // A channel description is limited to 30 characters.
        edit->setMaxLength(30);
        edit->setMinimumWidth(200);
        form->addWidget(edit, 0, 1);
        form->addWidget(button(EdycjaPanel, "EditOK", QStringLiteral("OK")), 1, 1);
    }
    EdycjaPanel->hide();

    ExpanderUstawieniaZunel =
        named<QGroupBox>(this, "ExpanderUstawieniaZunel", QStringLiteral("Ustawienia Zunel Index"));
    {
        QGridLayout* form = floatingPanel(ExpanderUstawieniaZunel);
        int row = 0;
        for (auto [name, caption, value] :
             {std::tuple{"MinOknoZunelTempEdit", "Minimalna temperatura", "180"},
              std::tuple{"MinOknoZunelCzasEdit", "Minut w temperaturze minimalnej", "15"},
              std::tuple{"MaxOknoZunelTempEdit", "Max temperatura", "200"},
              std::tuple{"MaxOknoZunelCzasEdit", "Minut w temperaturze max", "10"}}) {
            form->addWidget(new QLabel(QString::fromUtf8(caption), ExpanderUstawieniaZunel), row, 0);
            // row++ after each use places the four pairs in rows 0 to 3, and the OK button goes to
            // row 4.
            form->addWidget(digitsEdit(ExpanderUstawieniaZunel, name, QString::fromUtf8(value), 3), row++, 1);
        }
        auto* ok = button(ExpanderUstawieniaZunel, "AdvSmoothButton18", QStringLiteral("OK"));
        form->addWidget(ok, row++, 1);
        connect(ok, &QPushButton::clicked, this, &TForm2::AdvSmoothButton18Click);
        for (auto [name, caption, value] :
             {std::tuple{"T1NazwaEdit", "T1 - Nazwa", ""}, std::tuple{"T2NazwaEdit", "T2 - Nazwa", ""},
              std::tuple{"CureIndexT1Edit", "Cure Index T1", "0"}}) {
            // These three edits are created hidden and are not placed in the grid. findChild below
            // still finds them as children, and their text changes drive T1NazwaEditChange.
            auto* e = named<QLineEdit>(ExpanderUstawieniaZunel, name, QString::fromUtf8(value));
            e->setMaxLength(15);
            e->setPlaceholderText(QString::fromUtf8(caption));
            e->hide();
        }
        auto edit = [this](const char* name) {
            return ExpanderUstawieniaZunel->findChild<QLineEdit*>(QLatin1String(name));
        };
        MinOknoZunelTempEdit = edit("MinOknoZunelTempEdit");
        MinOknoZunelCzasEdit = edit("MinOknoZunelCzasEdit");
        MaxOknoZunelTempEdit = edit("MaxOknoZunelTempEdit");
        MaxOknoZunelCzasEdit = edit("MaxOknoZunelCzasEdit");
        T1NazwaEdit = edit("T1NazwaEdit");
        T2NazwaEdit = edit("T2NazwaEdit");
        CureIndexT1Edit = edit("CureIndexT1Edit");
        for (QLineEdit* e :
             {MinOknoZunelTempEdit, MinOknoZunelCzasEdit, MaxOknoZunelTempEdit, MaxOknoZunelCzasEdit})
            // The rule runs once the user has finished a value (Enter or leaving the field):
            // run per keystroke it would rewrite "2" of "200" before the "00" arrives.
            connect(e, &QLineEdit::editingFinished, this, &TForm2::UpdateOknoWypalania);
        for (QLineEdit* e : {T1NazwaEdit, T2NazwaEdit, CureIndexT1Edit})
            connect(e, &QLineEdit::textChanged, this, &TForm2::T1NazwaEditChange);
    }
    ExpanderUstawieniaZunel->hide();

    Popup1 = named<QFrame>(this, "Popup1");
    // A tool window that stays on top. DataButtonClick moves TForm1's calendar panel into it.
    Popup1->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    Popup1->setFrameShape(QFrame::Box);
    Popup1Header = label(Popup1, "Popup1Header", QStringLiteral("Wybierz zakres dat"));
    new QVBoxLayout(Popup1);
    Popup1->layout()->addWidget(Popup1Header);
    Popup1->hide();

    ConnectingPopup = named<QFrame>(this, "ConnectingPopup");
    // Holds TForm3's LoadingGrid while the live table is being built.
    ConnectingPopup->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    ConnectingPopup->setFrameShape(QFrame::Box);
    ConnectingPopup->resize(300, 400);
    new QVBoxLayout(ConnectingPopup);
    ConnectingPopup->layout()->addWidget(
        label(ConnectingPopup, "ConnectingPopupHeader", QStringLiteral("Connecting")));
    ConnectingPopup->hide();

    MsgDialog = named<ProgressDialog>(this, "MsgDialog");
    MsgDialog->setCaption(QStringLiteral("Ładowanie plików..."));
    MsgDialog->setText(QStringLiteral("Trwa ładowanie plików..."));
    MsgDialog->hide();
}

void TForm2::bindLaterHandlers() {
    // Member-function pointers let one loop connect all plain button clicks.
    const std::pair<QPushButton*, void (TForm2::*)()> clicks[] = {
        {AdvSmoothButton1, &TForm2::AdvSmoothButton1Click},
        {AdvSmoothButton2, &TForm2::AdvSmoothButton2Click},
        {AdvSmoothButton3, &TForm2::AdvSmoothButton3Click},
        {AdvSmoothButton8, &TForm2::AdvSmoothButton8Click},
        {AdvSmoothButton11, &TForm2::AdvSmoothButton11Click},
        {AdvSmoothButton12, &TForm2::AdvSmoothButton12Click},
        {AdvSmoothButton13, &TForm2::AdvSmoothButton13Click},
        {AdvSmoothButton14, &TForm2::AdvSmoothButton14Click},
        {AdvSmoothButton15, &TForm2::AdvSmoothButton15Click},
        {ZunelLoadButton, &TForm2::ZunelLoadButtonClick},
    };
    for (const auto& [b, slot] : clicks)
        connect(b, &QPushButton::clicked, this, slot);
    connect(TestCheckbox, &QCheckBox::clicked, this, &TForm2::TestCheckboxClick);
    connect(Chart1, &chartview::ChartView::chartMouseMove, this, &TForm2::Chart1MouseMove);
    connect(Chart1, &chartview::ChartView::chartClicked, this, &TForm2::Chart1Click);
    connect(Chart1, &chartview::ChartView::chartMouseWheelUp, this, &TForm2::Chart1MouseWheelUp);
    connect(Chart1, &chartview::ChartView::chartMouseWheelDown, this, &TForm2::Chart1MouseWheelDown);
    // Chart1 asks this check before it scrolls. An axis equal to yAxis counts as the left axis,
    // and the limit comes from the T1 point count.
    Chart1->setScrollCheck([this](QCPAxis* axis, double newMin, double newMax) {
        return Chart1AllowScroll(axis == Chart1->yAxis, newMin, newMax);
    });
    connect(ListBox1, &RichListBox::itemDoubleClicked, this, &TForm2::ListBox1ItemDblClick);
    connect(TimeLine, &TimeLineWidget::sectionClicked, this, &TForm2::TimeLineSectionClick);
    // EditOK is found by the name given in buildFloatingPanels; without it the description edit
    // could only be confirmed with Enter.
    if (auto* ok = EdycjaPanel->findChild<QPushButton*>(QStringLiteral("EditOK")))
        connect(ok, &QPushButton::clicked, this, &TForm2::EditOKClick);
    for (const char* name : {"LabeledEdit1", "EditPanelEdit", "MinOknoZunelTempEdit", "MaxOknoZunelTempEdit"})
        if (auto* e = findChild<QLineEdit*>(QLatin1String(name)))
            connect(e, &QLineEdit::returnPressed, this, &TForm2::LabeledEdit1KeyPress);
    // The two centre pages that draw the oven repaint their pictures when they come to the front.
    connect(GlownySrodekPager, &QTabWidget::currentChanged, this, [this](int index) {
        if (GlownySrodekPager->widget(index) == AdvSmoothTabPager22) AdvSmoothTabPager22Show();
        if (GlownySrodekPager->widget(index) == AdvSmoothTabPager23) AdvSmoothTabPager23Show();
    });
}

void TForm2::FormCreate() {
    // 1
    LivePolling = false;
    LiveTableBuilt = false;
    ZoomLevel = 100;
    // 2
    summaries_.clear(); // the file names and cycle numbers are kept in the summaries
    // 3
    ListBox1->setEnabled(false);
    DataButton->setEnabled(false);
    ListBox1->clear();
    // 4 comes after 8: the language names the month of today's date on the button.
    // 5
    decimalSeparator_ = platform_.decimalSeparator();
    // The separator is set for all number formatting before anything reads or shows a number.
    num::setDecimalSeparator(decimalSeparator_);
    // 6
    programFolder_ = withTrailingSlash(platform_.programFolder());
    // 7
    setServiceControlsVisible(false);
    // 8
    DataMemo.setPath(programFolder_ + QStringLiteral("Data.dat"));
    // A failing read is shown and start-up goes on with the defaults. A missing file produces only
    // a message, and the language then stays as it was.
    guarded([&] {
        if (DataMemo.load()) {
            languageCode_ = DataMemo.languageCode();
            recordingCounter_ = DataMemo.recordingCounter();
            // The service controls appear only when the start-up option's code is found in the
            // settings.
            if (DataMemo.hasServiceCode(options_.serviceCode)) setServiceControlsVisible(true);
            LoadLanguage();
        } else {
            platform_.showMessage(SettingsFile::missingFileText());
        }
    });
    // 4
    DataButton->setText(platform_.formatShortDate(platform_.today()));
    // 9
    DolnyBar->setPanelText(1, versionText());
    // 10
    resetKoloryLabelPiec();
    // 11
    for (int i = 0; i < XSelectors.size(); ++i)
        XSelectors[i]->setCurrentIndex(i);
    // 12
    chartview::applyStartState(doc_->chart(), doc_->filters(), JezykMemo);
    ListBoxPrawy->show(doc_->filters(), &doc_->chart());
    // 13
    OdswiezListePiecy();
    // 14
    OdswiezChartWgFiltrow();
}

void TForm2::setServiceControlsVisible(bool visible) {
    // The service controls are the test check box, the first-address edit with its label, and tool
    // tab 7.
    TestCheckbox->setVisible(visible);
    PierwszyAdresModbusEdit->setVisible(visible);
    if (auto* l = AdvSmoothTabPage6->findChild<QLabel*>(QStringLiteral("PierwszyAdresModbusEditLabel")))
        l->setVisible(visible);
    setPageTabVisible(Advsmoothtabpager1, AdvSmoothTabPage7, visible);
}

void TForm2::ZapiszData() {
    // A failed save shows its message and the program goes on.
    guarded([&] { DataMemo.save(); });
}

void TForm2::GetBuildInfo(quint16& v1, quint16& v2, quint16& v3, quint16& v4) const {
    const BuildVersion v = platform_.buildVersion();
    v1 = v.v1;
    v2 = v.v2;
    v3 = v.v3;
    v4 = v.v4;
}

QString TForm2::GetBuildInfoAsString() const {
    quint16 v1 = 0, v2 = 0, v3 = 0, v4 = 0;
    GetBuildInfo(v1, v2, v3, v4);
    // The four parts are rebuilt as a BuildVersion so that its own toString gives the format.
    return BuildVersion{v1, v2, v3, v4}.toString();
}

QString TForm2::versionText() const {
    return QStringLiteral("v.") + GetBuildInfoAsString();
}

bool TForm2::chartShown() const {
    // The chart's own flag: the zoom works while another centre page is in front, too.
    return !Chart1->isHidden();
}

void TForm2::LoadLanguage() {
    // The program's own texts switch first, so they follow the code even when the language file is
    // missing or empty. Only a table that loads changes the captions.
    applyOwnLanguage(languageCode_);
    guarded([&] {
        switch (JezykMemo.loadCode(programFolder_, languageCode_)) {
        case LanguageTable::LoadResult::Missing:
            return;
        case LanguageTable::LoadResult::Empty:
            platform_.showMessage(LanguageTable::emptyFileText());
            return;
        case LanguageTable::LoadResult::Loaded:
            applyLanguageCaptions();
            return;
        }
    });
}

void TForm2::applyOwnLanguage(const QString& code) {
    texts::setLanguage(code);
    // Qt's own words (the file dialogs' buttons and labels, edit menus) follow the same choice.
    if (qtWords_) QCoreApplication::removeTranslator(qtWords_.get());
    qtWords_.reset();
    if (texts::polish()) {
        auto words = std::make_unique<QTranslator>();
        if (words->load(texts::locale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(words.get());
            qtWords_ = std::move(words);
        }
    }
    // The calendar's month and day names follow the chosen locale.
    if (form1_) form1_->CalendarOd->setLocale(texts::locale());
    AdvSmoothButton13->setText(texts::tr("New recording"));
    // The texts that this code builds itself, such as the link counter tool tips and the panel
    // captions, are rebuilt in the new language.
    showLinkCounter();
    retranslateCurePanel();
    retranslateComparePanel();
}

void TForm2::applyLanguageCaptions() {
    // L(n) is line n of the language table; each caption uses a fixed line number.
    auto L = [this](int n) { return JezykMemo.line(n); };
    QTabWidget* tabs = Advsmoothtabpager1;
    setPageCaption(tabs, AdvSmoothTabPage1, L(0));
    setPageCaption(tabs, AdvSmoothTabPage2, L(1));
    setPageCaption(tabs, AdvSmoothTabPage3, L(2));
    setPageCaption(tabs, AdvSmoothTabPage4, L(3));
    setPageCaption(tabs, AdvSmoothTabPage5, L(4));
    setPageCaption(tabs, AdvSmoothTabPager11, L(5));
    setPageCaption(tabs, AdvSmoothTabPager12, L(6));
    setPageCaption(tabs, AdvSmoothTabPager13, L(7));
    ListBox1->setHeaderText(L(8));
    // The footer shows the number of entries followed by the table's word for it.
    ListBox1->setFooterText(num::formatInt(ListBox1->count()) + u' ' + L(9));
    doc_->chart().setChartTitle(L(10));
    ListBoxPrawy->setHeaderText(L(11));
    MsgDialog->setCaption(L(25));
    MsgDialog->setText(L(26));
    ZunelLoadButton->setText(L(46));
    AdvSmoothButton8->setText(L(47));
    Popup1Header->setText(L(36));

    // The filter captions depend on both the language and the live mode, and the filter list is
    // redrawn with them.
    doc_->filters().applyLanguage(JezykMemo, LivePolling);
    ListBoxPrawy->show(doc_->filters(), &doc_->chart());
    AdvSmoothButton9->setText(L(38));
    AdvSmoothButton10->setText(L(39));
    ComboPiec->setPlaceholderText(L(40));
    ComboPiec->setProperty("footerText", L(41));
    AdvSmoothButton11->setText(L(42));
    doc_->chart().setLeftAxisTitle(L(7));
    doc_->chart().setBottomAxisTitle(L(43));

    if (LivePolling) {
        // In live mode the first nine entries are the channels, and their info is set back to T1
        // to T9.
        for (int i = 0; i < 9 && i < ListBox1->count(); ++i) {
            RichEntry e = ListBox1->entry(i);
            e.info = QStringLiteral("T%1").arg(i + 1);
            ListBox1->setEntry(i, e);
        }
    }
    // The chart is redrawn so that its new title and axis titles show.
    showChart();
}

void TForm2::switchLanguage(const QString& code) {
    DataMemo.setLine(0, code);
    languageCode_ = code;
    ZapiszData();
    LoadLanguage();
}

void TForm2::AdvSmoothButton6Click() {
    switchLanguage(QStringLiteral("PL"));
}

void TForm2::AdvSmoothButton7Click() {
    switchLanguage(QStringLiteral("EN"));
}

void TForm2::OdswiezListePiecy() {
    ComboPiec->clear();
    // The ovens are read from the names found under the Data folder. The selection is cleared so
    // that no oven looks chosen before the user picks one.
    ComboPiec->addItems(archive::listOvens(programFolder_ + QStringLiteral("Data")));
    ComboPiec->setCurrentIndex(-1);
}

void TForm2::ComboPiecItemSelected(int itemindex) {
    // Ignores an index outside the combo, such as the -1 of an empty choice.
    if (itemindex < 0 || itemindex >= ComboPiec->count()) return;
    guarded([&] {
        MsgDialog->setProgress(0);
        ComboPiec->setCurrentIndex(itemindex);
        ListBox1->setEnabled(true);
        DataButton->setEnabled(true);
        ListBox1->clear();
        // The dialog is centred on the screen that shows the window.
        MsgDialog->move(screen()->availableGeometry().center() - MsgDialog->rect().center());
        MsgDialog->show();
        // The dialog closes however the scan ends.
        const auto closeDialog = qScopeGuard([this] { MsgDialog->hide(); });
        const QString folder =
            programFolder_ + QStringLiteral("Data/") + ComboPiec->itemText(itemindex) + u'/';
        // fileProgress moves the dialog's bar and lets it repaint while the scan runs in this
        // thread.
        archive::OvenScan scan = archive::scanOven(folder, platform_.today(), JezykMemo, fileProgress());
        // The folder and its summaries change together, so an entry never names a file of one
        // oven while the list shows another's.
        currentOvenFolder_ = folder;
        summaries_ = std::move(scan.summaries);
        // The dialog is hidden before any messages appear; the scope guard's later hide then has
        // no effect.
        MsgDialog->hide();
        for (const QString& message : scan.messages)
            platform_.showMessage(message);
        // After a scan, the list shows only today's cycles until a range is chosen.
        wczytajKalendarz(platform_.today(), platform_.today());
    });
}

void TForm2::wczytajKalendarz(const QDate& dataOd, const QDate& dataDo) {
    guarded([&] {
        ListBox1->clear();
        // The measures file is read on the first listing only; after that the cache in memory
        // serves.
        readCureMeasuresOnce();
        const archive::CycleListing listing = archive::buildListing(
            summaries_, dataOd, dataDo, JezykMemo, platform_, [this](const archive::CycleSummary& s) {
                return archive::cycleRating(s, currentOvenFolder_, cureCache_);
            });
        // Kept after a listing that measured something new, so that a new start reads no file again.
        cureCache_.writeTo(cureMeasuresFile());
        // Updates are paused while the entries are added, so the list repaints once instead of
        // once per entry.
        ListBox1->list()->setUpdatesEnabled(false);
        for (const archive::ListEntry& e : listing.entries)
            ListBox1->addEntry(RichEntry{e.caption, e.notes, e.info, true, e.name, e.progress});
        ListBox1->list()->setUpdatesEnabled(true);
        QVector<TimeLineWidget::Section> sections;
        // Each section keeps its entry's file name; TimeLineSectionClick matches it back to the
        // list.
        for (const archive::TimelineSection& t : listing.timeline)
            sections.append({t.start, t.end, t.hint, t.name});
        TimeLine->setSections(sections);
        ListBox1->setFooterText(listing.footer);
        FooterConsLabel->setText(listing.consumptionText);
        DataButton->setText(listing.dateButton);
        for (const QString& message : listing.messages)
            platform_.showMessage(message);
    });
}

QString TForm2::cureMeasuresFile() const {
    // The rating measures of the cycles survive a restart in a file of the program folder (not in
    // the archive, which other programs read).
    return programFolder_ + QStringLiteral("CureMeasures.cache");
}

void TForm2::readCureMeasuresOnce() {
    // Reads the cure measures file at most once per run.
    if (cureCacheRead_) return;
    cureCacheRead_ = true;
    cureCache_.readFrom(cureMeasuresFile());
}

void TForm2::ZunelLoadButtonClick() {
    MsgDialog->setProgress(0);
    // The flag is cleared before the search, so a failed search never leaves a drive from an
    // earlier click marked as found.
    dataDriveFound_ = false;
    const archive::DriveSearch search = archive::findDataDrive(platform_.removableDriveRoots());
    dataDriveFound_ = search.found;
    if (search.found) dataDriveRoot_ = search.root;
    // The search result decides whether the button is enabled and what colour it gets.
    ZunelLoadButton->setEnabled(search.button.enabled);
    ZunelLoadButton->setStyleSheet(QStringLiteral("background-color: rgb(%1, %2, %3);")
                                       .arg(search.button.red)
                                       .arg(search.button.green)
                                       .arg(search.button.blue));
    if (!search.found) {
        platform_.showMessage(JezykMemo.line(44));
    } else {
        MsgDialog->move(screen()->availableGeometry().center() - MsgDialog->rect().center());
        MsgDialog->show();
        // A drive of large files takes seconds: the work runs beside the window, which keeps
        // painting its progress, and the handler goes on once it is done.
        archive::ImportResult result;
        // The worker uses copies taken here instead of the window's members, so it never reads a
        // field the window could change.
        const QString root = dataDriveRoot_, folder = programFolder_;
        const QChar separator = decimalSeparator_;
        // Progress comes from the worker thread, so it must reach the dialog through queued calls.
        const auto progress = queuedProgress();
        runBesideWindow([&] { result = archive::importDrive(root, folder, separator, progress); });
        MsgDialog->hide();
        if (!result.error.isEmpty()) {
            platform_.showError(result.error);
            // The drive stays where it is: the user may mend it (a read-only drive, a full disk)
            // and try again without restarting.
            ZunelLoadButton->setEnabled(true);
        }
        // The import summary is shown after an error too.
        platform_.showMessage(archive::importSummary(result));
    }
    MsgDialog->hide();
    // The oven list is read again after every attempt, whether a drive was found or not.
    OdswiezListePiecy();
}

void TForm2::runBesideWindow(const std::function<void()>& work) {
    std::exception_ptr failure;
    QEventLoop loop;
    // The work runs in a new thread. An exception is caught there, because it cannot leave the
    // thread's function, and is rethrown on the calling thread after the join.
    QThread* worker = QThread::create([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    // The thread's finished signal ends the local loop that keeps the window alive meanwhile.
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    worker->start();
    // Paints and timers go on; clicks wait until the work is done, so nothing the work reads
    // changes under it.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Waiting makes sure the thread has fully stopped before it is deleted.
    worker->wait();
    delete worker;
    QApplication::restoreOverrideCursor();
    // The rethrown exception reaches the caller's guarded, so an Error is shown like one raised on
    // the window's thread.
    if (failure) std::rethrow_exception(failure);
}

std::function<void(int, int)> TForm2::queuedProgress() {
    // The dialog lives as long as the window, which outlives any work it waits for.
    ProgressDialog* dialog = MsgDialog;
    // Example: with count 4, i = 0 gives 25% and i = 3 gives 100%. A count of 0 is treated as 1.
    return [dialog](int i, int count) {
        const int percent = (i + 1) * 100 / std::max(1, count);
        // The dialog is the call's context, so the update runs on the dialog's thread, not the
        // worker's.
        QMetaObject::invokeMethod(
            dialog, [dialog, percent] { dialog->setProgress(percent); }, Qt::QueuedConnection);
    };
}

void TForm2::AdvSmoothButton11Click() {
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("SaveTextFileDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setWindowTitle(texts::tr("Save the chart"));
    // The three first types keep their places, so the index of each stays what it was.
    dialog.setNameFilters({QStringLiteral("Excel file (*.xls)"), QStringLiteral("Bitmap (*.bmp)"),
                           QStringLiteral("Protocol (*.htm)"), texts::tr("Excel workbook (*.xlsx)"),
                           texts::tr("CSV table (*.csv)"), texts::tr("PDF cycle report (*.pdf)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    // The type is the 1-based position of the chosen filter, so the fifth, "CSV table", gives 5. A
    // filter that is not found gives 0, which the switch ignores.
    const int type = static_cast<int>(dialog.nameFilters().indexOf(dialog.selectedNameFilter())) + 1;
    SaveTextFileDialog1CanClose(dialog.selectedFiles().first(), type);
}

void TForm2::SaveTextFileDialog1CanClose(const QString& name, int filterIndex) {
    guarded([&] {
        report::ExportResult result;
        switch (filterIndex) {
        case 1:
            result = report::exportSpreadsheet(doc_->chart(), name);
            break;
        case 2:
            if (LiveTableBuilt) {
                // In the live view the picture is the whole main area: channels, chart and filters.
                GridPanel1->repaint();
                result = report::exportBitmap(GridPanel1->grab().toImage(), name);
            } else {
                // The chart is redrawn before each export that uses it, so the file matches the
                // data.
                Chart1->refresh();
                result = report::exportBitmap(*Chart1, name);
            }
            break;
        case 3: {
            report::ProtocolFields fields;
            fields.model = ModelPiecaEdit->text();
            fields.serial = SerialNumberEdit->text();
            fields.today = platform_.formatShortDate(platform_.today());
            for (int i = 0; i < 9; ++i)
                fields.channels[i] = XSelectors[i]->currentText();
            Chart1->refresh();
            result = report::exportProtocol(*Chart1, programFolder_, fields, name);
            break;
        }
        case 4:
            // The xlsx, csv and pdf exports all build their report from the same reportInput.
            result = report::exportXlsx(report::buildReport(reportInput()), name);
            break;
        case 5:
            result = report::exportCsv(report::buildReport(reportInput()), name, decimalSeparator_);
            break;
        case 6:
            Chart1->refresh();
            result = report::exportPdf(report::buildReport(reportInput()), *Chart1, name);
            break;
        // An unknown type writes nothing and shows no message.
        default:
            return;
        }
        for (const QString& message : result.messages)
            platform_.showMessage(message);
    });
}

report::ReportInput TForm2::reportInput() {
    report::ReportInput in;
    // The report reads the document's chart, statistics, values and lines, together with the cure
    // window as it is typed in the edits.
    in.chart = &doc_->chart();
    in.panel = &doc_->statistics();
    in.values = &doc_->values();
    in.lines = doc_->lines();
    in.file = doc_->path();
    in.cureWindow = cureWindow();
    // The schedule chosen in the cure panel, when the panel has been opened and holds one.
    if (const analysis::CureSchedule* s = schedules_.find(ScheduleCombo->currentText())) in.schedule = *s;
    in.model = ModelPiecaEdit->text();
    in.serial = SerialNumberEdit->text();
    return in;
}

void TForm2::AdvSmoothButton8Click() {
    const QString fileName = QFileDialog::getOpenFileName(this, texts::tr("Open a cycle file"), QString(),
                                                          QStringLiteral("csv (*.csv)"));
    if (!fileName.isEmpty()) FileOpenDialog1FileOkClick(fileName);
}

void TForm2::FileOpenDialog1FileOkClick(const QString& fileName) {
    ListBox1->clear();
    // The list is replaced by one entry named with the file's full path. ListBox1ItemClick uses
    // such an absolute name as it is.
    ListBox1->addEntry(RichEntry{QStringLiteral("Item 0"), QString(), fileName, true, fileName, -1});
    if (!fileName.isEmpty()) {
        guarded([&] {
            // The shown name is the base name without its last extension: "/x/a.b.csv" becomes
            // "a.b".
            loadCycleFile(fileName, cycle::FileForm::Chosen, QFileInfo(fileName).completeBaseName());
        });
    }
}

std::function<void(int, int)> TForm2::fileProgress() {
    // The timer is shared, so every copy of the returned callback measures from the same last
    // paint.
    auto sincePaint = std::make_shared<QElapsedTimer>();
    sincePaint->start();
    return [this, sincePaint](int i, int count) {
        MsgDialog->setProgress((i + 1) * 100 / std::max(1, count));
        // Events are processed at most about every 40 ms, so the bar repaints without slowing a
        // scan of many files. User input is excluded so that no click re-enters the window
        // mid-scan.
        if (sincePaint->elapsed() > 40) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            sincePaint->restart();
        }
    };
}

void TForm2::TimeLineSectionClick(int section) {
    // Active in archive mode only. The section's name is matched to a list entry, and when nothing
    // matches nothing happens.
    if (LiveTableBuilt || section < 0 || section >= TimeLine->sections().size()) return;
    const QString name = TimeLine->sections()[section].name;
    for (int i = 0; i < ListBox1->count(); ++i) {
        if (ListBox1->entry(i).name != name) continue;
        ListBox1->select(i);
        // The entry is loaded as if the user had clicked it.
        ListBox1ItemClick(i);
        return;
    }
}

void TForm2::setTimelineRange(const QDateTime& from, const QDateTime& to) {
    TimeLine->setRange(from, to);
}

void TForm2::DataButtonClick() {
    if (!form1_) return;
    // The calendar panel is taken from TForm1 into the pop-up on the first click only; later
    // clicks reuse it.
    if (form1_->GridPanel1->parent() != Popup1) {
        form1_->GridPanel1->setParent(Popup1);
        Popup1->layout()->addWidget(form1_->GridPanel1);
        form1_->GridPanel1->show();
    }
    Popup1->adjustSize();
    // The position is worked out from the window's frame geometry, to the right of the date button
    // and level with it, with 5 pixels of offset in each direction.
    Popup1->move(geometry().left() + DataButton->width() + 5,
                 geometry().top() + DataButton->mapTo(this, QPoint(0, 0)).y() + 5);
    Popup1->show();
    Popup1->raise();
    // Days after today cannot be chosen.
    form1_->CalendarOd->setMaximumDate(platform_.today());
}

void TForm2::closeRangePopup() {
    Popup1BeforeClose();
    Popup1->hide();
}

chartview::CureWindow TForm2::cureWindow() const {
    // The four edits are passed as typed texts; the rule and the cure code interpret them.
    return {MinOknoZunelTempEdit->text(), MinOknoZunelCzasEdit->text(), MaxOknoZunelTempEdit->text(),
            MaxOknoZunelCzasEdit->text()};
}

void TForm2::UpdateOknoWypalania() {
    chartview::CureWindow w = cureWindow();
    // When the rule returns false, the edits are left as typed.
    if (!chartview::applyCureWindowRule(w)) return;
    // The rule settles both pairs in one pass, so the new texts need no second run.
    if (MaxOknoZunelTempEdit->text() != w.maxTemperature) MaxOknoZunelTempEdit->setText(w.maxTemperature);
    if (MinOknoZunelCzasEdit->text() != w.minMinutes) MinOknoZunelCzasEdit->setText(w.minMinutes);
}

void TForm2::OknoWypalaniaButtonClick() {
    // Once the live table exists the window settings are locked, and the panel is not shown.
    if (LiveTableBuilt) {
        platform_.showMessage(QStringLiteral("Settings already not available after creating the table."));
        return;
    }
    showFloatingPanel(ExpanderUstawieniaZunel, GlownySrodekPager->mapTo(this, QPoint(20, 40)));
}

void TForm2::AdvSmoothButton18Click() {
    ExpanderUstawieniaZunel->hide();
}

void TForm2::AdvSmoothButton4Click() {
    showFloatingPanel(AnalizaPanel, QPoint(20, 20));
}

void TForm2::T1NazwaEditChange() {
    // Filter items 0, 5 and 8 are made visible. Item 0 takes the T1 name, and items 5 and 8 both
    // take the T2 name.
    for (int item : {0, 5, 8})
        doc_->filters().setVisible(item, true);
    doc_->filters().setCaption(0, T1NazwaEdit->text());
    doc_->filters().setCaption(5, T2NazwaEdit->text());
    doc_->filters().setCaption(8, T2NazwaEdit->text());
    ListBoxPrawy->show(doc_->filters(), &doc_->chart());
}

int TForm2::getSekundWtemperaturze(int cykl, int temperatura) {
    // cykl is a list index. The file is the current oven folder plus that entry's name, and its
    // figure comes from the cure cache.
    return cureCache_.secondsAtTemperature(currentOvenFolder_ + ListBox1->entry(cykl).name, temperatura);
}

int TForm2::getCyklSekund(int cykl) {
    return cureCache_.programmedSeconds(currentOvenFolder_ + ListBox1->entry(cykl).name);
}

void TForm2::ListBox1ItemClick(int itemindex) {
    // Active in archive mode only. The entry loaded is the list's selected one, and itemindex
    // serves only as a sign check.
    if (LiveTableBuilt || ListBox1->count() == 0 || itemindex < 0 || ListBox1->selectedIndex() < 0) return;
    guarded([&] {
        // A file opened from the dialog is listed with its full path.
        const QString name = ListBox1->entry(ListBox1->selectedIndex()).name;
        const QString path = QFileInfo(name).isAbsolute() ? name : currentOvenFolder_ + name;
        loadCycleFile(path, cycle::FileForm::Archive, QFileInfo(name).completeBaseName());
    });
}

void TForm2::loadCycleFile(const QString& path, cycle::FileForm form, const QString& name) {
    // The separator and the absolute-time setting are handed over before every load. The result
    // comes back through the document's signals, and replaced leads to showCycle.
    doc_->setDecimalSeparator(decimalSeparator_);
    doc_->setAbsoluteTime(AbsoluteTimeSlider->isChecked());
    doc_->load(path, form, name);
}

void TForm2::showLoadBusy(bool busy) {
    if (!loadProgress_) {
        // The bar is made on first use, at the top left of the chart, above the curves.
        loadProgress_ = new QProgressBar(Chart1);
        loadProgress_->setObjectName(QStringLiteral("LoadProgress"));
        loadProgress_->setRange(0, 100);
        loadProgress_->setGeometry(8, 8, 240, 18);
        loadProgress_->hide();
    }
    // A repeated state is ignored, so every setOverrideCursor gets exactly one matching restore;
    // the cursor calls stack.
    if (busy == !loadProgress_->isHidden()) return;
    loadProgress_->setValue(0);
    loadProgress_->setVisible(busy);
    loadProgress_->raise();
    if (busy)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TForm2::showCycle() {
    // Everything of the cycle before is gone: cursors, overlay alignment, cure figures, zoom.
    clearCursors();
    showStatistics();
    OdswiezChartWgFiltrow();
    ChartZoomReset();
    updateOverlay(false);
    if (CurePanel->isVisible()) updateCurePanel();
}

void TForm2::showStatistics() {
    // A label whose name is not among the captions keeps its previous text.
    for (auto it = statisticsLabels.cbegin(); it != statisticsLabels.cend(); ++it)
        if (doc_->statistics().captions.contains(it.key()))
            it.value()->setText(doc_->statistics().caption(it.key()));
    for (auto it = statisticsPictures.cbegin(); it != statisticsPictures.cend(); ++it)
        it.value()->setVisible(doc_->statistics().isShown(it.key()));
    // The value is clamped to the bar's range: 130 becomes 100 and -5 becomes 0.
    regulacjaMocyBar->setValue(std::clamp(doc_->statistics().regulacjaMocyBar, 0, 100));
    FooterImage->setVisible(doc_->statistics().isShown(QStringLiteral("FooterImage")));
    // An empty picture name keeps the previous pixmap; only visibility changes then.
    if (!doc_->statistics().footerPicture.isEmpty())
        FooterImage->setPixmap(
            QPixmap::fromImage(chartview::pictures::byName(doc_->statistics().footerPicture, QSize(28, 28))));
    Advsmoothtabpager1->setEnabled(doc_->statistics().toolTabsEnabled);
}

void TForm2::showChart() {
    // The view follows the model's visible flag and then redraws.
    Chart1->setVisible(doc_->chart().visible());
    Chart1->refresh();
}

QString TForm2::chartCycleName() const {
    if (!LiveTableBuilt) return doc_->name();
    // Live: the description the user gave the selected channel, which may hold any character.
    if (ListBox1->count() == 0) return {};
    const int selected = ListBox1->selectedIndex();
    // The selected channel is used, or the first channel when none is selected, and its extension
    // is dropped: "3.csv" gives "3".
    return withoutExtension(ListBox1->entry(selected >= 0 ? selected : 0).name);
}

void TForm2::OdswiezChartWgFiltrow() {
    // The live Cure Index is not touched here: ticking a filter must not zero a figure that
    // counts minutes of curing. Only a new Connect starts it again.
    doc_->applyFilters(chartCycleName());
    ListBoxPrawy->show(doc_->filters(), &doc_->chart());
    // The value strip shows the name and value of a channel only where its filter allows.
    for (int i = 0; i < 9; ++i) {
        TLabels[i]->setVisible(doc_->filters().valueLabelShown(i));
        TNames[i]->setVisible(doc_->filters().valueLabelShown(i));
    }
    showChart();
    // The cursor figures are recomputed for the series now shown.
    if (CursorPanel->isVisible()) updateCursorPanel();
}

void TForm2::ListBoxPrawyItemCheckClick(int item, bool checked) {
    // The filter change is recorded in the document and then applied with the rest of the refresh.
    doc_->filters().setChecked(item, checked);
    OdswiezChartWgFiltrow();
}

void TForm2::AdvSmoothButton9Click() {
    // Only the visible filter items are checked or cleared.
    doc_->filters().checkAllVisible(true);
    OdswiezChartWgFiltrow();
}

void TForm2::AdvSmoothButton10Click() {
    doc_->filters().checkAllVisible(false);
    OdswiezChartWgFiltrow();
}

void TForm2::ChartZoomReset() {
    Chart1->zoomReset();
    // The zoom level goes back to 100 along with the chart's own range.
    ZoomLevel = 100;
}

void TForm2::applyZoom(const chartview::ZoomStep& step) {
    switch (step.action) {
    // A None step returns before the assignment, so the level stays as it was.
    case chartview::ZoomAction::None:
        return;
    case chartview::ZoomAction::Reset:
        ChartZoomReset();
        break;
    case chartview::ZoomAction::ZoomIn:
        // Each step zooms the chart range in by 5% or out by 5%; the new level and its text come
        // from the step.
        Chart1->ZoomPercent(105);
        break;
    case chartview::ZoomAction::ZoomOut:
        Chart1->ZoomPercent(95);
        break;
    }
    ZoomLevel = step.level;
    if (step.levelText) AdvSmoothLabel5->setText(*step.levelText);
}

void TForm2::AdvSmoothButton1Click() {
    // The step functions get the current level and whether the chart is shown, and choose what to
    // do.
    applyZoom(chartview::zoomReset(ZoomLevel, chartShown()));
}

void TForm2::AdvSmoothButton2Click() {
    applyZoom(chartview::zoomIn(ZoomLevel, chartShown()));
}

void TForm2::AdvSmoothButton3Click() {
    applyZoom(chartview::zoomOut(ZoomLevel, chartShown()));
}

bool TForm2::Chart1AllowScroll(bool leftAxis, double newMin, double newMax) {
    // The scroll limit is taken from the number of T1 points.
    return chartview::allowScroll(leftAxis, newMin, newMax, doc_->chart().pointCount(cycle::series::T1));
}

void TForm2::Chart1MouseMove(int x, int) {
    // The pixel x becomes a point position on the chart. With no reading at that point, the strip
    // keeps its texts.
    const auto readOut = chartview::readOutAt(doc_->chart(), Chart1->CalcPosPoint(x), LivePolling);
    if (!readOut) return;
    for (int i = 0; i < 9; ++i)
        if (!TLabels[i]->isHidden() && readOut->values[i]) TLabels[i]->setText(*readOut->values[i]);
    CzasLabel->setText(readOut->time);
}

namespace {
// Colours through the palette: a style sheet per label and reading would be parsed every second.
void setTextColour(QLabel* label, const QColor& colour) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}
} // namespace

void TForm2::resetKoloryLabelPiec() {
    // Black is the neutral colour; RysujPiec recolours the points after each reading.
    for (QLabel* l : PiecLabels)
        setTextColour(l, Qt::black);
    setTextColour(Label22, Qt::black);
}

void TForm2::RysujPiec(const int* values, int count) {
    std::array<int, 9> selectors{};
    // The selectors' indices tell the diagram which channel each of the nine points shows.
    for (int p = 0; p < 9; ++p)
        selectors[p] = XSelectors[p]->currentIndex();
    const live::DiagramView v = live::rysujPiec(values, count, selectors, DeltaMax);
    for (int k = 0; k < 9; ++k)
        TLabels[k]->setText(v.channelTexts[k]);
    for (int p = 0; p < 9; ++p)
        PiecLabels[p]->setText(v.pointTexts[p]);
    // The colours are reset before the new ones are applied.
    resetKoloryLabelPiec();
    for (int p = 0; p < 9; ++p)
        setTextColour(PiecLabels[p], QColor(QRgb(v.pointColours[p])));
    Label22->setText(v.spreadText);
    setTextColour(Label22, QColor(QRgb(v.spreadColour)));
}

void TForm2::AdvSmoothButton15Click() {
    // The next readings measure their maximum spread again from zero.
    DeltaMax = 0;
}

void TForm2::EdycjaPanelEndCollapsePanel() {
    EdycjaPanel->hide();
}

void TForm2::AdvSmoothTabPager22Show() {
    // The oven pictures are only repainted when their page is shown.
    Image4->update();
}

void TForm2::AdvSmoothTabPager23Show() {
    Image3->update();
}

void TForm2::AdvSmoothTabPager23MouseMove() {
    AdvSmoothTabPager23->update();
}

void TForm2::StworzInfrastruktureDoZunel() {
    // TForm3's loading grid moves into the pop-up once; later calls reuse it there.
    if (form3_ && form3_->LoadingGrid->parent() != ConnectingPopup) {
        form3_->LoadingGrid->setParent(ConnectingPopup);
        ConnectingPopup->layout()->addWidget(form3_->LoadingGrid);
        form3_->LoadingGrid->show();
    }
    // The pop-up's top left corner is placed at the centre of the window on screen.
    ConnectingPopup->move(mapToGlobal(QPoint(width() / 2, height() / 2)));
    ConnectingPopup->show();
    // Lets the pop-up paint before the rebuild below, which takes a moment.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    ComboPiec->hide();
    // A height of 0 plus hiding frees the combo's and the button's rows. The stretches below then
    // give the list the whole column.
    ComboPiec->setFixedHeight(0);
    DataButton->hide();
    DataButton->setFixedHeight(0);
    ListBox1->setHeaderText(QStringLiteral("Channels"));
    ListBox1->setFooterText(QString());
    if (auto* grid = qobject_cast<QGridLayout*>(ListBox1->parentWidget()->layout())) {
        grid->setRowStretch(0, 0);
        grid->setRowStretch(1, 0);
        grid->setRowStretch(2, 10000);
        grid->setRowStretch(3, 0);
    }
    // Nothing of a cycle loaded before stays on the live chart or in the filter list.
    doc_->reset(true);
    liveCure_.resetCounters();
    const auto& channelItems = chartview::SeriesFilters::channelItems();
    for (int c = 0; c < 9; ++c) {
        doc_->filters().setVisible(channelItems[c], true);
        doc_->filters().setCaption(channelItems[c], QStringLiteral("T%1").arg(c + 1));
        doc_->filters().setChecked(channelItems[c], true);
    }
    ListBoxPrawy->show(doc_->filters(), &doc_->chart());
    ListBox1->setEnabled(true);
    // The channels take the first nine places; cycles listed before are not channels.
    ListBox1->clear();
    // Each channel entry is named T1 to T9, which is the name chartCycleName and the description
    // edit work with.
    for (int k = 0; k < 9; ++k)
        ListBox1->addEntry(
            RichEntry{QStringLiteral("<b><font face=\"Calibri\" color=\"red\">Channel info</b></font><br>"),
                      live::LiveCureIndex::initialNotes(), QStringLiteral("T%1").arg(k + 1), true,
                      QStringLiteral("T%1").arg(k + 1), 0});
    // The progress maximum starts at 200 until the live cure index sets its own.
    for (int k = 0; k < 9; ++k)
        ListBox1->setProgressMaximum(k, 200);
    // Set only once the list has been rebuilt, so the handlers switch to live behaviour with the
    // channel entries in place.
    LiveTableBuilt = true;
    AdvSmoothButton13->show();
    ConnectingPopup->hide();
    showMaximized();
}

void TForm2::plotReply(const std::array<quint16, 9>& registers) {
    // The exchange reads and clears the flag in one step, so only one gap marks each break in the
    // data.
    if (std::exchange(gapPending_, false)) live::appendGap(doc_->chart(), liveTimeLabel());
    // The readings are kept until the next tick's cure update consumes them.
    freshReadings_ = live::appendReply(doc_->chart(), registers, liveTimeLabel());
    liveReplot_->start();
    // The registers are widened to int for the diagram, which also takes the ten test readings.
    const int values[9] = {registers[0], registers[1], registers[2], registers[3], registers[4],
                           registers[5], registers[6], registers[7], registers[8]};
    RysujPiec(values, 9);
}

void TForm2::plotTestReadings(const std::array<int, 10>& readings) {
    // Test readings are appended with the cure window, and there are 10 values where a reply has
    // 9.
    if (std::exchange(gapPending_, false)) live::appendGap(doc_->chart(), liveTimeLabel());
    freshReadings_ = live::appendTestReadings(doc_->chart(), readings, cureWindow(), liveTimeLabel());
    liveReplot_->start();
    RysujPiec(readings.data(), 10);
}

QString TForm2::liveTimeLabel() const {
    return platform_.now().time().toString(platform_.longTimeFormat());
}

void TForm2::updateLiveCureIndex() {
    // Each set of readings is used once; a tick with no new reading changes nothing.
    if (!freshReadings_) return;
    const std::array<int, 9> readings = *freshReadings_;
    freshReadings_.reset();
    // When the update reports no change, the list is left as it is.
    if (!liveCure_.update(readings, cureWindow())) return;
    for (int k = 0; k < 9 && k < ListBox1->count(); ++k) {
        RichEntry e = ListBox1->entry(k);
        e.notes = liveCure_.notes(k);
        e.progress = qRound(liveCure_.index(k)); // shown as a whole percent, rounded
        ListBox1->setEntry(k, e);
        // Each channel's bar maximum follows the cure index's own maximum.
        ListBox1->setProgressMaximum(k, liveCure_.progressMaximum(k));
    }
}

void TForm2::TestCheckboxClick() {
    // The two tabs are shown on any click, whether it checks or clears the box.
    setPageTabVisible(Advsmoothtabpager1, AdvSmoothTabPage3, true);
    setPageTabVisible(Advsmoothtabpager1, AdvSmoothTabPage4, true);
}

void TForm2::AdvSmoothButton13Click() {
    guarded([&] {
        // Any recording still open is closed first, so only one is open at a time.
        closeRecording();
        // The counter is saved before the file opens, so a number is not reused after a restart
        // even when opening fails. Counter 7 gives "7.csv".
        recordingCounter_ += 1;
        DataMemo.setLine(1, num::formatInt(recordingCounter_));
        DataMemo.save();
        const QString n = num::formatInt(recordingCounter_);
        // The recordings folder is made when missing, so the first recording does not fail.
        const QString folder = programFolder_ + QStringLiteral("Data/Temp");
        if (!QDir().mkpath(folder)) throw Error(texts::tr("Cannot create folder \"%1\".").arg(folder));
        // The header now, a row for every good reply from here on, each on disk before the next
        // request goes out.
        recording_.open(folder + u'/' + n + QStringLiteral(".csv"));
        const QDateTime now = platform_.now();
        // The entry's index is kept so that closeRecording can add the end time and the row count
        // to it.
        recordingEntry_ = ListBox1->count();
        ListBox1->addEntry(
            RichEntry{QStringLiteral("<b><font face=\"Calibri\" color=\"red\">") +
                          platform_.formatShortDate(now.date()) + QStringLiteral("</b></font>"),
                      QStringLiteral("<b>") + JezykMemo.line(22) + QStringLiteral(":</b> ") +
                          now.time().toString(platform_.longTimeFormat()) + QStringLiteral("<br><b>") +
                          JezykMemo.line(20) + QStringLiteral(":</b> "),
                      n + QStringLiteral(".csv"), true, n + QStringLiteral(".csv"), -1});
    });
}

void TForm2::closeRecording() {
    if (!recording_.isOpen()) return;
    // The row count is read before the recording closes.
    const qint64 rows = recording_.rows();
    recording_.close();
    // When the entry is gone or was replaced, only the file is closed.
    if (recordingEntry_ < 0 || recordingEntry_ >= ListBox1->count()) return;
    RichEntry e = ListBox1->entry(recordingEntry_);
    e.notes += platform_.now().time().toString(platform_.longTimeFormat()) + QStringLiteral("<br>") +
               texts::tr("Rows: %1").arg(rows);
    ListBox1->setEntry(recordingEntry_, e);
    recordingEntry_ = -1;
}

void TForm2::recordReply(const std::array<quint16, 9>& registers) {
    // Without an open recording, replies are plotted but not stored.
    if (!recording_.isOpen()) return;
    try {
        recording_.append(registers, platform_.now());
    } catch (const Error& e) {
        // A full disk would fail every second: say it once and stop recording; polling goes on.
        closeRecording();
        showLinkStatus(texts::tr("Recording stopped: %1").arg(e.text()));
    }
}

void TForm2::ListBox1ItemDblClick(int itemindex) {
    // Active in live mode only: a double click opens the description editor next to the list for
    // that channel.
    if (!LiveTableBuilt || itemindex < 0 || itemindex >= ListBox1->count()) return;
    const QString name = ListBox1->entry(itemindex).name;
    EdycjaPanel->setTitle(name);
    auto* edit = EdycjaPanel->findChild<QLineEdit*>(QStringLiteral("EditPanelEdit"));
    edit->setText(name);
    editedEntry_ = itemindex;
    showFloatingPanel(EdycjaPanel, ListBox1->mapTo(this, QPoint(ListBox1->width(), 40)));
    edit->setFocus();
}

void TForm2::Zatwierdz() {
    // The entry's name and caption become the typed text; chartCycleName then uses the new name.
    if (editedEntry_ >= 0 && editedEntry_ < ListBox1->count()) {
        const QString text = EdycjaPanel->findChild<QLineEdit*>(QStringLiteral("EditPanelEdit"))->text();
        RichEntry e = ListBox1->entry(editedEntry_);
        e.name = text;
        e.caption = QStringLiteral("<b><font face=\"Calibri\" color=\"red\">") + text +
                    QStringLiteral("</b></font><br>");
        ListBox1->setEntry(editedEntry_, e);
    }
    EdycjaPanelEndCollapsePanel();
}

void TForm2::LabeledEdit1KeyPress() {
    // Enter confirms a description only in its own edit; in the temperature and analysis edits
    // it would rename a channel the user is not looking at.
    if (sender() == EdycjaPanel->findChild<QLineEdit*>(QStringLiteral("EditPanelEdit"))) Zatwierdz();
}

void TForm2::Timer1Timer() {
    // Nothing is sent unless live polling is on.
    if (!LivePolling) return;
    try {
        ModbusClient1->requestTick(PierwszyAdresModbusEdit->text());
    } catch (const Error& e) {
        // A setting that fails every tick (no open port, a start address that is not a number)
        // would raise a box a second and lock the user out: say it once and stop, as a lost
        // port does. Connect starts again once the setting is mended.
        stopPolling(texts::tr("COM: polling stopped: %1").arg(e.text()));
        return;
    }
    // Test readings are plotted in addition to replies while the check box is checked.
    if (TestCheckbox->isChecked()) plotTestReadings(live::makeTestReadings());
    if (LiveTableBuilt) updateLiveCureIndex();
}

void TForm2::ModbusClient1HoldingRegistersRead(const live::PollOutcome& outcome) {
    // The tool tip counter is updated on every outcome. Other than normal replies only show their
    // status and are neither recorded nor plotted.
    showLinkCounter();
    if (outcome.reply != live::ReplyKind::NormalReply) {
        showLinkStatus(live::statusText(outcome));
        return;
    }
    // The link answers again: a failure text from before would tell the user it still fails.
    if (linkStatusShown_) {
        DolnyBar->setPanelText(1, versionText());
        linkStatusShown_ = false;
    }
    // The reply is written to the recording before it is plotted.
    recordReply(outcome.channels());
    plotReply(outcome.channels());
}

void TForm2::showLinkStatus(const QString& text) {
    DolnyBar->setPanelText(1, text);
    // The flag lets the next good reply restore the version text.
    linkStatusShown_ = true;
}

void TForm2::stopPolling(const QString& why) {
    showLinkStatus(why);
    LivePolling = false;
    // Reconnecting stops and the recording closes. The gap flag marks a break before the next
    // plotted reading, and the button returns to Connect.
    ModbusClient1->stopReconnecting();
    closeRecording();
    gapPending_ = true;
    AdvSmoothButton12->setText(QStringLiteral("Connect"));
}

void TForm2::linkLost(const QString& why) {
    showLinkStatus(why);
    // The gap flag makes the next plotted reading start after a break in the curve.
    gapPending_ = true;
    // Not polling: nobody is waiting for the port, so it is not reopened behind the user's back.
    if (!LivePolling) ModbusClient1->stopReconnecting();
}

void TForm2::showLinkCounter() {
    // The same link statistics show on two status panels and on the Connect button.
    const QString text = live::linkStatsText(ModbusClient1->stats());
    DolnyBar->setPanelToolTip(1, text);
    DolnyBar->setPanelToolTip(2, text);
    AdvSmoothButton12->setToolTip(text);
}

void TForm2::AdvSmoothButton12Click() {
    // Disconnect while the lost port is being reopened: the attempts stop, nothing is opened.
    const bool disconnecting = LivePolling;
    // The attempts stop before the toggle, so a disconnect during reconnecting opens nothing.
    if (disconnecting) ModbusClient1->stopReconnecting();
    try {
        if (!disconnecting) ModbusClient1->open();
    } catch (const Error& e) {
        // A port that fails to open leaves all state as it was; the mode does not toggle.
        platform_.showError(e.text());
        return;
    }
    // The archive loading buttons are disabled on both connect and disconnect.
    AdvSmoothButton8->setEnabled(false);
    ZunelLoadButton->setEnabled(false);
    // The live chart is compared with nothing: its time axis is the readings', not a cycle's.
    CompareButton->setEnabled(false);
    ComparePanel->hide();
    reference_.reset();
    Chart1->clearOverlay();
    // One button alternates between connecting and disconnecting.
    LivePolling = !LivePolling;
    AdvSmoothButton12->setText(LivePolling ? QStringLiteral("Disconnect") : QStringLiteral("Connect"));
    // The live table is built on the first click only.
    if (!LiveTableBuilt) StworzInfrastruktureDoZunel();
    if (LivePolling) {
        // A new session: its Cure Index and its minute counters start together from zero, and
        // its readings go into a recording of their own.
        liveCure_.resetIndex();
        liveCure_.resetCounters();
        // Each connect opens a new recording through the same handler as the New recording button.
        AdvSmoothButton13Click();
    } else {
        closeRecording();
        gapPending_ = true;
    }
    OdswiezChartWgFiltrow();
    ChartZoomReset();
    // Both connecting and disconnecting show the chart and reset its zoom.
    doc_->chart().setVisible(true);
    showChart();
}

void TForm2::AdvSmoothButton14Click() {
    ConnectionDialog dialog(ModbusClient1->settings(), this);
    if (dialog.exec() != QDialog::Accepted) return;
    // New settings are applied only when the dialog is accepted. A rejected setting is shown as an
    // error.
    guarded([&] { ModbusClient1->setSettings(dialog.settings()); });
}

void TForm2::GlownySrodekPagerChange() {
    // Repaints the pager and both oven pictures whenever the page changes.
    GlownySrodekPager->update();
    Image4->update();
    Image3->update();
}

void TForm2::buildCurePanel() {
    CurePanel = named<QGroupBox>(this, "CurePanel");
    QGridLayout* form = floatingPanel(CurePanel);
    ScheduleComboLabel = label(CurePanel, "ScheduleComboLabel", QString());
    ScheduleCombo = named<QComboBox>(CurePanel, "ScheduleCombo");
    ScheduleCombo->setMinimumWidth(260);
    ScheduleComboLabel->setBuddy(ScheduleCombo);
    form->addWidget(ScheduleComboLabel, 0, 0);
    form->addWidget(ScheduleCombo, 0, 1);
    CureScheduleInfo = label(CurePanel, "CureScheduleInfo", QString());
    CureScheduleInfo->setWordWrap(true);
    form->addWidget(CureScheduleInfo, 1, 0, 1, 2);
    // Three columns: series, cure percentage and verdict.
    CureTable = named<QTableWidget>(CurePanel, "CureTable", 0, 3);
    CureTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CureTable->setSelectionMode(QAbstractItemView::NoSelection);
    CureTable->verticalHeader()->hide();
    CureTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    CureTable->horizontalHeader()->setStretchLastSection(true);
    CureTable->setMinimumSize(420, 150);
    form->addWidget(CureTable, 2, 0, 1, 2);
    ScheduleNameLabel = label(CurePanel, "ScheduleNameLabel", QString());
    ScheduleNameEdit = named<QLineEdit>(CurePanel, "ScheduleNameEdit");
    SchedulePointsLabel = label(CurePanel, "SchedulePointsLabel", QString());
    SchedulePointsEdit = named<QLineEdit>(CurePanel, "SchedulePointsEdit");
    SchedulePointsEdit->setPlaceholderText(QStringLiteral("160:25, 180:15, 200:10"));
    ScheduleSaveButton = button(CurePanel, "ScheduleSaveButton", QString());
    form->addWidget(ScheduleNameLabel, 3, 0);
    form->addWidget(ScheduleNameEdit, 3, 1);
    form->addWidget(SchedulePointsLabel, 4, 0);
    form->addWidget(SchedulePointsEdit, 4, 1);
    form->addWidget(ScheduleSaveButton, 5, 1);
    connect(ScheduleCombo, &QComboBox::currentIndexChanged, this, &TForm2::ScheduleComboChange);
    connect(ScheduleSaveButton, &QPushButton::clicked, this, &TForm2::ScheduleSaveButtonClick);
    // The texts are set here; the later language changes reach them through applyOwnLanguage.
    retranslateCurePanel();
    CurePanel->hide();
}

void TForm2::retranslateCurePanel() {
    // Nothing happens before the panel is built.
    if (!CurePanel) return;
    CureScheduleButton->setText(texts::tr("Cure schedule"));
    CurePanel->setTitle(texts::tr("Cure schedule"));
    ScheduleComboLabel->setText(texts::tr("Schedule"));
    CureTable->setHorizontalHeaderLabels({texts::tr("Series"), texts::tr("Cure"), texts::tr("Verdict")});
    ScheduleNameLabel->setText(texts::tr("Name"));
    SchedulePointsLabel->setText(texts::tr("Points (°C:min, ...)"));
    ScheduleSaveButton->setText(texts::tr("Save schedule"));
    // A shown panel is rebuilt so its table texts follow the language.
    if (CurePanel->isVisible()) updateCurePanel();
}

void TForm2::CureScheduleButtonClick() {
    guarded([&] {
        // The schedule file is read again each time the panel opens, and the current choice is
        // kept when it is still present.
        schedules_ = analysis::readScheduleFile(programFolder_ + analysis::scheduleFileName());
        fillScheduleCombo(ScheduleCombo->currentText());
        updateCurePanel();
        showFloatingPanel(CurePanel, GlownySrodekPager->mapTo(this, QPoint(20, 40)));
    });
}

void TForm2::fillScheduleCombo(const QString& choose) {
    // The blocker stops clearing and refilling from calling updateCurePanel once per item.
    const QSignalBlocker quiet(ScheduleCombo);
    ScheduleCombo->clear();
    for (const analysis::CureSchedule& s : schedules_.schedules)
        ScheduleCombo->addItem(s.name);
    // An unknown name gives findText -1, which becomes 0, the first schedule. An empty combo stays
    // without a choice.
    ScheduleCombo->setCurrentIndex(std::max(0, ScheduleCombo->findText(choose)));
}

void TForm2::ScheduleComboChange(int) {
    updateCurePanel();
}

void TForm2::ScheduleSaveButtonClick() {
    guarded([&] {
        analysis::CureSchedule s =
            analysis::parsePoints(ScheduleNameEdit->text().trimmed(), SchedulePointsEdit->text());
        if (s.name.isEmpty()) throw Error(texts::tr("A cure schedule needs a name"));
        if (const analysis::CureSchedule* old = schedules_.find(s.name))
            s.overBakePercent = old->overBakePercent;
        const QString path = programFolder_ + analysis::scheduleFileName();
        analysis::saveSchedule(path, s);
        // The file is read back after saving, so the combo and the table show what was actually
        // stored.
        schedules_ = analysis::readScheduleFile(path);
        fillScheduleCombo(s.name);
        updateCurePanel();
        // The panel is resized to fit its new contents, since SetFixedSize follows them.
        CurePanel->adjustSize();
    });
}

void TForm2::updateCurePanel() {
    CureTable->setRowCount(0);
    // Errors from reading the schedule file stay below the summary.
    QStringList info = schedules_.errors;
    const analysis::CureSchedule* schedule = schedules_.find(ScheduleCombo->currentText());
    if (!schedule) {
        info.prepend(texts::tr("No cure schedules yet: add one below."));
    } else {
        QStringList points;
        for (const analysis::SchedulePoint& p : schedule->points)
            points.append(num::formatGeneral(p.temperature) + QStringLiteral(" °C ") +
                          num::formatGeneral(p.minutes) + QStringLiteral(" min"));
        // Example: points 160/25 and 180/15 read "160 °C 25 min, 180 °C 15 min. Over-bake above"
        // followed by the percent.
        info.prepend(points.join(QStringLiteral(", ")) + QStringLiteral(". ") +
                     texts::tr("Over-bake above %1%").arg(num::formatGeneral(schedule->overBakePercent)));
        // A cycle is on show when its air temperatures are on the chart.
        if (doc_->chart().pointCount(cycle::series::T1) == 0) {
            info.append(texts::tr("Load a cycle to see its cure."));
        } else {
            try {
                const QVector<analysis::SeriesCure> cure =
                    analysis::cycleCure(doc_->lines(), doc_->chart(), *schedule);
                CureTable->setRowCount(static_cast<int>(cure.size()));
                for (int row = 0; row < cure.size(); ++row) {
                    const analysis::SeriesCure& c = cure.at(row);
                    QString verdict = texts::tr("cured");
                    QColor tint(0xd8, 0xf0, 0xd8);
                    if (c.verdict == analysis::Verdict::Under)
                        verdict = texts::tr("under-cured"), tint = QColor(0xf6, 0xc8, 0xc8);
                    else if (c.verdict == analysis::Verdict::Over)
                        verdict = texts::tr("over-baked"), tint = QColor(0xf6, 0xdc, 0xa8);
                    const QString cells[] = {c.title, num::formatFixed2(c.percent) + u'%', verdict};
                    for (int col = 0; col < 3; ++col) {
                        auto* item = new QTableWidgetItem(cells[col]);
                        // Each cell keeps its verdict as an int in UserRole; only the cure and
                        // verdict cells are tinted.
                        item->setData(Qt::UserRole, static_cast<int>(c.verdict));
                        if (col > 0) item->setBackground(tint);
                        if (col == 1) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                        CureTable->setItem(row, col, item);
                    }
                }
            } catch (const Error& e) {
                // A cycle the chart stopped reading part-way cannot be rated; say why in the panel.
                info.append(e.text());
            }
        }
    }
    CureScheduleInfo->setText(info.join(u'\n'));
}

void TForm2::buildCursorPanel() {
    CursorPanel = named<QGroupBox>(this, "CursorPanel");
    QGridLayout* form = floatingPanel(CursorPanel);
    CursorTimes = label(CursorPanel, "CursorTimes", QString());
    form->addWidget(CursorTimes, 0, 0);
    // Seven columns: series, the values at A and B, their difference, and mean, min and max
    // between the cursors.
    CursorTable = named<QTableWidget>(CursorPanel, "CursorTable", 0, 7);
    CursorTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CursorTable->setSelectionMode(QAbstractItemView::NoSelection);
    CursorTable->verticalHeader()->hide();
    CursorTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    CursorTable->setMinimumSize(520, 140);
    form->addWidget(CursorTable, 1, 0);
    CursorClearButton = button(CursorPanel, "CursorClearButton", QString());
    form->addWidget(CursorClearButton, 2, 0, Qt::AlignRight);
    connect(CursorClearButton, &QPushButton::clicked, this, &TForm2::CursorClearButtonClick);
    CursorPanel->hide();
}

void TForm2::Chart1Click(double x, Qt::MouseButton button) {
    if (button != Qt::LeftButton && button != Qt::RightButton) return;
    if (doc_->chart().pointCount(cycle::series::T1) == 0) return;
    // The left button sets cursor A (0) and the right button cursor B (1). Without T1 data no
    // cursor is set.
    Chart1->setChartCursor(button == Qt::LeftButton ? 0 : 1, x);
    guarded([&] { updateCursorPanel(); });
    if (!CursorPanel->isVisible()) {
        // In the window's bottom left corner, over the cycle list and the timeline: the chart
        // stays free for the next click.
        CursorPanel->adjustSize();
        showFloatingPanel(CursorPanel, QPoint(0, height() - CursorPanel->height()));
    }
}

void TForm2::CursorClearButtonClick() {
    clearCursors();
}

void TForm2::clearCursors() {
    // Nothing to do before the panel is built.
    if (!CursorPanel) return;
    Chart1->setChartCursor(0, std::nullopt);
    Chart1->setChartCursor(1, std::nullopt);
    CursorPanel->hide();
}

void TForm2::updateCursorPanel() {
    CursorTimes->setText(QString());
    CursorTable->setRowCount(0);
    // The headers are set on every update, so a language change shows at the next update.
    CursorTable->setHorizontalHeaderLabels({texts::tr("Series"), QStringLiteral("A"), QStringLiteral("B"),
                                            QStringLiteral("ΔT"), texts::tr("Mean"), texts::tr("Min"),
                                            texts::tr("Max")});
    CursorClearButton->setText(texts::tr("Clear cursors"));
    QVector<int> shown;
    // Only the series active on the chart are measured.
    for (int i = 0; i < doc_->chart().seriesCount(); ++i)
        if (doc_->chart().isActive(i)) shown.append(i);
    const analysis::CursorSpan span =
        analysis::measureCursors(doc_->chart(), shown, analysis::sampleClock(doc_->lines()),
                                 Chart1->chartCursor(0), Chart1->chartCursor(1));
    QStringList times;
    if (span.a) times.append(QStringLiteral("A: ") + span.timeA);
    if (span.b) times.append(QStringLiteral("B: ") + span.timeB);
    if (span.seconds) {
        // The difference is rounded to whole seconds. When B lies before A, as in -90, it reads
        // "-" followed by the label for 90 seconds.
        const qint64 s = std::llround(*span.seconds);
        times.append(QStringLiteral("Δt: ") + (s < 0 ? QStringLiteral("-") : QString()) +
                     cycle::elapsedLabel(std::llabs(s)));
    }
    CursorTimes->setText(times.join(QStringLiteral("   ")));
    auto figure = [](std::optional<double> v) { return v ? num::formatFixed2(*v) : QString(); };
    CursorTable->setRowCount(static_cast<int>(span.series.size()));
    for (int row = 0; row < span.series.size(); ++row) {
        const analysis::CursorSeries& c = span.series.at(row);
        // A series with no samples between the cursors gets blank statistics.
        const bool inSpan = c.count > 0;
        const QString cells[] = {c.title,
                                 figure(c.atA),
                                 figure(c.atB),
                                 figure(c.delta()),
                                 inSpan ? num::formatFixed2(c.mean) : QString(),
                                 inSpan ? num::formatFixed2(c.min) : QString(),
                                 inSpan ? num::formatFixed2(c.max) : QString()};
        for (int col = 0; col < 7; ++col) {
            auto* item = new QTableWidgetItem(cells[col]);
            if (col > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            CursorTable->setItem(row, col, item);
        }
    }
}

void TForm2::buildComparePanel() {
    ComparePanel = named<QGroupBox>(this, "ComparePanel");
    QGridLayout* form = floatingPanel(ComparePanel);
    CompareInfo = label(ComparePanel, "CompareInfo", QString());
    CompareInfo->setWordWrap(true);
    CompareInfo->setMinimumWidth(300);
    form->addWidget(CompareInfo, 0, 0, 1, 2);
    CompareAlignLabel = label(ComparePanel, "CompareAlignLabel", QString());
    CompareAlignCombo = named<QComboBox>(ComparePanel, "CompareAlignCombo");
    CompareAlignCombo->addItems({QString(), QString()}); // OverlayAlign::Start, OverlayAlign::SetPoint
    CompareAlignLabel->setBuddy(CompareAlignCombo);
    form->addWidget(CompareAlignLabel, 1, 0);
    form->addWidget(CompareAlignCombo, 1, 1);
    CompareChooseButton = button(ComparePanel, "CompareChooseButton", QString());
    CompareRemoveButton = button(ComparePanel, "CompareRemoveButton", QString());
    form->addWidget(CompareChooseButton, 2, 0);
    form->addWidget(CompareRemoveButton, 2, 1);
    connect(CompareAlignCombo, &QComboBox::currentIndexChanged, this, &TForm2::CompareAlignComboChange);
    connect(CompareChooseButton, &QPushButton::clicked, this, &TForm2::CompareChooseButtonClick);
    connect(CompareRemoveButton, &QPushButton::clicked, this, &TForm2::CompareRemoveButtonClick);
    retranslateComparePanel();
    ComparePanel->hide();
}

void TForm2::retranslateComparePanel() {
    // Nothing happens before the panel is built.
    if (!ComparePanel) return;
    CompareButton->setText(texts::tr("Compare with …"));
    ComparePanel->setTitle(texts::tr("Compare with …"));
    CompareAlignLabel->setText(texts::tr("Align at"));
    CompareAlignCombo->setItemText(0, texts::tr("the start"));
    CompareAlignCombo->setItemText(1, texts::tr("reaching the set point"));
    CompareChooseButton->setText(texts::tr("Choose a cycle…"));
    CompareRemoveButton->setText(texts::tr("Remove the overlay"));
    QStringList info{reference_ ? texts::tr("Compared with: %1").arg(referenceName_)
                                : texts::tr("Nothing to compare with yet.")};
    if (!overlayProblem_.isEmpty()) info.append(overlayProblem_);
    CompareInfo->setText(info.join(u'\n'));
    // The remove button is enabled only while a reference cycle is held.
    CompareRemoveButton->setEnabled(reference_.has_value());
}

void TForm2::CompareButtonClick() {
    // Comparison is not available in live mode.
    if (LiveTableBuilt) return;
    // At the chart's top right, clear of the curves' start where the loaded and the reference
    // cycle are compared first.
    ComparePanel->adjustSize();
    showFloatingPanel(
        ComparePanel,
        GlownySrodekPager->mapTo(this, QPoint(GlownySrodekPager->width() - ComparePanel->width() - 20, 40)));
    // With no reference yet, the file dialog opens at once.
    if (!reference_) CompareChooseButtonClick();
}

void TForm2::CompareChooseButtonClick() {
    // The dialog opens in the current oven's folder, or in Data before any oven is chosen.
    const QString folder =
        currentOvenFolder_.isEmpty() ? programFolder_ + QStringLiteral("Data") : currentOvenFolder_;
    const QString fileName = QFileDialog::getOpenFileName(this, texts::tr("Choose the cycle to compare with"),
                                                          folder, QStringLiteral("csv (*.csv)"));
    if (!fileName.isEmpty()) CompareFileChosen(fileName);
}

void TForm2::CompareFileChosen(const QString& path) {
    guarded([&] {
        std::optional<analysis::OverlayCycle> cycle;
        runBesideWindow([&] {
            // As the file dialog's load reads it: an archived cycle or one as the controller wrote it.
            cycle = analysis::loadOverlayCycle(archive::readChosenFile(path, decimalSeparator_), JezykMemo);
        });
        // The reference is replaced only after a successful load; an Error from the worker leaves
        // the previous one.
        reference_ = std::move(cycle);
        referenceName_ = QFileInfo(path).completeBaseName();
        updateOverlay(true);
    });
}

void TForm2::CompareAlignComboChange(int) {
    // A new alignment redraws the overlay and reports any problem.
    guarded([&] { updateOverlay(true); });
}

void TForm2::CompareRemoveButtonClick() {
    reference_.reset();
    referenceName_.clear();
    updateOverlay(false);
}

void TForm2::updateOverlay(bool reportProblem) {
    if (!ComparePanel) return;
    // The previous overlay is cleared first, so a failed or skipped overlay leaves none on the
    // chart.
    Chart1->clearOverlay();
    overlayProblem_.clear();
    // The overlay is drawn only in archive mode, with a cycle loaded and a reference held.
    if (reference_ && !LiveTableBuilt && doc_->chart().pointCount(cycle::series::T1) > 0) {
        const auto align = CompareAlignCombo->currentIndex() == 1 ? analysis::OverlayAlign::SetPoint
                                                                  : analysis::OverlayAlign::Start;
        try {
            for (const analysis::OverlayCurve& c : analysis::overlayCurves(
                     doc_->chart(), analysis::sampleClock(doc_->lines()), *reference_, align))
                Chart1->addOverlayCurve(c.index, c.xs, c.ys);
        } catch (const Error& e) {
            // The problem is kept for the panel text; the curves added before it stay.
            overlayProblem_ = e.text();
        }
    }
    retranslateComparePanel();
    Chart1->replot();
    // Only user actions pass true, so a problem becomes a message box through guarded. From
    // showCycle it is only noted in the panel.
    if (reportProblem && !overlayProblem_.isEmpty()) throw Error(overlayProblem_);
}

} // namespace zunel::ui
