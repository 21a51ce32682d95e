#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct CliRun {
    int exitCode;
    QByteArray out, err;
};

CliRun cli(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(ZUNEL_CLI), args);
    p.waitForFinished(30000);
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

const QString kRaw = QStringLiteral(ZUNEL_SOURCE_DIR "/tests/fixtures/raw-cycle.csv");

} // namespace

TEST(CliNormalise, ConvertsAsTheImportDoes) {
    struct Case {
        QStringList args;
        QByteArray out;
    } cases[] = {
        {{"normalise", kRaw, "--decimal-separator", ","},
         "m;1;2;3;4;5;l;7\r\n3;180,5;179,9;6;5;0;1,250;2\r\n3;181,0;180,2;6;5;1;1,300;2\r\n"},
        // Global options are accepted before the command too.
        {{"--decimal-separator", ".", "normalise", kRaw},
         "m;1;2;3;4;5;l;7\r\n3;180.5;179.9;6;5;0;1.250;2\r\n3;181.0;180.2;6;5;1;1.300;2\r\n"},
    };
    for (const auto& c : cases) {
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        EXPECT_EQ(r.out, c.out);
    }
}

TEST(CliNormalise, ErrorsGoToStderrWithExitCodeOne) {
    for (const QStringList& args : {QStringList{"normalise", "/nonexistent/P1.csv"}, QStringList{"frobnicate"},
                                    QStringList{}, QStringList{"normalise", kRaw, "--decimal-separator", ",,"}}) {
        const CliRun r = cli(args);
        EXPECT_EQ(r.exitCode, 1) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_FALSE(r.err.isEmpty());
    }
}
