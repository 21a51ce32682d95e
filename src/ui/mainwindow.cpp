/*
 * MainWindow builds the whole window around one CycleDocument and one ReportContext. The window
 * holds the tool tabs on top, then the archive browser or live channel list, then the centre pages
 * with timeline and read-out strip, then the filters with zoom controls, and the status bar at the
 * bottom. Cycles reach the document only through loadCycle, which refuses while the live session
 * polls. The document's replaced signal then updates the footer picture, the tool tabs and the
 * save button. startUp reads the program folder, settings and language, and the constructor ends
 * by loading the link setup. A language change runs in two passes: first the program's own texts,
 * then the captions from the language table.
 */
#include "ui/mainwindow.h"

#include "chartview/chartview.h"
#include "cycle/cyclelines.h"
#include "live/session.h"
#include "shell/error.h"
#include "shell/languagelines.h"
#include "shell/numbers.h"
#include "shell/platform.h"
#include "shell/textfile.h"
#include "shell/texts.h"
#include "ui/archivebrowser.h"
#include "ui/chartpage.h"
#include "ui/comparepanel.h"
#include "ui/cureschedulepanel.h"
#include "ui/curewindowpanel.h"
#include "ui/cursorpanel.h"
#include "ui/cycledocument.h"
#include "ui/exportaction.h"
#include "ui/filterpanel.h"
#include "ui/indexfeeder.h"
#include "ui/livepage.h"
#include "ui/periodreportaction.h"
#include "ui/reportcontext.h"
#include "ui/richlist.h"
#include "ui/statisticstabs.h"
#include "ui/timeline.h"
#include "ui/trendpage.h"
#include "ui/widgetkit.h"
#include "ui/widgets.h"
#include "ui/windowactions.h"
#include "ui/windowmemory.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTranslator>
#include <QVBoxLayout>

namespace zunel::ui {

MainWindow::MainWindow(Platform& platform, StartupOptions options, QWidget* parent)
    : QMainWindow(parent), platform_(platform), options_(std::move(options)) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("MOVEK Zunel"));
    // Tooltips carry the link counter; a monitoring window is often looked at without the focus.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    // The document and context come before buildLayout, because every panel it creates takes
    // references to them.
    document_ = new CycleDocument(platform_, language_, this);
    context_ = new ReportContext(this);
    // buildLayout must run first: the desktop handlers and WindowMemory use archive_, export_,
    // statusBar_, recentButton_ and compactList_, which it creates. startUp comes after both, as
    // it uses memory_ and feeder_.
    buildLayout();
    buildDesktopManners();
    resize(1117, 830);
    move(0, 0);
    startUp();
    // After the settings are read, so that a port that cannot be opened is reported in the
    // language the user chose.
    liveSession().loadLinkSetup();
    if (options_.openSerialPort) liveSession().openPortAtStart();
}

live::LiveSession& MainWindow::liveSession() const {
    return live_->session();
}

MainWindow::~MainWindow() {
    // The window memory is saved both when the window closes and when it is destroyed.
    memory_->save();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    memory_->save();
    QMainWindow::closeEvent(event);
}

void MainWindow::buildDesktopManners() {
    WindowActions::Handlers h;
    // The shortcut clicks the button, and a disabled button ignores a click, so Open stays locked
    // while polling as the button does.
    h.open = [this] { openButton_->click(); };
    h.save = [this] {
        // The save shortcut follows the save button's enabled state, so it saves only what the
        // button would.
        if (saveButton_->isEnabled()) export_->askAndSave(this);
    };
    h.print = [this] { export_->printReport(this); };
    h.quit = [this] { close(); };
    h.help = [this] { showHelpWindow(*this, *actions_); };
    h.zoomIn = [this] { chartPage_->zoomIn(); };
    h.zoomOut = [this] { chartPage_->zoomOut(); };
    h.zoomReset = [this] { chartPage_->fitWhole(); };
    actions_ = new WindowActions(*this, std::move(h));
    // WindowMemory's openRequested goes through openFile, so a remembered file is opened under the
    // same polling rule as any other.
    memory_ = new WindowMemory(*this, *archive_, *export_, *statusBar_, *recentButton_, *compactList_);
    connect(memory_, &WindowMemory::openRequested, this, &MainWindow::openFile);
    connect(helpButton_, &QPushButton::clicked, actions_->action(WindowActions::Help), &QAction::trigger);
    connect(aboutButton_, &QPushButton::clicked, this, [this] { showAboutBox(*this, versionText()); });
}

