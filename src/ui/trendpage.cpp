#include "ui/trendpage.h"

#include "archive/summaries.h"
#include "chartview/qcp.h"
#include "shell/error.h"
#include "shell/numbers.h"
#include "shell/platform.h"
#include "shell/texts.h"
#include "ui/widgetkit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zunel::ui {

namespace {

// One colour per oven, so several ovens on one chart stay apart; beyond the limits is red.
const QColor kOvenColours[] = {QColor(0, 90, 170),   QColor(0, 140, 70),  QColor(150, 90, 0),
                               QColor(110, 50, 160), QColor(0, 130, 140), QColor(90, 90, 90)};
const QColor kFlagged(220, 0, 0);

QDateEdit* dateEdit(QWidget* parent, const char* name, const QDate& date) {
    auto* e = named<QDateEdit>(parent, name, date);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // The whole date readable, with room for the calendar's arrow.
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("2026-12-31")) + 36);
    return e;
}

double chartTime(const QDateTime& t) {
    return static_cast<double>(t.toSecsSinceEpoch());
}

} // namespace

TrendPage::TrendPage(Platform& platform, QWidget* parent) : QWidget(parent), platform_(platform) {
    setObjectName(QStringLiteral("TrendyPage"));
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(4, 4, 4, 4);

    // The trend's choices: ovens on the left, range, measure and baseline beside them.
    auto* choices = new QHBoxLayout;
    ovens_ = named<QListWidget>(this, "TrendOvens");
    ovens_->setMaximumHeight(90);
    ovens_->setMaximumWidth(160);
    choices->addWidget(ovens_);
    auto* form = new QGridLayout;
    const QDate today = platform_.today();
    from_ = dateEdit(this, "TrendFrom", today.addYears(-1));
    to_ = dateEdit(this, "TrendTo", today);
    baselineFrom_ = dateEdit(this, "TrendBaselineFrom", today.addYears(-1));
    baselineTo_ = dateEdit(this, "TrendBaselineTo", today.addYears(-1).addMonths(1));
    measure_ = named<QComboBox>(this, "TrendMeasure");
    for (const QString& word : plantindex::measureWords())
        measure_->addItem(QString(), word);
    schedule_ = named<QComboBox>(this, "TrendSchedule");
    for (QLabel*& l : labels_)
        l = new QLabel(this);
    // Two rows of three captioned fields: the range and the measure, then the baseline and the schedule.
    QWidget* const fields[] = {from_, to_, measure_, baselineFrom_, baselineTo_, schedule_};
    for (int i = 0; i < 6; ++i) {
        form->addWidget(labels_[i], i / 3, i % 3 * 2);
        form->addWidget(fields[i], i / 3, i % 3 * 2 + 1);
    }
    showButton_ = button(this, "TrendShowButton", QString());
    indexButton_ = button(this, "TrendIndexButton", QString());
    form->addWidget(showButton_, 0, 6);
    form->addWidget(indexButton_, 1, 6);
    choices->addLayout(form, 1);
    rows->addLayout(choices);

    chart_ = named<QCustomPlot>(this, "TrendChart");
    chart_->setMinimumHeight(220);
    auto ticker = QSharedPointer<QCPAxisTickerDateTime>::create();
    ticker->setDateTimeFormat(QStringLiteral("yyyy-MM-dd"));
    ticker->setDateTimeSpec(Qt::UTC);
    chart_->xAxis->setTicker(ticker);
    rows->addWidget(chart_, 3);
    summary_ = named<QLabel>(this, "TrendSummary", QString());
    summary_->setWordWrap(true);
    rows->addWidget(summary_);

    // The search: the range above, across every oven unless some are ticked.
    auto* find = new QHBoxLayout;
    verdict_ = named<QComboBox>(this, "SearchVerdict");
    for (const char* v : {"", "ok", "under", "over"})
        verdict_->addItem(QString(), QString::fromLatin1(v));
    product_ = named<QLineEdit>(this, "SearchProduct");
    batch_ = named<QLineEdit>(this, "SearchBatch");
    text_ = named<QLineEdit>(this, "SearchText");
    searchButton_ = button(this, "SearchButton", QString());
    for (QWidget* w :
         {static_cast<QWidget*>(verdict_), static_cast<QWidget*>(product_), static_cast<QWidget*>(batch_),
          static_cast<QWidget*>(text_), static_cast<QWidget*>(searchButton_)})
        find->addWidget(w);
    rows->addLayout(find);
    results_ = named<QTreeWidget>(this, "SearchResults");
    results_->setRootIsDecorated(false);
    rows->addWidget(results_, 2);

    // A page of its own makes no demand on the window's width: the archive column keeps its share.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    retranslate();

    connect(showButton_, &QPushButton::clicked, this,
            [this] { guarded(platform_, [this] { showTrend(); }); });
    connect(indexButton_, &QPushButton::clicked, this,
            [this] { guarded(platform_, [this] { refreshIndex(); }); });
    connect(searchButton_, &QPushButton::clicked, this, [this] { guarded(platform_, [this] { search(); }); });
    connect(text_, &QLineEdit::returnPressed, searchButton_, &QPushButton::click);
    connect(chart_, &QCustomPlot::plottableClick, this,
            [this](QCPAbstractPlottable* plottable, int dataIndex, QMouseEvent*) {
                const QVariant points = plottable->property("points");
                if (!points.isValid()) return;
                const QList<int> indices = points.value<QList<int>>();
                if (dataIndex >= 0 && dataIndex < indices.size()) openPoint(indices.at(dataIndex));
            });
    connect(results_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        Q_EMIT cycleChosen(pathOf(item->text(0), item->text(1)), QFileInfo(item->text(1)).completeBaseName());
    });
}

