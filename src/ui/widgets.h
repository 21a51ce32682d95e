#pragma once

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QStatusBar>
#include <QString>
#include <QVector>
#include <QWidget>

namespace zunel::cycle {
class ChartModel;
class SeriesFilters;
} // namespace zunel::cycle

namespace zunel::ui {

// The status bar with four fixed panels.
class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    // Left to right: the product's name, the version (or what the live link or a recording has
    // to say), the serial port and its state, the cycle index when it cannot be reached.
    enum class Panel { Product, Version, Link, Index };

    explicit StatusBar(QWidget* parent = nullptr);
    void setPanelText(Panel panel, const QString& text);
    QString panelText(Panel panel) const;
    void setPanelToolTip(Panel panel, const QString& text);
    // An invalid colour gives the panel the palette's own again.
    void setPanelColour(Panel panel, const QColor& colour);

private:
    QVector<QLabel*> panels_;
};

// A list with a header line above and a footer line below it.
class HeaderedList : public QWidget {
    Q_OBJECT
public:
    explicit HeaderedList(QWidget* parent = nullptr);
    QListWidget* list() const { return list_; }
    void setHeaderText(const QString& text) { header_->setText(text); }
    QString headerText() const { return header_->text(); }
    void setFooterText(const QString& text) { footer_->setText(text); }
    QString footerText() const { return footer_->text(); }
    void setFooterVisible(bool on) { footer_->setVisible(on); }

private:
    QLabel* header_;
    QListWidget* list_;
    QLabel* footer_;
};

// The series filter list: shows the filter state of the core (captions, hidden items, ticks);
// headers in bold, check items with a check box.
class FilterListBox : public HeaderedList {
    Q_OBJECT
public:
    explicit FilterListBox(QWidget* parent = nullptr);
    // With a chart, each check item carries the colour of its series as a swatch (burner events
    // the picture they are drawn with).
    void show(const cycle::SeriesFilters& filters, const cycle::ChartModel* chart = nullptr);
    // The swatch colour of an item, invalid when it has none.
    QColor swatch(int item) const;
    // Whether the item shows a colour or a picture beside its caption.
    bool hasSwatch(int item) const;
    int itemCount() const { return list()->count(); }
    QString caption(int item) const;
    bool isItemVisible(int item) const;
    bool isChecked(int item) const;
    // Ticks or clears an item as the user would, announcing the click.
    void click(int item);

Q_SIGNALS:
    void itemCheckClicked(int item, bool checked);

private:
    bool showing_ = false;
};

// The non-modal progress dialog shown while files are read.
class ProgressDialog : public QDialog {
    Q_OBJECT
public:
    explicit ProgressDialog(QWidget* parent = nullptr);
    void setCaption(const QString& text) { setWindowTitle(text); }
    QString caption() const { return windowTitle(); }
    void setText(const QString& text) { text_->setText(text); }
    QString text() const { return text_->text(); }
    void setProgress(int value) { bar_->setValue(value); }
    int progress() const { return bar_->value(); }

private:
    QLabel* text_;
    QProgressBar* bar_;
};

} // namespace zunel::ui