void MainWindow::buildLayout() {
    auto* root = named<QWidget>(this, "GlownyGrid");
    auto* rows = new QVBoxLayout(root);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    statusBar_ = named<StatusBar>(root, "DolnyBar");
    statusBar_->setPanelText(StatusBar::Panel::Product, QStringLiteral("movek Zunel [BETA]"));
    statusBar_->setPanelText(StatusBar::Panel::Version, QStringLiteral("V."));
    statusBar_->setPanelText(StatusBar::Panel::Link, QStringLiteral("COM:"));

    mainArea_ = named<QWidget>(root, "GridPanel1"); // the main area: list, centre and filters
    auto* columns = gridOf(mainArea_);

    // The centre: the chart, the oven's settings and the chamber drawing as pages, the timeline
    // and the read-out strip under them.
    auto* centre = named<QWidget>(mainArea_, "GridSrodkowyNew");
    auto* centreGrid = gridOf(centre);
    centre_ = named<QTabWidget>(centre, "GlownySrodekPager");
    chartTab_ = named<QWidget>(centre_, "AdvSmoothTabPager21");
    auto* chartColumn = new QVBoxLayout(chartTab_);
    chartColumn->setContentsMargins(0, 0, 0, 0);
    // The chart page is created before the live page, which takes it by reference.
    chartPage_ = new ChartPage(*document_, chartTab_);
    chartColumn->addWidget(chartPage_->chart());
    centre_->addTab(chartTab_, QStringLiteral("Wykres"));

    cureWindow_ = new CureWindowPanel(*document_, *context_, this);
    live_ =
        new LivePage(platform_, *document_, *chartPage_, *context_, language_, settings_, *statusBar_, this);
    // The live page's settings and oven pages become the centre's second and third tabs, after the
    // chart.
    centre_->addTab(live_->settingsPage(), QStringLiteral("Ustawienia pieca"));
    centre_->addTab(live_->ovenPage(), QStringLiteral("Piec"));
    trends_ = new TrendPage(platform_, centre_);
    centre_->addTab(trends_, QStringLiteral("Trendy"));
    centre_->setCurrentWidget(chartTab_);
    // The page just shown is repainted on every tab switch.
    connect(centre_, &QTabWidget::currentChanged, this, [this] { centre_->currentWidget()->update(); });

    archive_ = new ArchiveBrowser(platform_, language_, mainArea_);
    centreGrid->addWidget(centre_, 0, 0);
    centreGrid->addWidget(archive_->timeline(), 1, 0);
    centreGrid->addWidget(chartPage_->readOutStrip(), 2, 0);
    // The three row shares add up to 100: chart pages, timeline, read-out strip.
    setRowShares(centreGrid, {85.16, 9.63, 5.21});

    // The left column: the archive browser, or the live channels while the live view is shown.
    leftColumn_ = named<QStackedWidget>(mainArea_, "LeftColumn");
    leftColumn_->addWidget(archive_);
    // The stacked column holds the archive browser at index 0 and the channel list at index 1.
    // showArchiveView switches between them.
    leftColumn_->addWidget(live_->channelList());
    live_->channelList()->show();

    auto* right = named<QWidget>(mainArea_, "GridPrawyNew");
    auto* rightGrid = gridOf(right);
    filters_ = new FilterPanel(*document_, language_, right);
    rightGrid->addWidget(filters_, 0, 0);
    rightGrid->addWidget(chartPage_->zoomControls(), 1, 0);
    setRowShares(rightGrid, {92.39, 7.61});

    columns->addWidget(leftColumn_, 0, 0);
    columns->addWidget(centre, 0, 1);
    columns->addWidget(right, 0, 2);
    // The column shares add up to 100, with the centre taking about two thirds of the width.
    setColumnShares(columns, {15.87, 68.41, 15.72});

    curePanel_ = new CureSchedulePanel(platform_, *document_, *context_, this);
    cursors_ = new CursorPanel(platform_, *document_, *chartPage_->chart(), this);
    compare_ = new ComparePanel(platform_, *document_, *chartPage_->chart(), language_, this);
    // A click on the chart places a cursor through the cursor panel.
    connect(chartPage_->chart(), &chartview::ChartView::chartClicked, cursors_, &CursorPanel::place);

    // The three stretch factors share the height as 1304 : 8429 : 266 between the tool tabs, the
    // main area and the status bar.
    rows->addWidget(buildToolTabs(), 1304);
    rows->addWidget(mainArea_, 8429);
    rows->addWidget(statusBar_, 266);
    setCentralWidget(root);

    export_ = new ExportAction(platform_, *document_, *chartPage_, *context_, mainArea_, this);
    period_ = new PeriodReportAction(platform_, language_, *archive_, *context_, this);
    // The period report button goes straight after the compare button. It can be placed only after
    // buildToolTabs has created cycleRow_ and compareButton_.
    cycleRow_->insertWidget(cycleRow_->indexOf(compareButton_) + 1, period_->button());
    connect(archive_, &ArchiveBrowser::cycleChosen, this, [this](const QString& path, const QString& name) {
        // A cycle picked in the archive list loads as an archive file.
        loadCycle(path, static_cast<int>(cycle::FileForm::Archive), name);
    });
    // A point of a trend or a search result opens like a list entry, on the chart.
    connect(trends_, &TrendPage::cycleChosen, this, [this](const QString& path, const QString& name) {
        centre_->setCurrentWidget(chartTab_);
        loadCycle(path, static_cast<int>(cycle::FileForm::Archive), name);
    });
    // The last panel is free: it says so while the index cannot be reached, naming it, the reason
    // as its tip. The trend page, the archive list and the feeds each tell what they last met.
    feeder_ = new IndexFeeder(this);
    // An empty reason clears both the panel text and its tip. A non-empty reason shows
    // unreachableText, read again each time, with the reason itself as the tip.
    const auto showIndexReach = [this](const QString& reason) {
        statusBar_->setPanelText(StatusBar::Panel::Index,
                                 reason.isEmpty() ? QString() : feeder_->unreachableText());
        statusBar_->setPanelToolTip(StatusBar::Panel::Index, reason);
    };
    connect(trends_, &TrendPage::indexUnreachable, this, showIndexReach);
    connect(feeder_, &IndexFeeder::indexUnreachable, this, showIndexReach);
    connect(archive_, &ArchiveBrowser::indexUnreachable, this, showIndexReach);
    connect(archive_, &ArchiveBrowser::rangeConfirmed, this, [this](const QDate& first, const QDate& last) {
        // The timeline ends at midnight after the last day, so a one-day range D runs from D 00:00
        // to D+1 00:00 and covers the whole of D.
        showRange(first, last, QDateTime(first, QTime(0, 0)), QDateTime(last.addDays(1), QTime(0, 0)));
    });
    connect(archive_, &ArchiveBrowser::imported, this,
            [this](const archive::ImportResult& result) { feeder_->feedImport(result, platform_.today()); });
    connect(export_, &ExportAction::reportSaved, feeder_, &IndexFeeder::feedFields);
    // Every replacement of the document, loaded or reset, refreshes the footer picture, the tool
    // tabs and the save button.
    connect(document_, &CycleDocument::replaced, this, &MainWindow::showCycle);
    connect(live_, &LivePage::viewStarted, this, [this] {
        // The live view swaps the left column to the channel list and disables Compare, then
        // maximises the window.
        showArchiveView(false);
        showMaximized();
    });
    connect(live_, &LivePage::cureWindowAsked, this,
            [this] { cureWindow_->open(centre_->mapTo(this, QPoint(20, 40))); });
    connect(live_, &LivePage::pollingChanged, this, [this](bool polling) {
        // Files are opened, imported and compared only while no readings come in.
        openButton_->setEnabled(!polling);
        importButton_->setEnabled(!polling);
        compareButton_->setEnabled(!polling);
    });
}