TrendPage::~TrendPage() = default;

void TrendPage::retranslate() {
    const char* captions[] = {"From", "To", "Measure", "Baseline from", "to", "Cure schedule"};
    for (int i = 0; i < 6; ++i)
        labels_[i]->setText(texts::tr(captions[i]));
    showButton_->setText(texts::tr("Show trend"));
    indexButton_->setText(texts::tr("Update index"));
    searchButton_->setText(texts::tr("Search"));
    for (int i = 0; i < measure_->count(); ++i)
        measure_->setItemText(
            i, plantindex::measureTitle(*plantindex::measureNamed(measure_->itemData(i).toString())));
    const char* verdicts[] = {"any verdict", "cured", "under-cured", "over-baked"};
    for (int i = 0; i < 4; ++i)
        verdict_->setItemText(i, texts::tr(verdicts[i]));
    product_->setPlaceholderText(texts::tr("Product or part"));
    batch_->setPlaceholderText(texts::tr("Paint batch"));
    text_->setPlaceholderText(texts::tr("Text in notes"));
    results_->setHeaderLabels({texts::tr("Oven"), texts::tr("File"), texts::tr("Start"), texts::tr("Verdict"),
                               texts::tr("Cure [%]"), texts::tr("Max T1 [°C]"), texts::tr("Product or part"),
                               texts::tr("Paint batch")});
    const std::pair<QWidget*, const char*> tips[] = {
        {ovens_, "The ovens on the trend and in the search; none ticked searches every oven"},
        {measure_, "What each cycle's point shows"},
        {schedule_, "The cure schedule the cure, the verdict and Cpk are taken under"},
        {showButton_,
         "One point per cycle of the range, with the baseline's centre line and limits (mean ± 3σ)"},
        {indexButton_, "Reads new and changed cycle files into the index and drops removed ones"},
        {verdict_, "Only cycles of this verdict under the cure schedule"},
        {searchButton_, "Lists the range's cycles that match; a double click opens one"},
        {chart_, "A click on a point opens its cycle; red points lie beyond the limits"},
    };
    for (const auto& [widget, tip] : tips)
        widget->setToolTip(texts::tr(tip));
    if (!trend_.points.isEmpty()) draw();
}

