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

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QRectF sectionRect(const Section& s) const;
    double xOf(const QDateTime& t) const;

    QDateTime from_, to_;
    QVector<Section> sections_;
    static constexpr int kMargin = 50;
};

} // namespace zunel::ui
