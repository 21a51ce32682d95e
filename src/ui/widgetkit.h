#pragma once

#include "shell/error.h"
#include "shell/platform.h"

#include <QString>
#include <functional>
#include <initializer_list>

class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPoint;
class QPushButton;
class QTabWidget;
class QWidget;
class QColor;

namespace zunel::ui {

// A widget of type W with its system name as objectName, so tools and tests find it by name.
template <class W, class... Args> W* named(QWidget* parent, const char* name, Args&&... args) {
    auto* w = new W(std::forward<Args>(args)..., parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The control at a path of object names under root, "Parent/Child" for a name that stands
// in two places (the zoom's and the calendar's "AdvSmoothButton1"); null when there is none.
QWidget* findNamed(const QObject& root, QStringView path);

QPushButton* button(QWidget* parent, const char* name, const QString& caption);
QLabel* label(QWidget* parent, const char* name, const QString& text);
// An edit that takes digits only, up to maxLength of them.
QLineEdit* digitsEdit(QWidget* parent, const char* name, const QString& text, int maxLength);
// A tight grid over the whole of panel.
QGridLayout* gridOf(QWidget* panel);
// Rows or columns of a grid panel that keep their share of the panel as it is resized.
void setRowShares(QGridLayout* grid, std::initializer_list<double> shares);
void setColumnShares(QGridLayout* grid, std::initializer_list<double> shares);
void setPageCaption(QTabWidget* tabs, QWidget* page, const QString& caption);
void setPageTabVisible(QTabWidget* tabs, QWidget* page, bool visible);
// Colours through the palette: a style sheet per label and reading would be parsed every second.
void setTextColour(QLabel* label, const QColor& colour);

// A panel that floats over the window: it paints its own background (text of the chart must
// never show through), has a close control, and Esc puts it away. Returns the grid its fields
// go into.
QGridLayout* makeFloating(QGroupBox* panel);
// Shows a floating panel at `at` in its parent, inside the parent even at its smallest, so that
// its close control can be reached; the first edit takes the focus.
void showFloating(QGroupBox* panel, const QPoint& at);

// Runs work on a worker thread while the window keeps painting, with a busy cursor; returns when
// it is done and rethrows what it threw. Clicks wait until it is done, so nothing the work reads
// changes under it.
void runBesideWindow(const std::function<void()>& work);

// Runs long work on a worker thread under a modal progress dialog (named dialogName) with a
// Cancel button; the window keeps painting. The work reports with progress(done, total), which
// answers false once the user cancelled: the work then stops as it sees fit. Returns when the
// work is done and rethrows what it threw.
using WorkProgress = std::function<bool(int done, int total)>;
void runWithProgress(QWidget* parent, const char* dialogName, const QString& text,
                     const std::function<void(const WorkProgress&)>& work);

// Runs a handler body; an error ends the handler and is shown by the standard error report.
template <class F> void guarded(Platform& platform, F&& body) {
    try {
        body();
    } catch (const Error& e) {
        platform.showError(e.text());
    }
}

} // namespace zunel::ui
