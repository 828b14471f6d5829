// The handheld simulator against scripted desktops over loopback: the desktop side of
// each script follows the desktop's word order, so these also pin the handheld's half.

#include <gtest/gtest.h>

#include <thread>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <string>
#include <vector>

#include "HandheldSimulator.h"
#include "platform/Sockets.h"
#include "sync/CSyncListener.h"
#include "sync/CSyncTransport.h"

namespace {

using Words = std::vector<std::string>;

class SimulatorAgainstScript : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath("handheld");
        QDir(dir.path()).mkpath("desktop");
        QDir(dir.path()).mkpath("work");
        // Both the transport and the simulator wait at most 3000 ms. A script and a simulator that
        // disagree on the word order then end with a failed connection instead of hanging the
        // test.
        transport.SetTimeout(3000);
        options.inputFolder = dir.filePath("handheld");
        // The "out" folder is not created here. After a run the tests expect files/,
        // transcript.txt and result.txt inside it.
        options.outputFolder = dir.filePath("out");
        options.timeoutMs = 3000;
    }
    void Put(const QString& folder, const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(folder + "/" + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The scripted desktop on the one connection the simulator makes.
    sim::HandheldResult Play(std::function<void(CSyncTransport&)> desktop) {
        // Port 0 lets the system pick a free port, and ListeningPort reads it back for the
        // simulator.
        const int listenFd = platform::OpenListeningSocket(0);
        EXPECT_GE(listenFd, 0);
        // The scripted desktop runs on its own thread and accepts the one connection, while the
        // simulator runs on the calling thread. The lambda captures by reference, so desk must be
        // joined before Play returns.
        std::thread desk([&] {
            platform::SocketWait wait;
            const platform::AcceptedPeer peer = platform::AcceptConnection(listenFd, 5000, &wait);
            // If no peer arrives within 5000 ms the script never runs, and the test sees only what
            // the simulator reports.
            if (peer.fd < 0) return;
            transport.AttachConnection(peer.fd, peer.address, peer.port);
            desktop(transport);
        });
        sim::HandheldResult r = sim::RunHandheld("127.0.0.1", platform::ListeningPort(listenFd), options);
        transport.Interrupt();  // a script still waiting for the handheld ends now
        desk.join();
        // The connection is released only after the join, so the script never touches it once it
        // is gone. The transport is then free for the next Play in the same test.
        transport.ReleaseConnection();
        platform::CloseSocket(listenFd);
        return r;
    }
    // Reply returns one answer of up to capacity bytes. Ack reads an acknowledgement and drops it,
    // because the scripts only need to keep pace with the handheld.
    QByteArray Reply(int capacity = CSyncTransport::kReplyCapacity) { return transport.ReceiveReply(capacity); }
    void Ack() { transport.ReceiveReply(CSyncTransport::kAckCapacity); }

    // Desktop overwrites Handheld, as the desktop runs it; what the handheld said back
    // to each "FileSend" and at the end goes to the log.
    void DesktopOverwrites(CSyncTransport& t, std::vector<std::string>& replies) {
        QString name, id;
        t.ReadDeviceIdentity(name, id);
        deviceName = name;
        deviceId = id;
        t.SendCommand("SyncModeDesktopOverides");
        Ack();
        // Files go in name order, so A.orv is sent before B.ort. The handheld answers each
        // "FileSend" before the name and contents follow, and "SyncHasToStop" ends the session at
        // once.
        for (const QString& f : QDir(dir.filePath("desktop")).entryList(QDir::Files, QDir::Name)) {
            t.SendCommand("FileSend");
            const QByteArray r = Reply();
            replies.push_back(r.toStdString());
            if (r == "SyncHasToStop") {
                t.SendCommand("EndConnection");
                Ack();
                return;
            }
            t.SendCommand(f.toUtf8());
            Ack();
            t.SendFile(dir.filePath("desktop/" + f));
        }
        t.SendCommand("EndOfFiles");
        Ack();
        const QByteArray r = Reply();
        replies.push_back(r.toStdString());
        // Only a "SyncFinalize" answer earns "SyncSuccess". Any other answer, such as
        // "SyncFailed", goes straight to "EndConnection".
        if (r == "SyncFinalize") {
            t.SendCommand("SyncSuccess");
            Ack();
        }
        t.SendCommand("EndConnection");
        Ack();
    }

    // Handheld overwrites Desktop up to the handheld's answer to "SyncFinalize".
    void HandheldOverwrites(CSyncTransport& t, std::vector<std::string>& replies) {
        QString name, id;
        t.ReadDeviceIdentity(name, id);
        t.SendCommand("SyncModeIphoneOverides");
        Ack();
        t.SendCommand("OK");
        QByteArray r = Reply();
        t.SendCommand("OK");
        // Here the handheld leads, and each word read is answered with "OK" at once. A "FileSend"
        // is followed by a name and the file's contents. The loop ends on "EndOfFiles", which is
        // not logged, or on a failed connection.
        while (r != "EndOfFiles" && !t.ConnectionFailed()) {
            replies.push_back(r.toStdString());
            if (r == "SyncHasToStop") {
                t.SendCommand("EndConnection");
                Ack();
                return;
            }
            if (r == "FileSend") {
                const QByteArray file = Reply(CSyncTransport::kNameCapacity);
                t.SendCommand("OK");
                t.ReceiveFile(dir.filePath("work"), QString::fromUtf8(file));
            }
            r = Reply();
            t.SendCommand("OK");
        }
        // After a lost connection the script stops without finalizing, and the hang-up test
        // depends on this.
        if (t.ConnectionFailed()) return;
        t.SendCommand("SyncFinalize");
        replies.push_back(Reply().toStdString());
        t.SendCommand("OK");
        t.SendCommand("EndConnection");
        // The connection is closed after "EndConnection" without waiting for an acknowledgement.
        t.CloseConnection();
    }

    QTemporaryDir dir;
    CSyncTransport transport;
    sim::HandheldOptions options;
    QString deviceName, deviceId;
};

TEST_F(SimulatorAgainstScript, TakesEveryFileTheDesktopSendsAndFinalizes) {
    Put("desktop", "A.orv", "alpha");
    Put("desktop", "B.ort", QByteArray(5000, 'b'));
    options.deviceName = QString::fromUtf8("Zoë’s iPhone");
    options.deviceId = "DEV-42";
    std::vector<std::string> replies;
    const sim::HandheldResult r = Play([&](CSyncTransport& t) { DesktopOverwrites(t, replies); });

    EXPECT_EQ(deviceName, QString::fromUtf8("Zoë’s iPhone"));
    EXPECT_EQ(deviceId, "DEV-42");
    EXPECT_EQ(r.mode, 1);
    EXPECT_TRUE(r.endConnection);
    EXPECT_FALSE(r.connectionFailed);
    // One "OK" for each of the two files, then "SyncFinalize" as the answer to "EndOfFiles".
    EXPECT_EQ(replies, (Words{"OK", "OK", "SyncFinalize"}));
    EXPECT_EQ(r.desktopWords, (Words{"SendDeviceName", "SendDeviceID", "SyncModeDesktopOverides", "FileSend",
                                     "FileSend", "EndOfFiles", "SyncSuccess", "EndConnection"}));
    QFile b(dir.filePath("out/files/B.ort"));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(b.readAll(), QByteArray(5000, 'b'));
    EXPECT_TRUE(QFile::exists(dir.filePath("out/transcript.txt")));
    EXPECT_TRUE(QFile::exists(dir.filePath("out/result.txt")));
}

TEST_F(SimulatorAgainstScript, StopsAtTheChosenPlace) {
    Put("desktop", "A.orv", "alpha");
    Put("desktop", "B.orv", "beta");
    // With stopAt = 2 the handheld answers the second "FileSend" with "SyncHasToStop", so only
    // A.orv arrives: one received file.
    options.stopAt = 2;
    std::vector<std::string> replies;
    const sim::HandheldResult r = Play([&](CSyncTransport& t) { DesktopOverwrites(t, replies); });
    EXPECT_EQ(replies, (Words{"OK", "SyncHasToStop"}));
    EXPECT_TRUE(r.endConnection);
    EXPECT_EQ(r.received.size(), 1);
}

TEST_F(SimulatorAgainstScript, ReportsAFailureAtTheChosenPlace) {
    // There are no desktop files, so the first answer the script logs is the one to "EndOfFiles".
    // With failAt = 1 that answer is "SyncFailed".
    options.failAt = 1;
    std::vector<std::string> replies;
    Play([&](CSyncTransport& t) { DesktopOverwrites(t, replies); });
    EXPECT_EQ(replies, (Words{"SyncFailed"}));
}

TEST_F(SimulatorAgainstScript, SendsItsFilesAndAnswersSyncFinalize) {
    Put("handheld", "Notes.orv", "n");
    Put("handheld", "pic.png", QByteArray(9000, 'p'));
    Put("handheld", "DeletedFiles.xml", "<x/>");  // the deleted list is not one of the files
    struct Case {
        const char* label;
        int stopAt, failAt;
        Words replies;
    };
    // The cases share the handheld folder and the work folder. The checks after the loop therefore
    // see files received in any of the runs.
    for (const Case& c : {Case{"Plain", 0, 0, {"FileSend", "FileSend", "OK"}},
                          Case{"FailsFinalize", 0, 1, {"FileSend", "FileSend", "SyncFailed"}},
                          Case{"StopsBeforeTheSecondFile", 2, 0, {"FileSend", "SyncHasToStop"}}}) {
        SCOPED_TRACE(c.label);
        options.stopAt = c.stopAt;
        options.failAt = c.failAt;
        std::vector<std::string> replies;
        const sim::HandheldResult r = Play([&](CSyncTransport& t) { HandheldOverwrites(t, replies); });
        EXPECT_EQ(replies, c.replies);
        EXPECT_EQ(r.mode, 2);
        EXPECT_TRUE(r.endConnection);
    }
    QFile pic(dir.filePath("work/pic.png"));
    ASSERT_TRUE(pic.open(QIODevice::ReadOnly));
    EXPECT_EQ(pic.size(), 9000);
    EXPECT_FALSE(QFile::exists(dir.filePath("work/DeletedFiles.xml")));
}

TEST_F(SimulatorAgainstScript, HangsUpAfterTheChosenNumberOfMessages) {
    Put("handheld", "Big.orv", QByteArray(3 * 4096, 'z'));
    // OK, name, OK, ID, OK, FileSend, name, size, first chunk: then the line goes dead.
    options.hangUpAfter = 9;
    std::vector<std::string> replies;
    const sim::HandheldResult r = Play([&](CSyncTransport& t) { HandheldOverwrites(t, replies); });
    EXPECT_FALSE(r.endConnection);
    EXPECT_TRUE(r.connectionFailed);
    // The transport recorded exactly one peer for the one connection the simulator made.
    EXPECT_TRUE(transport.Peers().size() == 1);
    EXPECT_FALSE(QFile::exists(dir.filePath("work/Big.orv"))) << "a partial file is not kept";
}

TEST_F(SimulatorAgainstScript, SplitsWordsThatArriveTogether) {
    const sim::HandheldResult r = Play([&](CSyncTransport& t) {
        t.SendCommand("SyncModeSynchronization");
        Ack();
        // Two words in one send, as when the desktop reports a failure and hangs up.
        t.SendCommand("ProcessFailureEndConnection");
        Ack();
        Ack();
    });
    EXPECT_EQ(r.desktopWords, (Words{"SyncModeSynchronization", "ProcessFailure", "EndConnection"}));
    EXPECT_TRUE(r.endConnection);
}

}  // namespace
