#pragma once

#include "plantindex/plantindex.h"
#include "report/exportcycle.h"
#include "shell/latestwork.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QCustomPlot;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTreeWidget;

namespace zunel {
class Platform;
}

namespace zunel::ui {

// "Trendy": one point per cycle of the chosen ovens over a date range, with the centre line and
// the control limits of a baseline range and the points beyond them marked; a click on a point
// opens that cycle. Under it, the search of the plant's index across ovens.
//
// Everything the index does runs on a worker with a connection of its own (a connection belongs
// to the thread that opened it): opening it, bringing it in line with the files, the trend and
// the search. A bar on the page shows the work, the window answers all along, and newer work
// replaces older. A database that cannot be reached leaves the page saying so, and the rest of
// the window works from the files as always.
class TrendPage : public QWidget {
    Q_OBJECT
public:
    TrendPage(Platform& platform, QWidget* parent);
    ~TrendPage() override;

    // The program folder (with a trailing slash) whose index and schedules the page uses.
    void setProgramFolder(const QString& folder);
    // Updates the index from the files, then lists the ovens.
    void refreshIndex();
    // Draws the trend of the chosen ovens, range, measure and baseline; an index not yet brought
    // in line with the files since the program folder was set is brought in line first.
    void showTrend();
    // Lists the cycles the search fields ask for.
    void search();
    // Captions and tips in the program's language.
    void retranslate();
    // Opens the cycle of the trend's point i (its index in trend().points).
    void openPoint(int i);
    // Asks for a file name and type, then saves the trend shown.
    void askAndExport();
    // Saves the trend shown as kind (CSV or workbook) under the typed name, as the save dialog does.
    void exportTrend(report::ExportKind kind, const QString& name);

    const plantindex::Trend& trend() const { return trend_; }
    QCustomPlot* chart() const { return chart_; }
    // What the page says of the index: its cycles, or why it cannot be reached.
    QString indexState() const;
    // Work on the index is under way.
    bool busy() const { return work_.running(); }

Q_SIGNALS:
    void cycleChosen(const QString& path, const QString& name);
    // The index could not be reached (why), or could again (empty).
    void indexUnreachable(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // What a piece of work does with the open index on the worker; what it returns runs on the
    // window's thread afterwards.
    using IndexTask =
        std::function<std::function<void()>(plantindex::PlantIndex& index, const QStringList& ovens)>;
    // Opens the index on a worker, brings it in line with the files when asked (or when it was
    // not yet since the program folder was set), lists its ovens and runs task.
    void startWork(const QString& text, bool update, IndexTask task);
    void setBusy(const QString& text);
    void setUnreachable(const QString& text);
    void listOvens(const QStringList& ovens);
    QStringList checkedOvens() const;
    QString pathOf(const QString& oven, const QString& file) const;
    void draw();
    void showEmptyState();

    Platform& platform_;
    QString programFolder_;
    plantindex::IndexSettings settings_;
    QVector<analysis::CureSchedule> schedules_;
    bool indexInLine_ = false; // brought in line with the files since the folder was set
    plantindex::Trend trend_;
    plantindex::TrendQuery shownQuery_;
    QString unreachable_;

    QLabel* labels_[6];
    QListWidget* ovens_;
    QDateEdit *from_, *to_, *baselineFrom_, *baselineTo_;
    QComboBox *measure_, *schedule_;
    QPushButton *showButton_, *indexButton_, *exportButton_;
    QStackedWidget* chartStack_;
    QLabel* emptyChart_;
    QCustomPlot* chart_;
    QLabel* summary_;
    QProgressBar* progress_;
    QPushButton* stopButton_;
    QComboBox* verdict_;
    QLineEdit *batch_, *product_, *text_;
    QPushButton* searchButton_;
    QTreeWidget* results_;
    LatestWork work_{this}; // last: stopped and waited for before the controls go
};

} // namespace zunel::ui
