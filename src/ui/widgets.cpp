/*
 * Provides the window's status bar, a list with a bold header and a footer, the list of a cycle
 * chart's series filters, and a small progress dialog. The status bar holds four label panels,
 * addressed by the Panel value as index. The filter list builds one row per entry of the filter
 * item design in order, so row i stands for filter item i; show() then brings the rows' captions,
 * visibility, check states and colour swatches in line with the filters and the chart. Clicks on
 * checkable rows are reported through itemCheckClicked, but changes made by show() are not.
 */
#include "ui/widgets.h"

#include "cycle/filteritems.h"
#include "cycle/filters.h"
#include "chartview/pictures.h"
#include "cycle/chartmodel.h"

#include <QPainter>
#include <QVBoxLayout>

namespace zunel::ui {

namespace {
// Holds the colour a row's swatch was drawn in, so show() redraws the icon only when the colour
// changes and swatch() can answer without reading the icon.
constexpr int SwatchRole = Qt::UserRole + 20;
}

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent) {
    setSizeGripEnabled(false);
    const int widths[] = {200, 70, 250, 50};
    for (int i = 0; i < 4; ++i) {
        auto* panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("DolnyBarPanel%1").arg(i));
        panel->setMinimumWidth(widths[i]);
        // The version, the link's state and the note of an index that cannot be reached (naming the
        // database) may run long; the first panel keeps its width.
        panel->setMaximumWidth(i == 0 ? widths[i] : 16777215);
        addWidget(panel);
        panels_.append(panel);
    }
}

void StatusBar::setPanelText(Panel panel, const QString& text) {
    // Panel values are used as indexes into the four panels, so they must lie from 0 to 3.
    panels_[static_cast<int>(panel)]->setText(text);
}

void StatusBar::setPanelToolTip(Panel panel, const QString& text) {
    panels_[static_cast<int>(panel)]->setToolTip(text);
}

void StatusBar::setPanelColour(Panel panel, const QColor& colour) {
    QPalette p = palette();
    // An invalid colour leaves the bar's own palette, which returns the panel to the default text
    // colour.
    if (colour.isValid()) p.setColor(QPalette::WindowText, colour);
    panels_[static_cast<int>(panel)]->setPalette(p);
}

QString StatusBar::panelText(Panel panel) const {
    return panels_[static_cast<int>(panel)]->text();
}

HeaderedList::HeaderedList(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    header_ = new QLabel(this);
    header_->setObjectName(QStringLiteral("header"));
    header_->setStyleSheet(QStringLiteral("font-weight: bold; padding: 3px;"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("items"));
    footer_ = new QLabel(this);
    footer_->setObjectName(QStringLiteral("footer"));
    footer_->setStyleSheet(QStringLiteral("padding: 3px;"));
    layout->addWidget(header_);
    // Only the list takes extra height; header and footer keep their natural height.
    layout->addWidget(list_, 1);
    layout->addWidget(footer_);
}

FilterListBox::FilterListBox(QWidget* parent) : HeaderedList(parent) {
    setFooterVisible(false);
    list()->setSelectionMode(QAbstractItemView::NoSelection);
    for (const auto& design : cycle::filterItemDesign()) {
        auto* item = new QListWidgetItem(QString::fromUtf16(design.caption), list());
        switch (design.kind) {
        case cycle::FilterKind::Header: {
            QFont f = item->font();
            f.setBold(true);
            item->setFont(f);
            // Header rows are bold and carry no check box, so they never emit itemCheckClicked.
            item->setFlags(Qt::ItemIsEnabled);
            break;
        }
        case cycle::FilterKind::Check:
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
            break;
        case cycle::FilterKind::Plain:
            item->setFlags(Qt::ItemIsEnabled);
            break;
        }
    }
    connect(list(), &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // showing_ keeps show()'s own changes from being reported as user clicks; only checkable
        // rows are reported, with their row and new state.
        if (!showing_ && (item->flags() & Qt::ItemIsUserCheckable))
            Q_EMIT itemCheckClicked(list()->row(item), item->checkState() == Qt::Checked);
    });
}

