#include "ui/windowmemory.h"

#include "shell/error.h"
#include "shell/texts.h"
#include "ui/archivebrowser.h"
#include "ui/exportaction.h"
#include "ui/richlist.h"
#include "ui/widgets.h"

#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <cmath>

namespace zunel::ui {

namespace {

const QSize kLeastSize(480, 320);

// How long a word about the settings file stays on the status bar.
constexpr int kStatusMs = 30000;

// The one local file of a drag, or empty text: a cycle is opened one at a time.
QString droppedFile(const QMimeData* mime) {
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1) return {};
    const QUrl url = mime->urls().first();
    if (!url.isLocalFile()) return {};
    const QString path = url.toLocalFile();
    return QFileInfo(path).isFile() ? path : QString();
}

} // namespace

// The longest range a start lists from what the last run kept.
constexpr int kLongestRememberedYears = 5;

WindowMemory::WindowMemory(QMainWindow& window, ArchiveBrowser& archive, ExportAction& exporter,
                           StatusBar& status, QPushButton& recentButton, QCheckBox& compactList)
    : QObject(&window), window_(window), archive_(archive), exporter_(exporter), status_(status),
      recentButton_(recentButton), compactList_(compactList) {
    window_.setAcceptDrops(true);
    // The panels squeeze rather than hold the window larger than a small or magnified screen.
    window_.setMinimumSize(kLeastSize);
    window_.installEventFilter(this);
    recentMenu_ = new QMenu(&recentButton_);
    recentMenu_->setObjectName(QStringLiteral("RecentFilesMenu"));
    recentButton_.setMenu(recentMenu_);
    connect(&compactList_, &QCheckBox::toggled, this,
            [this](bool on) { archive_.cycleList()->setCompact(on); });
    fillRecentMenu();
}

void WindowMemory::retranslate() {
    fillRecentMenu();
}

void WindowMemory::restore(const QString& programFolder, const QSize& preferred) {
    path_ = programFolder + QString::fromUtf16(kWindowStateFileName);
    const WindowStateRead read = readWindowState(path_);
    state_ = written_ = read.state;
    if (!read.problem.isEmpty()) status_.showMessage(read.problem, kStatusMs);
    fitToScreen(window_, state_.geometry, preferred);
    if (state_.maximized) window_.setWindowState(window_.windowState() | Qt::WindowMaximized);
    // A range of centuries would list for a long while at every start: a few years at most.
    if (state_.from.isValid() && state_.to.isValid() && state_.from < state_.to.addYears(-kLongestRememberedYears)) {
        const QDate from = state_.to.addYears(-kLongestRememberedYears);
        status_.showMessage(texts::tr("The range %1 – %2 kept from the last run is longer than %3 years; %4 – %2 "
                                      "is listed.")
                                .arg(state_.from.toString(Qt::ISODate), state_.to.toString(Qt::ISODate))
                                .arg(kLongestRememberedYears)
                                .arg(from.toString(Qt::ISODate)),
                            kStatusMs);
        state_.from = from;
    }
    if (archive_.chooseOvenNamed(state_.oven) && state_.from.isValid()) {
        archive_.showRange(state_.from, state_.to);
        archive_.setTimelineRange(QDateTime(state_.from, QTime(0, 0)),
                                  QDateTime(state_.to.addDays(1), QTime(0, 0)));
    }
    exporter_.setLast(state_.exportFolder, state_.exportType);
    compactList_.setChecked(state_.compactList);
    archive_.cycleList()->setCompact(state_.compactList);
    fillRecentMenu();
}

void WindowMemory::fitToScreen(QMainWindow& window, const QRect& wanted, const QSize& preferred) {
    QScreen* screen = nullptr;
    if (!wanted.isEmpty()) screen = QGuiApplication::screenAt(wanted.center());
    if (!screen) screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    // The frame the window manager adds is known once the window was shown; before, it counts as
    // none and the window is fitted again as it is shown.
    const QRect frame = window.frameGeometry(), inner = window.geometry();
    QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                     frame.bottom() - inner.bottom());
    if (!window.isVisible() || margins.isNull()) margins = QMargins(0, 0, 0, 0);
    QRect available = screen->availableGeometry().marginsRemoved(margins);
    // At a scale such as 1.5 a logical pixel may round up to one device pixel past the edge.
    const qreal ratio = screen->devicePixelRatio();
    if (ratio != std::floor(ratio)) available.adjust(0, 0, -1, -1);
    const QRect r = zunel::fitToScreen(wanted, available, preferred);
    window.setMinimumSize(kLeastSize.boundedTo(r.size()));
    window.setGeometry(r);
}

void WindowMemory::placeFrame() {
    if (framePlaced_ || !window_.isVisible() || window_.isMaximized() || window_.isFullScreen()) return;
    const bool framed = window_.frameGeometry() != window_.geometry();
    const QScreen* screen = window_.screen();
    if (screen && !screen->availableGeometry().contains(window_.frameGeometry()))
        fitToScreen(window_, window_.geometry(), window_.size());
    framePlaced_ = framed;
}

void WindowMemory::save() {
    if (path_.isEmpty()) return;
    if (window_.isVisible()) {
        state_.maximized = window_.isMaximized();
        state_.geometry = state_.maximized ? window_.normalGeometry() : window_.geometry();
    }
    const ArchiveBrowser::Listed listed = archive_.listedToRemember();
    state_.oven = listed.oven;
    state_.from = listed.oven.isEmpty() ? QDate() : listed.from;
    state_.to = listed.oven.isEmpty() ? QDate() : listed.to;
    state_.exportFolder = exporter_.lastFolder();
    state_.exportType = exporter_.lastType();
    state_.compactList = compactList_.isChecked();
    if (state_ == written_) return;
    try {
        writeWindowState(path_, state_);
        written_ = state_;
    } catch (const Error& e) {
        status_.showMessage(e.text(), kStatusMs);
    }
}

void WindowMemory::fileOpened(const QString& path) {
    state_.recentFiles = withRecentFile(state_.recentFiles, QFileInfo(path).absoluteFilePath());
    fillRecentMenu();
    save();
}

void WindowMemory::fillRecentMenu() {
    recentMenu_->clear();
    recentButton_.setText(texts::tr("Recent files"));
    for (const QString& path : state_.recentFiles) {
        QAction* a = recentMenu_->addAction(QDir::toNativeSeparators(path));
        connect(a, &QAction::triggered, this, [this, path] { Q_EMIT openRequested(path); });
    }
    recentButton_.setEnabled(!state_.recentFiles.isEmpty());
}

bool WindowMemory::eventFilter(QObject* watched, QEvent* event) {
    // Once the window manager has framed the shown window (on X11 that comes after the show, with
    // a move), the whole frame goes inside the screen: a title bar above the screen's top cannot
    // be taken with the mouse. Done once, so a window the user moves is never moved back.
    const bool placing = event->type() == QEvent::Show || event->type() == QEvent::Move ||
                         event->type() == QEvent::Resize || event->type() == QEvent::WindowActivate;
    if (watched == &window_ && placing) {
        placeFrame();
        // The frame's size may come a moment after the show, with no event of the window's own.
        if (event->type() == QEvent::Show)
            for (int ms : {100, 500, 1500})
                QTimer::singleShot(ms, this, &WindowMemory::placeFrame);
    }
    if (watched == &window_) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (!droppedFile(drag->mimeData()).isEmpty()) {
                drag->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            const QString path = droppedFile(drop->mimeData());
            if (!path.isEmpty()) {
                drop->acceptProposedAction();
                Q_EMIT openRequested(path);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zunel::ui
