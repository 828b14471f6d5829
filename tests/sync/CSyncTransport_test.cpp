// The wire rules of the handheld link, checked between two ends of a local socket pair:
// one end is the transport under test, the other a hand-driven peer (often a second
// transport, since the handheld speaks the same framing).

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "sync/CSyncTransport.h"

namespace {

// Joins two transports through a connected local stream socket pair; the names are only peer
// labels. A 2000 ms timeout on both ends makes a stalled exchange fail instead of hanging. Because
// each send waits for the other side's acknowledgement, tests run one side on a thread of its own.
class LinkedTransports : public ::testing::Test {
protected:
    void SetUp() override {
        int fds[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        desktop.AttachConnection(fds[0], "peer");
        handheld.AttachConnection(fds[1], "desk");
        desktop.SetTimeout(2000);
        handheld.SetTimeout(2000);
        ASSERT_TRUE(dir.isValid());
    }
    // Reports a failed open without stopping, and still returns the path; the file is flushed and
    // closed when f goes out of scope.
    QString WriteFile(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Byte i is (7·i + 3) mod 256: 0 gives 3, 1 gives 10, 36 gives 255, 37 gives 6. A chunk that
    // goes missing, doubles or lands in the wrong place changes the compared bytes.
    static QByteArray Pattern(int size) {
        QByteArray bytes(size, '\0');
        for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + 3) & 0xFF);
        return bytes;
    }
    // "<missing>" makes an absent file differ from any expected content used here.
    static QByteArray ReadAll(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    CSyncTransport desktop;
    CSyncTransport handheld;
    QTemporaryDir dir;
};

struct SizeCase {
    const char* label;
    int size;
    // Sizes of the data sends after the size text.
    std::vector<long> chunks;  // data sends of the sender, in order
};

class FileSizes : public LinkedTransports, public ::testing::WithParamInterface<SizeCase> {};

// The tracer records the desktop's sends: the size as bare decimal text, then the data in chunks
// of at most 4096 bytes. 4097 bytes go as 4096 and 1, and 3·4096+100 = 12388 goes as three full
// chunks and 100. An empty file sends only "0".
TEST_P(FileSizes, TravelInAcknowledgedChunksOfAtMost4096Bytes) {
    const SizeCase& c = GetParam();
    const QByteArray content = Pattern(c.size);
    const QString source = WriteFile("source.bin", content);
    QDir(dir.path()).mkpath("in");

    std::vector<std::string> sent;
    desktop.SetTracer([&](bool isSend, const char* data, long size) {
        if (isSend) sent.emplace_back(data, static_cast<std::size_t>(size));
    });
    QString stored;
    bool received = false;
    // The receiver runs on its own thread because each send waits for its "OK".
    std::thread peer([&] { received = handheld.ReceiveFile(dir.filePath("in"), "copy.bin", &stored); });
    EXPECT_TRUE(desktop.SendFile(source));
    peer.join();

    ASSERT_TRUE(received);
    EXPECT_EQ(stored, dir.filePath("in/copy.bin"));
    EXPECT_EQ(ReadAll(stored), content);
    ASSERT_EQ(sent.size(), 1 + c.chunks.size());
    EXPECT_EQ(sent[0], std::to_string(c.size)) << "the size text comes first, bare";
    for (std::size_t i = 0; i < c.chunks.size(); ++i) EXPECT_EQ(long(sent[i + 1].size()), c.chunks[i]);
    EXPECT_FALSE(desktop.ConnectionFailed());
    EXPECT_FALSE(handheld.ConnectionFailed());
}

INSTANTIATE_TEST_SUITE_P(Transport, FileSizes,
                         ::testing::Values(SizeCase{"Empty", 0, {}}, SizeCase{"OneByte", 1, {1}},
                                           SizeCase{"OneFullChunk", 4096, {4096}},
                                           SizeCase{"FullChunkAndOneByte", 4097, {4096, 1}},
                                           SizeCase{"SeveralChunks", 3 * 4096 + 100, {4096, 4096, 4096, 100}}),
                         [](const auto& info) { return std::string(info.param.label); });

// Sizes 4097 means one size text and two chunks (4096 and 1), each answered with "OK", so three
// acknowledgements.
TEST_F(LinkedTransports, EveryChunkIsAcknowledgedWithOK) {
    const QString source = WriteFile("source.bin", Pattern(4097));
    std::vector<std::string> acks;
    handheld.SetTracer([&](bool isSend, const char* data, long size) {
        if (isSend) acks.emplace_back(data, static_cast<std::size_t>(size));
    });
    std::thread peer([&] { handheld.ReceiveFile(dir.path(), "x", nullptr); });
    desktop.SendFile(source);
    peer.join();
    EXPECT_EQ(acks, (std::vector<std::string>{"OK", "OK", "OK"}));  // size, chunk, chunk
}

// A missing file, a folder and a named pipe are all refused. Because the very next reply the peer
// reads is exactly "EndOfFiles", no size text went out before the refusal.
TEST_F(LinkedTransports, UnreadableFileSendsNothing) {
    EXPECT_FALSE(desktop.SendFile(dir.filePath("absent.orv")));
    EXPECT_FALSE(desktop.SendFile(dir.path())) << "a folder is not a file";
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe.orv")).constData(), 0644), 0);
    EXPECT_FALSE(desktop.SendFile(dir.filePath("pipe.orv"))) << "a named pipe is no file, and must not hold us";
    // The link is untouched: the next word is the first thing the peer sees.
    desktop.SendCommand("EndOfFiles");
    EXPECT_EQ(handheld.ReceiveReply(CSyncTransport::kReplyCapacity), "EndOfFiles");
}

struct NameCase {
    const char* label;
    const char* announced;
    const char* stored;  // "" when the file must be dropped
};

class ReceivedNames : public LinkedTransports, public ::testing::WithParamInterface<NameCase> {};

TEST_P(ReceivedNames, AreCleanedAndNeverLeaveTheFolder) {
    const NameCase& c = GetParam();
    QDir(dir.path()).mkpath("work");
    const QString work = dir.filePath("work");
    const QString source = WriteFile("payload", "abc");
    QString stored;
    bool ok = false;
    std::thread peer([&] { ok = desktop.ReceiveFile(work, QString::fromUtf8(c.announced), &stored); });
    handheld.SendFile(source);
    peer.join();

    if (*c.stored) {
        EXPECT_TRUE(ok);
        EXPECT_EQ(stored, work + "/" + QString::fromUtf8(c.stored));
        EXPECT_EQ(ReadAll(stored), "abc");
    } else {
        EXPECT_FALSE(ok);
        EXPECT_TRUE(stored.isEmpty());
    }
    // Only the work folder may have gained a file, and at most this one.
    const QStringList inWork = QDir(work).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(inWork.size(), *c.stored ? 1 : 0);
    // Only plain files at the top are listed, so the work folder itself does not count; payload
    // must be alone there.
    const QStringList outside = QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    EXPECT_EQ(outside, QStringList{"payload"});
    // A dropped file was still drained: the link is in step for the next word.
    EXPECT_FALSE(desktop.ConnectionFailed());
    handheld.SendCommand("EndOfFiles");
    EXPECT_EQ(desktop.ReceiveReply(CSyncTransport::kReplyCapacity), "EndOfFiles");
}

INSTANTIATE_TEST_SUITE_P(
    Transport, ReceivedNames,
    ::testing::Values(NameCase{"Plain", "Groceries.orv", "Groceries.orv"},
                      NameCase{"ColonStarKeptQuestion", "a:b*c?.orv", "abc?.orv"},
                      NameCase{"AllShellCharacters", "x\\y/z:*\"<>|.orv", "xyz.orv"},
                      NameCase{"ParentPathFlattened", "../../escape.orv", "....escape.orv"},
                      NameCase{"Utf8", "Einkäufe.orv", "Einkäufe.orv"},
                      NameCase{"Dot", ".", ""}, NameCase{"DotDot", "..", ""},
                      NameCase{"SlashesOnly", "//", ""}, NameCase{"Empty", "", ""},
                      NameCase{"DotDotAfterCleaning", ".:.", ""}),
    [](const auto& info) { return std::string(info.param.label); });

// One malformed or short announcement of a file's size.
struct BadSizeCase {
    const char* label;
    const char* sizeText;
    const char* data;  // what follows before the sender hangs up
    bool acknowledged; // a valid size is answered before the data are awaited
};

class BadSizes : public LinkedTransports, public ::testing::WithParamInterface<BadSizeCase> {};

// Negative, non-numeric, digits-then-text and 2^32 = 4294967296 are refused before any
// acknowledgement. "10" is acknowledged, but only three bytes follow before the sender hangs up.
// Each case fails the receive and the connection, and leaves no in.orv.
TEST_P(BadSizes, FailTheConnectionAndLeaveNoFile) {
    const BadSizeCase& c = GetParam();
    bool ok = true;
    std::thread peer([&] { ok = desktop.ReceiveFile(dir.path(), "in.orv", nullptr); });
    handheld.SendCommand(c.sizeText);
    if (c.acknowledged) {
        EXPECT_EQ(handheld.ReceiveReply(CSyncTransport::kAckCapacity), "OK");
        handheld.SendCommand(c.data);
    }
    handheld.CloseConnection();
    peer.join();
    EXPECT_FALSE(ok);
    EXPECT_TRUE(desktop.ConnectionFailed());
    EXPECT_FALSE(QFile::exists(dir.filePath("in.orv")));
}

INSTANTIATE_TEST_SUITE_P(Transport, BadSizes,
                         ::testing::Values(BadSizeCase{"Negative", "-5", "", false},
                                           BadSizeCase{"NotANumber", "abc", "", false},
                                           BadSizeCase{"DigitsThenText", "12ab", "", false},
                                           BadSizeCase{"Beyond32Bits", "4294967296", "", false},
                                           BadSizeCase{"LargerThanWhatArrives", "10", "abc", true}),
                         [](const auto& info) { return std::string(info.param.label); });

// With a 100 ms timeout and a peer that sends nothing, the buffer read returns 0 with an empty
// string and fails the link. After that, reads return at once, a send returns -1 and a file
// receive fails without waiting.
TEST_F(LinkedTransports, SilentPeerTimesOutAndLaterCallsReturnAtOnce) {
    desktop.SetTimeout(100);
    char buffer[CSyncTransport::kReplyCapacity];
    EXPECT_EQ(desktop.ReceiveReply(buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_TRUE(desktop.ConnectionFailed());
    // Once failed, nothing waits again and nothing is sent.
    EXPECT_EQ(desktop.ReceiveReply(buffer, sizeof buffer), 0);
    EXPECT_EQ(desktop.SendCommand("OK"), -1);
    EXPECT_FALSE(desktop.ReceiveFile(dir.path(), "f", nullptr));
}

// --- The pace a peer must keep -------------------------------------------------------

using Clock = std::chrono::steady_clock;

// The peer sends a byte now and then from a thread of its own until the desktop fails or
// the peer has sent count bytes.
struct Trickle {
    // The loop stops at count sends or as soon as SendCommand stops returning 1, that is when the
    // send fails.
    Trickle(CSyncTransport& peer, int everyMs, int count)
        : thread([&peer, everyMs, count] {
              for (int i = 0; i < count && peer.SendCommand("x") == 1; ++i)
                  std::this_thread::sleep_for(std::chrono::milliseconds(everyMs));
          }) {}
    // Joining here keeps the thread from outliving the transport it holds by reference.
    ~Trickle() { thread.join(); }
    std::thread thread;
};

// Reads until the link fails; how long that took.
Clock::duration ReadUntilFailed(CSyncTransport& t, int limitMs) {
    const auto start = Clock::now();
    while (!t.ConnectionFailed() && Clock::now() - start < std::chrono::milliseconds(limitMs))
        t.ReceiveReply(CSyncTransport::kReplyCapacity);
    return Clock::now() - start;
}

// The floor asks for 50 bytes in each 300 ms window; one byte every 50 ms brings about 6, so the
// link fails as too slow well within 1500 ms.
TEST_F(LinkedTransports, APeerBelowTheFloorFailsTheConnection) {
    CSyncTransport::Pace pace;
    pace.windowMs = 300;
    pace.floorBytes = 50;  // the trickle moves about 6 in a window
    desktop.SetPace(pace);
    {
        Trickle trickle(handheld, 50, 60);
        const auto took = ReadUntilFailed(desktop, 3000);
        EXPECT_TRUE(desktop.ConnectionFailed());
        EXPECT_EQ(desktop.FailureReason(), CSyncTransport::Failure::TooSlow);
        EXPECT_LT(took, std::chrono::milliseconds(1500));
        // Called before the block ends, where ~Trickle joins the sending thread.
        handheld.Interrupt();
    }
}

// One byte every 20 ms brings about 10 in each 200 ms window, above the floor of 3. A read may
// take several bytes at once, so sizes are summed until all 40 have arrived.
TEST_F(LinkedTransports, APeerAboveTheFloorKeepsTheConnection) {
    CSyncTransport::Pace pace;
    pace.windowMs = 200;
    pace.floorBytes = 3;
    desktop.SetPace(pace);
    Trickle trickle(handheld, 20, 40);
    qsizetype got = 0;
    while (got < 40 && !desktop.ConnectionFailed()) got += desktop.ReceiveReply(CSyncTransport::kReplyCapacity).size();
    EXPECT_EQ(got, 40);
    EXPECT_FALSE(desktop.ConnectionFailed());
}

// A session may last its base time plus the announced bytes at the ceiling's rate.
TEST_F(LinkedTransports, TheCeilingGrowsWithTheAnnouncedBytes) {
    CSyncTransport::Pace pace;
    pace.floorBytes = 0;
    pace.ceilingBaseMs = 300;
    pace.ceilingBytesPerSecond = 1000;
    desktop.SetPace(pace);
    QDir(dir.path()).mkpath("in");
    const QString path = WriteFile("announced.orv", Pattern(2000));  // 2 s more
    std::thread send([&] { handheld.SendFile(path); });
    EXPECT_TRUE(desktop.ReceiveFile(dir.filePath("in"), "announced.orv"));
    send.join();
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    handheld.SendCommand("still here");
    EXPECT_EQ(desktop.ReceiveReply(CSyncTransport::kReplyCapacity), "still here") << "within base + announced";
    std::this_thread::sleep_for(std::chrono::milliseconds(1800));
    handheld.SendCommand("too late");
    desktop.ReceiveReply(CSyncTransport::kReplyCapacity);
    EXPECT_TRUE(desktop.ConnectionFailed());
    EXPECT_EQ(desktop.FailureReason(), CSyncTransport::Failure::TooLong);
}

// Sends time out too: a peer that stops reading cannot block the desktop.
TEST_F(LinkedTransports, APeerThatStopsReadingMakesSendsFail) {
    desktop.SetTimeout(300);
    const QByteArray block(64 * 1024, 'b');
    const auto start = Clock::now();
    for (int i = 0; i < 1000 && desktop.SendCommand(block) >= 0; ++i) {
    }
    EXPECT_TRUE(desktop.ConnectionFailed());
    EXPECT_EQ(desktop.FailureReason(), CSyncTransport::Failure::Lost);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
}

// End of stream reads as an empty reply and marks the link failed.
TEST_F(LinkedTransports, ClosedPeerReadsAsEmptyReply) {
    handheld.CloseConnection();
    EXPECT_EQ(desktop.ReceiveReply(CSyncTransport::kReplyCapacity), "");
    EXPECT_TRUE(desktop.ConnectionFailed());
}

// The first read stops at "Pr" because of the small capacity; the rest stays queued and arrives
// with the next read.
TEST_F(LinkedTransports, ReplyTakesAtMostCapacityLessOneBytes) {
    handheld.SendCommand("ProcessSuccess");
    EXPECT_EQ(desktop.ReceiveReply(CSyncTransport::kAckCapacity), "Pr");
    EXPECT_EQ(desktop.ReceiveReply(CSyncTransport::kReplyCapacity), "ocessSuccess");
}

// The handheld's half of the identity exchange: an acknowledgement, then the text.
void AnswerIdentity(CSyncTransport& handheld, const QByteArray& name, const QByteArray& id) {
    EXPECT_EQ(handheld.ReceiveReply(CSyncTransport::kReplyCapacity), "SendDeviceName");
    handheld.SendCommand("OK");
    handheld.SendCommand(name);
    EXPECT_EQ(handheld.ReceiveReply(CSyncTransport::kReplyCapacity), "SendDeviceID");
    handheld.SendCommand("OK");
    handheld.SendCommand(id);
}

// The name arrives as UTF-8 bytes and must come back as the same text with its non-ASCII letters.
TEST_F(LinkedTransports, DeviceIdentityIsDecodedFromUtf8) {
    std::thread peer([&] { AnswerIdentity(handheld, "Jürgen’s iPhone", "A1B2-C3"); });
    QString name, id;
    EXPECT_EQ(desktop.ReadDeviceIdentity(name, id), CSyncTransport::Identity::Proper);
    peer.join();
    EXPECT_EQ(name, QString::fromUtf8("Jürgen’s iPhone"));
    EXPECT_EQ(id, "A1B2-C3");
}

// A name of spaces only replaces the earlier "stale" with an empty name, and the exchange still
// counts as proper.
TEST_F(LinkedTransports, BlankDeviceNameReadsAsEmpty) {
    std::thread peer([&] { AnswerIdentity(handheld, "    ", "ID1"); });
    QString name = "stale", id;
    EXPECT_EQ(desktop.ReadDeviceIdentity(name, id), CSyncTransport::Identity::Proper);
    peer.join();
    EXPECT_TRUE(name.isEmpty());
    EXPECT_EQ(id, "ID1");
}

// A name past its buffer cannot be told from the next message: the exchange is improper.
TEST_F(LinkedTransports, OverlongDeviceNameIsImproper) {
    const QByteArray name = QByteArray(199, 'N') + "XYrest";
    std::thread peer([&] {
        EXPECT_EQ(handheld.ReceiveReply(CSyncTransport::kReplyCapacity), "SendDeviceName");
        handheld.SendCommand(QByteArray("OK") + name);  // one segment: the reads split it
    });
    QString gotName, gotId;
    EXPECT_EQ(desktop.ReadDeviceIdentity(gotName, gotId), CSyncTransport::Identity::Improper);
    peer.join();
    EXPECT_TRUE(gotName.isEmpty());
}

// Attaching with an address and port adds one peer with state 0 and no name. Closing removes it,
// leaves no current peer or connection, and closes the socket, so the other end reads end of
// stream (read returns 0).
TEST(CSyncTransportPeers, CloseConnectionDropsThePeerEntry) {
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    CSyncTransport t;
    t.AttachConnection(fds[0], "10.0.0.7", 1234);
    ASSERT_EQ(t.Peers().size(), 1u);
    EXPECT_EQ(t.CurrentPeer()->address, "10.0.0.7");
    EXPECT_EQ(t.CurrentPeer()->state, 0);
    EXPECT_TRUE(t.CurrentPeer()->name.empty());
    t.CloseConnection();
    EXPECT_TRUE(t.Peers().empty());
    EXPECT_EQ(t.CurrentPeer(), nullptr);
    EXPECT_FALSE(t.HasConnection());
    // The peer sees the end of the stream.
    char c;
    EXPECT_EQ(::read(fds[1], &c, 1), 0);
    ::close(fds[1]);
}

}  // namespace
