#pragma once

#include "plantindex/plantindex.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QCustomPlot;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;

namespace zunel {
class Platform;
}

namespace zunel::ui {

// "Trendy": one point per cycle of the chosen ovens over a date range, with the centre line and
// the control limits of a baseline range and the points beyond them marked; a click on a point
// opens that cycle. Under it, the search of the plant's index across ovens. The index is brought
// in line with the files on a worker thread under a progress dialog; a database that cannot be
// reached leaves the page saying so, and the rest of the window works from the files as always.
class TrendPage : public QWidget {
    Q_OBJECT
public:
    TrendPage(Platform& platform, QWidget* parent);
    ~TrendPage() override;

    // The program folder (with a trailing slash) whose index and schedules the page uses.
    void setProgramFolder(const QString& folder);
    // Updates the index from the files, then lists the ovens and schedules.
    void refreshIndex();
    // Draws the trend of the chosen ovens, range, measure and baseline.
    void showTrend();
    // Lists the cycles the search fields ask for.
    void search();
    // Captions and tips in the program's language.
    void retranslate();
    // Opens the cycle of the trend's point i (its index in trend().points).
    void openPoint(int i);

    const plantindex::Trend& trend() const { return trend_; }
    QCustomPlot* chart() const { return chart_; }
    // What the page says of the index: its cycles, or why it cannot be reached.
    QString indexState() const;

Q_SIGNALS:
    void cycleChosen(const QString& path, const QString& name);
    // The index could not be reached (why), or could again (empty).
    void indexUnreachable(const QString& text);

private:
    plantindex::PlantIndex* index();
    void setUnreachable(const QString& text);
    QString pathOf(const QString& oven, const QString& file) const;
    void draw();

    Platform& platform_;
    QString programFolder_;
    plantindex::IndexSettings settings_;
    std::unique_ptr<plantindex::PlantIndex> index_;
    QVector<analysis::CureSchedule> schedules_;
    plantindex::Trend trend_;
    QString unreachable_;

    QLabel* labels_[6];
    QListWidget* ovens_;
    QDateEdit *from_, *to_, *baselineFrom_, *baselineTo_;
    QComboBox *measure_, *schedule_;
    QPushButton *showButton_, *indexButton_;
    QCustomPlot* chart_;
    QLabel* summary_;
    QComboBox* verdict_;
    QLineEdit *batch_, *product_, *text_;
    QPushButton* searchButton_;
    QTreeWidget* results_;
};

} // namespace zunel::ui
