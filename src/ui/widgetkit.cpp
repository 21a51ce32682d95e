/*
 * Gives the page code its widget helpers and two ways of running blocking work on a worker thread
 * while the window keeps painting. The widget makers create a control under its parent, set its
 * object name for lookup by findNamed, and apply a fixed look. Floating panels are built by
 * makeFloating, whose grid the caller fills, and are then placed and shown by showFloating. Both
 * runners hand the work to runOnWorker, which spins a local event loop until the worker thread
 * ends and then rethrows on the calling thread whatever the work threw.
 */
#include "ui/widgetkit.h"

#include "shell/texts.h"

#include <QApplication>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QTabWidget>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>

namespace zunel::ui {

namespace {
// Esc pressed anywhere in a floating panel puts it away: the edits and buttons leave the key to
// their panel, so one filter on the panel sees it.
class EscapeCloses : public QObject {
public:
    explicit EscapeCloses(QWidget* panel) : QObject(panel), panel_(panel) {}

protected:
    // Only key presses on the panel itself are looked at; returning true swallows Esc there, and
    // every other event goes on as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == panel_ && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            panel_->hide();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* panel_;
};
} // namespace

QWidget* findNamed(const QObject& root, QStringView path) {
    const QObject* at = &root;
    // Each name is searched among all descendants of the object found so far, so "Parent/Child"
    // finds the Child under the first Parent, not any other Child.
    for (const QStringView name : path.split(u'/')) {
        at = at->findChild<QObject*>(name.toString());
        if (!at) return nullptr;
    }
    return qobject_cast<QWidget*>(const_cast<QObject*>(at));
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = named<QPushButton>(parent, name, caption);
    b->setMinimumHeight(28);
    return b;
}

QLabel* label(QWidget* parent, const char* name, const QString& text) {
    return named<QLabel>(parent, name, text);
}

QLineEdit* digitsEdit(QWidget* parent, const char* name, const QString& text, int maxLength) {
    auto* e = named<QLineEdit>(parent, name, text);
    e->setMaxLength(maxLength);
    // The validator is a child of the edit and goes with it; the pattern also accepts an empty
    // text.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    return e;
}

QGridLayout* gridOf(QWidget* panel) {
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(2);
    return grid;
}

void setRowShares(QGridLayout* grid, std::initializer_list<double> shares) {
    int i = 0;
    for (double s : shares)
        grid->setRowStretch(i++, static_cast<int>(s * 100));
}

void setColumnShares(QGridLayout* grid, std::initializer_list<double> shares) {
    int i = 0;
    for (double s : shares)
        grid->setColumnStretch(i++, static_cast<int>(s * 100));
}

void setPageCaption(QTabWidget* tabs, QWidget* page, const QString& caption) {
    const int index = tabs->indexOf(page);
    if (index >= 0) tabs->setTabText(index, caption);
}

void setPageTabVisible(QTabWidget* tabs, QWidget* page, bool visible) {
    const int index = tabs->indexOf(page);
    if (index >= 0) tabs->setTabVisible(index, visible);
}

void setTextColour(QLabel* label, const QColor& colour) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

QGridLayout* makeFloating(QGroupBox* panel) {
    panel->setAutoFillBackground(true);
    panel->setBackgroundRole(QPalette::Window);
    auto* outer = new QVBoxLayout(panel);
    // The panel's size follows its contents, so the fields added later to the returned grid set
    // its size.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    auto* head = new QHBoxLayout;
    head->addStretch(1);
    auto* close = new QToolButton(panel);
    // The close control is named after its panel, so it can be found by name like the other
    // controls.
    close->setObjectName(panel->objectName() + QStringLiteral("Close"));
    close->setText(QStringLiteral("✕"));
    close->setAutoRaise(true);
    close->setToolTip(texts::tr("Close"));
    head->addWidget(close);
    outer->addLayout(head);
    QObject::connect(close, &QToolButton::clicked, panel, &QWidget::hide);
    // The filter is a child of the panel and is deleted with it.
    panel->installEventFilter(new EscapeCloses(panel));
    auto* form = new QGridLayout;
    form->setHorizontalSpacing(10);
    outer->addLayout(form);
    return form;
}

void showFloating(QGroupBox* panel, const QPoint& at) {
    // The size is settled first so the clamping below uses the panel's real width and height.
    panel->adjustSize();
    const QWidget* area = panel->parentWidget();
    // With a 400-wide parent and a 150-wide panel, an x of 300 becomes 250; a panel wider than its
    // parent goes to 0, and the max(0, …) keeps clamp's low bound from exceeding its high bound.
    const QPoint clamped(std::clamp(at.x(), 0, std::max(0, area->width() - panel->width())),
                         std::clamp(at.y(), 0, std::max(0, area->height() - panel->height())));
    panel->move(clamped);
    panel->show();
    panel->raise();
    if (auto* first = panel->findChild<QLineEdit*>()) first->setFocus();
}

namespace {
// Runs work on a worker thread while a local event loop (with these flags) keeps the window
// painting; returns when it is done and rethrows what it threw.
void runOnWorker(const std::function<void()>& work, QEventLoop::ProcessEventsFlags flags) {
    std::exception_ptr failure;
    QEventLoop loop;
    // The lambda captures by reference: everything it uses lives in this frame until wait()
    // returns.
    QThread* worker = QThread::create([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    // The worker's finished signal reaches this thread as a queued call, so a worker that ends
    // before exec() still ends the loop once it runs.
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec(flags);
    // finished can arrive before the thread has fully returned; waiting makes deleting the thread
    // object valid.
    worker->wait();
    delete worker;
    if (failure) std::rethrow_exception(failure);
}
} // namespace

void runBesideWindow(const std::function<void()>& work) {
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // The cursor comes back even when the work throws.
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    runOnWorker(work, QEventLoop::ExcludeUserInputEvents);
}

void runWithProgress(QWidget* parent, const char* dialogName, const QString& text,
                     const std::function<void(const WorkProgress&)>& work) {
    QProgressDialog dialog(text, texts::tr("Cancel"), 0, 100, parent);
    dialog.setObjectName(QString::fromLatin1(dialogName));
    dialog.setWindowModality(Qt::WindowModal);
    std::atomic<bool> cancelled = false;
    QObject::connect(&dialog, &QProgressDialog::canceled, [&] {
        cancelled = true;
        dialog.setLabelText(texts::tr("Cancelling …"));
    });
    // A modal dialog's first value already runs the event loop: Cancel is heard from then on.
    dialog.setMinimumDuration(0);
    // With auto-reset and auto-close on, reaching 100 would reset and hide the dialog while the
    // work may still be running.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setValue(0);
    const WorkProgress progress = [&](int done, int total) {
        // Counted in 64 bits so done * 100 cannot overflow; 3 of 8 gives 37, and a total of 0 is
        // treated as 1.
        const int percent = static_cast<int>(qint64(done) * 100 / std::max(1, total));
        // Posted to the dialog: dropped with it, never run after it is gone.
        QMetaObject::invokeMethod(
            &dialog,
            [&dialog, percent] {
                if (!dialog.wasCanceled()) dialog.setValue(percent);
            },
            Qt::QueuedConnection);
        // The answer reads the flag directly, not the dialog, so it is valid on the worker even
        // while the queued update waits.
        return !cancelled.load();
    };
    dialog.show();
    // The last progress posted by the worker goes with the dialog.
    const auto close = qScopeGuard([&] {
        // The guard is declared after the dialog and runs before it is destroyed, so updates still
        // queued are removed before the dialog goes.
        QCoreApplication::removePostedEvents(&dialog);
        dialog.hide();
    });
    runOnWorker([&] { work(progress); }, QEventLoop::AllEvents);
}

} // namespace zunel::ui