void TrendPage::setProgramFolder(const QString& folder) {
    programFolder_ = folder;
    index_.reset();
    settings_ = plantindex::readIndexSettings(folder);
    schedules_ = plantindex::programSchedules(folder);
    schedule_->clear();
    for (const analysis::CureSchedule& s : schedules_)
        schedule_->addItem(s.name);
    ovens_->clear();
    for (const QString& oven : archive::listOvens(settings_.archiveFolder)) {
        auto* item = new QListWidgetItem(oven, ovens_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(ovens_->count() == 1 ? Qt::Checked : Qt::Unchecked);
    }
}

plantindex::PlantIndex* TrendPage::index() {
    if (index_) return index_.get();
    try {
        auto index = std::make_unique<plantindex::PlantIndex>(settings_);
        index->open();
        index_ = std::move(index);
        setUnreachable({});
    } catch (const Error& e) {
        setUnreachable(e.text());
    }
    return index_.get();
}

void TrendPage::setUnreachable(const QString& text) {
    if (text == unreachable_) return;
    unreachable_ = text;
    if (!text.isEmpty())
        summary_->setText(
            texts::tr("The cycle index cannot be reached; the archive works from its files. %1").arg(text));
    Q_EMIT indexUnreachable(text);
}

QString TrendPage::indexState() const {
    return summary_->text();
}

void TrendPage::refreshIndex() {
    if (!index()) return;
    plantindex::UpdateResult result;
    const plantindex::IndexSettings settings = settings_;
    const QVector<analysis::CureSchedule> schedules = schedules_;
    const QDate today = platform_.today();
    // The worker has a connection of its own: a connection belongs to the thread that opened it.
    runWithProgress(this, "TrendIndexProgress", texts::tr("Updating the cycle index …"),
                    [&](const WorkProgress& progress) {
                        plantindex::PlantIndex worker(settings);
                        worker.open();
                        result = worker.update(schedules, today, false, progress);
                    });
    for (const QString& m : result.messages)
        platform_.showMessage(m);
    summary_->setText(texts::tr("Cycle index: %1 cycles (%2 new, %3 changed, %4 removed).")
                          .arg(index()->cycleCount())
                          .arg(result.added)
                          .arg(result.changed)
                          .arg(result.removed));
}

QString TrendPage::pathOf(const QString& oven, const QString& file) const {
    return QDir(settings_.archiveFolder + oven).filePath(file);
}

void TrendPage::showTrend() {
    if (!index()) return;
    plantindex::TrendQuery q;
    for (int i = 0; i < ovens_->count(); ++i)
        if (ovens_->item(i)->checkState() == Qt::Checked) q.ovens.append(ovens_->item(i)->text());
    q.from = from_->date();
    q.to = to_->date();
    q.measure = *plantindex::measureNamed(measure_->currentData().toString());
    q.baselineFrom = baselineFrom_->date();
    q.baselineTo = baselineTo_->date();
    if (schedule_->currentIndex() >= 0) q.schedule = schedules_.value(schedule_->currentIndex());
    trend_ = plantindex::runTrend(*index(), q);
    draw();
}

void TrendPage::draw() {
    chart_->clearGraphs();
    chart_->clearItems();
    QStringList ovens;
    for (const plantindex::TrendPoint& p : trend_.points)
        if (!ovens.contains(p.oven)) ovens.append(p.oven);
    for (int o = 0; o < ovens.size(); ++o) {
        QCPGraph* g = chart_->addGraph();
        g->setName(ovens.at(o));
        g->setLineStyle(QCPGraph::lsNone);
        g->setScatterStyle(
            QCPScatterStyle(QCPScatterStyle::ssDisc, kOvenColours[o % std::size(kOvenColours)], 6));
        QList<int> indices;
        for (int i = 0; i < trend_.points.size(); ++i) {
            if (trend_.points.at(i).oven != ovens.at(o)) continue;
            g->addData(chartTime(trend_.points.at(i).start), trend_.points.at(i).value);
            indices.append(i);
        }
        g->setProperty("points", QVariant::fromValue(indices));
    }
    if (!trend_.flagged.isEmpty()) {
        QCPGraph* g = chart_->addGraph();
        g->setName(texts::tr("Beyond the limits"));
        g->setLineStyle(QCPGraph::lsNone);
        g->setScatterStyle(
            QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(kFlagged, 2), QBrush(kFlagged), 10));
        QList<int> indices;
        for (int i : trend_.flagged) {
            g->addData(chartTime(trend_.points.at(i).start), trend_.points.at(i).value);
            indices.append(i);
        }
        g->setProperty("points", QVariant::fromValue(indices));
    }
    chart_->rescaleAxes();
    if (trend_.limits) {
        // The axis reaches the limits, so lines beyond every point still show.
        QCPRange y = chart_->yAxis->range();
        y.expand(trend_.limits->lower);
        y.expand(trend_.limits->upper);
        chart_->yAxis->setRange(y);
        const struct {
            double value;
            Qt::PenStyle style;
        } lines[] = {{trend_.limits->centre, Qt::SolidLine},
                     {trend_.limits->lower, Qt::DashLine},
                     {trend_.limits->upper, Qt::DashLine}};
        for (const auto& l : lines) {
            auto* line = new QCPItemStraightLine(chart_);
            line->point1->setCoords(0, l.value);
            line->point2->setCoords(1, l.value);
            line->setPen(QPen(QColor(0, 150, 0), 1, l.style));
        }
    }
    chart_->yAxis->scaleRange(1.1, chart_->yAxis->range().center());
    chart_->xAxis->scaleRange(1.05, chart_->xAxis->range().center());
    chart_->yAxis->setLabel(plantindex::measureTitle(trend_.measure));
    chart_->replot();

    QString text = texts::tr("%1 cycles").arg(trend_.points.size());
    if (trend_.limits) {
        text += QStringLiteral("; ") +
                texts::tr("centre %1, limits %2 … %3 (baseline of %4 cycles); %5 beyond")
                    .arg(num::formatFixed2(trend_.limits->centre), num::formatFixed2(trend_.limits->lower),
                         num::formatFixed2(trend_.limits->upper))
                    .arg(trend_.limits->count)
                    .arg(trend_.flagged.size());
    } else {
        text += QStringLiteral("; ") + texts::tr("the baseline holds too few cycles for limits");
    }
    if (trend_.cpk) text += QStringLiteral("; Cpk %1").arg(num::formatFixed2(*trend_.cpk));
    summary_->setText(text);
}

