#pragma once

#include <QString>
#include <QStringList>

// Where the plant's index lives: an SQLite file in the program folder unless the program folder's
// index settings name a PostgreSQL database that several workstations share.
namespace zunel::plantindex {

enum class Engine { Sqlite, Postgres };

struct IndexSettings {
    Engine engine = Engine::Sqlite;
    QString programFolder; // whose settings these are, with a trailing slash
    QString sqliteFile;    // the embedded database
    QString archiveFolder; // the Data folder whose oven folders are indexed, with a trailing slash
    QString host;
    int port = 5432;
    QString database, user;
    // Never shown, written or logged; empty leaves it to the database client's own ways
    // (PGPASSWORD, a password file).
    QString password;
    // What the settings file said that was not taken, in words to show (never the password).
    QStringList notes;
    // How long the embedded index waits for another program's write to end before it says so.
    int busyTimeoutMs = 30000;
};

// "PlantIndex.ini" in the program folder: "key=value" lines. engine=postgresql with host, port,
// database, user and password selects plant mode; archive=FOLDER indexes another Data folder
// (a network share). The password is read from the file only while no one but its owner may
// read or change the file; otherwise, or when the file has none, from ZUNEL_INDEX_PASSWORD.
QString settingsFileName();
QString passwordVariable();
// The embedded database's file name, beside the settings.
QString sqliteFileName();

// The settings of the program folder (with a trailing slash); defaults without a settings file.
// Throws Error when the file exists but cannot be read or names an unknown engine.
IndexSettings readIndexSettings(const QString& programFolder);

// How the index is named to a person: the SQLite file, or user@host:port/database. Never the password.
QString describe(const IndexSettings& settings);
// The same, short enough for a status bar: the SQLite file's name, or host/database (with the
// port when it is not PostgreSQL's own).
QString describeBriefly(const IndexSettings& settings);

} // namespace zunel::plantindex
