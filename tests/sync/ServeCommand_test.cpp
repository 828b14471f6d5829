// `orvelle --serve` as a user runs it: the program under a temporary home, handhelds
// from the simulator over loopback, one line per session on standard output, and a
// clean end on SIGTERM.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "HandheldSimulator.h"
#include "ServeProcess.h"
#include "support/TempHome.h"

namespace {

#ifdef ORVELLE_PROGRAM

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class Serve : public ::testing::Test {
protected:
    int Start(std::vector<std::string> args) { return serve.Start(std::move(args)); }
    QStringList Lines(int n) { return serve.Lines(n); }
    int StopWith(int signal) { return serve.StopWith(signal); }
    sim::HandheldOptions Handheld(const QString& id, const QString& name) {
        sim::HandheldOptions o;
        o.deviceId = id;
        o.deviceName = name;
        o.inputFolder = home.path() + "/handheld-" + id;
        QDir().mkpath(o.inputFolder);
        o.timeoutMs = 5000;
        return o;
    }
    static void Put(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    testsupport::TempHome home;
    synctest::ServeProcess serve{ORVELLE_PROGRAM, home.path()};
};

TEST_F(Serve, ServesHandheldsOneAfterAnotherAndStopsOnSignals) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        const int port = Start({"--serve", "--port", "0"});
        ASSERT_GT(port, 0) << serve.Err().toStdString();
        const QString users = home.documents() + "/Varnholt/Orvelle/";
        if (signal == SIGTERM) {
            auto anna = Handheld("PHONE-1", "Anna");
            Put(anna.inputFolder + "/a.orv", "<OrvelleDoc/>");
            auto bob = Handheld("PHONE-2", "Bob B.");
            Put(bob.inputFolder + "/b.orv", "<OrvelleDoc/>");
            EXPECT_TRUE(sim::RunHandheld("127.0.0.1", port, anna).endConnection);
            EXPECT_TRUE(sim::RunHandheld("127.0.0.1", port, bob).endConnection);
            EXPECT_EQ(sim::RunHandheld("127.0.0.1", port, anna).mode, 0) << "a known handheld: the default mode";
            auto gone = anna;
            gone.hangUpAfter = 6;  // past its identity, inside the mode
            sim::RunHandheld("127.0.0.1", port, gone);
            const QStringList lines = Lines(4);
            EXPECT_EQ(lines.join('\n').toStdString(), "Anna\tPHONE-1\tHandheld overwrites Desktop\tok\n"
                                                       "Bob B.\tPHONE-2\tHandheld overwrites Desktop\tok\n"
                                                       "Anna\tPHONE-1\tSynchronize\tok\n"
                                                       "Anna\tPHONE-1\tSynchronize\tconnection lost");
            EXPECT_TRUE(QFile::exists(users + "PHONE-1/a.orv"));
            EXPECT_TRUE(QFile::exists(users + "PHONE-2/b.orv"));
            EXPECT_FALSE(QFileInfo::exists(users + "Backup"));
        }
        EXPECT_EQ(StopWith(signal), 0) << serve.Err().toStdString();
    }
    // The users and the current one are kept for the next start.
    const QString ini = QString::fromUtf8(ReadAll(home.path() + "/.config/Varnholt/Orvelle.ini"));
    EXPECT_TRUE(ini.contains("UserDisplayName=Anna"));
    EXPECT_TRUE(ini.contains("CurrentUser=PHONE-1"));
}

TEST_F(Serve, ABadCommandLineIsRefused) {
    for (const char* bad : {"x", "70000"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(Start({"--serve", "--port", bad}), 0);
        EXPECT_EQ(WIFEXITED(serve.Status()) ? WEXITSTATUS(serve.Status()) : -1, 2);
    }
}

#else

TEST(Serve, NeedsTheProgram) { GTEST_SKIP() << "the orvelle program is not part of this build"; }

#endif

}  // namespace
