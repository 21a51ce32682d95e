// What the companion's commands share.
#include "common.h"

#include "archive/summaries.h"
#include "cycle/cyclelines.h"
#include "shell/texts.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <cstdio>
#include <memory>

namespace zunel::cli {

void writeOut(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
}

[[noreturn]] void usage(const QString& text) {
    throw Error(text);
}

void startSession(Session& s, zunel::FixedPlatform& platform) {
    s.settings.setPath(platform.programFolder() + QStringLiteral("Data.dat"));
    if (!s.settings.load()) {
        platform.showMessage(zunel::SettingsFile::missingFileText());
    } else {
        zunel::texts::setLanguage(s.settings.languageCode());
        // A language file that cannot be used leaves the built-in texts, and says so once.
        const QString note =
            s.language.loadForProgram(platform.programFolder(), s.settings.languageCode()).note;
        if (!note.isEmpty()) platform.showMessage(note);
    }
}

void loadCycle(const QString& file, bool raw, bool absolute, Session& session, LoadedCycle& cycle,
               zunel::FixedPlatform& platform) {
    zunel::cycle::applyStartState(cycle.chart, session.filters, session.language);
    zunel::cycle::CycleLoader loader(cycle.chart, cycle.panel, cycle.values, session.language,
                                     [&platform](const QString& m) { platform.showMessage(m); });

    // The window keeps a cycle in a lower-case buffer; a raw file from the dialog is converted first.
    using zunel::cycle::FileForm;
    const std::unique_ptr<zunel::cycle::CycleLines> lines = zunel::cycle::openCycleLines(
        file, raw ? FileForm::Chosen : FileForm::Archive, platform.decimalSeparator());
    cycle.lines = lines->size();

    try {
        if (loader.load(*lines, absolute)) {
            session.filters.setUp(cycle.values, cycle.panel.isShown(zunel::cycle::Mark::SecondChannel),
                                  cycle.panel.isShown(zunel::cycle::Mark::PowerBar));
            session.filters.refresh(cycle.chart, false, QFileInfo(file).completeBaseName());
        }
    } catch (const Error& e) {
        cycle.error = e.text();
    }
}

Oven ovenArgument(const QString& text, const zunel::FixedPlatform& platform) {
    const QString data = zunel::archiveFolderOf(platform.programFolder());
    const QFileInfo asGiven(text);
    QString folder;
    if (asGiven.isDir())
        folder = asGiven.absoluteFilePath();
    else if (!text.contains(u'/') && !text.contains(u'\\') && text != QLatin1String("..") &&
             QFileInfo(data + text).isDir())
        folder = data + text;
    if (folder.isEmpty()) {
        const QStringList ovens = zunel::archive::listOvens(data);
        throw Error(QStringLiteral("'%1' is no oven: neither a folder nor an oven of %2 (%3)")
                        .arg(text, data,
                             ovens.isEmpty() ? QStringLiteral("it holds none") : ovens.join(QStringLiteral(", "))));
    }
    folder = zunel::withTrailingSlash(QDir::cleanPath(folder));
    return {folder, QDir(folder).dirName()};
}

QDate dateArgument(const QString& text) {
    const QDate d = QDate::fromString(text, Qt::ISODate);
    if (!d.isValid()) usage(QStringLiteral("'%1' is not a date (YYYY-MM-DD)").arg(text));
    return d;
}

QString wallClockText(const QDateTime& t) {
    return t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

QJsonValue feedJson(const zunel::plantindex::FeedResult& feed, zunel::FixedPlatform& platform) {
    if (!feed.error.isEmpty()) platform.showMessage(zunel::plantindex::missedFeedText(feed));
    if (feed.index.isEmpty()) return QJsonValue::Null;
    return QJsonObject{{QStringLiteral("index"), feed.index},
                       {QStringLiteral("fed"), feed.fed},
                       {QStringLiteral("cycles"), feed.cycles},
                       {QStringLiteral("error"),
                        feed.error.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(feed.error)},
                       {QStringLiteral("messages"), QJsonArray::fromStringList(feed.messages)},
                       {QStringLiteral("fieldsKeptIn"), feed.fieldsKeptIn.isEmpty()
                                                            ? QJsonValue(QJsonValue::Null)
                                                            : QJsonValue(feed.fieldsKeptIn)}};
}

zunel::analysis::CureSchedule scheduleArgument(const QString& text, const zunel::FixedPlatform& platform) {
    namespace an = zunel::analysis;
    const an::ScheduleFile file = an::readScheduleFile(platform.programFolder() + an::scheduleFileName());
    if (const an::CureSchedule* named = file.find(text)) return *named;
    if (!text.contains(u':')) throw Error(zunel::texts::tr("Unknown cure schedule \"%1\"").arg(text));
    return an::parsePoints(text, text);
}

} // namespace zunel::cli