QWidget* MainWindow::buildToolTabs() {
    toolTabs_ = named<QTabWidget>(this, "Advsmoothtabpager1");
    auto page = [this](const char* name, const QString& caption) {
        auto* p = named<QWidget>(toolTabs_, name);
        toolTabs_->addTab(p, caption);
        auto* row = new QHBoxLayout(p);
        row->setContentsMargins(6, 4, 6, 4);
        return p;
    };
    // The first tab holds a dozen controls: in one row, the last ones were cut off at the
    // window's smallest width. Files on the first row, what is done with the cycle on the second.
    mainTab_ = named<QWidget>(toolTabs_, "AdvSmoothTabPage2");
    // The first tab has no caption until applyLanguageCaptions gives it the File line.
    toolTabs_->addTab(mainTab_, QString());
    auto* mainRows = new QVBoxLayout(mainTab_);
    mainRows->setContentsMargins(6, 2, 6, 2);
    mainRows->setSpacing(2);
    fileRow_ = new QHBoxLayout;
    cycleRow_ = new QHBoxLayout;
    mainRows->addLayout(fileRow_);
    mainRows->addLayout(cycleRow_);
    importButton_ = button(mainTab_, "ZunelLoadButton", QString());
    openButton_ = button(mainTab_, "AdvSmoothButton8", QString());
    saveButton_ = button(mainTab_, "AdvSmoothButton11", QStringLiteral("Zapisz"));
    cureScheduleButton_ = button(mainTab_, "CureScheduleButton", texts::tr("Cure schedule"));
    compareButton_ = button(mainTab_, "CompareButton", texts::tr("Compare with …"));
    absoluteCaption_ = label(mainTab_, "AbsoluteTimeCaption", QStringLiteral("Absolute time"));
    absoluteTime_ = named<QCheckBox>(mainTab_, "AbsoluteTimeSlider");
    // Absolute time is on at start. loadCycle reads this box on every load.
    absoluteTime_->setChecked(true);
    // The time axis is drawn by the load: the cycle on screen is read again in the new form at once.
    connect(absoluteTime_, &QCheckBox::toggled, this, [this] {
        // Only a non-live cycle on screen is reloaded, with its own path, form and name. The live
        // chart is left as it is.
        if (document_->hasCycle() && !document_->live())
            loadCycle(document_->path(), static_cast<int>(document_->form()), document_->name());
    });
    recentButton_ = button(mainTab_, "RecentFilesButton", texts::tr("Recent files"));
    compactList_ = named<QCheckBox>(mainTab_, "CompactListBox", texts::tr("Compact list"));
    helpButton_ = button(mainTab_, "HelpButton", texts::tr("Help"));
    aboutButton_ = button(mainTab_, "AboutButton", texts::tr("About the program"));
    // The live page's "New recording" button is moved onto the main tab, at the head of the file
    // row.
    live_->newRecordingButton()->setParent(mainTab_);
    for (QWidget* w : {static_cast<QWidget*>(live_->newRecordingButton()),
                       static_cast<QWidget*>(importButton_), static_cast<QWidget*>(openButton_),
                       static_cast<QWidget*>(recentButton_), static_cast<QWidget*>(saveButton_)})
        fileRow_->addWidget(w);
    // The stretch pushes Help and About to the right end of the file row.
    fileRow_->addStretch(1);
    fileRow_->addWidget(helpButton_);
    fileRow_->addWidget(aboutButton_);
    for (QWidget* w : {static_cast<QWidget*>(cureScheduleButton_), static_cast<QWidget*>(compareButton_),
                       static_cast<QWidget*>(absoluteCaption_), static_cast<QWidget*>(absoluteTime_),
                       static_cast<QWidget*>(compactList_)})
        cycleRow_->addWidget(w);
    cycleRow_->addStretch(1);
    // The import button itself is passed to the archive browser's drive import.
    connect(importButton_, &QPushButton::clicked, this, [this] { archive_->importFromDrive(importButton_); });
    connect(openButton_, &QPushButton::clicked, this, [this] {
        const QString fileName = QFileDialog::getOpenFileName(this, texts::tr("Open a cycle file"), QString(),
                                                              QStringLiteral("csv (*.csv)"));
        // A cancelled dialog returns an empty name, and nothing is opened.
        if (!fileName.isEmpty()) openFile(fileName);
    });
    connect(saveButton_, &QPushButton::clicked, this, [this] { export_->askAndSave(this); });
    connect(cureScheduleButton_, &QPushButton::clicked, this, [this] {
        // The cure schedule panel opens 20 px right of and 40 px below the centre's top left, in
        // window coordinates, inside guarded with the platform.
        guarded(platform_,
                [this] { curePanel_->open(programFolder_, centre_->mapTo(this, QPoint(20, 40))); });
    });
    connect(compareButton_, &QPushButton::clicked, this, [this] {
        // At the chart's top right, clear of the curves' start where the two cycles are compared first.
        compare_->adjustSize();
        // The archive's current oven folder is used when one is chosen. Otherwise the archive
        // folder derived from the program folder is used.
        const QString folder = archive_->currentOvenFolder().isEmpty()
                                   ? archiveFolderOf(programFolder_)
                                   : archive_->currentOvenFolder();
        // The x position is the centre's width minus the panel's width minus 20. For a centre 800
        // px wide and a panel 300 px wide, x is 480, so the panel's right edge sits 20 px inside
        // the centre.
        compare_->open(centre_->mapTo(this, QPoint(centre_->width() - compare_->width() - 20, 40)), folder);
    });

    inputsTab_ = page("AdvSmoothTabPager11", QStringLiteral("Parametry wejściowe"));
    burningTab_ = page("AdvSmoothTabPager12", QStringLiteral("Dynamika i spalanie"));
    temperatureTab_ = page("AdvSmoothTabPager13", QStringLiteral("Temperatura"));
    exportTab_ = page("AdvSmoothTabPage1", QStringLiteral("Export"));
    cycleTab_ = page("AdvSmoothTabPage3", QStringLiteral("Cykl"));
    // The statistics tabs fill the input, burning, temperature and cycle pages from the document.
    statistics_ = new StatisticsTabs(*document_, inputsTab_, burningTab_, temperatureTab_, cycleTab_, this);

    analysisTab_ = page("AdvSmoothTabPage4", QStringLiteral("Analiza cykli"));
    analysisTab_->layout()->addWidget(
        label(analysisTab_, "Label8", QStringLiteral("przebywanie w okresie minut w temperaturze... ?")));
    auto* analyse = button(analysisTab_, "AdvSmoothButton4", QStringLiteral("Analizuj"));
    analysisTab_->layout()->addWidget(analyse);
    // The analysis panel is a child of the chart view, floating over it, and starts hidden.
    analysisPanel_ = named<QGroupBox>(chartPage_->chart(), "AnalizaPanel", QStringLiteral("AnalizaPanel"));
    {
        QGridLayout* form = makeFloating(analysisPanel_);
        form->addWidget(label(analysisPanel_, "LabeledEdit1Label", QStringLiteral("Minimalna temperatura")),
                        0, 0);
        form->addWidget(digitsEdit(analysisPanel_, "LabeledEdit1", QString(), 3), 0, 1);
        form->addWidget(
            label(analysisPanel_, "LabeledEdit2Label", QStringLiteral("Minut w temperaturze minimalnej")), 1,
            0);
        form->addWidget(digitsEdit(analysisPanel_, "LabeledEdit2", QString(), 3), 1, 1);
        // The analysis has no action of its own yet: its button closes the panel.
        auto* ok = button(analysisPanel_, "AdvSmoothButton5", QStringLiteral("OK"));
        form->addWidget(ok, 2, 1);
        connect(ok, &QPushButton::clicked, analysisPanel_, &QWidget::hide);
    }
    analysisPanel_->hide();
    connect(analyse, &QPushButton::clicked, this, [this] { showFloating(analysisPanel_, QPoint(20, 20)); });

    languageTab_ = page("AdvSmoothTabPage5", QStringLiteral("Język"));
    auto* polish = button(languageTab_, "AdvSmoothButton6", QStringLiteral("PL"));
    auto* english = button(languageTab_, "AdvSmoothButton7", QStringLiteral("EN"));
    languageTab_->layout()->addWidget(polish);
    languageTab_->layout()->addWidget(english);
    static_cast<QHBoxLayout*>(languageTab_->layout())->addStretch(1);
    connect(polish, &QPushButton::clicked, this, [this] { switchLanguage(QStringLiteral("PL")); });
    connect(english, &QPushButton::clicked, this, [this] { switchLanguage(QStringLiteral("EN")); });

    connectionTab_ = page("AdvSmoothTabPage6", QStringLiteral("Vectrano Connect"));
    live_->connectionTab()->setParent(connectionTab_);
    connectionTab_->layout()->addWidget(live_->connectionTab());
    serviceTab_ = page("AdvSmoothTabPage7", QStringLiteral("empty"));

    // The export, cycle and analysis tabs start hidden. In this window only the test check box
    // shows the cycle and analysis tabs again.
    setPageTabVisible(toolTabs_, exportTab_, false);
    setPageTabVisible(toolTabs_, cycleTab_, false);
    setPageTabVisible(toolTabs_, analysisTab_, false);
    toolTabs_->setCurrentWidget(mainTab_);
    // findChild returns null when the connection tab has no check box of that name. In that case
    // no connection is made.
    if (auto* test = live_->connectionTab()->findChild<QCheckBox*>(QStringLiteral("TestCheckbox")))
        connect(test, &QCheckBox::clicked, this, [this] {
            setPageTabVisible(toolTabs_, cycleTab_, true);
            setPageTabVisible(toolTabs_, analysisTab_, true);
        });
    return toolTabs_;
}

