#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>
#include <QWidget>

namespace zunel::ui {

// A read-only time line: days divided and labelled "[mm/dd]", subdivisions "hh:nn:ss", and one
// bar per listed cycle whose hint shows when the mouse is over it.
class TimeLineWidget : public QWidget {
    Q_OBJECT
public:
    struct Section {
        QDateTime start, end;
        QString hint;
        QString name; // what a click on the bar asks to open
    };

    explicit TimeLineWidget(QWidget* parent = nullptr);

    void setRange(const QDateTime& from, const QDateTime& to);
    QDateTime rangeStart() const { return from_; }
    QDateTime rangeEnd() const { return to_; }
    // Replaces every section: the line shows the current list only.
    void setSections(const QVector<Section>& sections);
    const QVector<Section>& sections() const { return sections_; }
    // The hint of the section under a point of the widget, or empty text.
    QString hintAt(const QPoint& point) const;
    // The index of the section under a point, or -1.
    int sectionAt(const QPoint& point) const;
    // Days between two day labels: every day when they fit, fewer when a long range would
    // print them over each other.
    static int labelStepDays(double pixelsPerDay, int labelWidth);

Q_SIGNALS:
    // A bar was clicked: the list selects and loads its cycle.
    void sectionClicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRectF sectionRect(const Section& s) const;
    // The part of the widget the days are drawn in; bars never leave it.
    QRectF drawingArea() const;
    double xOf(const QDateTime& t) const;

    QDateTime from_, to_;
    QVector<Section> sections_;
    static constexpr int kMargin = 50;
};

} // namespace zunel::ui