void TrendPage::openPoint(int i) {
    if (i < 0 || i >= trend_.points.size()) return;
    const plantindex::TrendPoint& p = trend_.points.at(i);
    Q_EMIT cycleChosen(pathOf(p.oven, p.file), QFileInfo(p.file).completeBaseName());
}

void TrendPage::search() {
    if (!index()) return;
    plantindex::SearchQuery q;
    q.from = from_->date();
    q.to = to_->date();
    for (int i = 0; i < ovens_->count(); ++i)
        if (ovens_->item(i)->checkState() == Qt::Checked) q.ovens.append(ovens_->item(i)->text());
    q.verdict = verdict_->currentData().toString();
    q.schedule = schedule_->currentText();
    q.product = product_->text().trimmed();
    q.batch = batch_->text().trimmed();
    q.text = text_->text().trimmed();
    results_->clear();
    for (const plantindex::IndexedCycle& c : index()->find(q)) {
        auto* item = new QTreeWidgetItem(results_);
        item->setText(0, c.oven);
        item->setText(1, c.file);
        item->setText(2, c.start.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
        item->setText(3, c.verdict);
        item->setText(4, c.cure ? num::formatFixed2(*c.cure) : QString());
        item->setText(5, c.maxT1 ? num::formatFixed2(*c.maxT1) : QString());
        item->setText(6, c.fields.product);
        item->setText(7, c.fields.batch);
    }
    results_->header()->resizeSections(QHeaderView::ResizeToContents);
}

} // namespace zunel::ui
