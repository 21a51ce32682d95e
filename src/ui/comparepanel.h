#pragma once

#include "analysis/overlay.h"

#include <QGroupBox>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

namespace zunel {
class LanguageTable;
class Platform;
} // namespace zunel
namespace zunel::chartview {
class ChartView;
}

namespace zunel::ui {

class CycleDocument;

// Comparison with a reference cycle drawn over the cycle on screen. The reference is the user's
// choice and stays over every cycle loaded after it, aligned anew to each, until it is removed
// or the live view takes the chart; its alignment belongs to the cycle on screen.
class ComparePanel : public QGroupBox {
    Q_OBJECT
public:
    ComparePanel(Platform& platform, CycleDocument& document, chartview::ChartView& chart,
                 const LanguageTable& language, QWidget* parent);

    // Shows the panel at `at`, and the file dialog when nothing is compared yet.
    void open(const QPoint& at, const QString& folder);
    // Reads a reference cycle (archived or as the controller wrote it) and draws it over.
    void chooseFile(const QString& path, QChar decimalSeparator);
    void remove();
    bool comparing() const { return reference_.has_value(); }
    void retranslate();

private:
    // Draws the reference over the chart as the panel says; the reason it cannot goes into the
    // panel and, when asked for, into an Error.
    void update(bool reportProblem);

    Platform& platform_;
    CycleDocument& document_;
    chartview::ChartView& chart_;
    const LanguageTable& language_;
    QString folder_;
    QChar separator_ = u'.';
    std::optional<analysis::OverlayCycle> reference_;
    QString referenceName_, problem_;
    QLabel *info_, *alignLabel_;
    QComboBox* alignCombo_;
    QPushButton *chooseButton_, *removeButton_;
};

} // namespace zunel::ui
