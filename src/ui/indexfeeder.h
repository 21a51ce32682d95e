#pragma once

#include "archive/importer.h"
#include "plantindex/feed.h"

#include <QObject>
#include <QThreadPool>

namespace zunel::ui {

// The window's feeds of the plant's index: the check at start, the cycles of an import and the
// fields of a saved report. Each runs on a worker thread of its own connection, one after the
// other in the order asked for, so the window never waits for a database, even one that takes
// its whole connect timeout to answer. After each, indexUnreachable tells whether the index took it.
class IndexFeeder : public QObject {
    Q_OBJECT
public:
    explicit IndexFeeder(QObject* parent);
    // Waits for the feed still running: its connection must close on its own thread.
    ~IndexFeeder() override;

    // The program folder (with a trailing slash) whose index is fed.
    void setProgramFolder(const QString& folder);
    // Whether the index can be reached.
    void check();
    void feedImport(const archive::ImportResult& import, const QDate& today);
    void feedFields(const QString& cycleFile, const report::ReportFields& fields);
    // Waits up to ms for every feed asked for so far to end and be told (for tests).
    bool waitForFeeds(int ms);

    // How the status bar names an index that cannot be reached: the database, never the password.
    QString unreachableText() const;

Q_SIGNALS:
    // A feed did not reach the index (why, and that it catches up), or did (empty).
    void indexUnreachable(const QString& text);

private:
    // feeding: the work gives the index something (else it is only the check).
    void run(std::function<plantindex::FeedResult(const QString& programFolder)> feed, bool feeding);
    void tell(const plantindex::FeedResult& result, bool feeding);

    QString programFolder_;
    QThreadPool pool_;
    int pending_ = 0; // asked for and not yet told
};

} // namespace zunel::ui
