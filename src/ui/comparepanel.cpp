/*
 * Lets the user pick a reference cycle from a CSV file and draws it as overlay curves over the
 * cycle on screen, aligned at its start or where it reaches the set point. The panel keeps the
 * reference, its file name and the last problem. A new file, a new alignment, a removal or a
 * replaced document each end in update, which clears the chart's overlay, redraws it and rebuilds
 * the panel's texts through retranslate. When the document turns live, the reference is dropped
 * and the panel hidden. Only the user's own changes turn a failed overlay into an Error; a
 * replaced document just shows the reason in the panel.
 */
#include "ui/comparepanel.h"

#include "analysis/cursors.h"
#include "archive/importer.h"
#include "chartview/chartview.h"
#include "shell/texts.h"
#include "ui/cycledocument.h"
#include "ui/widgetkit.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace zunel::ui {

ComparePanel::ComparePanel(Platform& platform, CycleDocument& document, chartview::ChartView& chart,
                           const LanguageTable& language, QWidget* parent)
    : QGroupBox(parent), platform_(platform), document_(document), chart_(chart), language_(language) {
    setObjectName(QStringLiteral("ComparePanel"));
    QGridLayout* form = makeFloating(this);
    info_ = label(this, "CompareInfo", QString());
    info_->setWordWrap(true);
    info_->setMinimumWidth(300);
    form->addWidget(info_, 0, 0, 1, 2);
    alignLabel_ = label(this, "CompareAlignLabel", QString());
    alignCombo_ = named<QComboBox>(this, "CompareAlignCombo");
    // The two texts are set in retranslate; index 0 stands for Start and index 1 for SetPoint, the
    // order update reads back.
    alignCombo_->addItems({QString(), QString()}); // OverlayAlign::Start, OverlayAlign::SetPoint
    alignLabel_->setBuddy(alignCombo_);
    form->addWidget(alignLabel_, 1, 0);
    form->addWidget(alignCombo_, 1, 1);
    chooseButton_ = button(this, "CompareChooseButton", QString());
    removeButton_ = button(this, "CompareRemoveButton", QString());
    form->addWidget(chooseButton_, 2, 0);
    form->addWidget(removeButton_, 2, 1);
    // A new alignment redraws at once and reports a failure as an Error handed to guarded, since
    // the user asked for it.
    connect(alignCombo_, &QComboBox::currentIndexChanged, this,
            [this] { guarded(platform_, [this] { update(true); }); });
    connect(chooseButton_, &QPushButton::clicked, this, [this] {
        const QString fileName = QFileDialog::getOpenFileName(
            this, texts::tr("Choose the cycle to compare with"), folder_, QStringLiteral("csv (*.csv)"));
        // A cancelled dialog gives an empty name and leaves the reference as it was; the decimal
        // separator of the last chosen file is used again.
        if (!fileName.isEmpty()) chooseFile(fileName, separator_);
    });
    connect(removeButton_, &QPushButton::clicked, this, &ComparePanel::remove);
    connect(&document_, &CycleDocument::replaced, this, [this] {
        if (document_.live()) {
            // The live chart is compared with nothing: its time axis is the readings', not a cycle's.
            reference_.reset();
            referenceName_.clear();
            hide();
        }
        // update(false): a new cycle the reference cannot be aligned to only shows why in the
        // panel, it raises nothing.
        update(false);
    });
    retranslate();
    hide();
}

void ComparePanel::retranslate() {
    setTitle(texts::tr("Compare with …"));
    alignLabel_->setText(texts::tr("Align at"));
    alignCombo_->setItemText(0, texts::tr("the start"));
    alignCombo_->setItemText(1, texts::tr("reaching the set point"));
    chooseButton_->setText(texts::tr("Choose a cycle…"));
    removeButton_->setText(texts::tr("Remove the overlay"));
    // The info is one line naming the reference, plus the last update's problem on a second line
    // when there is one.
    QStringList info{reference_ ? texts::tr("Compared with: %1").arg(referenceName_)
                                : texts::tr("Nothing to compare with yet.")};
    if (!problem_.isEmpty()) info.append(problem_);
    info_->setText(info.join(u'\n'));
    removeButton_->setEnabled(reference_.has_value());
}

void ComparePanel::open(const QPoint& at, const QString& folder) {
    // In live mode the panel does not open, matching the replaced handler that hides it.
    if (document_.live()) return;
    folder_ = folder;
    adjustSize();
    showFloating(this, at);
    // With no reference yet, the file dialog opens at once, starting in folder_.
    if (!reference_) chooseButton_->click();
}

void ComparePanel::chooseFile(const QString& path, QChar decimalSeparator) {
    // Kept so the next file chosen from the dialog is read with the same separator.
    separator_ = decimalSeparator;
    guarded(platform_, [&] {
        std::optional<analysis::OverlayCycle> cycle;
        runBesideWindow([&] {
            // As the file dialog's load reads it: an archived cycle or one as the controller wrote it.
            cycle = analysis::loadOverlayCycle(archive::readChosenFile(path, decimalSeparator), language_);
        });
        // The reference and its name are assigned only after the load returns, so a read that
        // throws leaves the previous ones in place.
        reference_ = std::move(cycle);
        referenceName_ = QFileInfo(path).completeBaseName();
        update(true);
    });
}

void ComparePanel::remove() {
    reference_.reset();
    referenceName_.clear();
    update(false);
}

void ComparePanel::update(bool reportProblem) {
    // The old overlay goes first, so a failed or absent comparison leaves no curves from an
    // earlier one.
    chart_.clearOverlay();
    problem_.clear();
    if (reference_ && document_.hasCycle()) {
        const auto align = alignCombo_->currentIndex() == 1 ? analysis::OverlayAlign::SetPoint
                                                            : analysis::OverlayAlign::Start;
        try {
            for (const analysis::OverlayCurve& c : analysis::overlayCurves(
                     document_.chart(), analysis::sampleClock(document_.lines()), *reference_, align))
                chart_.addOverlayCurve(c.index, c.xs, c.ys);
        } catch (const Error& e) {
            problem_ = e.text();
        }
    }
    retranslate();
    chart_.replot();
    // Thrown after retranslate and replot, so the panel and the chart already show the outcome
    // when the Error leaves.
    if (reportProblem && !problem_.isEmpty()) throw Error(problem_);
}

} // namespace zunel::ui
