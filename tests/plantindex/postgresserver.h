#pragma once

// A throw-away PostgreSQL server for tests and benchmarks: Debian's initdb and pg_ctl in a
// temporary folder, on a free local port, trusting local connections, stopped when the object
// goes. PostgreSQL refuses to run as root, so under root the server runs as "nobody".

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zunel::testpg {

class PostgresServer {
public:
    static QString binaries() { return QStringLiteral("/usr/lib/postgresql/15/bin/"); }
    static bool available() {
        return QFileInfo(binaries() + QStringLiteral("initdb")).isExecutable() &&
               QFileInfo(binaries() + QStringLiteral("pg_ctl")).isExecutable();
    }

    PostgresServer() = default;
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;
    ~PostgresServer() { stop(); }

    // Empty on success, else what went wrong.
    QString start() {
        if (!dir_.isValid()) return QStringLiteral("no temporary folder");
        if (::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            if (!nobody) return QStringLiteral("no user 'nobody' to run the server as");
            if (::chown(QFile::encodeName(dir_.path()).constData(), nobody->pw_uid, nobody->pw_gid) != 0)
                return QStringLiteral("cannot hand the folder to 'nobody'");
            asNobody_ = true;
        }
        port_ = freePort();
        if (port_ <= 0) return QStringLiteral("no free port");
        const QString data = dir_.filePath(QStringLiteral("data"));
        QString out;
        if (!run(QStringLiteral("initdb"),
                 {QStringLiteral("-D"), data, QStringLiteral("-U"), user(), QStringLiteral("--auth=trust"),
                  QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C"),
                  QStringLiteral("-N")},
                 &out))
            return QStringLiteral("initdb: ") + out;
        const QString options = QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off "
                                               "-c synchronous_commit=off -c full_page_writes=off")
                                    .arg(port_)
                                    .arg(dir_.path());
        if (!run(QStringLiteral("pg_ctl"),
                 {QStringLiteral("-D"), data, QStringLiteral("-l"), dir_.filePath(QStringLiteral("log")),
                  QStringLiteral("-o"), options, QStringLiteral("-w"), QStringLiteral("start")},
                 &out))
            return QStringLiteral("pg_ctl start: ") + out;
        started_ = true;
        return {};
    }

    // The server of the run, started by pg_server.sh in folder: its port is read, and it is left
    // running when this object goes. Empty on success, else what went wrong.
    QString attach(const QString& folder) {
        QFile file(folder + QStringLiteral("/port"));
        if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("no server in %1").arg(folder);
        port_ = QString::fromLatin1(file.readAll()).trimmed().toInt();
        return port_ > 0 ? QString() : QStringLiteral("no port in %1").arg(folder);
    }

    void stop() {
        if (!started_) return;
        started_ = false;
        QString out;
        run(QStringLiteral("pg_ctl"),
            {QStringLiteral("-D"), dir_.filePath(QStringLiteral("data")), QStringLiteral("-m"),
             QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")},
            &out);
    }

    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return port_; }
    static QString user() { return QStringLiteral("zunel"); }

    // A new, empty database; its name, or empty when it could not be made.
    QString createDatabase() {
        // Named by this process too: the tests of one run, each a process, share the server.
        const QString name = QStringLiteral("zunel_%1_%2").arg(::getpid()).arg(++databases_);
        const QString connection = QStringLiteral("postgres-server-admin");
        bool ok = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
            db.setHostName(host());
            db.setPort(port_);
            db.setUserName(user());
            db.setDatabaseName(QStringLiteral("postgres"));
            if (db.open()) {
                QSqlQuery q(db);
                // The name is made here, never taken from outside.
                ok = q.exec(QStringLiteral("CREATE DATABASE %1").arg(name));
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(connection);
        return ok ? name : QString();
    }

private:
    static int freePort() {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        if (s < 0) return -1;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        socklen_t len = sizeof a;
        int port = -1;
        if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port = ntohs(a.sin_port);
        ::close(s);
        return port;
    }

    bool run(const QString& tool, const QStringList& args, QString* out) const {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.setWorkingDirectory(dir_.path());
        if (asNobody_)
            p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("nobody"),
                                                           QStringLiteral("--"), binaries() + tool} +
                                                   args);
        else
            p.start(binaries() + tool, args);
        const bool finished = p.waitForFinished(120000);
        *out = QString::fromLocal8Bit(p.readAll());
        return finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QTemporaryDir dir_;
    bool asNobody_ = false;
    bool started_ = false;
    int port_ = 0;
    int databases_ = 0;
};

} // namespace zunel::testpg
