/*
 * Reads the program folder's index settings from key=value lines into an IndexSettings that starts
 * from defaults derived from the folder, and names the result for people without ever showing the
 * password. Keys are matched in any case, unknown keys are passed over, and a repeated key takes
 * its last value. An unknown engine or a bad port throws Error naming the file and the line. The
 * file's password is kept only after every line is read and the file's permissions are checked;
 * otherwise the environment variable supplies it.
 */
#include "plantindex/settings.h"

#include "shell/error.h"
#include "shell/keyvalues.h"
#include "shell/platform.h"
#include "shell/textfile.h"
#include "shell/texts.h"

#include <QDir>
#include <QFileInfo>

namespace zunel::plantindex {

QString settingsFileName() {
    return QStringLiteral("PlantIndex.ini");
}

QString passwordVariable() {
    return QStringLiteral("ZUNEL_INDEX_PASSWORD");
}

QString sqliteFileName() {
    return QStringLiteral("PlantIndex.sqlite");
}

namespace {

// A password may be read from a file only one person can read and change: anyone else able to
// read it has it, anyone else able to change it can point the workstation at another server.
bool ownerOnly(const QFileInfo& file) {
    // Only the group and other read and write bits count; owner bits and execute bits are not
    // looked at. A file with 0640 fails because ReadGroup is set; 0600 passes.
    constexpr QFileDevice::Permissions others =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    return !(file.permissions() & others);
}

} // namespace

IndexSettings readIndexSettings(const QString& programFolder) {
    IndexSettings s;
    const QString folder = withTrailingSlash(programFolder);
    s.programFolder = folder;
    s.sqliteFile = folder + sqliteFileName();
    // The default Data folder; an archive line with a value replaces it, and an empty value leaves
    // this one.
    s.archiveFolder = archiveFolderOf(folder);
    const QString path = folder + settingsFileName();
    QString filePassword;
    bool hasFilePassword = false;
    if (QFileInfo::exists(path)) {
        for (const KeyValue& kv : parseKeyValues(text::readLines(path, 64 * 1024))) {
            const QString key = kv.key.toLower();
            if (key == QLatin1String("engine")) {
                const QString engine = kv.value.toLower();
                if (engine == QLatin1String("postgresql"))
                    s.engine = Engine::Postgres;
                else if (engine == QLatin1String("sqlite"))
                    s.engine = Engine::Sqlite;
                else
                    throw Error(texts::tr("%1, line %2: unknown engine '%3' (sqlite or postgresql)")
                                    .arg(settingsFileName())
                                    .arg(kv.line + 1)
                                    .arg(kv.value));
            } else if (key == QLatin1String("host")) {
                s.host = kv.value;
            } else if (key == QLatin1String("port")) {
                bool ok = false;
                const int port = kv.value.toInt(&ok);
                // toInt fails on text such as "54x", and 0 or 70000 fall outside the port range;
                // each is thrown rather than left at the default 5432.
                if (!ok || port < 1 || port > 65535)
                    throw Error(texts::tr("%1, line %2: '%3' is no port")
                                    .arg(settingsFileName())
                                    .arg(kv.line + 1)
                                    .arg(kv.value));
                s.port = port;
            } else if (key == QLatin1String("database")) {
                s.database = kv.value;
            } else if (key == QLatin1String("user")) {
                s.user = kv.value;
            } else if (key == QLatin1String("password")) {
                // Held aside, not stored yet: it may be used only once the file's permissions are
                // known. An empty value still counts as a password given.
                hasFilePassword = true;
                filePassword = kv.value;
            } else if (key == QLatin1String("archive") && !kv.value.isEmpty()) {
                // A relative folder is the program folder's, wherever the program was started from.
                s.archiveFolder = withTrailingSlash(QDir(folder).absoluteFilePath(kv.value));
            }
        }
    }
    if (hasFilePassword && ownerOnly(QFileInfo(path))) {
        s.password = filePassword;
    } else {
        if (hasFilePassword)
            s.notes.append(texts::tr("The password in %1 is not used: others may read or change the file "
                                     "(only its owner may; chmod 600).")
                               .arg(settingsFileName()));
        // Also reached when the file gives no password. An unset variable yields an empty string,
        // which leaves the password to the client's own means.
        s.password = qEnvironmentVariable(passwordVariable().toLatin1().constData());
    }
    return s;
}

QString describe(const IndexSettings& s) {
    if (s.engine == Engine::Sqlite) return s.sqliteFile;
    // The two-argument arg fills %1 and %2 together. User ops, host db, port 5432 and database
    // plant give ops@db:5432/plant.
    return QStringLiteral("%1@%2:%3/%4").arg(s.user, s.host).arg(s.port).arg(s.database);
}

QString describeBriefly(const IndexSettings& s) {
    if (s.engine == Engine::Sqlite) return QFileInfo(s.sqliteFile).fileName();
    // Port 5433 on host db with database plant gives db:5433/plant; at 5432 the port is dropped,
    // giving db/plant.
    const QString host = s.port == 5432 ? s.host : QStringLiteral("%1:%2").arg(s.host).arg(s.port);
    return host + u'/' + s.database;
}

} // namespace zunel::plantindex