void MainWindow::startUp() {
    // The decimal separator is set for number handling before anything below reads or writes
    // numbers.
    num::setDecimalSeparator(platform_.decimalSeparator());
    // The folder is given a trailing slash once, and every component gets the same string.
    programFolder_ = withTrailingSlash(platform_.programFolder());
    archive_->setProgramFolder(programFolder_);
    live_->setProgramFolder(programFolder_);
    export_->setProgramFolder(programFolder_);
    period_->setProgramFolder(programFolder_);
    // Of these, only the trend page's setup runs inside guarded.
    guarded(platform_, [this] { trends_->setProgramFolder(programFolder_); });
    feeder_->setProgramFolder(programFolder_);
    // A workstation whose database cannot be reached works from its files: the window starts at
    // once and the status bar says so when the check ends.
    feeder_->check();
    document_->setDecimalSeparator(platform_.decimalSeparator());
    setServiceControlsVisible(false);
    // The settings live in Data.dat in the program folder.
    settings_.setPath(programFolder_ + QStringLiteral("Data.dat"));
    guarded(platform_, [&] {
        // When the file cannot be loaded, only the missing-file message is shown. The language
        // code and service controls stay unchanged, and loadLanguage is not called.
        if (settings_.load()) {
            languageCode_ = settings_.languageCode();
            // The service controls appear only when the service code from the start options
            // matches one the settings file holds.
            if (settings_.hasServiceCode(options_.serviceCode)) setServiceControlsVisible(true);
            loadLanguage();
        } else {
            platform_.showMessage(SettingsFile::missingFileText());
        }
    });
    archive_->showToday();
    // The version panel is set after the settings, replacing the placeholder "V.".
    statusBar_->setPanelText(StatusBar::Panel::Version, versionText());
    // The start state in the language just read: an empty chart, every filter hidden.
    document_->reset();
    archive_->refreshOvens();
    // In the language just read, so that a word about a damaged file is in it.
    memory_->restore(programFolder_, QSize(1117, 830));
}