namespace {
QIcon swatchIcon(const QColor& colour) {
    QPixmap square(12, 12);
    square.fill(colour);
    QPainter p(&square);
    p.setPen(QColor(0x60, 0x60, 0x60));
    // The pen draws the outer pixel ring of the 12-by-12 square, a grey border around the colour.
    p.drawRect(0, 0, 11, 11);
    return QIcon(square);
}
} // namespace

void FilterListBox::show(const cycle::SeriesFilters& filters, const cycle::ChartModel* chart) {
    showing_ = true;
    // Rows beyond the shorter of the two counts are left as they are.
    for (int i = 0; i < filters.count() && i < list()->count(); ++i) {
        const cycle::FilterItem& f = filters.item(i);
        QListWidgetItem* it = list()->item(i);
        // Setting only what differs avoids needless repaints and item changes when show() runs on
        // every update.
        if (it->text() != f.caption) it->setText(f.caption);
        // Without a chart the series is -1, so the check below stops before chart is used; a
        // negative series from swatchSeriesOfItem likewise means the row has no swatch.
        const int series = chart ? cycle::SeriesFilters::swatchSeriesOfItem(i) : -1;
        if (series >= 0 && series < chart->seriesCount()) {
            const cycle::Series& s = chart->series(series);
            if (s.kind == cycle::SeriesKind::Bubble) {
                // Burner events are drawn as the pictures of their states, not in a colour: the
                // row shows the picture, so it is not read as one more red line.
                if (it->icon().isNull())
                    it->setIcon(QIcon(QPixmap::fromImage(chartview::pictures::burnerState(
                        static_cast<int>(chartview::pictures::BurnerState::Burning), QSize(16, 16)))));
            } else if (const QColor colour = QColor(QRgb(s.drawnColour()));
                       it->data(SwatchRole).value<QColor>() != colour) {
                it->setData(SwatchRole, colour);
                it->setIcon(swatchIcon(colour));
            }
        }
        it->setHidden(!f.visible);
        // Only check rows get a check state; setting one on other rows would add a check box to
        // them.
        if (f.kind == cycle::FilterKind::Check)
            it->setCheckState(f.checked ? Qt::Checked : Qt::Unchecked);
    }
    showing_ = false;
}

QColor FilterListBox::swatch(int item) const {
    const auto* it = list()->item(item);
    // An out-of-range row or one without a stored colour gives an invalid colour.
    return it ? it->data(SwatchRole).value<QColor>() : QColor();
}

bool FilterListBox::hasSwatch(int item) const {
    const auto* it = list()->item(item);
    return it && !it->icon().isNull();
}

QString FilterListBox::caption(int item) const {
    const auto* it = list()->item(item);
    return it ? it->text() : QString();
}

bool FilterListBox::isItemVisible(int item) const {
    const auto* it = list()->item(item);
    return it && !it->isHidden();
}

bool FilterListBox::isChecked(int item) const {
    const auto* it = list()->item(item);
    // Rows without a check box count as unchecked whatever their state.
    return it && (it->flags() & Qt::ItemIsUserCheckable) && it->checkState() == Qt::Checked;
}

void FilterListBox::click(int item) {
    auto* it = list()->item(item);
    // Toggling outside show() fires itemChanged, so a programmatic click is reported through
    // itemCheckClicked just like a user's.
    if (it && (it->flags() & Qt::ItemIsUserCheckable))
        it->setCheckState(it->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

ProgressDialog::ProgressDialog(QWidget* parent) : QDialog(parent) {
    // Modeless, so the window stays usable while it shows; the bar takes percentages from 0 to
    // 100.
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    text_ = new QLabel(this);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    layout->addWidget(text_);
    layout->addWidget(bar_);
    resize(320, 90);
}

} // namespace zunel::ui
