#include "ui/indexfeeder.h"

#include "shell/error.h"
#include "shell/texts.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace zunel::ui {

IndexFeeder::IndexFeeder(QObject* parent) : QObject(parent) {
    // One at a time: a feed told after a later one would leave the status bar saying the wrong thing.
    pool_.setMaxThreadCount(1);
}

IndexFeeder::~IndexFeeder() {
    pool_.waitForDone();
}

void IndexFeeder::setProgramFolder(const QString& folder) {
    programFolder_ = folder;
}

void IndexFeeder::check() {
    run([](const QString& folder) { return plantindex::checkIndex(folder); }, false);
}

void IndexFeeder::feedImport(const archive::ImportResult& import, const QDate& today) {
    run([import, today](const QString& folder) { return plantindex::feedImport(folder, import, today); },
        true);
}

void IndexFeeder::feedFields(const QString& cycleFile, const report::ReportFields& fields) {
    run([cycleFile, fields](
            const QString& folder) { return plantindex::feedFields(folder, {cycleFile}, fields); },
        true);
}

void IndexFeeder::run(std::function<plantindex::FeedResult(const QString&)> feed, bool feeding) {
    if (programFolder_.isEmpty()) return;
    ++pending_;
    pool_.start([this, feed = std::move(feed), folder = programFolder_, feeding] {
        const plantindex::FeedResult result = feed(folder);
        // Told on the window's thread; dropped if the window went meanwhile.
        QMetaObject::invokeMethod(
            this, [this, result, feeding] { tell(result, feeding); }, Qt::QueuedConnection);
    });
}

void IndexFeeder::tell(const plantindex::FeedResult& result, bool feeding) {
    --pending_;
    // Nothing to feed asks nothing of the index, and so tells nothing of it.
    if (result.index.isEmpty() && result.error.isEmpty()) return;
    if (result.error.isEmpty())
        Q_EMIT indexUnreachable(QString());
    else if (feeding)
        Q_EMIT indexUnreachable(plantindex::missedFeedText(result));
    else
        Q_EMIT indexUnreachable(
            texts::tr("The cycle index cannot be reached; the archive works from its files. %1")
                .arg(result.error));
}

bool IndexFeeder::waitForFeeds(int ms) {
    const QDeadlineTimer deadline(ms);
    while (pending_ > 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return pending_ == 0;
}

QString IndexFeeder::unreachableText() const {
    // The settings as they are now: the trend page may have met them changed since the last feed.
    try {
        return texts::tr("No index: %1")
            .arg(plantindex::describeBriefly(plantindex::readIndexSettings(programFolder_)));
    } catch (const Error&) {
        return texts::tr("No index");
    }
}

} // namespace zunel::ui