void MainWindow::setServiceControlsVisible(bool visible) {
    live_->setServiceControlsVisible(visible);
    setPageTabVisible(toolTabs_, serviceTab_, visible);
}

QString MainWindow::versionText() const {
    // The build version is prefixed with "v.".
    return QStringLiteral("v.") + platform_.buildVersion().toString();
}

void MainWindow::loadLanguage() {
    // The program's own texts and Qt's translator are switched first. The language table's lines
    // are loaded after them, and their captions are applied on top.
    applyOwnLanguage(languageCode_);
    // A language file that cannot be used leaves the built-in texts and a note, never blank captions.
    const LanguageTable::ProgramLoad load = language_.loadForProgram(programFolder_, languageCode_);
    applyLanguageCaptions();
    // The note is shown only after the captions are applied, so the window behind it already reads
    // in the language that was kept.
    if (!load.note.isEmpty()) platform_.showMessage(load.note);
}

void MainWindow::applyOwnLanguage(const QString& code) {
    texts::setLanguage(code);
    // Qt's own words (the file dialogs' buttons and labels, edit menus) follow the same choice.
    if (qtWords_) QCoreApplication::removeTranslator(qtWords_.get());
    qtWords_.reset();
    if (texts::polish()) {
        auto words = std::make_unique<QTranslator>();
        // A failed load drops the translator, and Qt's words stay untranslated.
        if (words->load(texts::locale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(words.get());
            qtWords_ = std::move(words);
        }
    }
    cureScheduleButton_->setText(texts::tr("Cure schedule"));
    compareButton_->setText(texts::tr("Compare with …"));
    setPageCaption(centre_, chartTab_, texts::tr("Chart"));
    setPageCaption(centre_, live_->settingsPage(), texts::tr("Oven settings"));
    setPageCaption(centre_, live_->ovenPage(), texts::tr("Oven"));
    absoluteCaption_->setText(texts::tr("Absolute time"));
    compactList_->setText(texts::tr("Compact list"));
    helpButton_->setText(texts::tr("Help"));
    aboutButton_->setText(texts::tr("About the program"));
    memory_->retranslate();
    actions_->retranslate();
    // The save button's tip is rebuilt here, because it comes from texts::tr and not from the
    // language table.
    refreshSaveButton();
    live_->retranslate();
    curePanel_->retranslate();
    compare_->retranslate();
}

void MainWindow::applyLanguageCaptions() {
    auto L = [this](int n) { return language_.line(n); };
    setPageCaption(toolTabs_, exportTab_, L(lang::Export));
    setPageCaption(toolTabs_, mainTab_, L(lang::File));
    setPageCaption(toolTabs_, cycleTab_, L(lang::Cycle));
    setPageCaption(toolTabs_, analysisTab_, L(lang::CycleAnalysis));
    setPageCaption(toolTabs_, languageTab_, L(lang::Language));
    setPageCaption(toolTabs_, inputsTab_, L(lang::InputParameters));
    setPageCaption(toolTabs_, burningTab_, L(lang::DynamicsAndCombustion));
    setPageCaption(toolTabs_, temperatureTab_, L(lang::Temperature));
    importButton_->setText(L(lang::ImportData));
    openButton_->setText(L(lang::OpenFile));
    saveButton_->setText(L(lang::Save));
    archive_->retranslate();
    period_->retranslate();
    trends_->retranslate();
    // The axis titles are set on the document's chart model, so they go with the model.
    document_->chart().setLeftAxisTitle(L(lang::Temperature));
    document_->chart().setBottomAxisTitle(L(lang::Time));
    filters_->retranslate();
}

void MainWindow::switchLanguage(const QString& code) {
    // The code is stored and saved before loading. A failed save is handled inside guarded, and
    // the language is still loaded.
    settings_.setLanguageCode(code);
    languageCode_ = code;
    guarded(platform_, [&] { settings_.save(); });
    loadLanguage();
}

void MainWindow::showRange(const QDate& from, const QDate& to, const QDateTime& timelineFrom,
                           const QDateTime& timelineTo) {
    archive_->showRange(from, to);
    archive_->setTimelineRange(timelineFrom, timelineTo);
    // The range popup is closed only after both the list range and the timeline range are set.
    archive_->closeRangePopup();
}

void MainWindow::openFile(const QString& given) {
    // An empty name, or a live session that is polling, opens nothing and leaves the archive list
    // as it was.
    if (given.isEmpty() || liveSession().polling()) return;
    // A name from the command line is relative to where the program started; the list, the
    // recent files and a later reload need the whole path.
    const QString path = QFileInfo(given).absoluteFilePath();
    archive_->showChosenFile(path);
    // The name is the file's complete base name. "/data/run.2.csv" gives "run.2".
    loadCycle(path, static_cast<int>(cycle::FileForm::Chosen), QFileInfo(path).completeBaseName());
    // Only a path that is an existing file goes into the recent files. The load above is tried
    // either way.
    if (QFileInfo(path).isFile()) memory_->fileOpened(path);
}

void MainWindow::loadCycle(const QString& path, int form, const QString& name) {
    // A cycle is never loaded under the readings of a live session still coming in.
    if (liveSession().polling()) return;
    // The left column switches to the archive before loading, even when the load then fails.
    showArchiveView(true);
    guarded(platform_, [&] {
        // The checkbox is read on every load, so a reload after toggling it draws the other time
        // axis.
        document_->setAbsoluteTime(absoluteTime_->isChecked());
        document_->load(path, static_cast<cycle::FileForm>(form), name);
    });
}

void MainWindow::showArchiveView(bool archive) {
    leftColumn_->setCurrentWidget(archive ? static_cast<QWidget*>(archive_)
                                          : static_cast<QWidget*>(live_->channelList()));
    // Compare is enabled only in the archive view. The polling handler also disables it while
    // readings come in.
    compareButton_->setEnabled(archive);
}

void MainWindow::showCycle() {
    const cycle::StatisticsPanel& panel = document_->statistics();
    // The footer picture is passed only when the statistics show the Footer mark. Otherwise an
    // empty string clears it.
    archive_->setFooterPicture(panel.isShown(cycle::Mark::Footer) ? panel.footerPicture : QString());
    toolTabs_->setEnabled(panel.toolTabsEnabled);
    refreshSaveButton();
}

void MainWindow::refreshSaveButton() {
    // The enabled state and the tip both come from one canSave answer, so they never disagree.
    const bool can = export_->canSave();
    saveButton_->setEnabled(can);
    saveButton_->setToolTip(can ? texts::tr("Save the cycle on screen as a spreadsheet, picture, protocol or "
                                            "report (Ctrl+S)")
                                : ExportAction::nothingToSaveText());
}

} // namespace zunel::ui
